// EasyAutoEntry: the entry history table and its reads and writes.
#include "shell/auto_complete.h"

#include "platform/codepage/text_clip.h"
#include "platform/tables/file_family.h"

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

// Opens the history file, creating it the first time.
Status openHistory(tables::Table<EasyAutoEntryRecord>& table)
{
    Status s = table.open();
    if (s.is(Code::FileNotFound)) {
        if (s = table.create(); !s)
            return s;
        keepToTheUser(table.filePath());
        if (s = table.open(); s)
            keepToTheUser(table.filePath());
    } else if (s.is(Code::LayoutMismatch) && table.needsSealing()) {
        s = sealPlainHistory(table);
    }
    return s;
}

using platform::clipped;

} // namespace

AutoCompleteHistory::AutoCompleteHistory(QString programFolder, tables::OwnerPasswords owners)
    : m_folder(std::move(programFolder)), m_owners(std::move(owners))
{
}

QStringList AutoCompleteHistory::values(const QString& procedure, const QString& control) const
{
    QStringList out;
    if (m_folder.isEmpty())
        return out;
    tables::TableSet set(m_folder, {}, m_owners);
    auto& t = set.table(easyAutoEntryTable());
    if (!openHistory(t))
        return out;
    // From the newest backwards: the key ends in the "used" number.
    const std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    (void)t.setKeyFrom(QStringLiteral("CHAVE_02"), {procedure, control, highest});
    while (out.size() < MaxValues && t.previous()) {
        if (t.rec.procedure.compare(procedure, Qt::CaseInsensitive) != 0
            || t.rec.control.compare(control, Qt::CaseInsensitive) != 0)
            break;
        out << t.rec.value;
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
    tables::TableSet set(m_folder, {}, m_owners);
    auto& t = set.table(easyAutoEntryTable());
    if (Status s = openHistory(t); !s)
        return s;
    tables::Transaction tx(set, {&t}, 2000);
    if (!tx.status())
        return tx.status();
    // The newest number so far, and the texts of the control from the oldest on.
    std::vector<std::pair<std::int64_t, QString>> kept;
    (void)t.setKeyFrom(QStringLiteral("CHAVE_02"), {procedure, control});
    std::int32_t newest = 0;
    while (t.next()) {
        if (t.rec.procedure.compare(procedure, Qt::CaseInsensitive) != 0
            || t.rec.control.compare(control, Qt::CaseInsensitive) != 0)
            break;
        kept.emplace_back(t.currentRecord(), t.rec.value);
        newest = std::max(newest, t.rec.used);
    }
    t.rec = {procedure, control, text, 0};
    if (t.get(QStringLiteral("CHAVE_01"))) {
        t.rec.used = newest + 1;
        if (Status s = t.put(); !s)
            return s;
        return tx.commit();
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
