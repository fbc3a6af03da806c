"""The emptying of the data folder by a restore: only what the survey found there, as it found
it, removed folder by folder (walk), the tables' lock files and the restore's mark kept; a link
removed as the link it is, and nothing followed through a name found there."""

import errno
import os
import stat

from . import restore_words, words
from .survey import identity
from .walk import ENTRY, LEAVE, FolderChanged, Folders, Unreadable, open_folder_in, walk
from .words import RESTORE_MARK, SIDECAR, NotInPlan


class RemovalError(Exception):
    """Something of the data folder could not be removed: its path there, and why."""

    def __init__(self, name, error):
        super().__init__(name)
        self.name, self.error = name, error


def removal_cause(error, shown):
    """What stopped a removal (a RemovalError), as the refusal says it; `shown` names a path of
    the data folder."""
    if isinstance(error.error, FolderChanged):
        return restore_words.FOLDER_CHANGED_DURING % (shown(error.name),
                                                      words.folder_change(error.error))
    if isinstance(error.error, NotInPlan):
        return '"%s" %s' % (shown(error.name), words.reason(error.error))
    return restore_words.NOT_REMOVED % (shown(error.name), words.reason(error.error))


def not_in_plan(name):
    return NotInPlan(errno.EEXIST, "not in the plan", name)


def planned(name, st, plan):
    """Raises NotInPlan unless `plan` (DataSurvey.plan; None: anything) names the entry `name`
    as `st` finds it."""
    if plan is not None and plan.get(name) != identity(st):
        raise not_in_plan(name)


def empty_folder(fd, where="", removed=None, kept=None, plan=None, look=None):
    """Removes everything inside the opened folder `fd` (`where`: its path in the data folder)
    but the lock files, which the restore holds or the stations keep, and, in the data folder
    itself, the restore's mark: walked folder by folder, each emptied before the next entry of
    its parent and removed when nothing is left in it (`kept`, a set, gets those that stay). A
    link is removed as the link it is. `plan` (DataSurvey.plan): only what it names, as it was
    found, is removed; anything else stops the emptying (RemovalError with NotInPlan).
    RemovalError names what could not be removed; `removed` (a list) gets what was. `look`:
    called before the first removal, the first entry the plan does not name as it is now (a
    station's file made since the survey), which stops the emptying before anything is
    removed (a folder found changed then, RemovalError with that FolderChanged). Whether anything
    stays in the folder."""
    if look:
        appeared = look()
        if isinstance(appeared, FolderChanged):
            raise RemovalError(appeared.path, appeared)
        if appeared:
            raise RemovalError(appeared, not_in_plan(appeared))
    removed = [] if removed is None else removed
    kept = set() if kept is None else kept
    stays = set()   # the folders something stays in
    opened = Folders(fd, where)
    try:
        for event in walk(opened):
            name = event.path
            if event.kind == ENTRY:
                if kept_in_place(event):
                    stays.add(event.where)
                elif remove_planned(event, opened, plan):
                    removed.append(name)
            elif event.kind == LEAVE and name == where:
                return where in stays
            elif event.kind == LEAVE and name in stays:
                # Kept for the lock files in it.
                kept.add(name)
                stays.add(event.where)
            elif event.kind == LEAVE:
                try:
                    os.rmdir(event.name, dir_fd=opened.get(event.where))
                except FolderChanged as e:
                    raise RemovalError(e.path, e)
                except OSError as e:
                    raise RemovalError(name, e)
                removed.append(name)
    except FolderChanged as e:
        raise RemovalError(e.path, e)
    except Unreadable as e:
        raise RemovalError(e.path, e.error)
    finally:
        opened.close()
    return where in stays


def kept_in_place(event):
    """Whether the emptying keeps the entry of `event`: a table's lock file, or the restore's
    mark at the data folder's top."""
    return ((event.is_file and event.name.endswith(SIDECAR))
            or (event.path == RESTORE_MARK))


def remove_planned(event, opened, plan):
    """Removes the entry of `event` when the plan names it as it is now (a folder: once walked
    and emptied); whether it was removed here. RemovalError otherwise."""
    name = event.path
    try:
        if event.st is None:
            raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), name)
        planned(name, event.st, plan)
        if event.is_folder:
            return False
        remove_file(opened.get(event.where), event.name)
    except FolderChanged as e:
        raise RemovalError(e.path, e)
    except OSError as e:
        raise RemovalError(name, e)
    return True


def remove_file(fd, entry_name):
    """Removes the entry `entry_name` of the opened folder `fd` that is not a folder (a file, a
    link as the link it is, a pipe): one removal of the emptying."""
    os.unlink(entry_name, dir_fd=fd)


def remove_entry(fd, name, st, removed, kept, plan):
    """Removes the entry `name` at the top of the opened data folder `fd` (`st`: what lstat
    found there), a folder emptied first (empty_folder). Whether it stays: a folder kept for the
    lock files in it. OSError for this entry, RemovalError for one inside it."""
    planned(name, st, plan)
    if not stat.S_ISDIR(st.st_mode):
        os.unlink(name, dir_fd=fd)
        removed.append(name)
        return False
    sub = open_folder_in(fd, name)
    try:
        planned(name, os.fstat(sub), plan)
        left = empty_folder(sub, name, removed, kept, plan)
    finally:
        os.close(sub)
    if left:
        kept.add(name)
        return True
    os.rmdir(name, dir_fd=fd)
    removed.append(name)
    return False


def clear_restore_names(fd, plan, removed, kept):
    """Removes what the survey found under the restore's own names at the top of the opened data
    folder `fd` (in `plan`: never a regular file there, which is a mark), as empty_folder removes
    it: a folder, a link or a pipe put there is no mark, and the mark takes its place. A folder
    left with a lock file in it cannot be. RemovalError names what could not be removed."""
    for name in (words.NEW_RESTORE_MARK, RESTORE_MARK):
        if name not in plan:
            continue
        try:
            if remove_entry(fd, name, os.stat(name, dir_fd=fd, follow_symlinks=False),
                            removed, kept, plan):
                raise OSError(errno.ENOTEMPTY, os.strerror(errno.ENOTEMPTY), name)
        except FileNotFoundError:
            continue
        except OSError as e:
            raise RemovalError(name, e)

