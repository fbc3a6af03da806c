// EasyAutoEntry: the entry history table and its reads and writes.
#include "shell/auto_complete.h"

#include "platform/codepage/text_clip.h"
#include "platform/tables/file_family.h"
#include "platform/tables/owner_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace shell {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;

const tables::TableDef<EasyAutoEntryRecord>& easyAutoEntryTable()
{
    using R = EasyAutoEntryRecord;
    static const tables::TableDef<R> def{
        // Sealed as the registers are: the texts typed are clients' names, telephones and
        // addresses, and the operators' logins.
        {.label = "EasyAutoEntry", .prefix = "EAE", .file = "EasyAutoEntry",
         .owner = tables::OwnerRole::Register},
        {tables::text("PROCEDURE", &R::procedure, 40), tables::text("CONTROL", &R::control, 60),
         tables::text("VALUE", &R::value, 255), tables::column("USED", &R::used)},
        {tables::uniqueKey("CHAVE_01", {"PROCEDURE", "CONTROL", "VALUE"}),
         tables::dupKey("CHAVE_02", {"PROCEDURE", "CONTROL", "USED"})}};
    return def;
}

namespace {

// Only the user who runs the program reads or writes the history (and its journal, which
// takes the file's mode), and its lock file beside it once there is one.
void keepToTheUser(const QString& path)
{
    for (const QString& file : {path, path + QStringLiteral(".lck")})
        if (QFileInfo(file).isFile() && !QFileInfo(file).isSymLink())
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// A history written before it was sealed holds its texts in clear: they are copied into a
// sealed file that takes its place, and the clear file is gone. A copy that fails leaves the
// history empty rather than in clear.
Status sealPlainHistory(tables::Table<EasyAutoEntryRecord>& table)
{
    const QString path = table.filePath();
    std::vector<EasyAutoEntryRecord> kept;
    {
        tables::TableSet plain(QFileInfo(path).path(), {}, tables::OwnerPasswords{});
        auto& old = plain.table(easyAutoEntryTable());
        if (old.open(tables::OpenMode::Exclusive)) {
            old.setPhysical();
            while (old.next())
                kept.push_back(old.rec);
            old.close();
        }
    }
    if (Status s = tables::removeFileFamily(path); !s)
        return s;
    if (Status s = table.create(); !s)
        return s;
    keepToTheUser(path);
    if (Status s = table.open(); !s)
        return s;
    keepToTheUser(path);
    tables::Transaction tx(table.tableSet(), {&table}, 2000);
    for (const auto& r : kept) {
        table.rec = r;
        (void)table.add();
    }
    (void)tx.commit();
    return Status::ok();
}

// A history that can no longer be read as it stands: bytes changed or cut short, a file of no
// bytes. Every read of it would give nothing and every write fail, at every start. (One sealed
// under other owner passwords, or another salt, is told apart: refusedOwnerPassword.)
bool unreadable(const Status& s)
{
    return s.is(Code::InvalidDataFile) || s.is(Code::LayoutMismatch) || s.is(Code::InvalidKeyFile)
        || s.is(Code::KeysNeedRebuild) || s.is(Code::MemoMissing)
        || (s.is(Code::FileSystemError) && !tables::diskFull(s));
}

// The name the history is kept under when set aside: danificados/EasyAutoEntry.TPS.danificado
// beside it, or .danificado2, 3 … when that one is taken. In a folder of its own: a file
// sealed under another salt beside the tables would keep a new one from being sealed.
QString damagedName(const QString& path)
{
    const QFileInfo fi(path);
    const QString folder = fi.dir().filePath(QStringLiteral("danificados"));
    QDir().mkpath(folder);
    QString aside = QDir(folder).filePath(fi.fileName() + QStringLiteral(".danificado"));
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = QDir(folder).filePath(fi.fileName() + QStringLiteral(".danificado%1").arg(n));
    return aside;
}

using platform::clipped;

} // namespace

AutoCompleteHistory::AutoCompleteHistory(QString programFolder, tables::OwnerPasswords owners)
    : m_folder(std::move(programFolder)), m_owners(std::move(owners))
{
}

void AutoCompleteHistory::tellTheUser(std::function<void(const QString&)> tell)
{
    m_tell = std::move(tell);
}

void AutoCompleteHistory::judgePasswordsBy(std::function<bool()> passwordsRight)
{
    m_passwordsRight = std::move(passwordsRight);
}

bool AutoCompleteHistory::passwordsRight() const
{
    return !m_passwordsRight || m_passwordsRight();
}

void AutoCompleteHistory::tell(const QString& text) const
{
    if (m_tell)
        m_tell(text);
}

// Opens the history file; with `create`, makes it the first time. One written in clear by an
// earlier version is sealed, and one missing made, only under the shop's owner passwords.
Status AutoCompleteHistory::openHistory(tables::Table<EasyAutoEntryRecord>& table,
                                        bool create) const
{
    Status s = table.open();
    if (s.is(Code::FileNotFound) && create && passwordsRight()) {
        if (s = table.create(); !s)
            return s;
        keepToTheUser(table.filePath());
        if (s = table.open(); s)
            keepToTheUser(table.filePath());
    } else if (s.is(Code::LayoutMismatch) && table.needsSealing() && passwordsRight()) {
        s = sealPlainHistory(table);
    }
    return s;
}

bool AutoCompleteHistory::moveAside(tables::Table<EasyAutoEntryRecord>& table,
                                    AsideReason why) const
{
    const QString path = table.filePath();
    table.close();
    const QString aside = damagedName(path);
    // Another station may have moved it first, or be using the new one already.
    if (!tables::renameFileFamily(path, aside))
        return !QFileInfo::exists(path);
    keepToTheUser(aside);
    const QString shownPath = QDir::toNativeSeparators(path);
    const QString shownAside = QDir::toNativeSeparators(aside);
    const QString fresh = QStringLiteral(
        "Um histórico novo, vazio, foi criado: os campos voltam a sugerir os textos digitados a "
        "partir de agora.");
    if (why == AsideReason::OtherPasswords)
        tell(QStringLiteral("O histórico dos textos digitados nos campos (%1) foi gravado sob "
                            "outras senhas dos donos que não as desta estação (as senhas foram "
                            "trocadas, ou o arquivo VESTRINA.SAL da pasta do programa), e com as "
                            "senhas de agora ele não se abre. Ele foi guardado como %2. %3")
                 .arg(shownPath, shownAside, fresh));
    else
        tell(QStringLiteral("O histórico dos textos digitados nos campos (%1) não pôde mais ser "
                            "lido e foi guardado como %2. %3")
                 .arg(shownPath, shownAside, fresh));
    return true;
}

Status AutoCompleteHistory::openOrRemake(tables::Table<EasyAutoEntryRecord>& table,
                                         bool create) const
{
    Status s = openHistory(table, create);
    // In clear, to be sealed under the shop's passwords: not under others.
    if (s.is(Code::LayoutMismatch) && table.needsSealing() && !passwordsRight())
        return s;
    // Sealed under other passwords than this station's: moved aside only when this station's
    // are the shop's; otherwise it stays as it is, for the right ones.
    if (tables::refusedOwnerPassword(s)) {
        if (passwordsRight() && moveAside(table, AsideReason::OtherPasswords))
            s = openHistory(table, create);
        return s;
    }
    if (unreadable(s) && moveAside(table, AsideReason::Unreadable))
        s = openHistory(table, create);
    return s;
}

QStringList AutoCompleteHistory::values(const QString& procedure, const QString& control) const
{
    QStringList out;
    if (m_folder.isEmpty())
        return out;
    tables::TableSet set(m_folder, {}, m_owners);
    auto& t = set.table(easyAutoEntryTable());
    if (!openOrRemake(t, false))
        return out;
    // From the newest backwards: the key ends in the "used" number.
    const std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    Status read = t.setKeyFrom(QStringLiteral("CHAVE_02"), {procedure, control, highest});
    while (read && out.size() < MaxValues && (read = t.previous())) {
        if (t.rec.procedure.compare(procedure, Qt::CaseInsensitive) != 0
            || t.rec.control.compare(control, Qt::CaseInsensitive) != 0)
            break;
        out << t.rec.value;
    }
    if (unreadable(read)) {
        (void)moveAside(t, AsideReason::Unreadable);
        return {};
    }
    t.close();
    return out;
}

Status AutoCompleteHistory::remember(const QString& procedure, const QString& control,
                                     const QString& value) const
{
    const QString text = clipped(value);
    if (text.trimmed().isEmpty() || m_folder.isEmpty())
        return Status::ok();
    if (m_diskFull)
        return Status::error(Code::FileSystemError, QStringLiteral("disco cheio"));
    tables::TableSet set(m_folder, {}, m_owners);
    auto& t = set.table(easyAutoEntryTable());
    Status s = openOrRemake(t, true);
    bool failedReading = false;
    if (s)
        s = rememberIn(t, procedure, control, text, failedReading);
    // Damaged where the opening did not look: kept aside, and the text goes into a new one.
    if (failedReading && unreadable(s) && moveAside(t, AsideReason::Unreadable)
        && (s = openHistory(t, true)))
        s = rememberIn(t, procedure, control, text, failedReading);
    // No room on the disk: the write was undone whole and the history is as it was. Told once;
    // the texts after it are not tried.
    if (tables::diskFull(s)) {
        m_diskFull = true;
        tell(QStringLiteral("Disco cheio: não há espaço livre no disco da pasta do programa "
                            "(%1). Os textos digitados agora não foram guardados no histórico de "
                            "digitação (%2), que ficou como estava; libere espaço nesse disco "
                            "para que voltem a ser guardados.")
                 .arg(QDir::toNativeSeparators(m_folder),
                      QDir::toNativeSeparators(t.filePath())));
    }
    return s;
}

// `failedReading` is set when the failure came from reading what the history holds (it may be
// damaged); a write that failed (no room, no permission) says nothing of what it holds.
Status AutoCompleteHistory::rememberIn(tables::Table<EasyAutoEntryRecord>& t,
                                       const QString& procedure, const QString& control,
                                       const QString& text, bool& failedReading) const
{
    failedReading = false;
    tables::Transaction tx(t.tableSet(), {&t}, 2000);
    if (!tx.status())
        return tx.status();
    // The newest number so far, and the texts of the control from the oldest on.
    std::vector<std::pair<std::int64_t, QString>> kept;
    Status read = t.setKeyFrom(QStringLiteral("CHAVE_02"), {procedure, control});
    std::int32_t newest = 0;
    while (read && (read = t.next())) {
        if (t.rec.procedure.compare(procedure, Qt::CaseInsensitive) != 0
            || t.rec.control.compare(control, Qt::CaseInsensitive) != 0)
            break;
        kept.emplace_back(t.currentRecord(), t.rec.value);
        newest = std::max(newest, t.rec.used);
    }
    if (unreadable(read)) {
        failedReading = true;
        return read;
    }
    t.rec = {procedure, control, text, 0};
    if (Status found = t.get(QStringLiteral("CHAVE_01")); found) {
        t.rec.used = newest + 1;
        if (Status s = t.put(); !s)
            return s;
        return tx.commit();
    } else if (unreadable(found)) {
        failedReading = true;
        return found;
    }
    // Room for the new text: the oldest ones go.
    std::size_t extra = kept.size() + 1 > MaxValues ? kept.size() + 1 - MaxValues : 0;
    for (std::size_t i = 0; i < extra; ++i) {
        if (Status s = t.getPosition(kept[i].first); !s)
            return s;
        if (Status s = t.remove(); !s)
            return s;
    }
    t.rec = {procedure, control, text, newest + 1};
    if (Status s = t.add(); !s)
        return s;
    return tx.commit();
}

} // namespace shell
