// Writes the data folder of a busy shop for the benchmarks that run the program itself: orders,
// their items and payments over 1,000 days, with the clients, deliverers and catalogue they name,
// through our own table layer (sealed files under the default owner passwords of a new shop),
// and one administrator to log in with. Usage:
//
//     gen_folder <empty folder> [--pedidos N] [--bairros-e-quilos]
//
// (N orders, default 1,000,000). With --bairros-e-quilos the clients live in named
// neighbourhoods, some beginning with an accented letter ("Água Rasa", "Ípsilon"), and the
// bedding and towels go by the kilo, each half a kilo over a whole number ("2,5").
//
// N orders get 3 N items and 0.7 N payments (one for 7 orders in 10, paid on the entry day),
// spread evenly over the 1,000 days from 06/04/2023 to 31/12/2025: October to December 2025
// holds 9.2 % of them (92,000 orders of a million) and the 143 days from 11/08/2025 hold 100,100
// payments of a million orders. The folder needs about 1 GB per million orders.

#include "benchmarks/gen_folder.h"
#include "benchmarks/summary.h"
#include "platform/access/access_store.h"
#include "platform/dates/dates.h"
#include "platform/tables/typed.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using benchmarks::check;
using benchmarks::die;
using benchmarks::secondsSince;
using platform::Decimal;
using platform::DayNumber;
namespace tables = platform::tables;
namespace gen = benchmarks::generated;

// The garment catalogue. Each entry's ROUPA code is its index + 1. gen::garment picks an index as
// (n*7 + i*11) % 30, so the array needs at least 30 entries, and reordering it changes every
// item's garment and price.
const char* const Garments[] = {
    "Camisa", "Calça", "Vestido", "Blusa", "Saia", "Terno", "Paletó", "Casaco", "Jaqueta",
    "Edredom", "Cobertor", "Colcha", "Cortina", "Tapete", "Toalha", "Lençol", "Fronha",
    "Gravata", "Bermuda", "Macacão", "Sobretudo", "Roupão", "Pijama", "Uniforme", "Colete",
    "Moletom", "Cachecol", "Manta", "Almofada", "Capa"};
// The fabric catalogue. TECIDO codes are index + 1, and gen::fabric takes an index modulo 10. A
// price combines both indexes: garment 14 with fabric 3 costs 1000 + 14*150 + 3*90 = 3370 cents.
const char* const Fabrics[] = {"Algodão", "Linho", "Seda", "Lã", "Jeans", "Poliéster",
                               "Viscose", "Couro", "Cetim", "Veludo"};
// Item colours come from (n + i) modulo the size of this array, so adding a colour shifts every
// item's colour but nothing else.
const char* const Colours[] = {"Branco", "Azul", "Preto", "Verde", "Vermelho", "Bege",
                               "Cinza", "Amarelo"};
// A client's surname is Surnames[(c / 13) % 12] and the given name is Given[c % 13], so the pair
// changes every 13 clients. Client 27 gets Given[1] and Surnames[2], which gives "José Oliveira
// 27".
const char* const Surnames[] = {"Silva", "Souza", "Oliveira", "Santos", "Lima", "Pereira",
                                "Costa", "Ferreira", "Almeida", "Ribeiro", "Carvalho", "Gomes"};
const char* const Given[] = {"Maria", "José", "Ana", "João", "Francisca", "Antônio", "Carla",
                             "Paulo", "Juliana", "Marcos", "Fernanda", "Lucas", "Patrícia"};
// Orders take deliverers 1 to 12 in turn (1 + n % 12). ENTREGADOR, SERVICO, ITENS and PAGAMENTO
// all use this same count.
constexpr int Deliverers = gen::Deliverers;
// The neighbourhoods of --bairros-e-quilos, and its garments weighed by the kilo.
const char* const Neighbourhoods[] = {"Água Rasa", "Bela Vista", "Ípsilon", "Mooca",
                                      "Óleo Verde", "Pinheiros", "Tatuapé", "Ébano",
                                      "Vila Mariana", "Úrsula", "Aclimação", "Ipiranga"};
// Matches by name rather than index (Edredom 9, Cobertor 10, Toalha 14, Lençol 15 today). Renaming
// one of these in Garments quietly stops it being weighed.
bool byTheKilo(int garment)
{
    const QString name = QString::fromUtf8(Garments[garment]);
    return name == QStringLiteral("Edredom") || name == QStringLiteral("Cobertor")
        || name == QStringLiteral("Toalha") || name == QStringLiteral("Lençol");
}
// The servico totals, the ITENS loop, the ITENS row count and the printed summary all use this
// value, and gen::itemTotalCents is asked for items 0 up to it.
constexpr int ItemsPerOrder = 3;

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Opens a fresh file of the table (any old one replaced).
template <class R>
tables::Table<R>& fresh(tables::TableSet& set, const tables::TableDef<R>& def)
{
    // create comes before open, so a file left from an earlier run is replaced rather than
    // appended to. Each failing status goes to check with its label.
    auto& t = set.table(def);
    check(t.create(), "create");
    check(t.open(), "open");
    return t;
}

// One bulk transaction over a table: its keys are built once, at the end.
template <class R, class Fill>
void bulk(tables::TableSet& set, tables::Table<R>& t, const char* what, Fill fill)
{
    const auto start = std::chrono::steady_clock::now();
    // The transaction covers only this one table, and its status is checked before any row is
    // written.
    tables::Transaction tx(set, {&t}, 60000);
    check(tx.status(), what);
    // Key upkeep is switched off for the whole fill. It is restored before the commit, so the
    // rebuilt keys go in with the rows.
    check(t.suspendKeys(), what);
    const std::int64_t rows = fill();
    check(t.restoreKeys(), what);
    check(tx.commit(), what);
    // Prints one line per table: its label, the row count the fill returned, and the seconds since
    // the transaction began.
    std::printf("%-12s %10lld linhas em %7.1f s\n", what, static_cast<long long>(rows),
                secondsSince(start));
    std::fflush(stdout);
}

void add(tables::TableInstance& t, const char* what)
{
    // check is only reached with a failing status, so a successful add costs just the test.
    if (const tables::Status s = t.add(); !s)
        check(s, what);
}

// Opens all five catalogue tables first, then fills each in its own bulk transaction. Every code
// is an array index + 1, matching the + 1 that writeOrders adds to gen::garment and gen::fabric.
void writeCatalogue(tables::TableSet& set)
{
    auto& roupa = fresh(set, startup::roupaTable());
    auto& tecido = fresh(set, startup::tecidoTable());
    auto& cor = fresh(set, startup::corTable());
    auto& preco = fresh(set, startup::precoTable());
    auto& entregador = fresh(set, startup::entregadorTable());
    bulk(set, roupa, "ROUPA", [&] {
        for (int i = 0; i < int(std::size(Garments)); ++i) {
            // The third field cycles through 2 to 5 with the index.
            roupa.rec = {i + 1, utf8(Garments[i]), std::uint8_t(2 + i % 4), 1};
            add(roupa, "ROUPA");
        }
        return std::int64_t(std::size(Garments));
    });
    bulk(set, tecido, "TECIDO", [&] {
        for (int i = 0; i < int(std::size(Fabrics)); ++i) {
            // The third field cycles through 1 to 3.
            tecido.rec = {i + 1, utf8(Fabrics[i]), std::uint8_t(1 + i % 3)};
            add(tecido, "TECIDO");
        }
        return std::int64_t(std::size(Fabrics));
    });
    bulk(set, cor, "COR", [&] {
        for (int i = 0; i < int(std::size(Colours)); ++i) {
            cor.rec = {i + 1, utf8(Colours[i])};
            add(cor, "COR");
        }
        return std::int64_t(std::size(Colours));
    });
    // One price row for every garment and fabric pair: 30 × 10 = 300 rows.
    bulk(set, preco, "PRECO", [&] {
        std::int64_t rows = 0;
        for (int g = 0; g < int(std::size(Garments)); ++g) {
            for (int f = 0; f < int(std::size(Fabrics)); ++f) {
                preco.rec = {};
                preco.rec.codigoRoupa = g + 1;
                preco.rec.roupa = utf8(Garments[g]);
                preco.rec.codigoTecido = f + 1;
                preco.rec.tecido = utf8(Fabrics[f]);
                // Every variant is derived from the counter price in cents, using integer
                // division. For garment 0 and fabric 0: 1000 counter, 1500 delivered, 500 and 750
                // for the two counter variants, and 1000 and 1250 delivered.
                const std::int64_t cents = gen::unitPriceCents(g, f);
                preco.rec.precoBalcao = *Decimal<7, 2>::fromRaw(cents);
                preco.rec.precoDomicilio = *Decimal<7, 2>::fromRaw(cents + 500);
                preco.rec.precoBalcaoPassar = *Decimal<7, 2>::fromRaw(cents / 2);
                preco.rec.precoBalcaoLavar = *Decimal<7, 2>::fromRaw(cents * 3 / 4);
                preco.rec.precoDomicilioPassar = *Decimal<7, 2>::fromRaw(cents / 2 + 500);
                preco.rec.precoDomicilioLavar = *Decimal<7, 2>::fromRaw(cents * 3 / 4 + 500);
                preco.rec.dataUltimaAtualizacao = gen::firstDay();
                add(preco, "PRECO");
                ++rows;
            }
        }
        return rows;
    });
    bulk(set, entregador, "ENTREGADOR", [&] {
        // Each deliverer gets a raw 500 at two decimals (5,00) and the talão range 1 to 9,999,999.
        // The names come from gen::delivererName, which repeats after 12.
        for (int d = 1; d <= Deliverers; ++d) {
            entregador.rec = {};
            entregador.rec.codigo = d;
            entregador.rec.nome = gen::delivererName(d);
            entregador.rec.comissao = *Decimal<7, 2>::fromRaw(500);
            entregador.rec.numeroTalao = 1;
            entregador.rec.numeroTalao1 = 9'999'999;
            add(entregador, "ENTREGADOR");
        }
        return std::int64_t(Deliverers);
    });
}

// Writes clients 1 to `clients`, where Shape gives max(1000, N / 20). writeOrders refers to them
// as 1 + n % clients.
void writeClients(tables::TableSet& set, int clients, bool named)
{
    auto& clientes = fresh(set, startup::clientesTable());
    bulk(set, clientes, "CLIENTES", [&] {
        for (int c = 1; c <= clients; ++c) {
            auto& r = clientes.rec;
            r = {};
            r.codigo = std::uint32_t(c);
            r.nome = QStringLiteral("%1 %2 %3")
                         .arg(utf8(Given[c % std::size(Given)]),
                              utf8(Surnames[(c / 13) % std::size(Surnames)]))
                         .arg(c);
            r.endereco = QStringLiteral("Rua das Acácias");
            // The house number is c % 2000, so it runs from 0 to 1999 (client 2000 lives at number
            // 0).
            r.numero = QString::number(c % 2000);
            r.cidade = QStringLiteral("São Paulo");
            r.uf = QStringLiteral("SP");
            // With `named`, the neighbourhood is one of the 12 names, some accented; otherwise it
            // is one of 40 numbered ones ("Bairro 0" to "Bairro 39").
            r.bairro = named ? utf8(Neighbourhoods[c % std::size(Neighbourhoods)])
                             : QStringLiteral("Bairro %1").arg(c % 40);
            // A "0" followed by a seven-digit number from 1000000 onward. Client 5 gets
            // "01000005".
            r.cep = QStringLiteral("0%1").arg(1000000 + c % 8000000, 7, 10, QLatin1Char('0'));
            r.dataCadastro = gen::firstDay();
            r.status = 1;
            add(clientes, "CLIENTES");
        }
        return std::int64_t(clients);
    });
}

// Fills SERVICO, then ITENS, then PAGAMENTO, each in its own pass over n = 0 to orders − 1. Every
// value is recomputed from n through the gen functions, so the three tables agree with no state
// passed between passes. The order number is n + 1, the deliverer 1 + n % 12 and the talão 1 + n /
// 50.
void writeOrders(tables::TableSet& set, const gen::Shape& shape, bool kilos)
{
    auto& servico = fresh(set, startup::servicoTable());
    auto& itens = fresh(set, startup::itensTable());
    auto& pagamento = fresh(set, startup::pagamentoTable());
    bulk(set, servico, "SERVICO", [&] {
        for (std::int64_t n = 0; n < shape.orders; ++n) {
            // The day is firstDay + n * 1000 / orders. With a million orders that is 1,000 a day,
            // and order 999,999 falls on day 999, 31/12/2025.
            const DayNumber day = shape.entryDay(n);
            auto& r = servico.rec;
            r = {};
            r.numeroServico = *Decimal<9, 0>::fromRaw(n + 1);
            r.codigoEntregador = int(1 + n % Deliverers);
            // Orders 0 to 49 share talão 1, 50 to 99 share talão 2, and so on. ITENS repeats this
            // formula so that its items carry their order's talão.
            r.numeroTalao = std::uint32_t(1 + n / 50);
            r.codigoCliente = int(1 + n % shape.clients);
            r.nomeCliente = QStringLiteral("Cliente %1").arg(r.codigoCliente);
            r.dataColeta = day;
            r.tipoColeta = QStringLiteral("B");
            // Expected delivery is three days after entry. A paid order is also recorded as
            // delivered on that day.
            r.dataPrevistaEntrega = DayNumber{day.value + 3};
            r.tipoEntrega = QStringLiteral("B");
            r.dataLancamento = day;
            // The sum of the order's three item totals. For n = 0: 1000 + 2740×2 + 4480×3 = 19,920
            // cents. PAGAMENTO recomputes the same sum.
            std::int64_t total = 0;
            for (int i = 0; i < ItemsPerOrder; ++i)
                total += gen::itemTotalCents(n, i);
            r.valorServico = *Decimal<9, 2>::fromRaw(total);
            // Orders whose n ends in 0 to 6 are paid in full and closed. Orders ending in 7 to 9
            // owe the whole total and have no delivery date.
            const bool paid = gen::isPaid(n);
            r.valorPago = *Decimal<9, 2>::fromRaw(paid ? total : 0);
            r.valorDeve = *Decimal<9, 2>::fromRaw(paid ? 0 : total);
            r.baixaServico = paid ? 1 : 0;
            if (paid)
                r.dataEntrega = DayNumber{day.value + 3};
            r.usuarioRecebimento = QStringLiteral("BENCH");
            add(servico, "SERVICO");
        }
        return shape.orders;
    });
    bulk(set, itens, "ITENS", [&] {
        for (std::int64_t n = 0; n < shape.orders; ++n) {
            for (int i = 0; i < ItemsPerOrder; ++i) {
                const int g = gen::garment(n, i);
                const int f = gen::fabric(n, i);
                // The colour index cycles through the 8 colours as n + i grows.
                const int c = int((n + i) % std::size(Colours));
                auto& r = itens.rec;
                r = {};
                r.numeroServico = *Decimal<7, 0>::fromRaw(n + 1);
                r.codigoEntregador = int(1 + n % Deliverers);
                r.numeroTalao = std::uint32_t(1 + n / 50);
                r.roupa = *Decimal<7, 0>::fromRaw(g + 1);
                r.nomeRoupa = utf8(Garments[g]);
                r.tecido = *Decimal<7, 0>::fromRaw(f + 1);
                r.nomeTecido = utf8(Fabrics[f]);
                r.cor = *Decimal<7, 0>::fromRaw(c + 1);
                r.nomeCor = utf8(Colours[c]);
                // The quantity is in hundredths: 100 × pieces (1 to 3). Under --bairros-e-quilos a
                // garment weighed by the kilo gets 50 more, so 2 pieces become raw 250, shown as
                // 2,50.
                r.quantidade = *Decimal<7, 2>::fromRaw(100 * gen::quantity(n, i)
                                                       + (kilos && byTheKilo(g) ? 50 : 0));
                r.entrega = QStringLiteral("Pendurada");
                r.atividade = QStringLiteral("L/P");
                r.precoUnitario = *Decimal<7, 2>::fromRaw(gen::unitPriceCents(g, f));
                r.precoTotal = *Decimal<9, 2>::fromRaw(gen::itemTotalCents(n, i));
                r.numeroDePecas = 1;
                add(itens, "ITENS");
            }
        }
        // The count is computed rather than counted. Every add that returns here was successful.
        return shape.orders * ItemsPerOrder;
    });
    // Skips unpaid orders, so it writes one row per paid order, and the count equals
    // Shape::payments(): 700,000 for a million orders.
    bulk(set, pagamento, "PAGAMENTO", [&] {
        std::int64_t rows = 0;
        for (std::int64_t n = 0; n < shape.orders; ++n) {
            if (!gen::isPaid(n))
                continue;
            std::int64_t total = 0;
            for (int i = 0; i < ItemsPerOrder; ++i)
                total += gen::itemTotalCents(n, i);
            auto& r = pagamento.rec;
            r = {};
            r.numeroServico = *Decimal<9, 0>::fromRaw(n + 1);
            r.codigoEntregador = int(1 + n % Deliverers);
            // Forms rotate by blocks of ten orders: (n / 10) % 3 picks Dinheiro, Cheque or Cartão.
            // Order 15 pays by Cheque with cheque number "000015".
            const QString form = utf8(gen::paymentForm(n));
            r.formaPagamento = form;
            r.valorParcela = *Decimal<9, 2>::fromRaw(total);
            if (form == QLatin1String("Cheque")) {
                r.nrBanco = QStringLiteral("001");
                r.nomeBanco = QStringLiteral("Banco do Brasil");
                r.nrAgencia = QStringLiteral("1234");
                r.nrContaCorrente = QStringLiteral("5678-9");
                r.nrCheque = QStringLiteral("%1").arg(n % 1000000, 6, 10, QLatin1Char('0'));
            }
            // The payment is dated on the order's entry day, which is what Shape::paymentsBetween
            // assumes when it counts payments by day.
            r.dataPagamento = shape.entryDay(n);
            add(pagamento, "PAGAMENTO");
            ++rows;
        }
        return rows;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString folder;
    std::int64_t orders = 1'000'000;
    bool variety = false;
    // The first argument that is not an option becomes the folder, and any further one stops the
    // run. A final --pedidos with no number after it is taken as the folder, or as an extra
    // argument.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pedidos") && i + 1 < args.size())
            orders = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--bairros-e-quilos"))
            variety = true;
        else if (folder.isEmpty())
            folder = args[i];
        else
            die("uso: gen_folder <pasta vazia> [--pedidos N] [--bairros-e-quilos]");
    }
    // A non-numeric N reads as 0 and fails this range check, as does anything outside 1,000 to
    // 9,000,000.
    if (folder.isEmpty() || orders < 1000 || orders > 9'000'000)
        die("uso: gen_folder <pasta vazia> [--pedidos N]  (N de 1.000 a 9.000.000)");
    QDir dir(folder);
    // A folder that already has contents is refused. A missing folder is created, along with any
    // missing parents.
    if (dir.exists() && !dir.isEmpty())
        die("a pasta " + folder.toStdString() + " não está vazia");
    if (!QDir().mkpath(folder))
        die("a pasta " + folder.toStdString() + " não pôde ser criada");
    folder = QDir(folder).absolutePath();

    // Shape sets the client count (max(1000, N / 20)) and the day of each order for every writer
    // below.
    const gen::Shape shape(orders);
    const auto start = std::chrono::steady_clock::now();
    {
        tables::TableSet set(folder);
        writeCatalogue(set);
        writeClients(set, shape.clients, variety);
        writeOrders(set, shape, variety);
    }
    // The operator the benchmarks log in with.
    platform::access::AccessStore store(folder);
    const QString password = QString::fromLatin1(gen::OperatorPassword);
    // The same password is passed as both of the last two arguments. On failure, the result's
    // message is printed before the run stops.
    const auto admin = store.createFirstAdministrator(QString::fromLatin1(gen::OperatorLogin),
                                                      QStringLiteral("Operador das Medidas"),
                                                      password, password);
    if (!admin)
        die("administrador: " + admin.result.message.toStdString());
    // The stored totals of every order were written with its items and payments: nothing left
    // for the program to sum again at its first start.
    QFile marker(dir.filePath(QStringLiteral("TOTAIS.OK")));
    // An empty marker does not count: failing to open the file or to write it stops the run.
    if (!marker.open(QIODevice::WriteOnly) || marker.write("gerado\r\n") < 0)
        die("TOTAIS.OK não gravado");
    marker.close();
    std::printf("pasta %s: %lld pedidos, %lld itens, %lld pagamentos em %.1f s\n",
                folder.toLocal8Bit().constData(), static_cast<long long>(shape.orders),
                static_cast<long long>(shape.orders * ItemsPerOrder),
                static_cast<long long>(shape.payments()), secondsSince(start));
    return 0;
}
