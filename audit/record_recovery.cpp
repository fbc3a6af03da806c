// Inspection lists, the earlier image of a change, and the recoveries of records and fields.
#include "audit/record_recovery.h"

#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/tables/clientes.h"
#include "startup/tables/preco.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/text_clip.h"
#include "platform/picture/picture.h"
#include "platform/tables/image.h"

#include <algorithm>
#include <cstring>

#include <limits>

namespace audit {

namespace tables = platform::tables;
using tables::Code;
using tables::Record;
using tables::Status;
using tables::Value;

namespace {

// Returns the Value variant as text: a string as it stands, an integer in decimal, and otherwise
// its bytes in lowercase hex (bytes 0x0A 0xFF give "0aff"); std::get throws bad_variant_access if
// the value holds none of these three.
QString textOf(const Value& v)
{
    if (const auto* t = std::get_if<QString>(&v))
        return *t;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return QString::number(*n);
    return QString::fromLatin1(std::get<QByteArray>(v).toHex());
}

// Asks a Sim/Não question, Não the default.
bool ask(startup::DataContext& data, const QString& text, const QString& caption)
{
    // Sim/Não dialog with Não as the default. Only an answer equal to Sim counts as yes, so the
    // default or any other answer means no.
    const int answer = data.messages().show(
        {text, caption, startup::MessageIcon::Question,
         {startup::MessageButton::Sim, startup::MessageButton::Nao}, startup::MessageButton::Nao});
    return answer == static_cast<int>(startup::MessageButton::Sim);
}

// A notice with a single Ok button and the exclamation icon unless the caller passes another; no
// answer is returned.
void tell(startup::DataContext& data, const QString& text, const QString& caption,
          startup::MessageIcon icon = startup::MessageIcon::Exclamation)
{
    data.messages().show({text, caption, icon, {startup::MessageButton::Ok},
                          startup::MessageButton::Ok});
}

QString errorText(const Status& s)
{
    // Puts both layers of a failure in one line, runtime code and text first and then engine code
    // and text, with each text trimmed of padding.
    return QStringLiteral("Error: %1-%2-%3-%4")
        .arg(s.runtimeCode)
        .arg(s.runtimeText.trimmed())
        .arg(s.engineCode)
        .arg(s.engineText.trimmed());
}

const tables::KeyDef* primaryKeyOf(const tables::TableDecl& decl)
{
    // Returns the first key marked primary, or null when the declaration has none; both record and
    // field recovery stop in that case.
    for (const auto& k : decl.keys)
        if (k.primary)
            return &k;
    return nullptr;
}

// Whether the entry read belongs to the record (same table label and search key).
bool sameRecord(const startup::AuditRecord& read, const startup::AuditRecord& entry)
{
    // Compares only the table label and the search key, exactly as stored (no trimming); the entry
    // number and the operation play no part.
    return read.fileName == entry.fileName && read.searchKey == entry.searchKey;
}

} // namespace

namespace {

// An empty picture gives the raw text. The picture's prefix is matched without regard to case. An
// integer goes through @D as a day number, @T as a clock time (both narrowed to 32 bits), and
// anything else as a number, with the field's places only for Decimal fields.
QString formatUnclipped(const tables::FieldDef& field, const Value& value, const QString& picture)
{
    if (picture.isEmpty())
        return textOf(value);
    const QString upper = picture.toUpper();
    if (const auto* n = std::get_if<std::int64_t>(&value)) {
        const auto n32 = static_cast<std::int32_t>(*n);
        if (upper.startsWith(QLatin1String("@D")))
            return platform::formatPicture(picture, platform::DayNumber{n32});
        if (upper.startsWith(QLatin1String("@T")))
            return platform::formatPicture(picture, platform::ClockTime{n32});
        return platform::formatPicture(
            picture, *n, field.type == tables::FieldType::Decimal ? field.places : 0);
    }
    const QString text = textOf(value);
    // Only text made entirely of digits is formatted as a number under @P: "0123" becomes 123,
    // while "12a" and empty text stay text.
    if (upper.startsWith(QLatin1String("@P"))) {
        bool digits = !text.isEmpty();
        for (QChar c : text)
            digits = digits && c.isDigit();
        if (digits)
            return platform::formatPicture(picture, text.toLongLong());
    }
    return platform::formatPicture(picture, text);
}

} // namespace

const std::vector<tables::FieldList>& inspectionLists()
{
    // Built once, on the first call. It keeps pointers to the CLIENTES and PRECO declarations.
    // inspectRecord relies on the order: index 0 is CLIENTES and index 1 is PRECO.
    static const std::vector<tables::FieldList> lists = {
        {&startup::clientesTable().decl(),
         {"CODIGO", "NOME", "ENDERECO", "NUMERO", "COMPLEMENTO", "CIDADE", "UF", "BAIRRO",
          "TELEFONES", "DATACADASTRO", "DATANASCIMENTO", "DATADIAMESANO", "ULTIMOMOVIMENTO", "CEP",
          "OBS", "STATUS", "CELULAR", "CNPJ_CPF", "INSCRICAO_EM", "E_MAIL"}},
        {&startup::precoTable().decl(),
         {"CodigoRoupa", "Roupa", "CodigoTecido", "Tecido", "PrecoBalcao", "PrecoDomicilio",
          "PrecoBalcaoPassar", "PrecoBalcaoLavar", "PrecoDomicilioPassar", "PrecoDomicilioLavar",
          "DataUltimaAtualizacao"}},
    };
    return lists;
}

QString formatField(const tables::FieldDef& field, const Value& value, const QString& picture)
{
    // Applies the same clipping to every formatted value, whichever branch produced it.
    return platform::clipped(formatUnclipped(field, value, picture));
}

std::vector<InspectRow> inspectRecord(const QString& label, const QString& operation,
                                      const EntryImage& inspected, const EntryImage& earlier)
{
    std::vector<InspectRow> rows;
    // A label with no audited table, or an inspected image that does not decode, gives no rows at
    // all.
    const tables::TableDecl* decl = auditedTable(label);
    if (!decl)
        return rows;
    const auto record = recordOf(*decl, inspected);
    auto before = recordOf(*decl, earlier);
    if (!record)
        return rows;
    // A missing or undecodable earlier image is replaced by a cleared record, so each field still
    // has something to compare against.
    if (!before)
        before = tables::clearedRecord(*decl);
    const bool change = operation == QLatin1String("AL");
    const bool clients = decl->label == ClientesLabel;
    // Any label other than CLIENTES takes the second list.
    const tables::FieldList& shownList = inspectionLists()[clients ? 0 : 1];
    const auto add = [&](const QString& name) {
        const int i = decl->fieldIndex(name);
        const auto& field = decl->declaredField(name);
        const Value& now = (*record)[static_cast<std::size_t>(i)];
        const Value& then = (*before)[static_cast<std::size_t>(i)];
        InspectRow row;
        // The caption is the name plus its description, cut to 40 characters; for example
        // "CodigoRoupa: (Codigo Roupa)".
        row.caption =
            (name + QStringLiteral(": (") + field.description + QLatin1Char(')')).left(40);
        row.isMemo = field.type == tables::FieldType::Memo;
        // Memo rows get no picture. Their value and memoText are the raw text, and an original
        // value is cut to 120 characters.
        const QString picture = row.isMemo ? QString() : field.picture;
        row.picture = picture.left(8);
        row.value = row.isMemo ? textOf(now) : formatField(field, now, picture);
        row.memoText = row.isMemo ? textOf(now) : QString();
        // Only "AL" entries mark changes. Inserts and deletions show every row unchanged even when
        // the values differ from the earlier record.
        row.changed = change && now != then;
        if (row.changed)
            row.original = row.isMemo ? textOf(then).left(120) : formatField(field, then, picture);
        rows.push_back(std::move(row));
    };
    for (const QString& name : shownList.names)
        add(name);
    // Memos are numbered in row order, so the first memo row gets 1, the second 2, and so on.
    int memo = 0;
    for (auto& r : rows)
        if (r.isMemo)
            r.memoNumber = ++memo;
    return rows;
}

Status readEntry(AuditTable& entries, std::int32_t number)
{
    // Sets the number into the buffer, then reads by the ByNumber key. On success the buffer holds
    // that entry.
    entries.rec.internalNumber = number;
    return entries.get(ByNumber);
}

Status findBaseImage(AuditTable& entries, const startup::AuditRecord& entry, EntryImage& base)
{
    const tables::TableDecl* decl = auditedTable(entry.fileName);
    if (!decl)
        return Status::error(Code::InvalidDataFile, entry.fileName);
    // Positions the cursor at (search key, label, number) so that previous() walks back from the
    // entry through the same record's older entries.
    if (auto s = entries.setKeyFrom(BySearchKey, {entry.searchKey, entry.fileName,
                                                  std::int64_t{entry.internalNumber}});
        !s)
        return s;
    for (;;) {
        const Status s = entries.previous();
        // Reaching the start of the file ends the search without error, and the entry's own image
        // is used instead.
        if (s.is(Code::RecordNotAvailable))
            break;
        if (!s)
            return s;
        const auto& read = entries.rec;
        // The first entry that belongs to another record ends the walk, because the key keeps each
        // record's entries together.
        if (!sameRecord(read, entry))
            break;
        // Skips the entry itself, any entry with a higher number, and field-level entries. The
        // first older whole-record entry found is the one taken.
        if (read.internalNumber >= entry.internalNumber || read.fieldOrdinalPos != 0)
            continue;
        return readImages(read, *decl, base);
    }
    // No earlier entry of the record: the entry is its own earlier image.
    return readImages(entry, *decl, base);
}

RecoveryOutcome recoverEntryRecord(startup::DataContext& data, tables::TableInstance& table,
                                   const startup::AuditRecord& entry)
{
    const tables::TableDecl& decl = table.decl();
    const QString label = decl.label;
    EntryImage image;
    std::optional<Record> stored;
    // An image counts as damaged when its read fails or its bytes do not decode into a record of
    // this table.
    if (readImages(entry, decl, image))
        stored = recordOf(decl, image);
    if (!stored) {
        tell(data,
             QStringLiteral("A entrada %1 da auditoria está danificada e não pode ser "
                            "recuperada.")
                 .arg(entry.internalNumber),
             QStringLiteral("Erro de recuperação"));
        return RecoveryOutcome::Refused;
    }
    const tables::KeyDef* primary = primaryKeyOf(decl);
    // With no primary key there is no way to test whether the record exists, so the recovery is
    // refused without a message.
    if (!primary)
        return RecoveryOutcome::Refused;

    // The caller's buffer and record come back whenever nothing is written.
    const Record callers = table.buffer();
    const std::int64_t callersRecord = table.currentRecord();
    const auto giveBack = [&] {
        // A current record of 0 means there was no position to return to, so only the buffer is
        // restored.
        if (callersRecord != 0) {
            table.watch();
            (void)table.getPosition(callersRecord);
        }
        table.setBuffer(callers);
    };
    // On success, report shows the acceptance message and returns the given outcome. On failure it
    // shows the error, gives the caller's state back, and returns Failed.
    const auto report = [&](const Status& s, RecoveryOutcome done) {
        if (s) {
            tell(data,
                 QStringLiteral("O registro foi recuperado com sucesso para %1 para o arquivo.")
                     .arg(label),
                 QStringLiteral("Operação aceita"), startup::MessageIcon::Information);
            return done;
        }
        tell(data, errorText(s), QStringLiteral("Operação rejeitada"));
        giveBack();
        return RecoveryOutcome::Failed;
    };

    table.setBuffer(*stored);
    // Looking the record up by primary key, using the stored values, decides between a plain add
    // and the replace or renumber choices.
    const Status found = table.get(primary->name);
    if (found.is(Code::RecordNotAvailable) || found.is(Code::RecordNotFound)) {
        if (!ask(data, QStringLiteral("Você está prestes a recuperar este arquivo.|Tem certeza?"),
                 QStringLiteral("Recuperar"))) {
            giveBack();
            return RecoveryOutcome::Cancelled;
        }
        // The buffer is set again before the add, so the add writes the stored record whatever the
        // failed get left in the buffer.
        table.setBuffer(*stored);
        return report(table.add(), RecoveryOutcome::Added);
    }
    // Any other read failure is reported and nothing is written.
    if (!found)
        return report(found, RecoveryOutcome::Failed);

    tell(data,
         QStringLiteral("Este registro já existe, portanto você não pode recuperá-lo %1 para o "
                        "arquivo.")
             .arg(label),
         QStringLiteral("Erro de recuperação"));
    if (ask(data,
            QStringLiteral("Você deseja apagar o registro existente para que possa recuperar o "
                           "registro selecionado?"),
            QStringLiteral("Substituir?"))) {
        // Replacing needs two yes answers, the second one confirming the deletion; a no at that
        // step cancels with the caller's state restored.
        if (!ask(data,
                 QStringLiteral("Você está prestes a APAGAR o registro existente, para recuperar "
                                "o registro selecionado no momento.|Tem certeza?"),
                 QStringLiteral("Apagar e substituir"))) {
            giveBack();
            return RecoveryOutcome::Cancelled;
        }
        // The stored record replaces the live one whole or not at all; its orders stay.
        tables::Transaction tx(data.tables(), {&table}, data.transactionWaitMs());
        // Each step runs only if every earlier step succeeded. Any failure, including a failure to
        // start the transaction, rolls back, so the live record is never left deleted.
        Status s = tx.status();
        if (s)
            s = table.remove();
        if (s) {
            table.setBuffer(*stored);
            s = table.add();
        }
        if (s)
            s = tx.commit();
        else
            tx.rollback();
        return report(s, RecoveryOutcome::Replaced);
    }
    if (!ask(data,
             QStringLiteral("Você deve lembrar de renumerar o registro armazenado e recuperá-lo "
                            "com o novo número.|Deseja renumerá-lo?"),
             QStringLiteral("Renumerar para recuperar"))) {
        giveBack();
        return RecoveryOutcome::Cancelled;
    }
    // The next code after the last record in key order (its last key component).
    const int last = decl.fieldIndex(primary->components.last());
    // Setting the primary key and then reading previous() lands on the last record in key order.
    Status s = table.setKey(primary->name);
    if (s)
        s = table.previous();
    if (!s)
        return report(s, RecoveryOutcome::Failed);
    const auto* highest =
        std::get_if<std::int64_t>(&table.buffer()[static_cast<std::size_t>(last)]);
    Record renumbered = *stored;
    // A highest value of 57 gives the stored record 58. If the last record's value is not an
    // integer, the new code is 1.
    renumbered[static_cast<std::size_t>(last)] = (highest ? *highest : 0) + 1;
    table.setBuffer(renumbered);
    return report(table.add(), RecoveryOutcome::Renumbered);
}

Status fieldHistory(AuditTable& entries, const QString& label, const QString& searchKey,
                    const QString& field, const QString& picture,
                    std::vector<FieldHistoryRow>& rows, int* damaged)
{
    // The outputs are reset first, so a failure partway through still leaves rows holding only the
    // entries read so far.
    rows.clear();
    if (damaged)
        *damaged = 0;
    const tables::TableDecl* decl = auditedTable(label);
    const int index = decl ? decl->fieldIndex(field) : -1;
    // An unknown label or field name returns InvalidDataFile, naming the field.
    if (index < 0)
        return Status::error(Code::InvalidDataFile, field);
    const auto& def = decl->fields[static_cast<std::size_t>(index)];
    // Number 0 sorts before every entry of the record, so next() reads the record's entries in
    // ascending number order.
    if (auto s = entries.setKeyFrom(BySearchKey, {searchKey, decl->label, std::int64_t{0}}); !s)
        return s;
    for (;;) {
        const Status s = entries.next();
        if (s.is(Code::RecordNotAvailable))
            return Status::ok();
        if (!s)
            return s;
        const auto& e = entries.rec;
        // The first entry under another key or label ends the list with success.
        if (e.searchKey != searchKey || e.fileName != decl->label)
            return Status::ok();
        if (e.fieldOrdinalPos != 0)
            continue;
        EntryImage image;
        std::optional<Record> record;
        if (readImages(e, *decl, image))
            record = recordOf(*decl, image);
        // Entries whose image fails to read or decode are counted when the caller asked for a
        // count, then skipped; the listing goes on.
        if (!record) {
            if (damaged)
                ++*damaged;
            continue;
        }
        const Value& v = (*record)[static_cast<std::size_t>(index)];
        rows.push_back({e.internalNumber, e.operation, formatField(def, v, picture), v, e.date,
                        e.time, e.user, e.station, e.procedureName});
    }
}

Status restoreFieldValue(tables::TableInstance& table, const QString& field, const Value& value)
{
    const int index = table.decl().fieldIndex(field);
    // An unknown field returns InvalidKeyFile before the buffer is touched.
    if (index < 0)
        return Status::error(Code::InvalidKeyFile, field);
    const auto i = static_cast<std::size_t>(index);
    const Record original = table.buffer();
    Record callers = original;
    callers[i] = value;
    // Only the record the buffer stands for is written: in an insert there is none yet.
    Record stored;
    const QString& label = table.decl().label;
    // The buffer is treated as a stored record only if the table has a position, that record can
    // be peeked, and its non-empty search key equals the buffer's. An unsaved insert has no
    // position and is only edited in the buffer.
    const bool onStored = table.currentRecord() != 0 && table.peek(table.currentRecord(), stored)
        && AuditSearchKey(stored, label) == AuditSearchKey(original, label)
        && !AuditSearchKey(stored, label).isEmpty();
    if (onStored) {
        // Only the one field is changed in the peeked copy, so other unsaved edits in the caller's
        // buffer are not written with it.
        stored[i] = value;
        table.setBuffer(stored);
        Status s = table.bufferStatus();
        if (s)
            s = table.put();
        if (!s) {
            // On a failed check or put, the caller's buffer comes back unchanged and the failure
            // is returned.
            table.setBuffer(original);
            return s;
        }
    }
    // The caller's buffer gets the value whether or not a write happened; the result is the
    // buffer's status after that.
    table.setBuffer(callers);
    return table.bufferStatus();
}

namespace {

// One stored value of a field-level entry as the type it names shows it.
QString storedValueText(const startup::AuditRecord& entry, const QByteArray& bytes)
{
    const QString type = entry.fieldType.trimmed().toUpper();
    // Reads size bytes as little-endian, padding short input with zeros. SHORT bytes FE FF give
    // 0xFFFE = 65534; the sign bit is set, so 65536 is subtracted and the result is -2.
    const auto integer = [&](int size, bool isSigned) -> std::int64_t {
        QByteArray b = bytes.left(size);
        b.append(QByteArray(size - b.size(), '\0'));
        std::int64_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(b[i]);
        if (isSigned && size < 8 && (v & (std::int64_t{1} << (size * 8 - 1))))
            v -= std::int64_t{1} << (size * 8);
        return v;
    };
    if (type == QLatin1String("BYTE"))
        return QString::number(integer(1, false));
    if (type == QLatin1String("SHORT"))
        return QString::number(integer(2, true));
    if (type == QLatin1String("USHORT"))
        return QString::number(integer(2, false));
    if (type == QLatin1String("LONG"))
        return QString::number(integer(4, true));
    if (type == QLatin1String("ULONG"))
        return QString::number(integer(4, false));
    if (type == QLatin1String("DATE"))
        return platform::formatPicture(u"@D06b", platform::DayNumber{
                                                     static_cast<std::int32_t>(integer(4, true))});
    if (type == QLatin1String("TIME"))
        return platform::formatPicture(u"@T4", platform::ClockTime{
                                                   static_cast<std::int32_t>(integer(4, true))});
    // A REAL with fewer than 8 bytes, or an SREAL with fewer than 4, is not converted and falls
    // through to the text case at the end.
    if (type == QLatin1String("REAL") && bytes.size() >= 8) {
        double d = 0;
        std::memcpy(&d, bytes.constData(), sizeof d);
        return QString::number(d);
    }
    if (type == QLatin1String("SREAL") && bytes.size() >= 4) {
        float f = 0;
        std::memcpy(&f, bytes.constData(), sizeof f);
        return QString::number(f);
    }
    if (type == QLatin1String("DECIMAL")) {
        tables::FieldDef field;
        field.type = tables::FieldType::Decimal;
        // Length is clamped to 1..31 and places to 0..length. decLength 7 with 2 places gives the
        // picture "@n-13.2". A value that does not decode shows "?".
        field.size = std::clamp<int>(entry.decLength, 1, 31);
        field.places = std::clamp<int>(entry.decPlaces, 0, field.size);
        const auto v = tables::fieldFromImage(field, bytes.left(field.imageSize()));
        const QString picture = field.places > 0
            ? QStringLiteral("@n-%1.%2").arg(field.size + 6).arg(field.places)
            : QStringLiteral("@n-%1").arg(field.size + 6);
        if (v)
            return platform::formatPicture(picture, std::get<std::int64_t>(*v), field.places)
                .trimmed();
        return QStringLiteral("?");
    }
    // Any other type name, including an empty one, is read as CP1252 text and clipped.
    return platform::clipped(
        platform::decodeCodePage(bytes, platform::SingleByteCodePage::Cp1252));
}

void tellFieldOutcome(startup::DataContext& data, const QString& text, bool success)
{
    // Success shows the information icon and failure the stop icon, both under the same caption.
    data.messages().show({text, QStringLiteral("Mensagem..."),
                          success ? startup::MessageIcon::Information
                                  : startup::MessageIcon::Stop,
                          {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

} // namespace

std::pair<QString, QString> fieldEntryValues(const startup::AuditRecord& entry)
{
    // The pair is ordered as old value, then new value.
    return {storedValueText(entry, entry.oldValue), storedValueText(entry, entry.newValue)};
}

bool recoverEntryField(startup::DataContext& data, tables::TableInstance& table,
                       const startup::AuditRecord& entry)
{
    const tables::TableDecl& decl = table.decl();
    const QString label = entry.fileName.trimmed();
    const QString fieldName = entry.fieldName.trimmed();
    const int index = decl.fieldIndex(fieldName);
    if (index < 0) {
        tellFieldOutcome(data,
                         QStringLiteral("Campo %1 não foi localizado no arquivo %2|Operação de "
                                        "recuperação não é possível.")
                             .arg(fieldName, label),
                         false);
        return false;
    }
    const tables::KeyDef* primary = primaryKeyOf(decl);
    if (!primary) {
        tellFieldOutcome(data,
                         QStringLiteral("%1 arquivo não tem chave primária, que é obrigatória "
                                        "para recuperar o registro.")
                             .arg(label),
                         false);
        return false;
    }
    // The key's values from the bytes of its components, in key order.
    Record key = tables::clearedRecord(decl);
    int offset = 0;
    bool fits = true;
    for (const QString& component : primary->components) {
        const auto& f = decl.fields[static_cast<std::size_t>(decl.fieldIndex(component))];
        const int size = f.imageSize();
        const auto v = offset + size <= entry.pkValue.size()
            ? tables::fieldFromImage(f, QByteArrayView(entry.pkValue).sliced(offset, size))
            : std::nullopt;
        if (!v)
            fits = false;
        else
            key[static_cast<std::size_t>(decl.fieldIndex(component))] = *v;
        offset += size;
    }
    // A component that does not decode, or bytes left over, is treated as a changed key layout,
    // and nothing is read or written.
    if (!fits || offset != entry.pkValue.size()) {
        tellFieldOutcome(data,
                         QStringLiteral("%1 estrutura da chave primária foi alterada...|Operação "
                                        "de recuperação não e possível.")
                             .arg(entry.pkName.trimmed()),
                         false);
        return false;
    }
    const Record callers = table.buffer();
    table.setBuffer(key);
    // If the record is not found, the caller's buffer is restored and the runtime code is shown.
    if (const Status s = table.get(primary->name); !s) {
        table.setBuffer(callers);
        tellFieldOutcome(data,
                         QStringLiteral("Erro localizado registro em %1 arquivo...|Código do "
                                        "Erro: %2")
                             .arg(label)
                             .arg(s.runtimeCode),
                         false);
        return false;
    }
    const auto& def = decl.fields[static_cast<std::size_t>(index)];
    // Starts from the field's cleared value, which is what an empty old value restores. Byte
    // fields take the raw bytes, memos take decoded text, and other fields decode their image; if
    // decoding fails the cleared value remains.
    Value value = tables::clearedRecord(decl)[static_cast<std::size_t>(index)];
    if (!entry.oldValue.isEmpty()) {
        if (def.isBytes())
            value = entry.oldValue;
        else if (def.type == tables::FieldType::Memo)
            value = platform::clipped(
                platform::decodeCodePage(entry.oldValue, platform::SingleByteCodePage::Cp1252));
        else if (const auto v = tables::fieldFromImage(def, entry.oldValue.left(def.imageSize())))
            value = *v;
    }
    table.setField(def.name, value);
    // The buffer's status is checked before the put, and any failure of either step is reported
    // with its runtime code.
    Status s = table.bufferStatus();
    if (s)
        s = table.put();
    if (!s) {
        tellFieldOutcome(data,
                         QStringLiteral("Erro gravando registro em %1 arquivo...|Código do Erro: "
                                        "%2")
                             .arg(label)
                             .arg(s.runtimeCode),
                         false);
        return false;
    }
    tellFieldOutcome(data, QStringLiteral("Campo recuperado com sucesso..."), true);
    return true;
}

} // namespace audit
