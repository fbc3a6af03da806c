# Runs the backup command and stops it dead (SIGKILL, as a power cut or `kill -9` stops it) just
# before its N-th change to the disk: a file or folder removed, made (an open that may create)
# or renamed. Used: restore_cut_short.py N SCRIPT [its arguments]. With fewer changes than N the
# run ends as it would have.
import importlib.util
import os
import signal
import sys

sys.dont_write_bytecode = True   # nothing of the run left beside the script

stop_at = int(sys.argv[1])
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


os.unlink = counted(os.unlink)
os.remove = os.unlink
os.rmdir = counted(os.rmdir)
os.mkdir = counted(os.mkdir)
os.rename = counted(os.rename)
os.replace = counted(os.replace)
os.open = counted(os.open, creating)

module_spec = importlib.util.spec_from_file_location("backup", sys.argv[2])
backup = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(backup)
sys.argv = sys.argv[2:]
sys.exit(backup.main())
