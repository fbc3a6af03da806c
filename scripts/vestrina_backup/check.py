"""The check of a copy before anything of the data folder is removed: a copy of this script's,
whole, matching its list, wholly the restoring user's, whose every file and folder the restore
can make in the data folder as the shop's, and which fits on the data folder's disk."""

import os
import stat

from . import marks, reader, restore_words, trust, words
from .datafolder import data_named, is_table
from .disk import file_digest
from .walk import PATH_MAX, path_length
from .words import COPY_LIST, COPY_NAME, SIDECAR, WORK_FOLDER, Refusal, SourceError


class CopyPlan:
    """What the restore puts in the data folder from a checked copy: `files`, the copy's files
    by their paths (its list and the restore's own names left out); `folders`, the sub-folders
    it makes (the copy's, and the empty ones its list names that the copy lacks); `digests`, by
    file, as the list gives them (None for a copy of an earlier version, checked only by its
    names)."""

    def __init__(self, files, folders, digests):
        self.files, self.folders, self.digests = files, folders, digests


def checked_copy_plan(copy, copy_path, data, runner):
    """The CopyPlan of the opened CopyFolder `copy`, named `copy_path`, for the DataFolder
    `data`, once the copy is checked whole: not a destination of copies, every file of it
    readable and matching its list (checked_copy), every entry the runner's own
    (refuse_others_copy), and everything it brings makeable in the data folder (unmakeable).
    Only read; a Refusal otherwise."""
    refuse_destination_given(copy, copy_path)
    try:
        files = copy.list()
        for name in files:
            try:
                os.close(copy.open_file(name))
            except OSError as e:
                raise SourceError(name, e)
        digests, folders = checked_copy(copy, copy_path, files)
        # One that is not a copy at all, or does not match its list, is told as such first.
        refuse_others_copy(copy, copy_path, files, runner)
    except SourceError as e:
        raise Refusal(restore_words.COPY_NOT_READ_TEXT % (copy.shown(e.name), runner.name,
                                                  words.reason(e.error)))
    # The copy's list, and the restore's own names (what an earlier version copied of a folder
    # that held them), never go into the data folder.
    plan = CopyPlan([f for f in files if f != COPY_LIST and not marks.restore_name(f)],
                    set(f for f in folders if not marks.restore_name(f)), digests)
    refuse_unmakeable(plan, copy_path, data)
    return plan


def refuse_unmakeable(plan, copy_path, data, locks=()):
    """A Refusal when something the plan brings cannot or must not be made in the DataFolder
    `data` (unmakeable; `locks`, the lock files the folder keeps): of a copy with a list, as a
    copy that does not match its list."""
    why = unmakeable(plan.files, plan.folders, data, locks)
    if why and plan.digests is not None:
        raise restore_words.list_mismatch(copy_path, why)
    if why:
        raise Refusal(restore_words.UNMAKEABLE_TEXT % (copy_path, why))


def refuse_destination_given(copy, copy_path):
    """A Refusal when the folder given as the copy is a destination of copies (its record or
    log, files the copy makes, or copies, at its top), naming one of the copies in it to give
    instead. A folder under the record's or the log's name is no destination's: it is the shop's
    own, copied from the data folder's top with the rest, and restored as the rest is."""
    names = os.listdir(copy.fd)
    copies = sorted(n for n in names if COPY_NAME.match(n))

    def destinations_file(name):
        try:
            return stat.S_ISREG(os.stat(name, dir_fd=copy.fd, follow_symlinks=False).st_mode)
        except OSError:
            return False

    found = ([n for n in (words.DESTINATION_LOCK, words.DESTINATION_LOG)
              if n in names and destinations_file(n)] + copies[-1:])
    if found:
        latest = (', por exemplo a mais recente, "%s"' % os.path.join(copy_path, copies[-1])
                  if copies else "")
        raise Refusal(restore_words.DESTINATION_GIVEN_TEXT % (copy_path, found[0], latest))


def refuse_others_copy(copy, copy_path, files, runner):
    """A Refusal when the opened copy (`files`: its listing), its list or any entry of it is not
    the runner's own (trust.fault), and so could have been changed by another user: the copy's
    own folder first, then its sub-folders, then its files. SourceError for an entry gone since
    it was listed."""
    def looked_at(name):
        if name in copy.folders:
            return copy.folders[name]
        try:
            return copy.stat(name)
        except OSError as e:
            raise SourceError(name, e)

    names = [""] + sorted(f for f in copy.folders if f) + sorted(files) + sorted(copy.sidecars)
    for name in names:
        found = trust.fault(looked_at(name), runner)
        if not found:
            continue
        if not name:
            what = restore_words.OTHERS_COPY_FOLDER
        elif name == COPY_LIST:
            what = restore_words.OTHERS_COPY_LIST
        else:
            what = restore_words.OTHERS_COPY_ENTRY % copy.shown(name)
        raise Refusal(restore_words.OTHERS_COPY_TEXT % (copy_path, runner.name, what,
                                                trust.owner_text(found.owner)))


def checked_copy(copy, copy_path, files):
    """Checks the opened copy (`files`: its listing) before anything of the data folder is
    removed: a copy of this script's must match its list, file by file, size and digest; one
    without a list (made by an earlier version) must be named as a whole copy and hold
    VESTRINA.SAL, a table and no lock file. A sub-folder the list names that the copy lacks,
    with no file listed below it, held nothing the copy keeps (an earlier version made a folder
    only as the parent of a file it copied): it is made empty by the restore, and is no
    difference. The digests the list gives, by file, or None for a copy checked only by its
    names; and the sub-folders the restore makes, the copy's and those. A Refusal otherwise."""
    if copy.sidecars:
        raise Refusal(restore_words.COPY_HAS_LOCKS_TEXT % (copy_path, copy.sidecars[0]))
    found_folders = set(f for f in copy.folders if f)
    if COPY_LIST not in files:
        name = os.path.basename(os.path.realpath(copy_path))
        if not COPY_NAME.match(name):
            lacks = restore_words.NOT_A_COPYS_NAME % name
        elif "VESTRINA.SAL" not in files:
            lacks = restore_words.NO_SALT
        elif not any(is_table(f) for f in files):
            lacks = restore_words.NO_TABLE
        else:
            return None, found_folders
        raise Refusal(restore_words.NO_LIST_TEXT % (copy_path, lacks))
    listed, folders = listed_in_copy(copy, copy_path, files)
    found = [f for f in files if f != COPY_LIST]
    for name in sorted(set(listed) - set(found)):
        raise restore_words.list_mismatch(copy_path, restore_words.FILE_MISSING % name)
    for name in sorted(set(found) - set(listed)):
        raise restore_words.list_mismatch(copy_path, restore_words.FILE_NOT_LISTED % name)
    for name in sorted(folders ^ found_folders):
        if name in folders and not any(f.startswith(name + "/") for f in listed):
            continue
        raise restore_words.list_mismatch(copy_path, (
            restore_words.FOLDER_MISSING if name in folders
            else restore_words.FOLDER_NOT_LISTED) % name)
    for name in found:
        try:
            fd = copy.open_file(name)
            try:
                size, digest = file_digest(fd)
            finally:
                os.close(fd)
        except OSError as e:
            raise SourceError(name, e)
        if size != listed[name][0]:
            raise restore_words.list_mismatch(copy_path, restore_words.SIZE_DIFFERS
                                      % (name, size, listed[name][0]))
        if digest != listed[name][1]:
            raise restore_words.list_mismatch(copy_path, restore_words.DIGEST_DIFFERS % name)
    return {name: digest for name, (_, digest) in listed.items()}, folders | found_folders


def listed_in_copy(copy, copy_path, files):
    """What the copy's list gives (reader.copy_list_entries), read no further than the list of
    what the copy holds can take: a list past it is refused before it is parsed, in a moment and
    a memory that what the copy holds bounds."""
    bound = min(reader.list_size_bound(files, [f for f in copy.folders if f]),
                reader.LIST_READ_LIMIT)
    try:
        fd = copy.open_file(COPY_LIST)
        with open(fd, "rb") as f:
            raw = f.read(bound + 1)
    except OSError as e:
        raise restore_words.list_mismatch(copy_path,
                                          restore_words.LIST_UNREADABLE % words.reason(e))
    if len(raw) > bound:
        raise restore_words.list_mismatch(copy_path, restore_words.LIST_TOO_LARGE % (
            bound, len(files) + len(copy.folders) - 1))
    try:
        return reader.copy_list_entries(raw)
    except reader.ListMismatch as e:
        raise restore_words.list_mismatch(copy_path, e.why)


def unmakeable(files, folders, data, locks=()):
    """Why a file or folder a restore would make in the DataFolder `data` (`files`, `folders`:
    their paths in the copy, the copy's own list and the restore's names left out) cannot or
    must not be made there: a name longer than the folder's file system takes, a path longer
    than any path can be, a lock file's name (a table's, or one of `locks`, the lock files the
    folder keeps: the stations take them), the name of a copy's list or of a copy for a folder
    (the folder would be taken as a copy, or as one that keeps copies), or a name both a file
    and a folder. None when every one can be."""
    try:
        longest = os.fstatvfs(data.fd).f_namemax or 255
    except OSError:
        longest = 255
    files = set(files)
    for name, folder in sorted([(f, False) for f in files] + [(f, True) for f in folders]):
        base = os.path.basename(name)
        part = max(name.split("/"), key=path_length)
        if path_length(part) > longest:
            return restore_words.NAME_TOO_LONG % (name, path_length(part), longest)
        if path_length(os.path.join(data.real, name)) >= PATH_MAX:
            return restore_words.PATH_TOO_LONG % (name, PATH_MAX - 1)
        if base.endswith(SIDECAR) and (is_table(base[:-len(SIDECAR)]) or name in locks):
            return restore_words.LOCK_NAME_TEXT % name
        if folder and name == COPY_LIST:
            return restore_words.FOLDER_AS_LIST % name
        if folder and (COPY_NAME.match(base) or WORK_FOLDER.match(base)):
            return restore_words.FOLDER_AS_COPY % name
        if folder and name in files:
            return restore_words.FILE_AND_FOLDER % name
    return None


def refuse_no_room(copy, files, data, survey):
    """A Refusal when the copy's files `files` (by their blocks, as they take the disk) need more
    room than the data folder's disk will have (what is free to this user now, and what the
    survey's removals give back: a file linked nowhere else, a folder), before anything of the
    folder is removed. Only read."""
    disk = os.fstatvfs(data.fd)
    block = disk.f_frsize or 4096
    need = 0
    for name in files:
        try:
            fd = copy.open_file(name)
        except OSError as e:
            raise Refusal(restore_words.COPY_FILE_NOT_READ_TEXT % (copy.shown(name),
                                                                  words.reason(e)))
        try:
            need += -(-os.fstat(fd).st_size // block) * block
        finally:
            os.close(fd)
    device = os.fstat(data.fd).st_dev
    freed = sum(st.st_blocks * 512 for _, st in survey.entries
                if st.st_dev == device and (stat.S_ISDIR(st.st_mode) or st.st_nlink == 1))
    room = disk.f_bavail * block + freed
    if need > room:
        raise Refusal(restore_words.NO_ROOM_TEXT % (words.printable(copy.path), data_named(data),
                                            need / 1e6, room / 1e6))
