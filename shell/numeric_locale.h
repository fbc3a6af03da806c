#pragma once
// The C library's numbers under a Brazilian environment.

namespace shell {

// Puts the C library's numeric locale back to "C" once the application object has set every
// locale category from the environment (LANG=pt_BR.UTF-8 would give printf a decimal comma).
// The libraries that write files with the C library (the spreadsheet writer, the barcode
// encoder) then write numbers as their formats require; people's numbers are formatted through
// QLocale. Call right after the application object is made, before any file is written.
void keepNumbersInCLocale();

} // namespace shell
