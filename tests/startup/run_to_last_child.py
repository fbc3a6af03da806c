# Runs a command and ends only once every process it started has ended, those it left running
# on their own included (a window started in a session of its own, say), and with the command's
# status: a test that reads what such a process left reads it whole, and one that finds nothing
# knows that nothing was started, without waiting for a time.
#   run_to_last_child.py PROGRAM [its arguments]
# The processes left behind come back to this one (a child subreaper) as they are orphaned.
import ctypes
import os
import subprocess
import sys

PR_SET_CHILD_SUBREAPER = 36

libc = ctypes.CDLL(None, use_errno=True)
if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
    print("run_to_last_child: prctl: %s" % os.strerror(ctypes.get_errno()), file=sys.stderr)
    sys.exit(96)
status = subprocess.call(sys.argv[1:])
while True:
    try:
        os.wait()
    except ChildProcessError:
        break
sys.exit(status)
