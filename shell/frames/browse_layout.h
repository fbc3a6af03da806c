#pragma once
// The layout memory of browses and forms: list column formats in the list-format notation and
// the selected tab of each sheet, kept per procedure in [Preferences] of vestrina.INI.

#include "shell/frames/browse_list.h"

#include <QString>

#include <optional>
#include <vector>

namespace shell::frames {

// One column of a list format. Only the width changes when the user resizes the column; the
// rest of the column's text (alignment, indent, flags, header, picture, colours) is kept as
// written.
struct ListColumnFormat {
    int width = 0;
    QString rest;      // everything after the width: "L(4)|M*~  Abreviatura da Empresa~@s30@"
    QChar alignment;   // L, R, C or D
    QString header;    // between the tildes, blanks kept
    QString picture;   // between the at signs: "s30"
    RowColors colors;  // from "E(text,background,selected text,selected background)"; -1 unset
};

// A list's columns in the list-format notation, for example
// "30L(4)|M*~  Abreviatura da Empresa~@s30@" or "160C|_M*~Nome~@s40@E(,0FFFFH,,)": per column
// its width, alignment letter with an optional indent in parentheses, flags, the header
// between tildes, the picture between at signs and its colours in "E(...)" (Windows RGB values,
// "0FFFFH" in hexadecimal or plain decimal; an empty place leaves the list's own).
class ListFormat {
public:
    // nullopt for a text that is not in the notation (an empty text included).
    static std::optional<ListFormat> parse(const QString& text);
    QString text() const;
    // The same columns with other widths (a width below 1 becomes 1); the count must match.
    std::optional<ListFormat> withWidths(const std::vector<int>& widths) const;

    std::vector<ListColumnFormat> columns;
};

// "ktBrowseFormat" + number + "_" + procedure + "_" + control.
QString browseFormatKey(int number, const QString& procedure, const QString& control);
// "ktSelectedTab" + number + "_" + procedure + "_" + sheet.
QString selectedTabKey(int number, const QString& procedure, const QString& sheet);

// The keys of one procedure, which has a fixed layout number. Reads and writes go to the
// file each time (other windows and programs share it); a file that cannot be written is
// no reason to bother the user, so the save functions only report it.
class BrowseLayoutStore {
public:
    static constexpr int ValueLimit = 1024;   // longest value the keys hold

    BrowseLayoutStore(QString iniPath, int number, QString procedure);

    // The format a list opens with: the stored one while the "_Default" stored with it equals
    // the designed format; otherwise the designed one, which then becomes the new "_Default"
    // (written only when it differs from what is stored).
    QString restoreFormat(const QString& control, const QString& designed) const;
    // Stores the list's format as the user left it (at every closing, changed or not).
    bool saveFormat(const QString& control, const QString& current) const;
    // The stored tab number of the sheet, counted from 1; 0 when absent or not a number.
    int selectedTab(const QString& sheet) const;
    bool saveSelectedTab(const QString& sheet, int tab) const;

private:
    QString m_iniPath;
    int m_number = 0;
    QString m_procedure;
};

} // namespace shell::frames
