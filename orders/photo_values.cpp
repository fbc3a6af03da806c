// Reading and showing the photo editor's typed values.
#include "orders/photo_values.h"

#include "platform/picture/picture.h"

#include <cmath>

namespace orders {

namespace {

// The widest number the shop writes without a thousands point ("999"): a point in a picture
// that narrow can only be the decimal mark.
constexpr int NarrowestWithThousands = 5;

// The divisor for a raw value with `places` decimals: two places give 100, so a raw 250 reads as
// 2.5.
double scale(int places)
{
    return std::pow(10.0, places);
}

} // namespace

std::optional<double> readPhotoValue(QStringView picture, QStringView typed)
{
    const auto compiled = platform::Picture::compile(picture);
    // A picture that does not compile reads no text at all.
    if (!compiled)
        return std::nullopt;
    QString text = typed.trimmed().toString();
    // One point becomes the decimal comma only if the picture has decimals, is narrower than five,
    // and the text has no comma: the gamma's "2.5" becomes "2,5".
    if (compiled->places() > 0 && compiled->width() < NarrowestWithThousands
        && !text.contains(u',') && text.count(u'.') == 1)
        text.replace(u'.', u',');
    const auto raw = compiled->parseNumber(text, compiled->places());
    if (!raw)
        return std::nullopt;
    return static_cast<double>(*raw) / scale(compiled->places());
}

QString showPhotoValue(QStringView picture, double value)
{
    const auto compiled = platform::Picture::compile(picture);
    const int places = compiled ? compiled->places() : 0;
    // The value is scaled to a raw integer, rounded half away from zero: 2.25 with one place is
    // 22.5, which becomes 23.
    const auto raw = static_cast<std::int64_t>(std::llround(value * scale(places)));
    return platform::formatPicture(picture, raw, places).trimmed();
}

QString photoValueRefusal(const QString& label, QStringView typed, QStringView picture)
{
    const auto compiled = platform::Picture::compile(picture);
    const int places = compiled ? compiled->places() : 0;
    QString takes;
    // Without a compiled picture, places is 0 and the width told is 0.
    if (places == 0)
        takes = QStringLiteral("Informe um número inteiro, de até %1 algarismos.")
                    .arg(compiled ? compiled->width() : 0);
    else if (places == 1)
        takes = QStringLiteral("Informe um número com até uma casa decimal, como 2,5.");
    else
        takes = QStringLiteral("Informe um número com até %1 casas decimais.").arg(places);
    const QString where = label.isEmpty() ? QString() : QStringLiteral(" em ") + label;
    return QStringLiteral("Valor inválido%1: \"%2\".\n%3")
        .arg(where, typed.trimmed().toString(), takes);
}

} // namespace orders
