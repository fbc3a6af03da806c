// The garment photo editor by keys alone, in the program itself on an X server with a window
// manager, the clerk's keys sent through the server. An order on file whose garment has a
// photo: F4 on the order browse (its receipt number told), Tab to "Zoom", Space opens the
// editor. Its own menu
// "&A-Imagem" opens by Alt+A, though the frame's "&A-Cadastros" marks the letter too; "3" turns
// the photo, and F10, Down and "9" ("9-Grava na Roupa") store it on the garment, where the row
// then holds it turned. The editor is left, one opening after another, by Escape, Alt+X, Ctrl+F4,
// and Alt alone, Down and "X" ("X-Saída"): the order form has the keys again each time.
#include "orders/ui/scanner_editor.h"
#include "platform/tables/typed.h"
#include "printing/ui/mostra_recibo.h"
#include "startup/tables/itens.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

namespace {

using orders::CadastraServico;
using orders::Scanner_editor;
using x11_clerk::Clerk;

// A blue photo 40 wide and 20 high, as the garment keeps it.
QByteArray widePhoto()
{
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    return png;
}

// The size of the photo stored on the garment of order 170.
QSize storedPhotoSize(const QString& data)
{
    platform::tables::TableSet set(data);
    auto& itens = set.table(startup::itensTable());
    if (!itens.open())
        return {};
    itens.setPhysical();
    while (itens.next())
        if (itens.rec.numeroServico.raw() == 170)
            return QImage::fromData(itens.rec.imagem).size();
    return {};
}

Scanner_editor* editor()
{
    return Clerk::open<Scanner_editor>();
}

// The editor's own menu bar, and its menu.
QMenuBar* editorBar()
{
    return editor() ? editor()->findChild<QMenuBar*>() : nullptr;
}
bool editorMenuOpen()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && editorBar() && menu->menuAction() == editorBar()->actions().value(0)
        && menu->activeAction();
}

bool onZoom()
{
    return Clerk::focusIs(QStringLiteral("BUTTON_EDITOR"));
}

} // namespace

class PhotoEditorX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theEditorsOwnMenuByKeysStoresThePhotoAndEveryExitLeavesIt();
};

void PhotoEditorX11Test::theEditorsOwnMenuByKeysStoresThePhotoAndEveryExitLeavesIt()
{
    const platform::DayNumber today = platform::today();
    const QByteArray photo = widePhoto();
    x11_clerk::Shop shop([today, photo](test_support::ShopData& data) {
        data.order(1, 170)
            .client(7, x11_clerk::ClientName)
            .entered(today)
            .item({QStringLiteral("CAMISA"), {}, {}}, "1", "10",
                  [photo](startup::ItensRecord& item) { item.imagem = photo; })
            .amounts("10", "0");
    });
    QVERIFY(shop.written);
    QCOMPARE(storedPhotoSize(shop.data), QSize(40, 20));
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList&) {
        clerk.goToOrderBrowse();
        clerk.input.key("F4");
        clerk.waitUntil(QStringLiteral("the order's receipt number told"), [] {
            auto* told = Clerk::open<printing::MostraRecibo>();
            return told && Clerk::hasTheKeys(told);
        });
        clerk.input.altKey("s");
        clerk.waitUntil(QStringLiteral("the order's form"), [] {
            auto* form = Clerk::open<CadastraServico>();
            return form && Clerk::hasTheKeys(form) && Clerk::ended<printing::MostraRecibo>();
        });
        // Tab along the form to "Zoom", each Tab once the focus has moved; Space there.
        const auto openEditor = [&clerk](const QString& name) {
            for (int tabs = 0; !clerk.gui(onZoom); ++tabs) {
                if (tabs == 60) {
                    clerk.waitUntil(name + QStringLiteral(": \"Zoom\" reached by Tab"), onZoom, 0);
                    break;
                }
                QWidget* before = clerk.gui([] { return Clerk::focus(); });
                clerk.input.key("Tab");
                clerk.waitUntil(name + QStringLiteral(": the focus moved by Tab"),
                                [before] { return Clerk::focus() != before; });
            }
            clerk.input.key("space");
            clerk.waitUntil(name + QStringLiteral(": the editor with the keys"), [] {
                return editor() && Clerk::hasTheKeys(editor()) && Clerk::frameUp();
            });
        };

        openEditor(QStringLiteral("turn and store"));
        clerk.input.altKey("a");
        clerk.waitUntil(QStringLiteral("Alt+A: the editor's own menu"), editorMenuOpen);
        clerk.input.key("3");
        clerk.waitUntil(QStringLiteral("\"3-Gira Esquerda\": the photo turned"), [] {
            return editor() && editor()->editor().pictureSize() == QSize(20, 40)
                && !QApplication::activePopupWidget();
        });
        // `key` lights the editor's bar; Down opens its menu.
        const auto menuBy = [&clerk](const char* key) {
            const QString name = QString::fromLatin1(key);
            clerk.input.key(key);
            clerk.waitUntil(name + QStringLiteral(": the editor's bar with the keys"),
                            [] { return editorBar() && editorBar()->hasFocus(); });
            clerk.input.key("Down");
            clerk.waitUntil(name + QStringLiteral(", Down: the editor's own menu"),
                            editorMenuOpen);
        };
        menuBy("F10");
        clerk.input.key("9");
        const QString data = shop.data;
        clerk.waitUntil(QStringLiteral("\"9-Grava na Roupa\": the turned photo stored"),
                        [data] { return storedPhotoSize(data) == QSize(20, 40); });

        // Each way out, the editor opened again from "Zoom" before it.
        const std::pair<const char*, std::function<void()>> exits[] = {
            {"Escape", [&clerk] { clerk.input.key("Escape"); }},
            {"Alt+X", [&clerk] { clerk.input.altKey("x"); }},
            {"Ctrl+F4", [&clerk] { clerk.input.ctrlKey("F4"); }},
            {"Alt, Down, X-Saída",
             [&clerk, &menuBy] {
                 menuBy("Alt_L");
                 clerk.input.key("x");
             }},
        };
        bool first = true;
        for (const auto& [exitName, leave] : exits) {
            const QString name = QString::fromUtf8(exitName);
            if (!first)
                openEditor(name);
            first = false;
            leave();
            clerk.waitUntil(name + QStringLiteral(": the editor left, the form with the keys"), [] {
                return Clerk::ended<Scanner_editor>()
                    && Clerk::hasTheKeys(Clerk::open<CadastraServico>());
            });
        }
        clerk.clickOn([] {
            auto* form = Clerk::open<CadastraServico>();
            return form ? static_cast<QWidget*>(form->button(QStringLiteral("Saida"))) : nullptr;
        });
        clerk.waitUntil(QStringLiteral("the order form left"),
                        [] { return Clerk::ended<CadastraServico>() && !Clerk::question(); });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
    QCOMPARE(storedPhotoSize(shop.data), QSize(20, 40));
}

UI_TEST_CLASS(PhotoEditorX11Test)
#include "photo_editor_x11_uitest.moc"
