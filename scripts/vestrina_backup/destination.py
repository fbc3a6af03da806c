"""The destination of the copies: where it may be, whose it must be, its record and lock file
(one copy at a time there, the queue of closing runs and the last copy made) and its log."""

import datetime
import errno
import fcntl
import json
import os
import stat
import time

from . import reader, trust, words
from .disk import broken_link_text, cannot_write, open_own, same_or_inside
from .locks import set_lock
from .words import DESTINATION_LOCK, DESTINATION_LOG, NotRegularFile, Refusal

# One copy at a time into a destination: the run that holds byte HELD of its lock file is the only
# one there, and every work folder it finds is left by a run that no longer holds it. Byte RECORD
# guards what the file holds: how many closing runs ever queued behind another ("fila"), and the
# last whole copy made there ("copia": its data folder, its name, and the queue count read once
# its tables were held, before anything of the folder was read). A queued run whose number that
# count reached knows the copy was made after its station had closed.
HELD, RECORD = 0, 1


class OthersFile(OSError):
    """A file of another user's where the run keeps its own (the destination's record or log)."""

    def __init__(self, path, owner):
        super().__init__(errno.EPERM, "another user's file", path)
        self.owner = owner


def open_mine(path, flags, runner=None):
    """A file of the destination the run keeps (its record, its log), opened as open_own opens
    it (made when missing): one that is not the runner's own (trust.fault) is refused
    (OthersFile), as a file another user may have changed."""
    fd, _ = open_own(path, flags, create=True)
    found = trust.fault(os.fstat(fd), runner or trust.Runner())
    if found:
        os.close(fd)
        raise OthersFile(path, found.owner)
    return fd


class DestinationLog:
    """DESTINATION_LOG in the destination: each outcome, and the wait of a closing run behind
    another copy, on a line of its own after its time. Opened as a file the copy writes in a
    folder other users may write to (open_mine); not made in a destination that is not there."""

    def __init__(self, destination):
        self.path = os.path.join(destination, DESTINATION_LOG)
        self.fd = None

    def open(self):
        """Opens the log, made when missing. OSError when it cannot be, or is refused."""
        if self.fd is None:
            self.fd = open_mine(self.path, os.O_WRONLY | os.O_APPEND)

    def write(self, message):
        """Adds `message` (message_lines) as one line, when the log is open (a full disk loses
        only the line)."""
        if self.fd is None:
            return
        line = "%s %s\n" % (datetime.datetime.now().isoformat(timespec="seconds"),
                            words.shown_text(message, " "))
        try:
            os.write(self.fd, line.encode("utf-8"))
        except OSError:
            pass

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def refuse_destination_place(data, destination, given, runner):
    """A Refusal when the copy cannot be made into `destination`: inside the data folder (through
    links too), named through a link that leads nowhere, or, `given` by whoever runs the copy,
    not there or no folder (a disk not plugged in would otherwise be replaced by a folder on the
    disk the system runs from, and the copy seem made where nobody looks for it). Only looked
    at."""
    if same_or_inside(os.path.realpath(destination), data.real):
        raise Refusal(words.DESTINATION_INSIDE_TEXT % destination, logged=False)
    link_refusal = broken_link_text(destination)
    if link_refusal:
        raise Refusal(link_refusal, logged=False)
    if not given:
        return
    try:
        folder = stat.S_ISDIR(os.stat(destination).st_mode)
    except PermissionError as e:   # there, but not for the user making the copy
        raise destination_refusal(destination, e, runner)
    except OSError:
        folder = False
    if not folder:
        raise Refusal((words.DESTINATION_NOT_FOLDER_TEXT if os.path.lexists(destination)
                       else words.MISSING_DESTINATION_TEXT) % destination, logged=False)


def open_destination(destination, given, log, runner):
    """The destination's lock file, opened (made when missing, as the default destination is),
    not yet locked, and its log opened: both only in a destination the runner may trust and
    write, and both the runner's own. A Refusal otherwise, saying whose it is and who can mend
    it."""
    try:
        if not given:
            os.makedirs(destination, exist_ok=True)
        refuse_untrusted_destination(destination, runner)
        refuse_others_files(destination, runner)
        lock = open_mine(os.path.join(destination, DESTINATION_LOCK), os.O_RDWR, runner)
    except OSError as e:
        if words.planted(e) or isinstance(e, OthersFile):
            raise destination_file_refusal(destination, e, runner)
        raise destination_refusal(destination, e, runner)
    try:
        log.open()
    except OSError as e:
        os.close(lock)
        if words.planted(e) or isinstance(e, OthersFile):
            raise destination_file_refusal(destination, e, runner, logged=False)
        raise destination_refusal(destination, e, runner)
    return lock


def refuse_untrusted_destination(destination, runner):
    """A Refusal when the destination cannot be trusted (trust.destination_trust_fault)."""
    fault = trust.destination_trust_fault(destination, runner)
    if fault:
        raise Refusal(words.UNTRUSTED_DESTINATION_TEXT % (destination, fault, runner.name),
                      logged=False)


def refuse_others_files(destination, runner):
    """A Refusal (destination_file_refusal) when the destination's record or log is not the
    runner's own (trust.fault), looked at before anything is made there: what another user put
    under either name is never used, whatever it is. Opened, each is looked at again
    (open_mine)."""
    for name in (DESTINATION_LOCK, DESTINATION_LOG):
        path = os.path.join(destination, name)
        try:
            st = os.lstat(path)
        except OSError:
            continue
        found = trust.fault(st, runner)
        if not found:
            continue
        if stat.S_ISLNK(st.st_mode):
            error = OSError(errno.ELOOP, os.strerror(errno.ELOOP), path)
        elif not stat.S_ISREG(st.st_mode):
            error = NotRegularFile(0, "not a regular file", path)
        elif not os.access(path, os.R_OK | os.W_OK):
            continue   # told as one this user cannot write (not_writable_text)
        else:
            error = OthersFile(path, found.owner)
        raise destination_file_refusal(destination, error, runner, logged=False)


def destination_file_refusal(destination, error, runner, logged=True):
    """A Refusal of the destination's record or log for what was found under its name: another
    user's file (OthersFile), or a link, a second name or no regular file (planted), saying who
    can take it out."""
    path = error.filename
    advice = trust.others_entry_advice(path, runner)
    if isinstance(error, OthersFile):
        return Refusal(words.OTHERS_DESTINATION_FILE_TEXT % (
            destination, path, trust.owner_text(error.owner), runner.name, advice), logged=False)
    return Refusal(words.PLANTED_TEXT % (path, words.reason(error), words.COPYING.noun, advice,
                                         words.COPYING.nothing), logged=logged)


def destination_refusal(destination, error, runner):
    if cannot_write(error) and error.errno != errno.EROFS:
        said = not_writable_text(destination, runner)
        if said:
            return Refusal(said, logged=False)
    return Refusal(words.DESTINATION_FAILED_TEXT % (destination, words.reason(error)))


def not_writable_text(destination, runner):
    """What keeps the user making the copy from using the destination, as the message says it:
    the folder or a file of the copy's in it, with its owner and who can mend it (the default
    one, not made, is told as such); None when it is none of them. A destination reached through
    a link is told by the folder the link leads to."""
    if not os.path.lexists(destination):   # the default one, not made
        return words.NO_DEFAULT_DESTINATION_TEXT % (destination, runner.name)
    real = os.path.realpath(destination)
    linked = real != destination
    try:
        sticky = bool(os.stat(real).st_mode & stat.S_ISVTX)
    except OSError:
        sticky = False
    blocked = [(words.NOT_WRITABLE_LINKED_FOLDER if linked else words.NOT_WRITABLE_FOLDER, real,
                ", que" if linked else "", os.W_OK | os.X_OK, lambda owner: words.FOLDER_ADVICE)]
    for name in (DESTINATION_LOCK, DESTINATION_LOG):
        blocked.append((words.NOT_WRITABLE_FILE, os.path.join(real, name), "", os.R_OK | os.W_OK,
                        lambda owner: words.OTHERS_FILE_ADVICE % (
                            trust.user_text(owner), words.STICKY_OWNER_TEXT if sticky else "")))
    for what, path, joint, access, advice in blocked:
        try:
            owner = os.stat(path).st_uid
        except PermissionError:
            if path != real:
                continue
            return words.NOT_REACHABLE_TEXT % (
                destination, words.LINK_TO_TEXT % real if linked else "", runner.name)
        except OSError:
            continue
        if owner != runner.uid and not os.access(path, access):
            return words.NOT_WRITABLE_TEXT % (destination, what, path, joint,
                                              trust.owner_text(owner), runner.name, advice(owner))
    return None


def take_destination(fd, seconds=0):
    """Takes the destination, waiting at most `seconds` for the run that holds it to end; False
    when that run still holds it."""
    deadline = time.monotonic() + seconds
    while not set_lock(fd, fcntl.F_WRLCK, HELD):
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.2)
    return True


def destination_record(fd, change=None):
    """What the destination's lock file records, read under its guard (reader.record_values: a
    record not understood counts as empty, never stops a copy, and the next record written
    replaces it); with `change`, changed by it and written back under the same guard, never a
    number past WHOLE_MAX + 1."""
    set_lock(fd, fcntl.F_WRLCK if change else fcntl.F_RDLCK, RECORD, wait=True)
    try:
        record = reader.record_values(os.pread(fd, reader.RECORD_READ_LIMIT + 1, 0))
        if change:
            change(record)
            # A folder's name that is not UTF-8 is written escaped, as JSON does every letter
            # past ASCII: any reader reads it back as it was.
            text = (json.dumps(record) + "\n").encode("ascii")
            os.pwrite(fd, text, 0)
            os.ftruncate(fd, len(text))
        return record
    finally:
        set_lock(fd, fcntl.F_UNLCK, RECORD)


def join_queue(fd):
    """Notes one more closing run waiting behind the run copying into the destination; its
    number in the queue."""
    def join(record):
        record["fila"] = reader.count(record, "fila") + 1
    return reader.count(destination_record(fd, join), "fila")


def copy_made_since(fd, data, destination, place, runner=None):
    """The name of a whole copy of `data` made in the destination by a run that held the tables
    only after the queued run numbered `place` had joined, and that is the runner's own; None
    when there is none."""
    made = destination_record(fd).get("copia")
    if not isinstance(made, dict) or reader.count(made, "fila") < place:
        return None
    name = made.get("nome")
    if (made.get("pasta") != data.real or not isinstance(name, str)
            or os.sep in name or not name.startswith(words.COPY_PREFIX)
            or not trust.own_folder(os.path.join(destination, name), runner or trust.Runner())):
        return None
    return name


def note_copy_made(fd, data, final, seen):
    """Records the whole copy just made. Not recorded (a full disk), the runs queued behind
    make their own copies: the copy made stands as it is."""
    def note(record):
        record["copia"] = {"pasta": data.real, "nome": os.path.basename(final),
                           "fila": seen}
    try:
        destination_record(fd, note)
    except OSError:
        pass
