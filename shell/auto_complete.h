#pragma once
// The entry history behind the fields' auto-complete: the texts typed into a control of a
// procedure, kept in the table EasyAutoEntry of the program folder (prefix EAE), shared by
// every workstation that runs the program from that folder.

#include "platform/tables/typed.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace shell {

struct EasyAutoEntryRecord {
    QString procedure;        // STRING(40) the procedure's name: "Cadastra_usuarios"
    QString control;          // STRING(60) the control's name with "?": "?USU:USUARIOEMPRESA"
    QString value;            // STRING(255) a text accepted in that control
    std::int32_t used = 0;    // how recent the text is: the highest is the last one accepted
};

// Key CHAVE_01 (procedure, control, value) is unique; CHAVE_02 (procedure, control, used)
// gives the texts from the oldest to the newest.
const platform::tables::TableDef<EasyAutoEntryRecord>& easyAutoEntryTable();

// The history of one program folder. Every call opens the file, does its work and closes it
// again, so nothing is held while the user types; a file that cannot be opened or created
// leaves the fields without suggestions and is never an error the user sees. A file that can
// no longer be read (damaged, cut short, empty, sealed under another salt) is moved aside and
// a new one made, which is told once, through tellWhenMovedAside.
class AutoCompleteHistory {
public:
    static constexpr int MaxValues = 50;    // texts kept per control; the oldest go first

    explicit AutoCompleteHistory(QString programFolder,
                                 platform::tables::OwnerPasswords owners =
                                     platform::tables::OwnerPasswords::defaults());

    // The texts of the control, newest first.
    QStringList values(const QString& procedure, const QString& control) const;
    // Keeps a text (trailing blanks removed) as the newest of the control; a blank text is
    // left out. Returns the outcome of the write: a text the field cannot hold is refused
    // and the history is left as it was.
    platform::tables::Status remember(const QString& procedure, const QString& control,
                                      const QString& value) const;

    // Who is told, in a sentence for the user, that the unreadable history was moved aside.
    void tellWhenMovedAside(std::function<void(const QString&)> tell);

private:
    platform::tables::Status openOrRemake(platform::tables::Table<EasyAutoEntryRecord>& t) const;
    // Moves the unreadable file of `t` aside (closing it) and tells so; false when it is still
    // under its name.
    bool moveAside(platform::tables::Table<EasyAutoEntryRecord>& t) const;
    platform::tables::Status rememberIn(platform::tables::Table<EasyAutoEntryRecord>& t,
                                        const QString& procedure, const QString& control,
                                        const QString& text) const;

    QString m_folder;
    platform::tables::OwnerPasswords m_owners;
    std::function<void(const QString&)> m_tell;
};

} // namespace shell
