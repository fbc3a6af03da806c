#pragma once
// The Alt letters the controls of a window inside the main frame show. A letter the frame's menu
// bar marks opens that menu from anywhere in the frame ("&A-Cadastros" over a browse's
// "&Ajuda", alt_keys.h), so a control marking it would show a letter that does nothing for it.
// As such a window shows, each of those controls takes instead a letter of its own caption that
// neither the bar nor another control of the window marks ("Aj&uda", "Para C&ima"), or shows no
// letter when its caption has none free. Only the text on screen changes: the window's .ui and
// code keep the caption as written. A window with a menu bar of its own (the photo editor) is
// ruled by that bar, which takes its letters there, not the frame's.

class QWidget;

namespace shell {

// Gives the controls of `window` (a window inside the frame) that mark a letter its bar takes a
// free letter, as the window does itself when it shows.
void freeTheBarLetters(QWidget& window);

// Installs the program-wide handling once; later calls do nothing. Needs a QApplication.
void installMnemonicLetters();

} // namespace shell
