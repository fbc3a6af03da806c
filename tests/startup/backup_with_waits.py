# Runs the backup command with the bounds of its waits set by the test, so that a test holding a
# run at one of its waits (for a closing station, for another copy) never races the bound:
#   backup_with_waits.py NAME=SECONDS [NAME=SECONDS …] SCRIPT [its arguments]
# NAME is one of the script's constants (STATION_END_WAIT_SECONDS, CLOSING_WAIT_SECONDS,
# QUEUE_WAIT_SECONDS).
import importlib.util
import sys

arguments = sys.argv[1:]
bounds = {}
while arguments and "=" in arguments[0] and not arguments[0].startswith("-"):
    name, value = arguments.pop(0).split("=", 1)
    bounds[name] = int(value)
script = arguments[0]
module_spec = importlib.util.spec_from_file_location("backup", script)
backup = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(backup)
for name, value in bounds.items():
    if not hasattr(backup, name):
        sys.exit("backup_with_waits: %s não existe no script" % name)
    setattr(backup, name, value)
sys.argv = arguments
sys.exit(backup.main())
