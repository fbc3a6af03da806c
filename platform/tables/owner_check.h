#pragma once
// Whether a station's owner passwords open the sealed files of a folder.

#include "platform/tables/status.h"

#include <QString>

namespace platform::tables {

struct OwnerPasswords;

// The engine code of our refusal (with 5, "Acesso negado") of a sealed file that the station's
// owner password does not open, or of a table the station would seal under another password
// than the folder's files.
inline constexpr int OwnerPasswordRefused = -5;
inline bool refusedOwnerPassword(const Status& s)
{
    return s.is(Code::AccessDenied) && s.engineCode == OwnerPasswordRefused;
}

// The first file of `folder` sealed under another owner password than the one `owners` give
// for its role: a station whose passwords (or whose copy of the folder's salt file) differ from
// those the folder's files were sealed with. Empty when every sealed file opens under `owners`,
// or when the folder's salt cannot be read (the opening says so). Derives the keys it needs,
// once per process, only for the roles the folder has sealed files of.
QString fileSealedUnderOtherPasswords(const QString& folder, const OwnerPasswords& owners);

} // namespace platform::tables
