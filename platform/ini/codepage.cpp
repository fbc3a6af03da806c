// Windows-1252 and code page 850 tables, and UTF-8 with strict error checks.
#include "platform/ini/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace platform {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0xA0..0xFF are the Latin-1 characters of the same value.
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined and kept as the control of the same value.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code page 850 bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> Oem850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Below 0x80 a byte maps to itself on either page. Code page 850 takes every high byte from its
// table at byte − 0x80. Windows-1252 uses its table only for 0x80..0x9F: 0x9F reads index 31,
// while 0xE9 maps to U+00E9.
char16_t singleByteToUnicode(unsigned char byte, CodePage page)
{
    if (byte < 0x80)
        return byte;
    if (page == CodePage::Oem850)
        return Oem850High[byte - 0x80];
    return byte < 0xA0 ? Windows1252High[byte - 0x80] : char16_t(byte);
}

// The byte for one UTF-16 unit, or -1 when the page has none.
int unicodeToSingleByte(char16_t ch, CodePage page)
{
    // The reverse mapping, by a linear search of the page's table: the byte is the position found
    // plus 0x80. For Windows-1252 the search covers only the 32 entries for 0x80..0x9F, after
    // 0xA0..0xFF are taken by value.
    if (ch < 0x80)
        return ch;
    if (page == CodePage::Windows1252 && ch >= 0xA0 && ch <= 0xFF)
        return ch;
    const char16_t* table = page == CodePage::Oem850 ? Oem850High.data() : Windows1252High.data();
    const int size = page == CodePage::Oem850 ? int(Oem850High.size())
                                              : int(Windows1252High.size());
    for (int i = 0; i < size; ++i) {
        if (table[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    // The decoded text is thrown away; only the decoder's error flag answers.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder(bytes);
    return !decoder.hasError();
}

// UTF-8 gives nothing on any invalid sequence. The single-byte pages map every byte, so they never
// fail and give one UTF-16 unit per byte.
std::optional<QString> decodeText(QByteArrayView bytes, CodePage page)
{
    if (page == CodePage::Utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(singleByteToUnicode(static_cast<unsigned char>(bytes[i]), page));
    return text;
}

std::optional<QByteArray> encodeText(QStringView text, CodePage page, qsizetype* badIndex)
{
    if (page == CodePage::Utf8) {
        // A lone surrogate is the only thing UTF-8 cannot hold.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            // A high surrogate followed by a low one is skipped as a pair. A low one alone, or a
            // high one at the end or before anything else, fails at its own index: for "a"
            // followed by a lone high surrogate, badIndex is 1.
            const bool pairStart = ch.isHighSurrogate() && i + 1 < text.size()
                && text[i + 1].isLowSurrogate();
            if (pairStart) {
                ++i;
            } else if (ch.isSurrogate()) {
                if (badIndex)
                    *badIndex = i;
                return std::nullopt;
            }
        }
        return text.toUtf8();
    }
    // One byte per UTF-16 unit. A character outside the page fails at its first unit, and badIndex
    // is written only on failure.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = unicodeToSingleByte(text[i].unicode(), page);
        if (byte < 0) {
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        bytes[i] = static_cast<char>(byte);
    }
    return bytes;
}

QString decodeUtf8OrWindows1252(QByteArrayView bytes)
{
    static constexpr char Bom[] = "\xEF\xBB\xBF";
    // The Bom bytes are dropped only at the very start. They stay dropped for the Windows-1252
    // fallback as well.
    if (bytes.startsWith(QByteArrayView(Bom, 3)))
        bytes = bytes.sliced(3);
    if (auto text = decodeText(bytes, CodePage::Utf8))
        return *text;
    // Strict UTF-8 first. Windows-1252 always returns text, so this result is never empty.
    return *decodeText(bytes, CodePage::Windows1252);
}

} // namespace platform
