#pragma once
// MeuPapelParede, "Meu Papel de Parede": a picture of the user's own as the main frame's
// wallpaper, or back to the active style's. The choice is kept in [WallPaper] "Vesk" of
// "WALLPAPER.INI" in the per-user configuration folder and shows from the next start.

#include "shell/ui/procedure_window.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace shell {

class MeuPapelParede final : public ProcedureWindow {
    Q_OBJECT
public:
    explicit MeuPapelParede(ProcedureContext& context, QWidget* parent = nullptr);
    ~MeuPapelParede() override;

    // "WALLPAPER.INI" of the per-user configuration folder.
    static QString wallpaperIniPath(const QString& userConfigFolder);

    // How a picture is chosen, starting from the current value; empty when cancelled. Tests
    // replace the system file dialog.
    using FileChooser = std::function<QString(QWidget* parent, const QString& current)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    QLineEdit* pictureEntry() const { return m_picture; }
    QCheckBox* backToPrevious() const { return m_previous; }
    QPushButton* button(const QString& objectName) const;

private:
    void onLookup();
    void onOk();

    FileChooser m_chooseFile;
    QLineEdit* m_picture = nullptr;
    QCheckBox* m_previous = nullptr;
};

} // namespace shell
