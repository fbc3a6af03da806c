// The garment photo editor by keys alone, in the program itself on an X server with a window
// manager, the clerk's keys sent through the server. An order on file whose garment has a
// photo: F4 on the order browse (its receipt number told), Tab to "Zoom", Space opens the
// editor. Its own menu
// "&A-Imagem" opens by Alt+A, though the frame's "&A-Cadastros" marks the letter too; "3" turns
// the photo, and F10, Down and "9" ("9-Grava na Roupa") store it on the garment, where the row
// then holds it turned. The editor is left, one opening after another, by Escape, Alt+X, Ctrl+F4,
// and Alt alone, Down and "X" ("X-Saída"): the keys go back to "Zoom" each time, where the clerk
// opened it. "8-Aumenta/Diminui" asks the new size in its own titled window: a size typed and
// left by "Cancela" or Escape leaves the photo as it was, stored so; by OK the photo is stored at
// the size typed. In "2-Ajusta Cores" and "7-Efeitos" › "2-Contraste" a value typed and
// Enter, or Alt+O ("&OK"), takes the value, as "OK" clicked does, and the photo takes it: a
// decimal comma as the clerk types it ("0,5"), and a text the entry cannot read is refused by
// name, the photo left as it was. "7-Aparar" › "1-Cortar" with no area marked says that one is
// needed and cuts nothing.
#include "orders/ui/picture_editor.h"
#include "orders/ui/scanner_editor.h"
#include "platform/tables/typed.h"
#include "printing/ui/mostra_recibo.h"
#include "startup/tables/itens.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QBuffer>
#include <cmath>
#include <optional>
#include <vector>
#include <QAbstractSpinBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

using orders::CadastraServico;
using orders::Scanner_editor;
using x11_clerk::Clerk;

// A photo 40 wide and 20 high in a middle blue (which a gamma or a light changes), as the
// garment keeps it.
QByteArray widePhoto()
{
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(QColor(60, 120, 200));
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

// The button of the size window whose caption reads `caption` (its "&" aside).
QWidget* sizeWindowButton(const char* caption)
{
    QWidget* window = QApplication::activeWindow();
    for (auto* b : window ? window->findChildren<QPushButton*>() : QList<QPushButton*>())
        if (b->isVisible() && b->text().remove(u'&') == QLatin1String(caption))
            return b;
    return nullptr;
}

// The order on file whose garment has the photo.
x11_clerk::Shop shopWithPhoto()
{
    const platform::DayNumber today = platform::today();
    const QByteArray photo = widePhoto();
    return x11_clerk::Shop([today, photo](test_support::ShopData& data) {
        data.order(1, 170)
            .client(7, x11_clerk::ClientName)
            .entered(today)
            .item({QStringLiteral("CAMISA"), {}, {}}, "1", "10",
                  [photo](startup::ItensRecord& item) { item.imagem = photo; })
            .amounts("10", "0");
    });
}

// F4 on the order browse, the receipt number told and "Sim": the order's form with the keys.
void openTheOrder(Clerk& clerk)
{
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
}

// Tab along the form to "Zoom", each Tab once the focus has moved; Space there: the editor.
void openEditor(Clerk& clerk, const QString& name)
{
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
}

// `key` lights the editor's bar; Down opens its menu.
void editorMenuBy(Clerk& clerk, const char* key)
{
    const QString name = QString::fromLatin1(key);
    clerk.input.key(key);
    clerk.waitUntil(name + QStringLiteral(": the editor's bar with the keys"),
                    [] { return editorBar() && editorBar()->hasFocus(); });
    clerk.input.key("Down");
    clerk.waitUntil(name + QStringLiteral(", Down: the editor's own menu"), editorMenuOpen);
}

// The order form left by a click on its "Saída", with no question left open.
void leaveTheOrder(Clerk& clerk)
{
    clerk.clickOn([] {
        auto* form = Clerk::open<CadastraServico>();
        return form ? static_cast<QWidget*>(form->button(QStringLiteral("Saida"))) : nullptr;
    });
    clerk.waitUntil(QStringLiteral("the order form left"),
                    [] { return Clerk::ended<CadastraServico>() && !Clerk::question(); });
}

// The editor left by Escape, the keys back in the order form, and the form left by its "Saída".
void leaveTheEditorAndTheOrder(Clerk& clerk)
{
    clerk.input.key("Escape");
    clerk.waitUntil(QStringLiteral("the editor left"), [] {
        return Clerk::ended<Scanner_editor>()
            && Clerk::hasTheKeys(Clerk::open<CadastraServico>());
    });
    leaveTheOrder(clerk);
}

} // namespace

class PhotoEditorX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theEditorsOwnMenuByKeysStoresThePhotoAndEveryExitLeavesIt();
    void onlyOkOfTheSizeWindowChangesThePhoto();
    void enterOrAltOInTheAdjustWindowsTakesTheValueTyped();
    void cuttingWithNoAreaMarkedSaysSo();
};

void PhotoEditorX11Test::theEditorsOwnMenuByKeysStoresThePhotoAndEveryExitLeavesIt()
{
    x11_clerk::Shop shop = shopWithPhoto();
    QVERIFY(shop.written);
    QCOMPARE(storedPhotoSize(shop.data), QSize(40, 20));
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList&) {
        openTheOrder(clerk);
        const auto openEditor = [&clerk](const QString& name) { ::openEditor(clerk, name); };

        openEditor(QStringLiteral("turn and store"));
        clerk.input.altKey("a");
        clerk.waitUntil(QStringLiteral("Alt+A: the editor's own menu"), editorMenuOpen);
        clerk.input.key("3");
        clerk.waitUntil(QStringLiteral("\"3-Gira Esquerda\": the photo turned"), [] {
            return editor() && editor()->editor().pictureSize() == QSize(20, 40)
                && !QApplication::activePopupWidget();
        });
        const auto menuBy = [&clerk](const char* key) { editorMenuBy(clerk, key); };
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
            clerk.waitUntil(name + QStringLiteral(": the editor left, \"Zoom\" with the keys"), [] {
                return Clerk::ended<Scanner_editor>()
                    && Clerk::hasTheKeys(Clerk::open<CadastraServico>()) && onZoom();
            });
        }
        leaveTheOrder(clerk);
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
    QCOMPARE(storedPhotoSize(shop.data), QSize(20, 40));
}

void PhotoEditorX11Test::onlyOkOfTheSizeWindowChangesThePhoto()
{
    x11_clerk::Shop shop = shopWithPhoto();
    QVERIFY(shop.written);
    const QString data = shop.data;
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        openTheOrder(clerk);
        openEditor(clerk, QStringLiteral("the size"));
        // Each way out of the size window, the photo then stored on the garment.
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"Cancela", [&clerk] { clerk.clickOn([] { return sizeWindowButton("Cancela"); }); }},
            {"Escape", [&clerk] { clerk.input.key("Escape"); }},
            {"OK", [&clerk] { clerk.clickOn([] { return sizeWindowButton("OK"); }); }},
        };
        for (const auto& [wayName, leave] : ways) {
            const QString way = QString::fromLatin1(wayName);
            clerk.input.altKey("a");
            clerk.waitUntil(way + QStringLiteral(": the editor's own menu"), editorMenuOpen);
            clerk.input.key("8");
            clerk.waitUntil(way + QStringLiteral(": \"Aumenta/Diminui\" with the keys"), [] {
                QWidget* active = QApplication::activeWindow();
                return active && active->windowTitle() == QLatin1String("Aumenta/Diminui")
                    && Clerk::hasTheKeys(active) && qobject_cast<QAbstractSpinBox*>(Clerk::focus());
            });
            // 30 by 10, each typed over what the entry shows.
            for (const char* size : {"30", "10"}) {
                clerk.input.ctrlKey("a");
                const QString typed = QString::fromLatin1(size);
                clerk.input.type(typed);
                clerk.waitUntil(way + QStringLiteral(": \"%1\" typed").arg(typed), [typed] {
                    auto* box = qobject_cast<QAbstractSpinBox*>(Clerk::focus());
                    return box && box->text() == typed;
                });
                if (size[0] == '3') {
                    QWidget* before = clerk.gui([] { return Clerk::focus(); });
                    clerk.input.key("Tab");
                    clerk.waitUntil(way + QStringLiteral(": Tab to the height"),
                                    [before] { return Clerk::focus() != before; });
                }
            }
            leave();
            clerk.waitUntil(
                way + QStringLiteral(": the size window left, the editor with the keys"),
                [] { return editor() && Clerk::hasTheKeys(editor()); });
            editorMenuBy(clerk, "F10");
            // "9-Grava na Roupa" writes the photo before the key is handled.
            clerk.keyHandled("9");
            const QSize wanted = way == QLatin1String("OK") ? QSize(30, 10) : QSize(40, 20);
            const QSize stored = storedPhotoSize(data);
            if (stored != wanted)
                wrong << QStringLiteral("%1: the photo stored at %2x%3, not %4x%5")
                             .arg(way)
                             .arg(stored.width())
                             .arg(stored.height())
                             .arg(wanted.width())
                             .arg(wanted.height());
        }
        leaveTheEditorAndTheOrder(clerk);
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// Each of the two adjusting windows, opened from the editor's own menu by its keys, a value typed
// in its first entry over what it shows, then Enter or Alt+O: the window closes by OK, the value
// typed is the one kept and the photo is changed by it. A text the entry cannot read ("0,5" for
// the whole-number level) is refused by a message naming the field; Enter answers it, the window
// still shows the text, and Escape leaves it: the value kept and the photo are as they were.
void PhotoEditorX11Test::enterOrAltOInTheAdjustWindowsTakesTheValueTyped()
{
    struct Case {
        const char* name;
        const char* title;           // of the window the keys open
        std::vector<const char*> keys;   // after Alt+A
        const char* typed;
        bool enter;                  // else Alt+O
        std::optional<double> kept;  // nullopt: refused
    };
    const Case cases[] = {
        {"Ajusta Cores, Enter", "Ajusta Cores", {"2"}, "3", true, 3.0},
        {"Ajusta Cores, Alt+O", "Ajusta Cores", {"2"}, "2", false, 2.0},
        {"Ajusta Cores, 0,5 and Enter", "Ajusta Cores", {"2"}, "0,5", true, 0.5},
        {"Ajusta Cores, 2,5 and Alt+O", "Ajusta Cores", {"2"}, "2,5", false, 2.5},
        {"Contraste, Enter", "Contraste", {"7", "2"}, "30", true, 30.0},
        {"Contraste, Alt+O", "Contraste", {"7", "2"}, "40", false, 40.0},
        {"Contraste, 0,5 and Enter", "Contraste", {"7", "2"}, "0,5", true, std::nullopt},
    };
    x11_clerk::Shop shop = shopWithPhoto();
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        openTheOrder(clerk);
        openEditor(clerk, QStringLiteral("the adjusting windows"));
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            const QString title = QString::fromUtf8(c.title);
            const QImage before = clerk.gui([] { return editor()->editor().picture(); });
            const double keptBefore = clerk.gui([] { return Scanner_editor::adjustValues().valor; });
            clerk.input.altKey("a");
            clerk.waitUntil(name + QStringLiteral(": the editor's own menu"), editorMenuOpen);
            for (const char* key : c.keys)
                clerk.input.key(key);
            const auto windowUp = [title] {
                QWidget* active = QApplication::activeWindow();
                return active && active->windowTitle() == title && Clerk::hasTheKeys(active)
                    && qobject_cast<QAbstractSpinBox*>(Clerk::focus());
            };
            clerk.waitUntil(name + QStringLiteral(": the window with the keys"), windowUp);
            const QString typed = QString::fromLatin1(c.typed);
            clerk.input.ctrlKey("a");
            clerk.input.type(typed);
            const auto shows = [typed] {
                auto* box = qobject_cast<QAbstractSpinBox*>(Clerk::focus());
                return box && box->text().trimmed() == typed;
            };
            clerk.waitUntil(name + QStringLiteral(": \"%1\" typed").arg(typed), shows);
            if (c.enter)
                clerk.input.key("Return");
            else
                clerk.input.altKey("o");
            if (!c.kept) {
                clerk.waitUntil(name + QStringLiteral(": the refusal"), [] {
                    shell::NeatMessageWindow* message = Clerk::question();
                    return message
                        && message->textLabel()->text().startsWith(
                            QStringLiteral("Valor inválido em Nível: \"0,5\""));
                });
                clerk.input.key("Return");
                clerk.waitUntil(name + QStringLiteral(": the window again, showing the text"),
                                [windowUp, shows] { return !Clerk::question() && windowUp()
                                                        && shows(); });
                clerk.input.key("Escape");
            }
            clerk.waitUntil(name + QStringLiteral(": the window left, the editor with the keys"),
                            [] { return editor() && Clerk::hasTheKeys(editor()); });
            const double kept = clerk.gui([] { return Scanner_editor::adjustValues().valor; });
            const double wanted = c.kept.value_or(keptBefore);
            if (std::abs(kept - wanted) > 1e-9)
                wrong << QStringLiteral("%1: the value kept is %2, not %3")
                             .arg(name)
                             .arg(kept)
                             .arg(wanted);
            // The photo as the value typed makes it, or as it was.
            orders::QtPictureEditor probe;
            probe.setPicture(before);
            if (c.kept && title == QLatin1String("Ajusta Cores"))
                probe.gamma(*c.kept);
            else if (c.kept)
                probe.light(static_cast<int>(*c.kept), 50);
            const QImage now = clerk.gui([] { return editor()->editor().picture(); });
            if (now != probe.picture())
                wrong << name + QStringLiteral(": the photo is not as the value makes it");
        }
        leaveTheEditorAndTheOrder(clerk);
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// "7-Efeitos" › "7-Aparar" › "1-Cortar" by its keys with no area marked: a message says that an
// area is to be marked first, and the photo keeps its size.
void PhotoEditorX11Test::cuttingWithNoAreaMarkedSaysSo()
{
    x11_clerk::Shop shop = shopWithPhoto();
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        openTheOrder(clerk);
        openEditor(clerk, QStringLiteral("cutting"));
        clerk.input.altKey("a");
        clerk.waitUntil(QStringLiteral("cutting: the editor's own menu"), editorMenuOpen);
        for (const char* key : {"7", "7", "1"})
            clerk.input.key(key);
        clerk.waitUntil(QStringLiteral("\"1-Cortar\" with no area marked: a message saying so"),
                        [] {
                            shell::NeatMessageWindow* message = Clerk::question();
                            return message
                                && message->textLabel()->text().contains(
                                    QStringLiteral("Nenhuma área está marcada"));
                        });
        clerk.input.key("Return");
        clerk.waitUntil(QStringLiteral("cutting: the message answered"), [] {
            return !Clerk::question() && editor() && Clerk::hasTheKeys(editor());
        });
        const QSize size = clerk.gui([] { return editor()->editor().pictureSize(); });
        if (size != QSize(40, 20))
            wrong << QStringLiteral("the photo is %1x%2 after \"1-Cortar\"")
                         .arg(size.width())
                         .arg(size.height());
        leaveTheEditorAndTheOrder(clerk);
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(PhotoEditorX11Test)
#include "photo_editor_x11_uitest.moc"
