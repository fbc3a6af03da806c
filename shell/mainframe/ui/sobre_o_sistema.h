#pragma once
// SobreOSistema, the "Sobre o Sistema" window: a page about the product, written to
// "sobreosistema.html" in the program folder and shown in a small local browser (address,
// back, forward, go, refresh). Local pages show in the window; outside addresses open in the
// system browser.

#include "shell/ui/procedure_window.h"

#include <functional>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QUrl;

namespace shell {

class SobreOSistema final : public ProcedureWindow {
    Q_OBJECT
public:
    explicit SobreOSistema(ProcedureContext& context, QWidget* parent = nullptr);
    ~SobreOSistema() override;

    // The page about the product, for the running version (written as text, escaped).
    static QString pageHtml(const QString& versionText);
    // The page's file in the program folder.
    static QString pagePath(const QString& programFolder);

    QTextBrowser* viewer() const { return m_viewer; }
    QLineEdit* address() const { return m_address; }
    QLabel* statusText() const { return m_status; }

    // How an outside address is opened; tests replace the system browser.
    using OutsideOpener = std::function<bool(const QUrl& url)>;
    void setOutsideOpener(OutsideOpener opener) { m_openOutside = std::move(opener); }

    // "Ir": the address typed (a local page, a file path or an outside address).
    void go();

protected:
    void onOpened() override;

private:
    void writePage();
    void open(const QUrl& url);

    QTextBrowser* m_viewer = nullptr;
    QLineEdit* m_address = nullptr;
    QLabel* m_status = nullptr;
    OutsideOpener m_openOutside;
};

} // namespace shell
