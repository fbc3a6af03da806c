#pragma once
// The data-folder manager: the tables registered with it and their file names, the folder the
// program works on, and the folder operations of the data-folder windows.

#include <QString>

#include <vector>

namespace platform::tables {
class TableSet;
struct TableDecl;
} // namespace platform::tables

namespace startup {

class MessageSink;

// One table registered with the data-folder manager.
struct RegisteredTable {
    QString label;                                    // "PAGAMENTO"
    QString defaultName;                              // "PAGAMENT": its short name in the folder
    QString explicitName;                             // a name of its own, or empty
    const platform::tables::TableDecl* decl = nullptr; // nullptr for TEXTO, a text-line file
};

// The 32 registered tables, in registration order.
const std::vector<RegisteredTable>& registeredTables();
// The keyed tables among them (every one but TEXTO), in registration order: the tables the
// start-up creates when missing and the layout conversion looks at.
std::vector<const platform::tables::TableDecl*> registeredDeclarations();
// The registered table of that label (case ignored), or nullptr.
const RegisteredTable* findRegisteredTable(const QString& label);
// The name a registered table's file takes in the data folder: the file part of an explicit
// full path, else the explicit name, else the default name. Keyed tables get ".TPS" added when
// the name has no extension; TEXTO keeps its bare name.
QString registeredFileName(const RegisteredTable& table);
// The file of a registered table in the given data folder.
QString registeredFilePath(const RegisteredTable& table, const QString& dataFolder);

// The folders, apart from the data folder, that hold tables: "PATHS" in the program folder,
// "WORK01" in the process's private work folder, "RunTimeF" in the common application-data
// folder. An empty folder leaves that table in the data folder.
struct OutsideFolders {
    QString program;
    QString work;
    QString commonData;
};

// The outcome of a folder operation; `error` is the Portuguese text for the user.
struct [[nodiscard]] PathResult {
    QString error;
    explicit operator bool() const { return error.isEmpty(); }
};

// Places Paths, WORK01 and RunTimeF in their own folders, whatever the data folder, so that
// the list of known data folders is the one of the program folder even before a data folder is
// known. Then makes sure the data folder exists, creating every missing level, and points the
// set at it (a relative data folder is taken inside the program folder): every registered table
// opens its file there. Tables already open keep their open file. Returns an error when no data
// folder is given, or it is missing and cannot be created; the set keeps its data folder then.
PathResult ApplyDataPath(platform::tables::TableSet& set, const QString& dataFolder,
                         const OutsideFolders& folders);

// How a choice of data folder ended.
enum class FolderChoice {
    Chosen,     // the folder exists (or was created): it is the data folder, marked chosen
    Declined,   // missing, and the user answered "Não" to creating it
    Refused,    // blank, or a folder of a Windows install: told, nothing created
};

// The process-wide data-folder manager, owned by the program's state. Each table set a
// procedure opens gets the folder through ApplyDataPath.
class DataPathManager {
public:
    // The program folder is also the data folder until one is chosen.
    explicit DataPathManager(OutsideFolders folders);

    const OutsideFolders& folders() const { return m_folders; }
    const QString& programFolder() const { return m_folders.program; }
    const QString& dataFolder() const { return m_dataFolder; }
    // Takes the folder as data folder without any check; a relative folder ("./DADOS") is
    // taken inside the program folder.
    void SetPath(const QString& folder);
    // The data folder with a trailing separator.
    QString DataFolderWithSlash() const;

    void SetFolderChosen() { m_folderChosen = true; }
    void ClearFolderChosen() { m_folderChosen = false; }
    bool IsFolderChosen() const { return m_folderChosen; }

    // Takes a folder the user named (a row of Paths, the default of [Preserved]) as data
    // folder, a relative one ("./DADOS") inside the program folder. An existing folder is
    // chosen at once. A missing one is created, every level, when the user answers "Sim" to
    // message 1; while creating fails message 3 is shown, followed by the level the system
    // refused, its reason and the mend, and the question asked again. A blank
    // path or a Windows one ("C:\DADOS", "\\servidor\dados") is refused with a message
    // and nothing is created, and so is a link whose folder is not there (an external disk
    // not plugged in), which the message names with where it leads. Only Chosen changes the
    // data folder and sets the chosen mark. The folder is kept as named (a link stays a link):
    // the start takes its real path (realFolderPath) when it opens it.
    FolderChoice ChooseFolder(const QString& folder, MessageSink& messages);

    // ApplyDataPath with this manager's folders.
    PathResult ApplyDataPath(platform::tables::TableSet& set) const;

private:
    OutsideFolders m_folders;
    QString m_dataFolder;
    bool m_folderChosen = false;
};

// Folder operations. Paths may use "\" or "/" as separator.

// True when the folder exists.
bool PathExists(const QString& folder);
// The folder by its real path, every link on the way followed: what the program uses once a
// folder is chosen, so that a folder reached through a link (a second disk mounted elsewhere, an
// external disk linked into the home folder) is used where it is, and a link changed while the
// program runs moves nothing under it. Of a folder not made yet, the part that exists is
// followed and the rest added as given. The tables refuse a link anywhere in their paths: the
// links inside the folder stay refused.
QString realFolderPath(const QString& folder);
// Creates every missing level of the folder; true when the folder exists afterwards.
bool CreateFolders(const QString& folder);
// Creates one folder; true when it was created.
bool CreateOneFolder(const QString& folder);
// The trimmed path with a "/" appended unless it already ends in a separator.
QString WithTrailingBackslash(const QString& path);
// Name and extension of the path, without its folders.
QString FileNamePart(const QString& path);
// The folders of a file name, with a trailing separator; empty for a bare name.
QString FolderOfFile(const QString& fileName);
// A path inside `base` as "./rest" ("./DADOS"), `base` itself as "."; any other path comes
// back unchanged. Names are compared with their case, as the file system does.
QString RelativeToCurrentFolder(const QString& path, const QString& base);

// A folder of a Windows install: one on a drive ("C:\DADOS", "c:") or a network share
// ("\\servidor\dados"). Such a folder cannot exist here, and taken as a name inside the
// program folder it would make folders called "C:".
bool isWindowsPath(const QString& path);

// The texts of the manager's five messages, all shown with the caption "Atenção": 1 asks
// whether to create a missing folder, 2 ends the program, 3 to 5 report a failure. Empty for
// any other number.
QString pathMessageText(int number);
// Shows message `number` with the caption "Atenção" and the information icon: 1 with "Sim"
// (the default) and "Não", the others with OK; `detail`, when given, follows the message's own
// text after a blank line. Returns true when the answer was "Sim". Message 2 only tells: ending
// the program is the caller's affair.
bool ShowPathMessage(MessageSink& messages, int number, const QString& detail = {});

} // namespace startup
