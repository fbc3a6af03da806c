"""The data folder and a copy as the backup holds them: opened once, walked, and each of their
files opened in the folder that holds it as the last walk opened it; what makes a folder a data
folder; and what a write cut short leaves in it."""

import contextlib
import errno
import os
import re
import stat
import struct

from . import restore_words, trust, words
from .disk import broken_link_text, flush_opened_folder, open_regular, real_path_of
from .walk import (ENTER, ENTRY, PATH_MAX, FolderChanged, Folders, Unreadable, open_folder_in,
                   path_length, walk)
from .words import JOURNAL, NEW_RESTORE_MARK, RESTORE_MARK, SIDECAR, Refusal, SourceError

# SQLite writes a journal's header magic at the first sync of the journal, before any page of the
# table changes: a journal with it is the undo of a write that did not end. A super-journal is
# named after the first file of its transaction, "-mj" and hex digits.
JOURNAL_MAGIC = bytes.fromhex("d9d505f920a163d7")
SUPER_JOURNAL = re.compile(r"-mj[0-9A-Fa-f]+$")


class DataFolder:
    """The data folder, held by what was opened at the start of the run (a path through a link
    is followed then, once), and its sub-folders as the last walk found them (`folders`: by
    path, what fstat found of each as it was opened; "" the folder itself), each opened again
    through that walk's Folders (`opened`): by its name in its opened parent without following a
    link, and compared with what the walk found. Every table, lock file and file of the copy is
    then opened in the folder that holds it: a folder swapped for a link or for another folder
    during the run is never followed."""

    LINK_TEXT = words.DATA_LINK_TEXT
    SPECIAL_TEXT = words.DATA_SPECIAL_TEXT
    CHANGED_TEXT = words.FOLDER_CHANGED_TEXT
    TOO_DEEP_TEXT = words.DATA_TOO_DEEP_FOR_COPY_TEXT
    # The restore's own names at the folder's top, never listed: whatever is under the mark's
    # name marks the folder (`marked`), as it does for the stations; a mark not yet whole is no
    # mark, and nothing of the shop's.
    RESTORE_NAMES = (RESTORE_MARK, NEW_RESTORE_MARK)

    def __init__(self, path, fd):
        self.path = path   # as named, for the messages
        self.fd = fd
        self.real = real_path_of(fd, path)
        self.folders = {"": os.fstat(fd)}
        self.opened = Folders(fd)
        self.sidecars = []   # the lock files the last listing found, by their paths in it
        self.marked = False   # the last listing found something under the mark's name

    @staticmethod
    def open(path):
        """The folder `path`, opened; a Refusal when it cannot be."""
        try:
            fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        except OSError as e:
            if e.errno in (errno.ENOENT, errno.ENOTDIR, errno.ELOOP):
                raise Refusal(broken_link_text(path) or words.DATA_FOLDER_MISSING_TEXT % path,
                              logged=False)
            raise Refusal(words.DATA_FOLDER_NOT_OPENED_TEXT % (path, words.reason(e)),
                          logged=False)
        return DataFolder(path, fd)

    def shown(self, name):
        """A file or folder of the data folder (by its path in it), as the messages name it."""
        return words.printable(os.path.join(self.path, name))

    def folder(self, where):
        """The sub-folder `where` the last walk found, opened (Folders.get)."""
        return self.opened.get(where)

    def folder_of(self, name):
        """The opened folder that holds the file `name` (its path in the data folder)."""
        return self.opened.get(os.path.dirname(name))

    def stat(self, name):
        return os.stat(os.path.basename(name), dir_fd=self.folder_of(name), follow_symlinks=False)

    def exists(self, name):
        try:
            self.stat(name)
            return True
        except OSError:
            return False

    def open_file(self, name):
        """A file of the folder, opened for reading as open_regular opens it."""
        return open_regular(os.path.basename(name), os.O_RDONLY, dir_fd=self.folder_of(name))

    def changed_folder(self, name):
        """The FolderChanged of the first folder on the way to the file `name` that is no longer
        the one the last walk found there (removed, renamed or swapped since: a folder still
        open from that walk may be one removed), looked at afresh from the top; None when each
        still is."""
        fresh = Folders(self.fd)
        fresh.seen = self.opened.seen
        try:
            fresh.get(os.path.dirname(name))
        except FolderChanged as e:
            return e
        except OSError:
            return None
        finally:
            fresh.close()
        return None

    def take_folders(self, folders, opened):
        """Takes the sub-folders of a new walk (`folders`, their Folders `opened`) in place of
        the last one's."""
        self.opened.close()
        self.folders, self.opened = folders, opened

    def list(self):
        """Every file of the folder, its sub-folders included, but the lock files and the
        restore's names at its top. A link or a special file in it is refused, as the program
        refuses one in place of a table: a copy would hold the link's target, or hang on a pipe;
        so is a path longer than any path can be. A file gone between the reading of its
        folder's names and the look at it (a station's journal as its write ends) is gone, as a
        new listing would find it. The folders of this walk are taken for what follows (those
        of an earlier one let go)."""
        found, sidecars, folders, marked = [], [], {}, False
        with walking(self, self.CHANGED_TEXT) as opened:
            for event in walk(opened):
                if event.kind == ENTER:
                    folders[event.path] = event.st
                elif event.kind == ENTRY:
                    marked = self._take(event, found, sidecars) or marked
        self.take_folders(folders, opened)
        self.sidecars = sidecars
        self.marked = marked
        return found

    def _take(self, event, found, sidecars):
        """Takes the entry of the listing's `event` into the files `found` or the lock files
        `sidecars`, or refuses it; whether it is under the mark's name."""
        path, st = event.path, event.st
        if not event.where and event.name in self.RESTORE_NAMES:
            event.skip = True
            return event.name == RESTORE_MARK
        if st is None:
            return False
        if path_length(os.path.join(self.real, path)) >= PATH_MAX:
            raise Refusal(self.TOO_DEEP_TEXT % (path, PATH_MAX - 1))
        if stat.S_ISLNK(st.st_mode):
            raise Refusal(self.LINK_TEXT % path)
        if stat.S_ISDIR(st.st_mode):
            return False
        if not stat.S_ISREG(st.st_mode):
            raise Refusal(self.SPECIAL_TEXT % path)
        (sidecars if event.name.endswith(SIDECAR) else found).append(path)
        return False

    def close(self):
        self.opened.close()
        os.close(self.fd)


@contextlib.contextmanager
def walking(data, changed_text):
    """Folders of the DataFolder `data` for a pass to walk, which it hands to the folder for what
    follows once it is done (DataFolder.take_folders): a folder swapped for another or for a
    link during the pass is a Refusal (`changed_text`, naming it), one that cannot be read a
    SourceError; on any failure its folders are closed."""
    opened = Folders(data.fd)
    try:
        yield opened
    except FolderChanged as e:
        opened.close()
        raise Refusal(changed_text % (e.path, words.folder_change(e))) from None
    except Unreadable as e:
        opened.close()
        raise SourceError(e.path or ".", e.error) from None
    except BaseException:
        opened.close()
        raise


class CopyFolder(DataFolder):
    """A copy this script made, opened to be restored: read as the data folder is read, every
    name listed (what the restore leaves out of a copy it leaves out itself)."""

    RESTORE_NAMES = ()
    LINK_TEXT = words.COPY_LINK_TEXT
    SPECIAL_TEXT = words.COPY_SPECIAL_TEXT
    CHANGED_TEXT = words.COPY_FOLDER_CHANGED_TEXT
    TOO_DEEP_TEXT = words.COPY_TOO_DEEP_TEXT



class MadeDataFolder:
    """A data folder that did not exist, made for a restore run by its user (not root), in its
    opened parent, as the program makes its data folder (0777 less the umask): removed again
    when the restore puts nothing in it."""

    def __init__(self, path):
        self.parent, self.name = None, os.path.basename(path)
        parent = os.path.dirname(path)
        try:
            self.parent = os.open(parent, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        except OSError:
            raise Refusal(restore_words.NO_PARENT_TEXT % (words.printable(path),
                                                          words.printable(parent)), logged=False)
        try:
            os.mkdir(self.name, 0o777, dir_fd=self.parent)
            flush_opened_folder(self.parent)
            self.data = DataFolder(path, open_folder_in(self.parent, self.name))
        except OSError as e:
            self.close()
            raise Refusal(restore_words.NEW_FOLDER_NOT_MADE_TEXT % (words.printable(path),
                                                                    words.reason(e)),
                          logged=False)

    def remove_if_empty(self):
        try:
            os.rmdir(self.name, dir_fd=self.parent)
        except OSError:
            pass   # something was put in it: kept, as the restore left it

    def close(self):
        if self.parent is not None:
            os.close(self.parent)
            self.parent = None


def is_table(name):
    return name.upper().endswith(".TPS")


def tables_of(files, sidecars):
    """The tables of a folder's listing (`files`, and the lock files `sidecars`): each table, and
    each one a table's lock file names (the table may be gone). Any other lock file (a station's
    mark in CONECTADOS, held as long as it is logged in) names no table."""
    return sorted(set(f for f in files if is_table(f))
                  | set(lock[:-len(SIDECAR)] for lock in sidecars
                        if is_table(lock[:-len(SIDECAR)])))


def is_data_folder(files):
    """Whether a folder is a data folder, by its own top level only: `VESTRINA.SAL` or a table
    there (`files`: the paths of its files, lock files left out, its sub-folders' files
    included or not). A folder with tables only further down is not one (the folder above the
    data folder, a destination of copies): the copy and the restore share this test; a damaged
    folder that lost its VESTRINA.SAL or some tables, or one of the old layout with its
    conversion's files beside the tables, still is one."""
    return any((is_table(f) or f.upper() == "VESTRINA.SAL")
               and "/" not in f and not f.endswith(SIDECAR) for f in files)


def data_named(data):
    """The data folder as the messages name it: as opened (its real path), with its owner, and
    the path it was given by when that is another."""
    owner = trust.owner_text(os.fstat(data.fd).st_uid)
    if data.real != os.path.normpath(data.path):
        return '"%s" (dada como "%s", %s)' % (words.printable(data.real),
                                              words.printable(data.path), owner)
    return '"%s" (%s)' % (words.printable(data.real), owner)


def is_hot_journal(data, name):
    try:
        with open(data.open_file(name), "rb") as f:
            return f.read(len(JOURNAL_MAGIC)) == JOURNAL_MAGIC
    except OSError:
        return True   # unreadable: it may be one


def interrupted_writes(data, files):
    """The hot journals and the super-journals of the folder: what a write cut short leaves."""
    return [f for f in files
            if SUPER_JOURNAL.search(f) or (f.endswith(JOURNAL) and is_hot_journal(data, f))]


def super_journal_named(data, journal):
    """The super-journal a hot journal names at its end (None when it names none): SQLite writes
    the name after the page records, then its length and checksum (big-endian 32 bits each) and
    the journal magic."""
    try:
        with open(data.open_file(journal), "rb") as f:
            if f.read(len(JOURNAL_MAGIC)) != JOURNAL_MAGIC:
                return None
            size = f.seek(0, os.SEEK_END)
            if size < 16:
                return None
            f.seek(size - 16)
            tail = f.read(16)
            length, checksum = struct.unpack(">II", tail[:8])
            if tail[8:] != JOURNAL_MAGIC or not 0 < length <= min(4096, size - 16):
                return None
            f.seek(size - 16 - length)
            name = f.read(length)
    except OSError:
        return None
    # The checksum adds the name's bytes as C's signed char.
    for byte in name:
        checksum = (checksum - (byte - 256 if byte > 127 else byte)) & 0xFFFFFFFF
    return os.fsdecode(name) if checksum == 0 and len(name) == length else None


def interrupted_elsewhere(data, interrupted):
    """The folder an interrupted write was made under, when the data folder had another path
    then (its super-journal, still here, is named by that path); None otherwise."""
    for f in interrupted:
        if not f.endswith(JOURNAL):
            continue
        named = super_journal_named(data, f)
        if not named:
            continue
        here = os.path.normpath(os.path.join(data.real, os.path.dirname(f)))
        folder = os.path.dirname(named)
        # A super-journal no longer beside the journal: that write was finished.
        if (data.exists(os.path.join(os.path.dirname(f), os.path.basename(named)))
                and os.path.realpath(folder) != here):
            return folder
    return None
