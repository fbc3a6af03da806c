#pragma once
// ArquivoTravado: the window that tells the operator a table file is locked by another station
// (one frozen in the middle of a commit), or in use by another station or a copy of the folder,
// and lets them try again or leave the program.

#include "startup/data_context.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class ArquivoTravado;
}

namespace shell {

struct AppState;

class ArquivoTravado final : public QDialog {
    Q_OBJECT
public:
    // `filePath`: the table file, named in the window by its file name, with its full path below;
    // `cause` says who holds it.
    explicit ArquivoTravado(const QString& filePath,
                            startup::LockedFileCause cause = startup::LockedFileCause::Locked,
                            QWidget* parent = nullptr);
    ~ArquivoTravado() override;

    // "Tentar novamente" (Enter) or "Sair"; closing the window or Esc answer as "Sair".
    startup::LockedFileAnswer answer() const { return m_answer; }

private:
    std::unique_ptr<Ui::ArquivoTravado> m_ui;
    startup::LockedFileAnswer m_answer = startup::LockedFileAnswer::Quit;
};

// Shows the window modal, in the program's screen font, over the active window (at start, over
// nothing), and returns the answer.
startup::LockedFileAnswer askLockedFile(AppState& app, const QString& filePath,
                                        startup::LockedFileCause cause);

} // namespace shell
