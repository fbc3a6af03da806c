#pragma once
// The 100 text keys between a low and a high key text that a browse gives to the positions of
// its vertical scroll thumb.

#include <QString>

#include <cstdint>

namespace startup {

// Each browse keeps its own object, so two browses filling their thumb tables never mix their
// steps. InitStepStrings starts over; NextStepString then gives the 100 texts in turn.
//
// The texts are counted in a number system whose digits are the characters a key may hold,
// taken in ascending character code (1 to 255): the common prefix of low and high stays, and
// the four characters after it are spread evenly, the step cut to a whole number.
class StepStrings {
public:
    static constexpr int Steps = 100;
    static constexpr int Width = 4;   // characters spread after the common prefix

    // Character classes, combined as bits.
    static constexpr std::uint8_t Letters = 1;       // A-Z (upper case only, unless LowerCase)
    static constexpr std::uint8_t Punctuation = 2;   // the 30 marks of punctuationMarks()
    static constexpr std::uint8_t Digits = 4;        // 0-9
    static constexpr std::uint8_t LowerCase = 8;     // with Letters: a-z as well

    // `lettersOnly` replaces the classes by Letters. Both texts are cut to `keyLength`; a high
    // text shorter than that is filled up with the last character of the set, so that it
    // covers every key that starts with it.
    void InitStepStrings(const QString& low, const QString& high, int keyLength,
                         std::uint8_t classes, bool lettersOnly);

    // The first call gives the prefix and the low four characters, the 100th the prefix and the
    // high ones, call k the prefix and the characters of (k - 1) steps past the low ones.
    QString NextStepString();

    // The characters a key may hold for these classes, in ascending code.
    static QString characterSet(std::uint8_t classes);
    // The marks taken with Punctuation (the last one is a blank).
    static QString punctuationMarks();

    const QString& prefix() const { return m_prefix; }

private:
    std::int64_t valueOf(const QString& text) const;
    QString textOf(std::int64_t value) const;

    QString m_set;
    QString m_prefix;
    QString m_low;
    QString m_high;
    std::int64_t m_lowValue = 0;
    std::int64_t m_highValue = 0;
    std::int64_t m_step = 0;
    int m_count = 0;
};

} // namespace startup
