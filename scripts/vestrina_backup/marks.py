"""The mark of a restore under way in the data folder: written whole and held while the restore
runs, read as the programs read it, and the way on a folder a restore was cut short in is given,
by a command built here, never read from the mark, and only to the folder's owner."""

import errno
import fcntl
import json
import os
import re
import stat

from . import reader, restore_words, trust, words
from .disk import flush_opened_folder, open_regular, write_new_file
from .locks import set_lock
from .words import NEW_RESTORE_MARK, RESTORE_MARK, NotRegularFile

# The installed command, beside this package: the one the restore's command names.
COMMAND = os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(__file__))), "backup.py")


def kind_of(mode):
    """What an entry that is not a regular file is, as a sentence about it (the programs'
    words)."""
    if stat.S_ISDIR(mode):
        return restore_words.IS_A_FOLDER
    if stat.S_ISFIFO(mode):
        return restore_words.IS_A_PIPE
    if stat.S_ISSOCK(mode):
        return restore_words.IS_A_SOCKET
    if stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        return restore_words.IS_A_DEVICE
    return restore_words.IS_NO_REGULAR_FILE


def read_restore_mark(folder):
    """What the restore mark in the opened data folder `folder` says (mark_values); None when
    there is none. Whatever else is under its name (a link, a folder, a pipe, a file that cannot
    be read) is a mark that cannot be read, and gives why, as the programs say it."""
    try:
        st = os.stat(RESTORE_MARK, dir_fd=folder, follow_symlinks=False)
        if stat.S_ISLNK(st.st_mode):
            return {"defeito": restore_words.MARK_IS_LINK}
        if not stat.S_ISREG(st.st_mode):
            return {"defeito": kind_of(st.st_mode)}
        fd = open_regular(RESTORE_MARK, os.O_RDONLY, dir_fd=folder)
        with open(fd, "rb") as f:
            return reader.mark_values(f.read(reader.MARK_READ_LIMIT + 1))
    except FileNotFoundError:
        return None
    except NotRegularFile:   # swapped since it was looked at
        return {"defeito": restore_words.IS_NO_REGULAR_FILE}
    except OSError as e:
        if e.errno == errno.ELOOP:
            return {"defeito": restore_words.MARK_IS_LINK}
        return {"defeito": restore_words.MARK_NOT_READ % words.reason(e)}


def hold_restore_mark(folder, name=RESTORE_MARK):
    """The mark `name` in the opened data folder `folder`, opened and locked for as long as this
    run keeps the descriptor returned (None when there is no regular file under the name): a
    station or a copy that finds the mark locked knows its restore is running now, and one that
    finds it free that the restore was cut short. A mark a restore cut short left is held by the
    restore that repeats it from before it holds the tables, its own from before it is named."""
    try:
        fd = open_regular(name, os.O_RDONLY, dir_fd=folder)
    except OSError:
        return None   # none, or none a restore wrote: a link, a pipe, one this user cannot read
    try:
        set_lock(fd, fcntl.F_RDLCK, 0)
    except BaseException:
        os.close(fd)
        raise
    return fd


def write_restore_mark(folder, copy, data_folder):
    """Writes the restore mark in the opened data folder `folder`, whole or not at all: into
    "RESTAURACAO.INCOMPLETA.nova" (one left by a run cut short is removed first), put on the
    disk, held (hold_restore_mark), renamed into place (over a mark found there) and the folder
    put on the disk. Mode 644, this run's user's (the folder's owner). Data only: the copy's and
    the folder's real paths, as JSON. Returns the hold of the mark, for the run to keep."""
    text = json.dumps({"formato": reader.MARK_FORMAT, "copia": copy, "pasta": data_folder},
                      ensure_ascii=True).encode("ascii")
    try:
        os.unlink(NEW_RESTORE_MARK, dir_fd=folder)
    except FileNotFoundError:
        pass
    try:
        write_new_file(NEW_RESTORE_MARK, text + b"\n", 0o644, dir_fd=folder)
    except OSError:
        try:   # a disk that filled up as it was written: no part of a mark stays
            os.unlink(NEW_RESTORE_MARK, dir_fd=folder)
        except OSError:
            pass
        raise
    held = hold_restore_mark(folder, NEW_RESTORE_MARK)
    try:
        os.replace(NEW_RESTORE_MARK, RESTORE_MARK, src_dir_fd=folder, dst_dir_fd=folder)
        flush_opened_folder(folder)
    except BaseException:
        if held is not None:
            os.close(held)
        raise
    return held


def remove_restore_mark(folder):
    os.unlink(RESTORE_MARK, dir_fd=folder)
    flush_opened_folder(folder)


def restore_name(name):
    """Whether `name`, a path in a data folder or a copy, is at or under one of the restore's own
    names at its top: the mark's, or that of a mark not yet whole."""
    return name.split(os.sep, 1)[0] in (RESTORE_MARK, NEW_RESTORE_MARK)


def shell_quoted(text):
    """`text` as a POSIX shell reads it back as one word: in single quotes; a name holding a
    character that printable escapes (a control or format character, a line or paragraph
    separator, a byte that is not UTF-8), as bash's $'…' with each of those written as its
    bytes, "\\xNN" (nothing of it then reaches a terminal raw)."""
    if not any(words.escaped_char(c) != c for c in text):
        return "'%s'" % text.replace("'", "'\\''")
    out = []
    for c in text:
        if c in "\\'":
            out.append("\\" + c)
        elif words.escaped_char(c) != c:
            out.extend("\\x%02x" % b for b in c.encode("utf-8", "surrogateescape"))
        else:
            out.append(c)
    return "$'%s'" % "".join(out)


# An option of this script, as a command gives it: its own word, never a name.
OPTION = re.compile(r"^--[a-z]+(-[a-z]+)*$")


def shell_command(*names):
    """A command for the user's own terminal: each of `names` (the program and the names, every
    one a path) exactly one shell word (shell_quoted), an option of this script as it is, so that
    whatever a name holds, the command names that path and runs nothing else. A name that starts
    with "-" would be read as an option: "./" before it names the same path."""
    return " ".join(word if OPTION.match(word)
                    else shell_quoted("./" + word if word.startswith("-") else word)
                    for word in names)


def restore_command(copy, folder):
    """The command that puts the copy `copy` in the data folder `folder` (real paths) again:
    the installed command, by its real path."""
    return shell_command(COMMAND, "--restaurar", copy, folder)


def restore_said(copy, folder, folder_st):
    """How the restore of `copy` into the data folder `folder` (real paths; `folder_st` its
    stat) is repeated: (the words, the command). The programs' rule: a folder of root's, or one
    its group or everyone else may write, gets no command (only the computer's administrator can
    give it to the shop's user alone); otherwise the command, in its owner's own session, when
    this run is that user's; else (who can repeat it, None)."""
    owner = folder_st.st_uid
    found = trust.fault(folder_st, trust.Runner(), writers=trust.NO_WRITERS)
    if found and found.writers:
        return (restore_words.OTHERS_WRITE_FOLDER_TEXT % (found.writers, trust.user_text(owner)),
                None)
    if not found:
        return (restore_words.OWNERS_SESSION_TEXT % trust.user_text(owner),
                restore_command(copy, folder))
    if owner == 0:
        return restore_words.ROOTS_FOLDER_TEXT, None
    return restore_words.OTHERS_FOLDER_TEXT % trust.user_text(owner), None


def way_lines(sentence, way, then=None, after_command=None):
    """A message's lines that end `sentence` (no stop) with `way` (restore_said): who can repeat
    it between brackets; or the command, on a line of its own, as the programs give it (a line
    copied to its end is the command alone). `then`: the sentence that follows; `after_command`,
    one that follows the command only."""
    said, command = way
    if command is None:
        return [" ".join([sentence + " (%s)." % said] + ([then] if then else []))]
    rest = " ".join(t for t in (after_command, then) if t)
    return [sentence + ", " + said + ":", command] + ([rest] if rest else [])


def restore_mark_said(data):
    """The way on for the DataFolder `data` a restore was cut short in: the restore of the copy
    its mark names, by the command built here; or, when the mark cannot be read, why, and to
    restore a copy."""
    mark = read_restore_mark(data.fd) or {"defeito": restore_words.MARK_NOT_UNDERSTOOD}
    if mark.get("copia"):
        return way_lines(restore_words.REPEAT_RESTORE_TEXT % words.printable(mark["copia"]),
                         restore_said(mark["copia"], data.real, os.fstat(data.fd)),
                         restore_words.OTHER_COPY_TEXT)
    return [restore_words.UNREADABLE_MARK_TEXT % mark["defeito"]]
