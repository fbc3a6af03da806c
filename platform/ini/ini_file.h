#pragma once
// An INI file on disk that other programs share: every call sees the file as it is now (read
// again whenever it changed) and every change is one read-modify-write, so nothing another
// program wrote in between is lost.

#include "platform/ini/ini_document.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform::ini {

// A path as the shop's INI files and settings write it, with "\" as well as "/" between folders,
// turned into one with "/" only. Nothing else in the path changes.
QString normalizePath(const QString& path);

struct IniFileStamp;   // what identifies a file as it was read

class IniFile {
public:
    // `path` may use "\" or "/" between folders.
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }

    // Reads: a missing or unreadable file reads as empty, so every lookup gives its default; so
    // does anything but a regular file of at most 1 MiB, told once on the standard error.
    IniDocument read() const;
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue) const;
    // The leading whole number of the value (optional sign, then digits), as Windows reads a
    // number from an INI file; `defaultValue` when the key is missing or holds no digits.
    int intValue(const QString& section, const QString& key, int defaultValue) const;
    QList<IniEntry> entries(const QString& section) const;
    QStringList sections() const;

    // Changes. Each one reads the file again, applies the change and, when something changed,
    // writes the whole file to a temporary file in the same folder that then replaces it, so a
    // failed write leaves the file as it was. A change to a missing file creates it (but not its
    // folder); a change that changes nothing writes nothing. Returns false when the file could
    // not be read or written, or the name or value cannot be stored (see IniDocument::setValue);
    // errorString() then says why.
    bool setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& section);

    // Several changes in one read-modify-write (for example a window's position keys).
    // `change` returns false to give up without writing; edit() then returns false too.
    bool edit(const std::function<bool(IniDocument&)>& change);

    const QString& errorString() const { return m_error; }

private:
    enum class ReadOutcome { Read, Missing, Failed, Refused };
    ReadOutcome readBytes(QByteArray& bytes, IniFileStamp* stamp = nullptr) const;

    QString m_path;
    QString m_error;
};

} // namespace platform::ini
