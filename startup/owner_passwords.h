#pragma once
// The owner passwords the protected table files are sealed under, read by every program of the
// shop from one settings file of the user who runs it: "DONOS.INI" in the user's configuration
// folder ("~/.config/vestrina/DONOS.INI"), section [Donos], keys "Dados" (the data files),
// "Cadastros" (the registers) and "Auditoria" (the audit files). A key that is missing keeps
// its default. The file holds secrets: it is read only when it is a regular file of the user
// that nobody else may read or write (mode 600); otherwise the defaults are used.

#include "platform/tables/table.h"

#include <QString>

namespace startup {

// The settings file's path in the user's configuration folder.
QString ownerPasswordsFile();

// The owner passwords in `file` (the defaults where it says nothing); `refused` is set to why
// the file was not read when it exists but may be read or written by others.
platform::tables::OwnerPasswords readOwnerPasswords(const QString& file,
                                                    QString* refused = nullptr);

// readOwnerPasswords of ownerPasswordsFile(), a refusal told on the standard error.
platform::tables::OwnerPasswords ownerPasswordsOfTheUser();

} // namespace startup
