"""The one strict reader of what the backup reads back of its own files: a copy's list, a
destination's record and a restore's mark, each standard JSON in ASCII, bounded in size and
nesting, every number finite and of the type expected. What is not understood is told as such
(a mark's defect, a list's mismatch, a record counted as empty), never with a traceback."""

import json
import math
import os
import re

from . import restore_words

# What the script reads back of its own files is one object of names and numbers: JSON nested
# deeper than this is none of them. The programs' reader of the mark has the same bound, far below
# what either decoder could take.
JSON_NESTING_LIMIT = 16
# A string or a bracket of JSON text, as json_depth counts the nesting.
JSON_NESTING = re.compile(rb'"(?:[^"\\]|\\.)*"|[][{}]', re.S)
# The largest whole number read back: past it a double (the programs read every number as one)
# no longer holds each whole number, and no count or size of a shop's gets near it.
WHOLE_MAX = 1 << 53

# A mark is a few hundred bytes; more than this is not a mark the restore wrote.
MARK_READ_LIMIT = 1 << 16
MARK_FORMAT = 2
# A destination's record is a few hundred bytes; more than this is no record of this script's.
RECORD_READ_LIMIT = 1 << 16
# A copy's list holds a line for each file of the copy: more than this is no list of this script's.
LIST_READ_LIMIT = 1 << 26
# The form of the copy's list this script writes and reads; a list that does not say it is not one
# of its lists.
COPY_LIST_FORMAT = 1
DIGEST = re.compile(r"^[0-9a-f]{64}$")
# The most bytes a copy's list takes for one file or folder besides its name, as the copy writes
# it (the size of the largest file, the digest, the keys and the blanks), and for the rest: its
# frame, and the empty folders it may name that the copy lacks (an earlier version made a folder
# only for the files in it), thousands of them.
LIST_ENTRY_BYTES, LIST_FRAME_BYTES = 256, 1 << 20


class NotUnderstood(ValueError):
    """A file the script reads back that is not one it writes: too large, nested too deep, not
    standard JSON in ASCII, a number past a double or not a number of the type expected."""


class ListMismatch(ValueError):
    """A copy's list that is not one the copy writes: why, in words."""

    def __init__(self, why):
        super().__init__(why)
        self.why = why


def json_depth(raw):
    """How deep the arrays and objects of the JSON text `raw` nest (what is inside a string left
    out)."""
    depth = deepest = 0
    for token in JSON_NESTING.finditer(raw):
        if token.group() in (b"[", b"{"):
            depth += 1
            deepest = max(deepest, depth)
        elif token.group() in (b"]", b"}"):
            depth -= 1
    return deepest


def finite_number(text):
    """A number with a fraction or an exponent, as a double; refused (ValueError) when it is past
    a double's range or so small that it reads as 0 though it is not 0."""
    value = float(text)
    if math.isinf(value) or (value == 0 and re.search("[1-9]", re.split("[eE]", text)[0])):
        raise ValueError(text)
    return value


def refuse_constant(name):
    """NaN, Infinity and -Infinity, which Python's decoder takes and the standard does not."""
    raise ValueError(name)


def bounded_whole(text):
    """A whole number of JSON text, refused (ValueError) past WHOLE_MAX either way: read before
    it is made, so that no number of thousands of digits is ever made nor written back."""
    if len(text.lstrip("-")) > len(str(WHOLE_MAX)):
        raise ValueError(text[:20])
    value = int(text)
    if abs(value) > WHOLE_MAX:
        raise ValueError(text)
    return value


def read_strict_json(raw, limit, whole=bounded_whole):
    """The value of the JSON text `raw`, read strictly: at most `limit` bytes, ASCII, nested no
    deeper than JSON_NESTING_LIMIT, standard JSON only (no NaN nor Infinity), every number
    finite; a number without fraction nor exponent read by `whole` (an int no further from 0
    than WHOLE_MAX; the mark reads every number as a double, as the programs do). NotUnderstood
    otherwise: never a traceback."""
    if len(raw) > limit:
        raise NotUnderstood("too large")
    if json_depth(raw) > JSON_NESTING_LIMIT:
        raise NotUnderstood("nested too deep")
    try:
        return json.loads(raw.decode("ascii"), parse_constant=refuse_constant,
                          parse_float=finite_number, parse_int=whole)
    except (ValueError, RecursionError):
        raise NotUnderstood("not standard JSON") from None


def is_whole(value):
    """Whether a value read is a whole number, not a bool (which Python counts as one)."""
    return type(value) is int


def mark_values(raw):
    """What the bytes `raw` of a mark say: {"copia", "pasta"} (names as Python reads a path,
    "pasta" None when not said) or {"defeito": why they cannot be read}. The JSON form this
    version writes gives both as data; the "copia=" lines of the previous version give only the
    first "copia=" (its "comando=" is never read). Only standard JSON is read, as the programs
    read it (read_strict_json, every number a double), and any failure of the decoder is a mark
    not understood."""
    if len(raw) > MARK_READ_LIMIT:
        return {"defeito": restore_words.MARK_TOO_LARGE}
    if raw.lstrip().startswith(b"{"):
        try:
            mark = read_strict_json(raw, MARK_READ_LIMIT, finite_number)
        except NotUnderstood:
            return {"defeito": restore_words.MARK_NOT_UNDERSTOOD}
        form = mark.get("formato") if isinstance(mark, dict) else None
        if (not isinstance(form, (int, float)) or isinstance(form, bool) or form != MARK_FORMAT
                or not isinstance(mark.get("copia"), str)
                or not mark["copia"] or not isinstance(mark.get("pasta", ""), str)):
            return {"defeito": restore_words.MARK_NOT_UNDERSTOOD}
        names = [mark["copia"], mark.get("pasta") or None]
        try:   # each name as the bytes it stands for: a lone surrogate outside \udc80-\udcff
            names = [n and os.fsdecode(n.encode("utf-8", "surrogateescape")) for n in names]
        except UnicodeEncodeError:
            return {"defeito": restore_words.MARK_NOT_UNDERSTOOD}
        return {"copia": names[0], "pasta": names[1]}
    for line in raw.split(b"\n"):
        key, equal, value = line.partition(b"=")
        if equal and key.strip() == b"copia":
            value = value[:-1] if value.endswith(b"\r") else value
            if not value.strip():
                break
            return {"copia": os.fsdecode(value), "pasta": None}
    return {"defeito": restore_words.MARK_WITHOUT_COPY}


def record_values(raw):
    """What the bytes `raw` of a destination's record say, as an object; one not understood (not
    one object, too large, nested too deep, a number past a double or past WHOLE_MAX, a queue
    count below 0) is empty."""
    try:
        record = read_strict_json(raw, RECORD_READ_LIMIT) if raw.strip() else {}
    except NotUnderstood:
        return {}
    if not isinstance(record, dict) or not counts_understood(record):
        return {}
    return record


def counts_understood(record):
    """Whether the queue counts of a destination's record (its own, and its last copy's) are
    counts a run can have written: none is a whole number below 0 (bounded_whole already
    refused one past WHOLE_MAX). A count of another type is read as 0, as before."""
    made = record.get("copia")
    for value in (record.get("fila"), made.get("fila") if isinstance(made, dict) else None):
        if is_whole(value) and value < 0:
            return False
    return True


def count(record, key):
    """A count of the record: a whole number, not negative; anything else counts as 0."""
    value = record.get(key, 0)
    return value if is_whole(value) and value >= 0 else 0


def list_size_bound(files, folders):
    """The most bytes the list of a copy holding `files` and `folders` (their paths in it) can
    take: each byte of a name escaped ("\\u00e7", "\\udcff" …), six characters at most."""
    return LIST_FRAME_BYTES + sum(LIST_ENTRY_BYTES + 6 * len(os.fsencode(name))
                                  for name in list(files) + list(folders))


def list_path_fault(name):
    """Why `name`, a path a copy's list gives, is no plain path inside the copy (None when it is
    one): an empty one, one with a leading "/", an empty part, ".", "..", a NUL, or a character
    that stands for no byte of a name."""
    if not isinstance(name, str) or not name:
        return restore_words.EMPTY_LIST_PATH
    parts = name.split("/")
    if name.startswith("/") or any(part in ("", ".", "..") for part in parts) or "\0" in name:
        return restore_words.NOT_A_LIST_PATH % name
    try:
        os.fsencode(name)
    except UnicodeError:
        return restore_words.NOT_A_FILE_NAME % name
    return None


def copy_list_entries(raw):
    """The files (path: (size, digest)) and the sub-folders (a set of paths) the bytes `raw` of a
    copy's list give, checked whole before anything is done with them: the form this version
    writes (read_strict_json; "formato" 1), each file with a whole size not below 0 and a
    SHA-256 digest, each path a plain relative path (list_path_fault) named once, and the
    folders above each file and each folder named as folders. ListMismatch otherwise."""
    try:
        record = read_strict_json(raw, LIST_READ_LIMIT)
    except NotUnderstood:
        raise ListMismatch(restore_words.LIST_NOT_READ) from None
    if not isinstance(record, dict):
        raise ListMismatch(restore_words.LIST_NOT_READ)
    form = record.get("formato")
    if not is_whole(form) or form != COPY_LIST_FORMAT:
        raise ListMismatch(restore_words.LIST_WITHOUT_FORM if form is None else
                           restore_words.LIST_OF_ANOTHER_FORM
                           % json.dumps(form, ensure_ascii=True)[:40])
    entries, folder_names = record.get("arquivos"), record.get("pastas")
    if not isinstance(entries, list) or not isinstance(folder_names, list):
        raise ListMismatch(restore_words.LIST_NOT_READ)
    listed, folders = {}, set()
    for name in folder_names:
        fault = list_path_fault(name)
        if fault or name in folders:
            raise ListMismatch(restore_words.LIST_BAD_FOLDER
                               % (fault or restore_words.LIST_FOLDER_TWICE % name))
        folders.add(name)
    for entry in entries:
        if not isinstance(entry, dict):
            raise ListMismatch(restore_words.LIST_NOT_READ)
        name, size, digest = entry.get("nome"), entry.get("tamanho"), entry.get("sha256")
        fault = list_path_fault(name)
        if fault or name in listed or name in folders:
            raise ListMismatch(restore_words.LIST_BAD_FILE
                               % (fault or restore_words.LIST_FILE_TWICE % name))
        if not is_whole(size) or size < 0:
            raise ListMismatch(restore_words.LIST_BAD_SIZE % name)
        if not isinstance(digest, str) or not DIGEST.match(digest):
            raise ListMismatch(restore_words.LIST_BAD_DIGEST % name)
        listed[name] = (size, digest)
    for name in sorted(folders) + sorted(listed):
        parent = os.path.dirname(name)
        if parent and parent not in folders:
            raise ListMismatch(restore_words.LIST_WITHOUT_PARENT % (name, parent))
    return listed, folders
