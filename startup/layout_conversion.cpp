// Record-layout conversion of the tables stored in more than one layout over the years.
//
// A stored file is in layout i when it opens under declaration i; layouts are tried newest
// first, so of several identical declarations the newest one recognises the file.
// UpgradeTableFile moves a file through these states:
//   unknown     nothing opened yet; each layout, newest first, is opened shared, then
//               exclusively. Missing (2/3) makes the file "not found", a structure that does not
//               match (47) makes it "found, no layout yet".
//   current     the newest layout opens it: nothing to do. Damaged keys (46) are rebuilt first.
//   recognised  an older layout opens it exclusively: LayoutCopy copies it.
//   locked      the exclusive open is refused (5): the user retries the same layout or gives up.
// After the oldest layout: "not found" is nothing to do (unless a conversion of an earlier
// version was stopped between its two renames: its copy is then put in place), "found" is a
// file no layout matches.
//
// LayoutCopy states: new -> Copying (start() opened both files and began the transaction) ->
// SourceEnded (every record copied) or Failed (any error) -> finished (finish() either put the
// new file in place with the old one as the backup, or deleted the temporary file). The stored
// file changes only in the one rename at the very end of a successful copy.
#include "startup/layout_conversion.h"

#include "startup/message_sink.h"
#include "startup/owner_passwords.h"
#include "startup/tables/old_layouts.h"

#include "platform/codepage/text_clip.h"
#include "platform/decimal/decimal.h"
#include "platform/tables/file_family.h"
#include "platform/tables/held_open.h"
#include "platform/tables/owner_check.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <cstdlib>
#include <limits>

namespace startup {

using platform::trimmedEnd;
using platform::tables::Code;
using platform::tables::FieldDef;
using platform::tables::FieldType;
namespace OpenMode = platform::tables::OpenMode;
using platform::tables::Record;
using platform::tables::Status;
using platform::tables::TableInstance;
using platform::tables::TableSet;
using platform::tables::Value;

namespace {

const QString ConversionCaption = QStringLiteral("Erro na Conversão");

void showConversionLines(MessageSink& messages, QStringList lines)
{
    lines.prepend(QStringLiteral("Conversão Impossível !"));
    messages.show(MessageRequest{lines.join(QLatin1Char('\n')), ConversionCaption,
                                 MessageIcon::Exclamation, {MessageButton::Abortar},
                                 MessageButton::Abortar});
}

// The station-lock message; true when the user asks to try again.
bool retryLockedFile(MessageSink& messages, const QString& file)
{
    const QString quoted = QLatin1Char('"') + file + QLatin1Char('"');
    const QStringList lines = {
        QStringLiteral("Conversão não pôde terminar porque o arquivo de dados"), quoted,
        QStringLiteral("está travado por outra estação de rede."),
        QStringLiteral("Solicite a outros usuários que saiam do programa que está usando o "
                       "Arquivo"),
        quoted, QStringLiteral("e tente outra vez.")};
    const int pressed = messages.show(MessageRequest{
        lines.join(QLatin1Char('\n')), ConversionCaption, MessageIcon::Exclamation,
        {MessageButton::Abortar, MessageButton::Tentar}, MessageButton::Tentar});
    return pressed == static_cast<int>(MessageButton::Tentar);
}

// A file this station's owner passwords do not open is no file in use elsewhere: it says so.
bool refusedByPasswords(MessageSink& messages, const Status& s, const QString& file)
{
    if (!platform::tables::refusedOwnerPassword(s))
        return false;
    messages.show(MessageRequest{ownerPasswordsMismatchText(file),
                                 QStringLiteral("Senhas dos Donos"), MessageIcon::Stop,
                                 {MessageButton::Ok}, MessageButton::Ok});
    return true;
}

int placesOf(const FieldDef& f)
{
    return f.type == FieldType::Decimal ? f.places : 0;
}

// The range of a numeric field's stored value (DECIMALs scaled by their places).
std::pair<std::int64_t, std::int64_t> rangeOf(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Byte: return {0, 255};
    case FieldType::Short: return {-32768, 32767};
    case FieldType::ULong: return {0, std::numeric_limits<std::uint32_t>::max()};
    case FieldType::Decimal: {
        const std::int64_t limit = platform::pow10(f.size) - 1;
        return {-limit, limit};
    }
    default:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

const std::vector<LayoutVersion>* layoutsOf(const QString& label)
{
    const QString name = trimmedEnd(label);
    for (const auto& history : tableHistories())
        if (name.compare(QLatin1String(history.label), Qt::CaseInsensitive) == 0)
            return &history.layouts();
    return nullptr;
}

// One table's run: its file (given, or its own in the data folder) and the name its messages
// and progress window show (the name given, else the bare file name, else the label).
LayoutUpgrade upgradeTable(const LayoutConversion& conv, const std::vector<LayoutVersion>& layouts,
                           const QString& fileName)
{
    const auto& current = layouts.back().decl;
    const QString name = trimmedEnd(fileName).isEmpty() ? current.fileName : trimmedEnd(fileName);
    const QString messageName = name.isEmpty() ? current.label : name;
    const QString path = platform::tables::tableFilePath(conv.dataFolder, name);
    return UpgradeTableFile(conv, layouts, path, messageName);
}

// <base>$NNN, the name a stored file in layout `layout` (0-based) keeps after its conversion.
QString backupOf(const QString& filePath, int layout)
{
    return SiblingFileName(filePath, QStringLiteral("%1").arg(layout + 1, 3, 10, QLatin1Char('0')));
}

// The records of the file under `decl`; -1 when it does not open under it.
std::int64_t recordsIn(TableSet& tables, const platform::tables::TableDecl& decl,
                       const QString& filePath)
{
    TableInstance& t = tables.instance(decl);
    t.setFileName(filePath);
    if (!t.open(OpenMode::ReadOnly | OpenMode::DenyWrite))
        return -1;
    Status counted;
    const std::int64_t n = t.records(&counted);
    t.close();
    return counted ? n : -1;
}

// A conversion of an earlier version, stopped between its two renames, left the stored file
// under its backup name and the complete copy as <base>$tmp, and nothing under the table's name.
// The copy goes in place when a backup has exactly its records, instead of the table being
// created empty beside them.
LayoutUpgrade finishInterruptedSwap(const LayoutConversion& conv, TableSet& tables,
                                    const std::vector<LayoutVersion>& layouts,
                                    const QString& filePath)
{
    const QString temp = SiblingFileName(filePath, QStringLiteral("tmp"));
    if (QFileInfo::exists(filePath) || !QFileInfo::exists(temp))
        return LayoutUpgrade::NothingConverted;
    const std::int64_t copied = recordsIn(tables, layouts.back().decl, temp);
    if (copied < 0)
        return LayoutUpgrade::NothingConverted;
    for (int i = 0; i + 1 < static_cast<int>(layouts.size()); ++i) {
        const QString backup = backupOf(filePath, i);
        if (!QFileInfo::exists(backup)
            || recordsIn(tables, layouts[static_cast<std::size_t>(i)].decl, backup) != copied)
            continue;
        // Another station may have finished it first.
        if (auto s = platform::tables::replaceFileFamily(temp, filePath);
            !s && !QFileInfo::exists(filePath)) {
            ShowConversionError(conv.messages, s, temp);
            return LayoutUpgrade::Failed;
        }
        return LayoutUpgrade::Converted;
    }
    return LayoutUpgrade::NothingConverted;
}

// The pairs a message names at most; the rest are counted (the remarks tell them all).
constexpr int ToldPairs = 10;

// The end of a conversion that moved values aside: both records of each pair, and what to do.
void tellMovedAside(MessageSink& messages, const LayoutVersion& current, const QStringList& moved,
                    const QString& file)
{
    QStringList lines = {QStringLiteral("A conversão de %1 terminou.").arg(file)};
    for (const MovedAside& rule : current.movedAside)
        if (!rule.told.isEmpty()) {
            lines << rule.told.split(QLatin1Char('|'));
            break;
        }
    const qsizetype pairs = moved.size() / 2;
    for (qsizetype i = 0; i < pairs && i < ToldPairs; ++i)
        lines << QString() << moved[2 * i] << moved[2 * i + 1];
    if (pairs > ToldPairs)
        lines << QString() << QStringLiteral("… e mais %1 pares.").arg(pairs - ToldPairs);
    lines << QString();
    for (const MovedAside& rule : current.movedAside)
        if (!rule.advice.isEmpty()) {
            lines << rule.advice;
            break;
        }
    messages.show(MessageRequest{lines.join(QLatin1Char('\n')), QStringLiteral("Conversão"),
                                 MessageIcon::Information, {MessageButton::Ok},
                                 MessageButton::Ok});
}

void runToEnd(LayoutCopy& copy, const QString&)
{
    while (copy.step() == LayoutCopy::Progress::Copying) {
    }
}

// The intermediate files of one copy: created empty before it, deleted after it.
class Intermediates {
public:
    Intermediates(TableSet& tables, const QString& filePath) : m_tables(tables), m_path(filePath) {}
    ~Intermediates()
    {
        for (auto* t : m_open) {
            const QString path = t->filePath();
            t->close();
            (void)RemoveFileFamily(path);
        }
    }
    // Creates and opens the j-th (1-based) intermediate as <base>$m<j>.
    Status add(const LayoutVersion& layout, int j, QString& failedFile)
    {
        failedFile = SiblingFileName(m_path, QStringLiteral("m%1").arg(j));
        TableInstance& t = m_tables.instance(layout.decl);
        t.setFileName(failedFile);
        if (auto s = RemoveFileFamily(failedFile); !s)
            return s;
        if (auto s = t.create(); !s)
            return s;
        if (auto s = t.open(OpenMode::Exclusive); !s) {
            (void)RemoveFileFamily(failedFile);
            return s;
        }
        m_open.push_back(&t);
        return Status::ok();
    }

private:
    TableSet& m_tables;
    QString m_path;
    std::vector<TableInstance*> m_open;
};

// The copy of a file recognised as layout `from`, through the intermediates met on the way down.
LayoutUpgrade copyFromLayout(const LayoutConversion& conv, TableSet& tables,
                             const std::vector<LayoutVersion>& layouts, int from,
                             const std::vector<int>& intermediates, const QString& filePath,
                             const QString& messageName)
{
    if (conv.probe)
        conv.probe(CopyMoment::Held);
    Intermediates held(tables, filePath);
    for (std::size_t j = 0; j < intermediates.size(); ++j) {
        QString file;
        if (auto s = held.add(layouts[static_cast<std::size_t>(intermediates[j])],
                              static_cast<int>(j + 1), file);
            !s) {
            ShowConversionError(conv.messages, s, file);
            return LayoutUpgrade::Failed;
        }
    }
    LayoutCopy copy(tables, layouts, from, filePath);
    copy.setProbe(conv.probe);
    if (copy.start())
        (conv.runCopy ? conv.runCopy : runToEnd)(copy, messageName);
    if (auto s = copy.finish(); !s) {
        if (!copy.duplicateLines().isEmpty())
            showConversionLines(conv.messages, copy.duplicateLines());
        else
            ShowConversionError(conv.messages, s,
                                copy.failedFile().isEmpty() ? messageName : copy.failedFile());
        return LayoutUpgrade::Failed;
    }
    if (!copy.movedLines().isEmpty())
        tellMovedAside(conv.messages, layouts.back(), copy.movedLines(), messageName);
    return LayoutUpgrade::Converted;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records and values

Status assignValue(const FieldDef& from, const Value& value, const FieldDef& to, Value& out)
{
    const auto refuse = [&](const QString& why) {
        return Status::error(Code::ValueDoesNotFit, QStringLiteral("%1 %2").arg(to.name, why));
    };
    if (to.isText()) {
        const auto* s = std::get_if<QString>(&value);
        if (!s)
            return refuse(QStringLiteral("espera texto"));
        out = *s;
        return Status::ok();
    }
    if (to.isBytes()) {
        const auto* b = std::get_if<QByteArray>(&value);
        if (!b)
            return refuse(QStringLiteral("espera bytes"));
        out = *b;
        return Status::ok();
    }
    const auto* n = std::get_if<std::int64_t>(&value);
    if (!n || !from.isNumber())
        return refuse(QStringLiteral("espera número"));
    std::int64_t v = *n;
    const int gained = placesOf(to) - placesOf(from);
    if (gained > 0) {
        if (__builtin_mul_overflow(v, platform::pow10(gained), &v))
            return refuse(QStringLiteral("não comporta %1").arg(*n));
    } else if (gained < 0) {
        const std::int64_t divisor = platform::pow10(-gained);
        const std::int64_t rest = v % divisor;
        v /= divisor; // toward zero, as into an integer field
        if (to.type == FieldType::Decimal && 2 * std::llabs(rest) >= divisor)
            v += v < 0 || (v == 0 && rest < 0) ? -1 : 1;
    }
    const auto [low, high] = rangeOf(to);
    if (v < low || v > high)
        return refuse(QStringLiteral("não comporta o valor %1").arg(*n));
    out = v;
    return Status::ok();
}

Status convertRecord(const std::vector<LayoutVersion>& layouts, int from, Record& record)
{
    Record current = record;
    for (std::size_t step = static_cast<std::size_t>(from) + 1; step < layouts.size(); ++step) {
        const auto& older = layouts[step - 1].decl;
        const auto& newer = layouts[step].decl;
        Record next = platform::tables::clearedRecord(newer);
        for (std::size_t i = 0; i < older.fields.size() && i < current.size(); ++i) {
            const int j = newer.fieldIndex(older.fields[i].name);
            if (j < 0)
                continue;
            const auto target = static_cast<std::size_t>(j);
            if (auto s = assignValue(older.fields[i], current[i], newer.fields[target],
                                     next[target]);
                !s) {
                s.engineText = QStringLiteral("%1:%2 (%3)")
                                   .arg(newer.prefix, s.engineText, layouts[step].name);
                return s;
            }
        }
        current = std::move(next);
    }
    record = std::move(current);
    return Status::ok();
}

// ---------------------------------------------------------------------------------------------
// LayoutCopy

LayoutCopy::LayoutCopy(TableSet& tables, const std::vector<LayoutVersion>& layouts, int from,
                       QString filePath)
    : m_tables(tables), m_layouts(layouts), m_from(from), m_filePath(std::move(filePath))
{
}

LayoutCopy::~LayoutCopy()
{
    if (m_started && !m_finished) {
        m_progress = Progress::Failed;
        (void)finish();
    }
}

QString LayoutCopy::tempPath() const
{
    return SiblingFileName(m_filePath, QStringLiteral("tmp"));
}

QString LayoutCopy::backupPath() const
{
    return backupOf(m_filePath, m_from);
}

QString LayoutCopy::progressText() const
{
    return QStringLiteral("Registros Processados %1 de %2").arg(m_copied).arg(m_total);
}

LayoutCopy::Progress LayoutCopy::fail(Status error, const QString& file)
{
    m_error = std::move(error);
    m_failedFile = file;
    m_progress = Progress::Failed;
    return m_progress;
}

namespace {

QString fieldLabel(const FieldDef& f, const QString& prefix)
{
    QString label = f.description.trimmed();
    if (label.isEmpty())
        label = prefix + QLatin1Char(':') + f.name + QLatin1Char(':');
    return label.endsWith(QLatin1Char(':')) ? label : label + QLatin1Char(':');
}

QString valueText(const Value& v)
{
    if (const auto* t = std::get_if<QString>(&v))
        return trimmedEnd(*t);
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return QString::number(*n);
    return QString();
}

// The names of the fields that tell a record: its primary key, its name when it has one, and
// `more`.
QStringList namingFields(const platform::tables::TableDecl& d, const QStringList& more)
{
    QStringList fields;
    for (const auto& k : d.keys)
        if (k.primary)
            fields << k.components;
    if (d.fieldIndex(QStringLiteral("NOME")) >= 0)
        fields << QStringLiteral("NOME");
    for (const auto& c : more)
        if (!fields.contains(c))
            fields << c;
    return fields;
}

// "Código: 12  Cliente: MARIA  Telefones: (11) 98765-4321": each field's label and value.
QString describeRecord(const platform::tables::TableDecl& d, const Record& r,
                       const QStringList& fields)
{
    QStringList parts;
    for (const auto& name : fields) {
        const auto i = static_cast<std::size_t>(d.fieldIndex(name));
        parts << fieldLabel(d.fields[i], d.prefix) + QLatin1Char(' ')
                + valueText(r[i]).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return parts.join(QStringLiteral("  "));
}

QString describeRecord(const platform::tables::TableDecl& d, const Record& r,
                       const platform::tables::KeyDef& key)
{
    return describeRecord(d, r, namingFields(d, key.components));
}

// The room a text field has for characters.
int textCapacity(const FieldDef& f)
{
    return f.type == FieldType::CString ? f.size - 1 : f.size;
}

} // namespace

void LayoutCopy::describeDuplicate(const Record& record)
{
    const auto& d = m_target->decl();
    for (const auto& key : d.keys) {
        if (!key.unique || key.isDynamic())
            continue;
        m_target->setBuffer(record);
        if (!m_target->get(key.name))
            continue;
        const Record other = m_target->buffer();
        m_duplicate = {
            QStringLiteral("Dois registros têm o mesmo valor na chave %1:%2, que não admite "
                           "repetição:")
                .arg(d.prefix, key.name),
            describeRecord(d, other, key), describeRecord(d, record, key)};
        if (!m_noRoom.isEmpty())
            m_duplicate << m_noRoom;
        m_duplicate << QStringList{
            QStringLiteral("Corrija um deles com a versão anterior do programa e tente outra "
                           "vez. O arquivo ficou como estava."),
            QStringLiteral("Arquivo: ") + m_filePath};
        return;
    }
}

bool LayoutCopy::moveAside(Record& record)
{
    const auto& d = m_target->decl();
    for (const MovedAside& rule : m_layouts.back().movedAside) {
        const int field = d.fieldIndex(rule.field);
        const int note = d.fieldIndex(rule.note);
        const int spare = d.fieldIndex(rule.spare);
        if (field < 0 || note < 0)
            continue;
        m_target->setBuffer(record);
        if (!m_target->get(rule.key))
            continue;
        const Record other = m_target->buffer();
        const auto at = [](int i) { return static_cast<std::size_t>(i); };
        const QString text = valueText(record[at(field)]);
        const QString notes = valueText(record[at(note)]);
        const QString noted = (notes.isEmpty() ? QString() : notes + QLatin1Char('\n'))
            + rule.noteLabel + text;
        int movedTo = -1;
        if (noted.size() <= textCapacity(d.fields[at(note)])) {
            record[at(note)] = noted;
            movedTo = note;
        } else if (spare >= 0 && valueText(record[at(spare)]).isEmpty()
                   && text.size() <= textCapacity(d.fields[at(spare)])) {
            record[at(spare)] = text;
            movedTo = spare;
        } else {
            m_noRoom = QStringLiteral("Não há onde guardar o valor do segundo: %1 e %2 estão "
                                      "cheios.")
                           .arg(fieldLabel(d.fields[at(note)], d.prefix).chopped(1),
                                spare >= 0 ? fieldLabel(d.fields[at(spare)], d.prefix).chopped(1)
                                           : QString());
            return false;
        }
        record[at(field)] = QString();
        m_moved << describeRecord(d, other, namingFields(d, {rule.field}))
                << describeRecord(d, record, namingFields(d, {d.fields[at(movedTo)].name}));
        return true;
    }
    return false;
}

namespace {

// Another station's look at the file, refused only because we hold it, lets go of it at once.
constexpr int LetGoWaitMs = 3000;

// Runs a move of file families, waiting while another open holds a file for a moment.
template <typename Move>
Status whenLetGo(const Move& move)
{
    QElapsedTimer waited;
    waited.start();
    Status s = move();
    while (s.heldElsewhere && waited.elapsed() < LetGoWaitMs) {
        QThread::msleep(50);
        s = move();
    }
    return s;
}

} // namespace

Status LayoutCopy::start()
{
    m_started = true;
    m_progress = Progress::Copying;
    const auto refused = [this](Status s, const QString& file) {
        fail(std::move(s), file);
        return m_error;
    };
    if (m_from < 0 || m_from + 1 >= static_cast<int>(m_layouts.size()))
        return refused(Status::error(Code::LayoutMismatch, QStringLiteral("camada sem conversão")),
                       m_filePath);
    const QString temp = tempPath();
    if (auto s = RemoveFileFamily(temp); !s)
        return refused(s, temp);
    m_source = &m_tables.instance(m_layouts[static_cast<std::size_t>(m_from)].decl);
    m_source->setFileName(m_filePath);
    // A station that looked at the file between our opens (and found it in the older layout)
    // lets go of it at once.
    if (auto s = platform::tables::openWhenLetGo(*m_source, OpenMode::ReadOnly | OpenMode::DenyWrite,
                                                 LetGoWaitMs);
        !s)
        return refused(s, m_filePath);
    m_target = &m_tables.instance(m_layouts.back().decl);
    m_target->setFileName(temp);
    if (auto s = m_target->create(); !s)
        return refused(s, temp);
    if (auto s = m_target->open(OpenMode::Exclusive); !s)
        return refused(s, temp);
    Status counted;
    m_total = m_source->records(&counted);
    if (!counted)
        return refused(counted, m_filePath);
    m_source->setPhysical();
    if (auto s = m_tables.begin({m_target}, TransactionWaitMs); !s)
        return refused(s, temp);
    return Status::ok();
}

LayoutCopy::Progress LayoutCopy::step(int maxRecords)
{
    for (int n = 0; n < maxRecords && m_progress == Progress::Copying; ++n) {
        if (const Status read = m_source->next(); !read) {
            if (read.is(Code::RecordNotAvailable))
                m_progress = Progress::SourceEnded;
            else
                fail(read, m_filePath);
            break;
        }
        Record record = m_source->buffer();
        if (auto s = convertRecord(m_layouts, m_from, record); !s)
            return fail(s, m_filePath);
        m_target->setBuffer(record);
        Status added = m_target->add();
        if (added.is(Code::DuplicateKey) && moveAside(record)) {
            m_target->setBuffer(record);
            added = m_target->add();
        }
        if (!added) {
            if (added.is(Code::DuplicateKey))
                describeDuplicate(record);
            return fail(added, tempPath());
        }
        ++m_copied;
        if (++m_sinceCommit == RecordsPerCommit) {
            if (auto s = m_tables.commit(); !s)
                return fail(s, tempPath());
            m_commitPoints.push_back(m_copied);
            m_sinceCommit = 0;
            if (auto s = m_tables.begin({m_target}, TransactionWaitMs); !s)
                return fail(s, tempPath());
        }
    }
    return m_progress;
}

LayoutCopy::Progress LayoutCopy::stepFor(std::chrono::milliseconds slice)
{
    const platform::TimeSlice time(slice);
    while (step(RecordsPerStep) == Progress::Copying && !time.over()) {
    }
    return m_progress;
}

Status LayoutCopy::finish()
{
    if (m_finished)
        return m_error;
    m_finished = true;
    if (m_progress == Progress::SourceEnded) {
        if (auto s = m_tables.commit(); !s)
            fail(s, tempPath());
        else
            m_commitPoints.push_back(m_copied);
    }
    if (m_progress == Progress::SourceEnded)
        return finishWithSuccess();
    if (m_progress == Progress::Copying)
        fail(Status::error(Code::RecordNotAvailable, QStringLiteral("cópia interrompida")),
             m_filePath);
    finishWithFailure();
    return m_error;
}

void LayoutCopy::closeBoth()
{
    if (m_source)
        m_source->close();
    if (m_target)
        m_target->close();
}

// The stored file changes in one step: the backup is first another name of it (a hard link, or
// a copy), then the new file is renamed over it. Stopped at any moment, the table's name holds
// the old file or the new one, whole.
Status LayoutCopy::finishWithSuccess()
{
    closeBoth();
    const QString temp = tempPath();
    const QString backup = backupPath();
    const auto failed = [&](Status s, const QString& file) {
        fail(std::move(s), file);
        (void)RemoveFileFamily(temp);
        return m_error;
    };
    tell(CopyMoment::Committed);
    // An older backup of the same layout makes way for this one.
    if (auto s = whenLetGo([&] { return RemoveFileFamily(backup); }); !s)
        return failed(s, backup);
    if (auto s = whenLetGo([&] { return platform::tables::linkFileFamily(m_filePath, backup); });
        !s)
        return failed(s, m_filePath);
    tell(CopyMoment::BackupKept);
    if (auto s = whenLetGo([&] { return platform::tables::replaceFileFamily(temp, m_filePath); });
        !s) {
        (void)RemoveFileFamily(backup);
        return failed(s, temp);
    }
    tell(CopyMoment::Replaced);
    (void)RemoveFileFamily(temp);
    return Status::ok();
}

void LayoutCopy::tell(CopyMoment moment) const
{
    if (m_probe)
        m_probe(moment);
}

void LayoutCopy::finishWithFailure()
{
    m_tables.rollback();
    closeBoth();
    if (m_target)
        (void)RemoveFileFamily(tempPath());
}

// ---------------------------------------------------------------------------------------------
// The runs

LayoutUpgrade UpgradeTableFile(const LayoutConversion& conv,
                               const std::vector<LayoutVersion>& layouts, const QString& filePath,
                               const QString& messageName)
{
    if (layouts.empty())
        return LayoutUpgrade::NothingConverted;
    // A plain file in the current layout is copied into a sealed one as if from an older layout:
    // the current layout once more after the list, so that the copy reads one table instance
    // and writes another. Declared before the table set, which keeps using it.
    std::vector<LayoutVersion> sealing;
    TableSet tables(QFileInfo(filePath).path(), {}, conv.owners);
    // A file written before the protected files were sealed reads here, to be copied sealed.
    tables.setPlainFilesReadable(true);
    bool sealCurrent = false;
    const int current = static_cast<int>(layouts.size()) - 1;
    std::vector<int> intermediates;
    bool notFound = false;
    int i = current;
    while (i >= 0) {
        TableInstance& t = tables.instance(layouts[static_cast<std::size_t>(i)].decl);
        t.setFileName(filePath);
        Status s = t.open(OpenMode::Shared);
        if (s.is(Code::KeysNeedRebuild)) {
            // The structure is this layout's; only keys are missing. Rebuild them with nobody
            // else in the file, then carry on as with any file in this layout.
            s = t.buildKeys();
            if (refusedByPasswords(conv.messages, s, filePath))
                return LayoutUpgrade::Failed;
            if (s.is(Code::AccessDenied)) {
                if (retryLockedFile(conv.messages, filePath))
                    continue;
                return LayoutUpgrade::Failed;
            }
            if (!s) {
                ShowConversionError(conv.messages, s, filePath);
                return LayoutUpgrade::Failed;
            }
            sealCurrent = i == current && t.plainFile();
            if (i == current && !sealCurrent)
                return LayoutUpgrade::NothingConverted;
        } else if (s && i == current) {
            // In the current layout: copied only when it still has to be sealed.
            sealCurrent = t.plainFile();
            t.close();
            if (!sealCurrent)
                return LayoutUpgrade::NothingConverted;
        }
        t.close();
        // Changing the file is one station's at a time: a station already at it is waited for,
        // and the file looked at again from the newest layout (it is then current). The hold
        // is kept through the copy, so that others see it between this station's opens.
        platform::tables::ConversionHold hold;
        if (QFileInfo::exists(t.filePath()) && !hold.take(t.filePath())
            && waitForConversionElsewhere(t.filePath())) {
            i = current;
            notFound = false;
            intermediates.clear();
            continue;
        }
        s = t.open(OpenMode::Exclusive);
        if (s) {
            t.close();
            if (i == current && sealCurrent) {
                sealing.assign(layouts.begin(), layouts.end());
                sealing.push_back(layouts.back());
                return copyFromLayout(conv, tables, sealing, i, intermediates, filePath,
                                      messageName);
            }
            return copyFromLayout(conv, tables, layouts, i, intermediates, filePath, messageName);
        }
        hold.release();
        if (refusedByPasswords(conv.messages, s, filePath))
            return LayoutUpgrade::Failed;
        if (s.is(Code::AccessDenied)) {
            if (retryLockedFile(conv.messages, filePath))
                continue;
            return LayoutUpgrade::Failed;
        }
        const bool known = s.is(Code::FileNotFound) || s.is(Code::PathNotFound)
            || s.is(Code::LayoutMismatch) || s.is(Code::KeysNeedRebuild);
        if (s.is(Code::FileNotFound) || s.is(Code::PathNotFound))
            notFound = true;
        else if (s.is(Code::LayoutMismatch))
            notFound = false;
        if (i == 0) {
            if (!known) {
                ShowConversionError(conv.messages, s, filePath);
                return LayoutUpgrade::Failed;
            }
            if (notFound)
                return finishInterruptedSwap(conv, tables, layouts, filePath);
            showConversionLines(conv.messages, {QStringLiteral("Estrutura do Arquivo não Combina"),
                                                QStringLiteral("Arquivo: ") + filePath});
            return LayoutUpgrade::Failed;
        }
        if (layouts[static_cast<std::size_t>(i)].intermediate)
            intermediates.push_back(i);
        --i;
    }
    return LayoutUpgrade::NothingConverted;
}

LayoutUpgrade SealTableFile(const LayoutConversion& conv, const platform::tables::TableDecl& decl,
                            const QString& filePath)
{
    // A table with a history converts from whichever layout the file has, when the history
    // ends in this declaration.
    if (const auto* layouts = layoutsOf(decl.label);
        layouts && layouts->back().decl.descriptor() == decl.descriptor())
        return UpgradeTableFile(conv, *layouts, filePath, filePath);
    const std::vector<LayoutVersion> only = {LayoutVersion{decl.label, decl}};
    return UpgradeTableFile(conv, only, filePath, filePath);
}

LayoutUpgrade UpgradeUsuarioLayouts(const LayoutConversion& conv, const QString& fileName)
{
    return upgradeTable(conv, usuarioLayouts(), fileName);
}

LayoutUpgrade UpgradeServicoLayouts(const LayoutConversion& conv, const QString& fileName)
{
    return upgradeTable(conv, servicoLayouts(), fileName);
}

LayoutUpgrade UpgradeItensLayouts(const LayoutConversion& conv, const QString& fileName)
{
    return upgradeTable(conv, itensLayouts(), fileName);
}

LayoutUpgrade UpgradePagamentoLayouts(const LayoutConversion& conv, const QString& fileName)
{
    return upgradeTable(conv, pagamentoLayouts(), fileName);
}

LayoutUpgrade UpgradeTableLayouts(const LayoutConversion& conv, bool checkAllTables,
                                  bool atProgramStart, const QString& label,
                                  const QString& fileName)
{
    if (checkAllTables || atProgramStart || trimmedEnd(label).isEmpty()
        || trimmedEnd(fileName).isEmpty()) {
        LayoutUpgrade result = LayoutUpgrade::NothingConverted;
        for (const auto& history : tableHistories()) {
            const LayoutUpgrade r = upgradeTable(conv, history.layouts(), QString());
            if (r == LayoutUpgrade::Failed)
                return r;
            if (r == LayoutUpgrade::Converted)
                result = r;
        }
        return result;
    }
    const auto* layouts = layoutsOf(label);
    return layouts ? upgradeTable(conv, *layouts, fileName) : LayoutUpgrade::NothingConverted;
}

bool waitForConversionElsewhere(const QString& filePath)
{
    if (!platform::tables::heldForConversion(filePath))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < OtherConversionWaitMs
           && platform::tables::heldForConversion(filePath))
        QThread::msleep(100);
    return true;
}

void installLayoutConversion(DataContext& ctx, CopyRunner runCopy)
{
    ctx.setLayoutUpgrade([&ctx, runCopy](const QString& label, const QString& filePath) {
        const LayoutConversion conv{ctx.messages(), QFileInfo(filePath).path(),
                                    ctx.tables().owners(), runCopy};
        return UpgradeTableLayouts(conv, false, false, label, filePath);
    });
}

// ---------------------------------------------------------------------------------------------
// Files and messages

QString SiblingFileName(const QString& filePath, const QString& suffix)
{
    const QFileInfo fi(filePath);
    const QString name = fi.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    const QString sibling = base + QLatin1Char('$') + suffix + extension;
    return fi.path() == QLatin1String(".") && !filePath.startsWith(QLatin1String("./"))
        ? sibling
        : fi.path() + QLatin1Char('/') + sibling;
}

Status RemoveFileFamily(const QString& filePath)
{
    return platform::tables::removeFileFamily(filePath);
}

void ShowConversionError(MessageSink& messages, const Status& error, const QString& file)
{
    // The engine's own words for its failures; ours name the field that did not fit.
    QString text = error.runtimeCode == static_cast<int>(Code::FileSystemError)
        ? error.engineText
        : error.runtimeText;
    if (error.is(Code::ValueDoesNotFit) && !error.engineText.isEmpty())
        text += QStringLiteral(": ") + error.engineText;
    showConversionLines(messages, {QStringLiteral("Erro: ") + text,
                                   QStringLiteral("Arquivo com Erro: ") + file});
}

void ShowConversionMessage(MessageSink& messages, const QString& text)
{
    showConversionLines(messages, text.split(QLatin1Char('|')));
}

} // namespace startup
