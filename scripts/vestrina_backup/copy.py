"""The copy of the data folder into a destination: made in a work folder of its own while every
table is held closed to writing, each file read back and compared, its list written last, and
only then named as a whole copy and put on the disk."""

import hashlib
import json
import os
import tempfile
import time

from . import datafolder
from . import destination as place
from . import locks, marks, reader, restore_words, trust, words
from .disk import file_digest, flush, flush_folder, flush_opened_folder, write_all, write_new_file
from .walk import ENTRY, LEAVE, Folders, open_folder_in, walk
from .words import (COPY_LIST, EXIT_IN_USE, EXIT_INTERRUPTED, RESTORE_MARK, FolderChanged,
                    Refusal, SourceError)


def back_up(data, destination, now, at_closing=False, given=False, station=None, log=None,
            runner=None):
    """Copies the DataFolder `data` into `destination`, or raises a Refusal. `given`: the
    destination was named by whoever runs the copy, and is not made when it is missing.
    `station`: the ClosingStation that asked at its closing, when it named itself. `log`: the
    destination's DestinationLog, opened here, before anything is copied. `runner`: who makes
    the copy. What the copy says."""
    log = log or place.DestinationLog(destination)
    runner = runner or trust.Runner()
    place.refuse_destination_place(data, destination, given, runner)
    tables = tables_to_hold(data)
    lock = place.open_destination(destination, given, log, runner)
    holds, work, notes = [], None, []
    try:
        made = take_turn(lock, data, destination, at_closing, station, log, runner)
        if made:
            return words.MADE_BY_ANOTHER_TEXT % os.path.join(destination, made)
        notes = remove_left_work_folders(destination, runner)
        work = make_work_folder(destination, now)
        holds, seen = hold_for_copy(data, tables, lock, at_closing, station)
        files = list_held_folder(data)
        folders = make_folders(data, work)
        listed = copy_files(data, files, work, destination)
        write_copy_list(work, listed, folders)
        keep_folders(data, work, folders)
        final = name_copy(work, destination, now)
        work = None
        flush_folder(destination)
        place.note_copy_made(lock, data, final, seen)
    except Refusal as refusal:
        raise Refusal(notes + refusal.lines, refusal.code)
    except SourceError as e:
        raise Refusal(notes + [source_refused(data, e)])
    except OSError as e:
        raise Refusal(notes + [words.NOT_WRITTEN_TEXT % (destination, words.reason(e), "")])
    finally:
        # A copy that did not end is not left looking like one.
        if work:
            try:
                remove_tree(work)
            except OSError:
                pass
        locks.release(holds)
        os.close(lock)
    return outcome(data, final, listed, holds, runner, notes)


def tables_to_hold(data):
    """The tables of the data folder to hold for the copy, from a first listing: a table's lock
    without the table (a restore under way, or cut short, between the removal of the table and
    its making anew) is held too, as a restore holds it. A Refusal for a folder that is no data
    folder: a copy (its list at the top), or one without a table nor VESTRINA.SAL (a folder a
    restore was cut short in may hold no table at all: it is still the shop's)."""
    try:
        files = data.list()
    except SourceError as e:
        raise Refusal(source_refused(data, e))
    if COPY_LIST in files:
        raise Refusal(restore_words.IS_A_COPY_TEXT % (datafolder.data_named(data), COPY_LIST,
                                                      "cópia")
                      + " " + words.COPYING.nothing, logged=False)
    if not datafolder.is_data_folder(files) and not data.marked:
        raise Refusal(words.NOT_A_DATA_FOLDER_TEXT % data.path)
    return datafolder.tables_of(files, data.sidecars)


def source_refused(data, error):
    """What the copy says of a file or folder of the DataFolder `data` that could not be read
    (the SourceError `error`): a folder on its way that changed during the copy (removed, renamed
    or swapped since it was listed) as such, whatever the system said of the file in it."""
    changed = error.error if isinstance(error.error, FolderChanged) else None
    if changed is None and isinstance(error.error, FileNotFoundError):
        changed = data.changed_folder(error.name)
    if changed:
        return words.FOLDER_CHANGED_TEXT % (changed.path, words.folder_change(changed))
    return words.DATA_NOT_READ_TEXT % (error.name, words.reason(error.error))


def take_turn(lock, data, destination, at_closing, station, log, runner):
    """Takes the destination for this run: at once, or, at closing, once the run that holds it
    has ended (another station closing, or a copy of another folder). The name of a whole copy
    of this folder made after this station closed by the run waited for (no copy to make then),
    or None. The run joins the queue only once its station has ended (it still writes in the
    folder as it ends), so that a copy counted for it holds all the station wrote."""
    if place.take_destination(lock):
        return None
    if not at_closing:
        raise Refusal(words.ANOTHER_COPY_TEXT % destination, EXIT_IN_USE)
    print(words.shown_text(words.WAITING_FOR_ANOTHER_COPY_TEXT % destination), flush=True)
    log.write(words.WAITING_FOR_ANOTHER_COPY_TEXT % destination)
    if station:
        station.ended(locks.STATION_END_WAIT_SECONDS)
    queued = place.join_queue(lock)
    if not place.take_destination(lock, locks.QUEUE_WAIT_SECONDS):
        raise Refusal(words.ANOTHER_COPY_TOO_LONG_TEXT
                      % (destination, locks.QUEUE_WAIT_SECONDS // 60), EXIT_IN_USE)
    return place.copy_made_since(lock, data, destination, queued, runner)


def remove_tree(path):
    """Removes the folder `path` and everything in it (walk), links removed as the links they
    are. The bytes of the files removed; OSError for what could not be removed."""
    parent = os.open(os.path.dirname(path) or ".", os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    name = os.path.basename(path)
    top, size = None, 0
    try:
        top = open_folder_in(parent, name)
        opened = Folders(top, name)
        try:
            for event in walk(opened):
                if event.kind == ENTRY and event.st is not None and not event.is_folder:
                    size += event.st.st_size
                    os.unlink(event.name, dir_fd=opened.get(event.where))
                elif event.kind == LEAVE and event.path != name:
                    os.rmdir(event.name, dir_fd=opened.get(event.where))
        finally:
            opened.close()
        os.rmdir(name, dir_fd=parent)
    finally:
        if top is not None:
            os.close(top)
        os.close(parent)
    return size


def remove_left_work_folders(destination, runner):
    """Removes the work folders of runs that ended before making their copy (only the run that
    holds the destination's lock calls it: no other run is copying there). What it says."""
    said = []
    for name in sorted(os.listdir(destination)):
        path = os.path.join(destination, name)
        # Another user's, in a shared destination: that user's run, never this one's to take.
        if not words.WORK_FOLDER.match(name) or not trust.own_folder(path, runner):
            continue
        try:
            said.append(words.WORK_FOLDER_REMOVED_TEXT % (name, remove_tree(path) / 1e6))
        except OSError as e:
            said.append(words.WORK_FOLDER_LEFT_TEXT % (name, words.reason(e)))
    return said


def make_work_folder(destination, now):
    """A work folder no other run can take, even one started in the same second."""
    stamp = now.strftime("%Y-%m-%d-%H%M%S")
    return tempfile.mkdtemp(prefix="." + words.COPY_PREFIX + stamp + "-", suffix=".incompleta",
                            dir=destination)


def hold_when_free(data, tables, lock, at_closing, station):
    """Holds the tables: at once, or at closing once the closing station has let them go. The
    holds, the table still in use (None when all are held), and the queue count read once the
    holds were taken: a run queued by then had its station ended by then (it joins only after),
    and nothing of the folder is read before that count, so the copy holds all that station
    wrote; counted before the holds, a run that joined in between would not be counted, and would
    make a second copy of the same folder."""
    if station:
        bound = locks.STATION_END_WAIT_SECONDS
    else:
        bound = locks.CLOSING_WAIT_SECONDS if at_closing else 0
    deadline = time.monotonic() + bound
    while True:
        # Once the station has ended, a table in use is held by another station: no use waiting.
        ended = station is not None and station.ended()
        holds, busy = locks.hold_tables(data, tables)
        if not busy or ended or time.monotonic() >= deadline:
            try:
                seen = None if busy else reader.count(place.destination_record(lock), "fila")
            except BaseException:
                locks.release(holds)
                raise
            return holds, busy, seen
        locks.release(holds)
        if station:
            station.ended(0.5)
        else:
            time.sleep(0.5)


def hold_for_copy(data, tables, lock, at_closing, station):
    """Every table held closed to writing (hold_when_free): the holds, and the queue count read
    once they were taken. A Refusal, status 2, when a table is in use: by a restore (which holds
    every table from before it marks the folder to its end), by another station at closing, or
    by a station writing."""
    holds, busy, seen = hold_when_free(data, tables, lock, at_closing, station)
    if not busy:
        return holds, seen
    locks.release(holds)
    if data.exists(RESTORE_MARK):
        raise Refusal(words.RESTORE_RUNNING_TEXT % (datafolder.data_named(data), busy),
                      EXIT_IN_USE)
    if at_closing:
        raise Refusal([words.NOT_MADE_AT_CLOSING_TEXT % words.IN_USE_AT_CLOSING_TEXT,
                       words.TABLE_IN_USE_AT_CLOSING_TEXT % busy], EXIT_IN_USE)
    raise Refusal([words.TABLE_WRITTEN_LINES[0] % busy, words.TABLE_WRITTEN_LINES[1]],
                  EXIT_IN_USE)


def list_held_folder(data):
    """The files of the data folder, listed again now that nobody writes it; the copy is made
    from the folders this listing opened. A Refusal, status 3, for a folder a restore was cut
    short in (part of the old folder and part of a copy, or anything else under the mark's
    name: every station refuses it) or one with a write cut short (a copy of it would keep half
    of that write once the original undoes it: its journals name the original's super-journal
    by its full path)."""
    files = data.list()
    if data.marked:
        lines = marks.restore_mark_said(data)
        lines[0] = restore_words.MARKED_FOLDER_TEXT % (datafolder.data_named(data), lines[0])
        lines[-1] += " " + words.COPYING.nothing
        raise Refusal(lines, EXIT_INTERRUPTED)
    left = datafolder.interrupted_writes(data, files)
    if left:
        elsewhere = datafolder.interrupted_elsewhere(data, left)
        said = (words.INTERRUPTED_ELSEWHERE_TEXT % (elsewhere, elsewhere) if elsewhere
                else words.INTERRUPTED_TEXT)
        raise Refusal([said + ".", words.INTERRUPTED_FILES_TEXT % ", ".join(left)],
                      EXIT_INTERRUPTED)
    return files


def make_folders(data, work):
    """Makes every sub-folder the listing found in the work folder, parents before their
    sub-folders, an empty one too (the stations' CONECTADOS once they have all closed, or
    holding only their lock files): a restore makes each. The sub-folders, in that order."""
    folders = sorted((f for f in data.folders if f), key=lambda f: (f.count(os.sep), f))
    for folder in folders:
        os.mkdir(os.path.join(work, folder))
    return folders


def copy_files(data, files, work, destination):
    """Copies each file (copy_file) into the work folder: each one's path, size and digest. A
    Refusal naming the file being copied when the destination takes it not (a disk that filled
    on one big photo, say)."""
    listed = []
    for name in files:
        try:
            size, digest = copy_file(data, name, os.path.join(work, name))
        except OSError as e:
            raise Refusal(words.NOT_WRITTEN_TEXT % (destination, words.reason(e),
                                                     words.WHILE_COPYING_TEXT % name))
        listed.append((name, size, digest))
    return listed


def copy_file(data, shown, target):
    """Copies the file `shown` of the data folder (its path there) to `target` and puts it on
    the disk; OSError for the target, SourceError for the source. The copy is read back and
    compared with what was read from the original. Its size and SHA-256 digest (hex)."""
    try:
        src = data.open_file(shown)
    except OSError as e:
        raise SourceError(shown, e)
    try:
        made = hashlib.sha256()
        dst = os.open(target, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o600)
        try:
            while True:
                try:
                    block = os.read(src, 1 << 20)
                    if block:
                        made.update(block)
                except OSError as e:
                    raise SourceError(shown, e)
                if not block:
                    break
                write_all(dst, block)
            trust.keep_attributes(dst, os.fstat(src), os.fstat(data.fd).st_mode)
            flush(dst)
        finally:
            os.close(dst)
    finally:
        os.close(src)
    fd = os.open(target, os.O_RDONLY | os.O_CLOEXEC)
    try:
        size, copied = file_digest(fd)
    finally:
        os.close(fd)
    if copied != made.hexdigest():
        raise Refusal(words.COPY_DIFFERS_TEXT % shown)
    return size, copied


def write_copy_list(work, files, folders):
    """Writes the copy's list in its work folder, last, and puts it on the disk: `files` the
    copied files (path in the copy, size, SHA-256 digest), `folders` its sub-folders. A restore
    puts in place only a copy that matches it."""
    record = {"formato": reader.COPY_LIST_FORMAT, "pastas": sorted(folders),
              "arquivos": [{"nome": name, "tamanho": size, "sha256": digest}
                           for name, size, digest in files]}
    # Escaped to ASCII: a name that is not UTF-8 comes back as the same bytes.
    text = (json.dumps(record, ensure_ascii=True, indent=1) + "\n").encode("ascii")
    write_new_file(os.path.join(work, COPY_LIST), text, 0o600)


def keep_folders(data, work, folders):
    """Every file is on the disk: then the folders that name them, deepest first, each as the
    original is once its files are in it, and put on the disk; the copy's own folder stays for
    its maker only."""
    for folder in reversed(folders):
        fd = os.open(os.path.join(work, folder), os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        try:
            trust.keep_attributes(fd, data.folders[folder], os.fstat(data.fd).st_mode)
            flush_opened_folder(fd)
        finally:
            os.close(fd)
    flush_folder(work)


def name_copy(work, destination, now):
    """Gives the whole copy in the work folder its name (a second one in the same second gets
    "-2" …); that name."""
    base = words.COPY_PREFIX + now.strftime("%Y-%m-%d-%H%M%S")
    name, n = base, 1
    while os.path.lexists(os.path.join(destination, name)):
        n += 1
        name = "%s-%d" % (base, n)
    final = os.path.join(destination, name)
    os.rename(work, final)
    return final


def outcome(data, final, listed, holds, runner, notes):
    """What the copy says once made: where, how much, and each table's lock file of another
    user's it could only read, and a folder on a read-only disk."""
    total = sum(size for _, size, _ in listed)
    lines = notes + [words.COPY_MADE_LINES[0] % final,
                     words.COPY_MADE_LINES[1] % (len(listed), total / 1e6, data.path)]
    lines += [words.OTHER_USERS_LOCK_TEXT % (hold.sidecar, trust.owner_text(hold.owner),
                                             runner.name)
              for hold in holds if hold.owner is not None]
    if any(hold.mount_read_only for hold in holds):
        lines.append(words.READ_ONLY_TEXT)
    return lines
