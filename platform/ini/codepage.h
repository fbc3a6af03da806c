#pragma once
// Text in the code pages of the files older Windows programs share with us: UTF-8, ANSI
// (Windows-1252) and OEM (850). Qt 6.4 converts neither single-byte page, so the tables are ours.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

enum class CodePage {
    Utf8,
    Windows1252,   // "ANSI" text
    Oem850,        // "OEM" text
};

// Decodes bytes in `page`. Single-byte pages decode every byte (the five bytes Windows-1252
// leaves undefined become the control characters of the same value, so nothing is lost and the
// text encodes back to the same bytes). Returns nullopt only for UTF-8 that is not valid.
std::optional<QString> decodeText(QByteArrayView bytes, CodePage page);

// Encodes text in `page`. Returns nullopt when a character cannot be held by the page (a
// character is never replaced by another); `badIndex`, when given, receives the position of
// the first such character in `text`.
std::optional<QByteArray> encodeText(QStringView text, CodePage page,
                                     qsizetype* badIndex = nullptr);

// True when `bytes` are well-formed UTF-8.
bool isValidUtf8(QByteArrayView bytes);

// Bytes written by a program that may predate UTF-8: UTF-8 when they are valid UTF-8,
// otherwise Windows-1252. A UTF-8 byte-order mark is dropped.
QString decodeUtf8OrWindows1252(QByteArrayView bytes);

} // namespace platform
