// The C library's numbers kept in "C".
#include "shell/numeric_locale.h"

#include <clocale>

namespace shell {

void keepNumbersInCLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace shell
