"""The locks the backup takes as the stations take them: each table held closed to writing (a
copy) or to reading and writing (a restore) through its lock file, and the closing station
waited for; how long a run waits, for a station and for another run."""

import errno
import fcntl
import os
import select
import struct
import time

from . import words
from .disk import cannot_write, open_own
from .words import Refusal

# The bytes of a table's sidecar lock, as every station takes them: 0 guards the check, 1 readers,
# 2 writers, 3 deny-read, 4 deny-write. Open-file-description locks, so the stations see ours.
GUARD, READERS, WRITERS, DENY_READ, DENY_WRITE = range(5)

# The closing station's process id, given by the program that starts the copy as it closes: once
# that process has ended, every table it held is let go.
CLOSING_STATION_VARIABLE = "VESTRINA_ESTACAO_FECHANDO"
# How long a closing run waits for its station to end (a station that hangs as it ends is not
# waited for longer), and, when the station did not name itself, for its tables to be let go.
STATION_END_WAIT_SECONDS = 120
CLOSING_WAIT_SECONDS = 15
# How long a closing run waits behind another run copying into the same destination.
QUEUE_WAIT_SECONDS = 3600


def flock_struct(kind, start, length=1):
    # struct flock on Linux: l_type, l_whence, l_start, l_len, l_pid (0 for these locks).
    return struct.pack("hhqqi4x", kind, os.SEEK_SET, start, length, 0)


def set_lock(fd, kind, byte, wait=False):
    """Takes the lock; False when another holds it. Other failures are raised."""
    command = fcntl.F_OFD_SETLKW if wait else fcntl.F_OFD_SETLK
    try:
        fcntl.fcntl(fd, command, flock_struct(kind, byte))
        return True
    except OSError as e:
        if e.errno in (errno.EAGAIN, errno.EACCES):
            return False
        raise


def held_by_others(fd, byte):
    answer = fcntl.fcntl(fd, fcntl.F_OFD_GETLK, flock_struct(fcntl.F_WRLCK, byte))
    return struct.unpack("hhqqi4x", answer)[0] != fcntl.F_UNLCK


class TableHold:
    """A table read with writing denied to everyone else, as a station's open "read, deny write"
    would take it: refused when some station has the table open for writing, or denies reading.
    Where the sidecar cannot be written, it is only read, as a station's read-only open does: the
    guard is then taken shared. On a read-only mount, a table without a sidecar is one no
    station can hold; elsewhere a sidecar this user cannot make is refused (a station of the
    folder's other users could make it and write meanwhile). `owner`: the user a sidecar found
    there belongs to, when this user may not write it (another shop user's station made it).
    `exclusive`: held closed to reading and writing as well, as a station's open "read and write,
    deny all" takes it (a restore): refused when some station has the table open at all. The
    table `table` is a name in the opened folder `folder`; `sidecar` its lock file, as the
    messages name it; `made`, whether the lock file was made here."""

    def __init__(self, folder, table, sidecar, exclusive=False):
        self.table = table
        self.fd = None
        self.read_only = False
        self.mount_read_only = False
        self.owner = None
        self.in_use = False
        self.sidecar = sidecar
        self.made = False
        name = table + words.SIDECAR
        try:
            # A table no station has opened yet has no sidecar: made here, as a station would.
            self.fd, self.made = open_own(name, os.O_RDWR, create=True, dir_fd=folder)
        except OSError as e:
            if not cannot_write(e):
                raise
            self.read_only = True
            self.mount_read_only = e.errno == errno.EROFS
            try:
                self.fd, _ = open_own(name, os.O_RDONLY, dir_fd=folder)
            except FileNotFoundError:
                if self.mount_read_only:
                    return
                raise e
            if not self.mount_read_only:
                self.owner = os.fstat(self.fd).st_uid
        try:
            set_lock(self.fd, fcntl.F_RDLCK if self.read_only else fcntl.F_WRLCK, GUARD,
                     wait=True)
            if exclusive:
                every = (READERS, WRITERS, DENY_READ, DENY_WRITE)
                taken = all([set_lock(self.fd, fcntl.F_RDLCK, byte) for byte in every])
                self.in_use = not taken or any(held_by_others(self.fd, byte) for byte in every)
            else:
                taken = (set_lock(self.fd, fcntl.F_RDLCK, READERS)
                         and set_lock(self.fd, fcntl.F_RDLCK, DENY_WRITE))
                self.in_use = (not taken or held_by_others(self.fd, WRITERS)
                               or held_by_others(self.fd, DENY_READ))
            set_lock(self.fd, fcntl.F_UNLCK, GUARD)
        except BaseException:
            self.release()
            raise

    def release(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def hold_tables(data, tables, exclusive=False, act=words.COPYING):
    """Holds every table (by its path in the DataFolder `data`) closed to writing (`exclusive`:
    to reading too); the holds and the first table found in use. `act`: what the run does, as
    its refusals say it."""
    holds = []
    try:
        for table in tables:
            try:
                hold = TableHold(data.folder_of(table), os.path.basename(table),
                                 data.shown(table + words.SIDECAR), exclusive)
            except OSError as e:
                if words.planted(e):
                    raise words.planted_refusal(data.shown(table + words.SIDECAR), e,
                                                words.PLANTED_IN_DATA_ADVICE, act=act)
                raise Refusal(words.TABLE_NOT_TESTED_TEXT % (table, table + words.SIDECAR,
                                                             words.reason(e), act.nothing))
            holds.append(hold)
            if hold.in_use:
                return holds, table
    except BaseException:
        release(holds)
        raise
    return holds, None


def release(holds):
    for hold in holds:
        hold.release()


class ClosingStation:
    """The station whose closing asked for the copy, named by its process id: its tables are let
    go by the time its process has ended."""

    def __init__(self, pid):
        self.pid, self.fd, self.gone = pid, None, False
        try:
            self.fd = os.pidfd_open(pid)
        except ProcessLookupError:
            self.gone = True
        except OSError:
            pass   # an older system: asked by signal 0 instead

    @staticmethod
    def named():
        """The closing station the program named, or None."""
        try:
            pid = int(os.environ.get(CLOSING_STATION_VARIABLE, ""))
        except ValueError:
            return None
        return ClosingStation(pid) if pid > 0 and pid != os.getpid() else None

    def ended(self, within=0.0):
        """Whether the station's process has ended, waiting at most `within` seconds for it."""
        if not self.gone and self.fd is not None:
            self.gone = bool(select.select([self.fd], [], [], within)[0])
        elif not self.gone:
            deadline = time.monotonic() + within
            while True:
                try:
                    os.kill(self.pid, 0)
                except ProcessLookupError:
                    self.gone = True
                except OSError:
                    pass
                if self.gone or time.monotonic() >= deadline:
                    break
                time.sleep(min(0.2, within))
        return self.gone

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None
