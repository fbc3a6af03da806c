// Names escaped for a message and quoted for a shell, by the class of each character.
#include "platform/files/shown_name.h"

#include <QChar>
#include <QFile>

#include <utility>

namespace platform::files {

namespace {

// Whether a message shows `c` escaped: a character the screen or a terminal does not print as
// it is (it acts, or it is invisible, or it breaks the line).
bool escaped(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The UTF-8 sequence starting at `bytes[at]`: its code point and length, or length 0 when the
// byte there does not start a valid one (Python's decoder takes the same sequences).
std::pair<char32_t, int> utf8At(const QByteArray& bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = b(at);
    if (first < 0x80)
        return {first, 1};
    int length = 0;
    char32_t c = 0, least = 0;
    if (first >= 0xC2 && first <= 0xDF)
        length = 2, c = first & 0x1F, least = 0x80;
    else if (first >= 0xE0 && first <= 0xEF)
        length = 3, c = first & 0x0F, least = 0x800;
    else if (first >= 0xF0 && first <= 0xF4)
        length = 4, c = first & 0x07, least = 0x10000;
    else
        return {0, 0};
    if (at + length > bytes.size())
        return {0, 0};
    for (int i = 1; i < length; ++i) {
        if ((b(at + i) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (b(at + i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

// Walks the name's bytes: `plain` for each character shown as it is (with its bytes),
// `escape` for each one escaped (its code point, or 0 with its one byte that is not UTF-8).
template <typename Plain, typename Escape>
void walkName(const QByteArray& name, Plain plain, Escape escape)
{
    for (qsizetype at = 0; at < name.size();) {
        const auto [c, length] = utf8At(name, at);
        if (length == 0) {
            escape(char32_t{0}, name.mid(at, 1));
            ++at;
            continue;
        }
        if (escaped(c))
            escape(c, name.mid(at, length));
        else
            plain(name.mid(at, length));
        at += length;
    }
}

QString hex(uint value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

QString shownName(const QByteArray& name)
{
    QString shown;
    walkName(
        name, [&](const QByteArray& bytes) { shown += QString::fromUtf8(bytes); },
        [&](char32_t c, const QByteArray& bytes) {
            if (c == 0 && bytes != QByteArray(1, '\0'))
                shown += QStringLiteral("\\x") + hex(static_cast<unsigned char>(bytes[0]), 2);
            else if (c < 0x80)
                shown += QStringLiteral("\\x") + hex(c, 2);
            else if (c < 0x10000)
                shown += QStringLiteral("\\u") + hex(c, 4);
            else
                shown += QStringLiteral("\\U") + hex(c, 8);
        });
    return shown;
}

QString shownPath(const QString& path)
{
    return shownName(QFile::encodeName(path));
}

QString shellQuoted(const QByteArray& word)
{
    bool plainOnly = true;
    walkName(word, [](const QByteArray&) {}, [&](char32_t, const QByteArray&) { plainOnly = false; });
    if (plainOnly)
        return QLatin1Char('\'') + QString::fromUtf8(word).replace(QLatin1Char('\''),
                                                                   QStringLiteral("'\\''"))
            + QLatin1Char('\'');
    QString quoted = QStringLiteral("$'");
    walkName(
        word,
        [&](const QByteArray& bytes) {
            if (bytes == "\\" || bytes == "'")
                quoted += QLatin1Char('\\');
            quoted += QString::fromUtf8(bytes);
        },
        [&](char32_t, const QByteArray& bytes) {
            for (const char b : bytes)
                quoted += QStringLiteral("\\x") + hex(static_cast<unsigned char>(b), 2);
        });
    return quoted + QLatin1Char('\'');
}

} // namespace platform::files
