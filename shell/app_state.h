#pragma once
// The values the whole program shares, created once by ProgramEntry (it outlives each run of
// Main) and touched only from the GUI thread. Nothing else in the program is mutable and global.
// A value that belongs to one part of the program (the order form's state, the report range,
// the grid reports' folder …) is declared by that part and kept here as one of its parts
// (AppState::part), reached through an accessor the part owns; this header never names it.

#include "platform/access/password_hash.h"
#include "platform/access/password_tries.h"
#include "platform/tables/hooks.h"
#include "platform/tables/table.h"
#include "shell/neat_message.h"
#include "shell/shell_services.h"
#include "startup/thread_hooks.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class QLockFile;

namespace platform::access {
class StationMark;
}

namespace startup {
class DataPathManager;
class MessageSink;
class ProgramHalt;
}

namespace shell {

// Folders the program works with; every path is built from one of them.
struct Folders {
    QString program;     // the executable's folder (or the override): vestrina.INI, preferences.ini …
    QString data;        // the chosen data folder
    QString work;        // the process's private work folder: ROL.TXT, temporario.jpg, WORK01 …
    QString userConfig;  // per-user configuration: WIN.INI, WALLPAPER.INI …
    QString commonData;  // common application data: RunTimeF
};

// The running version as the frame title and the version check show it.
struct VersionInfo {
    QString titleText = QStringLiteral("Controle de Vestrinaia-KTW");
    int major = 48;
    int minor = 30;
    int patch = 1;
    int build = 1252;
    std::int32_t buildDay = 81414;    // day number of the build date (23/11/2023)
    bool showInTitle = true;
};

// The operator logged in at this station.
struct OperatorSession {
    std::int64_t id = 0;     // 0: nobody logged in
    QString login;
    QString name;
    bool administrator = false;
};

// The three switches of ".\preferences.ini": 1 install our handler, 0 the runtime's, other
// values leave the choice alone; written back unchanged at shut-down.
struct HookSwitches {
    std::uint8_t messageHook = 1;
    std::uint8_t stopHook = 1;
    std::uint8_t haltHook = 1;
};

// The screen font every window takes (the font keys of vestrina.INI).
struct ScreenFont {
    QString name;
    int size = -1;
    int color = -1;
    int style = -1;
    int charset = -1;
    int mode = 3;
    bool disabled = false;              // "Disable" of the font keys, default 0
};

// Help tips and What's This: how every window shows the help of its controls.
struct HelpTips {
    QString popupText = QStringLiteral("&O que é isto ?");           // the context-menu item
    QString noHelpText = QStringLiteral("Sem Ajuda para este Tópico"); // a control without help
    QString caption = QStringLiteral("Controle de Vestrinaia");      // the tip window's caption
    std::uint32_t color = 0xFFFFFF;                                    // white, blue-green-red
    bool editable = false;
    bool stayOpen = true;
    bool variableWidth = true;
};

// The text search of the record forms' navigation bar, as its options window leaves it.
struct TextSearchOptions {
    QString text;             // glo:VCFSearchString, at most 60 characters
    bool ignoreCase = false;  // glo:VCFIgnoreCase
    int mode = 0;             // glo:VCFSearchMode: 2 searches the text fields
};

// Values kept for the whole run, one of each type, made (value-initialised) on first use. The
// store does not know the types: each is declared by the part of the program that owns it.
class AppStateParts {
public:
    AppStateParts() = default;
    AppStateParts(const AppStateParts&) = delete;
    AppStateParts& operator=(const AppStateParts&) = delete;

    template<class T>
    T& get()
    {
        const std::type_index key(typeid(T));
        auto found = m_parts.find(key);
        if (found == m_parts.end()) {
            Slot made(new T{}, [](void* p) { delete static_cast<T*>(p); });
            found = m_parts.emplace(key, std::move(made)).first;
        }
        return *static_cast<T*>(found->second.get());
    }

private:
    using Slot = std::unique_ptr<void, void (*)(void*)>;
    std::unordered_map<std::type_index, Slot> m_parts;
};

struct AppState {
    Folders folders;
    VersionInfo version;
    QString stationName;                 // the computer name, empty when unknown
    QString applicationTitle = QStringLiteral("VESTRINAIA");
    HookSwitches hooks;
    ScreenFont screenFont;
    HelpTips helpTips;                   // set at start for every window

    // [Preserved] of vestrina.INI, edited by the access parameters window.
    QString defaultPath;                 // GLO:DefaultPath
    std::uint8_t setDefaultPath = 0;     // GLO:SetDefaultPath
    // The switch holds a choice (read from the file or set in the access parameters window): a
    // folder picked at start then leaves it as it is. Only a first start, with no choice made,
    // turns it on for the folder picked.
    bool setDefaultPathChosen = false;

    OperatorSession operatorSession;
    std::shared_ptr<platform::access::StationMark> stationMark;  // this station among the connected
    // Argon2id cost of new password hashes (tests lower it).
    platform::access::HashCost passwordCost = platform::access::HashCost::interactive();
    // How long each statement of a context waits for a table another station holds, before
    // the table counts as locked (tests shorten it).
    int tableWaitMs = 5000;
    // Refused passwords at this station (login, screen lock, change of login) and the wait
    // they impose on the next try; tests give it their own clock.
    platform::access::PasswordThrottle passwordThrottle;
    std::shared_ptr<QLockFile> singleCopyLock;  // one running copy per user, held until the end
    std::int32_t currentDeliverer = 0;   // GLO:Entregador
    bool enterAsTab = false;             // copied from USU:ENTERTAB

    // Services shared by every context.
    startup::MessageSink* messages = nullptr;
    startup::ProgramHalt* halt = nullptr;
    std::shared_ptr<platform::tables::HookRegistry> tableHooks =
        std::make_shared<platform::tables::HookRegistry>();
    platform::tables::OwnerPasswords ownerPasswords = platform::tables::OwnerPasswords::defaults();
    startup::DataPathManager* dataPaths = nullptr;  // data-folder manager, owned by ProgramEntry
    std::function<void(const QString& text)> stop;  // a stop request: returns when the user goes on
    startup::ThreadHooks threadHooks;               // run by procedure contexts at start and end
    ShellServices services;                         // access, appearance, procedures by name
    std::vector<ProcedureContext*> liveContexts;    // contexts alive, for the table hooks (audit)
    bool screenFontRead = false;                    // the font keys were read by a Main of this run
    NeatMessageHook* neatMessage = nullptr;         // the message window: format codes, lists
    // The record each record form last completed, by procedure (LastSavedSettings included).
    std::map<QString, platform::tables::Record> formHistory;
    TextSearchOptions textSearch;                   // the navigation bar's text search
    QString nomeUsuario;                            // NOMEUSUARIO: shop name in report headings
    QString printerName;                            // the printer set-up's choice; empty: default
    AppStateParts parts;                            // each part's own values (part<T>())

    // The value of type T one part of the program keeps for the whole run (see AppStateParts).
    // Only the part that declares T calls this, through its own accessor.
    template<class T>
    T& part()
    {
        return parts.get<T>();
    }

    // "048.0030.01" for version 48.30.1.
    QString versionText() const
    {
        return QStringLiteral("%1.%2.%3")
            .arg(version.major, 3, 10, QLatin1Char('0'))
            .arg(version.minor, 4, 10, QLatin1Char('0'))
            .arg(version.patch, 2, 10, QLatin1Char('0'));
    }
};

} // namespace shell
