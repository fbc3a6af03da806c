"""The one walk of a folder: each folder on the way in and on the way out, and each entry with
what lstat found of it, over a bounded set of open folders however deep and wide the folder is.

Every pass of the backup over a folder is a loop over this walk's events: the copy's listing of
the data folder and of a copy, the restore's survey, the look for what appeared after it, the
emptying, the making of the copy's folders, the look for what stations made, and the removal of
a copy's work folder. Only `Folders` opens, bounds, closes and opens again the folders of a
walk, and compares a folder opened again with what the walk's listing found there; an entry is
looked at (lstat) only in its own folder's descriptor, as that folder's names are read, before
any other folder is opened."""

import collections
import errno
import os
import stat

from .words import FolderChanged

# The longest path the system takes, its closing NUL included: a file or folder whose path is
# longer can be reached only step by step, by no program of the shop.
PATH_MAX = 4096
# How many sub-folders a walk keeps open at once, however deep and however many its folders are:
# the usual limit of a process is 1,024 descriptors, and a tight one 256.
OPEN_FOLDERS_MAX = 64

# The events of a walk: a folder on the way in and on the way out, an entry of the folder walked,
# and a sub-folder that could not be opened (given only to a pass that asks for it).
ENTER, ENTRY, LEAVE, UNOPENED = "enter", "entry", "leave", "unopened"


class Unreadable(Exception):
    """A folder whose names could not be read, an entry that could not be looked at, or a
    sub-folder that could not be opened: its path in the walk, and the error."""

    def __init__(self, path, error):
        super().__init__(path)
        self.path, self.error = path, error


def open_folder_in(parent, name):
    """The sub-folder `name` of the folder opened as `parent`, opened without following a link
    put in its place. Raises OSError (ELOOP for a link, ENOTDIR for anything but a folder)."""
    return os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC,
                   dir_fd=parent)


def path_length(path):
    """How many bytes `path` (a name as Python reads it) takes on the disk."""
    return len(os.fsencode(path))


def place_of(st):
    return st.st_dev, st.st_ino


def same_file(a, b):
    return place_of(a) == place_of(b)


class Folders:
    """The folder opened as `top` (the caller's, named `base` in the walk: "" for the folder
    itself) and its sub-folders by their paths, opened when asked for and at most
    OPEN_FOLDERS_MAX at once, those used least lately closed first. A folder no longer open is
    opened again from the nearest one that is, one step at a time by its name in its opened
    parent, never through a link, and each step compared with what the walk's listing found
    there (`seen`, which only the walk fills): one that is not that folder, or no longer a
    folder, is FolderChanged. A descriptor `get` gives stays open until the next `get` or the
    walk's next event."""

    def __init__(self, top, base=""):
        self.top, self.base = top, base
        self.seen = {}   # path: place_of what the listing found there
        self.open = collections.OrderedDict()

    def get(self, path):
        """The folder `path`, opened. FolderChanged, or the OSError of an open that failed."""
        if path == self.base:
            return self.top
        fd = self.open.get(path)
        if fd is not None:
            self.open.move_to_end(path)
            return fd
        steps, at = [], path
        while at != self.base and at not in self.open:
            steps.append(at)
            at = os.path.dirname(at)
        fd = self.get(at)   # the top, or one open: no step further
        # The steps nearest the folder asked for stay open too: a walk going back up finds its
        # parents open, and goes back to the top once for every OPEN_FOLDERS_MAX // 2 levels.
        kept = len(steps) - OPEN_FOLDERS_MAX // 2
        owned = None
        try:
            for n, step in enumerate(reversed(steps)):
                sub = self._opened_step(fd, step)
                if owned is not None:
                    os.close(owned)
                owned = fd = sub
                if n >= kept:
                    self.open[step], owned = sub, None
        except BaseException:
            if owned is not None:
                os.close(owned)
            raise
        while len(self.open) > OPEN_FOLDERS_MAX:
            os.close(self.open.popitem(last=False)[1])
        return fd

    def _opened_step(self, parent, step):
        try:
            sub = open_folder_in(parent, os.path.basename(step))
        except OSError as e:
            if e.errno in (errno.ELOOP, errno.ENOTDIR, errno.ENOENT):
                raise FolderChanged(step, gone=e.errno == errno.ENOENT) from None
            raise
        expected = self.seen.get(step)
        if expected is not None and place_of(os.fstat(sub)) != expected:
            os.close(sub)
            raise FolderChanged(step)
        return sub

    def close(self):
        """Closes every folder opened (the top stays the caller's)."""
        while self.open:
            os.close(self.open.popitem()[1])


class Event:
    """One step of a walk: `kind` (ENTER, ENTRY, LEAVE, UNOPENED), `path` (in the walk: the
    top's `base` and the names below it), `st` (an entry's lstat, None for one gone since its
    folder's names were read; a folder's fstat as opened), `error` (UNOPENED's), `gone_folder`
    (an entry gone that the names read gave as a folder). A pass sets `skip` on a sub-folder's
    ENTRY for the walk not to go into it."""

    __slots__ = ("kind", "path", "st", "error", "skip", "gone_folder")

    def __init__(self, kind, path, st, error=None, gone_folder=False):
        self.kind, self.path, self.st, self.error, self.skip = kind, path, st, error, False
        self.gone_folder = gone_folder

    @property
    def name(self):
        return os.path.basename(self.path)

    @property
    def where(self):
        """The path of the folder the entry is in."""
        return os.path.dirname(self.path)

    @property
    def is_folder(self):
        return self.st is not None and stat.S_ISDIR(self.st.st_mode)

    @property
    def is_file(self):
        return self.st is not None and stat.S_ISREG(self.st.st_mode)


def entries_of(folders, where):
    """The entries of the folder `where` of `folders`, in the order of their names, each with what
    lstat finds of it in that folder's descriptor (None for one gone since the names were read)
    and, for one gone, whether the names read gave it as a folder. Unreadable for a folder whose
    names cannot be read or an entry that cannot be looked at."""
    fd = folders.get(where)
    try:
        with os.scandir(fd) as listing:
            read = sorted(listing, key=lambda entry: entry.name)
    except OSError as e:
        raise Unreadable(where, e) from None
    found = []
    for entry in read:
        gone_folder = False
        try:
            st = os.stat(entry.name, dir_fd=fd, follow_symlinks=False)
        except FileNotFoundError:
            st, gone_folder = None, entry.is_dir(follow_symlinks=False)
        except OSError as e:
            raise Unreadable(os.path.join(where, entry.name), e) from None
        found.append((entry.name, st, gone_folder))
    return iter(found)


def walk(folders, report_unopened=False):
    """The walk of the top folder of `folders` (a Folders): ENTER of the top, then each of its
    entries (ENTRY), a sub-folder's (unless its ENTRY's `skip` is set) followed by the walk of
    that folder (ENTER, its entries, LEAVE) before the next entry, and LEAVE of the top. A
    folder's names are read once the pass is done with its ENTER: what the pass makes there is
    walked too. A sub-folder that cannot be opened raises Unreadable, or is given as UNOPENED
    (its lstat and the error) when `report_unopened`, and is not walked. A folder that is not
    the one listed is FolderChanged; one whose names cannot be read, Unreadable. Descriptors are
    `folders`', which the caller closes."""
    top_st = os.fstat(folders.top)
    yield Event(ENTER, folders.base, top_st)
    frames = [(folders.base, top_st, entries_of(folders, folders.base))]
    while frames:
        where, folder_st, entries = frames[-1]
        found = next(entries, None)
        if found is None:
            frames.pop()
            yield Event(LEAVE, where, folder_st)
            continue
        name, st, gone_folder = found
        entry = Event(ENTRY, os.path.join(where, name), st, gone_folder=gone_folder)
        yield entry
        if entry.skip or not entry.is_folder:
            continue
        path = entry.path
        folders.seen[path] = place_of(st)
        try:
            opened_st = os.fstat(folders.get(path))
        except FolderChanged:
            raise
        except OSError as e:
            if not report_unopened:
                raise Unreadable(path, e) from None
            yield Event(UNOPENED, path, st, e)
            continue
        yield Event(ENTER, path, opened_st)
        frames.append((path, opened_st, entries_of(folders, path)))
