"""The restore of a copy into the data folder, all or nothing: the copy checked, every table
held, the folder surveyed, marked, emptied of what the survey found and filled with the copy,
and the mark taken away only once every file and folder of the copy is on the disk."""

import collections
import errno
import hashlib
import os

from . import check, emptying, locks, marks, restore_words, trust, words
from .datafolder import CopyFolder, data_named, is_table
from .disk import (broken_link_text, file_digest, flush, flush_opened_folder, same_or_inside,
                   write_all)
from .emptying import RemovalError, removal_cause
from .survey import DataSurvey
from .walk import ENTER, ENTRY, FolderChanged, Folders, Unreadable, same_file, walk
from .words import (COPY_LIST, EXIT_IN_USE, RESTORE_MARK, SIDECAR, NotInPlan, Refusal,
                    SourceError)


def restore(copy_path, data, runner):
    """Puts the copy `copy_path` (a folder VESTRINA-… of this script's) in place of what the
    DataFolder `data` holds, as `runner`, all or nothing: the data folder itself stays, with its
    mode, owner and group; everything in it but the tables' lock files is removed, and each file
    and sub-folder of the copy is made anew in it, with the owner, group and mode it has in the
    copy. Before anything is removed, the copy is checked against its list and everything to
    remove is checked removable; every table is held closed to reading and writing, as a station
    that opens it exclusively holds it, from that check to the end (a table the copy brings,
    from before it is made); the folder is marked, and the mark put on the disk, and removed
    only once every file and folder of the copy is on the disk. A folder marked by a restore cut
    short counts as a data folder, and the restore made again there completes it. Everything is
    done in folders opened without following a link, and nothing is made through a name found
    there: a link a shop user puts in the folder during the restore stops it, and leads nowhere.
    What the restore says, or a Refusal."""
    copy = open_copy(copy_path, data, runner)
    held = Held()
    try:
        # The mark of a restore cut short here, held until this one ends: from now on the
        # stations tell a restore running, not one to repeat.
        held.marks.append(marks.hold_restore_mark(data.fd))
        plan = check.checked_copy_plan(copy, copy_path, data, runner)
        survey = hold_and_survey(data, plan, copy_path, runner, held)
        check.refuse_no_room(copy, plan.files, data, survey)
        stopped = stopping(copy_path, data)
        kept = mark_folder(data, copy, survey, held)
        empty_data_folder(data, survey, held.removed, kept, stopped)
        held.filling = True
        total = fill_data_folder(copy, copy_path, data, plan, kept, held, stopped)
        unmark(data, stopped)
    except Refusal:
        # Refused with nothing removed and nothing of the copy made: the folder is left as it
        # was, byte for byte, without the lock files this restore made either.
        if not held.removed and not held.filling:
            held.remove_made_locks(data)
        raise
    finally:
        held.release()
        copy.close()
    said = restore_words.RESTORED_TEXT % (words.printable(data.path), len(plan.files), total / 1e6,
                                  words.printable(copy_path))
    return ([said] + others_made_during(data, plan.files)
            + ([restore_words.CHECKED_BY_NAMES_TEXT] if plan.digests is None else []))


class Held:
    """What a restore holds until it ends: its tables (`holds`, and `tables` by path; `made`, the
    tables whose lock files it made, by path, with their holds) and its marks (the descriptors
    that lock them); what it `removed` of the data folder, and whether it is `filling` it."""

    def __init__(self):
        self.holds, self.tables, self.marks, self.made = [], set(), [], []
        self.removed, self.filling = [], False

    def remove_made_locks(self, data):
        """Takes the lock files this restore made out of the DataFolder `data`, each while it is
        still held: a station that opened one meanwhile takes the one then under its name, as
        it does once a table is removed. One found changed, or in a folder changed, stays."""
        for table, hold in self.made:
            name = os.path.basename(table) + SIDECAR
            try:
                folder = data.folder_of(table)
                if same_file(os.stat(name, dir_fd=folder, follow_symlinks=False),
                             os.fstat(hold.fd)):
                    os.unlink(name, dir_fd=folder)
            except OSError:
                pass   # an empty lock file harms nobody

    def release(self):
        locks.release(self.holds)
        for mark in self.marks:
            if mark is not None:
                os.close(mark)


def open_copy(copy_path, data, runner):
    """The copy `copy_path`, opened as a CopyFolder: never one inside the data folder (the
    restore would remove it) nor around it, nor a copy's work folder. A Refusal otherwise; for
    one the runner may not open because it is another user's (a copy brought from another
    computer, where the shop's user had another number), as that user's."""
    copy_real = os.path.realpath(copy_path)
    if same_or_inside(copy_real, data.real):
        raise Refusal(restore_words.COPY_INSIDE_TEXT % (copy_path, data.path))
    if same_or_inside(data.real, copy_real):
        raise Refusal(restore_words.FOLDER_INSIDE_TEXT % (data.path, copy_path))
    if words.WORK_FOLDER.match(os.path.basename(copy_real)):
        raise Refusal(restore_words.WORK_FOLDER_GIVEN_TEXT % copy_path)
    try:
        fd = os.open(copy_path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    except OSError as e:
        if e.errno in (errno.ENOENT, errno.ENOTDIR, errno.ELOOP):
            raise Refusal(broken_link_text(copy_path)
                          or restore_words.COPY_MISSING_TEXT % copy_path)
        if isinstance(e, PermissionError):
            try:
                st = os.stat(copy_path)
            except OSError:
                st = None
            if st is not None:
                check.refuse_others_entry(None, copy_path, "", st, runner)
        raise Refusal(restore_words.COPY_NOT_OPENED_TEXT % (copy_path, runner.name,
                                                            words.reason(e)))
    return CopyFolder(copy_path, fd)


def hold_and_survey(data, plan, copy_path, runner, held):
    """The survey of the data folder (surveyed) with every table of it held closed to reading
    and writing, as a station that opens it exclusively holds it: no station, and no copy, has
    it open from here to the end. The tables whose lock files are there first, so that a table
    in use refuses (status 2) before any lock file is made; the copy's tables that the folder
    lacks with them, in the folders it has: a station whose write began before the holds cannot
    make one of them while the folder is emptied or filled. Looked at again once held, for a
    table made meanwhile: that last look is the plan the emptying carries out."""
    copy_tables = [f for f in plan.files if is_table(f)]
    try:
        survey = surveyed(data, plan, copy_path, runner)
        while True:
            brought = [t for t in copy_tables if os.path.dirname(t) in data.folders]
            tables = sorted((t for t in set(survey.tables()) | set(brought)
                             if t not in held.tables),
                            key=lambda t: (t + SIDECAR not in survey.sidecars, t))
            if not tables:
                return survey
            more, busy = locks.hold_tables(data, tables, exclusive=True, act=words.RESTORING)
            held.holds += more
            held.made += [(t, hold) for t, hold in zip(tables, more) if hold.made]
            held.tables.update(tables)
            if busy:
                raise Refusal([restore_words.RESTORE_IN_USE_TEXT[0] % busy,
                               restore_words.RESTORE_IN_USE_TEXT[1]], EXIT_IN_USE)
            survey = surveyed(data, plan, copy_path, runner)
    except SourceError as e:
        raise Refusal(restore_words.DATA_NOT_SURVEYED_TEXT % (e.name, data_named(data), runner.name,
                                                      words.reason(e.error)))


def surveyed(data, plan, copy_path, runner):
    """The DataSurvey of a folder of the shop's data (marked by a restore cut short, or empty),
    everything of which the restore can remove, and that keeps no lock file under a name the
    copy brings (the restore leaves lock files where they are). A Refusal otherwise; nothing of
    the folder changed, its tables' lock files included."""
    survey = DataSurvey(data, runner)
    survey.refuse_not_data(data, set(plan.files) | {COPY_LIST}, plan.folders)
    survey.refuse_blocked(data)
    check.refuse_unmakeable(plan, copy_path, data, set(survey.sidecars))
    return survey


def stopping(copy_path, data):
    """How a restore stopped once anything was removed says so: the cause, how the folder was
    left (marked), and the command that completes it, for the folder's owner."""
    way = marks.restore_said(os.path.realpath(copy_path), data.real, os.fstat(data.fd))

    def stopped(cause, left_as):
        return marks.way_lines(restore_words.RESTORE_STOPPED_TEXT % (cause, data.path, left_as,
                                                             copy_path), way)
    return stopped


def mark_folder(data, copy, survey, held):
    """Marks the data folder, the mark on the disk, before the first removal: what else is under
    the mark's name (no mark a restore wrote) only gives it its place, and what was removed for
    it goes into `held.removed`. The folders kept for the lock files in them; a Refusal when it
    cannot be marked."""
    kept = set()
    try:
        emptying.clear_restore_names(data.fd, survey.plan(), held.removed, kept)
    except RemovalError as e:
        raise Refusal(restore_words.NOT_RESTORED_TEXT % removal_cause(e, data.shown))
    try:
        held.marks.append(marks.write_restore_mark(data.fd, os.path.realpath(copy.path),
                                                   data.real))
    except OSError as e:
        raise Refusal(restore_words.NOT_RESTORED_TEXT % (restore_words.NOT_WRITTEN % (
            data.shown(RESTORE_MARK), words.reason(e), "")))
    return kept


def empty_data_folder(data, survey, removed, kept, stopped):
    """Empties the marked data folder of what the survey found (emptying.empty_folder), once more
    looked at with the mark on the disk (its `look`): a station whose write began before the
    tables were held (a table the folder never had, which no hold covered) writes on until it
    meets the mark. Anything new is its work: nothing is removed, the mark goes (in a folder a
    restore was cut short in, it stays as it was), and the system is told in use (status 2).
    Once anything is removed, the restore stopped, whatever stopped it: the folder stays marked,
    and the restore made again completes it."""
    try:
        emptying.empty_folder(data.fd, removed=removed, kept=kept, plan=survey.plan(),
                              look=lambda: survey.appeared(data))
    except RemovalError as e:
        cause = removal_cause(e, data.shown)
        if removed or survey.marked:
            raise Refusal(stopped(cause, restore_words.LEFT_PART_EMPTIED if removed
                                  else restore_words.LEFT_AS_IT_WAS))
        marks.remove_restore_mark(data.fd)
        if isinstance(e.error, NotInPlan):
            raise Refusal([restore_words.APPEARED_AFTER_SURVEY_TEXT % data.shown(e.name),
                           restore_words.RESTORE_IN_USE_TEXT[1]], EXIT_IN_USE)
        if isinstance(e.error, FolderChanged):
            raise Refusal([restore_words.CHANGED_AFTER_SURVEY_TEXT % (
                data.shown(e.name), words.folder_change(e.error)),
                restore_words.RESTORE_IN_USE_TEXT[1]], EXIT_IN_USE)
        raise Refusal(restore_words.NOT_RESTORED_TEXT % cause)


def fill_data_folder(copy, copy_path, data, plan, kept, held, stopped):
    """Makes the copy in the emptied data folder (Fill); the bytes restored. A Refusal once
    anything stops it: the folder marked, and the command that completes the restore, or (the
    copy changed since it was checked) the one that restores another copy in its place."""
    fill = Fill(copy, data, plan, kept, held, stopped)
    try:
        fill.run()
    except SourceError as e:
        raise Refusal(stopped(restore_words.NOT_READ_FROM_COPY % (copy.shown(e.name),
                                                          words.reason(e.error)),
                              restore_words.LEFT_WITH_PART))
    except CopyChanged as e:
        raise Refusal(marks.way_lines(
            restore_words.COPY_CHANGED_TEXT % (copy.shown(e.name), copy_path, data.path,
                                       restore_words.LEFT_WITH_PART),
            marks.restore_said("COPIA", data.real, os.fstat(data.fd)),
            after_command=restore_words.IN_PLACE_OF_COPY_TEXT))
    except FolderChanged as e:
        raise Refusal(stopped(restore_words.FOLDER_CHANGED_DURING % (
            data.shown(e.path), words.folder_change(e)), restore_words.LEFT_WITH_PART))
    except (OSError, Unreadable) as e:
        doing, error = fill.doing or "", e
        if isinstance(e, Unreadable):
            doing, error = e.path, e.error
        what = (restore_words.APPEARED_DURING % data.shown(doing) if error.errno == errno.EEXIST
                else "")
        raise Refusal(stopped(restore_words.NOT_WRITTEN % (data.shown(doing), words.reason(error),
                                                           what),
                              restore_words.LEFT_WITH_PART))
    return fill.total


class Fill:
    """The making of the copy in the emptied data folder, walking it (walk): as the walk enters
    a folder, the copy's sub-folders of it are made (a folder the emptying kept for its lock
    files is kept, if it is still the one the survey found) and its files restored, a table the
    copy brings given its lock file, held, first; the walk then goes into the folders made. As
    the walk leaves a folder of the copy, everything in it is made: it is given the copy's mode,
    and put on the disk, as is the data folder itself and each folder kept. `doing`: what was
    being made, for the words of a failure; `total`: the bytes restored."""

    def __init__(self, copy, data, plan, kept, held, stopped):
        self.copy, self.data, self.plan, self.kept = copy, data, plan, kept
        self.held, self.stopped = held, stopped
        self.below = collections.defaultdict(lambda: ([], []))   # folder: sub-folders, files
        for folder in plan.folders:
            self.below[os.path.dirname(folder)][0].append(folder)
        for name in plan.files:
            self.below[os.path.dirname(name)][1].append(name)
        self.folder_mode = os.fstat(data.fd).st_mode
        self.entered = set()
        self.doing, self.total = None, 0

    def run(self):
        opened = Folders(self.data.fd)
        try:
            for event in walk(opened):
                if event.kind == ENTER:
                    self.make_in(event.path, event.st, opened.get(event.path))
                elif event.kind == ENTRY:
                    self.look_at(event)
                else:
                    self.finish(event.path, opened.get(event.path))
        finally:
            opened.close()

    def make_in(self, where, st, fd):
        self.entered.add(where)
        self.doing = where
        # Only the folder the emptying kept, for the lock files in it.
        if where in self.kept and not same_file(st, self.data.folders[where]):
            raise OSError(errno.EEXIST, os.strerror(errno.EEXIST))
        folders, files = self.below.get(where, ((), ()))
        for folder in sorted(folders):
            self.doing = folder
            try:
                os.mkdir(os.path.basename(folder), 0o700, dir_fd=fd)
            except FileExistsError:
                if folder not in self.kept:
                    raise
        for name in files:
            self.doing = name
            self.hold_brought(name, fd)
            digest = None if self.plan.digests is None else self.plan.digests[name]
            self.total += restore_file(self.copy, name, fd, self.folder_mode, digest)

    def hold_brought(self, name, fd):
        """A table the copy brings gets its lock file, held, before it is made."""
        if not is_table(name) or name in self.held.tables:
            return
        self.doing = name + SIDECAR
        hold = locks.TableHold(fd, os.path.basename(name), self.data.shown(name + SIDECAR),
                               exclusive=True)
        self.held.holds.append(hold)
        self.held.tables.add(name)
        self.doing = name
        if hold.in_use:
            raise Refusal(self.stopped(restore_words.TABLE_OPENED_DURING % name,
                                       restore_words.LEFT_WITH_PART))

    def look_at(self, event):
        """A folder made is walked; something else in its place stops the fill; a folder a
        station made meanwhile is not the restore's to walk."""
        if event.path in self.plan.folders:
            if not event.is_folder:
                self.doing = event.path
                raise OSError(errno.EEXIST, os.strerror(errno.EEXIST))
        elif event.is_folder and event.path not in self.kept:
            event.skip = True

    def finish(self, where, fd):
        for folder in self.below.get(where, ((), ()))[0]:
            if folder not in self.entered:
                self.doing = folder
                raise FolderChanged(folder, gone=True)
        self.doing = where
        if where in self.plan.folders:
            # A folder the copy lacks (an empty one an earlier version left out) is shared as
            # the data folder is.
            trust.keep_attributes(fd, self.copy.folders.get(where) or os.fstat(self.data.fd),
                                  self.folder_mode)
        if not where or where in self.plan.folders or where in self.kept:
            flush_opened_folder(fd)


class CopyChanged(Exception):
    """A file of the copy that no longer matches its list: the copy changed since it was
    checked."""

    def __init__(self, name):
        super().__init__(name)
        self.name = name


def restore_file(copy, name, folder, folder_mode, expected=None):
    """Makes the file `name` of the copy (its path there) in the opened folder `folder` of the
    data folder, as a new file (never through a name found there) with the original's bytes,
    mode (given_mode, against the data folder's `folder_mode`), times and, where this user may
    give them, owner and group; read back and compared, and put on the disk. `expected`: the
    digest (hex) the copy's list gives it. Its size.
    SourceError for the copy, CopyChanged for one that no longer matches its list, OSError for
    the data folder."""
    try:
        src = copy.open_file(name)
    except OSError as e:
        raise SourceError(name, e)
    try:
        dst = os.open(os.path.basename(name),
                      os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600,
                      dir_fd=folder)
        try:
            made = hashlib.sha256()
            while True:
                try:
                    block = os.read(src, 1 << 20)
                except OSError as e:
                    raise SourceError(name, e)
                if not block:
                    break
                made.update(block)
                write_all(dst, block)
            if expected is not None and made.hexdigest() != expected:
                raise CopyChanged(name)
            trust.keep_attributes(dst, os.fstat(src), folder_mode)
            flush(dst)
            size, read = file_digest(dst)
            if read != made.hexdigest():
                raise OSError(errno.EIO, os.strerror(errno.EIO))
            return size
        finally:
            os.close(dst)
    finally:
        os.close(src)


def unmark(data, stopped):
    """Every file and folder of the copy is on the disk: only now is the mark taken away."""
    try:
        marks.remove_restore_mark(data.fd)
    except OSError as e:
        raise Refusal(stopped(restore_words.NOT_REMOVED % (data.shown(RESTORE_MARK),
                                                           words.reason(e)),
                              restore_words.LEFT_WITH_ALL))


def others_made_during(data, files):
    """The line that names what the data folder holds besides the copy's files `files` (the lock
    files and the restore's names left out), as the restore ends; none when it holds nothing
    else. Only read (walk)."""
    restored, found = set(files), []
    opened = Folders(data.fd)
    try:
        for event in walk(opened):
            if event.kind != ENTRY or event.st is None or event.is_folder:
                continue
            if ((event.is_file and event.name.endswith(SIDECAR))
                    or (not event.where and marks.restore_name(event.name))):
                continue
            if event.path not in restored:
                found.append(event.path)
    except (OSError, Unreadable):
        return []
    finally:
        opened.close()
    if not found:
        return []
    shown = ", ".join('"%s"' % data.shown(name) for name in sorted(found)[:5])
    if len(found) > 5:
        shown += " e outros %d" % (len(found) - 5)
    one = len(found) == 1
    return [restore_words.MADE_DURING_TEXT % (shown, "é" if one else "são",
                                              "o fez" if one else "os fez")]
