# Types a command into a shell on a terminal of its own, as root types the command a message gives
# it: sh on a new pseudo-terminal (its controlling terminal), with the terminal's echo off; the
# command, with its status said after it on the same line, and once that is said one more line. What the shell reads after the
# command and before that line is only what was pushed into the terminal's input meanwhile (with
# TIOCSTI, say): its output comes before the last line's.
#   root_terminal.py COMMAND
# Prints "terminal N", the device number of the shell's terminal, then "status N" of the command,
# then what the terminal showed from the command's start to the last line's output ("\r" left
# out). Each step is waited for until the shell says it is done; a step that never ends (bound:
# two minutes) ends this with status 97 and what was shown.
import fcntl
import os
import select
import sys
import termios
import time

BOUND_SECONDS = 120


def main():
    command = sys.argv[1]
    master, slave = os.openpty()
    device = os.fstat(slave).st_rdev
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(slave)
        os.execvp("sh", ["sh"])
    os.close(slave)
    shown = bytearray()

    def until(word, start):
        """Reads what the terminal shows until `word` is in it after `start`; where it ends."""
        deadline = time.monotonic() + BOUND_SECONDS
        while word not in shown[start:]:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([master], [], [], left)[0]:
                sys.stdout.write(shown.decode("utf-8", "replace"))
                sys.exit(97)
            try:
                block = os.read(master, 4096)
            except OSError:
                block = b""
            if not block:
                sys.stdout.write(shown.decode("utf-8", "replace"))
                sys.exit(97)
            shown.extend(block)
        return shown.index(word, start) + len(word)

    # The quotes keep the word the terminal would echo from being the word waited for.
    os.write(master, b"stty -echo; echo PRON''TO\n")
    begin = until(b"PRONTO", 0)
    # One line: the shell has read all of it before the command starts, and the command (or a
    # runuser relaying the terminal to its own) finds nothing more to read.
    os.write(master, command.encode("utf-8", "surrogateescape") + b"; echo FI''M $?\n")
    status_at = until(b"FIM ", begin)
    until(b"\n", status_at)
    os.write(master, b"echo ACA''BOU\n")
    end = until(b"ACABOU", status_at)
    os.write(master, b"exit\n")
    os.waitpid(pid, 0)
    status = bytes(shown[status_at:]).split(b"\r", 1)[0].split(b"\n", 1)[0].decode()
    said = bytes(shown[begin:end]).decode("utf-8", "replace").replace("\r", "")
    sys.stdout.write("terminal %d\nstatus %s\n%s\n" % (device, status, said))


if __name__ == "__main__":
    main()
