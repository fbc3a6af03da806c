"""The restore's survey of the data folder: everything it will remove, walked once, with what
keeps it from being the shop's data folder or from being emptied; and the look, once the mark is
on the disk, for anything a station made or changed since."""

import os
import re
import stat

from . import marks, restore_words, trust, words
from .datafolder import data_named, is_data_folder, tables_of, walking
from .walk import (ENTER, ENTRY, PATH_MAX, UNOPENED, FolderChanged, Folders, Unreadable,
                   path_length, walk)
from .words import (COPY_LIST, COPY_NAME, DESTINATION_LOCK, DESTINATION_LOG, EXIT_IN_USE,
                    SIDECAR, WORK_FOLDER, Refusal, SourceError)

# The program folder's own files (it has a VESTRINA.SAL of its own, and tables): a folder holding
# them is the program folder, unless the copy holds them too (a shop whose data folder is its
# program folder restores a copy of that folder, settings included). Compared in lower case.
PROGRAM_FOLDER_FILES = ("vestrina.ini", "preferences.ini", "guardix.ini", "paths.tps",
                        "easyautoentry.tps")


def mount_points():
    """The mount points of this process's system (their paths, as /proc says them)."""
    try:
        with open("/proc/self/mountinfo", "rb") as f:
            lines = f.read().splitlines()
    except OSError:
        return set()
    points = set()
    for line in lines:
        fields = line.split()
        if len(fields) > 4:
            point = re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), fields[4])
            points.add(os.fsdecode(point))
    return points


def identity(st):
    """What an entry of the data folder is, as the restore's plan holds it: its device and
    inode, its type and its owner."""
    return st.st_dev, st.st_ino, stat.S_IFMT(st.st_mode), st.st_uid


class DataSurvey:
    """What the data folder holds, walked in folders opened without following a link (taken by
    `data` for the holds that follow: DataFolder.take_folders): `entries` everything the restore
    removes (path in the folder, lstat), the plan the emptying carries out; `sidecars` the lock
    files it keeps; `folders` each folder's own files (by its path in the folder, "" for the data
    folder itself; lock files left out), one for each folder walked; `marked` whether a restore
    was cut short there; `blocked` the first thing it could not remove (what it is, and the way
    on), or None. Only read: nothing is written in the folder."""

    def __init__(self, data, runner):
        self.entries, self.sidecars, self.blocked = [], [], None
        self.folders = {}
        self.marked = marks.read_restore_mark(data.fd) is not None
        self.data, self.runner = data, runner
        self.points = mount_points()
        walked = {}       # each folder walked: what fstat found of it as it was opened
        holding = set()   # the folders holding something to remove
        with walking(data, restore_words.DATA_FOLDER_CHANGED_TEXT) as opened:
            for event in walk(opened, report_unopened=True):
                if event.kind == ENTER:
                    walked[event.path] = event.st
                    self.folders[event.path] = []
                elif event.kind == ENTRY:
                    self.look_at(event, walked[event.where], holding)
                elif event.kind == UNOPENED:
                    if not isinstance(event.error, PermissionError):
                        raise SourceError(event.path, event.error)
                    self.cannot_empty(event.path, event.st)
                elif event.path in holding:
                    self.look_at_emptied(event.path, event.st, opened.get(event.path))
        data.take_folders(walked, opened)

    def real(self, name):
        return os.path.join(self.data.real, name) if name else self.data.real

    def block(self, cause, mend):
        if not self.blocked:
            self.blocked = (cause, mend)

    def cannot_empty(self, name, folder_st):
        owner = folder_st.st_uid
        self.block(restore_words.CANNOT_EMPTY_TEXT % (self.real(name), trust.owner_text(owner),
                                              self.runner.name),
                   restore_words.TAKE_IT_OUT_MEND if owner == self.runner.uid
                   else restore_words.OTHERS_ENTRY_MEND % trust.user_text(owner))

    def look_at(self, event, folder_st, holding):
        """Takes the entry of `event`, in the folder `folder_st`, into the survey: kept (the
        restore's own mark, a lock file), or removed and looked at (may it be removed, is it a
        disk mounted there, which the walk does not go into)."""
        name, st, where = event.path, event.st, event.where
        real = self.real(name)
        if st is None:
            gone = (restore_words.FOLDER_GONE_DURING_SURVEY_TEXT if event.gone_folder
                    else restore_words.GONE_DURING_SURVEY_TEXT)
            raise Refusal([gone % real, restore_words.RESTORE_IN_USE_TEXT[1]], EXIT_IN_USE)
        # A mark, or one not yet whole, is the restore's own; anything else under their names is
        # removed with the rest, before the mark takes its place.
        if not where and marks.restore_name(event.name) and stat.S_ISREG(st.st_mode):
            return
        if stat.S_ISREG(st.st_mode) and event.name.endswith(SIDECAR):
            self.sidecars.append(name)
            return
        if path_length(real) >= PATH_MAX:
            raise Refusal(restore_words.DATA_TOO_DEEP_TEXT % (words.printable(real), PATH_MAX - 1))
        self.entries.append((name, st))
        if stat.S_ISREG(st.st_mode):
            self.folders[where].append(event.name)
        holding.add(where)
        if not trust.may_remove_from(folder_st, st, self.runner):
            self.block(restore_words.STICKY_ENTRY_TEXT % (real, trust.owner_text(st.st_uid)),
                       restore_words.OTHERS_ENTRY_MEND % trust.user_text(st.st_uid))
        if st.st_dev != folder_st.st_dev or real in self.points:
            self.block(restore_words.MOUNT_POINT_TEXT % real, restore_words.MOUNT_MEND % real)
            event.skip = True

    def look_at_emptied(self, name, folder_st, fd):
        """The look at a folder holding something to remove, once everything in it was looked
        at: whether this user may remove what it holds."""
        if os.access(".", os.W_OK | os.X_OK, dir_fd=fd, effective_ids=True):
            return
        if os.fstatvfs(fd).f_flag & os.ST_RDONLY:
            self.block(restore_words.READ_ONLY_DISK_TEXT % self.real(name),
                       restore_words.READ_ONLY_MEND)
        else:
            self.cannot_empty(name, folder_st)

    def files(self):
        return [name for name, st in self.entries if stat.S_ISREG(st.st_mode)]

    def plan(self):
        """Each entry the emptying removes, by its path in the folder, with what it is."""
        return {name: identity(st) for name, st in self.entries}

    def appeared(self, data):
        """The first entry of the data folder, in the folders the survey walked, that it did not
        find there as it is now (a new file or folder, or one put in place of another; a lock
        file it did not find; a folder no longer read), the FolderChanged of a folder removed,
        renamed or swapped as it was walked, or None. Only read."""
        plan, sidecars = self.plan(), set(self.sidecars)
        opened = Folders(data.fd)
        try:
            for event in walk(opened, report_unopened=True):
                if event.kind == UNOPENED:
                    return event.path
                if event.kind != ENTRY or event.st is None:
                    continue   # gone: nothing to remove
                name, st = event.path, event.st
                if stat.S_ISREG(st.st_mode) and (
                        (not event.where and marks.restore_name(event.name))
                        or (event.name.endswith(SIDECAR) and name in sidecars)):
                    continue
                if plan.get(name) != identity(st):
                    # A folder the survey walked, now another folder, a link or a file in its
                    # place: that folder changed.
                    return FolderChanged(name) if name in self.folders else name
                # A disk mounted there, or a folder that could not be opened: never walked.
                event.skip = name not in self.folders
        except FolderChanged as e:
            return e
        except Unreadable as e:
            return e.path or "."
        finally:
            opened.close()
        return None

    def refuse_not_data(self, data, copy_files, copy_folders):
        """A Refusal when the folder is not the shop's data folder, naming what was found and
        what to give instead: a copy's list at its top (a copy); inside it, a data folder or a
        copy (the folder above the data folder); at its top, a destination's record or log (a
        destination of copies), or the program folder's own files; or no
        data folder at all, and not empty. What the copy (`copy_files`, `copy_folders`: its
        paths) holds too is the shop's: a data folder held it when it was copied. A folder a
        restore was cut short in may hold no table at all: it is still the shop's."""
        top = self.folders.get("", [])
        named = data_named(data)
        if COPY_LIST in top:
            raise Refusal(restore_words.IS_A_COPY_TEXT % (named, COPY_LIST, "restauração")
                          + " " + words.RESTORING.nothing)
        for where in sorted(self.folders):
            if not where or where in copy_folders:
                continue
            base = os.path.basename(where)
            inside = os.path.join(data.real, where)
            if COPY_NAME.match(base) or WORK_FOLDER.match(base):
                raise Refusal(restore_words.HOLDS_COPIES_TEXT % (named, restore_words.HOLDS_A_COPY,
                                                                 inside))
            if is_data_folder(self.folders[where]):
                sign = sorted(f for f in self.folders[where] if is_data_folder([f]))[0]
                raise Refusal(restore_words.HOLDS_DATA_FOLDER_TEXT % (named, inside, sign, inside))
        # A destination's record or log marks one only at its top, as a regular file (a lock
        # file by its name, looked for among them too), as a copy's list does (above): in a
        # sub-folder each is a file of the shop's like any other.
        for name in top + [s for s in self.sidecars if os.sep not in s]:
            if name in (DESTINATION_LOCK, DESTINATION_LOG) and name not in copy_files:
                raise Refusal(restore_words.HOLDS_COPIES_TEXT % (
                    named, restore_words.HOLDS_A_RECORD, os.path.join(data.real, name)))
        program = [f for f in top if f.lower() in PROGRAM_FOLDER_FILES and f not in copy_files]
        if program:
            raise Refusal(restore_words.PROGRAM_FOLDER_TEXT % (named, ", ".join('"%s"' % f
                                                                        for f in program)))
        if not self.marked and self.entries and not is_data_folder(top):
            raise Refusal(restore_words.NOT_DATA_FOLDER_TEXT % named)

    def refuse_blocked(self, data):
        """A Refusal naming the first thing the restore could not remove, if any."""
        if self.blocked:
            cause, mend = self.blocked
            raise Refusal(restore_words.NOT_REMOVABLE_TEXT % (cause, data_named(data), mend))

    def tables(self):
        """Every table of the folder, and each one its lock file names (the table may be gone)."""
        return tables_of(self.files(), self.sidecars)
