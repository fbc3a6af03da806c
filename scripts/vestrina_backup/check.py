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
    names); `copy`, the CopyFolder they come from."""

    def __init__(self, files, folders, digests, copy):
        self.files, self.folders, self.digests, self.copy = files, folders, digests, copy


def checked_copy_plan(copy, copy_path, data, runner):
    """The CopyPlan of the opened CopyFolder `copy`, named `copy_path`, for the DataFolder
    `data`, once the copy is checked whole: not a destination of copies, every file of it
    readable and matching its list (checked_copy), every entry the runner's own
    (refuse_others_copy), and everything it brings makeable in the data folder (unmakeable).
    Only read; a Refusal otherwise."""
    refuse_destination_given(copy, copy_path)
    try:
        files = copy.list()
        # A data folder given as the copy (the two given the other way round), by its names.
        if copy.sidecars:
            raise Refusal(restore_words.COPY_HAS_LOCKS_TEXT % (copy_path, copy.sidecars[0]))
        # Whose each entry is, and who else may write it, is looked at (as the listing found
        # it) before anything in the copy is read.
        refuse_others_copy(copy, copy_path, files, runner)
        for name in files:
            try:
                os.close(copy.open_file(name))
            except OSError as e:
                raise SourceError(name, e)
        digests, folders = checked_copy(copy, copy_path, files)
    except SourceError as e:
        # What cannot be read because it is another user's is told as that user's.
        try:
            st = copy.stat(e.name)
        except OSError:
            st = None
        if st is not None:
            refuse_others_entry(copy, copy_path, e.name, st, runner)
        raise Refusal(restore_words.COPY_NOT_READ_TEXT % (copy.shown(e.name), runner.name,
                                                          words.reason(e.error)))
    # The copy's list, and the restore's own names (what an earlier version copied of a folder
    # that held them), never go into the data folder.
    plan = CopyPlan([f for f in files if f != COPY_LIST and not marks.restore_name(f)],
                    set(f for f in folders if not marks.restore_name(f)), digests, copy)
    refuse_unmakeable(plan, copy_path, data)
    return plan


def refuse_unmakeable(plan, copy_path, data, locks=()):
    """A Refusal when something the plan brings cannot or must not be made in the DataFolder
    `data` (unmakeable; `locks`, the lock files the folder keeps): where the data folder's path
    or disk cannot hold a name the copy's own holds, as such, with the way on (every other copy
    of the shop's would meet the same limit); otherwise, of a copy with a list, as a copy that
    does not match its list."""
    found = unmakeable(plan, data, locks)
    if not found:
        return
    why, advice = found
    if advice:
        raise Refusal(restore_words.CANNOT_HOLD_TEXT % (data_named(data), copy_path, why, advice))
    if plan.digests is not None:
        raise restore_words.list_mismatch(copy_path, why)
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
    """A Refusal (refuse_others_entry) when an entry of the opened copy (`files`: its listing),
    its list included, is not the runner's own, or is one other users may write and reach: the
    copy's own folder first, then its sub-folders, then its files. SourceError for an entry gone
    since it was listed."""
    def looked_at(name):
        if name in copy.folders:
            return copy.folders[name]
        try:
            return copy.stat(name)
        except OSError as e:
            raise SourceError(name, e)

    names = [""] + sorted(f for f in copy.folders if f) + sorted(files) + sorted(copy.sidecars)
    for name in names:
        refuse_others_entry(copy, copy_path, name, looked_at(name), runner)


def refuse_others_entry(copy, copy_path, name, st, runner):
    """A Refusal when the entry `name` of the copy (`st`: what lstat or fstat found of it, ""
    the copy's own folder) could have been changed by another user: it is another user's, or
    its group or everyone else may write it where they reach it (trust.others_may_change: from
    the copy's own folder down, every folder on its way lets them in). That user's files would
    go into the data folder as the shop's."""
    found = trust.fault(st, runner)
    way = [copy.folders.get(w) for w in folders_on_the_way(name)] if name else []
    writers = None if found else trust.others_may_change(st, way)
    if not found and not writers:
        return
    if not name:
        what = restore_words.OTHERS_COPY_FOLDER
    elif name == COPY_LIST:
        what = restore_words.OTHERS_COPY_LIST
    else:
        what = restore_words.OTHERS_COPY_ENTRY % copy.shown(name)
    if found:
        raise Refusal(restore_words.OTHERS_COPY_TEXT % (copy_path, runner.name, what,
                                                        trust.owner_text(found.owner)))
    raise Refusal(restore_words.OTHERS_WRITE_COPY_TEXT % (copy_path, runner.name, what,
                                                          trust.owner_text(st.st_uid), writers))


def folders_on_the_way(name):
    """The folders of a copy on the way to its entry `name`, from the copy's own ("") down to the
    one that holds it; none for the copy's own folder."""
    if not name:
        return []
    way, at = [], os.path.dirname(name)
    while at:
        way.append(at)
        at = os.path.dirname(at)
    return [""] + way[::-1]


def checked_copy(copy, copy_path, files):
    """Checks the opened copy (`files`: its listing, which holds no lock file) before anything of
    the data folder is removed: a copy of this script's must match its list, file by file, size and digest; one
    without a list (made by an earlier version) must be named as a whole copy and hold
    VESTRINA.SAL, a table and no lock file. A sub-folder the list names that the copy lacks,
    with no file listed below it, held nothing the copy keeps (an earlier version made a folder
    only as the parent of a file it copied): it is made empty by the restore, and is no
    difference. The digests the list gives, by file, or None for a copy checked only by its
    names; and the sub-folders the restore makes, the copy's and those. A Refusal otherwise."""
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


def unmakeable(plan, data, locks=()):
    """Why a file or folder of the CopyPlan `plan` (its paths in the copy, the copy's own list and
    the restore's names left out) cannot or must not be made in the DataFolder `data`, and the
    way on where the data folder's path or disk is what cannot hold it; None when every one can
    be. A name longer than the folder's disk takes, or a path longer than any path can be at the
    folder's place, that the copy's own disk holds at its place, is the data folder's limit: the
    copy is whole, and any other copy of the shop's meets the same limit. One the copy's disk
    could not hold either is the copy's (its list names what no copy holds). So is a lock file's
    name (a table's, or one of `locks`, the lock files the folder keeps: the stations take them),
    the name of a copy's list or of a copy for a folder (the folder would be taken as a copy, or
    as one that keeps copies), or a name both a file and a folder."""
    longest = longest_name(data.fd)
    copys_longest = longest_name(plan.copy.fd)
    files = set(plan.files)
    for name, folder in sorted([(f, False) for f in files] + [(f, True) for f in plan.folders]):
        base = os.path.basename(name)
        part = max(name.split("/"), key=path_length)
        if path_length(part) > longest:
            return (restore_words.NAME_TOO_LONG % (name, path_length(part), longest),
                    restore_words.OTHER_DISK_ADVICE if path_length(part) <= copys_longest
                    else None)
        if path_length(os.path.join(data.real, name)) >= PATH_MAX:
            return (restore_words.PATH_TOO_LONG % (name, PATH_MAX - 1),
                    restore_words.SHORTER_PATH_ADVICE
                    if path_length(os.path.join(plan.copy.real, name)) < PATH_MAX else None)
        if base.endswith(SIDECAR) and (is_table(base[:-len(SIDECAR)]) or name in locks):
            why = restore_words.LOCK_NAME_TEXT % name
        elif folder and name == COPY_LIST:
            why = restore_words.FOLDER_AS_LIST % name
        elif folder and (COPY_NAME.match(base) or WORK_FOLDER.match(base)):
            why = restore_words.FOLDER_AS_COPY % name
        elif folder and name in files:
            why = restore_words.FILE_AND_FOLDER % name
        else:
            continue
        return why, None
    return None


def longest_name(fd):
    """The longest name, in bytes, the disk of the opened folder `fd` takes."""
    try:
        return os.fstatvfs(fd).f_namemax or 255
    except OSError:
        return 255


def refuse_no_room(copy, files, data, survey):
    """A Refusal when the copy's files `files` (by their blocks, as they take the disk) and the
    restore's mark, which takes a block of its own from the first removal to the last file, need
    more room than the data folder's disk will have (what is free to this user now, and what the
    survey's removals give back: a file linked nowhere else, a folder), before anything of the
    folder is removed. Only read."""
    disk = os.fstatvfs(data.fd)
    block = disk.f_frsize or 4096
    need = block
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
