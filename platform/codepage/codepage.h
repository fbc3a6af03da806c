#pragma once
// The two single-byte code pages of the stored files: OEM (850) and ANSI (1252).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

enum class SingleByteCodePage { Cp850, Cp1252 };

// True when every character of the text has a byte in the code page.
bool fitsCodePage(QStringView text, SingleByteCodePage page);

// The characters of the text that have no byte in the code page, each once, in the order they
// first come (a character beyond the 16-bit range stays whole); empty when the text fits.
QString charactersOutside(QStringView text, SingleByteCodePage page);

// The bytes of the text in the code page; nullopt when a character has no byte there.
std::optional<QByteArray> encodeCodePage(QStringView text, SingleByteCodePage page);

// The text of bytes in the code page (every byte has a character).
QString decodeCodePage(QByteArrayView bytes, SingleByteCodePage page);

} // namespace platform
