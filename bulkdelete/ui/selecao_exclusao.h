#pragma once
// SelecaoExclusao: the utility's selection window. The user chooses one of three options and its
// bounds and names the data folder; OK checks the folder (and remembers it), the bounds and an
// administrator's login, asks once with the number of orders found, then removes them with
// their items and payments in one run behind a progress window. A run that completes keeps the
// window open; a run that ends on a file error closes it (nothing was removed).

#include "bulkdelete/deletion_request.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class SelecaoExclusao;
}

namespace shell {
struct AppState;
}

namespace bulkdelete {

class SelecaoExclusao final : public QDialog {
    Q_OBJECT
public:
    // `app` gives the message box, the screen font, the password cost and the station's refused
    // tries; `settingsFile` is where the data folder is remembered.
    SelecaoExclusao(shell::AppState& app, QString settingsFile, QWidget* parent = nullptr);
    ~SelecaoExclusao() override;

    // Whether the last run ended on a file error (the program then ends).
    bool endedOnError() const { return m_endedOnError; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onOption();
    void onOk();
    void checkAndRun();
    void onBackup();
    // Reads every entry into the request; a text that is not a value leaves the focus there.
    std::optional<DeletionRequest> takeFields();
    bool loggedIn(const QString& folder);
    void run(const QString& folder, const DeletionRequest& request);
    void tell(const QString& text, bool good = false);
    void refuseField(QLineEdit* field);
    QLineEdit* entry(const QString& control) const;

    std::unique_ptr<Ui::SelecaoExclusao> m_ui;
    shell::AppState& m_app;
    QString m_settingsFile;
    bool m_endedOnError = false;
    bool m_opened = false;
};

} // namespace bulkdelete
