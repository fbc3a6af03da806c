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

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <set>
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

inline startup::ItensRecord item(const char* garment, const char* fabric, const char* colour,
                                 const char* quantity, const char* unit, const char* total)
{
    startup::ItensRecord i;
    i.codigoEntregador = Deliverer;
    i.numeroServico = *platform::Decimal<7, 0>::fromInteger(OrderNumber);
    i.nomeRoupa = QString::fromUtf8(garment);
    i.nomeTecido = QString::fromUtf8(fabric);
    i.nomeCor = QString::fromUtf8(colour);
    i.quantidade = dec<7, 2>(quantity);
    i.precoUnitario = dec<7, 2>(unit);
    i.precoTotal = dec<9, 2>(total);
    return i;
}

inline startup::PagamentoRecord payment(std::int64_t number, const char* amount, bool deposit)
{
    startup::PagamentoRecord p;
    p.codigoEntregador = Deliverer;
    p.numeroServico = *platform::Decimal<9, 0>::fromInteger(number);
    p.formaPagamento = QStringLiteral("Dinheiro");
    p.valorParcela = dec<9, 2>(amount);
    p.sinal = deposit ? QStringLiteral("S") : QString();
    return p;
}

inline startup::ServicoRecord order(std::int64_t number)
{
    startup::ServicoRecord s;
    s.codigoEntregador = Deliverer;
    s.numeroServico = *platform::Decimal<9, 0>::fromInteger(number);
    s.codigoCliente = 42;
    s.nomeCliente = QStringLiteral("Maria");
    s.dataPrevistaEntrega = *platform::dayNumberFromDate(2024, 3, 12);
    s.tipoEntrega = QStringLiteral("D");
    s.nossoNumero = QStringLiteral("A-77");
    return s;
}

// Writes the shop and order 1234 of deliverer 7 (and order 1235 with nothing of its own).
inline void writeShop(shell::ProcedureContext& context)
{
    using report_frame_test::addRows;
    addRows(context, startup::usuarioTable(), {shop()});
    startup::ClientesRecord client;
    client.codigo = 42;
    client.nome = QStringLiteral("Maria da Conceição Albuquerque Figueiredo de Souza");
    client.endereco = QStringLiteral("Avenida Nossa Senhora de Copacabana");
    client.numero = QStringLiteral("1500");
    client.complemento = QStringLiteral("apto 1201");
    client.telefones = QStringLiteral("2199998888");
    client.bairro = QStringLiteral("Copacabana");
    client.cidade = QStringLiteral("Rio de Janeiro");
    client.uf = QStringLiteral("RJ");
    client.cep = QStringLiteral("02204050");
    addRows(context, startup::clientesTable(), {client});
    addRows(context, startup::roupaTable(),
            {{1, QStringLiteral("Camisa"), 2, 1}, {2, QStringLiteral("Jaqueta"), 3, 2},
             {3, QStringLiteral("Saia"), 2, 1}, {4, QStringLiteral("Calça"), 2, 1}});
    addRows(context, startup::tecidoTable(),
            {{1, QStringLiteral("Algodão"), 1}, {2, QStringLiteral("Couro"), 3},
             {3, QStringLiteral("TINGIR"), 5}});
    addRows(context, startup::corTable(),
            {{1, QStringLiteral("Azul")}, {2, QStringLiteral("Marrom")},
             {3, QStringLiteral("Preta")}});
    addRows(context, startup::servicoTable(), {order(OrderNumber), order(OrderNumber + 1)});
    auto camisa = item("camisa", "ALGODÃO", "azul", "2", "12,5", "25");
    camisa.marcaDescricao = QStringLiteral("Hering / Reserva");
    camisa.vistoria = QString(40, u'A') + QString(40, u'B') + QString(20, u'C');
    auto jaqueta = item("Jaqueta", "couro", "Marrom", "1", "1000", "1000");
    jaqueta.cuidados = QStringLiteral("Não passar a ferro");
    auto blusa = item("Blusa", "Algodão", "Azul", "0", "9", "0");   // gone from the catalogue
    blusa.vistoria = QStringLiteral("Mancha de café na gola");
    auto saia = item("Saia", "tingir", "Preta", "1,5", "30", "45");
    addRows(context, startup::itensTable(), {camisa, jaqueta, blusa, saia});
    addRows(context, startup::pagamentoTable(),
            {payment(OrderNumber, "10", true), payment(OrderNumber, "5", true),
             payment(OrderNumber, "20", false)});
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
