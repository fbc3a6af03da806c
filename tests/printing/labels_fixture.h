/*
 * Builds label-sheet definitions and client records for the label tests, and reads a finished
 * label job back into client names and rows. `in` turns inch text into a three-decimal value,
 * `definition` fills a sheet record from such texts, and `client` stores a client with a street
 * and number derived from its code. `record` drives a job through opening, reading, printing each
 * record, finishing and closing. The Labels fixture writes five clients into the context's data
 * before each test.
 */
#pragma once
// The label tests' definitions and clients: a letter sheet of three labels across, and five
// clients with neighbourhoods, postal codes and birthdays (one with none of them).

#include "printing/labels.h"

#include "platform/report/recording_target.h"
#include "tests/printing/printing_fixture.h"

#include <algorithm>

namespace printing_test {


// Inches as a definition holds them, written "8.5".
inline platform::Decimal<5, 3> in(const char* text)
{
    // The dot becomes a comma before parsing, so "8.5" is parsed as "8,5"; the result is
    // dereferenced unchecked, so the text must be a valid number.
    return *platform::Decimal<5, 3>::parse(QString::fromLatin1(text).replace(u'.', u',')
                                               .toStdString());
}

inline startup::DynalblsRecord definition(const char* paper, const char* width,
                                          const char* height, const char* labelW,
                                          const char* labelH, const char* top, const char* left)
{
    startup::DynalblsRecord d;
    d.labelName = QStringLiteral("Pimaco");
    d.labelType = 2;
    d.paperName = QString::fromLatin1(paper);
    d.paperWidth = in(width);
    d.paperHeight = in(height);
    d.labelWidth = in(labelW);
    d.labelHeight = in(labelH);
    d.topMargin = in(top);
    d.leftMargin = in(left);
    return d;
}

// Three across on letter paper.
inline startup::DynalblsRecord letterThreeAcross()
{
    return definition("1  8.5x11", "8.5", "11", "2.625", "1", "0.5", "0.19");
}

inline startup::ClientesRecord& client(test_support::ShopData& shop, std::uint32_t code,
                                       const char* name, const char* bairro, const char* cep,
                                       const char* birthday)
{
    auto& c = shop.client(code, QString::fromUtf8(name));
    // Street and number come from the code: client 3 gets "Rua 3" and number "3".
    c.endereco = QStringLiteral("Rua %1").arg(code);
    c.numero = QString::number(code);
    c.bairro = QString::fromUtf8(bairro);
    c.cidade = QStringLiteral("Rio de Janeiro");
    c.uf = QStringLiteral("RJ");
    c.cep = QString::fromLatin1(cep);
    c.dataDiaMesAno = QString::fromLatin1(birthday);
    return c;
}

// Builds the client in a throwaway ShopData that is never written, returning the record by value.
inline startup::ClientesRecord client(std::uint32_t code, const char* name, const char* bairro,
                                      const char* cep, const char* birthday)
{
    test_support::ShopData shop;
    return client(shop, code, name, bairro, cep, birthday);
}

// A label run read through: the client names in label order and the rows of labels.
struct Recorded {
    QStringList names;            // the client names in label order, blanks as "-"
    std::vector<platform::report::RecordedBand> rows;
};

inline Recorded record(shell::reporting::ReportJob& job, int columns)
{
    Recorded run;
    EXPECT_TRUE(job.openTables());
    job.openSource();
    // With no record read, no target is made and finish is never called, so rows and names stay
    // empty.
    if (job.readNext() == shell::reporting::ReadOutcome::Record) {
        platform::report::RecordingTarget target(job.layout());
        do {
            job.printRecord(target);
        } while (job.readNext() == shell::reporting::ReadOutcome::Record);
        job.finish(target, true);
        run.rows = target.bands();
    }
    job.closeTables();
    for (const auto& row : run.rows) {
        for (int c = 0; c < columns; ++c) {
            // Keys are "column:NOME", looked up from column 0 upward, so names come out left to
            // right, row by row; a row without a key adds nothing.
            const QString key = QStringLiteral("%1:NOME").arg(c);
            const auto it = std::find_if(row.values.begin(), row.values.end(),
                                         [&](const auto& v) { return v.first == key; });
            if (it != row.values.end())
                run.names << (it->second.isEmpty() ? QStringLiteral("-") : it->second);
        }
    }
    return run;
}

class Labels : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        test_support::ShopData shop;
        client(shop, 1, "Ana", "Tijuca", "20511000", "02/03");
        client(shop, 2, "Bia", "botafogo", "22250040", "01/04");
        client(shop, 3, "Caio", "", "", "01/03");
        client(shop, 4, "Duda", "Urca", "22290030", "");
        client(shop, 5, "Edu", "Méier", "20720010", "15/12");
        // A failed write stops setup, so no test runs against partial data.
        ASSERT_TRUE(shop.writeTo(context->data()));
    }
};

} // namespace printing_test
