// SplashLogin: login window, first administrator, single running copy; the window procedure's
// frame gives it the procedure queue, position memory, quick help and appearance.
#include "shell/ui/splash_login.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "shell/single_copy.h"
#include "shell/ui/access_windows_internal.h"
#include "shell/ui/altera_senha.h"
#include "shell/ui/control_names.h"
#include "shell/ui/entry_history.h"
#include "shell/ui/procedure_window.h"
#include "shell/ui/shell_resources.h"
#include "startup/data_context.h"
#include "startup/table_opening.h"
#include "ui_splash_login.h"

#include "platform/tables/restore_mark.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QTimer>
#include <QToolTip>

namespace shell {

namespace {

const QString ProcedureName = QStringLiteral("SplashLogin");
const QString LoginHistory = QStringLiteral("?GLO:Login");   // the login entry's history
const QString LoginInvalido =
    QStringLiteral("Login Inválido\nClique no botão Ajuda para obter mais informações");
const QString AcessoNegado =
    QStringLiteral("Acesso Negado\nClique no botão Ajuda para obter mais informações");
// The scrolling hint: a greeting, never an account or a password.
const QString HintText =
    QStringLiteral("Bem-vindo ao Controle de Vestrinaia. Digite o seu login e a sua senha.");
constexpr int HintWidth = 33;          // positions shown at once
constexpr int HintStepMs = 200;        // one step every 20 hundredths of a second

} // namespace

SplashLogin::SplashLogin(ProcedureContext& context, QWidget* parent,
                         std::function<bool(QWidget*)> resolutionOffer)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::SplashLogin>()),
      m_app(context.app()),
      m_resolutionOffer(std::move(resolutionOffer)),
      m_hintText(HintText),
      m_tries(m_app.passwordThrottle)
{
    initShellResources();   // the login picture
    m_ui->setupUi(this);
    applyControlNames(this);
    // Neither the screen font nor the control frames: the window keeps its own look.
    m_frame = std::make_unique<ProcedureFrame>(
        context, *this, ProcedureSetup{ProcedureName, {}, 0, false, true});
    showPage(m_ui->loginPage);
    offerEntryHistory(m_app, ProcedureName, m_ui->loginEdit, LoginHistory);
    m_ui->tickerLabel->setMinimumWidth(m_ui->tickerLabel->fontMetrics().averageCharWidth() * 35);
    m_ui->loginEdit->installEventFilter(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &SplashLogin::onOk);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &SplashLogin::onCancel);
    connect(m_ui->ajudaButton, &QPushButton::clicked, this, &SplashLogin::onHelp);
    m_ticker = new QTimer(this);
    m_ticker->setInterval(HintStepMs);
    connect(m_ticker, &QTimer::timeout, this, &SplashLogin::onTick);
}

SplashLogin::~SplashLogin() = default;

QString SplashLogin::singleCopyLockPath()
{
    return shell::singleCopyLockPath();
}

bool SplashLogin::asksForFirstAdministrator() const
{
    return m_ui->pages->currentWidget() == m_ui->firstAdministratorPage;
}

void SplashLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        m_frame->open(this);   // the name queued, the place restored, F12 armed
        // After the window is up, so that a refusal closes a window that really opened.
        QTimer::singleShot(0, this, &SplashLogin::onOpened);
    }
}

void SplashLogin::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_drawn)
        return;
    m_drawn = true;
    // After this drawing reaches the screen.
    QTimer::singleShot(0, this, [this] {
        if (m_app.services.loginShown)
            m_app.services.loginShown();
    });
}

void SplashLogin::onOpened()
{
    if (!takeSingleCopy()) {
        hide();
        QApplication::beep();
        detail::showAccessMessage(m_app, nullptr, alreadyRunningText(), QStringLiteral("Aviso"),
                                  startup::MessageIcon::Stop);
        finish(Outcome::SecondCopy);
        return;
    }
    if (m_resolutionOffer)
        m_resolutionSwitched = m_resolutionOffer(this);

    platform::access::AccessResult error;
    int operators = -1;
    for (;;) {
        operators = AccessRights(m_app).store().operatorCount(&error);
        if (operators >= 0)
            break;
        const HeldStore held = whileStoreHeld(error);
        if (held == HeldStore::Left)
            return;
        if (held == HeldStore::Tell) {
            detail::warn(m_app, this, error.message);
            break;
        }
    }
    if (operators == 0) {
        showPage(m_ui->firstAdministratorPage);
        m_ui->novoLoginEdit->setFocus();
    } else {
        m_ui->loginEdit->setFocus();
    }
    onTick();
    m_ticker->start();
}

// The program's start has normally taken the lock already; a login window opened on its own
// (by a test, say) takes it here.
bool SplashLogin::takeSingleCopy()
{
    return shell::takeSingleCopy(m_app) != SingleCopy::AlreadyRunning;
}

void SplashLogin::onOk()
{
    if (asksForFirstAdministrator())
        submitFirstAdministrator();
    else
        submitLogin();
}

void SplashLogin::onCancel()
{
    finish(Outcome::Left);
}

void SplashLogin::reject()
{
    m_outcome = Outcome::Left;
    m_ticker->stop();
    m_frame->close();
    QDialog::reject();
}

void SplashLogin::onHelp()
{
    const auto* button = m_ui->ajudaButton;
    QToolTip::showText(button->mapToGlobal(button->rect().center()), button->toolTip(),
                       m_ui->ajudaButton);
}

// The hint grows letter by letter, scrolls left once it fills the field, runs out into blanks
// and starts again.
void SplashLogin::onTick()
{
    ++m_hintLast;
    if (m_hintLast > m_hintText.size() + HintWidth) {
        m_hintFirst = 1;
        m_hintLast = 1;
    }
    if (m_hintLast - m_hintFirst > HintWidth)
        ++m_hintFirst;
    QString shown;
    for (int i = m_hintFirst; i <= m_hintLast; ++i)
        shown += i <= m_hintText.size() ? m_hintText.at(i - 1) : QLatin1Char(' ');
    m_ui->tickerLabel->setText(shown);
}

// Every return to the login field starts a fresh login.
bool SplashLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->loginEdit && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
            || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            m_ui->loginEdit->clear();
            m_ui->senhaEdit->clear();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SplashLogin::submitLogin()
{
    if (const auto wait = m_tries.mustWait()) {
        detail::warn(m_app, this, *wait);
        return;
    }
    AccessRights rights(m_app);
    const QString login = m_ui->loginEdit->text();
    const QString password = m_ui->senhaEdit->text();
    m_ui->senhaEdit->clear();
    const auto tried =
        tryWhileStoreHeld([&] { return rights.store().login(login, password); });
    if (!tried)
        return;
    const platform::access::LoginResult& result = *tried;
    if (result) {
        m_tries.accepted();
        rights.logIn(result.session);
        if (result.passwordTooShort
            && detail::confirm(m_app, this,
                               platform::access::AccessStore::shortPasswordQuestion())) {
            AlteraSenha change(m_app, this);
            change.exec();
        }
        finish(Outcome::LoggedIn);
        return;
    }
    if (result.result.refusal == platform::access::Refusal::Storage) {
        detail::warn(m_app, this, result.result.message);
        return;
    }
    if (!m_tries.refused().denied) {
        detail::warn(m_app, this, LoginInvalido);
        m_ui->loginEdit->clear();
        m_ui->loginEdit->setFocus();
        return;
    }
    detail::warn(m_app, this, AcessoNegado);
    finish(Outcome::Refused);
}

void SplashLogin::submitFirstAdministrator()
{
    AccessRights rights(m_app);
    const QString login = m_ui->novoLoginEdit->text();
    const QString name = m_ui->novoNomeEdit->text();
    const QString password = m_ui->novaSenhaEdit->text();
    const QString confirmation = m_ui->confirmaSenhaEdit->text();
    m_ui->novaSenhaEdit->clear();
    m_ui->confirmaSenhaEdit->clear();
    const auto tried = tryWhileStoreHeld([&] {
        return rights.store().createFirstAdministrator(login, name, password, confirmation);
    });
    if (!tried)
        return;
    const platform::access::LoginResult& result = *tried;
    if (result) {
        rights.logIn(result.session);
        finish(Outcome::LoggedIn);
        return;
    }
    detail::warn(m_app, this, result.result.message);
    if (result.result.refusal == platform::access::Refusal::AlreadyStarted) {
        showPage(m_ui->loginPage);
        m_ui->loginEdit->setFocus();
    } else {
        m_ui->novaSenhaEdit->setFocus();
    }
}

// The operators' store held by another open (a copy of the folder being made, a station that
// has it for itself alone) is waited for and asked about as the opening of any table is, naming
// the store's file: "Tentar novamente" tries again, "Sair" leaves the program. The refusal is not
// told meanwhile, so nothing said about a copy outlives it: a retry that opens the store goes on
// without a word. Any other refusal, or a program with no one to ask, is told.
SplashLogin::HeldStore SplashLogin::whileStoreHeld(const platform::access::AccessResult& refusal)
{
    // A restore begun on the folder while the window waited: said, and the program ends.
    if (platform::tables::refusedForUnfinishedRestore(refusal.status)) {
        hide();
        startup::ShowUnfinishedRestore(*m_app.messages, refusal.status);
        finish(Outcome::FolderRefused);
        return HeldStore::Left;
    }
    const auto& ask = m_app.services.lockedFile;
    if (refusal.refusal != platform::access::Refusal::Storage || !refusal.status.heldElsewhere
        || !ask)
        return HeldStore::Tell;
    if (ask(AccessRights(m_app).store().operatorsFile(), startup::LockedFileCause::InUse)
        == startup::LockedFileAnswer::Retry)
        return HeldStore::TryAgain;
    finish(Outcome::Left);
    return HeldStore::Left;
}

std::optional<platform::access::LoginResult>
SplashLogin::tryWhileStoreHeld(const std::function<platform::access::LoginResult()>& attempt)
{
    for (;;) {
        platform::access::LoginResult result = attempt();
        if (result)
            return result;
        switch (whileStoreHeld(result.result)) {
        case HeldStore::Left:
            return std::nullopt;
        case HeldStore::Tell:
            return result;
        case HeldStore::TryAgain:
            break;
        }
    }
}

// The window takes the size of the page it shows: the login's two fields leave no room of the
// first administrator's five.
void SplashLogin::showPage(QWidget* page)
{
    for (int i = 0; i < m_ui->pages->count(); ++i) {
        QWidget* each = m_ui->pages->widget(i);
        each->setSizePolicy(QSizePolicy::Preferred,
                            each == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    m_ui->pages->setCurrentWidget(page);
    adjustSize();
}

// The closing steps: the login name that was let in joins the entry's history; the place is
// saved and the name leaves the procedure queue.
void SplashLogin::finish(Outcome outcome)
{
    m_outcome = outcome;
    m_ticker->stop();
    if (outcome == Outcome::LoggedIn)
        rememberEntry(m_app, ProcedureName, LoginHistory, m_app.operatorSession.login);
    m_frame->close();
    done(outcome == Outcome::LoggedIn ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace shell
