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
// no longer be read (damaged, cut short, empty), or that was sealed under other owner passwords
// than the shop's (or another salt), is moved aside and a new one made, which is told once. A
// history is moved aside, made or sealed only under the shop's owner passwords: while this
// station's are not known to be those (see judgePasswordsBy), one that refuses them is left as
// it is. A write the disk has no room for leaves the history as it was, and is told once.
class AutoCompleteHistory {
public:
    static constexpr int MaxValues = 50;    // texts kept per control; the oldest go first

    explicit AutoCompleteHistory(QString programFolder,
                                 platform::tables::OwnerPasswords owners =
                                     platform::tables::OwnerPasswords::defaults());

    // The texts of the control, newest first. A history not made yet is not made here.
    QStringList values(const QString& procedure, const QString& control) const;
    // Keeps a text (trailing blanks removed) as the newest of the control; a blank text is
    // left out. Returns the outcome of the write: a text the field cannot hold is refused
    // and the history is left as it was. After a write the disk had no room for, the next
    // ones of this object are not tried.
    platform::tables::Status remember(const QString& procedure, const QString& control,
                                      const QString& value) const;

    // Who is told, in a sentence for the user, that the history was moved aside or that the
    // disk had no room for a text.
    void tellTheUser(std::function<void(const QString&)> tell);
    // Whether this station's owner passwords are the shop's: those of the data folder's files.
    // Until it says so, a history that refuses them is not touched (a station whose own
    // DONOS.INI is wrong is refused at its start, and keeps its history), a missing one is not
    // made and one in clear not sealed. Without it the passwords are taken as the shop's.
    void judgePasswordsBy(std::function<bool()> passwordsRight);

private:
    enum class AsideReason { Unreadable, OtherPasswords };

    platform::tables::Status openOrRemake(platform::tables::Table<EasyAutoEntryRecord>& t,
                                          bool create) const;
    platform::tables::Status openHistory(platform::tables::Table<EasyAutoEntryRecord>& t,
                                         bool create) const;
    // Moves the file of `t` aside (closing it) and tells why; false when it is still under its
    // name.
    bool moveAside(platform::tables::Table<EasyAutoEntryRecord>& t, AsideReason why) const;
    bool passwordsRight() const;
    platform::tables::Status rememberIn(platform::tables::Table<EasyAutoEntryRecord>& t,
                                        const QString& procedure, const QString& control,
                                        const QString& text, bool& failedReading) const;
    void tell(const QString& text) const;

    QString m_folder;
    platform::tables::OwnerPasswords m_owners;
    std::function<void(const QString&)> m_tell;
    std::function<bool()> m_passwordsRight;
    mutable bool m_diskFull = false;   // told, and no further write tried
};

} // namespace shell
