// SobreOSistema: the product page, written to the program folder and shown in a local browser.
#include "shell/mainframe/ui/sobre_o_sistema.h"

#include "shell/app_state.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "startup/message_sink.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

// The six lines of the page's "Condições comerciais" list, kept as UTF-8 text. The array must hold
// exactly six, because listItems takes a reference to an array of that size.
const char* const Terms[6] = {
    "O sistema é licenciado por estação de trabalho, sem mensalidade.",
    "As atualizações da mesma versão são gratuitas durante um ano.",
    "O suporte por e-mail acompanha a licença durante um ano.",
    "A instalação em rede local não tem custo adicional.",
    "O treinamento pode ser feito a distância ou na loja, sob consulta.",
    "Os dados da loja são seus: o sistema exporta os cadastros em texto.",
};

// The six lines of the page's features list. Like Terms, the count must stay at six for listItems
// to accept it.
const char* const Features[6] = {
    "Suporte para até 9.999 empresas.",
    "Feito para lavanderias, do balcão ao caixa.",
    "Cadastro de clientes.",
    "Cadastros de roupas, cores, tecidos e preços.",
    "Recebimento das roupas localizando o cliente pelo telefone.",
    "Impressão do rol de roupas em impressoras jato de tinta, laser ou bobina.",
};

// Each line is decoded from UTF-8 and HTML-escaped, so a "<" or "&" in a line shows as itself and
// cannot open a tag. Each line becomes one "<li>" line; six items give six lines.
QString listItems(const char* const (&items)[6])
{
    QString html;
    for (const char* item : items)
        html += QStringLiteral("<li>%1</li>\n").arg(QString::fromUtf8(item).toHtmlEscaped());
    return html;
}

// The default way outside addresses are opened. It returns false when the desktop services could
// not hand the URL on to a browser or mail program.
bool openInSystemBrowser(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

// Every message of this window has the title "Sobre o Sistema", the exclamation icon and a single
// Ok button.
void say(AppState& app, const QString& text)
{
    app.messages->show({text, QStringLiteral("Sobre o Sistema"), startup::MessageIcon::Exclamation,
                        {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

} // namespace

// The three markers are filled by one multi-argument arg() call, in a single pass. Text put in for
// %1 is therefore not scanned again for %2 or %3. The version text is trimmed and escaped; the two
// lists come escaped from listItems.
QString SobreOSistema::pageHtml(const QString& versionText)
{
    return QStringLiteral(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
               "<html><head><title>Sobre o Sistema</title>\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
               "<style type=\"text/css\">\n"
               "::-webkit-scrollbar { width: 12px; }\n"
               "::-webkit-scrollbar-track { background: #f0f0f0; border-radius: 6px; }\n"
               "::-webkit-scrollbar-thumb { background: #3060c0; border-radius: 6px; }\n"
               "::-webkit-scrollbar-thumb:hover,\n"
               "::-webkit-scrollbar-thumb:window-inactive { background: rgba(255,0,0,0.4); }\n"
               "html { scrollbar-face-color: #c09050; scrollbar-track-color: #fff0c0;\n"
               "       scrollbar-arrow-color: #804000; }\n"
               "body { color: #000000; }\n"
               "</style></head>\n"
               "<body bgcolor=\"#ffffcc\">\n"
               "<center><font color=\"#0000ff\">\n"
               "<h1>Controle de Vestrinaia</h1>\n"
               "<h2>Versão: %1</h2>\n"
               "<h3>suporte@vestrinaktw.com.br &nbsp; atendimento@vestrinaktw.com.br</h3>\n"
               "</font></center>\n"
               "<p><h3><font color=\"#800000\">Condições comerciais do sistema:</font></h3>\n"
               "<ul>\n%2</ul></p>\n"
               "<p><h3><font color=\"#800000\">Abaixo algumas funcionalidades deste "
               "sistema:</font></h3>\n"
               "<ul>\n%3</ul></p>\n"
               "<br><br>\n</body></html>\n")
        .arg(versionText.trimmed().toHtmlEscaped(), listItems(Terms), listItems(Features));
}

// QDir::filePath joins the folder and the file name, so "/opt/vest" gives
// "/opt/vest/sobreosistema.html".
QString SobreOSistema::pagePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("sobreosistema.html"));
}

SobreOSistema::SobreOSistema(ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("SobreOSistema"), {}, 10, true, false}, parent),
      m_openOutside(&openInSystemBrowser)
{
    setObjectName(QStringLiteral("SobreOSistema"));
    setWindowTitle(QStringLiteral("Sobre o Sistema"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("LOC:URL"));
    m_address->setMaxLength(255);
    toolbar->addWidget(m_address, 1);
    // autoDefault is off so no toolbar button acts as a default button on Enter. Enter in the
    // address reaches go() through returnPressed instead.
    const auto button = [this, toolbar](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        toolbar->addWidget(b);
        return b;
    };
    auto* back = button("BTN_BACK", "Volta");
    auto* forward = button("BTN_FORWARD", "Para a Frente");
    auto* goButton = button("BTN_GO", "Ir");
    auto* refresh = button("BTN_REFRESH", "Atualizar");
    auto* close = button("CLOSEBUTTON", "&Sair");
    layout->addLayout(toolbar);
    m_viewer = new QTextBrowser(this);
    m_viewer->setObjectName(QStringLiteral("JHTMLCTRL"));
    m_viewer->setOpenLinks(false);           // every link goes through open()
    m_viewer->setOpenExternalLinks(false);
    layout->addWidget(m_viewer, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LOC:MENSAGEM"));
    // Plain text, so a hovered link containing markup shows literally.
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);
    // The 499×295 size is in dialog units and is converted through the window's font, so the
    // window grows with a larger font.
    const QRect size = dialogUnitRect(font(), 0, 0, 499, 295);
    resize(size.size());

    connect(back, &QPushButton::clicked, m_viewer, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_viewer, &QTextBrowser::forward);
    connect(refresh, &QPushButton::clicked, m_viewer, &QTextBrowser::reload);
    connect(goButton, &QPushButton::clicked, this, &SobreOSistema::go);
    connect(m_address, &QLineEdit::returnPressed, this, &SobreOSistema::go);
    connect(close, &QPushButton::clicked, this, [this] { finish(Response::Completed); });
    connect(m_viewer, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { open(m_viewer->source().resolved(url)); });
    connect(m_viewer, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_viewer->documentTitle().trimmed();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Sobre o Sistema") : title);
    });
    connect(m_viewer, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this](const QUrl& url) { m_status->setText(url.toString()); });
    // This runs last because writePage uses both m_viewer and m_address, which must exist by then.
    writePage();
}

SobreOSistema::~SobreOSistema() = default;

void SobreOSistema::onOpened()
{
    if (QPushButton* close = findChild<QPushButton*>(QStringLiteral("CLOSEBUTTON")))
        close->setFocus();
}

// The page is written again at every opening, replacing an older one.
void SobreOSistema::writePage()
{
    // The page is rebuilt from the running version each time, so an old file never shows a stale
    // version.
    const QString path = pagePath(app().folders.program);
    const QString html = pageHtml(app().versionText());
    // The result of the removal is not checked; the open, write and commit below decide whether
    // the page is in place.
    QFile::remove(path);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and only puts it at `path` on commit(). A failure at
    // any of the three steps leaves no partial page under that name.
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.commit()) {
        say(app(), QStringLiteral("Não foi possível gravar a página\n%1")
                       .arg(QDir::toNativeSeparators(path)));
        // The page still shows when it cannot be written, straight from memory. The address stays
        // empty and back/refresh have no file behind them.
        m_viewer->setHtml(html);
        return;
    }
    m_address->setText(path);
    go();
}

void SobreOSistema::go()
{
    const QString text = m_address->text().trimmed();
    if (text.isEmpty())
        return;
    open(QUrl::fromUserInput(text, app().folders.program, QUrl::AssumeLocalFile));
}

// Local pages show here; web and e-mail addresses go to the system browser; anything else is
// refused.
void SobreOSistema::open(const QUrl& url)
{
    if (url.isLocalFile()) {
        const QString file = url.toLocalFile();
        // isFile() is false for a folder as well as for a missing path, so both get the "not
        // found" message and the view keeps its page.
        if (!QFileInfo(file).isFile()) {
            say(app(), QStringLiteral("A página não foi encontrada:\n%1")
                           .arg(QDir::toNativeSeparators(file)));
            return;
        }
        // The address shows the native path, not the "file:" URL.
        m_address->setText(file);
        m_viewer->setSource(url);
        return;
    }
    // The scheme is lowered first, so "HTTPS:" or "MailTo:" pass as well.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto")) {
        if (!m_openOutside(url))
            say(app(), QStringLiteral("Não foi possível abrir o endereço no navegador:\n%1")
                           .arg(url.toString()));
        return;
    }
    // Any other scheme, such as "ftp", reaches here and shows nothing.
    say(app(), QStringLiteral("Endereço não aceito:\n%1").arg(url.toString()));
}

} // namespace shell
