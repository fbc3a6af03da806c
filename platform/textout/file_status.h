#pragma once
// How a text-line or raw block file is opened, and the outcome of an operation on it.

#include <QString>

namespace platform::textout {

enum class OpenContents {
    Keep,      // an existing file keeps its contents
    Emptied,   // an existing file is emptied first
};

enum class FileError {
    None,
    NotOpen,           // the file was not opened first
    OpenFailed,        // cannot open or create the file
    ReadFailed,
    WriteFailed,       // nothing or only part of the record was written
    NotRepresentable,  // a character the file's code page cannot hold
    InvalidText,       // bytes that are not text in the file's encoding
    LineBreak,         // a line record holding a line break would become two records
};

struct [[nodiscard]] FileStatus {
    FileError error = FileError::None;
    QString text;   // Portuguese, naming the file; empty on success
    explicit operator bool() const { return error == FileError::None; }
};

} // namespace platform::textout
