// The table catalogue and the data-folder manager's registry against real temporary folders.
#include "startup/table_registry.h"

#include "startup/tables/aliquota.h"
#include "startup/tables/audit.h"
#include "startup/tables/audit_rec.h"
#include "startup/tables/blobs.h"
#include "startup/tables/cep.h"
#include "startup/tables/cep_bai.h"
#include "startup/tables/cep_loc.h"
#include "startup/tables/cep_tit.h"
#include "startup/tables/cep_ufs.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/dynalbls.h"
#include "startup/tables/entregador.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/l_hlp.h"
#include "startup/tables/l_qck.h"
#include "startup/tables/lancam.h"
#include "startup/tables/local_armazena.h"
#include "startup/tables/marca.h"
#include "startup/tables/mes_controls.h"
#include "startup/tables/messages.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/paths.h"
#include "startup/tables/preco.h"
#include "startup/tables/reservas.h"
#include "startup/tables/roupa.h"
#include "startup/tables/run_time_f.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"
#include "startup/tables/vistoria.h"
#include "startup/tables/work01.h"
#include "tests/support/data_folder.h"
#include "tests/support/table_folder.h"

#include "platform/tables/image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace startup;
using namespace platform::tables;

namespace {

// Every declaration of the catalogue.
std::vector<const TableDecl*> allTables()
{
    // The size check in layoutsMatchTheStoredRecords ties this list to that test's rows, and the
    // create-and-open test walks it. A declaration missing from this list is skipped by every
    // loop-driven test in this file. The list holds 43 entries, mirrors and memory copies
    // included.
    return {&servicoTable().decl(),    &memserTable().decl(),      &serxTable().decl(),
            &itensTable().decl(),      &memiteTable().decl(),      &itexTable().decl(),
            &pagamentoTable().decl(),  &pagxTable().decl(),        &clientesTable().decl(),
            &entregadorTable().decl(), &roupaTable().decl(),       &tecidoTable().decl(),
            &corTable().decl(),        &marcaTable().decl(),       &vistoriaTable().decl(),
            &precoTable().decl(),      &fechamentoTable().decl(),  &usuarioTable().decl(),
            &auditTable().decl(),      &auditNewTable().decl(),    &auditBckTable().decl(),
            &auditRecTable().decl(),   &auditRecBckTable().decl(), &messagesTable().decl(),
            &mesControlsTable().decl(), &pathsTable().decl(),      &dynalblsTable().decl(),
            &blobsTable().decl(),      &runTimeFTable().decl(),    &cepTable().decl(),
            &cepBaiTable().decl(),     &cepLocTable().decl(),      &cepTitTable().decl(),
            &cepUfsTable().decl(),     &lancamTable().decl(),      &memlanTable().decl(),
            &aliquotaTable().decl(),   &localArmazenaTable().decl(), &work01Table().decl(),
            &memwk01Table().decl(),    &lHlpTable().decl(),        &lQckTable().decl(),
            &reservasTable().decl()};
}

// Linear search with QString's exact, case-sensitive equality. It returns the first declaration
// whose label matches, or nullptr so the caller can assert on a missing label. It rebuilds the
// list from allTables() on each call.
const TableDecl* byLabel(const QString& label)
{
    for (const auto* d : allTables())
        if (d->label == label)
            return d;
    return nullptr;
}

// With inRecord true this counts the columns stored in the fixed-width record. With false it
// counts the fields kept outside it, which the layout cases call memos and blobs. The two counts
// always add up to d.fields.size().
int countIf(const TableDecl& d, bool inRecord)
{
    int n = 0;
    for (const auto& f : d.fields)
        n += f.inRecord() == inRecord ? 1 : 0;
    return n;
}

// Joins key names in declaration order, separated by single spaces. A table without keys yields an
// empty string, which is what the USUARIO row expects.
QString keyNames(const TableDecl& d)
{
    QStringList names;
    for (const auto& k : d.keys)
        names << k.name;
    return names.join(QLatin1Char(' '));
}

// The image layout is indexed in step with d.fields, so the field's index picks its layout entry.
// The index is not checked here. fieldsSitAtTheirStoredOffsets asserts it is non-negative before
// calling.
int fieldOffset(const TableDecl& d, const char* field)
{
    const int i = d.fieldIndex(QString::fromLatin1(field));
    return imageLayout(d)[static_cast<std::size_t>(i)].offset;
}

// Fills every column with a value of its own, passes the record through the struct and back:
// two columns bound to one member, or a column bound to a member of another size, lose a value.
template <class R>
::testing::AssertionResult roundTripsThroughStruct(const TableDef<R>& def)
{
    // Each column gets a value tied to its own index, so a swapped or shared binding shows up as a
    // mismatch at that column.
    const auto& fields = def.decl().fields;
    Record in;
    // Text columns get min(size, 3) copies of the character U+0100+i, so a one-character column
    // still fits; column 5 of size 20 gets three U+0105. Byte columns get three bytes of i+1.
    // Every other column gets the integer i+1.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        if (f.isText())
            in.emplace_back(QString(std::min(f.size, 3), QChar(0x100 + static_cast<int>(i))));
        else if (f.isBytes())
            in.emplace_back(QByteArray(3, static_cast<char>(i + 1)));
        else
            in.emplace_back(static_cast<std::int64_t>(i + 1));
    }
    // The struct is value-initialised, so any member that fromRecord leaves untouched is zero
    // rather than indeterminate.
    R r{};
    def.fromRecord(in, r);
    const Record out = def.toRecord(r);
    // Only the first mismatching column is reported, as label:field. Later mismatches in the same
    // table stay hidden until that one passes.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (out[i] != in[i])
            return ::testing::AssertionFailure()
                << def.decl().label.toStdString() << ":" << fields[i].name.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

// Checks each catalogue entry's identity, record width, field split, keys, code page, owner role
// and memory flag against fixed expectations. It also checks that encoding a cleared record
// produces exactly the declared width.
TEST(TableCatalogue, layoutsMatchTheStoredRecords)
{
    struct Case {
        const char* label;
        const char* prefix;
        const char* file;
        int fields;       // fields of the fixed-width record
        int bytes;        // its size
        int outside;      // memos and blobs
        const char* keys;
        CodePage page;
        OwnerRole owner;
        bool memory;
    };
    // SERVICO, MEMSER and SERX share these thirteen key names.
    const char* serKeys = "CHAVE_01 CHAVE_02 CHAVE_03 CHAVE_04 CHAVE_05 CHAVE_06 CHAVE_07 "
                          "CHAVE_08 INDICE_01 INDICE_02 INDICE_03 INDICE_04 INDICE_G";
    const char* audKeys = "BYINTNUMBER BYFILENAMEDATETIME BYDATETIME BYUSER BYOPERATION "
                          "BYSTATION BYPROCEDURE BYSEARCHKEY";
    const char* lanKeys = "CHAVE_01 CHAVE_02 CHAVE_03 CHAVEUNICA INDICE_01";
    // Short aliases keep each row on one line.
    const auto Oem = CodePage::Oem;
    const auto Ansi = CodePage::Ansi;
    const auto None = OwnerRole::None;
    const auto Data = OwnerRole::DataFile;
    const auto Reg = OwnerRole::Register;
    const auto Aud = OwnerRole::Audit;
    // For ITENS, 23 columns fill 334 bytes and one field sits outside: the IMAGEM blob checked
    // later. MEMITE and ITEX have none outside. Memory tables still declare a file name. Some file
    // names carry an extension, such as auditnew.tps or BLOBS.TPS, and the rest do not.
    const Case cases[] = {
        {"SERVICO", "SER", "SERVICO", 30, 492, 0, serKeys, Oem, Data, false},
        {"MEMSER", "MEMSER", "MEMSERVI", 30, 492, 0, serKeys, Oem, None, true},
        {"SERX", "SERX", "EXCSERV", 30, 492, 0, serKeys, Oem, Data, false},
        {"ITENS", "ITE", "ITENS", 23, 334, 1, "CHAVE_01 INDICE_01", Oem, Data, false},
        {"MEMITE", "MEMITE", "MEMITENS", 23, 334, 0, "CHAVE_01 INDICE_01", Oem, None, true},
        {"ITEX", "ITEX", "EXCITENS", 23, 334, 0, "CHAVE_01 INDICE_01", Oem, Data, false},
        {"PAGAMENTO", "PAG", "PAGAMENT", 11, 118, 0, "CHAVE_01 CHAVE_02 INDICE_1", Ansi, Data,
         false},
        {"PAGX", "PAGX", "EXCPAG", 11, 118, 0, "CHAVE_01 CHAVE_02 INDICE_1", Ansi, Data, false},
        {"CLIENTES", "CLI", "CLIENTES", 19, 362, 1,
         "CHAVE_01 CHAVE_02 CHAVE_03 CHAVE_04 CHAVE_05 CHAVE_06", Oem, Reg, false},
        {"ENTREGADOR", "ENT", "ENTREGAD", 5, 56, 0, "CHAVE_01 CHAVE_02", Oem, None, false},
        {"ROUPA", "ROU", "ROUPA", 4, 21, 0, "CHAVE_01 CHAVE_02 CHAVE_03", Oem, None, false},
        {"TECIDO", "TEC", "TECIDO", 3, 20, 0, "CHAVE_01 CHAVE_02 CHAVE_03", Oem, None, false},
        {"COR", "COR", "COR", 2, 19, 0, "CHAVE_01 CHAVE_02 CHAVE_03", Oem, None, false},
        {"MARCA", "MAR", "MARCA", 2, 34, 0, "CHAVE_01 CHAVE_02 CHAVE_03", Oem, Reg, false},
        {"VISTORIA", "VIS", "VISTORIA", 2, 104, 0, "CHAVE_01 CHAVE_02", Oem, Reg, false},
        {"PRECO", "PRE", "PRECO", 11, 66, 0, "CHAVE_01 CHAVE_02", Oem, Reg, false},
        {"FECHAMENTO", "FEC", "FECHAMEN", 2, 10, 0, "CHAVE_01 CHAVE_02", Ansi, Reg, false},
        {"USUARIO", "USU", "USUARIO", 78, 2452, 0, "", Ansi, None, false},
        {"Audit", "AUD", "Audit", 18, 190, 10, audKeys, Ansi, Aud, false},
        {"AuditNew", "AUDN", "auditnew.tps", 18, 190, 10, audKeys, Ansi, Aud, false},
        {"AuditBck", "AUDB", "AuditBck", 18, 190, 10, audKeys, Ansi, Aud, false},
        {"AuditRec", "AUDREC", "AudRec", 7, 20, 0, "BYID BYINTNUMBER", Ansi, None, false},
        {"AuditRecBck", "AUDBREC", "AudRecBck", 7, 20, 0, "BYID BYINTNUMBER", Ansi, None,
         false},
        {"Messages", "NMF", "Messages", 3, 205, 0, "XMESSAGEID XMESSAGE", Ansi, None, false},
        {"MesControls", "NMC", "MesContr", 5, 17, 0, "XUSERID_MESSAGEID XMESSAGEID", Ansi, None,
         false},
        {"Paths", "PAT", "PATHS", 2, 383, 0, "KEYSORT", Ansi, None, false},
        {"DYNALBLS", "DYN", "DYNALBLS", 12, 108, 0, "LABELNAMEKEY LABELTYPENAMEKEY", Ansi, None,
         false},
        {"BLOBS", "BLO", "BLOBS.TPS", 12, 726, 1, "NAME_KEY", Ansi, Data, false},
        {"RunTimeF", "RTF_", "RunTimeF", 3, 25, 0, "PK_ID BY_FILENAME", Ansi, Aud, false},
        {"CEP", "CEP1", "CEP", 12, 167, 0, "CHAVE_01 CHAVE_02 CHAVE_03 CHAVE_04 CHAVE_05 CHAVE_06",
         Ansi, None, false},
        {"CEP_BAI", "CEP_BAI", "CEP_BAI", 7, 108, 0, "CHAVE_01 CHAVE_02 CHAVE_03", Ansi, None,
         false},
        {"CEP_LOC", "CEP_LOC", "CEP_LOC", 11, 94, 0, "CHAVE_01", Ansi, None, false},
        {"CEP_TIT", "CEP_TIT", "CEP_TIT", 4, 44, 0, "CHAVE_01", Ansi, None, false},
        {"CEP_UFS", "CEP_UFS", "CEP_UFS", 4, 25, 0, "CHAVE_01", Ansi, None, false},
        {"LANCAM", "LAN", "LANCAM", 11, 85, 0, lanKeys, Ansi, None, false},
        {"MEMLAN", "MEMLAN", "MEMLANCA", 11, 85, 0, lanKeys, Ansi, None, true},
        {"ALIQUOTA", "ALI", "ALIQUOTA", 5, 18, 0, "CHAVE_01", Ansi, None, false},
        {"LOCALARMAZENA", "LOC", "LOCALARM", 2, 25, 0, "CHAVE_01 CHAVE_02", Oem, None, false},
        {"WORK01", "WK01", "WORK01", 11, 125, 0, "CHAVE_01 CHAVE_02 INDICE_01", Oem, Data, false},
        {"MEMWK01", "MEMWK01", "MEMWORK0", 11, 125, 0, "CHAVE_01 CHAVE_02 INDICE_01", Oem, None,
         true},
        {"L_HLP", "L_HLP", "!HelpFile", 5, 306, 1, "KEYIDNUMBER KEYHELP", Ansi, None, false},
        {"L_QCK", "L_QCK", "!QuickHelpFile", 14, 253, 0, "KEYIDNUMBER", Ansi, None, false},
        {"RESERVAS", "RES", "RESERVAS", 2, 86, 0, "CHAVE_01", Ansi, None, false},
    };
    // ASSERT rather than EXPECT, so a catalogue entry without a row stops the test before the loop
    // checks an incomplete set.
    ASSERT_EQ(std::size(cases), allTables().size());
    for (const auto& c : cases) {
        // A missing label aborts the test, since every later check dereferences d.
        const TableDecl* d = byLabel(QString::fromLatin1(c.label));
        ASSERT_NE(d, nullptr) << c.label;
        EXPECT_EQ(d->prefix, QString::fromLatin1(c.prefix)) << c.label;
        EXPECT_EQ(d->fileName, QString::fromLatin1(c.file)) << c.label;
        EXPECT_EQ(countIf(*d, true), c.fields) << c.label;
        EXPECT_EQ(d->recordSize(), c.bytes) << c.label;
        EXPECT_EQ(countIf(*d, false), c.outside) << c.label;
        EXPECT_EQ(keyNames(*d), QString::fromLatin1(c.keys)) << c.label;
        EXPECT_EQ(d->codePage, c.page) << c.label;
        EXPECT_EQ(d->owner, c.owner) << c.label;
        EXPECT_EQ(d->memory, c.memory) << c.label;
        // The cleared record is encoded with the table's own code page. The result is tested for
        // truth and then dereferenced, so encoding can fail. Its size must match recordSize(), so
        // for SERVICO the encoder must emit exactly 492 bytes.
        const auto image = recordImage(*d, clearedRecord(*d), d->codePage);
        ASSERT_TRUE(image) << c.label;
        EXPECT_EQ(image->size(), c.bytes) << c.label << ": the fixed-width image";
    }
}

TEST(TableCatalogue, fieldsSitAtTheirStoredOffsets)
{
    struct Case { const TableDecl* decl; const char* field; int offset; int size; };
    // Several rows are the last stored column and end exactly at the record width found in the
    // layout cases. NOSSONUMERO at 481 plus 10 reaches INCOMPLETO at 491, and 491 plus 1 is 492.
    // Likewise 333+1=334 for ITENS, 2445+7=2452 for USUARIO, 706+20=726 for BLOBS, 282+80=362 for
    // CLIENTES, 114+4=118 for PAGAMENTO and 170+20=190 for Audit.
    const Case cases[] = {
        {&servicoTable().decl(), "DATALANCAMENTO", 218, 4},
        {&servicoTable().decl(), "NOSSONUMERO", 481, 10},
        {&servicoTable().decl(), "INCOMPLETO", 491, 1},
        {&itensTable().decl(), "ETIQUETAEMITIDA", 333, 1},
        {&pagamentoTable().decl(), "DATAPAGAMENTO", 114, 4},
        {&clientesTable().decl(), "E_MAIL", 282, 80},
        {&usuarioTable().decl(), "ENTERTAB", 1335, 1},
        {&usuarioTable().decl(), "PERCENTUALDOMICILIO", 1830, 3},
        {&usuarioTable().decl(), "NUMSANGRIA", 2445, 7},
        {&blobsTable().decl(), "HOMEPAGEPAT", 656, 50},
        {&blobsTable().decl(), "RESERVADO", 706, 20},
        {&auditTable().decl(), "SEARCHKEY", 170, 20},
    };
    for (const auto& c : cases) {
        const int i = c.decl->fieldIndex(QString::fromLatin1(c.field));
        // This assertion guards fieldOffset, which indexes the layout without checking the index.
        ASSERT_GE(i, 0) << c.field;
        EXPECT_EQ(fieldOffset(*c.decl, c.field), c.offset) << c.field;
        EXPECT_EQ(c.decl->fields[static_cast<std::size_t>(i)].imageSize(), c.size) << c.field;
    }
}

TEST(TableCatalogue, keysCarryTheirAttributes)
{
    struct Case {
        const TableDecl* decl;
        const char* key;
        const char* components;
        bool unique, primary, caseSensitive, includeEmpty;
    };
    // Components are joined by spaces. INDICE_G has none and expects an empty string. ROUPA has
    // two keys on the same column: CHAVE_02 is unique, while CHAVE_03 is non-unique and includes
    // empty values. The Catalogue tests below rely on these attributes.
    const Case cases[] = {
        {&servicoTable().decl(), "CHAVE_06", "CODIGOENTREGADOR NUMEROSERVICO", true, true, false,
         false},
        {&servicoTable().decl(), "CHAVE_08", "CODIGOCLIENTE DATALANCAMENTO", false, false, false,
         false},
        {&servicoTable().decl(), "INDICE_G", "", false, false, false, false},
        {&itensTable().decl(), "CHAVE_01", "CODIGOENTREGADOR NUMEROSERVICO", false, false, false,
         false},
        {&clientesTable().decl(), "CHAVE_04", "TELEFONES", true, false, false, false},
        {&roupaTable().decl(), "CHAVE_02", "ROUPA", true, false, false, false},
        {&roupaTable().decl(), "CHAVE_03", "ROUPA", false, false, false, true},
        {&marcaTable().decl(), "CHAVE_01", "CODIGO", false, false, false, false},
        {&precoTable().decl(), "CHAVE_01", "CODIGOROUPA CODIGOTECIDO", true, true, false, false},
        {&fechamentoTable().decl(), "CHAVE_01", "MESANO", true, true, false, false},
        {&auditTable().decl(), "BYSEARCHKEY", "SEARCHKEY FILENAME INTERNALNUMBER", false, false,
         true, true},
        {&auditBckTable().decl(), "BYINTNUMBER", "INTERNALNUMBER", true, true, true, true},
        {&messagesTable().decl(), "XMESSAGE", "MESSAGE", false, false, true, false},
        {&mesControlsTable().decl(), "XUSERID_MESSAGEID", "USERID MESSAGEID", true, true, true,
         false},
        {&runTimeFTable().decl(), "BY_FILENAME", "FILENAME", false, false, false, true},
        {&lancamTable().decl(), "CHAVEUNICA", "DATA_OPERACAO FATURA", true, true, false, false},
        {&localArmazenaTable().decl(), "CHAVE_02", "LOCALARMAZENAMENTO", true, false, false,
         false},
        {&lHlpTable().decl(), "KEYHELP", "APPLICATIONNAME PROCEDURENAME CONTROLNAME", true, true,
         false, false},
        {&lQckTable().decl(), "KEYIDNUMBER", "IDNUMBER", false, false, false, false},
    };
    for (const auto& c : cases) {
        const std::string name = c.decl->label.toStdString() + ":" + c.key;
        // keyIndex must find the key by name before its entry is read. A negative index aborts
        // this case.
        const int i = c.decl->keyIndex(QString::fromLatin1(c.key));
        ASSERT_GE(i, 0) << name;
        const auto& k = c.decl->keys[static_cast<std::size_t>(i)];
        EXPECT_EQ(k.components.join(QLatin1Char(' ')), QString::fromLatin1(c.components)) << name;
        EXPECT_EQ(k.unique, c.unique) << name;
        EXPECT_EQ(k.primary, c.primary) << name;
        EXPECT_EQ(k.caseSensitive, c.caseSensitive) << name;
        EXPECT_EQ(k.includeEmpty, c.includeEmpty) << name;
    }
}

TEST(TableCatalogue, mirrorsAndTemporariesKeepTheLayoutOfTheirTables)
{
    // These pairs differ in file name, owner or memory flag in the layout cases, yet their
    // descriptors must compare equal. The descriptor therefore describes only the record layout.
    EXPECT_EQ(memserTable().decl().descriptor(), servicoTable().decl().descriptor());
    EXPECT_EQ(serxTable().decl().descriptor(), servicoTable().decl().descriptor());
    EXPECT_EQ(pagxTable().decl().descriptor(), pagamentoTable().decl().descriptor());
    EXPECT_EQ(memlanTable().decl().descriptor(), lancamTable().decl().descriptor());
    EXPECT_EQ(memwk01Table().decl().descriptor(), work01Table().decl().descriptor());
    EXPECT_EQ(auditNewTable().decl().descriptor(), auditTable().decl().descriptor());
    EXPECT_EQ(auditRecBckTable().decl().descriptor(), auditRecTable().decl().descriptor());
    // The item copies leave the photo out.
    EXPECT_EQ(memiteTable().decl().descriptor(), itexTable().decl().descriptor());
    // ITENS differs from its copies only through its trailing blob field, which the next two lines
    // pin down. This matches its one outside field against zero for MEMITE and ITEX.
    EXPECT_NE(memiteTable().decl().descriptor(), itensTable().decl().descriptor());
    EXPECT_EQ(itensTable().decl().fields.back().name, QStringLiteral("IMAGEM"));
    EXPECT_EQ(itensTable().decl().fields.back().type, FieldType::Blob);
}

// Each call deduces the record struct from TableDef<R>. Mirrors and memory copies are not listed
// here; only the base tables are checked.
TEST(TableCatalogue, everyColumnIsBoundToItsOwnMember)
{
    EXPECT_TRUE(roundTripsThroughStruct(servicoTable()));
    EXPECT_TRUE(roundTripsThroughStruct(itensTable()));
    EXPECT_TRUE(roundTripsThroughStruct(pagamentoTable()));
    EXPECT_TRUE(roundTripsThroughStruct(clientesTable()));
    EXPECT_TRUE(roundTripsThroughStruct(entregadorTable()));
    EXPECT_TRUE(roundTripsThroughStruct(roupaTable()));
    EXPECT_TRUE(roundTripsThroughStruct(tecidoTable()));
    EXPECT_TRUE(roundTripsThroughStruct(corTable()));
    EXPECT_TRUE(roundTripsThroughStruct(marcaTable()));
    EXPECT_TRUE(roundTripsThroughStruct(vistoriaTable()));
    EXPECT_TRUE(roundTripsThroughStruct(precoTable()));
    EXPECT_TRUE(roundTripsThroughStruct(fechamentoTable()));
    EXPECT_TRUE(roundTripsThroughStruct(usuarioTable()));
    EXPECT_TRUE(roundTripsThroughStruct(auditTable()));
    EXPECT_TRUE(roundTripsThroughStruct(auditRecTable()));
    EXPECT_TRUE(roundTripsThroughStruct(messagesTable()));
    EXPECT_TRUE(roundTripsThroughStruct(mesControlsTable()));
    EXPECT_TRUE(roundTripsThroughStruct(pathsTable()));
    EXPECT_TRUE(roundTripsThroughStruct(dynalblsTable()));
    EXPECT_TRUE(roundTripsThroughStruct(blobsTable()));
    EXPECT_TRUE(roundTripsThroughStruct(runTimeFTable()));
    EXPECT_TRUE(roundTripsThroughStruct(cepTable()));
    EXPECT_TRUE(roundTripsThroughStruct(cepBaiTable()));
    EXPECT_TRUE(roundTripsThroughStruct(cepLocTable()));
    EXPECT_TRUE(roundTripsThroughStruct(cepTitTable()));
    EXPECT_TRUE(roundTripsThroughStruct(cepUfsTable()));
    EXPECT_TRUE(roundTripsThroughStruct(lancamTable()));
    EXPECT_TRUE(roundTripsThroughStruct(aliquotaTable()));
    EXPECT_TRUE(roundTripsThroughStruct(localArmazenaTable()));
    EXPECT_TRUE(roundTripsThroughStruct(work01Table()));
    EXPECT_TRUE(roundTripsThroughStruct(lHlpTable()));
    EXPECT_TRUE(roundTripsThroughStruct(lQckTable()));
    EXPECT_TRUE(roundTripsThroughStruct(reservasTable()));
}

TEST(TableCatalogue, auditedTablesDescribeEveryField)
{
    // Every field of these two tables must carry a non-empty description. The exact texts are then
    // pinned for the first, one middle and the last field.
    for (const auto* d : {&clientesTable().decl(), &precoTable().decl()})
        for (const auto& f : d->fields)
            EXPECT_FALSE(f.description.isEmpty()) << d->label.toStdString() << ":"
                                                  << f.name.toStdString();
    const auto& cli = clientesTable().decl();
    EXPECT_EQ(cli.fields[0].description, QStringLiteral("Código:"));
    EXPECT_EQ(cli.fields[static_cast<std::size_t>(cli.fieldIndex("INSCRICAO_EM"))].description,
              QStringLiteral("Inscrição (E/M):"));
    EXPECT_EQ(cli.fields.back().description, QStringLiteral("OBS:"));
    const auto& pre = precoTable().decl();
    EXPECT_EQ(pre.fields.back().description, QStringLiteral("Última Atualização"));
}

TEST(TableCatalogue, everyTableIsCreatedAndOpenedInAnEmptyFolder)
{
    test_support::DataFolder folder;
    // The set is rooted at a fresh temporary folder, so every create starts from an empty
    // directory.
    TableSet set(folder.path());
    for (const auto* d : allTables()) {
        auto& t = set.instance(*d);
        const std::string name = d->label.toStdString();
        // The result converts to bool, and engineText carries the engine's message on failure.
        const auto created = t.create();
        ASSERT_TRUE(created) << name << ": " << created.engineText.toStdString();
        // No open call is made for memory tables, so create alone must leave them open for the
        // isOpen check below. Tables backed by a file must also have left a file behind.
        if (!d->memory) {
            EXPECT_TRUE(QFile::exists(t.filePath())) << name;
            const auto opened = t.open();
            ASSERT_TRUE(opened) << name << ": " << opened.engineText.toStdString();
        }
        EXPECT_TRUE(t.isOpen()) << name;
        EXPECT_EQ(t.records(), 0) << name;
        // Closing each table keeps the loop from leaving more than one open at a time.
        t.close();
    }
    // These cover a lower-case declared name with an extension, an upper-case one with an
    // extension, and PAGAMENT, declared without one, which ends up as PAGAMENT.TPS.
    EXPECT_TRUE(QFile::exists(folder.file("auditnew.tps")));
    EXPECT_TRUE(QFile::exists(folder.file("BLOBS.TPS")));
    EXPECT_TRUE(QFile::exists(folder.file("PAGAMENT.TPS")));
}

using Catalogue = test_support::TableFolder;

TEST_F(Catalogue, clientsMayNotShareATelephoneButMayHaveNone)
{
    // created() comes from the TableFolder fixture and returns a typed table already created in
    // its folder.
    auto& t = created(clientesTable());
    // Code 0 is success and 40 is a clash on the unique TELEFONES key, CHAVE_04. Blank telephones
    // are not indexed, so clients 3 and 4 both go in. Of five adds one fails, leaving four
    // records.
    const struct { std::uint32_t codigo; const char* telefone; int code; } cases[] = {
        {1, "3333-4444", 0}, {2, "3333-4444", 40}, {3, "", 0}, {4, "", 0}, {5, "3333-4445", 0}};
    for (const auto& c : cases) {
        // The record is reset each time so fields from the previous client do not carry over.
        t.rec = ClientesRecord{};
        t.rec.codigo = c.codigo;
        t.rec.nome = QStringLiteral("Cliente %1").arg(c.codigo);
        t.rec.telefones = QString::fromLatin1(c.telefone);
        EXPECT_EQ(t.add().runtimeCode, c.code) << c.codigo;
    }
    EXPECT_EQ(t.records(), 4);
}

TEST_F(Catalogue, catalogueNamesDifferingOnlyInCaseAreTheSame)
{
    // ROUPA's CHAVE_02 is unique and not case-sensitive, so a name differing only in letter case
    // counts as a duplicate.
    auto& roupa = created(roupaTable());
    roupa.rec = RoupaRecord{1, QStringLiteral("Camisa"), 2, 1};
    ASSERT_TRUE(roupa.add());
    roupa.rec = RoupaRecord{2, QStringLiteral("CAMISA"), 2, 1};
    EXPECT_EQ(roupa.add().runtimeCode, 40);
    // Garments still unnamed stay out of the unique name key.
    roupa.rec = RoupaRecord{3, QString(), 0, 0};
    EXPECT_TRUE(roupa.add());
    roupa.rec = RoupaRecord{4, QString(), 0, 0};
    EXPECT_TRUE(roupa.add());

    auto& tecido = created(tecidoTable());
    // Case folding also covers the non-ASCII ç and Ç, not just ASCII letters.
    tecido.rec = TecidoRecord{1, QStringLiteral("camurça"), 5};
    ASSERT_TRUE(tecido.add());
    tecido.rec = TecidoRecord{2, QStringLiteral("CAMURÇA"), 5};
    EXPECT_EQ(tecido.add().runtimeCode, 40);

    auto& cor = created(corTable());
    cor.rec = CorRecord{1, QStringLiteral("Azul")};
    ASSERT_TRUE(cor.add());
    cor.rec = CorRecord{2, QStringLiteral("azul")};
    EXPECT_EQ(cor.add().runtimeCode, 40);
}

TEST_F(Catalogue, brandAndRemarkCodesMayRepeat)
{
    // MARCA's only key on CODIGO is non-unique, so two brands with code 7 are both stored.
    // VISTORIA behaves the same way for code 3.
    auto& marca = created(marcaTable());
    marca.rec = MarcaRecord{7, QStringLiteral("Alfa")};
    ASSERT_TRUE(marca.add());
    marca.rec = MarcaRecord{7, QStringLiteral("Beta")};
    EXPECT_TRUE(marca.add());
    auto& vistoria = created(vistoriaTable());
    vistoria.rec = VistoriaRecord{3, QStringLiteral("Mancha na gola")};
    ASSERT_TRUE(vistoria.add());
    vistoria.rec = VistoriaRecord{3, QStringLiteral("Botão faltando")};
    EXPECT_TRUE(vistoria.add());
}

TEST_F(Catalogue, onlyTheDelivererAndNumberPairIdentifiesAnOrder)
{
    auto& t = created(servicoTable());
    // CHAVE_06 is unique on the deliverer and order number together. The same number under another
    // deliverer is accepted, a repeated pair gets 40, and a nine-digit number fits Decimal<9, 0>.
    const struct { std::int32_t entregador; std::int64_t numero; int code; } cases[] = {
        {1, 1001, 0}, {2, 1001, 0}, {1, 1001, 40}, {1, 123456789, 0}};
    for (const auto& c : cases) {
        t.rec = ServicoRecord{};
        t.rec.codigoEntregador = c.entregador;
        // fromRaw returns an optional-like result, and value() unwraps it. All four raw numbers
        // here fit nine digits.
        t.rec.numeroServico = platform::Decimal<9, 0>::fromRaw(c.numero).value();
        EXPECT_EQ(t.add().runtimeCode, c.code) << c.entregador << "/" << c.numero;
    }
}

TEST_F(Catalogue, itemsRefuseAnOrderNumberWiderThanSevenDigits)
{
    // The untyped instance is used so the column can be set directly by name. The record is
    // cleared only once, so between the two adds only NUMEROSERVICO changes.
    auto& t = set.instance(itensTable().decl());
    ASSERT_TRUE(t.create());
    ASSERT_TRUE(t.open());
    t.clear();
    t.setField(QStringLiteral("NUMEROSERVICO"), std::int64_t{10000000});
    // Eight digits are rejected with 401, a code distinct from the duplicate code 40, and nothing
    // is stored. Seven nines are accepted.
    EXPECT_EQ(t.add().runtimeCode, 401);
    EXPECT_EQ(t.records(), 0);
    t.setField(QStringLiteral("NUMEROSERVICO"), std::int64_t{9999999});
    EXPECT_TRUE(t.add());
}

TEST_F(Catalogue, closedDatesWithoutMonthTextAreAllKept)
{
    auto& t = created(fechamentoTable());
    // MESANO's unique key leaves empty values out, so two rows without month text are both kept.
    // The distinct day numbers only keep the rows apart.
    for (int day : {80000, 80001}) {
        t.rec = FechamentoRecord{QString(), platform::DayNumber{day}};
        EXPECT_TRUE(t.add()) << day;
    }
    t.rec = FechamentoRecord{QStringLiteral("012024"), platform::DayNumber{80002}};
    ASSERT_TRUE(t.add());
    t.rec = FechamentoRecord{QStringLiteral("012024"), platform::DayNumber{80003}};
    EXPECT_EQ(t.add().runtimeCode, 40);
}

TEST_F(Catalogue, messageIdsAreUniqueWhileTextsRepeat)
{
    auto& t = created(messagesTable());
    // The id is unique while the XMESSAGE key on the text is non-unique. So text repeats under a
    // new id, but id 1 cannot be reused even with different text.
    t.rec = MessagesRecord{1, 0, QStringLiteral("Confirma?")};
    ASSERT_TRUE(t.add());
    t.rec = MessagesRecord{2, 0, QStringLiteral("Confirma?")};
    EXPECT_TRUE(t.add());
    t.rec = MessagesRecord{1, 0, QStringLiteral("Outro texto")};
    EXPECT_EQ(t.add().runtimeCode, 40);
}

TEST_F(Catalogue, settingsRecordKeepsEveryFieldAndAnEmptyFileReadsNothing)
{
    auto& t = created(usuarioTable());
    // USUARIO has no keys, so it is read in physical order. On the still empty file the first
    // next() returns 33 instead of a record.
    t.setPhysical();
    EXPECT_EQ(t.next().runtimeCode, 33);
    t.rec = UsuarioRecord{};
    t.rec.usuarioEmpresa = QStringLiteral("Lavanderia Modelo Ltda");
    t.rec.enterTab = 1;
    // -99999 is the most negative raw value of five digits, -999.99 with two places. Thirteen
    // nines is the largest Decimal<13, 0>, and both must survive the round trip.
    t.rec.percentualDomicilio = platform::Decimal<5, 2>::fromRaw(-99999).value();
    t.rec.numSangria = platform::Decimal<13, 0>::fromRaw(9999999999999).value();
    t.rec.rolImpressora = QString(255, QLatin1Char('x'));
    ASSERT_TRUE(t.add());
    // Resetting rec before reading ensures the checks below see values read from the file, not
    // those just written.
    t.rec = UsuarioRecord{};
    t.setPhysical();
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.rec.usuarioEmpresa, QStringLiteral("Lavanderia Modelo Ltda"));
    EXPECT_EQ(t.rec.enterTab, 1);
    EXPECT_EQ(t.rec.percentualDomicilio.raw(), -99999);
    EXPECT_EQ(t.rec.numSangria.raw(), 9999999999999);
    EXPECT_EQ(t.rec.rolImpressora.size(), 255);
}

// ---- The registry --------------------------------------------------------------------------

TEST(TableRegistry, registersTheThirtyTwoTablesUnderTheirFileNames)
{
    // The rows are in registry order and compared by index, so reordering the registry fails this
    // test. TEXTO has no declaration and no extension. The other names end in .TPS, except
    // auditnew.tps, which keeps its lower-case form.
    const struct { const char* label; const char* file; } expected[] = {
        {"CLIENTES", "CLIENTES.TPS"}, {"FECHAMENTO", "FECHAMEN.TPS"}, {"TEXTO", "TEXTO"},
        {"DYNALBLS", "DYNALBLS.TPS"}, {"ENTREGADOR", "ENTREGAD.TPS"}, {"CEP_BAI", "CEP_BAI.TPS"},
        {"BLOBS", "BLOBS.TPS"}, {"CEP", "CEP.TPS"}, {"USUARIO", "USUARIO.TPS"},
        {"ALIQUOTA", "ALIQUOTA.TPS"}, {"CEP_LOC", "CEP_LOC.TPS"}, {"LANCAM", "LANCAM.TPS"},
        {"VISTORIA", "VISTORIA.TPS"}, {"COR", "COR.TPS"}, {"ROUPA", "ROUPA.TPS"},
        {"TECIDO", "TECIDO.TPS"}, {"CEP_TIT", "CEP_TIT.TPS"}, {"LOCALARMAZENA", "LOCALARM.TPS"},
        {"CEP_UFS", "CEP_UFS.TPS"}, {"PRECO", "PRECO.TPS"}, {"SERVICO", "SERVICO.TPS"},
        {"ITENS", "ITENS.TPS"}, {"MARCA", "MARCA.TPS"}, {"PAGAMENTO", "PAGAMENT.TPS"},
        {"MesControls", "MesContr.TPS"}, {"Messages", "Messages.TPS"},
        {"AuditRecBck", "AudRecBck.TPS"}, {"Audit", "Audit.TPS"}, {"AuditRec", "AudRec.TPS"},
        {"AuditNew", "auditnew.tps"}, {"AuditBck", "AuditBck.TPS"}, {"RESERVAS", "RESERVAS.TPS"},
    };
    const auto& tables = registeredTables();
    ASSERT_EQ(tables.size(), std::size(expected));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto& t = tables[i];
        EXPECT_EQ(t.label, QString::fromLatin1(expected[i].label)) << i;
        EXPECT_EQ(registeredFileName(t), QString::fromLatin1(expected[i].file)) << i;
        // Only TEXTO has a null declaration among these rows.
        if (t.decl) {
            // The declaration's own file name lands on the same file, so pointing a table set
            // at the data folder is all a registered table needs.
            EXPECT_EQ(t.decl->label, t.label);
            // "/dados" needs no real folder here; only the path strings are compared.
            EXPECT_EQ(tableFilePath(QStringLiteral("/dados"), t.decl->fileName),
                      registeredFilePath(t, QStringLiteral("/dados")))
                << i;
        }
    }
    // Thirty-one is the thirty-two registered tables minus TEXTO, which has no declaration.
    EXPECT_EQ(registeredDeclarations().size(), 31u);
    // Lookup ignores letter case, so "pagamento" finds PAGAMENTO. Paths is in the catalogue but
    // not in the registry, so it is not found.
    ASSERT_NE(findRegisteredTable(QStringLiteral("pagamento")), nullptr);
    EXPECT_EQ(findRegisteredTable(QStringLiteral("pagamento"))->decl, &pagamentoTable().decl());
    EXPECT_EQ(findRegisteredTable(QStringLiteral("TEXTO"))->decl, nullptr);
    EXPECT_EQ(findRegisteredTable(QStringLiteral("Paths")), nullptr);
}

TEST(TableRegistry, anExplicitFullPathKeepsOnlyItsFileName)
{
    // The third member is a Windows full path. Only its last part is kept and joined to the data
    // folder, and the folder's trailing slash is not doubled.
    RegisteredTable t{QStringLiteral("BLOBS"), QStringLiteral("BLOBS"),
                      QStringLiteral("D:\\X\\BLOBS.TPS"), &blobsTable().decl()};
    EXPECT_EQ(registeredFileName(t), QStringLiteral("BLOBS.TPS"));
    EXPECT_EQ(registeredFilePath(t, QStringLiteral("/srv/dados/")),
              QStringLiteral("/srv/dados/BLOBS.TPS"));
}

TEST(TableRegistry, applyingAFolderCreatesItAndPlacesEveryTable)
{
    test_support::DataFolder root;
    // The three outside folders stand for the program, work and common-data locations and are
    // created up front. The data folder itself is three levels deep and does not exist yet.
    const OutsideFolders outside{root.file("prog"), root.file("work"), root.file("common")};
    for (const auto& f : {outside.program, outside.work, outside.commonData})
        ASSERT_TRUE(QDir().mkpath(f));
    const QString data = root.file("loja/dados/2024");
    TableSet set;
    // ApplyDataPath must create every missing level of the data folder and record it as the set's
    // data folder.
    ASSERT_TRUE(ApplyDataPath(set, data, outside));
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(set.dataFolder(), data);

    struct Case { const TableDecl* decl; QString file; };
    // Registered tables go to the data folder. PATHS goes to the program folder, WORK01 to the
    // work folder and RunTimeF to the common-data folder. Declared names without an extension gain
    // .TPS.
    const Case cases[] = {
        {&clientesTable().decl(), data + "/CLIENTES.TPS"},
        {&auditNewTable().decl(), data + "/auditnew.tps"},
        {&pathsTable().decl(), outside.program + "/PATHS.TPS"},
        {&work01Table().decl(), outside.work + "/WORK01.TPS"},
        {&runTimeFTable().decl(), outside.commonData + "/RunTimeF.TPS"},
    };
    for (const auto& c : cases) {
        auto& t = set.instance(*c.decl);
        EXPECT_EQ(t.filePath(), c.file) << c.decl->label.toStdString();
        ASSERT_TRUE(t.create()) << c.decl->label.toStdString();
        EXPECT_TRUE(QFile::exists(c.file)) << c.decl->label.toStdString();
    }

    // Another data folder, given with a trailing separator: the registered tables follow it, the
    // list of known folders stays in the program folder, and an open table keeps its file.
    auto& clientes = set.instance(clientesTable().decl());
    ASSERT_TRUE(clientes.open());
    const QString other = root.file("outra");
    // The folder "outra" is never created by the test, so this call must create it. The stored
    // folder drops the trailing separator.
    ASSERT_TRUE(ApplyDataPath(set, other + "/", outside));
    EXPECT_EQ(set.dataFolder(), other);
    EXPECT_EQ(set.instance(servicoTable().decl()).filePath(), other + "/SERVICO.TPS");
    EXPECT_EQ(set.instance(pathsTable().decl()).filePath(), outside.program + "/PATHS.TPS");
    EXPECT_TRUE(clientes.isOpen());
    EXPECT_EQ(clientes.records(), 0);
}

TEST(TableRegistry, aRelativeDataFolderLiesInTheProgramFolder)
{
    test_support::DataFolder root;
    TableSet set;
    // The instance exists before any folder is applied. Its path is still taken from the folder
    // applied afterwards.
    set.instance(work01Table().decl()); // opened untyped before the folder was applied
    // The backslash-relative name resolves against the program folder, root.path(). Work and
    // common folders are left empty.
    ASSERT_TRUE(ApplyDataPath(set, QStringLiteral(".\\DADOS"), {root.path(), {}, {}}));
    EXPECT_EQ(set.dataFolder(), root.file("DADOS"));
    EXPECT_TRUE(QFileInfo(root.file("DADOS")).isDir());
    // Without their own folders, the work table stays with the data.
    EXPECT_EQ(set.instance(work01Table().decl()).filePath(), root.file("DADOS/WORK01.TPS"));
}

TEST(TableRegistry, aFolderThatCannotBeCreatedIsReportedAndChangesNothing)
{
    test_support::DataFolder root;
    QFile file(root.file("arquivo"));
    // A plain file named "arquivo" makes "arquivo/dados" impossible to create.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TableSet set(root.path());
    const auto result = ApplyDataPath(set, root.file("arquivo/dados"), {root.path(), {}, {}});
    EXPECT_FALSE(result);
    // The error text is Portuguese and must contain this phrase. The set keeps its earlier data
    // folder. An empty path with no outside folders is rejected as well.
    EXPECT_TRUE(result.error.contains(QStringLiteral("não pôde ser criada")));
    EXPECT_EQ(set.dataFolder(), root.path());
    EXPECT_FALSE(ApplyDataPath(set, QString(), {}));
}

TEST(TableRegistry, managerKeepsTheChosenFolder)
{
    // Before any SetPath, the data folder is the program folder.
    DataPathManager manager({QStringLiteral("/opt/vestrina"), QStringLiteral("/tmp/w"), {}});
    EXPECT_EQ(manager.dataFolder(), QStringLiteral("/opt/vestrina"));
    EXPECT_FALSE(manager.IsFolderChosen());
    // Forward slashes, a trailing slash and backslashes all normalise to the same folder with one
    // trailing forward slash.
    for (const auto* given : {"/srv/loja", "/srv/loja/", "\\srv\\loja\\"}) {
        manager.SetPath(QString::fromLatin1(given));
        EXPECT_EQ(manager.DataFolderWithSlash(), QStringLiteral("/srv/loja/")) << given;
    }
    // A relative path resolves under the program folder. The chosen flag is set and cleared
    // independently of the path.
    manager.SetPath(QStringLiteral("./DADOS"));
    EXPECT_EQ(manager.dataFolder(), QStringLiteral("/opt/vestrina/DADOS"));
    manager.SetFolderChosen();
    EXPECT_TRUE(manager.IsFolderChosen());
    manager.ClearFolderChosen();
    EXPECT_FALSE(manager.IsFolderChosen());

    test_support::DataFolder root;
    // The second manager's program folder is a real temporary one, so its ApplyDataPath can create
    // "novo" and point the set there.
    DataPathManager local({root.path(), {}, {}});
    local.SetPath(root.file("novo"));
    TableSet set;
    ASSERT_TRUE(local.ApplyDataPath(set));
    EXPECT_EQ(set.dataFolder(), root.file("novo"));
}

TEST(TableRegistry, pathHelpersAcceptEitherSeparator)
{
    // FileNamePart splits at the last separator of either kind. A bare name comes back unchanged.
    EXPECT_EQ(FileNamePart(QStringLiteral("D:\\X\\BLOBS.TPS")), QStringLiteral("BLOBS.TPS"));
    EXPECT_EQ(FileNamePart(QStringLiteral("/srv/dados/SERVICO.TPS")),
              QStringLiteral("SERVICO.TPS"));
    EXPECT_EQ(FileNamePart(QStringLiteral("TEXTO")), QStringLiteral("TEXTO"));
    // FolderOfFile returns forward slashes with a trailing slash, or an empty string when the path
    // has no folder.
    EXPECT_EQ(FolderOfFile(QStringLiteral("C:\\PROG\\ROL.TXT")), QStringLiteral("C:/PROG/"));
    EXPECT_EQ(FolderOfFile(QStringLiteral("ROL.TXT")), QString());
    // Surrounding spaces are trimmed and a forward slash is appended when no separator ends the
    // path. An existing trailing backslash is kept as is.
    EXPECT_EQ(WithTrailingBackslash(QStringLiteral(" /srv/dados ")), QStringLiteral("/srv/dados/"));
    EXPECT_EQ(WithTrailingBackslash(QStringLiteral("C:\\DADOS\\")), QStringLiteral("C:\\DADOS\\"));

    const QString base = QStringLiteral("/prog");
    // A folder under the base becomes "./" plus the rest. The base itself, even with a trailing
    // slash, becomes ".". Folders outside the base come back unchanged.
    EXPECT_EQ(RelativeToCurrentFolder(QStringLiteral("/prog/DADOS"), base),
              QStringLiteral("./DADOS"));
    EXPECT_EQ(RelativeToCurrentFolder(QStringLiteral("/prog"), base + "/"), QStringLiteral("."));
    // A folder whose name only begins like the base is not inside it.
    EXPECT_EQ(RelativeToCurrentFolder(QStringLiteral("/programas/DADOS"), base),
              QStringLiteral("/programas/DADOS"));
    EXPECT_EQ(RelativeToCurrentFolder(QStringLiteral("/srv/DADOS"), base),
              QStringLiteral("/srv/DADOS"));

    test_support::DataFolder root;
    EXPECT_TRUE(PathExists(root.path()));
    EXPECT_FALSE(PathExists(root.file("nada")));
    // CreateFolders builds every level and accepts backslashes. CreateOneFolder fails when the
    // parent is missing and succeeds for a single new level.
    EXPECT_TRUE(CreateFolders(root.file("a\\b\\c")));
    EXPECT_TRUE(PathExists(root.file("a/b/c")));
    EXPECT_FALSE(CreateOneFolder(root.file("x/y")));
    EXPECT_TRUE(CreateOneFolder(root.file("x")));
    // Code 2 maps to this exit message, while code 6 maps to no text at all.
    EXPECT_EQ(pathMessageText(2), QStringLiteral("Caminho não encontrado, saindo do programa !"));
    EXPECT_TRUE(pathMessageText(6).isEmpty());
}
