// The audit writer and the hooks: which entries a write makes, what they hold, and that a
// change and its entries go together or not at all.
#include "audit/audit_entry.h"
#include "startup/integrity.h"

#include "platform/tables/image.h"

#include "tests/audit/audit_fixture.h"

#include <zlib.h>

namespace audit_test {

using tables::Code;

namespace {

// Decompresses a stored record image with zlib into a buffer of audit::StoredRecordSize bytes; a
// failed uncompress is reported through EXPECT_EQ without stopping the test.
QByteArray inflated(const QByteArray& stored)
{
    QByteArray out(audit::StoredRecordSize, ' ');
    // On input this is the buffer's capacity; uncompress overwrites it with the count of bytes it
    // actually wrote.
    uLongf length = audit::StoredRecordSize;
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                         reinterpret_cast<const Bytef*>(stored.constData()),
                         static_cast<uLong>(stored.size())),
              Z_OK);
    // Only the bytes uncompress produced are kept, so the result is the decompressed image and not
    // the whole buffer.
    return out.left(static_cast<qsizetype>(length));
}

} // namespace

// Each key field becomes a space plus a six-digit zero-padded number: client 123 gives " 000123",
// and price 12/34 gives " 000012 000034". The label matches in either case, and a label that is
// not the record's table ("SERVICO" given a price record) gives an empty key.
TEST(AuditSearchKey, tiesEachTableRecordToItsKey)
{
    startup::ClientesRecord c;
    c.codigo = 123;
    startup::PrecoRecord p;
    p.codigoRoupa = 12;
    p.codigoTecido = 34;
    // toRecord turns the typed struct into the generic tables::Record that AuditSearchKey takes.
    const auto client = startup::clientesTable().toRecord(c);
    const auto price = startup::precoTable().toRecord(p);
    struct Case {
        const tables::Record* record;
        const char* label;
        const char* key;
    };
    const Case cases[] = {{&client, "CLIENTES", " 000123"},
                          {&client, "clientes", " 000123"},
                          {&price, "PRECO", " 000012 000034"},
                          {&price, "SERVICO", ""}};
    // Streaming the label into the failure message makes a failing case name itself.
    for (const auto& c : cases)
        EXPECT_EQ(audit::AuditSearchKey(*c.record, QString::fromLatin1(c.label)),
                  QString::fromLatin1(c.key))
            << c.label;
    // The key must come out the same from the raw byte image of the record as from the record
    // itself.
    const auto image = tables::recordImage(startup::clientesTable().decl(), client);
    ASSERT_TRUE(image);
    EXPECT_EQ(audit::AuditSearchKey(*image, QStringLiteral("CLIENTES")), QStringLiteral(" 000123"));
}

// Each successful add writes exactly one "IN" entry, which holds the whole record (memo included)
// and the station, operator, procedure and date of the write.
TEST_F(AuditFolder, insertsWriteOneInsertEntryWithTheirRecordAndOrigin)
{
    ASSERT_TRUE(addClient(client(123, QStringLiteral("ANA SOUZA"))));
    preco.rec = price(12, 34, 1550);
    ASSERT_TRUE(preco.add());

    const auto all = entries();
    ASSERT_EQ(all.size(), 2u);
    struct Expect {
        const char* label;
        const char* key;
        const tables::TableDecl* decl;
        tables::Record record;
    };
    // Listed in write order, so expected[i] pairs with the i-th entry.
    const Expect expected[] = {
        {"CLIENTES", " 000123", &startup::clientesTable().decl(),
         startup::clientesTable().toRecord(client(123, QStringLiteral("ANA SOUZA")))},
        {"PRECO", " 000012 000034", &startup::precoTable().decl(),
         startup::precoTable().toRecord(price(12, 34, 1550))}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& e = all[i];
        const auto& x = expected[i];
        // In an empty trail the numbers start at 1 and rise by one per entry.
        EXPECT_EQ(e.internalNumber, static_cast<int>(i) + 1);
        EXPECT_EQ(e.operation, QStringLiteral("IN"));
        EXPECT_EQ(e.fileName, QString::fromLatin1(x.label));
        EXPECT_EQ(e.searchKey, QString::fromLatin1(x.key));
        // The station, user and date checked here are the ones the AuditFolder fixture sets for
        // its writes.
        EXPECT_EQ(e.station, QStringLiteral("BALCAO-01"));
        EXPECT_EQ(e.user, 7);
        EXPECT_EQ(e.procedureName, QStringLiteral("CadastraClient"));   // cut to 14
        EXPECT_EQ(e.date.value, 80000);
        // The stored record is zlib data here, which is why inflated is used below.
        EXPECT_EQ(e.compressionFlag, 1);
        EXPECT_EQ(e.fieldOrdinalPos, 0);
        const auto image = tables::recordImage(*x.decl, x.record);
        ASSERT_TRUE(image);
        // The inflated image may run past the record's own image, so only its first image->size()
        // bytes are compared.
        EXPECT_EQ(inflated(e.storedRecord).left(image->size()), *image) << x.label;
        audit::EntryImage read;
        // readImages and recordOf close the round trip, from stored entry back to the exact record
        // that was added.
        ASSERT_TRUE(audit::readImages(e, *x.decl, read));
        const auto back = audit::recordOf(*x.decl, read);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, x.record) << x.label;   // the client's remarks memo included
    }
}

// Both rejected adds leave the trail with only the first client's "IN".
TEST_F(AuditFolder, aFailedInsertWritesNoEntry)
{
    ASSERT_TRUE(addClient(client(1, QStringLiteral("ANA"), QStringLiteral("1111"))));
    const struct {
        std::uint32_t code;
        const char* phone;
    } duplicates[] = {{1, "2222"}, {2, "1111"}};   // the code, then the unique phone
    for (const auto& d : duplicates)
        EXPECT_TRUE(addClient(client(d.code, QStringLiteral("BIA"), QString::fromLatin1(d.phone)))
                        .is(Code::DuplicateKey));
    EXPECT_EQ(operations(), std::vector<QString>{QStringLiteral("IN")});
}

TEST_F(AuditFolder, aChangeWritesTheStoredRecordBeforeItOnlyWhenTheTrailLacksIt)
{
    // A client stored before auditing: its first change keeps what it was ("LE").
    set.setHooks({});
    // With the hooks cleared this add writes no entry, giving a stored client the trail knows
    // nothing of.
    ASSERT_TRUE(addClient(client(5, QStringLiteral("CARLOS"))));
    set.setHooks(hooks);

    loadClient(5);
    clientes.rec.nome = QStringLiteral("CARLOS LIMA");
    // The trail has nothing under " 000005", so this put writes "LE" with the stored row and then
    // "AL".
    ASSERT_TRUE(clientes.put());
    loadClient(5);
    // Now the trail has entries for the key, so no second "LE" is written.
    ASSERT_TRUE(clientes.put());   // a change that alters nothing is still a change
    EXPECT_EQ(operations(), (std::vector<QString>{QStringLiteral("LE"), QStringLiteral("AL"),
                                                  QStringLiteral("AL")}));
    const auto all = entries();
    audit::EntryImage read;
    // all[0] is the "LE"; its field 1 still holds the name from before the first change.
    ASSERT_TRUE(audit::readImages(all[0], startup::clientesTable().decl(), read));
    EXPECT_EQ(std::get<QString>((*audit::recordOf(startup::clientesTable().decl(), read))[1]),
              QStringLiteral("CARLOS"));
    for (const auto& e : all)
        EXPECT_EQ(e.searchKey, QStringLiteral(" 000005"));
}

// The record another procedure of the thread read last is no "before" image: the stored row is.
TEST_F(AuditFolder, theEarlierImageIsTheStoredRowWhateverWasReadLast)
{
    set.setHooks({});
    ASSERT_TRUE(addClient(client(1, QStringLiteral("ANA"))));
    ASSERT_TRUE(addClient(client(2, QStringLiteral("BIA"))));
    set.setHooks(hooks);
    // Client 2's position is saved, then client 1 is read, so the last record read is not the one
    // being changed.
    loadClient(2);
    const std::int64_t second = clientes.currentRecord();
    loadClient(1);
    ASSERT_TRUE(clientes.getPosition(second));
    clientes.rec.nome = QStringLiteral("BIA COSTA");
    ASSERT_TRUE(clientes.put());
    const auto all = entries();
    ASSERT_EQ(all.size(), 2u);
    audit::EntryImage read;
    ASSERT_TRUE(audit::readImages(all[0], startup::clientesTable().decl(), read));
    const auto before = *audit::recordOf(startup::clientesTable().decl(), read);
    // The "LE" holds "BIA", the stored row, and not "ANA", the last record read.
    EXPECT_EQ(std::get<QString>(before[1]), QStringLiteral("BIA"));
}

TEST_F(AuditFolder, aPriceMovedToAnotherKeyFilesItsEntriesUnderBothKeys)
{
    preco.rec = price(1, 2, 1000);
    ASSERT_TRUE(preco.add());
    preco.rec.codigoTecido = 3;
    ASSERT_TRUE(preco.put());
    const auto all = entries();
    // The entries are IN, LE, AL. The "LE" is filed under the old key 1/2 and the "AL" under the
    // new key 1/3.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].operation, QStringLiteral("LE"));
    EXPECT_EQ(all[1].searchKey, QStringLiteral(" 000001 000002"));
    EXPECT_EQ(all[2].operation, QStringLiteral("AL"));
    EXPECT_EQ(all[2].searchKey, QStringLiteral(" 000001 000003"));
}

TEST_F(AuditFolder, entriesAreNumberedAboveTheHighestEvenWithGaps)
{
    // A hand-written entry numbered 41 leaves a gap below it in the trail.
    ASSERT_TRUE(audit::openAuditShared(audit));
    audit.rec = {};
    audit.rec.internalNumber = 41;
    ASSERT_TRUE(audit.add());
    ASSERT_TRUE(addClient(client(1, QStringLiteral("ANA"))));
    // The next number is the highest plus one (41 + 1 = 42), not the entry count plus one.
    EXPECT_EQ(entries().back().internalNumber, 42);
}

// When the entry cannot be written the change does not happen, alone or inside the caller's
// transaction (the forms' update), and the caller is told why.
TEST_F(AuditFolder, aChangeWhoseEntryCannotBeWrittenIsUndone)
{
    ASSERT_TRUE(addClient(client(9, QStringLiteral("DORA"))));
    // Reopened read-only, the trail can be read but any entry write fails.
    audit.close();
    ASSERT_TRUE(audit.open(tables::OpenMode::ReadOnly | tables::OpenMode::DenyNone));

    const tables::Status added = addClient(client(10, QStringLiteral("EVA")));
    EXPECT_FALSE(added);
    // The caller's status explains the failure by mentioning the audit trail.
    EXPECT_TRUE(added.engineText.contains(QStringLiteral("auditoria")))
        << added.engineText.toStdString();
    clientes.rec.codigo = 10;
    // Client 10 was not kept after its entry failed.
    EXPECT_FALSE(clientes.get(QStringLiteral("CHAVE_01")));

    loadClient(9);
    clientes.rec.nome = QStringLiteral("DORA ALVES");
    EXPECT_FALSE(clientes.put());
    loadClient(9);
    clientes.rec.nome = QStringLiteral("DORA ALVES");
    // The forms' update runs inside its own transaction; the test expects it to return 1 when the
    // entry cannot be written.
    EXPECT_EQ(startup::TxUpdateCLIENTES(data, false), 1);
    loadClient(9);
    // Both the plain put and the transactional update were undone, so the name is still "DORA".
    EXPECT_EQ(clientes.rec.nome, QStringLiteral("DORA"));
    EXPECT_EQ(operations(), std::vector<QString>{QStringLiteral("IN")});
}

// A client or price deleted leaves an "EX" entry with the record as it was stored, under its
// key, so its history ends with its deletion; when that entry cannot be written the record stays.
TEST_F(AuditFolder, aDeletionWritesTheRecordAsStoredOrIsUndone)
{
    ASSERT_TRUE(addClient(client(4, QStringLiteral("ANA"), QStringLiteral("4444"))));
    preco.rec = price(1, 2, 1000);
    ASSERT_TRUE(preco.add());
    loadClient(4);
    // The buffer holds an unsaved name, but the "EX" entry must carry the stored "ANA", as checked
    // below.
    clientes.rec.nome = QStringLiteral("typed but not saved");
    ASSERT_TRUE(clientes.remove());
    ASSERT_TRUE(preco.remove());
    EXPECT_EQ(operations(), (std::vector<QString>{QStringLiteral("IN"), QStringLiteral("IN"),
                                                  QStringLiteral("EX"), QStringLiteral("EX")}));
    const auto all = entries();
    EXPECT_EQ(all[2].fileName, QStringLiteral("CLIENTES"));
    EXPECT_EQ(all[2].searchKey, QStringLiteral(" 000004"));
    EXPECT_EQ(all[3].fileName, QStringLiteral("PRECO"));
    EXPECT_EQ(all[3].searchKey, QStringLiteral(" 000001 000002"));
    audit::EntryImage read;
    ASSERT_TRUE(audit::readImages(all[2], startup::clientesTable().decl(), read));
    EXPECT_EQ(std::get<QString>((*audit::recordOf(startup::clientesTable().decl(), read))[1]),
              QStringLiteral("ANA"));

    ASSERT_TRUE(addClient(client(5, QStringLiteral("BIA"))));
    audit.close();
    // With the trail read-only again, the deletion of client 5 cannot write its "EX" entry.
    ASSERT_TRUE(audit.open(tables::OpenMode::ReadOnly | tables::OpenMode::DenyNone));
    loadClient(5);
    EXPECT_FALSE(clientes.remove());
    audit.close();
    loadClient(5);
    // The failed deletion left client 5 stored and unchanged.
    EXPECT_EQ(clientes.rec.nome, QStringLiteral("BIA"));
}

// A transaction the caller rolls back (the price readjustment cancelled) takes the entries of
// its changes with it; committed, they stay.
TEST_F(AuditFolder, entriesGoWithTheCallersTransaction)
{
    preco.rec = price(1, 1, 500);
    ASSERT_TRUE(preco.add());
    // The first pass ends with tx going out of scope uncommitted, which rolls back; the second
    // pass commits.
    for (const bool commit : {false, true}) {
        tables::Transaction tx(set, {&preco}, 2000);
        ASSERT_TRUE(tx.status());
        // The price is raw 600 on the rolled-back pass and raw 700 on the committed one.
        preco.rec.precoBalcao = *platform::Decimal<7, 2>::fromRaw(commit ? 700 : 600);
        ASSERT_TRUE(preco.put());
        if (commit) {
            ASSERT_TRUE(tx.commit());
        }
    }
    // The rolled-back change left no entry; only the committed change's "AL" remains.
    EXPECT_EQ(operations(), (std::vector<QString>{QStringLiteral("IN"), QStringLiteral("AL")}));
}

TEST_F(AuditFolder, aDamagedImageIsNotRead)
{
    ASSERT_TRUE(addClient(client(3, QStringLiteral("ANA"))));
    auto entry = entries().front();
    const auto& decl = startup::clientesTable().decl();
    audit::EntryImage read;
    auto cut = entry;
    // Dropping the last four bytes truncates the compressed stream.
    cut.storedRecord.chop(4);
    auto garbled = entry;
    // Flipping bits of one middle byte corrupts the stream without changing its length.
    garbled.storedRecord[garbled.storedRecord.size() / 2] ^= 0x55;
    auto memo = entry;
    memo.memoField1 = QByteArray("not a stream");
    for (const auto* bad : {&cut, &garbled, &memo}) {
        const tables::Status s = audit::readImages(*bad, decl, read);
        EXPECT_TRUE(s.is(Code::InvalidDataFile));
        // A failed read leaves no partial record behind in the output.
        EXPECT_TRUE(read.record.isEmpty());
    }
}

} // namespace audit_test
