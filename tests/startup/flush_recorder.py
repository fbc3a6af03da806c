# Runs the backup command with the flush and rename calls noted, in the order made, into the file
# named by VESTRINA_REGISTRO_FLUSH: "flush PATH" (the file or folder flushed) and
# "rename FROM TO". Used: flush_recorder.py SCRIPT [its arguments].
import os
import runpy
import sys

record = open(os.environ["VESTRINA_REGISTRO_FLUSH"], "w", encoding="utf-8")
real_fsync, real_fdatasync, real_rename = os.fsync, os.fdatasync, os.rename


def note(line):
    record.write(line + "\n")
    record.flush()


def fsync(fd):
    note("flush " + os.readlink("/proc/self/fd/%d" % (fd if isinstance(fd, int) else fd.fileno())))
    real_fsync(fd)


def fdatasync(fd):
    note("flush " + os.readlink("/proc/self/fd/%d" % fd))
    real_fdatasync(fd)


def rename(source, target, **kwargs):
    note("rename %s %s" % (os.path.abspath(source), os.path.abspath(target)))
    real_rename(source, target, **kwargs)


os.fsync, os.fdatasync, os.rename = fsync, fdatasync, rename
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name="__main__")
