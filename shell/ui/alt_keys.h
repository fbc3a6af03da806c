#pragma once
// Alt with a letter, in every window of the program: it clicks the button whose caption marks
// that letter ("&Sim" for Alt+S), and opens the menu whose title marks it; an Alt+letter that
// neither a button nor a menu of the window claims does nothing. Qt hands such a key to the
// control with the focus as the plain letter, so an entry would take it as typed ("Mooca" and
// Alt+P, Alt+I, Alt+X became "Moocapix") and a list would jump to a row starting with it.
//
// The buttons and menus take their letters as shortcuts, before the key reaches any control:
// what comes to a control with Alt held was claimed by none. An open menu keeps its own
// letters, with or without Alt. A letter that both the main frame's menu bar and a control of
// the window active in the frame mark ("&A-Cadastros" and a browse's "&Ajuda") opens the menu,
// every time: Qt alone would hand it to the menu and the control by turns.
//
// A window with a menu bar of its own (the photo editor's "&A-Imagem") keeps that bar's letters:
// the frame's bar yields there, and Alt pressed alone or F10 (where no control takes it) lights
// the window's bar, as they light the frame's elsewhere.

#include <QKeySequence>
#include <QList>

class QMenuBar;
class QWidget;

namespace shell {

// The menu bar whose letters, Alt alone and F10 a key pressed in `w` reaches: that of the
// nearest widget around `w` with a bar of its own (a sub-window's own bar where it has one,
// else the frame's); null in a window without one (a dialog). A letter this bar does not mark
// still reaches the bars further out, the frame's last.
QMenuBar* menuBarTakingLetters(const QWidget* w);

// Every Alt+letter the visible entries of the menu bars a key pressed in `w` reaches mark, the
// nearest bar's first: letters a control there cannot have for itself.
QList<QKeySequence> lettersOfMenuBars(const QWidget* w);

// Installs the program-wide handling once; later calls do nothing. Needs a QApplication.
void installAltKeys();

} // namespace shell
