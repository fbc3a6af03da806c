// Evenly spaced text keys for the scroll thumb of a browse.
//
// A key text is read as a number in base n + 1, n being the size of the character set: each
// character is the digit of its place in the set (1 to n), and 0 stands for "no character",
// as past the end of a shorter text.
#include "startup/step_strings.h"

#include <algorithm>

namespace startup {

namespace {

std::int64_t power(std::int64_t base, int exponent)
{
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

} // namespace

QString StepStrings::punctuationMarks()
{
    return QString::fromUtf8("`!\"£$%^&*()'-=_+][#;~@:/.,?\\| ");
}

QString StepStrings::characterSet(std::uint8_t classes)
{
    const QString marks = punctuationMarks();
    QString set;
    for (char16_t code = 1; code <= 255; ++code) {
        const QChar ch(code);
        const bool upper = code >= u'A' && code <= u'Z';
        const bool lower = code >= u'a' && code <= u'z';
        const bool take = ((classes & Digits) && code >= u'0' && code <= u'9')
            || ((classes & Punctuation) && marks.contains(ch))
            || ((classes & Letters) && (upper || (lower && (classes & LowerCase))));
        if (take)
            set.append(ch);
    }
    return set;
}

void StepStrings::InitStepStrings(const QString& low, const QString& high, int keyLength,
                                  std::uint8_t classes, bool lettersOnly)
{
    if (lettersOnly)
        classes = Letters;
    m_set = characterSet(classes);
    keyLength = std::max(keyLength, 0);

    const QString lowKey = low.left(keyLength);
    QString highKey = high.left(keyLength);
    if (!m_set.isEmpty() && highKey.size() < keyLength)
        highKey.append(QString(keyLength - highKey.size(), m_set.back()));

    qsizetype common = 0;
    while (common < lowKey.size() && common < highKey.size() && lowKey[common] == highKey[common])
        ++common;
    m_prefix = lowKey.left(common);
    m_low = lowKey.mid(common, Width);
    m_high = highKey.mid(common, Width);
    if ((classes & Letters) && !(classes & LowerCase)) {
        m_low = m_low.toUpper();
        m_high = m_high.toUpper();
    }

    m_lowValue = valueOf(m_low);
    m_highValue = valueOf(m_high);
    // Whole steps: the keys never pass the high one before the last call.
    m_step = (m_highValue - m_lowValue) / (Steps - 1);
    m_count = 0;
}

QString StepStrings::NextStepString()
{
    ++m_count;
    if (m_count == 1)
        return m_prefix + m_low;
    if (m_count == Steps)
        return m_prefix + m_high;
    return m_prefix + textOf(m_lowValue + m_step * (m_count - 1));
}

std::int64_t StepStrings::valueOf(const QString& text) const
{
    const std::int64_t base = m_set.size() + 1;
    std::int64_t value = 0;
    for (int i = 0; i < Width; ++i) {
        const qsizetype place = i < text.size() ? m_set.indexOf(text[i]) + 1 : 0;
        value = value * base + place;
    }
    return value;
}

QString StepStrings::textOf(std::int64_t value) const
{
    const std::int64_t base = m_set.size() + 1;
    value = std::clamp<std::int64_t>(value, 0, power(base, Width) - 1);
    QString text;
    for (int i = Width - 1; i >= 0; --i) {
        const std::int64_t digit = value / power(base, i) % base;
        // "No character" ends the text: a character after it would sort the key after the
        // ones that follow it.
        if (digit == 0)
            break;
        text.append(m_set[digit - 1]);
    }
    return text;
}

} // namespace startup
