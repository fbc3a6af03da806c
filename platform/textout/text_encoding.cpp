// UTF-8 with strict checks; the single-byte pages come from the shared code-page tables.
#include "platform/textout/text_encoding.h"

#include "platform/codepage/codepage.h"

#include <QStringDecoder>

namespace platform::textout {

namespace {

// Every encoding but Oem850 maps to Cp1252; encodeText calls this only when the encoding is not
// UTF-8.
SingleByteCodePage singleBytePage(TextEncoding encoding)
{
    return encoding == TextEncoding::Oem850 ? SingleByteCodePage::Cp850
                                            : SingleByteCodePage::Cp1252;
}

} // namespace

std::optional<QByteArray> encodeText(QStringView text, TextEncoding encoding, qsizetype* badIndex)
{
    if (encoding != TextEncoding::Utf8) {
        // The whole text is encoded first; only on failure is it scanned character by character,
        // so finding badIndex costs nothing on success.
        if (auto bytes = encodeCodePage(text, singleBytePage(encoding)))
            return bytes;
        if (badIndex) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (!fitsCodePage(text.sliced(i, 1), singleBytePage(encoding))) {
                    *badIndex = i;
                    break;
                }
            }
        }
        return std::nullopt;
    }
    // A lone surrogate is the one thing UTF-8 cannot hold.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A valid high–low pair is stepped over as one character. For example, with "a", then a
        // pair at 1–2, then a lone low surrogate at 3, badIndex becomes 3.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
    }
    return text.toUtf8();
}

std::optional<QString> decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding != TextEncoding::Utf8)
        return decodeCodePage(bytes, singleBytePage(encoding));
    // Stateless: each call decodes its bytes alone, so a sequence cut off at the end counts as an
    // error instead of waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace platform::textout
