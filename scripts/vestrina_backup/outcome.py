"""How the outcome of a run is said: on the output, in the destination's log, and, without a
terminal but with a display, in a window that keeps nobody waiting."""

import os
import re
import shutil
import subprocess
import sys

from . import trust, words
from .destination import OthersFile, destination_file_refusal

# The lines of the outcome window, at most: a long path is broken at its slashes.
WINDOW_COLUMNS = 72


def window_lines(text, columns=WINDOW_COLUMNS):
    """The text broken into lines of at most `columns` characters, at its spaces; a longer word
    (a path) is broken after its slashes, and only where it has none, anywhere."""
    def pieces(word):
        if len(word) <= columns:
            return [word]
        out = []
        for part in re.findall(r"[^/]*/|[^/]+", word):
            out.extend(part[i:i + columns] for i in range(0, len(part), columns))
        return out

    lines = []
    for paragraph in text.split("\n"):
        line = ""
        for word in paragraph.split(" "):
            for n, piece in enumerate(pieces(word)):
                joined = (line + " " + piece) if n == 0 and line else line + piece
                if line and len(joined) > columns:
                    lines.append(line)
                    line = piece
                else:
                    line = joined
        lines.append(line)
    return "\n".join(lines)


def tell(message, failed, log, title=words.COPY_TITLE):
    """Says the outcome, `message` (message_lines), as shown_text shows it: on the output, in
    `log` (None: not logged) and in a window. A file named in it whose name is not UTF-8 is
    named with that byte escaped, everywhere, and a newline in a name is "\\x0a"."""
    text = words.shown_text(message)
    stream = sys.stderr if failed else sys.stdout
    print(text, file=stream)
    # Only into a destination that is there: none is made for its log alone.
    if log and log.fd is None and os.path.isdir(os.path.dirname(log.path)):
        try:
            log.open()
        except OSError as e:
            if words.planted(e) or isinstance(e, OthersFile):
                destination = os.path.dirname(log.path)
                print(words.shown_text(destination_file_refusal(
                    destination, e, trust.Runner()).lines), file=sys.stderr)
    if log:
        log.write(message)
    if (sys.stdout.isatty()
            or not (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"))):
        return
    show_window(window_lines(text), failed, title)


def show_window(text, failed, title):
    """Shows `text` in a window of the first window program there is, left running: whoever
    started the run is not kept waiting. The window programs do not break a long path: the lines
    come broken (window_lines), and are shown as they are (zenity would read "<" or "&" of a
    folder's name as markup)."""
    # xmessage draws its text in Latin-1, which holds every letter of Portuguese, and hands its
    # title to the window manager converted from the locale's encoding: in the C locale, Latin-1
    # passes as it is (in a UTF-8 one its accented letters would be dropped).
    latin1 = lambda t: t.encode("latin-1", errors="replace")
    xmessage_env = dict(os.environ, LC_ALL="C")
    for command, env in (
            (["zenity", "--error" if failed else "--info", "--no-wrap", "--no-markup", "--title",
              title, "--text", text], None),
            (["kdialog", "--title", title, "--error" if failed else "--msgbox", text], None),
            (["xmessage", "-center", "-title", latin1(title), "-buttons", "OK:0", "-default",
              "OK", latin1(text)], xmessage_env)):
        if shutil.which(command[0]):
            try:
                subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True,
                                 close_fds=True, env=env)
            except OSError:
                continue
            return
