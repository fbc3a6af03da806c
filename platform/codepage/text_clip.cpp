// Text without the white space that ends it.
#include "platform/codepage/text_clip.h"

namespace platform {

QString trimmedEnd(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

} // namespace platform
