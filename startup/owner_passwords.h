#pragma once
// The owner passwords the protected table files are sealed under, read by every program of the
// shop from one settings file of the user who runs it: "DONOS.INI" in the user's configuration
// folder ("~/.config/vestrina/DONOS.INI"), section [Donos], keys "Dados" (the data files),
// "Cadastros" (the registers) and "Auditoria" (the audit files). A key that is missing keeps
// its default. The file holds secrets: it is read only when it is a regular file of the user
// that nobody else may read or write (mode 600), never through a link; otherwise the program
// does not start.

#include "platform/tables/table.h"

#include <QString>

#include <optional>

namespace startup {

class DataContext;
class MessageSink;

// The settings file's path in the user's configuration folder.
QString ownerPasswordsFile();

// The owner passwords in `file` (the defaults where it says nothing, or when it is missing);
// `refused` is set to the file and, on a line of its own, what is wrong with it when it exists
// but cannot be used (a link, not a regular file, another user's, open to others, unreadable).
platform::tables::OwnerPasswords readOwnerPasswords(const QString& file,
                                                    QString* refused = nullptr);

// readOwnerPasswords of ownerPasswordsFile(); when the file cannot be used, a message saying
// why and nothing: the program ends.
std::optional<platform::tables::OwnerPasswords> ownerPasswordsOfTheUser(MessageSink& messages);

// What a station is told when its owner passwords do not open the files of the data folder
// (`file`, sealed under other passwords, is one of them): its DONOS.INI, or else the folder's
// salt file, differs from those the files were sealed with.
QString ownerPasswordsMismatchText(const QString& file);

// Tells it (caption "Senhas dos Donos") and ends the program with ErrorExitCode.
[[noreturn]] void RefuseOwnerPasswords(DataContext& ctx, const QString& file);

// Ends the program as RefuseOwnerPasswords does when a file of `folder` is sealed under other
// owner passwords than the context's; returns when they open every sealed file of it.
void CheckOwnerPasswords(DataContext& ctx, const QString& folder);

} // namespace startup
