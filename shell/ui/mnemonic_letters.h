#pragma once
// The Alt letters the controls of a window show: a window inside the main frame, or a window of
// its own (the login window, a dialog). A letter a menu bar marks opens that menu from anywhere
// under the bar ("&A-Cadastros" over a browse's "&Ajuda", alt_keys.h), and a letter two controls
// of one window mark only moves the focus between them ("&Sim" and "&Saída"): either way a
// control marking it would show a letter that does not press it. As such a window shows, the
// first control to mark a letter keeps it; each later one, and each marking a letter of a bar
// its keys reach (the frame's, and the bar of a window with one of its own, the photo editor's),
// takes instead a letter of its own caption that neither a bar nor another control marks
// ("Aj&uda", "Para C&ima", "Saí&da"), or shows no letter when its caption has none free. A
// control shown once its window is up is seen to then. Only the text on screen changes: the
// window's .ui and code keep the caption as written.

class QWidget;

namespace shell {

// Gives the controls of `window` (a sub-window of the frame, or a window of its own) that mark
// a letter taken before them a free letter, as the window does itself when it shows.
void freeTheTakenLetters(QWidget& window);

// Installs the program-wide handling once; later calls do nothing. Needs a QApplication.
void installMnemonicLetters();

} // namespace shell
