#pragma once
// ITPreviewer1, the print preview of every report: the finished pages one at a time at a zoom,
// with a list of pages, paging, a text search over whole pages, print marks, copies, printing
// and the export buttons of the report's file outputs.

#include "platform/report/output/report_outputs.h"
#include "shell/reporting/preview_pages.h"
#include "shell/reporting/report_runner.h"
#include "shell/reporting/ui/report_windows.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace Ui {
class ITPreviewer1;
}

namespace platform::report {
class PageQueue;
}

namespace shell::reporting {

class PreviewPageView;

class ITPreviewer1 final : public QDialog {
    Q_OBJECT
public:
    // How the pages are printed: `order` holds page indexes, copies included; `askPrinter`
    // when the operator pressed a print button (the printer dialog), not the menu item.
    struct PrintOutcome {
        bool printed = false;     // false with no error: the operator cancelled the dialog
        QString error;
        // The printer out of reach, "Não" answered or the PDF offered instead not saved:
        // nothing printed.
        bool declined = false;
    };
    using PrintPages = std::function<PrintOutcome(const std::vector<int>& order, bool askPrinter)>;
    // How marked pages are exported through an output: whether a file was written.
    using ExportPages =
        std::function<SaveOutcome(ReportOutput output, const std::vector<int>& pages)>;

    // `pages` must outlive the window.
    ITPreviewer1(platform::report::PageQueue& pages, const PreviewCall& call,
                 QWidget* parent = nullptr);
    ~ITPreviewer1() override;

    // True once the pages were printed from the preview.
    bool printed() const { return m_printed; }
    const PreviewPages& state() const { return m_state; }

    // Tests replace the printer and the save dialog.
    void setPrintPages(PrintPages print) { m_print = std::move(print); }
    void setExportPages(ExportPages exportPages) { m_export = std::move(exportPages); }
    // Tests record the printer the pages go to (the default print step uses it).
    void setPagePrinter(PagePrinter print) { m_printPages = std::move(print); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireWindow();
    void sizeToFont();
    void onPrint(bool onlyShownPage, bool askPrinter);
    void onExport(ReportOutput output);
    // Writes `pages` through the output's export and says in the status bar how it ended.
    SaveOutcome save(ReportOutput output, const std::vector<int>& pages);
    void onSearch();
    void onPagesToPrint();
    void onTag(bool withText);
    void setFoundVisible(bool visible);
    void onToggleMark();
    void onShowPageList(bool shown);
    void applyZoomMode(int mode);
    void showPage(int page, std::optional<int> scrollPosition = std::nullopt);
    void refresh();
    void refreshMarks();
    int scrollPosition() const;
    void setScrollPosition(int position);
    bool pageFits() const;
    void restoreSettings();
    void saveSettings();
    PrintOutcome printOnPrinter(const std::vector<int>& order, bool askPrinter);
    // A warning over the preview, through the program's message window when it has one.
    void tell(const QString& text);

    platform::report::PageQueue& m_pages;
    PreviewCall m_call;
    PreviewPages m_state;
    bool m_printed = false;
    bool m_fitting = true;         // the zoom follows the fit mode (until a zoom command)
    bool m_shownOnce = false;
    bool m_settingsSaved = false;
    PrintPages m_print;
    ExportPages m_export;
    PagePrinter m_printPages = [this](QPrinter& printer, const platform::report::PageQueue& pages,
                                      const std::vector<int>& order, const QString& jobTitle) {
        return printReportPages(this, printer, pages, order, jobTitle);
    };

    std::unique_ptr<Ui::ITPreviewer1> m_ui;
    PreviewPageView* m_view = nullptr;
    QTreeView* m_foundView = nullptr;
    QStandardItemModel* m_foundModel = nullptr;
    QToolButton* m_toggle = nullptr;
};

// Shows `pages` in ITPreviewer1 until the operator leaves it. Returns true when the pages were
// printed from there (through `print` when given). An empty queue returns false at once,
// without a window.
bool runITPreviewer1(platform::report::PageQueue& pages, const PreviewCall& call,
                     QWidget* parent = nullptr, const PagePrinter& print = {});

} // namespace shell::reporting
