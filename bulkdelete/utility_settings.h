#pragma once
// The utility's data folder: where it is remembered (PATHEXCLUI.INI in the user's own
// configuration folder), how a typed folder is taken, and the check that it holds the order
// tables before anything is saved or run.

#include <QString>

#include <optional>

namespace bulkdelete {

// "PATHEXCLUI.INI" in the given per-user configuration folder.
QString settingsFilePath(const QString& userConfigFolder);
// The per-user configuration folder of the running program.
QString userConfigFolder();

// [PathExclui] "Pasta" of the settings file; when it has none, the data folder the main program
// uses ([Preserved] "GLO:DefaultPath" of vestrina.INI in the program folder), else empty.
QString readDataFolder(const QString& settingsFile, const QString& programFolder);
// Writes [PathExclui] "Pasta"; false when the file could not be written (it is then as it was).
bool writeDataFolder(const QString& settingsFile, const QString& folder);

// The folder as typed, without blanks around it and without one closing "\" or "/" (a root
// keeps its own); "\" is taken as "/".
QString trimmedFolder(const QString& typed);
// Why the folder cannot be used: empty, missing, in the middle of a restore (what its mark
// says), or without SERVICO.TPS, ITENS.TPS and PAGAMENT.TPS. Nothing when it can.
std::optional<QString> folderProblem(const QString& folder);

} // namespace bulkdelete
