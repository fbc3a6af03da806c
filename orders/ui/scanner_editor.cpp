// The garment photo editor.
#include "orders/ui/scanner_editor.h"

#include "shell/app_state.h"
#include "startup/integrity.h"
#include "startup/tables/itens.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace orders {

using startup::MessageButton;
using startup::MessageIcon;

namespace {

// These texts label the menu entries and are also used to build the paths shown in the messages,
// so the two always match.
const QString CutText = QStringLiteral("&1-Cortar");
const QString SelectText = QStringLiteral("&0-Selecionar");

} // namespace

Scanner_editor::Scanner_editor(shell::ProcedureContext& context, bool prepare, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("Scanner_editor"), {}, 4, true, true}, parent),
      m_work(QDir(context.app().folders.work).filePath(QStringLiteral("fotoXXXXXX"))),
      m_prepare(prepare)
{
    // The editor works on the items table's current record: onOpened reads its photo and
    // storeInGarment writes one back.
    useTable(startup::itensTable());
    setWindowTitle(QStringLiteral("Editor de Foto"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar;
    layout->setMenuBar(bar);
    m_menu = bar->addMenu(QStringLiteral("&A-Imagem"));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("OLE"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setMinimumSize(480, 320);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("IMAGE"));
    // Mouse events on the picture label go to eventFilter, which draws the selection rectangle.
    m_picture->installEventFilter(this);
    m_scroll->setWidget(m_picture);
    layout->addWidget(m_scroll, 1);
    m_message = new QLineEdit;
    m_message->setObjectName(QStringLiteral("LOC:Mensagem"));
    m_message->setMaxLength(40);
    layout->addWidget(m_message);
    m_status = new QStatusBar;
    m_status->setSizeGripEnabled(false);
    // Four status zones. Index 1 stretches and carries the working message; indexes 2 and 3 show
    // the date and time. statusZone() counts them from 1.
    for (int i = 0; i < 4; ++i) {
        m_zones[i] = new QLabel;
        m_status->addWidget(m_zones[i], i == 1 ? 1 : 0);
    }
    layout->addWidget(m_status);
    buildMenu();
    m_clock = new QTimer(this);
    // The clock shows minutes, so a refresh every 30 seconds keeps it at most half a minute
    // behind.
    m_clock->setInterval(30000);
    connect(m_clock, &QTimer::timeout, this, &Scanner_editor::showClock);
    resize(640, 520);
}

Scanner_editor::~Scanner_editor() = default;

PhotoAdjustValues& Scanner_editor::adjustValues()
{
    // A single static set of values is shared by every editor for the program's lifetime. Each
    // dialog therefore opens on the values it last took, and the menu lambdas can capture it by
    // reference.
    static PhotoAdjustValues values;
    return values;
}

QString Scanner_editor::photoFile() const
{
    return QDir(m_work.path()).filePath(QStringLiteral("temporario.jpg"));
}

QLabel* Scanner_editor::statusZone(int zone) const
{
    // Zones are numbered 1 to 4; any other number gives nullptr.
    return zone >= 1 && zone <= 4 ? m_zones[zone - 1] : nullptr;
}

QAction* Scanner_editor::action(const QString& text) const
{
    // Matches the text exactly, including the & marker (for example "&0-Flip"), and returns the
    // first match.
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

QAction* Scanner_editor::addCommand(QMenu* menu, const QString& text, const QString& tip,
                                    bool busy, bool sound, Operation op)
{
    QAction* a = menu->addAction(text);
    a->setToolTip(tip);
    a->setStatusTip(tip);
    connect(a, &QAction::triggered, this,
            [this, busy, sound, op = std::move(op)] { run(busy, sound, op); });
    return a;
}

// Every command: the wait cursor, the sound, "AGUARDE. TRABALHANDO ..." while a long one runs,
// an undo point, the operation, then the picture shown again.
void Scanner_editor::run(bool busy, bool sound, const Operation& op)
{
    // The working message needs repaint() to appear now, because the operation runs before control
    // returns to the event loop.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (sound)
        QApplication::beep();
    if (busy) {
        m_zones[1]->setText(QStringLiteral("AGUARDE. TRABALHANDO ..."));
        m_zones[1]->repaint();
    }
    // The undo point is taken before op runs, so undo() restores the picture from before this
    // command. Commands that only change zoom or fit also add one.
    m_editor.addUndoPoint();
    op();
    if (sound)
        m_zones[1]->clear();
    QApplication::restoreOverrideCursor();
    // Shown again after every command, so zoom and fit changes take effect on screen.
    showPicture();
}

void Scanner_editor::buildMenu()
{
    auto& v = adjustValues();
    QMenu* m = m_menu;
    m->setToolTipsVisible(true);
    addCommand(m, QStringLiteral("&0-Flip"), QStringLiteral("Coloca a imagem de ponta-cabeça"),
               true, true, [this] { m_editor.flip(); });
    addCommand(m, QStringLiteral("&1-Inverte"), QStringLiteral("Inverte a posição da imagem"),
               true, true, [this] { m_editor.invert(); });
    QAction* colours = m->addAction(QStringLiteral("&2-Ajusta Cores"));
    colours->setToolTip(QStringLiteral("Ajusta as cores da imagem"));
    connect(colours, &QAction::triggered, this, [this, &v] {
        // Only the dialog's OK changes the photo, and only with a value in range.
        if (Window_gamma(context(), this, v) && v.valor >= 0.1 && v.valor <= 5)
            run(true, true, [this, &v] { m_editor.gamma(std::round(v.valor * 10) / 10); });
    });
    addCommand(m, QStringLiteral("&3-Gira Esquerda"),
               QStringLiteral("Realização uma rotação na imagem"), true, true,
               [this] { m_editor.rotateLeft(); });
    addCommand(m, QStringLiteral("&4-Gira Direita"), {}, true, true,
               [this] { m_editor.rotateRight(); });
    // Fit modes as showPicture reads them: 1 fits the picture to the view keeping its proportions,
    // 2 fills the view, 0 uses the zoom percent.
    QMenu* fit = m->addMenu(QStringLiteral("&5-Enquadra"));
    fit->setToolTipsVisible(true);
    addCommand(fit, QStringLiteral("&0-Na Tela"),
               QStringLiteral("Enquadra a imagem para caber na tela"), false, false,
               [this] { m_editor.stretchMode(1); });
    addCommand(fit, QStringLiteral("&1-largura"), QStringLiteral("Enquadra a imagem na largura"),
               false, true, [this] { m_editor.stretchMode(1); });
    addCommand(fit, QStringLiteral("&2-Estica"),
               QStringLiteral("Enquadra a imagem esticando altura e largura"), false, true,
               [this] { m_editor.stretchMode(2); });
    QMenu* zoom = m->addMenu(QStringLiteral("&6-Zoom"));
    const int percents[] = {25, 50, 100, 150, 200};
    // Builds "&0-25%" through "&4-200%". Each entry sets fit mode 0 first, because showPicture
    // uses the zoom percent only in that mode.
    for (int i = 0; i < 5; ++i)
        addCommand(zoom, QStringLiteral("&%1-%2%").arg(i).arg(percents[i]), {}, false, true,
                   [this, p = percents[i]] {
                       m_editor.stretchMode(0);
                       m_editor.zoom(p);
                   });
    QMenu* effects = m->addMenu(QStringLiteral("&7-Efeitos"));
    effects->setToolTipsVisible(true);
    addCommand(effects, QStringLiteral("&0-Relevo"), QStringLiteral("Efeito de relêvo na imagem"),
               true, true, [this] { m_editor.emboss(); });
    addCommand(effects, QStringLiteral("&1-Esmaecer"),
               QStringLiteral("Diminuir o brilho da imagem"), true, true,
               [this] { m_editor.blur(); });
    QAction* contrast = effects->addAction(QStringLiteral("&2-Contraste"));
    contrast->setToolTip(QStringLiteral("Aumenta contraste da imagem"));
    connect(contrast, &QAction::triggered, this, [this, &v] {
        // The level is truncated to an int before use, so 37.9 is applied as 37.
        if (Window_contraste(context(), this, v) && v.valor >= 0 && v.valor <= 100
            && v.scannerValor >= 0 && v.scannerValor <= 100)
            run(true, true, [this, &v] {
                m_editor.light(static_cast<int>(v.valor), v.scannerValor);
            });
    });
    addCommand(effects, QStringLiteral("&3-Erosão"),
               QStringLiteral("Efeito de desgaste na imagem"), true, true,
               [this] { m_editor.erode(2); });
    addCommand(effects, QStringLiteral("&4-Escala de cinza"),
               QStringLiteral("Dar tons de cinza na imagem"), true, true,
               [this] { m_editor.grayScale(); });
    addCommand(effects, QStringLiteral("&5-Bordas"),
               QStringLiteral("Ressaltar as bordas da imagem"), true, true,
               [this] { m_editor.edge(); });
    addCommand(effects, QStringLiteral("&6-Brilhar"), QStringLiteral("Dar brilho à imagem"), true,
               true, [this] { m_editor.sharpen(); });
    QMenu* trim = effects->addMenu(QStringLiteral("&7-Aparar"));
    trim->setToolTipsVisible(true);
    QAction* select = trim->addAction(SelectText);
    select->setToolTip(QStringLiteral("Cortar um retângulo na imagem"));
    // The way to "1-Cortar" is told as the menu reads it.
    const auto pathTo = [effects, trim](const QString& entry) {
        // For the cut entry this gives "7-Efeitos -> 7-Aparar -> 1-Cortar": the titles joined with
        // arrows and their & markers removed.
        return QStringList{effects->title(), trim->title(), entry}
            .join(QStringLiteral(" -> "))
            .remove(QLatin1Char('&'));
    };
    const QString cutPath = pathTo(CutText);
    const QString selectPath = pathTo(SelectText);
    connect(select, &QAction::triggered, this, [this, cutPath] {
        app().messages->show(
            {QStringLiteral("Marque a área que deseja aparar pressionando o botão esquerdo do "
                            "mouse e arrastando para formar um retângulo. Depois vá em:||")
                 + cutPath,
             QStringLiteral("Aviso"), MessageIcon::Exclamation, {MessageButton::Ok},
             MessageButton::Ok});
        // From here eventFilter takes the next drag on the picture as the selection, shown by a
        // cross cursor.
        m_selecting = true;
        m_picture->setCursor(Qt::CrossCursor);
    });
    // With no area marked there is nothing to cut to: the clerk is told how to mark one.
    QAction* cut = trim->addAction(CutText);
    connect(cut, &QAction::triggered, this, [this, selectPath] {
        if (!m_editor.hasSelection()) {
            app().messages->show(
                {QStringLiteral("Nenhuma área está marcada para aparar. Vá antes em:||")
                     + selectPath
                     + QStringLiteral("||e marque a área pressionando o botão esquerdo do "
                                      "mouse e arrastando para formar um retângulo."),
                 QStringLiteral("Aviso"), MessageIcon::Exclamation, {MessageButton::Ok},
                 MessageButton::Ok});
            return;
        }
        // Cropping runs through run(), so undo() brings back the uncropped picture. The band is
        // hidden because the crop has cleared the selection.
        run(true, true, [this] {
            m_editor.crop();
            if (m_band)
                m_band->hide();
        });
    });
    QAction* size = m->addAction(QStringLiteral("&8-Aumenta/Diminui"));
    size->setToolTip(QStringLiteral("Redimensiona a imagem"));
    connect(size, &QAction::triggered, this, [this, &v] {
        // Resizing runs without the working message but still makes an undo point.
        if (Window_dimensao(context(), this, v) && v.width > 0 && v.height > 0)
            run(false, true, [this, &v] { m_editor.resize(v.width, v.height); });
    });
    QAction* store = m->addAction(QStringLiteral("&9-Grava na Roupa"));
    store->setToolTip(QStringLiteral("Grava a foto editada na roupa"));
    connect(store, &QAction::triggered, this, &Scanner_editor::storeInGarment);
    m->addSeparator();
    QAction* exit = m->addAction(QStringLiteral("&X-Saída"));
    exit->setToolTip(QStringLiteral("Fecha o editor"));
    connect(exit, &QAction::triggered, this, [this] { finish(shell::Response::Cancelled); });
    // Escape and Alt+X leave the editor from anywhere in it, as "X-Saída" does (Ctrl+F4 closes
    // it as it closes every window in the frame).
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_X)}) {
        auto* shortcut = new QShortcut(key, this);
        // The shortcuts fire while focus is anywhere inside this window, not in other windows.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, exit, &QAction::trigger);
    }
}

void Scanner_editor::onOpened()
{
    // The garment's stored photo, on a copy of this editor's own.
    const QByteArray photo = context().tables().table(startup::itensTable()).rec.imagem;
    QFile file(photoFile());
    // The stored bytes are written to the work file and loaded from it. With no photo, or if the
    // work folder or file cannot be used, the editor stays empty and showPicture clears the label.
    if (m_work.isValid() && !photo.isEmpty() && file.open(QIODevice::WriteOnly)) {
        file.write(photo);
        file.close();
        m_editor.load(photoFile());
    }
    // When prepare is set, the editor starts at 100 % with no fit.
    if (m_prepare) {
        m_editor.stretchMode(0);
        m_editor.zoom(100);
    }
    showPicture();
    // The clock is filled in at once rather than waiting for the timer's first tick.
    showClock();
    m_clock->start();
    m_message->setFocus();
}

void Scanner_editor::showClock()
{
    m_zones[2]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_zones[3]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void Scanner_editor::showPicture()
{
    const QImage& image = m_editor.picture();
    if (image.isNull()) {
        m_picture->clear();
        m_picture->resize(m_scroll->viewport()->size());
        return;
    }
    // At 50 %, an 800x600 picture shows as 400x300. In mode 1 it is fitted into a 478x318 view as
    // 424x318; in mode 2 it takes the view's size exactly.
    QSize shown = image.size() * m_editor.zoomPercent() / 100;
    const QSize room = m_scroll->viewport()->size();
    if (m_editor.stretch() == 1)
        shown = image.size().scaled(room, Qt::KeepAspectRatio);
    else if (m_editor.stretch() == 2)
        shown = room;
    m_picture->setPixmap(QPixmap::fromImage(
        image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    m_picture->resize(shown);
}

// The selection rectangle dragged on the picture, in picture pixels.
bool Scanner_editor::eventFilter(QObject* watched, QEvent* event)
{
    // Events are taken only on the picture label and only while a selection is being made; all
    // others follow the usual path.
    if (watched != m_picture || !m_selecting)
        return ProcedureWindow::eventFilter(watched, event);
    // The cast is used only in the mouse cases below, whose event types carry a QMouseEvent.
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_bandOrigin = mouse->position().toPoint();
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Rectangle, m_picture);
        m_band->setGeometry(QRect(m_bandOrigin, QSize()));
        m_band->show();
        return true;
    case QEvent::MouseMove:
        if (m_band)
            m_band->setGeometry(QRect(m_bandOrigin, mouse->position().toPoint()).normalized());
        return true;
    case QEvent::MouseButtonRelease: {
        if (!m_band || m_picture->width() <= 0 || m_picture->height() <= 0)
            return true;
        const QRect shown = m_band->geometry();
        // The band lies in label pixels and is scaled to picture pixels. With a 400x300 label
        // showing an 800x600 picture the factor is 2, so a band at (10,20) sized 100x50 selects
        // (20,40) sized 200x100. One drag ends the selecting.
        const double sx = double(m_editor.pictureSize().width()) / m_picture->width();
        const double sy = double(m_editor.pictureSize().height()) / m_picture->height();
        m_editor.setSelection(QRect(int(shown.x() * sx), int(shown.y() * sy),
                                    int(shown.width() * sx), int(shown.height() * sy)));
        m_selecting = false;
        m_picture->unsetCursor();
        return true;
    }
    default:
        return ProcedureWindow::eventFilter(watched, event);
    }
}

// The edited photo replaces the garment's stored one, written through the items' transactional
// update (a garment changed meanwhile at another station is told and kept as stored there).
void Scanner_editor::storeInGarment()
{
    auto& itens = context().tables().table(startup::itensTable());
    // Nothing is stored when there is no picture or the table has no current record (0).
    if (m_editor.picture().isNull() || itens.currentRecord() == 0)
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The photo is encoded to JPEG at quality 90 in memory. If encoding fails, the record is left
    // as it is.
    if (!m_editor.picture().save(&buffer, "JPG", 90))
        return;
    const QByteArray before = itens.rec.imagem;
    itens.rec.imagem = bytes;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = startup::TxUpdateITENS(context().data(), true);
    QApplication::restoreOverrideCursor();
    // When the update gives 1, the record's buffer gets back the photo it held before.
    if (result == 1)
        itens.rec.imagem = before;
}

void runScannerEditor(shell::ProcedureWindow& caller, bool prepare, std::function<void()> after)
{
    // The editor runs as a procedure of the caller. after is called whatever the response, when
    // one was given.
    caller.callProcedure(
        shell::Request::None,
        [prepare](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
            return new Scanner_editor(c, prepare);
        },
        [after = std::move(after)](shell::Response, int) {
            if (after)
                after();
        });
}

} // namespace orders
