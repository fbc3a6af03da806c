#pragma once
// A shop with one busy order for the printing tests: the settings, a client with a long name
// and accents, garments whose fabrics raise the notices, an item of quantity 0 with remarks,
// a garment renamed in the catalogue, deposits and a final payment; and the golden files.

#include "platform/dates/dates.h"
#include "printing/note_output.h"
#include "printing/text_note.h"
#include "shell/procedure_context.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frame_fixture.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/shop_data.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace printing_test {

constexpr std::int32_t Deliverer = 7;
constexpr std::int64_t OrderNumber = 1234;
inline const platform::DayNumber Today = *platform::dayNumberFromDate(2024, 3, 5);
inline const platform::ClockTime Now{14 * 360000 + 7 * 6000 + 1};   // 14:07

template <int D, int P>
platform::Decimal<D, P> dec(const char* text)
{
    return *platform::Decimal<D, P>::parse(text);
}

inline startup::UsuarioRecord shop()
{
    startup::UsuarioRecord u;
    u.usuarioEmpresa = QStringLiteral("Lavanderia Sol Nascente de Botafogo e Flamengo");
    u.usuarioEndereco = QStringLiteral("Rua Voluntários da Pátria, 123");
    u.usuarioTels = QStringLiteral("(21) 2222-3333");
    u.usuarioCgc = QStringLiteral("12.345.678/0001-90");
    u.usuarioInscrEst = QStringLiteral("87.654.321");
    u.usuarioInscrMun = QStringLiteral("1.234.567-8");
    u.mensagem1 = QStringLiteral("Promoção de inverno: edredons com 20% de desconto até o fim do "
                                 "mês!!!");
    u.mensagem2 = QStringLiteral("Atendemos de segunda a sábado.");
    u.imprimeObsCouro = 1;
    u.imprimeVistoria = 1;
    return u;
}

// Order `number` of deliverer 7 as the notes show it: client 42, due on 12 March, delivered
// at home, with the shop's own number.
inline test_support::ShopData::Order order(test_support::ShopData& shop, std::int64_t number)
{
    return shop.order(Deliverer, number)
        .client(42, QStringLiteral("Maria"))
        .with([](startup::ServicoRecord& s) {
            s.dataPrevistaEntrega = *platform::dayNumberFromDate(2024, 3, 12);
            s.tipoEntrega = QStringLiteral("D");
            s.nossoNumero = QStringLiteral("A-77");
        });
}

inline startup::ServicoRecord order(std::int64_t number)
{
    test_support::ShopData shop;
    return order(shop, number).row();
}

// Writes the shop with `settings` and order 1234 of deliverer 7 (and order 1235 with nothing of
// its own).
inline void writeShop(shell::ProcedureContext& context, const startup::UsuarioRecord& settings)
{
    test_support::ShopData data;
    data.settings() = settings;
    auto& client =
        data.client(42, QStringLiteral("Maria da Conceição Albuquerque Figueiredo de Souza"));
    client.endereco = QStringLiteral("Avenida Nossa Senhora de Copacabana");
    client.numero = QStringLiteral("1500");
    client.complemento = QStringLiteral("apto 1201");
    client.telefones = QStringLiteral("2199998888");
    client.bairro = QStringLiteral("Copacabana");
    client.cidade = QStringLiteral("Rio de Janeiro");
    client.uf = QStringLiteral("RJ");
    client.cep = QStringLiteral("02204050");
    data.garment(1, QStringLiteral("Camisa"), 2, 1)
        .garment(2, QStringLiteral("Jaqueta"), 3, 2)
        .garment(3, QStringLiteral("Saia"), 2, 1)
        .garment(4, QStringLiteral("Calça"), 2, 1);
    data.fabric(1, QStringLiteral("Algodão"), 1)
        .fabric(2, QStringLiteral("Couro"), 3)
        .fabric(3, QStringLiteral("TINGIR"), 5);
    data.colour(1, QStringLiteral("Azul"))
        .colour(2, QStringLiteral("Marrom"))
        .colour(3, QStringLiteral("Preta"));
    const auto unit = [](const char* price) {
        return [price](startup::ItensRecord& i) { i.precoUnitario = dec<7, 2>(price); };
    };
    const auto deposit = [](startup::PagamentoRecord& p) { p.sinal = QStringLiteral("S"); };
    const QString cash = QStringLiteral("Dinheiro");
    order(data, OrderNumber)
        .item({QStringLiteral("camisa"), QStringLiteral("ALGODÃO"), QStringLiteral("azul")}, "2",
              "25",
              [&](startup::ItensRecord& i) {
                  unit("12,5")(i);
                  i.marcaDescricao = QStringLiteral("Hering / Reserva");
                  i.vistoria = QString(40, u'A') + QString(40, u'B') + QString(20, u'C');
              })
        .item({QStringLiteral("Jaqueta"), QStringLiteral("couro"), QStringLiteral("Marrom")}, "1",
              "1000",
              [&](startup::ItensRecord& i) {
                  unit("1000")(i);
                  i.cuidados = QStringLiteral("Não passar a ferro");
              })
        // Gone from the catalogue.
        .item({QStringLiteral("Blusa"), QStringLiteral("Algodão"), QStringLiteral("Azul")}, "0",
              "0",
              [&](startup::ItensRecord& i) {
                  unit("9")(i);
                  i.vistoria = QStringLiteral("Mancha de café na gola");
              })
        .item({QStringLiteral("Saia"), QStringLiteral("tingir"), QStringLiteral("Preta")}, "1,5",
              "45", unit("30"))
        .payment(cash, "10", {}, deposit)
        .payment(cash, "5", {}, deposit)
        .payment(cash, "20");
    order(data, OrderNumber + 1);
    if (const auto status = data.writeTo(context.data()); !status)
        throw std::runtime_error(status.runtimeText.toStdString());
}

// Writes the shop as shop() gives it, and its orders, as above.
inline void writeShop(shell::ProcedureContext& context)
{
    writeShop(context, shop());
}

// The paid note of order 1234 in the file layout, written to the spool file of `workFolder`;
// the writes it is made of.
inline std::vector<printing::NoteWrite> spoolPaidNote(shell::ProcedureContext& context,
                                                      const QString& workFolder)
{
    const auto note = printing::readOrderNote(context, Deliverer, OrderNumber, nullptr);
    EXPECT_TRUE(note);
    auto writes = printing::textNote(note.value_or(printing::OrderNote{}), shop(),
                                     printing::PaidNote, printing::NoteLayout::File, Today, Now);
    EXPECT_TRUE(printing::writeSpoolFile(printing::spoolFilePath(workFolder),
                                         printing::noteBytes(writes))
                    .isEmpty());
    return writes;
}

// The golden file's bytes; with PRINTING_UPDATE_GOLDEN set, `actual` is written there first.
inline QByteArray golden(const QString& name, const QByteArray& actual)
{
    const QString path = QStringLiteral(PRINTING_GOLDEN_DIR "/") + name;
    if (qEnvironmentVariableIsSet("PRINTING_UPDATE_GOLDEN")) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

// The source files whose tests draw text: the PDF and image outputs need the GUI application
// (offscreen in tests); the domain tests need none of it and run without it. Such a file says
// so once: `static const bool draws = testsDraw(__FILE__);`.
inline std::set<std::string>& drawingTestFiles()
{
    static std::set<std::string> files;
    return files;
}

inline bool testsDraw(const char* file)
{
    drawingTestFiles().insert(file);
    return true;
}

// The application object of the test running (each test has a process of its own).
inline void testApp()
{
    static int argc = 1;
    static char name[] = "printing_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test && drawingTestFiles().count(test->file()))
        new QGuiApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApp();
        context = std::make_unique<shell::ProcedureContext>(program.app);
        writeShop(*context);
    }

    frame_test::Program program;
    std::unique_ptr<shell::ProcedureContext> context;
};

} // namespace printing_test
