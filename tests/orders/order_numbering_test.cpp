// Numbering orders from the receipt book on real tables, in one context and in two processes.
#include "orders/followup_rules.h"
#include "orders/order_numbering.h"

#include "tests/orders/orders_fixture.h"

#include "startup/tables/fechamento.h"

#include <QProcess>

#include <algorithm>
#include <set>

namespace {

using orders::AbandonOutcome;
using orders::NumberingOutcome;
using orders_test::OrdersData;

struct Numbering : OrdersData {
    orders::NumberingResult take(std::int32_t deliverer)
    {
        auto& orders = open(startup::servicoTable());
        auto result = orders::AllocateOrderNumber(data, deliverer, startup::ServicoRecord{},
                                                  QStringLiteral("ana"), platform::today());
        startup::closeTableCounted(data, orders);
        return result;
    }
    // The data folder holds every table the numbering reads, as the program's folder does.
    void createEveryOrderTable()
    {
        using platform::tables::TableInstance;
        for (auto* t : {static_cast<TableInstance*>(&open(startup::itensTable())),
                        static_cast<TableInstance*>(&open(startup::pagamentoTable())),
                        static_cast<TableInstance*>(&open(startup::servicoTable())),
                        static_cast<TableInstance*>(&open(startup::fechamentoTable()))})
            startup::closeTableCounted(data, *t);
    }
    std::vector<std::int64_t> numbers(std::int32_t deliverer)
    {
        std::vector<std::int64_t> out;
        for (const auto& o : rows(startup::servicoTable(), "CHAVE_06"))
            if (o.codigoEntregador == deliverer)
                out.push_back(o.numeroServico.raw());
        return out;
    }
};

TEST_F(Numbering, theBookGivesItsFirstNumberThenOneMoreEachTime)
{
    deliverer(1, 101, 150);
    deliverer(2, 7, 9);
    const auto first = take(1);
    ASSERT_EQ(first.outcome, NumberingOutcome::Numbered);
    EXPECT_EQ(first.number, 101);
    EXPECT_EQ(take(1).number, 102);
    EXPECT_EQ(take(2).number, 7);   // another deliverer's book is its own
    EXPECT_EQ(book(1), 102u);
    const auto stored = rows(startup::servicoTable(), "CHAVE_06");
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].tipoColeta, QStringLiteral("B"));
    EXPECT_EQ(stored[0].tipoEntrega, QStringLiteral("B"));
    EXPECT_EQ(stored[0].usuarioRecebimento, QStringLiteral("ana"));
}

// The book's end: a book standing at its last number is finished, one number before it still
// gives that last number; a deliverer who has orders and gets a new book starts after its
// first number; an unknown deliverer writes nothing.
TEST_F(Numbering, aFinishedBookOrAnUnknownDelivererWritesNothing)
{
    deliverer(1, 150, 150);
    deliverer(2, 149, 150);
    deliverer(3, 300, 350);
    add(startup::servicoTable(), {order(3, 120)});   // an order of an earlier book
    EXPECT_EQ(take(1).outcome, NumberingOutcome::BookFinished);
    EXPECT_EQ(take(2).number, 149);
    EXPECT_EQ(take(2).number, 150);   // the book's last number is still handed out
    EXPECT_EQ(take(2).outcome, NumberingOutcome::BookFinished);
    EXPECT_EQ(take(3).number, 301);
    EXPECT_EQ(take(9).outcome, NumberingOutcome::NoDeliverer);
    EXPECT_EQ(numbers(1), std::vector<std::int64_t>{});
    EXPECT_EQ(numbers(2), (std::vector<std::int64_t>{149, 150}));
    EXPECT_EQ(book(1), 150u);
    EXPECT_EQ(orders::bookFinishedMessage(),
              QStringLiteral("Este talão já está concluído.|Utiliza o cadastro dos entregadores "
                             "para incluir nova numeracão"));
}

// An order typed by hand under the next number: each try collides, nothing is written, and
// the book stays where it was.
TEST_F(Numbering, aNumberAlreadyTakenCollidesWithoutMovingTheBook)
{
    deliverer(1, 10, 50);
    add(startup::servicoTable(), {order(1, 11)});
    const auto result = take(1);
    EXPECT_EQ(result.outcome, NumberingOutcome::Collided);
    EXPECT_EQ(book(1), 10u);
    EXPECT_EQ(numbers(1), std::vector<std::int64_t>{11});
}

// Abandoning before any save hands the number back; the next order gets it again. The book's
// first order given back leaves the book at its first number (the next order is numbered from
// there, not one below it).
TEST_F(Numbering, anAbandonedOrderGivesItsNumberBack)
{
    deliverer(1, 101, 150);
    ASSERT_EQ(take(1).number, 101);
    EXPECT_EQ(orders::ReturnOrderNumber(data, 1, 101).outcome, AbandonOutcome::Returned);
    EXPECT_EQ(numbers(1), std::vector<std::int64_t>{});
    EXPECT_EQ(take(1).number, 101);
    ASSERT_EQ(take(1).number, 102);
    EXPECT_EQ(orders::ReturnOrderNumber(data, 1, 102).outcome, AbandonOutcome::Returned);
    EXPECT_EQ(book(1), 101u);
    EXPECT_EQ(take(1).number, 102);
}

// The order abandoned is the record its form added. Deleted meanwhile at another station and a
// new order typed there under its number, it is gone for the form: the new order stays.
TEST_F(Numbering, anAbandonedOrderIsTheRecordItsFormAdded)
{
    deliverer(1, 101, 150);
    auto& orders = open(startup::servicoTable());
    ASSERT_EQ(orders::AllocateOrderNumber(data, 1, startup::ServicoRecord{}, QStringLiteral("ana"),
                                          platform::today())
                  .number,
              101);
    const startup::HeldOrder added = startup::heldOrderAt(orders);
    ASSERT_TRUE(added.held());
    ASSERT_TRUE(orders.remove());
    orders.rec = order(1, 101);
    orders.rec.nomeCliente = QStringLiteral("Ana Almeida");
    ASSERT_TRUE(orders.add());
    ASSERT_NE(orders.currentRecord(), added.position);
    startup::closeTableCounted(data, orders);

    EXPECT_EQ(orders::ReturnOrderNumber(data, 1, 101, added).outcome, AbandonOutcome::Gone);
    const auto stored = rows(startup::servicoTable());
    ASSERT_EQ(stored.size(), std::size_t{1});
    EXPECT_EQ(stored[0].nomeCliente.trimmed(), QStringLiteral("Ana Almeida"));
    EXPECT_EQ(book(1), 101u);
}

// An order with a garment or a payment is never deleted by abandoning it; a number the book has
// moved past is not handed back (the later number would be handed out twice).
TEST_F(Numbering, anOrderWithRowsOrALaterNumberIsNotUnnumbered)
{
    deliverer(1, 101, 150);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(take(1).outcome, NumberingOutcome::Numbered);   // 101 to 104
    add(startup::itensTable(), {garment(1, 101, "CALCA", "1", "10")});
    add(startup::pagamentoTable(), {payment(1, 102, "5")});
    EXPECT_EQ(orders::ReturnOrderNumber(data, 1, 101).outcome, AbandonOutcome::Kept);
    EXPECT_EQ(orders::ReturnOrderNumber(data, 1, 102).outcome, AbandonOutcome::Kept);
    EXPECT_EQ(orders::ReturnOrderNumber(data, 1, 103).outcome, AbandonOutcome::Deleted);
    EXPECT_EQ(orders::ReturnOrderNumber(data, 1, 103).outcome, AbandonOutcome::Gone);
    EXPECT_EQ(book(1), 104u);
    EXPECT_EQ(numbers(1), (std::vector<std::int64_t>{101, 102, 104}));
    EXPECT_EQ(take(1).number, 105);
}

// No order is taken on a closed day: nothing is written, the book stays, and the refusal names
// the day. Another day still takes its order.
TEST_F(Numbering, aClosedDayTakesNoOrder)
{
    deliverer(1, 101, 150);
    const platform::DayNumber closed{80100};
    ASSERT_EQ(orders::closeDate(data, closed).outcome, orders::ClosingOutcome::Closed);
    auto& servico = open(startup::servicoTable());
    const auto refused = orders::AllocateOrderNumber(data, 1, startup::ServicoRecord{},
                                                     QStringLiteral("ana"), closed);
    EXPECT_EQ(refused.outcome, NumberingOutcome::ClosedDate);
    EXPECT_EQ(refused.closedDay, closed);
    EXPECT_TRUE(numbers(1).empty());
    EXPECT_EQ(book(1), 101u);
    const auto taken = orders::AllocateOrderNumber(data, 1, startup::ServicoRecord{},
                                                   QStringLiteral("ana"),
                                                   platform::DayNumber{closed.value + 1});
    EXPECT_EQ(taken.outcome, NumberingOutcome::Numbered);
    EXPECT_EQ(numbers(1), std::vector<std::int64_t>{101});
    startup::closeTableCounted(data, servico);
}

// One station closes a day while another numbers orders on it. Once the closing is stored the
// other station takes no further order on that day; every order it kept was stored at the
// closing; an order with a payment stays whatever happens after the closing; and the only
// orders that may leave the closed day are blank ones the other station gave up (a blank order
// can still be given up, or it would stay open on a closed day for ever). Which of the two
// stations got there first changes nothing: the child says what it did, and that is compared.
// A number counts as given up only when no later order of the child took it again. A new day
// each round.
TEST_F(Numbering, aDayClosedWhileAnotherStationNumbersTakesNoLaterOrder)
{
    deliverer(1, 1000, 999999);
    createEveryOrderTable();
    data.setTransactionWaitMs(10000);
    const auto storedOrders = [this] {
        const auto n = numbers(1);
        return std::set<std::int64_t>(n.begin(), n.end());
    };
    for (int round = 0; round < 3; ++round) {
        const platform::DayNumber day{80200 + round};
        const auto before = storedOrders();
        QProcess station;
        station.start(QStringLiteral(ORDERS_CHILD), {folder.path(), QStringLiteral("1"),
                                                     QStringLiteral("60"),
                                                     QString::number(day.value)});
        ASSERT_TRUE(station.waitForStarted(5000));
        // A few orders in (the first with its payment), the day is closed here.
        QByteArray out;
        while (out.count("kept ") < 2) {
            ASSERT_TRUE(station.waitForReadyRead(60000)) << station.readAllStandardError().data();
            out += station.readAllStandardOutput();
        }
        ASSERT_EQ(orders::closeDate(data, day).outcome, orders::ClosingOutcome::Closed);
        const auto storedAtClosing = storedOrders();
        ASSERT_TRUE(station.waitForFinished(120000));
        ASSERT_EQ(station.exitCode(), 0) << station.readAllStandardError().data();
        out += station.readAllStandardOutput();

        std::set<std::int64_t> kept;
        std::set<std::int64_t> dropped;
        std::int64_t paid = 0;
        bool refused = false;
        bool paidGivenUp = false;
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("closed ")) {
                refused = true;
                EXPECT_EQ(line.mid(7).toInt(), day.value) << round;
            } else if (line.startsWith("kept ")) {
                EXPECT_FALSE(refused) << "an order taken after the refusal: " << line.data();
                kept.insert(line.mid(5).toLongLong());
                // A blank order given up while its number was the book's last gave the number
                // back, and this order took it again: that number is no longer given up.
                dropped.erase(line.mid(5).toLongLong());
            } else if (line.startsWith("dropped ")) {
                dropped.insert(line.mid(8).toLongLong());
            } else if (line.startsWith("paid ")) {
                paid = line.mid(5).toLongLong();
            } else if (line.startsWith("paid-given-up ")) {
                const QList<QByteArray> words = line.split(' ');
                ASSERT_EQ(words.size(), 3) << line.data();
                EXPECT_EQ(words[1].toLongLong(), paid) << round;
                EXPECT_EQ(words[2].toInt(), static_cast<int>(AbandonOutcome::Kept))
                    << "the paid order " << paid << " was given up after the closing";
                paidGivenUp = true;
            }
        }
        EXPECT_TRUE(refused) << round << out.data();
        EXPECT_TRUE(paidGivenUp) << round << out.data();
        ASSERT_NE(paid, 0) << out.data();

        const auto after = storedOrders();
        // No order numbered on the day after its closing: whatever is stored now was stored
        // then (or before this round).
        for (const std::int64_t n : after)
            EXPECT_TRUE(storedAtClosing.count(n) == 1)
                << n << " was numbered after the closing, round " << round;
        // Every order the child kept was stored at the closing, and still is.
        for (const std::int64_t n : kept) {
            EXPECT_TRUE(storedAtClosing.count(n) == 1)
                << n << " kept but not stored at the closing";
            EXPECT_TRUE(after.count(n) == 1) << n << " kept but gone, round " << round;
        }
        // The paid order, stored at the closing, stays.
        EXPECT_TRUE(storedAtClosing.count(paid) == 1 && after.count(paid) == 1) << paid;
        // What left the day after its closing is only what the child gave up.
        for (const std::int64_t n : storedAtClosing) {
            if (after.count(n) == 0) {
                EXPECT_TRUE(dropped.count(n) == 1)
                    << n << " left the closed day without being given up, round " << round;
            }
        }
        for (const std::int64_t n : dropped)
            EXPECT_EQ(after.count(n), 0u) << n << " given up but still stored";
        for (const std::int64_t n : before)
            EXPECT_EQ(after.count(n), 1u) << n << " of an earlier day is gone";
    }
}

// Two processes number from one book at once, each several orders and giving some up: no
// number is stored twice, and every number the book passed is stored or was given up.
TEST_F(Numbering, twoProcessesNeverShareANumber)
{
    deliverer(1, 1000, 999999);
    createEveryOrderTable();
    std::multiset<std::int64_t> kept;      // every round's, so a repeat across rounds shows
    std::set<std::int64_t> dropped;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> stations;
        for (int s = 0; s < 2; ++s) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(ORDERS_CHILD), {folder.path(), QStringLiteral("1"),
                                                    QStringLiteral("15")});
            ASSERT_TRUE(p->waitForStarted(5000));
            stations.push_back(std::move(p));
        }
        QByteArray log;
        for (auto& p : stations) {
            ASSERT_TRUE(p->waitForFinished(60000));
            ASSERT_EQ(p->exitStatus(), QProcess::NormalExit) << p->readAllStandardError().data();
            ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().data();
            const QByteArray out = p->readAllStandardOutput();
            log += "--\n" + out;
            for (const QByteArray& line : out.split('\n')) {
                if (line.startsWith("kept "))
                    kept.insert(line.mid(5).toLongLong());
                else if (line.startsWith("dropped "))
                    dropped.insert(line.mid(8).toLongLong());
            }
        }
        EXPECT_EQ(std::set<std::int64_t>(kept.begin(), kept.end()).size(), kept.size())
            << "a number was handed out twice in round " << round << log.data();
        const auto stored = numbers(1);
        ASSERT_EQ(stored.size(), kept.size()) << round;
        for (std::int64_t n = 1000; n <= std::int64_t{book(1)}; ++n)
            EXPECT_TRUE(kept.count(n) == 1 || dropped.count(n) == 1) << n << " was lost";
        EXPECT_GE(std::int64_t{book(1)}, stored.back());
    }
}

} // namespace
