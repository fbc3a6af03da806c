/*
 * Declares a dialog that edits a copy of CrosstabSettings. The constructor builds the controls,
 * fills them from the settings it is given and keeps those settings as a base. settings() then
 * rebuilds a CrosstabSettings from that base and whatever the controls show, so fields with no
 * control pass through untouched. The accessors give direct access to each control, so other code
 * can read or set it.
 */
#pragma once
// The grid's print settings window: titles, fonts, the least count shown, which totals print,
// paper and orientation, the fit to the page, preview and copies, and the order of the rows.

#include "reports/grids/crosstab_settings.h"

#include <QDialog>

// Forward declarations suffice because the class holds only pointers to these widgets.
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QSpinBox;

namespace reports::grids {

class CrosstabSettingsWindow final : public QDialog {
    Q_OBJECT
public:
    CrosstabSettingsWindow(const CrosstabSettings& settings, QWidget* parent = nullptr);

    // The settings as the window shows them now.
    CrosstabSettings settings() const;

    // Each accessor returns a non-owning pointer; the widget belongs to the dialog through Qt's
    // parent chain and lives only as long as the dialog.
    QLineEdit* titleEntry() const { return m_title; }
    QLineEdit* rowHeadingEntry() const { return m_rowHeading; }
    QLineEdit* totalsHeadingEntry() const { return m_totalsHeading; }
    QLineEdit* totalsTitleEntry() const { return m_totalsTitle; }
    QFontComboBox* fontBox() const { return m_font; }
    QSpinBox* fontSizeBox() const { return m_fontSize; }
    QFontComboBox* titleFontBox() const { return m_titleFont; }
    QSpinBox* titleSizeBox() const { return m_titleSize; }
    QSpinBox* minCountBox() const { return m_minCount; }
    QCheckBox* rowTotalsBox() const { return m_rowTotals; }
    QCheckBox* colTotalsBox() const { return m_colTotals; }
    QCheckBox* grandTotalBox() const { return m_grandTotal; }
    QCheckBox* pageNumbersBox() const { return m_pageNumbers; }
    QComboBox* paperBox() const { return m_paper; }
    QCheckBox* landscapeBox() const { return m_landscape; }
    QCheckBox* fitWidthBox() const { return m_fitWidth; }
    QCheckBox* fitHeightBox() const { return m_fitHeight; }
    QCheckBox* previewBox() const { return m_preview; }
    QSpinBox* copiesBox() const { return m_copies; }
    QComboBox* rowOrderBox() const { return m_rowOrder; }

private:
    // The settings as given to the constructor; never changed after.
    CrosstabSettings m_base;
    // All null until the constructor runs, which sets every one of them.
    QLineEdit* m_title = nullptr;
    QLineEdit* m_rowHeading = nullptr;
    QLineEdit* m_totalsHeading = nullptr;
    QLineEdit* m_totalsTitle = nullptr;
    QFontComboBox* m_font = nullptr;
    QSpinBox* m_fontSize = nullptr;
    QFontComboBox* m_titleFont = nullptr;
    QSpinBox* m_titleSize = nullptr;
    QSpinBox* m_minCount = nullptr;
    QCheckBox* m_rowTotals = nullptr;
    QCheckBox* m_colTotals = nullptr;
    QCheckBox* m_grandTotal = nullptr;
    QCheckBox* m_pageNumbers = nullptr;
    QComboBox* m_paper = nullptr;
    QCheckBox* m_landscape = nullptr;
    QCheckBox* m_fitWidth = nullptr;
    QCheckBox* m_fitHeight = nullptr;
    QCheckBox* m_preview = nullptr;
    QSpinBox* m_copies = nullptr;
    QComboBox* m_rowOrder = nullptr;
};

} // namespace reports::grids
