// ANSI and OEM code pages against glibc's own tables, and strict UTF-8.
#include "platform/ini/codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>

using platform::CodePage;

namespace {

// What glibc makes of one byte in `charset`, as UTF-16; nullopt when it refuses the byte.
std::optional<char16_t> iconvByte(const char* charset, unsigned char byte)
{
    // iconv_open returns iconv_t(-1) when glibc lacks either charset, so a missing page reads as a
    // refused byte.
    iconv_t cd = iconv_open("UTF-16LE", charset);
    if (cd == iconv_t(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // A byte the charset does not define makes iconv return size_t(-1); output other than exactly
    // two bytes (one UTF-16 unit) is also treated as a refusal.
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1) || sizeof out - outLeft != 2)
        return std::nullopt;
    // UTF-16LE puts the low byte first, so out = {0xAC, 0x20} gives U+20AC.
    return char16_t(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
}

} // namespace

TEST(CodePage, singleBytePagesMatchGlibcAndRoundTrip)
{
    struct Page { CodePage page; const char* charset; };
    for (const auto& p : {Page{CodePage::Windows1252, "CP1252"}, Page{CodePage::Oem850, "CP850"}}) {
        // Without this check every byte would take the fallback branch below and the comparison
        // would pass without testing anything.
        ASSERT_TRUE(iconvByte(p.charset, 'A')) << "glibc has no " << p.charset;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const auto text = platform::decodeText(QByteArrayView(&byte, 1), p.page);
            ASSERT_TRUE(text && text->size() == 1) << p.charset << " " << b;
            if (const auto expected = iconvByte(p.charset, static_cast<unsigned char>(b)))
                EXPECT_EQ(text->at(0).unicode(), *expected) << p.charset << " byte " << b;
            else   // the bytes Windows-1252 leaves undefined
                EXPECT_EQ(text->at(0).unicode(), b) << p.charset << " byte " << b;
            // Encoding the decoded character must give back the same byte, so each page maps its
            // 256 bytes one-to-one.
            EXPECT_EQ(platform::encodeText(*text, p.page), QByteArray(1, byte))
                << p.charset << " byte " << b;
        }
    }
}

TEST(CodePage, refusesCharactersThePageCannotHold)
{
    // bytes is nullopt when encodeText must refuse; bad is the index of the first character the
    // page cannot hold, or -1. For example, in "R$ 10 €" the euro sign is at index 6, which OEM
    // 850 lacks.
    struct Case { const char* utf8; CodePage page; std::optional<QByteArray> bytes; qsizetype bad; };
    const Case cases[] = {
        {"Calça ação", CodePage::Windows1252, QByteArray("Cal\xe7" "a a\xe7\xe3o"), -1},
        {"Calça ação", CodePage::Oem850, QByteArray("Cal\x87" "a a\x87\xc6o"), -1},
        {"R$ 10 €", CodePage::Windows1252, QByteArray("R$ 10 \x80"), -1},
        {"R$ 10 €", CodePage::Oem850, std::nullopt, 6},
        {"seta → aqui", CodePage::Windows1252, std::nullopt, 5},
        {"╔═╗", CodePage::Windows1252, std::nullopt, 0},
        {"╔═╗", CodePage::Oem850, QByteArray("\xc9\xcd\xbb"), -1},
        {"日本", CodePage::Utf8, QByteArray("\xe6\x97\xa5\xe6\x9c\xac"), -1},
    };
    for (const auto& c : cases) {
        // bad starts at -1, so a successful encode that leaves it unwritten still matches the
        // expected -1.
        qsizetype bad = -1;
        EXPECT_EQ(platform::encodeText(QString::fromUtf8(c.utf8), c.page, &bad), c.bytes)
            << c.utf8;
        EXPECT_EQ(bad, c.bad) << c.utf8;
    }
    // A lone surrogate cannot be written as UTF-8 either.
    const QChar lone[] = {QChar(u'a'), QChar(char16_t(0xD800)), QChar(u'b')};
    qsizetype bad = -1;
    // The surrogate 0xD800 sits at index 1, between 'a' and 'b'.
    EXPECT_FALSE(platform::encodeText(QStringView(lone, 3), CodePage::Utf8, &bad));
    EXPECT_EQ(bad, 1);
}

TEST(CodePage, utf8ThatIsNotValidIsRefusedOrReadAsWindows1252)
{
    // These cover a lead byte without a continuation, an overlong form, an encoded surrogate, a
    // truncated sequence, Latin-1 text and a byte UTF-8 never uses.
    const QByteArray invalid[] = {"\xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82",
                                  "Descri\xe7\xe3o", "\xFF"};
    for (const auto& bytes : invalid) {
        EXPECT_FALSE(platform::isValidUtf8(bytes)) << bytes.toHex().toStdString();
        EXPECT_FALSE(platform::decodeText(bytes, CodePage::Utf8)) << bytes.toHex().toStdString();
    }
    EXPECT_TRUE(platform::isValidUtf8("Descri\xc3\xa7\xc3\xa3o"));
    // Invalid UTF-8 falls back to Windows-1252, where 0xE7 is ç and 0xE3 is ã.
    EXPECT_EQ(platform::decodeUtf8OrWindows1252("Descri\xe7\xe3o"), QString::fromUtf8("Descrição"));
    EXPECT_EQ(platform::decodeUtf8OrWindows1252("Descri\xc3\xa7\xc3\xa3o"),
              QString::fromUtf8("Descrição"));
    // A leading UTF-8 byte-order mark is dropped rather than kept as a character.
    EXPECT_EQ(platform::decodeUtf8OrWindows1252("\xEF\xBB\xBFok"), "ok");
}
