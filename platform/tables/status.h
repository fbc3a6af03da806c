#pragma once
// The outcome of every table operation: the runtime's code and text, and the engine's own.

#include <QString>

namespace platform::tables {

// Runtime codes a table operation can give.
enum class Code : int {
    Ok = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    FileLocked = 32,
    RecordNotAvailable = 33,
    RecordNotFound = 35,
    InvalidDataFile = 36,
    FileNotOpen = 37,
    InvalidKeyFile = 38,
    DuplicateKey = 40,
    RecordHeld = 43,
    KeysNeedRebuild = 46,
    LayoutMismatch = 47,
    AlreadyOpen = 52,
    MemoMissing = 73,
    RecordChanged = 89,
    FileSystemError = 90,
    // Our own: a value that does not fit its field (too long, a character the file's code page
    // cannot hold, a number out of range). Never truncated.
    ValueDoesNotFit = 401,
};

// The Portuguese text of a runtime code.
QString codeText(int code);

struct [[nodiscard]] Status {
    int runtimeCode = 0;   // 0 = success; otherwise a Code
    QString runtimeText;   // the Portuguese text of that code
    int engineCode = 0;    // SQLite's own code, when the engine failed
    QString engineText;    // SQLite's own words, or the detail of our own refusal
    // An open refused (code 5) because another open of the file holds a mode this one conflicts
    // with (a station that opened it for itself alone, a backup copying the folder): the file is
    // in use for now, not forbidden to this station.
    bool heldElsewhere = false;
    // A value a write refused (401): the field's declared name and, when the value is a text
    // holding characters the file's code page lacks, those characters, each once. The window
    // that wrote it may name the field as it labels it (fieldLabel); the stock messages name it
    // so, or else by its declared name.
    QString field = {};
    QString unstorable = {};
    QString fieldLabel = {};
    explicit operator bool() const { return runtimeCode == 0; }
    bool is(Code c) const { return runtimeCode == static_cast<int>(c); }

    static Status ok() { return {}; }
    static Status error(Code c, QString detail = {}, int engineCode = 0)
    {
        return Status{static_cast<int>(c), codeText(static_cast<int>(c)), engineCode,
                      std::move(detail)};
    }
};

// A write refused because the disk has no room left: the engine's "database or disk is full"
// (code 90 with SQLite's SQLITE_FULL). What the file held before the write is as it was.
bool diskFull(const Status& s);

} // namespace platform::tables
