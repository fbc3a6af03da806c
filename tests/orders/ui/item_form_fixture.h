#pragma once
// The item form offscreen as the order form calls it: a program over a data folder of its own,
// the order form's context holding the order in SERVICO and the shop settings in USUARIO, a
// small catalogue with prices, brands and remarks, and a camera of the test's own.

#include "orders/ui/cadastra_itens_servico.h"
#include "orders/ui/camera.h"
#include "shell/procedure_context.h"
#include "startup/tables/cor.h"
#include "startup/tables/itens.h"
#include "startup/tables/marca.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"
#include "startup/tables/vistoria.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/shop_data.h"
#include "tests/support/table_rows.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMdiArea>
#include <QTest>

#include <memory>
#include <vector>

namespace item_form_test {

// A capture device of the test: its names, what it was asked in order, and a red frame saved as
// a JPEG (or nothing when `frames` is off).
struct TestCamera final : orders::Camera {
    struct Shared {
        QStringList names{QStringLiteral("Camera A"), QStringLiteral("Camera B")};
        QStringList calls;
        bool frames = true;
        QSize native{1280, 720};
    };
    explicit TestCamera(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
    QStringList deviceNames() override
    {
        shared->calls << QStringLiteral("names");
        return shared->names;
    }
    void setDeviceIndex(int index) override
    {
        shared->calls << QStringLiteral("device %1").arg(index);
    }
    void setConnected(bool on) override
    {
        connected = on;
        shared->calls << (on ? QStringLiteral("connect") : QStringLiteral("disconnect"));
    }
    void setPreview(bool on) override { shared->calls << QStringLiteral("preview %1").arg(on); }
    QSize videoSize() override { return connected ? shared->native : QSize(); }
    void setVideoFormat(QSize size) override
    {
        shared->calls << QStringLiteral("format %1x%2").arg(size.width()).arg(size.height());
    }
    void setTimeOverlay(bool on) override { shared->calls << QStringLiteral("overlay %1").arg(on); }
    bool saveFrameJpeg(const QString& path, int quality) override
    {
        shared->calls << QStringLiteral("save %1").arg(quality);
        if (!shared->frames)
            return false;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image.save(path, "JPG", quality);
    }
    QWidget* preview() override { return &view; }

    std::shared_ptr<Shared> shared;
    QWidget view;
    bool connected = false;
};

inline platform::Decimal<7, 2> money(const char* text)
{
    return *platform::Decimal<7, 2>::parse(text);
}

inline startup::ItensRecord itemRow(std::int64_t order, const QString& roupa,
                                    const QString& tecido, const QString& cor)
{
    startup::ItensRecord i;
    i.codigoEntregador = 1;
    i.numeroTalao = 77;
    i.numeroServico = *platform::Decimal<7, 0>::fromInteger(order);
    i.nomeRoupa = roupa;
    i.nomeTecido = tecido;
    i.nomeCor = cor;
    i.quantidade = money("1");
    i.atividade = QStringLiteral("L/P");
    i.entrega = QStringLiteral("Dobrada");
    i.precoUnitario = money("12,50");
    i.precoTotal = *platform::Decimal<9, 2>::parse("12,50");
    i.emiteEtiqueta = 1;
    return i;
}

// The stored item most tests open: a blue cotton shirt of order 4321.
inline startup::ItensRecord shirtRow()
{
    return itemRow(4321, QStringLiteral("CAMISA"), QStringLiteral("ALGODAO"),
                   QStringLiteral("AZUL"));
}

struct Fixture {
    Fixture()
    {
        program.app.operatorSession.administrator = true;
        area.resize(1200, 750);
        area.show();
        QApplication::setActiveWindow(&area);
        using namespace startup;
        auto add = [this](const auto& def, const auto& rows) {
            auto& t = context.useTable(def);
            QVERIFY(static_cast<bool>(test_support::addRows(t, rows)));
        };
        test_support::ShopData shop;
        shop.garment(1, QStringLiteral("CAMISA"), 1, 1)
            .garment(2, QStringLiteral("CALCA"), 2, 1)
            .garment(3, QStringLiteral("DESCONTO"), 0, 0);
        shop.fabric(1, QStringLiteral("ALGODAO"), 2).fabric(2, QStringLiteral("SEDA"), 5);
        shop.colour(1, QStringLiteral("AZUL")).colour(2, QStringLiteral("BRANCO"));
        auto& price = shop.price(1, {}, 1, {}, "12,50");
        price.precoBalcaoPassar = money("6,00");
        price.precoDomicilio = money("15,00");
        price.precoDomicilioPassar = money("7,25");
        QVERIFY(shop.writeTo(context.data()));
        // Held open by the context, as the order form holds them while the item form is up.
        context.useTable(roupaTable());
        context.useTable(tecidoTable());
        context.useTable(corTable());
        context.useTable(precoTable());
        // Stored in this order: the joins follow it, whatever order the tags were made in.
        add(marcaTable(), std::vector<MarcaRecord>{{1, QStringLiteral("ALFA")},
                                                   {2, QStringLiteral("BETA")},
                                                   {3, QStringLiteral("GAMA PARA LAVAR A SECO")}});
        add(vistoriaTable(),
            std::vector<VistoriaRecord>{{1, QString(40, QLatin1Char('a'))},
                                        {2, QString(30, QLatin1Char('b'))},
                                        {3, QString(29, QLatin1Char('c'))},
                                        {4, QStringLiteral("MANCHA")}});
        auto& order = context.useTable(servicoTable());
        order.rec = {};
        order.rec.codigoEntregador = 1;
        order.rec.numeroServico = *platform::Decimal<9, 0>::fromInteger(4321);
        order.rec.numeroTalao = 77;
        order.rec.tipoColeta = QStringLiteral("B");
        context.useTable(usuarioTable()).rec.penduradaDobrada = QStringLiteral("P");
        context.useTable(itensTable());
    }
    ~Fixture() { test_support::closeAreaWindows(area, /*deleteLeft=*/true); }

    platform::tables::Table<startup::ItensRecord>& items()
    {
        return context.tables().table(startup::itensTable());
    }
    startup::ServicoRecord& order() { return context.tables().table(startup::servicoTable()).rec; }

    // The item form as the order form calls it: request, navigation 0, the item in the buffer.
    orders::CadastraItensServico* open(shell::Request request)
    {
        context.setGlobalRequest(request);
        context.setNavigationRequest(0);
        ended = false;
        auto* form = new orders::CadastraItensServico(
            context, [this] { return std::make_unique<TestCamera>(camera); });
        QObject::connect(form, &shell::ProcedureWindow::finished,
                         [this](shell::Response r, int nav) {
                             ended = true;
                             response = r;
                             navigation = nav;
                         });
        if (!form->openInArea(area))
            return nullptr;
        return form->isClosed() ? nullptr : form;
    }
    // Inserts a new item row cleared as the order form leaves it.
    void clearItem()
    {
        items().rec = {};
        items().rec.codigoEntregador = 1;
        items().rec.numeroServico = *platform::Decimal<7, 0>::fromInteger(4321);
    }
    std::vector<startup::ItensRecord> storedItems()
    {
        std::vector<startup::ItensRecord> out;
        shell::ProcedureContext other(program.app);
        auto& t = other.useTable(startup::itensTable());
        if (t.setKey(QStringLiteral("CHAVE_01")))
            while (t.next())
                out.push_back(t.rec);
        other.releaseTable(t);
        return out;
    }
    // Adds a row from another context and reads it into the form's buffer, as the order form's
    // list leaves the selected row.
    void selectStored(const startup::ItensRecord& row)
    {
        auto& t = items();
        t.rec = row;
        QVERIFY(static_cast<bool>(t.add()));
        QVERIFY(static_cast<bool>(t.getPosition(t.currentRecord())));
    }

    frame_test::Program program;
    QMdiArea area;
    shell::ProcedureContext context{program.app};
    std::shared_ptr<TestCamera::Shared> camera = std::make_shared<TestCamera::Shared>();
    bool ended = false;
    shell::Response response = shell::Response::None;
    int navigation = -1;
};

} // namespace item_form_test
