#pragma once
// The numbers typed in the photo editor's value windows, read through the pictures of their
// entries: the gamma ("n3.1"), the level and the contrast ("n3"), the new width and height
// ("n_6").

#include <QString>
#include <QStringView>

#include <optional>

namespace orders {

inline constexpr QStringView GammaPicture = u"n3.1";
inline constexpr QStringView LevelPicture = u"n3";      // the level and the contrast
inline constexpr QStringView SizePicture = u"n_6";      // the width and the height

// The value typed in an entry of `picture`: a decimal comma as the shop writes it ("2,5"), or
// a point where the picture is too narrow for a thousands point ("2.5", as the gamma window
// writes its range). Blank is 0. Nullopt for a text that is no value of the picture (letters,
// a sign, more decimals than it shows, a number wider than it): nothing of it is guessed.
std::optional<double> readPhotoValue(QStringView picture, QStringView typed);

// The value as its entry shows it ("2,5", "50").
QString showPhotoValue(QStringView picture, double value);

// What the clerk is told of `typed`, which readPhotoValue() refused, in the field `label`
// ("Nível"; empty in a window of one field): the text and what the field takes.
QString photoValueRefusal(const QString& label, QStringView typed, QStringView picture);

} // namespace orders
