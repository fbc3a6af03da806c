// What the audit windows do with entries: the inspection rows, the earlier image of a change,
// record and field recovery, and the maintenance passes.
#include "audit/audit_maintenance.h"
#include "audit/record_recovery.h"
#include "platform/codepage/codepage.h"
#include "platform/tables/image.h"
#include "startup/tables/old_layouts.h"

#include "tests/audit/audit_fixture.h"

#include <algorithm>

namespace audit_test {

using startup::MessageButton;
using tables::Code;

namespace {

// The declaration of CLIENTES in today's layout, against which the entry images below are read.
const auto& clientDecl()
{
    return startup::clientesTable().decl();
}

QString nameIn(const tables::TableInstance& t)
{
    // Index 1 of the generic buffer is the name field, as row 1 of a client inspection is; reading
    // the buffer shows what it holds apart from rec.
    return std::get<QString>(t.buffer()[1]);
}

} // namespace

TEST_F(AuditFolder, inspectionMarksOnlyTheFieldsAChangeAltered)
{
    // A price of 10,00 (raw 1000 with two places) is added and then changed to 12,50, leaving one
    // insert entry and one change entry.
    preco.rec = price(12, 34, 1000);
    ASSERT_TRUE(preco.add());
    preco.rec.precoBalcao = *platform::Decimal<7, 2>::fromRaw(1250);
    ASSERT_TRUE(preco.put());
    const auto all = entries();   // IN, AL
    ASSERT_EQ(all.size(), 2u);
    audit::EntryImage change;
    audit::EntryImage base;
    // change is the image the AL entry stored; base is the one before it, the 10,00 insert, so the
    // two differ only in the counter price.
    ASSERT_TRUE(audit::readImages(all[1], startup::precoTable().decl(), change));
    ASSERT_TRUE(audit::findBaseImage(audit, all[1], base));

    struct Case {
        const char* operation;
        int red;
    };
    // Only an AL inspection compares against base: the same two images given as IN or LE mark
    // nothing changed and leave the price row's original empty.
    for (const Case c : {Case{"AL", 1}, Case{"IN", 0}, Case{"LE", 0}}) {
        const auto rows =
            audit::inspectRecord(QStringLiteral("PRECO"), QString::fromLatin1(c.operation),
                                 change, base);
        // PRECO gives eleven rows for each of the three operations.
        ASSERT_EQ(rows.size(), 11u);
        int red = 0;
        for (const auto& r : rows)
            red += r.changed ? 1 : 0;
        EXPECT_EQ(red, c.red) << c.operation;
        // Row 4 is the counter price, shown with a decimal comma and trimmed of its padding.
        EXPECT_EQ(rows[4].value.trimmed(), QStringLiteral("12,50"));
        EXPECT_EQ(rows[4].original.trimmed(), c.red ? QStringLiteral("10,00") : QString());
        // The caption joins the field name and its prompt and is cut short, so the expected text
        // ends mid-word.
        EXPECT_EQ(rows[8].caption, QStringLiteral("PrecoDomicilioPassar: (Preco Domicilio P"));
    }
}

TEST_F(AuditFolder, clientInspectionShowsTheCepPictureAndTheRemarksRow)
{
    // The fifteen-character mobile number fits the TELEFONES field; this single insert becomes
    // entry 0.
    ASSERT_TRUE(addClient(client(7, QStringLiteral("ANA"), QStringLiteral("(11) 98765-4321"))));
    audit::EntryImage image;
    ASSERT_TRUE(audit::readImages(entries()[0], clientDecl(), image));
    // An insert is inspected with an empty earlier image.
    const auto rows = audit::inspectRecord(QStringLiteral("CLIENTES"), QStringLiteral("IN"), image,
                                           audit::EntryImage{});
    // CLIENTES gives twenty rows; row 13 is CEP shown through its picture, so 12345678 becomes
    // 12345.678.
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[13].value, QStringLiteral("12345.678"));
    // A mobile number of fifteen characters is shown whole.
    const auto phone = std::find_if(rows.begin(), rows.end(), [](const audit::InspectRow& r) {
        return r.caption.startsWith(QLatin1String("TELEFONES"));
    });
    ASSERT_NE(phone, rows.end());
    EXPECT_EQ(phone->value, QStringLiteral("(11) 98765-4321"));
    // Row 14 is the OBS memo, the record's first memo, carried as text rather than through a
    // picture.
    EXPECT_TRUE(rows[14].isMemo);
    EXPECT_EQ(rows[14].memoNumber, 1);
    EXPECT_EQ(rows[14].memoText, QStringLiteral("cliente desde 2001"));
    // Captions and pictures come from the declaration; the memo is shown as it stands.
    EXPECT_EQ(rows[0].caption, QStringLiteral("CODIGO: (Código:)"));
    EXPECT_EQ(rows[0].picture, QStringLiteral("@n06"));
    EXPECT_EQ(rows[14].caption, QStringLiteral("OBS: (OBS:)"));
    EXPECT_EQ(rows[14].picture, QString());
    // For SERVICO the same images give no rows at all.
    EXPECT_TRUE(audit::inspectRecord(QStringLiteral("SERVICO"), QStringLiteral("IN"), image,
                                     image).empty());
}

// The earlier image comes only from an entry of the same record, never from the entry that
// happens to be numbered just before.
TEST_F(AuditFolder, theEarlierImageOfAChangeIsOfTheSameRecord)
{
    ASSERT_TRUE(addClient(client(1, QStringLiteral("ANA"))));
    ASSERT_TRUE(addClient(client(2, QStringLiteral("BIA"))));
    loadClient(1);
    clientes.rec.nome = QStringLiteral("ANA LIMA");
    ASSERT_TRUE(clientes.put());
    preco.rec = price(1, 1, 100);
    ASSERT_TRUE(preco.add());
    auto all = entries();   // IN 1, IN 2, AL 1, IN price
    ASSERT_EQ(all.size(), 4u);
    audit::EntryImage base;
    // Entry 2 changed client 1; its earlier image is client 1's insert (ANA), not entry 1, which
    // inserted BIA.
    ASSERT_TRUE(audit::findBaseImage(audit, all[2], base));
    EXPECT_EQ(std::get<QString>((*audit::recordOf(clientDecl(), base))[1]), QStringLiteral("ANA"));
    // An insert has no earlier entry: it is its own.
    ASSERT_TRUE(audit::findBaseImage(audit, all[1], base));
    EXPECT_EQ(std::get<QString>((*audit::recordOf(clientDecl(), base))[1]), QStringLiteral("BIA"));
}

TEST_F(AuditFolder, aDeletedRecordComesBackAndIsAuditedAsAnInsert)
{
    ASSERT_TRUE(addClient(client(4, QStringLiteral("CLARA"))));
    loadClient(4);
    ASSERT_TRUE(clientes.remove());
    // The oldest entry is the insert, which still holds CLARA as first stored, memo included.
    const auto entry = entries().front();
    // One Sim confirms the restore; with code 4 gone, the outcome is Added.
    sink.answers = {MessageButton::Sim};
    EXPECT_EQ(audit::recoverEntryRecord(data, clientes, entry), audit::RecoveryOutcome::Added);
    loadClient(4);
    EXPECT_EQ(clientes.rec.obs, QStringLiteral("cliente desde 2001"));
    // Its insert, its deletion, and its return as an insert.
    EXPECT_EQ(operations(), (std::vector<QString>{QStringLiteral("IN"), QStringLiteral("EX"),
                                                  QStringLiteral("IN")}));
    EXPECT_EQ(sink.shown.back().caption, QStringLiteral("Operação aceita"));
}

TEST_F(AuditFolder, aRecordThatExistsIsReplacedOrAddedUnderTheNextCode)
{
    ASSERT_TRUE(addClient(client(4, QStringLiteral("CLARA"))));
    ASSERT_TRUE(addClient(client(8, QStringLiteral("DIANA"))));
    loadClient(4);
    clientes.rec.nome = QStringLiteral("CLARA NOVA");
    ASSERT_TRUE(clientes.put());
    // Entry 0 is CLARA as inserted, while the file now holds CLARA NOVA under the same code 4.
    const auto first = entries().front();   // CLARA as inserted

    // Substituir? Sim, Apagar e substituir: Sim.
    sink.answers = {MessageButton::Ok, MessageButton::Sim, MessageButton::Sim};
    // The replacement writes CLARA's first image over code 4.
    EXPECT_EQ(audit::recoverEntryRecord(data, clientes, first), audit::RecoveryOutcome::Replaced);
    loadClient(4);
    EXPECT_EQ(clientes.rec.nome, QStringLiteral("CLARA"));

    // Substituir? Não, Renumerar: Sim -> the highest code plus 1.
    sink.answers = {MessageButton::Ok, MessageButton::Nao, MessageButton::Sim};
    // Codes 4 and 8 are in use, so the renumbered copy goes in as 8 + 1 = 9.
    EXPECT_EQ(audit::recoverEntryRecord(data, clientes, first), audit::RecoveryOutcome::Renumbered);
    loadClient(9);
    EXPECT_EQ(clientes.rec.nome, QStringLiteral("CLARA"));
}

// A replacement that fails half way (the stored record's phone now belongs to another client)
// leaves the live record as it was, and the buffer holding it.
TEST_F(AuditFolder, aReplacementThatFailsLeavesTheRecordAsItWas)
{
    ASSERT_TRUE(addClient(client(4, QStringLiteral("CLARA"), QStringLiteral("5555"))));
    loadClient(4);
    clientes.rec.nome = QStringLiteral("CLARA NOVA");
    clientes.rec.telefones = QStringLiteral("6666");
    ASSERT_TRUE(clientes.put());
    // ELZA takes phone 5555 once CLARA has given it up, so CLARA's first image now collides with
    // her.
    ASSERT_TRUE(addClient(client(5, QStringLiteral("ELZA"), QStringLiteral("5555"))));
    const auto first = entries().front();
    // Counted beforehand: the failed replacement must add no audit entry.
    const std::size_t before = entries().size();
    // The form holds CLARA NOVA in the buffer while recovery runs.
    loadClient(4);

    sink.answers = {MessageButton::Ok, MessageButton::Sim, MessageButton::Sim};
    EXPECT_EQ(audit::recoverEntryRecord(data, clientes, first), audit::RecoveryOutcome::Failed);
    EXPECT_EQ(sink.shown.back().caption, QStringLiteral("Operação rejeitada"));
    // After the failure the buffer still shows CLARA NOVA, not the image that was tried.
    EXPECT_EQ(nameIn(clientes), QStringLiteral("CLARA NOVA"));
    loadClient(4);
    EXPECT_EQ(clientes.rec.nome, QStringLiteral("CLARA NOVA"));
    EXPECT_EQ(entries().size(), before);
}

TEST_F(AuditFolder, aDamagedEntryIsNotRestored)
{
    ASSERT_TRUE(addClient(client(4, QStringLiteral("CLARA"))));
    loadClient(4);
    ASSERT_TRUE(clientes.remove());
    auto entry = entries().front();
    // Ten bytes are far short of a client image, so the entry can no longer be read as one.
    entry.storedRecord = entry.storedRecord.left(10);
    EXPECT_EQ(audit::recoverEntryRecord(data, clientes, entry), audit::RecoveryOutcome::Refused);
    clientes.rec.codigo = 4;
    // Code 4 stays deleted: nothing was written.
    EXPECT_FALSE(clientes.get(QStringLiteral("CHAVE_01")));
    EXPECT_EQ(sink.shown.back().caption, QStringLiteral("Erro de recuperação"));
}

TEST_F(AuditFolder, aFieldIsTakenBackFromItsHistory)
{
    ASSERT_TRUE(addClient(client(6, QStringLiteral("FLAVIA"))));
    for (const char* name : {"FLAVIA REIS", "FLAVIA R. SOUZA"}) {
        loadClient(6);
        clientes.rec.nome = QString::fromLatin1(name);
        ASSERT_TRUE(clientes.put());
    }
    std::vector<audit::FieldHistoryRow> rows;
    // The search key is the code as the entries store it, a blank and six digits, and the field is
    // named with its prefix.
    ASSERT_TRUE(audit::fieldHistory(audit, QStringLiteral("CLIENTES"), QStringLiteral(" 000006"),
                                    QStringLiteral("CLI:NOME"), QStringLiteral("@s50"), rows));
    // One insert and two changes give three rows, oldest first.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].shown, QStringLiteral("FLAVIA"));
    EXPECT_EQ(rows[2].operation, QStringLiteral("AL"));

    // A form holding the record with other typing not yet saved keeps that typing.
    loadClient(6);
    clientes.rec.bairro = QStringLiteral("CENTRO");
    // Only the named field changes, in the buffer and in the stored record; BAIRRO, typed into the
    // buffer, is not saved with it.
    ASSERT_TRUE(audit::restoreFieldValue(clientes, QStringLiteral("CLI:NOME"), rows[0].value));
    EXPECT_EQ(clientes.rec.nome, QStringLiteral("FLAVIA"));
    EXPECT_EQ(clientes.rec.bairro, QStringLiteral("CENTRO"));
    loadClient(6);
    EXPECT_EQ(clientes.rec.nome, QStringLiteral("FLAVIA"));
    // The reloaded record shows that the write carried the name alone, and it was audited as a
    // change.
    EXPECT_TRUE(clientes.rec.bairro.isEmpty());
    EXPECT_EQ(entries().back().operation, QStringLiteral("AL"));

    // In an insert nothing is stored yet: only the buffer takes the value.
    clientes.clear();
    clientes.rec.codigo = 6;
    const std::size_t count = entries().size();
    clientes.rec = client(77, QStringLiteral("NOVA"));
    // The field name also works without its CLI: prefix; rows[1] holds the first change, FLAVIA
    // REIS.
    ASSERT_TRUE(audit::restoreFieldValue(clientes, QStringLiteral("NOME"), rows[1].value));
    EXPECT_EQ(clientes.rec.nome, QStringLiteral("FLAVIA REIS"));
    EXPECT_EQ(entries().size(), count);
}

// An entry written before the telephones were widened holds the 352-byte image of the earlier
// layout: it is shown, and its record and fields restored, with every field in its place.
TEST_F(AuditFolder, anEntryOfTheEarlierClientLayoutIsReadInIt)
{
    // The first entry of clientesLayouts is the earlier declaration, whose image is 352 bytes.
    const tables::TableDecl& was = startup::clientesLayouts().front().decl;
    tables::Record old = tables::clearedRecord(was);
    // Sets one field of the old record by name, through the declaration's index for that name.
    const auto set = [&](const char* field, tables::Value v) {
        old[static_cast<std::size_t>(was.fieldIndex(QString::fromLatin1(field)))] = std::move(v);
    };
    set("CODIGO", std::int64_t{9});
    set("NOME", QStringLiteral("ODETE"));
    set("TELEFONES", QStringLiteral("1133334444"));
    set("CEP", QStringLiteral("01310100"));
    set("STATUS", std::int64_t{1});
    set("CELULAR", QStringLiteral("1198765432"));
    set("CNPJ_CPF", QStringLiteral("123.456.789-01"));
    set("E_MAIL", QStringLiteral("odete@exemplo.com.br"));
    const auto image = tables::recordImage(was, old);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 352);
    // The memo image is the text padded with blanks to the full memo size and encoded in
    // Windows-1252.
    const auto memo = platform::encodeCodePage(
        QStringLiteral("cliente antiga").leftJustified(audit::MemoImageSize, QLatin1Char(' ')),
        platform::SingleByteCodePage::Cp1252);
    ASSERT_TRUE(memo);

    // The entry is built by hand and added straight to Audit, so only its images decide how it
    // reads.
    startup::AuditRecord entry;
    entry.internalNumber = 1;
    entry.compressionFlag = 1;
    entry.fileName = QStringLiteral("CLIENTES");
    entry.operation = QStringLiteral("IN");
    entry.searchKey = QStringLiteral(" 000009");
    entry.date = platform::DayNumber{70000};
    entry.time = platform::ClockTime{100};
    // Both images go in compressed, against the stored-record and memo sizes, with compressionFlag
    // set beside them.
    entry.storedRecord = *audit::compressImage(*image, audit::StoredRecordSize);
    entry.memoField1 = *audit::compressImage(*memo, audit::MemoImageSize);
    ASSERT_TRUE(audit::openAuditShared(audit));
    audit.rec = entry;
    ASSERT_TRUE(audit.add());

    // What the browse shows of it.
    audit::EntryImage read;
    // The old image is read with today's declaration, and every field still lands on its own row.
    ASSERT_TRUE(audit::readImages(entry, clientDecl(), read));
    const auto rows = audit::inspectRecord(QStringLiteral("CLIENTES"), QStringLiteral("IN"), read,
                                           audit::EntryImage{});
    ASSERT_EQ(rows.size(), 20u);
    const std::vector<std::pair<int, QString>> shown = {
        {1, QStringLiteral("ODETE")},          {8, QStringLiteral("1133334444")},
        {13, QStringLiteral("01310.100")},     {14, QStringLiteral("cliente antiga")},
        {15, QStringLiteral("1")},             {16, QStringLiteral("1198765432")},
        {17, QStringLiteral("123.456.789-01")}, {19, QStringLiteral("odete@exemplo.com.br")}};
    // Row 13 shows CEP through its picture and row 14 shows the memo, as for a client in today's
    // layout.
    for (const auto& [row, value] : shown)
        EXPECT_EQ(rows[static_cast<std::size_t>(row)].value.trimmed(), value) << row;

    // The record restored from it, and written back in today's layout.
    sink.answers = {MessageButton::Sim};
    // Code 9 is not in the file, so the one Sim adds it.
    ASSERT_EQ(audit::recoverEntryRecord(data, clientes, entry), audit::RecoveryOutcome::Added);
    loadClient(9);
    EXPECT_EQ(clientes.rec.nome, QStringLiteral("ODETE"));
    EXPECT_EQ(clientes.rec.telefones, QStringLiteral("1133334444"));
    EXPECT_EQ(clientes.rec.cep, QStringLiteral("01310100"));
    EXPECT_EQ(clientes.rec.status, 1);
    EXPECT_EQ(clientes.rec.celular, QStringLiteral("1198765432"));
    EXPECT_EQ(clientes.rec.cnpjCpf, QStringLiteral("123.456.789-01"));
    EXPECT_EQ(clientes.rec.eMail, QStringLiteral("odete@exemplo.com.br"));
    EXPECT_EQ(clientes.rec.obs, QStringLiteral("cliente antiga"));

    // A field taken back from a history of both layouts.
    loadClient(9);
    clientes.rec.celular = QStringLiteral("(11) 91234-5678");
    ASSERT_TRUE(clientes.put());
    std::vector<audit::FieldHistoryRow> history;
    // The history spans the hand-written entry in the old layout, the insert written by the
    // recovery and the change just made.
    ASSERT_TRUE(audit::fieldHistory(audit, QStringLiteral("CLIENTES"), QStringLiteral(" 000009"),
                                    QStringLiteral("CLI:CELULAR"), QStringLiteral("@s15"),
                                    history));
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].shown.trimmed(), QStringLiteral("1198765432"));
    EXPECT_EQ(history[2].shown.trimmed(), QStringLiteral("(11) 91234-5678"));
    loadClient(9);
    // Taking the oldest value back changes only CELULAR; the E_MAIL from the old layout stays.
    ASSERT_TRUE(audit::restoreFieldValue(clientes, QStringLiteral("CLI:CELULAR"),
                                         history[0].value));
    loadClient(9);
    EXPECT_EQ(clientes.rec.celular, QStringLiteral("1198765432"));
    EXPECT_EQ(clientes.rec.eMail, QStringLiteral("odete@exemplo.com.br"));
}

// The pass moves exactly the entries dated on or before the cut date.
TEST_F(AuditFolder, cleaningMovesTheEntriesUpToTheCutDate)
{
    // Codes are the day plus the number of entries so far: 100, 201, 202 and 303, distinct even
    // for the two clients on day 200.
    for (const int day : {100, 200, 200, 300}) {
        origin.when.day = platform::DayNumber{day};
        ASSERT_TRUE(addClient(client(static_cast<std::uint32_t>(day + entries().size()),
                                     QStringLiteral("X"))));
    }
    auto& backup = set.table(startup::auditBckTable());
    ASSERT_TRUE(backup.create());
    ASSERT_TRUE(backup.open());

    {
        // Scoped so the cancelled pass ends before the real one runs on the same tables; after two
        // steps and a cancel, no entry has left Audit.
        audit::CleanAudit cancelled(data, audit, backup, platform::DayNumber{200});
        ASSERT_EQ(cancelled.start(), audit::AuditPass::State::Running);
        cancelled.step(2);
        cancelled.cancel();
    }
    EXPECT_EQ(entries().size(), 4u);

    audit::CleanAudit pass(data, audit, backup, platform::DayNumber{200});
    ASSERT_EQ(pass.start(), audit::AuditPass::State::Running);
    // Steps one entry at a time until the pass stops running; finish then reports completion.
    while (pass.step(1) == audit::AuditPass::State::Running) {
    }
    ASSERT_EQ(pass.finish(), audit::AuditPass::State::Completed);
    // Days 100, 200 and 200 are on or before the cut of 200, so three entries move and day 300
    // stays; the backup keeps their numbers 1 to 3.
    EXPECT_EQ(pass.moved(), 3);
    EXPECT_EQ(pass.percent(), 100);
    const auto left = entries();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].date.value, 300);
    std::vector<int> moved;
    ASSERT_TRUE(backup.setKey(QStringLiteral("BYINTNUMBER")));
    while (backup.next())
        moved.push_back(backup.rec.internalNumber);
    EXPECT_EQ(moved, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(pass.summary().startsWith(QStringLiteral("3 entrada(s)")));
}

TEST_F(AuditFolder, theKeyRebuildCorrectsOnlyWrongKeys)
{
    ASSERT_TRUE(addClient(client(1, QStringLiteral("ANA"))));
    ASSERT_TRUE(addClient(client(2, QStringLiteral("BIA"))));
    ASSERT_TRUE(audit.setKey(QStringLiteral("BYINTNUMBER")));
    ASSERT_TRUE(audit.next());
    // Spoils the search key of entry 1 so the rebuild has one key to correct.
    audit.rec.searchKey = QStringLiteral(" 999999");
    ASSERT_TRUE(audit.put());
    // The first pass corrects that one key; a second pass finds nothing left to correct.
    for (const int expected : {1, 0}) {
        audit::RebuildSearchKeys pass(data, audit);
        ASSERT_EQ(pass.start(), audit::AuditPass::State::Running);
        while (pass.step() == audit::AuditPass::State::Running) {
        }
        ASSERT_EQ(pass.finish(), audit::AuditPass::State::Completed);
        EXPECT_EQ(pass.corrected(), expected);
    }
    // Rebuilt from client code 1 as a blank and six digits.
    EXPECT_EQ(entries()[0].searchKey, QStringLiteral(" 000001"));
}

} // namespace audit_test

namespace audit_test {

// A field-level entry (written by another program on the same files) shows its values and puts
// its old value back only into the record its key bytes name.
TEST_F(AuditFolder, aFieldLevelEntryPutsItsOldValueBack)
{
    preco.rec = price(12, 34, 1000);
    ASSERT_TRUE(preco.add());
    preco.rec.precoBalcao = *platform::Decimal<7, 2>::fromRaw(1500);
    ASSERT_TRUE(preco.put());
    const auto& decl = startup::precoTable().decl();
    // Image of the price 12/34 with a given counter price, in PRECO's stored layout.
    const auto imageOf = [&](std::int64_t cents) {
        return *tables::recordImage(decl, startup::precoTable().toRecord(price(12, 34, cents)));
    };
    const auto image = imageOf(0);
    const auto spans = tables::imageLayout(decl);
    startup::AuditRecord entry;
    entry.fileName = QStringLiteral("PRECO");
    entry.fieldName = QStringLiteral("PRE:PRECOBALCAO");
    entry.fieldType = QStringLiteral("DECIMAL");
    entry.fieldOrdinalPos = 5;
    entry.decLength = 7;
    entry.decPlaces = 2;
    entry.pkName = QStringLiteral("PRE:CHAVE_01");
    // The key bytes are the spans of fields 0 and 2, the garment and fabric codes that CHAVE_01
    // looks up; the price inside imageOf(0) does not touch them.
    entry.pkValue = image.mid(spans[0].offset, spans[0].size)
        + image.mid(spans[2].offset, spans[2].size);
    // The old and new values are the raw bytes of span 4, the counter price, for 10,00 and 15,00.
    entry.oldValue = imageOf(1000).mid(spans[4].offset, spans[4].size);
    entry.newValue = imageOf(1500).mid(spans[4].offset, spans[4].size);
    // fieldEntryValues decodes both raw values with the entry's length and places into shown text.
    EXPECT_EQ(audit::fieldEntryValues(entry), std::make_pair(QStringLiteral("10,00"),
                                                             QStringLiteral("15,00")));

    auto shortKey = entry;
    shortKey.pkValue.chop(1);
    auto otherField = entry;
    otherField.fieldName = QStringLiteral("PRE:NADA");
    // A key one byte short and a field the table does not have are both refused, each with a stop
    // message.
    for (const auto* refused : {&shortKey, &otherField}) {
        EXPECT_FALSE(audit::recoverEntryField(data, preco, *refused));
        EXPECT_EQ(sink.shown.back().icon, startup::MessageIcon::Stop);
    }
    // The real entry puts 10,00 back into record 12/34, over the 15,00 stored by put.
    ASSERT_TRUE(audit::recoverEntryField(data, preco, entry));
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("Campo recuperado com sucesso..."));
    preco.rec.codigoRoupa = 12;
    preco.rec.codigoTecido = 34;
    ASSERT_TRUE(preco.get(QStringLiteral("CHAVE_01")));
    EXPECT_EQ(preco.rec.precoBalcao.raw(), 1000);
    // The restore is written like any change and audited as AL.
    EXPECT_EQ(operations().back(), QStringLiteral("AL"));
}

} // namespace audit_test
