#pragma once
// How the follow-up windows reach the windows of other parts and start procedures of their own.

#include "shell/ui/procedure_window.h"

#include <QString>

#include <cstdint>
#include <optional>

class QBoxLayout;
class QPushButton;
class QTableView;

namespace orders {

// Starts procedure `name` (a constant of shell/called_procedures.h) in a context of its own
// beside `from` (in the frame's MDI area when `from` is in one): the caller does not wait for
// it. Stock message 6 when the program has none.
void startBeside(shell::ProcedureWindow& from, const char* name);

// A plain action window: `panel` (its controls, set up from its .ui) over the "&Sim" and
// "&Não" buttons at the right; "&Não" is out of the Tab order and ends the window with
// response 2. The window takes `title`.
struct ActionWindow {
    QBoxLayout* layout = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
};
ActionWindow buildActionWindow(shell::ProcedureWindow& window, QWidget* panel,
                               const QString& title);

// A whole number typed into a code or number entry ("12", "1.234"); blank is 0; nullopt when
// the text is no whole number or exceeds `highest`.
std::optional<std::int64_t> typedNumber(const QString& text, std::int64_t highest);

// Gives a browse's list the width of all its columns (the window grows to show them whole).
void fitListWidth(QTableView& list);

} // namespace orders
