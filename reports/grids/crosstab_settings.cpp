// Grid print settings: defaults, paper sizes and their INI file.
#include "reports/grids/crosstab_settings.h"

#include "platform/ini/ini_document.h"
#include "platform/ini/ini_file.h"
#include "reports/grids/grid_members.h"
#include "shell/app_state.h"

#include <QDir>
#include <QFileInfo>

namespace reports::grids {

using platform::report::Align;

namespace {

// The keys of a report's section, in the order they are written.
const QString KeyTitle = QStringLiteral("TituloRelatorio");
// These names are the keys of each report's section in the INI file, and saveSettings writes them
// in this order; renaming one leaves values already written under the old name unread.
const QString KeyRowHeading = QStringLiteral("TituloLinhas");
const QString KeyTotalsHeading = QStringLiteral("TituloTotalLinhas");
const QString KeyTotalsTitle = QStringLiteral("TituloTotalColunas");
const QString KeyFont = QStringLiteral("Fonte");
const QString KeyFontSize = QStringLiteral("TamanhoFonte");
const QString KeyTitleFont = QStringLiteral("FonteTitulo");
const QString KeyTitleSize = QStringLiteral("TamanhoFonteTitulo");
const QString KeyMinCount = QStringLiteral("ContagemMinima");
const QString KeyRowTotals = QStringLiteral("TotaisLinhas");
const QString KeyColTotals = QStringLiteral("TotaisColunas");
const QString KeyGrandTotal = QStringLiteral("TotalGeral");
const QString KeyPageNumbers = QStringLiteral("NumeroPagina");
const QString KeyPaper = QStringLiteral("Papel");
const QString KeyLandscape = QStringLiteral("Paisagem");
const QString KeyFitWidth = QStringLiteral("AjustarLargura");
const QString KeyFitHeight = QStringLiteral("AjustarAltura");
const QString KeyPreview = QStringLiteral("Previsao");
const QString KeyCopies = QStringLiteral("Copias");
const QString KeyRowOrder = QStringLiteral("OrdemLinhas");

// The looks whose font is the grid font (all but the report title).
bool gridFont(LookSet set)
{
    // Only the report title keeps its own font family; loadSettings gives every other look the
    // grid font.
    return set != LookSet::ReportTitle;
}

} // namespace

CrosstabSettings defaultSettings(const GridMember& member)
{
    CrosstabSettings s;
    // Every look first gets the cell size, right alignment and the same number picture; the groups
    // below then override alignment and boldness, so this loop has to run first.
    for (int i = 0; i < LookSetCount; ++i) {
        ElementLook& look = s.looks[std::size_t(i)];
        look.font.pointSize = s.cellFontSize;
        look.align = Align::Right;
        look.picture = QStringLiteral("@N14..2");
    }
    for (LookSet set : {LookSet::RowTitle, LookSet::RowTitleHead, LookSet::TotalsTitle,
                        LookSet::ReportTitle, LookSet::EmptyCell})
        s.look(set).align = Align::Left;
    for (LookSet set : {LookSet::ColHead, LookSet::RowTotalHead})
        s.look(set).align = Align::Center;
    for (LookSet set : {LookSet::RowTitleHead, LookSet::ColHead, LookSet::RowTotalHead,
                        LookSet::TotalsTitle, LookSet::ReportTitle, LookSet::RowTotal,
                        LookSet::ColTotal, LookSet::GrandTotalCell})
        s.look(set).font.bold = true;
    // Set after the loop, so the title alone keeps 14 points instead of the cell size.
    s.look(LookSet::ReportTitle).font.pointSize = 14;
    s.look(LookSet::ReportTitle).text = member.title;
    s.look(LookSet::RowTitleHead).text = member.rowHeading;
    s.look(LookSet::RowTotalHead).text = QStringLiteral("GERAL");
    s.look(LookSet::TotalsTitle).text = QStringLiteral("TOTAL");
    // The suppressed look shows the settings' own suppressText by default.
    s.look(LookSet::Suppressed).text = s.suppressText;
    return s;
}

platform::report::PaperSize paperSize(PaperKind paper, bool landscape)
{
    // A4 is also what any value outside the four cases gets.
    platform::report::PaperSize size = platform::report::A4;
    switch (paper) {
    case PaperKind::A4:
        break;
    case PaperKind::Letter:
        size = platform::report::Letter;
        break;
    case PaperKind::Legal:
        size = {8500, 14000};
        break;
    case PaperKind::A3:
        size = {11693, 16535};
        break;
    }
    // Landscape swaps width and height: {8500, 14000} becomes {14000, 8500}.
    if (landscape)
        std::swap(size.width, size.height);
    return size;
}

QString paperName(PaperKind paper)
{
    switch (paper) {
    case PaperKind::A4:
        return QStringLiteral("A4");
    case PaperKind::Letter:
        return QStringLiteral("Carta");
    case PaperKind::Legal:
        return QStringLiteral("Ofício");
    case PaperKind::A3:
        return QStringLiteral("A3");
    }
    // Reached only for a value outside the four cases, which gets an empty name.
    return {};
}

QString settingsFile(const QString& crosstabFolder)
{
    // Every grid report reads and writes one GRADES.INI in the grid folder, each in the section
    // named by its procedure.
    return QDir(platform::ini::normalizePath(crosstabFolder))
        .filePath(QStringLiteral("GRADES.INI"));
}

CrosstabFolder& crosstabFolder(shell::AppState& app)
{
    return app.part<CrosstabFolder>();
}

CrosstabSettings loadSettings(const GridMember& member, const QString& iniPath)
{
    // Starting from the defaults means any key that is missing, blank, unreadable or out of range
    // leaves the default in place.
    CrosstabSettings s = defaultSettings(member);
    const platform::ini::IniDocument doc = platform::ini::IniFile(iniPath).read();
    const QString& section = member.procedureName;
    // Blank values are ignored, and longer ones are cut to maxLength characters.
    const auto text = [&](const QString& key, QString& target, int maxLength) {
        if (const auto v = doc.value(section, key); v && !v->trimmed().isEmpty())
            target = v->left(maxLength);
    };
    // The value is trimmed and parsed as a whole number; text such as "abc", or a number outside
    // low..high, is ignored. decltype(+target) converts n to the target's promoted type, so one
    // lambda fits targets of different integer types.
    const auto number = [&](const QString& key, int low, int high, auto& target) {
        if (const auto v = doc.value(section, key)) {
            bool ok = false;
            const int n = v->trimmed().toInt(&ok);
            if (ok && n >= low && n <= high)
                target = decltype(+target)(n);
        }
    };
    // Flags go through number with range 0 to 1, so "1" sets, "0" clears and any other text keeps
    // the current value.
    const auto flag = [&](const QString& key, bool& target) {
        int n = target ? 1 : 0;
        number(key, 0, 1, n);
        target = n == 1;
    };
    text(KeyTitle, s.look(LookSet::ReportTitle).text, 80);
    text(KeyRowHeading, s.look(LookSet::RowTitleHead).text, 80);
    text(KeyTotalsHeading, s.look(LookSet::RowTotalHead).text, 80);
    text(KeyTotalsTitle, s.look(LookSet::TotalsTitle).text, 80);
    // One family, read against the cell look's default, is given to every look but the report
    // title.
    QString family = s.look(LookSet::Cell).font.family;
    text(KeyFont, family, 40);
    int size = int(s.cellFontSize);
    // Sizes outside 4 to 36 points are ignored, as are title sizes outside 6 to 48 below.
    number(KeyFontSize, 4, 36, size);
    s.cellFontSize = size;
    for (int i = 0; i < LookSetCount; ++i) {
        if (gridFont(LookSet(i)))
            s.looks[std::size_t(i)].font.family = family;
    }
    QString titleFamily = s.look(LookSet::ReportTitle).font.family;
    text(KeyTitleFont, titleFamily, 40);
    s.look(LookSet::ReportTitle).font.family = titleFamily;
    int titleSize = int(s.look(LookSet::ReportTitle).font.pointSize);
    number(KeyTitleSize, 6, 48, titleSize);
    s.look(LookSet::ReportTitle).font.pointSize = titleSize;
    number(KeyMinCount, 0, 32767, s.minCount);
    flag(KeyRowTotals, s.showRowTotals);
    flag(KeyColTotals, s.showColTotals);
    flag(KeyGrandTotal, s.showGrandTotal);
    flag(KeyPageNumbers, s.showPageNumbers);
    int paper = int(s.paper);
    // The paper is stored as its enum number, 0 to 3, the same number saveSettings writes.
    number(KeyPaper, 0, 3, paper);
    s.paper = PaperKind(paper);
    flag(KeyLandscape, s.landscape);
    flag(KeyFitWidth, s.fitWidth);
    flag(KeyFitHeight, s.fitHeight);
    flag(KeyPreview, s.preview);
    number(KeyCopies, 1, 99, s.copies);
    int order = int(s.rowOrder);
    // The row order is read as 0 or 1 and cast to RowOrder, matching the int saveSettings writes.
    number(KeyRowOrder, 0, 1, order);
    s.rowOrder = RowOrder(order);
    return s;
}

bool saveSettings(const GridMember& member, const CrosstabSettings& s, const QString& iniPath)
{
    // The folder is created first so the INI file can be written into a folder that does not exist
    // yet.
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    const QString& section = member.procedureName;
    // Flags are written as "1" or "0", the only values loadSettings accepts for them.
    const auto b = [](bool v) { return QString::number(v ? 1 : 0); };
    return platform::ini::IniFile(iniPath).edit([&](platform::ini::IniDocument& doc) {
        // Every setting is written, defaults included, into the section named by the member's
        // procedure.
        const std::pair<QString, QString> values[] = {
            {KeyTitle, s.look(LookSet::ReportTitle).text},
            {KeyRowHeading, s.look(LookSet::RowTitleHead).text},
            {KeyTotalsHeading, s.look(LookSet::RowTotalHead).text},
            {KeyTotalsTitle, s.look(LookSet::TotalsTitle).text},
            {KeyFont, s.look(LookSet::Cell).font.family},
            {KeyFontSize, QString::number(int(s.cellFontSize))},
            {KeyTitleFont, s.look(LookSet::ReportTitle).font.family},
            {KeyTitleSize, QString::number(int(s.look(LookSet::ReportTitle).font.pointSize))},
            {KeyMinCount, QString::number(s.minCount)},
            {KeyRowTotals, b(s.showRowTotals)},
            {KeyColTotals, b(s.showColTotals)},
            {KeyGrandTotal, b(s.showGrandTotal)},
            {KeyPageNumbers, b(s.showPageNumbers)},
            {KeyPaper, QString::number(int(s.paper))},
            {KeyLandscape, b(s.landscape)},
            {KeyFitWidth, b(s.fitWidth)},
            {KeyFitHeight, b(s.fitHeight)},
            {KeyPreview, b(s.preview)},
            {KeyCopies, QString::number(s.copies)},
            {KeyRowOrder, QString::number(int(s.rowOrder))},
        };
        for (const auto& [key, value] : values) {
            // The first value that cannot be set stops the loop and makes the edit callback return
            // false; the values after it are not set.
            if (!doc.setValue(section, key, value))
                return false;
        }
        // saveSettings returns whatever edit returns for this callback.
        return true;
    });
}

} // namespace reports::grids
