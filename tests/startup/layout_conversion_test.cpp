// Converting stored files of older record layouts: every layout of the four tables, failures
// halfway, commits, leftovers, backups, files held by other stations, damaged keys, the
// opening routine's hook, and stations stopped anywhere in a conversion.
#include "startup/layout_conversion.h"

#include "startup/table_opening.h"
#include "startup/tables/clientes.h"
#include "startup/tables/itens.h"
#include "startup/tables/old_layouts.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"
#include "tests/startup/access_fixture.h"
#include "tests/support/replayable_random.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>

using namespace access_test;
using startup::LayoutConversion;
using startup::LayoutCopy;
using startup::LayoutUpgrade;
using startup::LayoutVersion;
using startup::MessageButton;

namespace {

// A value for every field of a layout, different per row and field, within the field's range.
Record sampleRecord(const TableDecl& decl, int row)
{
    Record r = clearedRecord(decl);
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        const FieldDef& f = decl.fields[i];
        const auto n = static_cast<std::int64_t>(row) * 37 + static_cast<std::int64_t>(i) * 11;
        if (f.isText()) {
            const int capacity = f.type == FieldType::CString ? f.size - 1 : f.size;
            r[i] = QStringLiteral("ç%1-%2").arg(row).arg(i).left(capacity);
        } else if (f.isBytes()) {
            r[i] = QByteArray("\0foto", 5) + QByteArray::number(row) + QByteArray(1, '\xff');
        } else if (f.type == FieldType::Byte) {
            r[i] = n % 256;
        } else if (f.type == FieldType::Short) {
            r[i] = n % 30000;
        } else if (f.type == FieldType::Decimal) {
            r[i] = n % (platform::pow10(f.size) - 1);
        } else {
            r[i] = n;
        }
    }
    return r;
}

using Customize = std::function<void(int row, Record&)>;

// Writes a file of `rows` records in the layout `decl` with the table layer itself.
// With `plain`, the file is written as a version before sealing wrote it: not sealed.
std::vector<Record> writeFile(const QString& folder, const TableDecl& decl, int rows,
                              const QString& fileName = {}, const Customize& customize = {},
                              bool plain = false)
{
    std::vector<Record> written;
    TableSet set(folder, {}, plain ? OwnerPasswords{} : OwnerPasswords::defaults());
    auto& t = set.instance(decl);
    if (!fileName.isEmpty())
        t.setFileName(fileName);
    EXPECT_TRUE(t.create());
    EXPECT_TRUE(t.open());
    Transaction txn(set, {&t}, 2000);
    for (int row = 0; row < rows; ++row) {
        Record r = sampleRecord(decl, row);
        if (customize)
            customize(row, r);
        t.setBuffer(r);
        const Status added = t.add();
        EXPECT_TRUE(added) << row << " " << added.runtimeText.toStdString() << " " << added.engineText.toStdString();
        written.push_back(r);
    }
    EXPECT_TRUE(txn.commit());
    return written;
}

// The records of a file in file order, or the error of its open under `decl`.
struct Contents {
    Status open;
    std::vector<Record> records;
};

Contents readFile(const QString& path, const TableDecl& decl)
{
    Contents c;
    TableSet set(QFileInfo(path).path());
    set.setPlainFilesReadable(true);   // a backup of a file written before sealing
    auto& t = set.instance(decl);
    t.setFileName(path);
    c.open = t.open(OpenMode::ReadOnly | OpenMode::DenyNone);
    if (!c.open)
        return c;
    t.setPhysical();
    while (t.next())
        c.records.push_back(t.buffer());
    return c;
}

// What a record of `older` becomes in `current`: the fields of the same name, the rest cleared.
Record byName(const TableDecl& older, const Record& r, const TableDecl& current)
{
    Record out = clearedRecord(current);
    for (std::size_t i = 0; i < current.fields.size(); ++i)
        if (const int j = older.fieldIndex(current.fields[i].name); j >= 0)
            out[i] = r[static_cast<std::size_t>(j)];
    return out;
}

// Files of the folder whose name holds `part`, whatever their extension.
QStringList filesWith(const QString& folder, const QString& part)
{
    return QDir(folder).entryList({QLatin1Char('*') + part + QLatin1Char('*')}, QDir::Files);
}

// Two record lists compared without printing thousands of fields.
::testing::AssertionResult sameRecords(const std::vector<Record>& actual,
                                       const std::vector<Record>& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
            << actual.size() << " records instead of " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << "record " << i << " differs";
    return ::testing::AssertionSuccess();
}

struct Folder {
    test_support::DataFolder folder;
    ScriptedSink sink;
    LayoutConversion conv{sink, folder.path()};

    QString path(const QString& name) const { return folder.file(name); }
    LayoutUpgrade upgrade(const QString& label, const QString& fileName)
    {
        return startup::UpgradeTableLayouts(conv, false, false, label, path(fileName));
    }
};

} // namespace

TEST(OldLayouts, differWhereTheStoredFilesDidAndEndInTheCurrentDeclaration)
{
    struct Chain {
        const std::vector<LayoutVersion>& layouts;
        const TableDecl& current;
        int recordSize;
        std::vector<int> sameAsCurrent;           // older layouts with the current structure
    };
    const Chain chains[] = {
        {startup::servicoLayouts(), startup::servicoTable().decl(), 492, {}},
        {startup::clientesLayouts(), startup::clientesTable().decl(), 362, {}},
        {startup::itensLayouts(), startup::itensTable().decl(), 334, {1}},
        {startup::pagamentoLayouts(), startup::pagamentoTable().decl(), 118, {1, 2, 3}},
        {startup::usuarioLayouts(), startup::usuarioTable().decl(), 2452, {}}};
    for (const auto& c : chains) {
        const QString current = c.current.descriptor();
        const std::string label = c.current.label.toStdString();
        EXPECT_EQ(c.layouts.back().decl.descriptor(), current) << label;
        EXPECT_EQ(c.layouts.back().decl.recordSize(), c.recordSize) << label;
        for (int i = 0; i + 1 < static_cast<int>(c.layouts.size()); ++i) {
            const bool same = std::find(c.sameAsCurrent.begin(), c.sameAsCurrent.end(), i)
                != c.sameAsCurrent.end();
            EXPECT_EQ(c.layouts[static_cast<std::size_t>(i)].decl.descriptor() == current, same)
                << c.layouts[static_cast<std::size_t>(i)].name.toStdString();
        }
    }
    const auto& pag = startup::pagamentoLayouts();
    for (int i : {4, 5, 6})
        EXPECT_EQ(pag[static_cast<std::size_t>(i)].decl.descriptor(), pag[0].decl.descriptor());

    const auto& usu = startup::usuarioLayouts();
    const int sizes[] = {1935, 2190, 2190, 2445, 2452};
    const std::size_t fields[] = {75, 76, 76, 77, 78};
    for (std::size_t i = 0; i < usu.size(); ++i) {
        EXPECT_EQ(usu[i].decl.recordSize(), sizes[i]) << usu[i].name.toStdString();
        EXPECT_EQ(usu[i].decl.fields.size(), fields[i]) << usu[i].name.toStdString();
        const auto& speed = usu[i].decl.fields[static_cast<std::size_t>(
            usu[i].decl.fieldIndex(QStringLiteral("MODEM_VELOCIDADE")))];
        EXPECT_EQ(speed.type, i < 2 ? FieldType::ULong : FieldType::Long);
    }
    EXPECT_EQ(usu[3].decl.fields.back().name, QStringLiteral("ROL_IMPRESSORA"));
    EXPECT_TRUE(startup::itensLayouts()[1].intermediate);
}

TEST(LayoutConversion, convertsEachOlderLayoutKeepingFieldsByName)
{
    struct Case {
        const char* label;
        const std::vector<LayoutVersion>& layouts;
        const char* file;
        int written;        // the layout the old program wrote
        int rows;
        const char* backup; // the backup the stored file ends up as
    };
    const Case cases[] = {
        {"SERVICO", startup::servicoLayouts(), "SERVICO", 0, 40, "SERVICO$001.TPS"},
        // Layouts 2 and 3 are alike, without INCOMPLETO: the orders count as completed.
        {"SERVICO", startup::servicoLayouts(), "SERVICO", 1, 40, "SERVICO$003.TPS"},
        // With INCOMPLETO, the telephone still in 10 characters.
        {"SERVICO", startup::servicoLayouts(), "SERVICO", 3, 40, "SERVICO$004.TPS"},
        {"CLIENTES", startup::clientesLayouts(), "CLIENTES", 0, 40, "CLIENTES$001.TPS"},
        // Telephones without a digit taken in CHAVE_04.
        {"CLIENTES", startup::clientesLayouts(), "CLIENTES", 1, 40, "CLIENTES$002.TPS"},
        // Keys on names rebuilt in the order a Brazilian reader expects.
        {"ENTREGADOR", startup::entregadorLayouts(), "ENTREGAD", 0, 20, "ENTREGAD$001.TPS"},
        {"ROUPA", startup::roupaLayouts(), "ROUPA", 0, 20, "ROUPA$001.TPS"},
        {"TECIDO", startup::tecidoLayouts(), "TECIDO", 0, 20, "TECIDO$001.TPS"},
        {"COR", startup::corLayouts(), "COR", 0, 20, "COR$001.TPS"},
        {"MARCA", startup::marcaLayouts(), "MARCA", 0, 20, "MARCA$001.TPS"},
        {"PRECO", startup::precoLayouts(), "PRECO", 0, 20, "PRECO$001.TPS"},
        {"ITENS", startup::itensLayouts(), "ITENS", 0, 40, "ITENS$001.TPS"},
        // Layouts 1, 5, 6 and 7 are alike: the newest of them recognises the file.
        {"PAGAMENTO", startup::pagamentoLayouts(), "PAGAMENT", 0, 40, "PAGAMENT$007.TPS"},
        {"PAGAMENTO", startup::pagamentoLayouts(), "PAGAMENT", 4, 40, "PAGAMENT$007.TPS"},
        {"PAGAMENTO", startup::pagamentoLayouts(), "PAGAMENT", 6, 0, "PAGAMENT$007.TPS"},
        {"USUARIO", startup::usuarioLayouts(), "USUARIO", 0, 3, "USUARIO$001.TPS"},
        {"USUARIO", startup::usuarioLayouts(), "USUARIO", 1, 3, "USUARIO$002.TPS"},
        {"USUARIO", startup::usuarioLayouts(), "USUARIO", 2, 3, "USUARIO$003.TPS"},
        {"USUARIO", startup::usuarioLayouts(), "USUARIO", 3, 3, "USUARIO$004.TPS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " layout " + std::to_string(c.written + 1));
        Folder f;
        const TableDecl& older = c.layouts[static_cast<std::size_t>(c.written)].decl;
        const TableDecl& current = c.layouts.back().decl;
        // The largest LONG a ULONG may hand over.
        const auto written = writeFile(f.folder.path(), older, c.rows, {}, [&](int row, Record& r) {
            if (const int speed = older.fieldIndex(QStringLiteral("MODEM_VELOCIDADE"));
                speed >= 0 && row == 0)
                r[static_cast<std::size_t>(speed)] = std::int64_t{2147483647};
        });
        const QString file = f.path(QLatin1String(c.file) + QStringLiteral(".TPS"));
        // A file of the earlier layout, which the current declaration does not open.
        ASSERT_TRUE(readFile(file, current).open.is(Code::LayoutMismatch));

        // ITENS records pass through the layout that first carried the photo, held open as
        // ITENS$m1 while the copy runs.
        bool intermediateHeld = false;
        f.conv.runCopy = [&](LayoutCopy& copy, const QString&) {
            intermediateHeld = !filesWith(f.folder.path(), QStringLiteral("$m1")).isEmpty();
            while (copy.step() == LayoutCopy::Progress::Copying) {
            }
        };
        EXPECT_EQ(f.upgrade(QLatin1String(c.label), QFileInfo(file).fileName()),
                  LayoutUpgrade::Converted);
        EXPECT_EQ(intermediateHeld, QLatin1String(c.label) == QLatin1String("ITENS"));
        EXPECT_TRUE(f.sink.shown.empty());

        const Contents converted = readFile(file, current);
        ASSERT_TRUE(converted.open) << converted.open.engineText.toStdString();
        ASSERT_EQ(converted.records.size(), written.size());
        for (std::size_t row = 0; row < written.size(); ++row)
            EXPECT_EQ(converted.records[row], byName(older, written[row], current)) << row;
        if (current.fieldIndex(QStringLiteral("IMAGEM")) >= 0) {
            for (const auto& r : converted.records)
                EXPECT_EQ(r.back(), Value(QByteArray()));
        }

        // An earlier version, which knows only the older layout, refuses the converted file
        // rather than writing into keys it would order otherwise.
        EXPECT_TRUE(readFile(file, older).open.is(Code::LayoutMismatch));

        // The old file is kept whole as the backup; nothing temporary stays behind.
        const Contents backup = readFile(f.path(QLatin1String(c.backup)), older);
        ASSERT_TRUE(backup.open);
        EXPECT_EQ(backup.records, written);
        EXPECT_EQ(filesWith(f.folder.path(), QStringLiteral("$tmp")), QStringList());
        EXPECT_EQ(filesWith(f.folder.path(), QStringLiteral("$m")), QStringList());
    }
}

TEST(LayoutConversion, recordStepsCarryThePhotoAndRefuseValuesThatDoNotFit)
{
    // An ITENS record with a photo passes from the intermediate layout to the current one.
    const auto& itens = startup::itensLayouts();
    Record item = sampleRecord(itens[1].decl, 7);
    const Record before = item;
    ASSERT_TRUE(startup::convertRecord(itens, 1, item));
    EXPECT_EQ(item, before);
    EXPECT_FALSE(std::get<QByteArray>(item.back()).isEmpty());

    // A ULONG above LONG's range stops the record, naming the field, and leaves it unchanged.
    const auto& usu = startup::usuarioLayouts();
    Record settings = sampleRecord(usu[0].decl, 1);
    const auto speed = static_cast<std::size_t>(usu[0].decl.fieldIndex("MODEM_VELOCIDADE"));
    settings[speed] = std::int64_t{2147483648};
    const Record original = settings;
    const Status refused = startup::convertRecord(usu, 0, settings);
    EXPECT_TRUE(refused.is(Code::ValueDoesNotFit));
    EXPECT_TRUE(refused.engineText.contains(QStringLiteral("MODEM_VELOCIDADE")));
    EXPECT_EQ(settings, original);

    struct Case {
        FieldType fromType;
        int fromSize, fromPlaces;
        FieldType toType;
        int toSize, toPlaces;
        Value in;
        std::optional<Value> out;
    };
    using FT = FieldType;
    const std::int64_t big = 4294967295;
    const Case cases[] = {
        {FT::ULong, 0, 0, FT::Long, 0, 0, std::int64_t{2147483647}, std::int64_t{2147483647}},
        {FT::ULong, 0, 0, FT::Long, 0, 0, big, std::nullopt},
        {FT::Long, 0, 0, FT::ULong, 0, 0, std::int64_t{-1}, std::nullopt},
        {FT::Long, 0, 0, FT::Byte, 0, 0, std::int64_t{256}, std::nullopt},
        {FT::Decimal, 9, 2, FT::Decimal, 9, 0, std::int64_t{250}, std::int64_t{3}},
        {FT::Decimal, 9, 2, FT::Decimal, 9, 0, std::int64_t{-250}, std::int64_t{-3}},
        {FT::Decimal, 9, 2, FT::Decimal, 9, 0, std::int64_t{249}, std::int64_t{2}},
        {FT::Decimal, 9, 2, FT::Long, 0, 0, std::int64_t{-299}, std::int64_t{-2}},
        {FT::Decimal, 5, 0, FT::Decimal, 7, 2, std::int64_t{12345}, std::int64_t{1234500}},
        {FT::Decimal, 9, 0, FT::Decimal, 7, 0, std::int64_t{123456789}, std::nullopt},
        {FT::String, 10, 0, FT::Long, 0, 0, Value(QStringLiteral("12")), std::nullopt},
        {FT::String, 10, 0, FT::String, 20, 0, Value(QStringLiteral("camurça")),
         Value(QStringLiteral("camurça"))},
    };
    for (const auto& c : cases) {
        const FieldDef from{QStringLiteral("A"), c.fromType, c.fromSize, c.fromPlaces, false, {}};
        const FieldDef to{QStringLiteral("B"), c.toType, c.toSize, c.toPlaces, false, {}};
        Value out;
        const Status s = startup::assignValue(from, c.in, to, out);
        EXPECT_EQ(s ? std::optional<Value>(out) : std::nullopt, c.out)
            << static_cast<int>(c.fromType) << " -> " << static_cast<int>(c.toType);
    }
}

TEST(LayoutConversion, allTablesAtOnceThenASecondRunConvertsNothing)
{
    Folder f;
    writeFile(f.folder.path(), startup::usuarioLayouts()[0].decl, 1);
    writeFile(f.folder.path(), startup::servicoLayouts()[0].decl, 5);
    writeFile(f.folder.path(), startup::itensLayouts()[0].decl, 5);
    writeFile(f.folder.path(), startup::pagamentoLayouts()[0].decl, 5);
    writeFile(f.folder.path(), startup::clientesLayouts()[0].decl, 5);

    EXPECT_EQ(startup::UpgradeTableLayouts(f.conv, true, true, {}, {}), LayoutUpgrade::Converted);
    EXPECT_TRUE(f.sink.shown.empty());
    for (const char* backup : {"USUARIO$001.TPS", "SERVICO$001.TPS", "ITENS$001.TPS",
                               "PAGAMENT$007.TPS", "CLIENTES$001.TPS"})
        EXPECT_TRUE(QFileInfo::exists(f.path(QLatin1String(backup)))) << backup;
    TableSet set(f.folder.path());
    EXPECT_TRUE(set.table(startup::servicoTable()).open());
    EXPECT_TRUE(set.table(startup::itensTable()).open());
    EXPECT_TRUE(set.table(startup::pagamentoTable()).open());
    EXPECT_TRUE(set.table(startup::usuarioTable()).open());
    EXPECT_TRUE(set.table(startup::clientesTable()).open());

    // Already current (and open elsewhere, shared): nothing is copied, no message.
    const auto before = QDir(f.folder.path()).entryList(QDir::Files);
    EXPECT_EQ(startup::UpgradeTableLayouts(f.conv, true, false, {}, {}),
              LayoutUpgrade::NothingConverted);
    EXPECT_EQ(QDir(f.folder.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(f.sink.shown.empty());
}

TEST(LayoutConversion, missingFilesAndOlderTwinsOfTheCurrentLayoutNeedNothing)
{
    Folder empty;
    EXPECT_EQ(startup::UpgradeTableLayouts(empty.conv, true, true, {}, {}),
              LayoutUpgrade::NothingConverted);
    EXPECT_EQ(empty.upgrade(QStringLiteral("servico"), QStringLiteral("SERVICO.TPS")),
              LayoutUpgrade::NothingConverted);
    EXPECT_TRUE(empty.sink.shown.empty());
    EXPECT_EQ(QDir(empty.folder.path()).entryList(QDir::Files), QStringList());

    // Files written under declarations identical to the current one are current already.
    struct Twin {
        const char* label;
        const LayoutVersion& layout;
        const char* file;
    };
    const Twin twins[] = {{"ITENS", startup::itensLayouts()[1], "ITENS.TPS"},
                          {"PAGAMENTO", startup::pagamentoLayouts()[2], "PAGAMENT.TPS"}};
    for (const auto& t : twins) {
        Folder f;
        const auto written = writeFile(f.folder.path(), t.layout.decl, 4);
        EXPECT_EQ(f.upgrade(QLatin1String(t.label), QLatin1String(t.file)),
                  LayoutUpgrade::NothingConverted)
            << t.label;
        EXPECT_EQ(filesWith(f.folder.path(), QStringLiteral("$")), QStringList()) << t.label;
        EXPECT_EQ(readFile(f.path(QLatin1String(t.file)), t.layout.decl).records, written);
    }

    // A table the conversion does not know is left alone.
    Folder other;
    EXPECT_EQ(other.upgrade(QStringLiteral("ROUPA"), QStringLiteral("ROUPA.TPS")),
              LayoutUpgrade::NothingConverted);
}

TEST(LayoutConversion, failureHalfwayLeavesTheStoredFileAsItWasAndNoTemporary)
{
    Folder f;
    const auto& layouts = startup::usuarioLayouts();
    const int bad = 1200; // after the first commit
    const auto speed = static_cast<std::size_t>(layouts[0].decl.fieldIndex("MODEM_VELOCIDADE"));
    const auto written = writeFile(f.folder.path(), layouts[0].decl, 1500, {},
                                   [&](int row, Record& r) {
                                       if (row == bad)
                                           r[speed] = std::int64_t{3000000000};
                                   });
    const QString file = f.path(QStringLiteral("USUARIO.TPS"));
    std::int64_t copiedAtFailure = 0;
    f.conv.runCopy = [&](LayoutCopy& copy, const QString&) {
        while (copy.step() == LayoutCopy::Progress::Copying) {
        }
        copiedAtFailure = copy.copied();
        EXPECT_EQ(copy.commitPoints(), std::vector<std::int64_t>{1000});
    };

    EXPECT_EQ(f.upgrade(QStringLiteral("USUARIO"), QStringLiteral("USUARIO.TPS")),
              LayoutUpgrade::Failed);
    EXPECT_EQ(copiedAtFailure, bad);
    ASSERT_EQ(f.sink.shown.size(), 1u);
    const auto& m = f.sink.shown.front();
    EXPECT_EQ(m.caption, QStringLiteral("Erro na Conversão"));
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Conversão Impossível !\nErro: ")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("MODEM_VELOCIDADE")));
    EXPECT_TRUE(m.text.endsWith(QStringLiteral("\nArquivo com Erro: ") + file));
    EXPECT_EQ(m.buttons, std::vector<MessageButton>{MessageButton::Abortar});

    EXPECT_EQ(readFile(file, layouts[0].decl).records, written);
    EXPECT_TRUE(readFile(file, layouts.back().decl).open.is(Code::LayoutMismatch));
    EXPECT_EQ(filesWith(f.folder.path(), QStringLiteral("$")), QStringList());
}

TEST(LayoutConversion, commitsEveryThousandRecordsAndAtTheEndInBoundedSteps)
{
    Folder f;
    writeFile(f.folder.path(), startup::pagamentoLayouts()[0].decl, 2500);
    std::vector<std::int64_t> commits;
    std::int64_t largestStep = 0;
    QString shownName;
    f.conv.runCopy = [&](LayoutCopy& copy, const QString& messageName) {
        shownName = messageName;
        EXPECT_EQ(copy.total(), 2500);
        EXPECT_EQ(copy.progressText(), QStringLiteral("Registros Processados 0 de 2500"));
        for (auto before = copy.copied(); copy.step() == LayoutCopy::Progress::Copying;
             before = copy.copied())
            largestStep = std::max(largestStep, copy.copied() - before);
        EXPECT_EQ(copy.progressText(), QStringLiteral("Registros Processados 2500 de 2500"));
    };
    // Called for all tables, the message name is the bare file name.
    EXPECT_EQ(startup::UpgradePagamentoLayouts(f.conv), LayoutUpgrade::Converted);
    EXPECT_EQ(shownName, QStringLiteral("PAGAMENT"));
    EXPECT_EQ(largestStep, LayoutCopy::RecordsPerStep);

    // The commits themselves, seen on a copy driven by hand.
    Folder g;
    writeFile(g.folder.path(), startup::pagamentoLayouts()[0].decl, 2500);
    TableSet tables(g.folder.path());
    LayoutCopy copy(tables, startup::pagamentoLayouts(), 6, g.path(QStringLiteral("PAGAMENT.TPS")));
    ASSERT_TRUE(copy.start());
    while (copy.step() == LayoutCopy::Progress::Copying)
        commits = copy.commitPoints();
    ASSERT_TRUE(copy.finish());
    EXPECT_EQ(commits, (std::vector<std::int64_t>{1000, 2000}));
    EXPECT_EQ(copy.commitPoints(), (std::vector<std::int64_t>{1000, 2000, 2500}));
    EXPECT_EQ(readFile(g.path(QStringLiteral("PAGAMENT.TPS")), startup::pagamentoTable().decl())
                  .records.size(),
              2500u);
}

namespace {

// An old CLIENTES file in which pairs of clients have telephones with the same digits, which
// the earlier key (comparing them as typed) let both keep: the first of each pair is row 7 or
// 10, the second row 21 or 25.
struct TwinPhones {
    QString secondRemarks;   // OBS of the second client of each pair
    QString secondMobile;    // CELULAR of the second client of each pair
};

std::vector<Record> writeTwinPhones(Folder& f, const TwinPhones& twins)
{
    const TableDecl& older = startup::clientesLayouts().front().decl;
    const auto field = [&](const char* name) {
        return static_cast<std::size_t>(older.fieldIndex(QLatin1String(name)));
    };
    return writeFile(f.folder.path(), older, 30, {}, [&](int row, Record& r) {
        r[field("CODIGO")] = std::int64_t{row + 1};
        const auto set = [&](const char* name, const char* phone) {
            r[field("NOME")] = QString::fromUtf8(name);
            r[field("TELEFONES")] = QString::fromUtf8(phone);
        };
        if (row == 7)
            set("MARIA DA SILVA", "3456-7890");
        else if (row == 10)
            set("ANA LIMA", "9999-0000");
        if (row == 21)
            set("JOÃO PEREIRA", "34567890");
        else if (row == 25)
            set("BETO SOUZA", "99990000");
        if (row == 21 || row == 25) {
            r[field("OBS")] = twins.secondRemarks;
            r[field("CELULAR")] = twins.secondMobile;
        }
    });
}

const QString TwinPhonesTold = QStringLiteral(
    "Estes clientes têm telefones com os mesmos dígitos, que o cadastro não aceita mais "
    "repetidos. O telefone ficou com o primeiro de cada par; o do segundo foi para as "
    "observações (\"Obs.\" na ficha do cliente) ou, sem espaço nelas, para o celular:");

} // namespace

TEST(LayoutConversion, clientsWhoseTelephonesHaveTheSameDigitsAreKeptAndNamedAtTheEnd)
{
    // The first of each pair keeps the telephone; the second's goes to its remarks, after
    // what they held, or to its mobile when the remarks are full. Nothing else changes.
    const QString full(100, QLatin1Char('x'));
    struct Case {
        TwinPhones twins;
        QString remarksAfter;
        QString mobileAfter;
        const char* movedTo;   // as the message names the second of each pair
    };
    const Case cases[] = {
        {{QStringLiteral("cliente antigo"), QStringLiteral("1188")},
         QStringLiteral("cliente antigo\nTelefone repetido: %1"), QStringLiteral("1188"),
         "OBS: cliente antigo Telefone repetido: %1"},
        {{QString(), QString()}, QStringLiteral("Telefone repetido: %1"), QString(),
         "OBS: Telefone repetido: %1"},
        {{full, QString()}, full, QStringLiteral("%1"), "Celular: %1"},
    };
    for (const auto& c : cases) {
        Folder f;
        const auto written = writeTwinPhones(f, c.twins);
        const QString file = f.path(QStringLiteral("CLIENTES.TPS"));

        ASSERT_EQ(f.upgrade(QStringLiteral("CLIENTES"), QStringLiteral("CLIENTES.TPS")),
                  LayoutUpgrade::Converted);
        const TableDecl& current = startup::clientesTable().decl();
        const auto converted = readFile(file, current);
        ASSERT_TRUE(converted.open);
        ASSERT_EQ(converted.records.size(), written.size());
        const auto at = [&](const char* name) {
            return static_cast<std::size_t>(current.fieldIndex(QLatin1String(name)));
        };
        const TableDecl& older = startup::clientesLayouts().front().decl;
        for (std::size_t row = 0; row < written.size(); ++row) {
            Record expected = byName(older, written[row], current);
            if (row == 21 || row == 25) {
                const QString phone = row == 21 ? QStringLiteral("34567890")
                                                : QStringLiteral("99990000");
                expected[at("TELEFONES")] = QString();
                expected[at("OBS")] = c.remarksAfter.contains(QLatin1String("%1"))
                    ? c.remarksAfter.arg(phone)
                    : c.remarksAfter;
                expected[at("CELULAR")] = c.mobileAfter.contains(QLatin1String("%1"))
                    ? c.mobileAfter.arg(phone)
                    : c.mobileAfter;
            }
            EXPECT_EQ(converted.records[row], expected) << "row " << row;
        }
        ASSERT_EQ(f.sink.shown.size(), 1u);
        EXPECT_EQ(f.sink.shown[0].caption, QStringLiteral("Conversão"));
        EXPECT_EQ(f.sink.shown[0].text,
                  QStringLiteral("A conversão de %1 terminou.\n").arg(file) + TwinPhonesTold
                      + QStringLiteral("\n\nCódigo: 8  Cliente: MARIA DA SILVA  Telefones: "
                                       "3456-7890\nCódigo: 22  Cliente: JOÃO PEREIRA  ")
                      + QString::fromUtf8(c.movedTo).arg(QStringLiteral("34567890"))
                      + QStringLiteral("\n\nCódigo: 11  Cliente: ANA LIMA  Telefones: "
                                       "9999-0000\nCódigo: 26  Cliente: BETO SOUZA  ")
                      + QString::fromUtf8(c.movedTo).arg(QStringLiteral("99990000"))
                      + QStringLiteral("\n\nCorrija-os no cadastro de clientes (a busca da "
                                       "ficha acha \"Telefone repetido\")."));
        // The old file is kept as the backup of its layout, as with any conversion.
        EXPECT_TRUE(sameRecords(readFile(f.path(QStringLiteral("CLIENTES$001.TPS")), older)
                                    .records,
                                written));
    }
}

// A telephone without a digit ("SEM FONE", "nao tem", "-") is no telephone: it stays out of the
// key that refuses repeated ones, as a blank one does, from either older layout and in the table.
TEST(LayoutConversion, telephonesWithoutDigitsAreNoTelephoneAndNeverRepeated)
{
    const auto& layouts = startup::clientesLayouts();
    // The first layout compared the telephones as typed; the one before this one held a single
    // telephone without a digit at most.
    const struct {
        std::size_t from;
        std::vector<const char*> phones;
        std::uint32_t withNines;   // the client whose telephone is (11) 9999-0000
    } cases[] = {
        {0, {"SEM FONE", "3456-7890", "nao tem", "-", "", "1199990000", "S/ FONE", ""}, 6},
        {layouts.size() - 2, {"3456-7890", "", "(11) 9999-0000", "SEM FONE", ""}, 3},
    };
    for (const auto& [from, phones, withNines] : cases) {
        SCOPED_TRACE(layouts[from].name.toStdString());
        const TableDecl& older = layouts[from].decl;
        Folder f;
        const auto field = [&](const char* name) {
            return static_cast<std::size_t>(older.fieldIndex(QLatin1String(name)));
        };
        const auto written = writeFile(
            f.folder.path(), older, static_cast<int>(phones.size()), {},
            [&](int row, Record& r) {
                r[field("CODIGO")] = std::int64_t{row + 1};
                r[field("TELEFONES")] = QString::fromLatin1(phones[static_cast<std::size_t>(row)]);
            });
        ASSERT_EQ(written.size(), phones.size());
        ASSERT_EQ(f.upgrade(QStringLiteral("CLIENTES"), QStringLiteral("CLIENTES.TPS")),
                  LayoutUpgrade::Converted);
        EXPECT_EQ(f.sink.shown.size(), 0u);
        const TableDecl& current = startup::clientesTable().decl();
        const auto converted = readFile(f.path(QStringLiteral("CLIENTES.TPS")), current);
        ASSERT_TRUE(converted.open);
        ASSERT_EQ(converted.records.size(), written.size());
        for (std::size_t row = 0; row < written.size(); ++row)
            EXPECT_EQ(converted.records[row], byName(older, written[row], current))
                << "row " << row;

        // More clients without a telephone go in; a telephone with the digits of another's
        // is still refused.
        TableSet set(f.folder.path());
        auto& clients = set.table(startup::clientesTable());
        ASSERT_TRUE(clients.open());
        std::uint32_t code = 100;
        for (const char* phone : {"-", "SEM FONE", "nao tem", "--", "NÃO TEM"}) {
            clients.rec = {};
            clients.rec.codigo = ++code;
            clients.rec.telefones = QString::fromUtf8(phone);
            EXPECT_TRUE(clients.add()) << phone;
        }
        clients.rec = {};
        clients.rec.codigo = ++code;
        clients.rec.telefones = QStringLiteral("34567890");
        EXPECT_TRUE(clients.add().is(Code::DuplicateKey));
        // The key by telephone holds the telephones with digits only.
        clients.rec.telefones = QStringLiteral("-");
        EXPECT_FALSE(clients.get(QStringLiteral("CHAVE_04")));
        clients.rec.telefones = QStringLiteral("11 99990000");
        ASSERT_TRUE(clients.get(QStringLiteral("CHAVE_04")));
        EXPECT_EQ(clients.rec.codigo, withNines);
    }
}

TEST(LayoutConversion, twinTelephonesWithNowhereToGoStopTheConversionNamingBoth)
{
    // The second client's remarks are full and its mobile is taken: the telephone cannot be
    // moved without losing what was typed, so the file stays as it was.
    Folder f;
    const auto written = writeTwinPhones(f, {QString(100, QLatin1Char('x')),
                                             QStringLiteral("1188")});
    const QString file = f.path(QStringLiteral("CLIENTES.TPS"));

    EXPECT_EQ(f.upgrade(QStringLiteral("CLIENTES"), QStringLiteral("CLIENTES.TPS")),
              LayoutUpgrade::Failed);
    ASSERT_EQ(f.sink.shown.size(), 1u);
    EXPECT_EQ(f.sink.shown[0].text,
              QStringLiteral("Conversão Impossível !\n"
                             "Dois registros têm o mesmo valor na chave CLI:CHAVE_04, que não "
                             "admite repetição:\n"
                             "Código: 8  Cliente: MARIA DA SILVA  Telefones: 3456-7890\n"
                             "Código: 22  Cliente: JOÃO PEREIRA  Telefones: 34567890\n"
                             "Não há onde guardar o valor do segundo: OBS e Celular estão "
                             "cheios.\n"
                             "Corrija um deles com a versão anterior do programa e tente outra "
                             "vez. O arquivo ficou como estava.\nArquivo: ")
                  + file);
    const TableDecl& older = startup::clientesLayouts().front().decl;
    EXPECT_TRUE(sameRecords(readFile(file, older).records, written));
    EXPECT_EQ(filesWith(f.folder.path(), QStringLiteral("$")), QStringList());
}

TEST(LayoutConversion, leftoverTemporaryIsRemovedAndAnEarlierBackupReplaced)
{
    Folder f;
    const auto& layouts = startup::servicoLayouts();
    const auto written = writeFile(f.folder.path(), layouts[0].decl, 30);
    writeFile(f.folder.path(), layouts.back().decl, 5, f.path(QStringLiteral("SERVICO$tmp.TPS")));
    writeFile(f.folder.path(), layouts[0].decl, 3, f.path(QStringLiteral("SERVICO$001.TPS")));

    EXPECT_EQ(f.upgrade(QStringLiteral("SERVICO"), QStringLiteral("SERVICO.TPS")),
              LayoutUpgrade::Converted);
    EXPECT_EQ(readFile(f.path(QStringLiteral("SERVICO.TPS")), startup::servicoTable().decl())
                  .records.size(),
              30u);
    EXPECT_EQ(readFile(f.path(QStringLiteral("SERVICO$001.TPS")), layouts[0].decl).records,
              written);
    EXPECT_EQ(filesWith(f.folder.path(), QStringLiteral("$tmp")), QStringList());
}

TEST(LayoutConversion, backupHeldElsewhereFailsWithTheStoredFileIntact)
{
    Folder f;
    const auto& layouts = startup::servicoLayouts();
    const auto written = writeFile(f.folder.path(), layouts[0].decl, 30);
    writeFile(f.folder.path(), layouts[0].decl, 3, f.path(QStringLiteral("SERVICO$001.TPS")));
    TableSet holder(f.folder.path());
    auto& held = holder.instance(layouts[0].decl);
    held.setFileName(f.path(QStringLiteral("SERVICO$001.TPS")));
    ASSERT_TRUE(held.open());

    EXPECT_EQ(f.upgrade(QStringLiteral("SERVICO"), QStringLiteral("SERVICO.TPS")),
              LayoutUpgrade::Failed);
    ASSERT_EQ(f.sink.shown.size(), 1u);
    EXPECT_TRUE(f.sink.shown[0].text.endsWith(f.path(QStringLiteral("SERVICO$001.TPS"))));
    EXPECT_EQ(readFile(f.path(QStringLiteral("SERVICO.TPS")), layouts[0].decl).records, written);
    EXPECT_EQ(filesWith(f.folder.path(), QStringLiteral("$tmp")), QStringList());
}

TEST(LayoutConversion, fileHeldByAnotherStationAsksAndAbortLeavesItUntouched)
{
    Folder f;
    const auto& layouts = startup::servicoLayouts();
    const auto written = writeFile(f.folder.path(), layouts[0].decl, 10);
    const QString file = f.path(QStringLiteral("SERVICO.TPS"));
    TableSet holder(f.folder.path());
    auto& held = holder.instance(layouts[0].decl);
    ASSERT_TRUE(held.open());

    f.sink.answers = {MessageButton::Abortar};
    EXPECT_EQ(f.upgrade(QStringLiteral("SERVICO"), QStringLiteral("SERVICO.TPS")),
              LayoutUpgrade::Failed);
    ASSERT_EQ(f.sink.shown.size(), 1u);
    const auto& m = f.sink.shown[0];
    const QString quoted = QLatin1Char('"') + file + QLatin1Char('"');
    EXPECT_EQ(m.text,
              QStringLiteral("Conversão não pôde terminar porque o arquivo de dados\n") + quoted
                  + QStringLiteral("\nestá travado por outra estação de rede.\nSolicite a outros "
                                   "usuários que saiam do programa que está usando o Arquivo\n")
                  + quoted + QStringLiteral("\ne tente outra vez."));
    EXPECT_EQ(m.caption, QStringLiteral("Erro na Conversão"));
    EXPECT_EQ(m.buttons,
              (std::vector<MessageButton>{MessageButton::Abortar, MessageButton::Tentar}));
    EXPECT_EQ(m.defaultButton, MessageButton::Tentar);
    held.close();
    EXPECT_EQ(readFile(file, layouts[0].decl).records, written);
    EXPECT_EQ(filesWith(f.folder.path(), QStringLiteral("$")), QStringList());

    // Retry once the other station has left: the conversion goes through.
    ASSERT_TRUE(held.open());
    struct LeavingSink final : startup::MessageSink {
        std::function<void()> onAsk;
        int asked = 0;
        int show(const startup::MessageRequest&) override
        {
            ++asked;
            onAsk();
            return static_cast<int>(MessageButton::Tentar);
        }
    } leaving;
    leaving.onAsk = [&] { held.close(); };
    LayoutConversion conv{leaving, f.folder.path()};
    EXPECT_EQ(startup::UpgradeServicoLayouts(conv), LayoutUpgrade::Converted);
    EXPECT_EQ(leaving.asked, 1);
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("SERVICO$001.TPS"))));
}

TEST(LayoutConversion, unknownStructureIsReportedAndDamagedCurrentKeysRebuilt)
{
    Folder f;
    writeFile(f.folder.path(), pecaTable().decl(), 2, f.path(QStringLiteral("SERVICO.TPS")));
    EXPECT_EQ(f.upgrade(QStringLiteral("SERVICO"), QStringLiteral("SERVICO.TPS")),
              LayoutUpgrade::Failed);
    ASSERT_EQ(f.sink.shown.size(), 1u);
    EXPECT_EQ(f.sink.shown[0].text, QStringLiteral("Conversão Impossível !\nEstrutura do Arquivo "
                                                   "não Combina\nArquivo: ")
                                        + f.path(QStringLiteral("SERVICO.TPS")));
    EXPECT_EQ(readFile(f.path(QStringLiteral("SERVICO.TPS")), pecaTable().decl()).records.size(),
              2u);

    // A current file that lost a key is rebuilt in place, not copied into itself.
    Folder g;
    const auto& current = startup::servicoLayouts().back().decl;
    const auto written = writeFile(g.folder.path(), current, 12);
    const QString file = g.path(QStringLiteral("SERVICO.TPS"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                          SQLITE_OPEN_READWRITE, platform::tables::sealingVfsName()), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP INDEX k_CHAVE_08", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(readFile(file, current).open.is(Code::KeysNeedRebuild));

    EXPECT_EQ(g.upgrade(QStringLiteral("SERVICO"), QStringLiteral("SERVICO.TPS")),
              LayoutUpgrade::NothingConverted);
    EXPECT_TRUE(g.sink.shown.empty());
    const Contents after = readFile(file, startup::servicoTable().decl());
    EXPECT_TRUE(after.open);
    EXPECT_EQ(after.records, written);
    EXPECT_EQ(filesWith(g.folder.path(), QStringLiteral("$")), QStringList());
}

TEST(LayoutConversion, openingRoutineConvertsThroughTheContextHook)
{
    Access a;
    startup::installLayoutConversion(a.ctx);
    const auto written =
        writeFile(a.folder.path(), startup::pagamentoLayouts()[0].decl, 8);
    auto& t = a.tables.table(startup::pagamentoTable());
    startup::OpenTableChecked(a.ctx, t);
    ASSERT_TRUE(t.isOpen());
    EXPECT_EQ(t.records(), 8);
    EXPECT_TRUE(a.sink.shown.empty());
    EXPECT_TRUE(QFileInfo::exists(a.folder.file(QStringLiteral("PAGAMENT$007.TPS"))));
}

TEST(LayoutConversion, missingTableBesideAWholeCopyAndItsBackupGetsTheCopyNotAnEmptyFile)
{
    // What an earlier version left when stopped between its two renames: the stored file under
    // its backup name, the converted copy as SERVICO$tmp, nothing under the table's name. A copy
    // with fewer records than the backup was never complete and is not put in place.
    const auto& layouts = startup::servicoLayouts();
    const TableDecl& current = layouts.back().decl;
    for (const int copiedRows : {30, 20}) {
        SCOPED_TRACE(std::to_string(copiedRows) + " records copied of 30");
        Access a;
        startup::installLayoutConversion(a.ctx);
        const auto written = writeFile(a.folder.path(), layouts[0].decl, 30,
                                       a.folder.file(QStringLiteral("SERVICO$001.TPS")));
        const auto copied = writeFile(a.folder.path(), current, copiedRows,
                                      a.folder.file(QStringLiteral("SERVICO$tmp.TPS")),
                                      [&](int row, Record& r) {
                                          r = byName(layouts[0].decl, written[row], current);
                                      });
        const bool whole = copiedRows == 30;

        auto& t = a.tables.table(startup::servicoTable());
        EXPECT_NO_THROW(startup::OpenTableChecked(a.ctx, t));
        ASSERT_TRUE(t.isOpen());
        EXPECT_EQ(t.records(), whole ? 30 : 0);
        EXPECT_TRUE(a.sink.shown.empty());
        t.close();
        if (whole) {
            EXPECT_TRUE(sameRecords(
                readFile(a.folder.file(QStringLiteral("SERVICO.TPS")), current).records, copied));
        }
        EXPECT_EQ(QFileInfo::exists(a.folder.file(QStringLiteral("SERVICO$tmp.TPS"))), !whole);
        EXPECT_TRUE(sameRecords(
            readFile(a.folder.file(QStringLiteral("SERVICO$001.TPS")), layouts[0].decl).records,
            written));
    }
}

namespace {

// What a start after a stopped conversion of `written` (SERVICO in its first layout) must find:
// the stored file whole, in the old layout or the new; then the opening routine converts what
// is left to convert and opens the table without a word, every record there, nothing
// temporary left and the old file kept as the backup.
void expectWholeAtTheNextStart(Access& a, const std::vector<Record>& written)
{
    const auto& layouts = startup::servicoLayouts();
    const TableDecl& older = layouts.front().decl;
    const TableDecl& current = layouts.back().decl;
    std::vector<Record> converted;
    for (const auto& r : written)
        converted.push_back(byName(older, r, current));
    const QString file = a.folder.file(QStringLiteral("SERVICO.TPS"));

    const Contents asOld = readFile(file, older);
    const Contents asNew = readFile(file, current);
    EXPECT_TRUE(asOld.open || asNew.open) << asNew.open.runtimeText.toStdString();
    if (asOld.open) {
        EXPECT_TRUE(sameRecords(asOld.records, written));
    } else if (asNew.open) {
        EXPECT_TRUE(sameRecords(asNew.records, converted));
    }

    auto& t = a.tables.table(startup::servicoTable());
    EXPECT_NO_THROW(startup::OpenTableChecked(a.ctx, t));
    EXPECT_EQ(a.sink.texts(), std::vector<QString>());
    t.close();
    EXPECT_TRUE(sameRecords(readFile(file, current).records, converted));
    EXPECT_TRUE(sameRecords(
        readFile(a.folder.file(QStringLiteral("SERVICO$001.TPS")), older).records, written));
    EXPECT_FALSE(QFileInfo::exists(a.folder.file(QStringLiteral("SERVICO$tmp.TPS"))));
    EXPECT_FALSE(t.needsSealing());   // the stored file is sealed now
}

void startConversion(QProcess& station, const QString& folder, const QStringList& stop)
{
    station.start(QStringLiteral(CONVERSION_CHILD), QStringList{folder} + stop);
    EXPECT_TRUE(station.waitForStarted(5000));
}

// Reads the station's "passo" lines until it has made `steps` steps of its copy (or stopped).
void waitForSteps(QProcess& station, int steps)
{
    for (int seen = 0; seen < steps;) {
        if (!station.canReadLine() && !station.waitForReadyRead(10000))
            break;
        for (; seen < steps && station.canReadLine(); ++seen)
            station.readLine();
    }
}

} // namespace

// Both for a sealed file in the older layout and for a plain one written before sealing, which
// the same copy seals.
class LayoutConversionStopped : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(SealedOrPlain, LayoutConversionStopped, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "plain" : "sealed"; });

TEST_P(LayoutConversionStopped, aStartAfterAStopAnywhereFindsTheStoredTableWhole)
{
    const bool plain = GetParam();
    const TableDecl& older = startup::servicoLayouts().front().decl;
    constexpr int Rows = 2500;
    // Within the first transaction; after a commit, with a transaction open whose journal has
    // not been synced yet; and at each moment of the copy's end.
    const QStringList stops[] = {{QStringLiteral("copia"), QStringLiteral("500")},
                                 {QStringLiteral("copia"), QStringLiteral("1500")},
                                 {QStringLiteral("gravado")},
                                 {QStringLiteral("reserva")},
                                 {QStringLiteral("trocado")}};
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.join(QLatin1Char(' ')).toStdString());
        Access a;
        startup::installLayoutConversion(a.ctx);
        const auto written = writeFile(a.folder.path(), older, Rows, {}, {}, plain);
        QProcess station;
        startConversion(station, a.folder.path(), stop);
        ASSERT_TRUE(station.waitForFinished(60000));
        ASSERT_EQ(station.exitCode(), 3) << station.readAllStandardOutput().toStdString();
        expectWholeAtTheNextStart(a, written);
    }

    // Killed at a random moment, whatever it was doing: after a random number of its steps
    // (the station goes on while we read, so it may be in a commit, or past the copy's end).
    test_support::ReplayableRandom random;
    SCOPED_TRACE(random.replay());
    const int steps = Rows / LayoutCopy::RecordsPerStep;
    for (int round = 0; round < 8; ++round) {
        const int killAfter = random.bounded(0, steps + 4);
        SCOPED_TRACE("killed after step " + std::to_string(killAfter));
        Access a;
        startup::installLayoutConversion(a.ctx);
        const auto written = writeFile(a.folder.path(), older, Rows, {}, {}, plain);
        QProcess station;
        startConversion(station, a.folder.path(), {QStringLiteral("fim")});
        waitForSteps(station, killAfter);
        station.kill(); // SIGKILL, when it is still running
        station.waitForFinished(5000);
        expectWholeAtTheNextStart(a, written);
    }
}

TEST(LayoutConversion, aPlainFileOfAProtectedTableIsSealedAtItsOpeningWithItsBackup)
{
    // ROUPA has no older layouts: the copy is from its own layout into a sealed file.
    Access a;
    startup::installLayoutConversion(a.ctx);
    const TableDecl& decl = pecaTable().decl();
    const auto written = writeFile(a.folder.path(), decl, 40, {}, {}, true);
    const QString file = a.folder.file(QStringLiteral("ROUPA.TPS"));
    const QByteArray plainBytes = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QByteArray sample = written[7][1].index() == 1
        ? std::get<QString>(written[7][1]).trimmed().toUtf8()
        : QByteArray();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_TRUE(plainBytes.contains(sample));

    auto& t = a.tables.table(pecaTable());
    EXPECT_NO_THROW(startup::OpenTableChecked(a.ctx, t));
    EXPECT_EQ(a.sink.texts(), std::vector<QString>());
    ASSERT_TRUE(t.isOpen());
    EXPECT_EQ(t.records(), 40);
    EXPECT_EQ(a.sink.texts(), std::vector<QString>());
    t.close();
    QFile sealed(file);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    EXPECT_FALSE(sealed.readAll().contains(sample));
    EXPECT_TRUE(sameRecords(readFile(file, decl).records, written));
    EXPECT_TRUE(sameRecords(readFile(a.folder.file(QStringLiteral("ROUPA$001.TPS")), decl).records,
                            written));
}

// Two stations open one file of the older layout at once: the one that comes second finds the
// first converting it, waits until it is done and goes on with the converted file, without a
// message, whichever moment of the copy it comes at.
namespace {

// The orders of a SERVICO file in the first layout, as the conversion makes them.
std::vector<Record> convertedOrders(const std::vector<Record>& written)
{
    std::vector<Record> converted;
    for (const auto& r : written) {
        Record c = r;
        EXPECT_TRUE(startup::convertRecord(startup::servicoLayouts(), 0, c));
        converted.push_back(c);
    }
    return converted;
}

// Opens SERVICO while the station `first` converts it: the opening waits for it and opens the
// converted file with nothing to tell; the station ends its conversion whole.
void expectOpenedOnceConverted(Access& a, QProcess& first, const std::vector<Record>& converted)
{
    auto& t = a.tables.table(startup::servicoTable());
    EXPECT_NO_THROW(startup::OpenTableChecked(a.ctx, t));
    EXPECT_EQ(a.sink.texts(), std::vector<QString>());
    EXPECT_TRUE(t.isOpen());
    t.close();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardOutput().toStdString();
    EXPECT_TRUE(sameRecords(
        readFile(a.folder.file(QStringLiteral("SERVICO.TPS")), startup::servicoTable().decl())
            .records,
        converted));
}

} // namespace

// A station that holds the file a long while before its copy starts (a slow disk, a busy
// machine): the other one waits for its hold, never converts beside it nor gives up.
TEST(LayoutConversion, aSecondStationWaitsForAStationSlowToStartItsCopy)
{
    Access a;
    startup::installLayoutConversion(a.ctx);
    const auto converted =
        convertedOrders(writeFile(a.folder.path(), startup::servicoLayouts().front().decl, 300));
    QProcess first;
    startConversion(first, a.folder.path(), {QStringLiteral("demora")});
    ASSERT_TRUE(first.waitForReadyRead(30000));
    ASSERT_EQ(first.readLine().trimmed().toStdString(), "segurando");
    expectOpenedOnceConverted(a, first, converted);
}

TEST(LayoutConversion, aSecondStationWaitsForTheFirstOnesConversionAndGoesOn)
{
    const TableDecl& older = startup::servicoLayouts().front().decl;
    constexpr int Rows = 2500;
    const int steps = Rows / LayoutCopy::RecordsPerStep;
    for (const int after : {1, steps / 2, steps - 3}) {
        SCOPED_TRACE("second station after step " + std::to_string(after));
        Access a;
        startup::installLayoutConversion(a.ctx);
        const auto converted = convertedOrders(writeFile(a.folder.path(), older, Rows));
        QProcess first;
        startConversion(first, a.folder.path(), {QStringLiteral("lento")});
        waitForSteps(first, after);
        ASSERT_EQ(first.state(), QProcess::Running);
        expectOpenedOnceConverted(a, first, converted);
    }
}
