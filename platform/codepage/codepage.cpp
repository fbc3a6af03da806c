// Code pages 850 and 1252 as 256-entry tables, built once from glibc iconv (Qt 6.4 has neither).
#include "platform/codepage/codepage.h"

#include <QHash>

#include <array>
#include <iconv.h>
#include <mutex>

namespace platform {
namespace {

// toUnicode maps each byte to one UTF-16 unit; fromUnicode maps back and holds only characters the
// page can encode.
struct PageTable {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, unsigned char> fromUnicode;
};

PageTable buildTable(const char* iconvName)
{
    PageTable t;
    iconv_t cd = iconv_open("UTF-16LE", iconvName);
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        char16_t ch = 0xFFFD;
        // A byte is accepted only when iconv yields exactly one 16-bit unit. Otherwise bytes below
        // 0x80 map to themselves and the rest to U+FFFD, so a failed iconv_open leaves an
        // ASCII-only table.
        if (cd != iconv_t(-1) && iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1)
            && sizeof out - outLeft == 2)
            ch = static_cast<char16_t>(static_cast<unsigned char>(out[0])
                                       | (static_cast<unsigned char>(out[1]) << 8));
        else if (b < 0x80)
            ch = static_cast<char16_t>(b);
        t.toUnicode[static_cast<std::size_t>(b)] = ch;
        // When two bytes decode to the same character, the lower byte is kept for encoding. U+FFFD
        // is never encodable.
        if (ch != 0xFFFD && !t.fromUnicode.contains(ch))
            t.fromUnicode.insert(ch, static_cast<unsigned char>(b));
    }
    if (cd != iconv_t(-1))
        iconv_close(cd);
    return t;
}

const PageTable& table(SingleByteCodePage page)
{
    // call_once builds both tables on the first request from any thread; later calls return the
    // built statics.
    static std::once_flag once;
    static PageTable cp850;
    static PageTable cp1252;
    std::call_once(once, [] {
        cp850 = buildTable("CP850");
        cp1252 = buildTable("CP1252");
    });
    // Any page other than Cp850 gets the 1252 table.
    return page == SingleByteCodePage::Cp850 ? cp850 : cp1252;
}

} // namespace

bool fitsCodePage(QStringView text, SingleByteCodePage page)
{
    const PageTable* t = nullptr;
    for (const QChar c : text) {
        // ASCII is passed without a lookup, so text that is all ASCII never triggers the iconv
        // build.
        if (c.unicode() < 0x80)
            continue;
        if (!t)
            t = &table(page);
        if (!t->fromUnicode.contains(c.unicode()))
            return false;
    }
    return true;
}

QString charactersOutside(QStringView text, SingleByteCodePage page)
{
    QString out;
    const PageTable* t = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80)
            continue;
        if (!t)
            t = &table(page);
        if (t->fromUnicode.contains(c.unicode()))
            continue;
        // A high surrogate followed by a low one is taken as one character, so an emoji is listed
        // whole. Each character is listed once, in order of first appearance.
        const qsizetype length =
            c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView character = text.sliced(i, length);
        if (!out.contains(character))
            out += character;
        // Steps past the low surrogate already taken.
        i += length - 1;
    }
    return out;
}

std::optional<QByteArray> encodeCodePage(QStringView text, SingleByteCodePage page)
{
    QByteArray out;
    out.reserve(text.size());
    const PageTable* t = nullptr;
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            // Bytes below 0x80 are written as they are, matching how buildTable fills that range
            // when iconv fails.
            out.append(static_cast<char>(c.unicode()));
            continue;
        }
        if (!t)
            t = &table(page);
        const auto it = t->fromUnicode.constFind(c.unicode());
        // One character the page lacks makes the whole result empty; no partial bytes are
        // returned.
        if (it == t->fromUnicode.constEnd())
            return std::nullopt;
        out.append(static_cast<char>(*it));
    }
    return out;
}

QString decodeCodePage(QByteArrayView bytes, SingleByteCodePage page)
{
    const PageTable& t = table(page);
    QString out;
    out.reserve(bytes.size());
    // Every byte has a table entry, so decoding never fails; bytes the page lacks come out as
    // U+FFFD.
    for (const char b : bytes)
        out.append(QChar(t.toUnicode[static_cast<unsigned char>(b)]));
    return out;
}

} // namespace platform
