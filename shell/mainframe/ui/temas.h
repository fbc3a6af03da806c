#pragma once
// Temas, the style choice, and the styling kit behind it: the program's look is a Qt style
// sheet file named in "..\ESTILOS\ESTILOS.INI" (relative to the program folder), section
// [vestrina]: "Theme" the file, "Enabled" 1 or 0. The choice also goes to [Temas] "Estilo" of
// the program folder's vestrina.INI, where the main frame reads it.

#include "shell/style_choice.h"
#include "shell/ui/procedure_window.h"

#include <functional>

class QPushButton;

namespace startup {
class MessageSink;
}

namespace shell {

// Puts the chosen style sheet on the whole application, or takes any off when styling is off,
// no file is chosen or the file cannot be used (readChosenStyleSheet); then the default look
// stays and `messages`, when given, tells why. Returns whether a style sheet is on. Every open
// window follows at once; program start calls it once.
bool applyChosenStyle(const QString& programFolder, startup::MessageSink* messages = nullptr);

// The window styles as the main frame opens: [Temas] "Estilo" of the program folder's
// vestrina.INI at 0 or missing takes the style sheet off for this run (ESTILOS.INI is left as
// it is); 1 keeps the one the program's start put on. Returns whether a style sheet is on.
bool applyWindowStylesSwitch(const QString& programFolder);

class Temas final : public ProcedureWindow {
    Q_OBJECT
public:
    explicit Temas(ProcedureContext& context, QWidget* parent = nullptr);
    ~Temas() override;

    // How a style file is chosen, starting in `folder`; an empty result is a cancelled choice.
    // Tests replace the system file dialog.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    QPushButton* button(const QString& objectName) const;

private:
    void onOpened() override;
    void onChooseStyle();
    void onSwitchOff();
    void onSwitchOn();
    bool writeSetting(const QString& file, const QString& section, const QString& key,
                      const QString& value);

    FileChooser m_chooseFile;
};

} // namespace shell
