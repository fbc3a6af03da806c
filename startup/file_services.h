#pragma once
// Deleting a file by name, and writing one text to the end of a file or to a printer port.

#include "platform/textout/target_output.h"

#include <QByteArrayView>
#include <QString>

namespace startup {

// Deletes the file `name` ("\" or "/" between folders, trailing blanks ignored). Returns true
// when the deletion failed: the file is missing, is a folder or could not be removed.
bool DeleteFileSimple(const QString& name);

// Writes `text` (bytes as the file or printer expects them) to `target`:
// - with `addLineEnd`, the text followed by CR LF, except a text that is a lone form feed once
//   trailing blanks are cut, which goes alone (an empty text gives CR LF alone); without it,
//   the text up to its last non-blank character, so control sequences go out exactly;
// - "LPT1", "COM2" ... go to the device that section [Portas] of `iniFile` maps them to,
//   without seeking; an unmapped port writes nothing and gives code 1;
// - any other name is a file, created when missing (not its folder) and always appended to,
//   network folders included.
// code(): 0 written, 1 cannot open or create, 2 short write (also a text past 1,024,000 bytes,
// refused whole), 3 close failed, 4 cannot move to the end. A failed write to a file takes
// back what it had added; `text` of the outcome says in Portuguese what went wrong.
platform::textout::WriteOutcome WriteTextToFileOrPort(const QString& target, QByteArrayView text,
                                                      bool addLineEnd, const QString& iniFile);

} // namespace startup
