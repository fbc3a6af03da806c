# Runs the backup command with the flush, rename and removal calls noted, in the order made, into
# the file named by VESTRINA_REGISTRO_FLUSH: "flush PATH" (the file or folder flushed), "rename
# FROM TO" and "remove PATH" (a file or folder removed). A name in an opened folder (dir_fd) is
# noted by the folder's path. Used: flush_recorder.py SCRIPT [its arguments].
import os
import runpy
import sys

record = open(os.environ["VESTRINA_REGISTRO_FLUSH"], "w", encoding="utf-8")
real_fsync, real_fdatasync = os.fsync, os.fdatasync
real_rename, real_replace, real_unlink, real_rmdir = os.rename, os.replace, os.unlink, os.rmdir


def note(line):
    record.write(line + "\n")
    record.flush()


def opened(fd):
    return os.readlink("/proc/self/fd/%d" % (fd if isinstance(fd, int) else fd.fileno()))


def path_of(name, dir_fd=None):
    return os.path.join(opened(dir_fd), name) if dir_fd is not None else os.path.abspath(name)


def fsync(fd):
    note("flush " + opened(fd))
    real_fsync(fd)


def fdatasync(fd):
    note("flush " + opened(fd))
    real_fdatasync(fd)


def renaming(real):
    def call(source, target, src_dir_fd=None, dst_dir_fd=None):
        note("rename %s %s" % (path_of(source, src_dir_fd), path_of(target, dst_dir_fd)))
        real(source, target, src_dir_fd=src_dir_fd, dst_dir_fd=dst_dir_fd)
    return call


def removing(real):
    def call(path, dir_fd=None):
        where = path_of(path, dir_fd)
        real(path, dir_fd=dir_fd)
        note("remove " + where)
    return call


os.fsync, os.fdatasync = fsync, fdatasync
os.rename, os.replace = renaming(real_rename), renaming(real_replace)
os.unlink, os.rmdir = removing(real_unlink), removing(real_rmdir)
os.remove = os.unlink
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name="__main__")
