#pragma once
// Fixed-size text without the blanks that pad it, and text without the white space that ends it.

#include <QString>

namespace platform {

// The text without its trailing blanks (spaces only: a tab or a line break stays), as fixed-size
// STRING fields are stored, shown and compared. Takes QString, QStringView, QByteArray or
// QByteArrayView; a view comes back as a view of the same text, nothing copied.
template <class Text>
Text clipped(Text text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    text.truncate(n);
    return text;
}

// The text without any trailing white space (blanks, tabs, line breaks): for a name or a title
// typed by the user or read from a file, where whatever blank ends it is padding.
QString trimmedEnd(const QString& text);

} // namespace platform
