// The numbers typed in the photo editor's value windows, read through their entries' pictures:
// the shop's decimal comma kept, a point taken where it can only be the decimal mark, and every
// text that is no value refused rather than read as another number.
#include "orders/photo_values.h"

#include <gtest/gtest.h>

#include <optional>

using orders::GammaPicture;
using orders::LevelPicture;
using orders::SizePicture;

TEST(PhotoValues, readsWhatTheClerkTypedAndRefusesTheRest)
{
    struct Case {
        QStringView picture;
        const char* typed;
        std::optional<double> value;
    };
    const Case cases[] = {
        {GammaPicture, "0,5", 0.5},     {GammaPicture, "2,5", 2.5},
        {GammaPicture, "2.5", 2.5},     {GammaPicture, "0.5", 0.5},
        {GammaPicture, " 5 ", 5.0},     {GammaPicture, "", 0.0},
        {GammaPicture, "2,55", std::nullopt}, {GammaPicture, "2,5,3", std::nullopt},
        {GammaPicture, "2.5.3", std::nullopt}, {GammaPicture, "2,5.", std::nullopt},
        {GammaPicture, "abc", std::nullopt},  {GammaPicture, "-1", std::nullopt},
        {LevelPicture, "50", 50.0},     {LevelPicture, "100", 100.0},
        {LevelPicture, "50,0", 50.0},   {LevelPicture, "0,5", std::nullopt},
        {LevelPicture, "2.5", std::nullopt},  {LevelPicture, "1000", std::nullopt},
        {LevelPicture, "5a", std::nullopt},
        {SizePicture, "640", 640.0},    {SizePicture, "1.024", 1024.0},
        {SizePicture, "999999", 999999.0}, {SizePicture, "2,5", std::nullopt},
        {SizePicture, "1000000", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = orders::readPhotoValue(c.picture, QString::fromLatin1(c.typed));
        EXPECT_EQ(read, c.value) << c.picture.toString().toStdString() << " \"" << c.typed
                                 << "\"";
    }
}

TEST(PhotoValues, showsAValueAsItsEntryReadsIt)
{
    EXPECT_EQ(orders::showPhotoValue(GammaPicture, 2.5), QStringLiteral("2,5"));
    EXPECT_EQ(orders::showPhotoValue(GammaPicture, 0), QStringLiteral("0,0"));
    EXPECT_EQ(orders::showPhotoValue(LevelPicture, 50), QStringLiteral("50"));
    EXPECT_EQ(orders::showPhotoValue(SizePicture, 1024), QStringLiteral("1024"));
    for (const double v : {0.1, 0.3, 2.5, 5.0})
        EXPECT_EQ(orders::readPhotoValue(GammaPicture, orders::showPhotoValue(GammaPicture, v)),
                  v);
}
