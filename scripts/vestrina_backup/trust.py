"""Who owns what, and what another user may change: the one rule by which the copy, every file
and folder of it, the destination and the links on its way, its lock and its log, and the data
folder given a restore command are the shop user's own; the removal rule of a folder with the
sticky bit; and the modes a copy or a restore gives what it makes."""

import errno
import grp
import os
import pwd
import stat

from . import words

# What others may write, as the rule looks at it (a folder's own mode): not looked at; allowed in
# a folder with the sticky bit, where each user takes out or renames only what is that user's (a
# shared copy disk); or never.
WRITERS_IGNORED, WRITERS_IF_STICKY, NO_WRITERS = "ignored", "sticky", "never"


def account_of(uid):
    try:
        return pwd.getpwuid(uid)
    except KeyError:
        return None


def user_text(uid):
    """A user, as the messages name it."""
    account = account_of(uid)
    if account:
        return account.pw_name
    return words.NO_ACCOUNT_TEXT % uid


def group_text(gid):
    """A group, as the messages name it."""
    try:
        return grp.getgrgid(gid).gr_name
    except KeyError:
        return str(gid)


def owner_text(uid):
    """Whose a file is, as the messages say it."""
    return words.OWNER_TEXT % user_text(uid)


class Runner:
    """Who makes the copy or the restore: whoever runs the script (never root)."""

    def __init__(self, uid=None):
        self.uid = os.geteuid() if uid is None else uid
        self.account = account_of(self.uid)

    @property
    def name(self):
        return self.account.pw_name if self.account else str(self.uid)

    @staticmethod
    def default_destination():
        """Where a copy goes when no destination is given: DEFAULT_DESTINATION in the home of
        the user making it."""
        return os.path.join(os.path.expanduser("~"), words.DEFAULT_DESTINATION)


class Fault:
    """Why an entry is not the runner's own: `owner`, another user who owns it (None when it is
    the runner's); `writers`, the words naming who else may write the folder (None when
    nobody)."""

    def __init__(self, owner, writers):
        self.owner, self.writers = owner, writers


def others_writers(st, everyone=words.EVERYONE_WRITES_TEXT, group=words.GROUP_WRITES_TEXT):
    """Who else may write the folder `st`, as the messages say it (`everyone`, `group`: the
    words); None when only its owner."""
    if st.st_mode & stat.S_IWOTH:
        return everyone
    if st.st_mode & stat.S_IWGRP:
        return group % group_text(st.st_gid)
    return None


def others_may_change(st, way):
    """Who besides its owner may change the file or folder `st` of a copy, as the messages say it;
    None when nobody: its group or everyone else may write it, and reach it through the folders
    of `way` (what fstat found of each, from the copy's own folder down: None for one not
    looked at), each letting its group or everyone else in. Under a folder only its owner may
    enter (a copy's own folder, as the copy makes it), nobody else reaches anything."""
    if any(folder is not None and not folder.st_mode & (stat.S_IXGRP | stat.S_IXOTH)
           for folder in way):
        return None
    return others_writers(st, words.EVERYONE_WRITES_THERE, words.GROUP_WRITES_THERE)


def fault(st, runner, root_trusted=False, writers=WRITERS_IGNORED):
    """Why what lstat (or fstat) found, `st`, cannot be taken as the runner's own, or None when it
    can: it belongs to another user (root counts as the runner where `root_trusted`: root can
    change anything anyway), or it is a folder that others may write (`writers`: whether that is
    looked at, and whether the sticky bit makes it safe). Only looked at: nothing is changed."""
    owner = None if st.st_uid == runner.uid or (root_trusted and st.st_uid == 0) else st.st_uid
    others = None
    if writers != WRITERS_IGNORED and stat.S_ISDIR(st.st_mode):
        sticky = writers == WRITERS_IF_STICKY and st.st_mode & stat.S_ISVTX
        others = None if sticky else others_writers(st)
    return Fault(owner, others) if owner is not None or others else None


def own_folder(path, runner):
    """Whether `path` is a folder (not a link to one) of the runner's own: in a shared
    destination, a copy or a work folder of another user's counts for nobody else."""
    try:
        st = os.lstat(path)
    except OSError:
        return False
    return stat.S_ISDIR(st.st_mode) and not fault(st, runner)


def may_remove_from(folder_st, entry_st, runner):
    """Whether the runner, who may write the folder `folder_st`, may take out of it the entry
    `entry_st`: in a folder with the sticky bit, only the folder's owner or the entry's does."""
    return not folder_st.st_mode & stat.S_ISVTX or runner.uid in (folder_st.st_uid,
                                                                  entry_st.st_uid)


def may_take_out(path, runner):
    """Whether the runner may take the entry `path` out of its folder: it writes the folder, and
    may remove the entry from it (may_remove_from)."""
    holder = os.path.dirname(path)
    try:
        folder, entry = os.stat(holder), os.lstat(path)
    except OSError:
        return True   # gone, or not to be seen: nothing to say of it here
    if not os.access(holder, os.W_OK | os.X_OK):
        return False
    return may_remove_from(folder, entry, runner)


def others_entry_advice(path, runner):
    """Who can take out the entry `path` of the destination, as the messages advise it: this
    user, or only its owner or the computer's administrator."""
    if may_take_out(path, runner):
        return words.OWN_TO_REMOVE_ADVICE
    try:
        owner = os.lstat(path).st_uid
        sticky = os.stat(os.path.dirname(path)).st_mode & stat.S_ISVTX
    except OSError:
        return words.OWN_TO_REMOVE_ADVICE
    return words.OTHERS_FILE_ADVICE % (user_text(owner),
                                       words.STICKY_OWNER_TEXT if sticky else "")


def destination_trust_fault(destination, runner):
    """Why the destination cannot be trusted with the copy, as UNTRUSTED_DESTINATION_TEXT puts
    it; None when it can. The destination's rule holds for every folder and link on its way, as
    given and as its links lead (way_fault), and for the folder it leads to: root's or the
    runner's (another user could put another folder, or a link, in its place, or change where a
    link leads); a folder its group or everyone else may write must have the sticky bit, where
    only an entry's owner takes it out or renames it, and there an entry on the way must be the
    runner's or root's. Only looked at: a folder not there, or not reached, is told by what
    follows."""
    real = os.path.realpath(destination)
    for path in (destination, real):
        found = way_fault(path, runner)
        if found:
            return found
    try:
        st = os.stat(real)
    except OSError:
        return None
    found = fault(st, runner, root_trusted=True, writers=WRITERS_IF_STICKY)
    if not found:
        return None
    if found.owner is not None:
        return words.OTHERS_DESTINATION % (real, owner_text(found.owner))
    return words.OTHERS_WRITE_DESTINATION % (real, owner_text(st.st_uid), found.writers)


def way_fault(path, runner):
    """Why the way to the folder `path` (an absolute path, looked at part by part without
    following the last part's link) cannot be trusted, as destination_trust_fault says it; None
    when it can, or when a part is not there."""
    holder = os.stat("/")
    part = ""
    names = [n for n in path.split("/") if n]
    for n, name in enumerate(names):
        part += "/" + name
        try:
            st = os.lstat(part)
        except OSError:
            return None
        shared_sticky = (holder.st_mode & stat.S_ISVTX
                         and holder.st_mode & (stat.S_IWGRP | stat.S_IWOTH))
        owner = fault(st, runner, root_trusted=True)
        if owner and stat.S_ISLNK(st.st_mode):
            return words.OTHERS_LINK_ON_THE_WAY % (part, owner_text(owner.owner))
        if n == len(names) - 1:
            return None   # the folder itself: told in the destination's own words
        if owner and shared_sticky and not stat.S_ISLNK(st.st_mode):
            return words.OTHERS_IN_STICKY_ON_THE_WAY % (part, owner_text(owner.owner))
        try:
            holder = os.stat(part)
        except OSError:
            return None
        found = fault(holder, runner, root_trusted=True, writers=WRITERS_IF_STICKY)
        if found and found.owner is not None:
            return words.OTHERS_FOLDER_ON_THE_WAY % (part, owner_text(found.owner))
        if found:
            return words.OTHERS_WRITE_ON_THE_WAY % (part, owner_text(holder.st_uid),
                                                    found.writers)
    return None


# The bits a copy or a restore never gives: a file made setuid or setgid runs as its owner or
# group, whoever starts it; a sticky folder keeps what another user puts in it.
NEVER_GIVEN_BITS = stat.S_ISUID | stat.S_ISGID | stat.S_ISVTX


def given_mode(st, folder_mode):
    """The mode a file or folder of a copy or of a restore gets from the original `st`: its own,
    never setuid, setgid nor sticky, and with no more writing for the group or for everyone
    else than the data folder (`folder_mode`) itself gives them. Whatever another user put in a
    copy (a program of that user's made setuid, a table anyone may write), the shop's user
    never gets it as a file of its own that others may run as that user, or write."""
    others_write = (stat.S_IWGRP | stat.S_IWOTH) & ~folder_mode
    return stat.S_IMODE(st.st_mode) & ~NEVER_GIVEN_BITS & ~others_write


def keep_attributes(fd, st, folder_mode):
    """Gives the copy opened as `fd` the owner and group (where this user may give them: its own
    files, to a group it is in), the mode (given_mode, against the data folder's mode
    `folder_mode`) and the times of the original `st`, so that a restore made as the README says
    gives the shop's user back files it can write. A disk without owners and modes (a FAT pen
    drive) keeps its own: only the data counts."""
    # A sub-folder made in a setgid folder has the bit from it: the data folder's own sharing
    # of its group, kept.
    made = os.fstat(fd).st_mode
    inherited = made & stat.S_ISGID if stat.S_ISDIR(made) else 0
    for keep in (lambda: os.fchown(fd, st.st_uid, st.st_gid),
                 lambda: os.fchmod(fd, given_mode(st, folder_mode) | inherited),
                 lambda: os.utime(fd, ns=(st.st_atime_ns, st.st_mtime_ns))):
        try:
            keep()
        except OSError as e:
            if e.errno not in (errno.EPERM, errno.ENOTSUP, errno.EINVAL):
                raise
