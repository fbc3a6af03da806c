#pragma once
// The encodings of the plain text files and ports we write: UTF-8 or one of the two single-byte
// code pages older Windows programs and printers expect.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform::textout {

enum class TextEncoding {
    Utf8,
    Windows1252,   // what the shop's older text files and the programs reading them use
    Oem850,        // what text-mode printers on LPT and COM ports usually print
};

// The bytes of `text`; nullopt when a character cannot be held by the encoding (never replaced
// by another). `badIndex`, when given, receives the position of the first such character.
std::optional<QByteArray> encodeText(QStringView text, TextEncoding encoding,
                                     qsizetype* badIndex = nullptr);

// The text of `bytes`; nullopt for bytes that are not valid UTF-8 when the encoding is UTF-8.
// Every byte of a single-byte code page decodes.
std::optional<QString> decodeText(QByteArrayView bytes, TextEncoding encoding);

} // namespace platform::textout
