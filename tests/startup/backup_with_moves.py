# Runs the backup command with a shop user's moves made at fixed points of the run, so that a test
# can swap a folder for a link exactly where a shop user could have done it:
#   backup_with_moves.py FUNCTION:N:WHEN:COMMAND [FUNCTION:N:WHEN:COMMAND …] SCRIPT [its arguments]
# FUNCTION is one of the functions of the script's package (hold_tables, and in a restore
# write_restore_mark, empty_folder, remove_file, restore_file), wherever a module of the package
# calls it; N the
# call (1: the first); WHEN "antes" (as the call is entered) or "depois" (once it has returned,
# before the run goes on); COMMAND a shell command, run as the shop user (uid and gid 65534, no
# other group; a harness started as that user runs them as it is) in a child process; the run
# waits for it (a test's barrier holds the run there).
# A move that fails ends the run with status 97 and what the command said.
import importlib.util
import os
import subprocess
import sys

SHOP_USER = 65534
sys.dont_write_bytecode = True   # nothing of the run left beside the script

arguments = sys.argv[1:]
moves = []
while arguments and ":" in arguments[0] and not arguments[0].startswith("/"):
    function, call, when, command = arguments.pop(0).split(":", 3)
    moves.append((function, int(call), when, command))
script = arguments[0]
module_spec = importlib.util.spec_from_file_location("backup", script)
backup = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(backup)


def as_shop_user():
    if os.geteuid() == 0:
        os.setgroups([])
        os.setgid(SHOP_USER)
        os.setuid(SHOP_USER)


def move(command):
    done = subprocess.run(["/bin/sh", "-c", command], preexec_fn=as_shop_user,
                          capture_output=True, text=True)
    if done.returncode != 0:
        print("backup_with_moves: a mudança falhou (uid %d): %s: %s"
              % (os.geteuid(), command, done.stderr.strip()), file=sys.stderr)
        os._exit(97)


def wrapped(name, original):
    calls = [0]

    def call(*args, **kwargs):
        calls[0] += 1
        number = calls[0]   # a function that calls itself counts its inner calls meanwhile
        for function, n, when, command in moves:
            if function == name and n == number and when == "antes":
                move(command)
        result = original(*args, **kwargs)
        for function, n, when, command in moves:
            if function == name and n == number and when == "depois":
                move(command)
        return result
    return call


package = [module for name, module in sys.modules.items()
           if name == backup.PACKAGE or name.startswith(backup.PACKAGE + ".")]
for name in {function for function, _, _, _ in moves}:
    defined = [getattr(module, name) for module in package
               if getattr(getattr(module, name, None), "__module__", None) == module.__name__]
    if not defined:
        sys.exit("backup_with_moves: %s não existe no script" % name)
    # One count for every module that calls it: the one that defines it, and those that took it
    # by name.
    call = wrapped(name, defined[0])
    for module in package:
        if getattr(module, name, None) is defined[0]:
            setattr(module, name, call)
sys.argv = arguments
sys.exit(backup.main())
