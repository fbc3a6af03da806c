# Runs the backup command with the bounds of its waits set by the test, so that a test holding a
# run at one of its waits (for a closing station, for another copy) never races the bound:
#   backup_with_waits.py NAME=SECONDS [NAME=SECONDS …] SCRIPT [its arguments]
# NAME is one of the constants of the script's package (STATION_END_WAIT_SECONDS,
# CLOSING_WAIT_SECONDS, QUEUE_WAIT_SECONDS), set in every module that holds it.
import importlib.util
import sys

sys.dont_write_bytecode = True   # nothing of the run left beside the script

arguments = sys.argv[1:]
bounds = {}
while arguments and "=" in arguments[0] and not arguments[0].startswith("-"):
    name, value = arguments.pop(0).split("=", 1)
    bounds[name] = int(value)
script = arguments[0]
module_spec = importlib.util.spec_from_file_location("backup", script)
backup = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(backup)
package = [module for name, module in sys.modules.items()
           if name == backup.PACKAGE or name.startswith(backup.PACKAGE + ".")]
for name, value in bounds.items():
    holders = [module for module in package if hasattr(module, name)]
    if not holders:
        sys.exit("backup_with_waits: %s não existe no script" % name)
    for module in holders:
        setattr(module, name, value)
sys.argv = arguments
sys.exit(backup.main())
