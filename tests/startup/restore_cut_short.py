# Runs the backup command and stops it dead (SIGKILL, as a power cut or `kill -9` stops it) just
# before its N-th change to the disk: a file or folder removed, made (an open that may create)
# or renamed. Used: restore_cut_short.py N[:KIND] SCRIPT [its arguments]. KIND counts only one
# kind of change: "removal", a file or folder removed that is there; "folder", a folder made.
# With fewer changes than N the run ends as it would have.
import importlib.util
import os
import signal
import sys

sys.dont_write_bytecode = True   # nothing of the run left beside the script

point, _, kind = sys.argv[1].partition(":")
stop_at = int(point)
changes = [0]


def counted(original, changes_disk=lambda *args, **kwargs: True):
    def call(*args, **kwargs):
        if changes_disk(*args, **kwargs):
            changes[0] += 1
            if changes[0] == stop_at:
                os.kill(os.getpid(), signal.SIGKILL)
        return original(*args, **kwargs)
    return call


def creating(path, flags, *args, **kwargs):
    return bool(flags & os.O_CREAT)


def there(path, dir_fd=None):
    return os.path.lexists(path) if dir_fd is None else os.access(
        path, os.F_OK, dir_fd=dir_fd, follow_symlinks=False)


def every(*args, **kwargs):
    return True


def never(*args, **kwargs):
    return False


# Which calls count, by KIND: removals, folders made, renames, opens.
removals, folders, renames, opens = {"": (every, every, every, creating),
                                     "removal": (there, never, never, never),
                                     "folder": (never, every, never, never)}[kind]
os.unlink = counted(os.unlink, removals)
os.remove = os.unlink
os.rmdir = counted(os.rmdir, removals)
os.mkdir = counted(os.mkdir, folders)
os.rename = counted(os.rename, renames)
os.replace = counted(os.replace, renames)
os.open = counted(os.open, opens)

module_spec = importlib.util.spec_from_file_location("backup", sys.argv[2])
backup = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(backup)
sys.argv = sys.argv[2:]
sys.exit(backup.main())
