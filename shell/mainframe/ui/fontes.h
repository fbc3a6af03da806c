#pragma once
// Fontes, the screen font choice: one font for every window of the program, and the switch that
// turns that feature on and off. The choice goes to the font keys of vestrina.INI (the section
// with an empty name) and to the program's screen font, which windows opened afterwards take.

#include "shell/ui/procedure_window.h"

#include <QFont>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPushButton;

namespace shell {

class ControlFontManager;

class Fontes final : public ProcedureWindow {
    Q_OBJECT
public:
    explicit Fontes(ProcedureContext& context, QWidget* parent = nullptr);
    ~Fontes() override;

    // How the font is chosen, starting from `initial`; nothing when the choice was cancelled.
    // Tests replace the system font dialog.
    using FontChooser = std::function<std::optional<QFont>(QWidget* parent, const QFont& initial)>;
    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }

    QPushButton* button(const QString& objectName) const;

private:
    void onOpened() override;
    void onSwitch();
    void onChooseFont();
    void showSwitchCaption();
    bool writeKeys(const std::vector<std::pair<QString, QString>>& keys);
    void tell(const QString& text, const QString& caption, startup::MessageIcon icon);

    FontChooser m_chooseFont;
    QPushButton* m_switch = nullptr;
    ControlFontManager* m_fonts = nullptr;   // puts a newly chosen font on this window
};

} // namespace shell
