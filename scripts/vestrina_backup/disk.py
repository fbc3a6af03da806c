"""Files and folders on the disk, as the backup opens, writes and flushes them: never through a
link planted under a name, and nothing taken as written before it is on the disk."""

import errno
import hashlib
import os
import stat

from . import words
from .words import LinkedFile, NotRegularFile


def cannot_write(error):
    return error.errno in (errno.EACCES, errno.EPERM, errno.EROFS)


def open_regular(path, flags, mode=0o666, dir_fd=None):
    """Opens a file without following a link planted under its name; non-blocking, so that a pipe
    there does not hang. With `dir_fd`, `path` is a name in that folder. Raises OSError (ELOOP
    for a link, NotRegularFile for anything else)."""
    fd = os.open(path, flags | os.O_NOFOLLOW | os.O_CLOEXEC | os.O_NONBLOCK | os.O_NOCTTY, mode,
                 dir_fd=dir_fd)
    if not stat.S_ISREG(os.fstat(fd).st_mode):
        os.close(fd)
        raise NotRegularFile(0, "not a regular file", path)
    os.set_blocking(fd, True)
    return fd


# How many times a file is looked for again when it is made or removed by another process
# between the try to make it and the try to open it.
OPEN_ROUNDS = 8


def open_own(path, flags, create=False, dir_fd=None):
    """Opens a file the copy locks or writes in a folder other users can write to: a table's lock
    file, the destination's record or its log. With `create`, a missing one is made with O_EXCL.
    What was opened is checked, not its name: a symbolic link, a hard link (a second name of a
    file somewhere else) or anything but a regular file is refused, so that the copy never writes
    into a file planted under the name. Returns the descriptor and whether the
    file was made here. With `dir_fd`, `path` is a name in that folder. Raises OSError (ELOOP,
    NotRegularFile, LinkedFile for what was found)."""
    for _ in range(OPEN_ROUNDS):
        if create:
            try:
                return open_regular(path, flags | os.O_CREAT | os.O_EXCL, dir_fd=dir_fd), True
            except FileExistsError:
                pass
        try:
            fd = open_regular(path, flags, dir_fd=dir_fd)
        except FileNotFoundError:
            if create:
                continue   # removed since: made here after all
            raise
        except PermissionError:
            # A second name of a file this user may not open is told as what it is.
            try:
                st = os.stat(path, dir_fd=dir_fd, follow_symlinks=False)
            except OSError:
                st = None
            if st and stat.S_ISREG(st.st_mode) and st.st_nlink > 1:
                raise LinkedFile(0, "more than one link", path)
            raise
        # 0 links: removed since it was opened, which harms nobody's file.
        if os.fstat(fd).st_nlink > 1:
            os.close(fd)
            raise LinkedFile(0, "more than one link", path)
        return fd, False
    raise FileExistsError(errno.EEXIST, os.strerror(errno.EEXIST), path)


def flush(fd):
    """Puts what was written through fd on the disk."""
    os.fsync(fd)


def write_all(fd, data):
    """Writes all of `data` through fd (a write may take only part of it)."""
    view = memoryview(data)
    while view:
        view = view[os.write(fd, view):]


def write_new_file(name, text, mode, dir_fd=None):
    """Makes the file `name` anew (never through a name found there), with mode `mode` and the
    bytes `text`, and puts it on the disk."""
    fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, mode,
                 dir_fd=dir_fd)
    try:
        os.fchmod(fd, mode)
        write_all(fd, text)
        flush(fd)
    finally:
        os.close(fd)


def file_digest(fd):
    """The size and SHA-256 digest (hex) of what the opened file holds, read from its start."""
    digest, size = hashlib.sha256(), 0
    for block in iter(lambda: os.pread(fd, 1 << 20, size), b""):
        digest.update(block)
        size += len(block)
    return size, digest.hexdigest()


def flush_folder(path):
    fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        flush_opened_folder(fd)
    finally:
        os.close(fd)


def flush_opened_folder(fd):
    try:
        flush(fd)
    except OSError as e:
        # Some network file systems take no flush of a folder: theirs is made by the server.
        if e.errno not in (errno.EINVAL, errno.ENOTSUP):
            raise


def same_or_inside(path, folder):
    return os.path.commonpath([path, folder]) == folder


def real_path_of(fd, path):
    """The path the opened folder `fd`, named `path`, has on the system."""
    try:
        real = os.readlink("/proc/self/fd/%d" % fd)
        if real.startswith("/") and os.path.isdir(real):
            return real
    except OSError:
        pass
    return os.path.realpath(path)


def broken_link_text(path):
    """What keeps the folder `path` from being reached when a link on its way leads nowhere (its
    target is not there, or the links loop), looking at each part of the path in turn; None when
    no link fails (the folder is there, or merely missing)."""
    part = ""
    for name in [n for n in path.split("/") if n]:
        part += "/" + name
        try:
            if not stat.S_ISLNK(os.lstat(part).st_mode):
                continue
        except OSError:
            return None
        try:
            os.stat(part)
            continue
        except OSError as e:
            if e.errno not in (errno.ELOOP, errno.ENOENT):
                return None
            target = os.path.normpath(os.path.join(os.path.dirname(part), os.readlink(part)))
            if e.errno == errno.ELOOP:
                return words.LINK_LOOP_TEXT % (part, target, os.path.dirname(part))
            return words.LINK_LEADS_NOWHERE_TEXT % (part, target)
    return None
