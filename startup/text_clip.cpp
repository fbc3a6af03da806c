// Clipping the trailing blanks of fixed-size text.
#include "startup/text_clip.h"

namespace startup {

QString clipped(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace startup
