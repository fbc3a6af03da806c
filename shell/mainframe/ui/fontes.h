#pragma once
// Fontes, the screen font choice: one font for every window of the program, and the switch that
// turns that feature on and off. The choice goes to the font keys of vestrina.INI (the section
// with an empty name) and to the program's screen font, which windows opened afterwards take.

#include "shell/ui/procedure_window.h"

#include <QColor>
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

    // What the font dialog hands back: the font and its colour.
    struct Choice {
        QFont font;
        QColor color;
    };
    // How the font is chosen, starting from `initial` in `color`; nothing when the choice was
    // cancelled. The program's own is Qt's font dialog with a colour button beside its
    // buttons ("&Cor da Fonte..."); tests may replace it.
    using FontChooser = std::function<std::optional<Choice>(QWidget* parent, const QFont& initial,
                                                            const QColor& color)>;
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
