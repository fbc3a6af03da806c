// Label sheets, the label sequence and the client selections of the label runs.

#include "printing/labels.h"

#include "platform/report/band_printer.h"
#include "platform/tables/typed.h"
#include "shell/procedure_context.h"
#include "shell/reporting/report_range.h"
#include "startup/stock_messages.h"
#include "startup/tables/clientes.h"

#include <algorithm>

namespace printing {

namespace report = platform::report;
using report::Mils;
using shell::reporting::ReadOutcome;

namespace {

using Inches = platform::Decimal<5, 3>;

// Thousandths of an inch: the definition's three decimals as they stand.
Mils mils(const Inches& value)
{
    // Inches keeps three decimals, so its raw value counts thousandths: 8.500 in has raw 8500,
    // which becomes 8500 Mils.
    return Mils(value.raw());
}

Inches inches(Mils value)
{
    // The reverse of mils(); it is used here with the literal sizes of paperEntries(), where 11693
    // stands for 11.693 in.
    return *Inches::fromRaw(value);
}

// What one label shows.
struct Label {
    QString nome;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
};

// Each field is cut to a fixed number of characters (33 for the name and the address, 5 for the
// number, 2 for the state), and the CEP is rewritten by postalCodeLine.
Label labelOf(const startup::ClientesRecord& c)
{
    return {c.nome.left(33),   c.endereco.left(33), c.numero.left(5), c.complemento.left(15),
            c.bairro.left(25), c.cidade.left(25),   c.uf.left(2),     postalCodeLine(c.cep)};
}

// Column 2's name field is "2:NOME". This matches the field names labelLayout places for that
// column.
QString columnField(int column, const char* name)
{
    return QStringLiteral("%1:%2").arg(column).arg(QLatin1String(name));
}

// A day number of 0 is a blank date; a blank date and a day that dateFromDayNumber cannot convert
// both give whenBlank.
int monthOf(platform::DayNumber day, int whenBlank)
{
    if (day.value == 0)
        return whenBlank;
    const auto date = platform::dateFromDayNumber(day);
    return date ? date->month : whenBlank;
}

// Feeds the report one record per label: first the blank labels for the start position, then each
// accepted client repeated m_copies times. printRecord gathers labels into a row and prints one
// band for each row of sheet.columns() labels. openTables must run before recordsToProcess and
// openSource, which use m_table.
class LabelJob final : public shell::reporting::ReportJob {
public:
    using Accepts = std::function<bool(const startup::ClientesRecord&)>;

    LabelJob(shell::ProcedureContext& context, LabelSheet sheet, QString title, QString key,
             Accepts accepts, int start, int copies)
        : m_context(context), m_sheet(sheet), m_title(std::move(title)), m_key(std::move(key)),
          m_accepts(std::move(accepts)), m_blanksLeft(blankLabels(start)),
          m_copies(labelCopies(copies))
    {
    }
    ~LabelJob() override { closeTables(); }

    bool openTables() override
    {
        // Taken from the context here and given back in closeTables, which the destructor also
        // calls.
        m_table = &m_context.useTable(startup::clientesTable());
        return true;
    }
    void closeTables() override
    {
        // The view is dropped before its table is released, because it was built over that table.
        m_view.reset();
        if (m_table)
            m_context.releaseTable(*m_table);
        m_table = nullptr;
    }
    // Counts every client once plus the blank labels still to come; refused clients and extra
    // copies do not change it.
    std::int64_t recordsToProcess() override { return m_table->records() + m_blanksLeft; }
    void openSource() override
    {
        // Neighbourhoods in the order the client lists take them: accents and case apart, so
        // "Água Rasa" comes among the A's (the neighbourhood key keeps upper-case order).
        if (m_key == QStringLiteral("CHAVE_06")) {
            using platform::tables::Collation;
            m_view = std::make_unique<platform::tables::View>(
                *m_table,
                platform::tables::Order{{QStringLiteral("BAIRRO"), false, false, Collation::Name}},
                std::vector<platform::tables::Condition>{});
        } else {
            m_view = std::make_unique<platform::tables::View>(*m_table, m_key);
        }
        // A view reporting a failure shows stock message 36; set() and the reads still run after
        // it.
        if (!m_view->status())
            startup::ShowStockMessageOnly(m_context.data(), 36);
        m_view->set();
    }
    ReadOutcome readNext() override
    {
        // Blank labels come first. Start position 3 gives 2 empty labels, so the first client
        // fills the third place.
        if (m_blanksLeft > 0) {
            --m_blanksLeft;
            m_current = Label{};
            return ReadOutcome::Record;
        }
        // A repeat reuses m_current unchanged, so with 3 copies one client read gives three Record
        // results.
        if (m_copiesLeft > 0) {
            --m_copiesLeft;
            return ReadOutcome::Record;
        }
        // Once the view has failed or run out, every later call keeps returning End.
        if (!m_view || m_ended)
            return ReadOutcome::End;
        for (;;) {
            const auto status = m_view->next();
            if (!status) {
                // The labels laid out so far stay: a read error ends the sequence.
                if (!status.is(platform::tables::Code::RecordNotAvailable))
                    startup::ShowStockMessageFor(m_context.data(), 35,
                                                 QStringLiteral("Process:View"));
                m_ended = true;
                return ReadOutcome::End;
            }
            // Clients that m_accepts refuses are skipped inside this loop, so one call may read
            // many records.
            if (m_accepts(m_table->rec)) {
                m_current = labelOf(m_table->rec);
                // This read already counts as the first copy.
                m_copiesLeft = m_copies - 1;
                return ReadOutcome::Record;
            }
        }
    }
    report::ReportLayout layout() override { return labelLayout(m_sheet, m_title); }
    void printRecord(report::BandPrinter& printer) override
    {
        // Labels gather until the row is full. With 3 columns, every third printRecord prints the
        // row and empties it.
        m_row.push_back(m_current);
        if (int(m_row.size()) == m_sheet.columns())
            printRow(printer);
    }
    void finish(report::BandPrinter& printer, bool complete) override
    {
        (void)complete;
        // A partly filled last row is printed whether or not the run completed; its missing
        // columns get no values.
        if (!m_row.empty())
            printRow(printer);
    }

private:
    void printRow(report::BandPrinter& printer)
    {
        report::BandValues values;
        for (int c = 0; c < int(m_row.size()); ++c) {
            const Label& l = m_row[std::size_t(c)];
            // Column c of the row fills the fields named "c:…" that labelLayout placed at c times
            // labelWidth.
            values.setText(columnField(c, "NOME"), l.nome)
                .setText(columnField(c, "ENDERECO"), l.endereco)
                .setText(columnField(c, "NUMERO"), l.numero)
                .setText(columnField(c, "COMPLEMENTO"), l.complemento)
                .setText(columnField(c, "BAIRRO"), l.bairro)
                .setText(columnField(c, "CIDADE"), l.cidade)
                .setText(columnField(c, "UF"), l.uf)
                .setText(columnField(c, "CEP"), l.cep);
        }
        printer.printBand(QString::fromLatin1(LabelRowBand), values);
        m_row.clear();
    }

    shell::ProcedureContext& m_context;
    LabelSheet m_sheet;
    QString m_title;
    QString m_key;
    Accepts m_accepts;
    int m_blanksLeft = 0;
    int m_copies = 1;
    int m_copiesLeft = 0;
    bool m_ended = false;
    platform::tables::Table<startup::ClientesRecord>* m_table = nullptr;
    std::unique_ptr<platform::tables::View> m_view;
    Label m_current;
    std::vector<Label> m_row;
};

} // namespace

const std::vector<PaperEntry>& paperEntries()
{
    // Each name begins with its number, which paperNumber reads back from the first three
    // characters. For 256, labelSheet takes the size from the definition, not from this entry.
    static const std::vector<PaperEntry> entries = {
        {QStringLiteral("1  8.5x11"), 1, inches(8500), inches(11000)},
        {QStringLiteral("5   8.5x14"), 5, inches(8500), inches(14000)},
        {QStringLiteral("9   A4"), 9, inches(8268), inches(11693)},
        {QStringLiteral("256 Definido"), 256, inches(8500), inches(11000)},
    };
    return entries;
}

int paperNumber(const QString& paperName)
{
    bool ok = false;
    // "9   A4" gives "9  ", which is 9. A name without a leading number gives 0, which matches no
    // entry.
    const int n = paperName.left(3).trimmed().toInt(&ok);
    return ok ? n : 0;
}

const PaperEntry* paperEntry(int number)
{
    for (const PaperEntry& e : paperEntries()) {
        if (e.number == number)
            return &e;
    }
    return nullptr;
}

int LabelSheet::columns() const
{
    // Counts whole labels across the area, at least 1. An area of 8000 mils with 2625-mil labels
    // gives 3 columns. A zero label width gives 1 instead of dividing.
    return labelWidth > 0 ? std::max(1, areaWidth / labelWidth) : 1;
}

int LabelSheet::rows() const
{
    return labelHeight > 0 ? std::max(1, areaHeight / labelHeight) : 1;
}

std::optional<LabelSheet> labelSheet(const startup::DynalblsRecord& d, QString* error)
{
    // Returns nullopt and writes the reason only when error was given.
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    LabelSheet s;
    s.paperNumber = paperNumber(d.paperName);
    // Paper 256, or a number missing from the table, takes its size from the definition.
    const PaperEntry* standard = s.paperNumber == 256 ? nullptr : paperEntry(s.paperNumber);
    s.paper = standard ? report::PaperSize{mils(standard->width), mils(standard->height)}
                       : report::PaperSize{mils(d.paperWidth), mils(d.paperHeight)};
    // The definition's own size bounds the area too, within the sheet.
    const Mils right = std::min(s.paper.width, mils(d.paperWidth));
    const Mils bottom = std::min(s.paper.height, mils(d.paperHeight));
    s.left = mils(d.leftMargin);
    s.top = mils(d.topMargin);
    // Example: A4 (8268 wide), a definition width of 8500 and a left margin of 250 give right 8268
    // and areaWidth 8018.
    s.areaWidth = right - s.left;
    s.areaHeight = bottom - s.top;
    s.labelWidth = mils(d.labelWidth);
    s.labelHeight = mils(d.labelHeight);
    // These shifts move every field on the sheet; labelPlace and labelLayout both add them.
    s.shiftX = mils(d.xPrintAdj);
    s.shiftY = mils(d.yPrintAdj);
    if (s.paper.width <= 0 || s.paper.height <= 0)
        return refuse(QStringLiteral("O papel da etiqueta não tem tamanho."));
    if (s.labelWidth <= 0 || s.labelHeight <= 0)
        return refuse(QStringLiteral("A etiqueta não tem largura ou altura."));
    // At least one label must fit each way, so columns() and rows() count real labels.
    if (s.areaWidth < s.labelWidth || s.areaHeight < s.labelHeight)
        return refuse(QStringLiteral("Nenhuma etiqueta cabe no papel com essas margens."));
    return s;
}

LabelPlace labelPlace(const LabelSheet& sheet, int index)
{
    // index counts labels from 0 across the whole run, blanks included. With perPage 30 and 3
    // columns, index 34 is on page 2 at onPage 4, which is column 1, row 1.
    const int perPage = sheet.perPage();
    const int onPage = index % perPage;
    return {index / perPage + 1,
            sheet.left + (onPage % sheet.columns()) * sheet.labelWidth + sheet.shiftX,
            sheet.top + (onPage / sheet.columns()) * sheet.labelHeight + sheet.shiftY};
}

int blankLabels(int startPosition)
{
    // A start position of 1 or less, 0 and negatives included, means no blank labels.
    return startPosition > 1 ? startPosition - 1 : 0;
}

int labelCopies(int copies)
{
    // Counts below 2, 0 and negatives included, print each client once.
    return copies > 1 ? copies : 1;
}

QString postalCodeLine(const QString& cep)
{
    // "01310-100" keeps the digits "01310100", which is 1310100, padded back to "01310100" and
    // split as "01310 100". A CEP with no digits, or all zeros, gives an empty line.
    QString digits;
    for (const QChar ch : cep) {
        if (ch.isDigit())
            digits += ch;
    }
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (!ok || number <= 0)
        return {};
    const QString eight = QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
    return eight.left(5) + u' ' + eight.mid(5);
}

QString addressKey(const AddressSelection& selection)
{
    // "B" sorts by neighbourhood (CHAVE_06, ordered specially in openSource) and "C" by CEP; any
    // other kind uses CHAVE_01, and inAddressRange then accepts every client.
    if (selection.kind == u"B")
        return QStringLiteral("CHAVE_06");
    if (selection.kind == u"C")
        return QStringLiteral("CHAVE_05");
    return QStringLiteral("CHAVE_01");
}

bool inAddressRange(const startup::ClientesRecord& client, const AddressSelection& selection)
{
    if (selection.kind == u"B") {
        return shell::reporting::inNeighbourhoodRange(client.bairro, selection.bairro1,
                                                      selection.bairro2);
    }
    if (selection.kind == u"C") {
        // CEPs are compared as trimmed text, character by character, not as numbers; a client with
        // a blank CEP is never in range.
        const QString cep = client.cep.trimmed();
        return !cep.isEmpty() && cep >= selection.cep1.trimmed() && cep <= selection.cep2.trimmed();
    }
    return true;
}

bool inBirthdayPeriod(const QString& dayMonth, const BirthdaySelection& selection)
{
    bool ok = false;
    // The month is read from characters 3 and 4, so "25/12/1980" gives 12; anything outside 1–12
    // is refused.
    const int month = dayMonth.mid(3, 2).toInt(&ok);
    if (!ok || month < 1 || month > 12)
        return false;
    // A blank start takes January and a blank end takes December. A period from November to
    // February has first 11 > last 2, so it accepts months 11, 12, 1 and 2.
    const int first = monthOf(selection.from, 1);
    const int last = monthOf(selection.to, 12);
    if (first <= last)
        return month >= first && month <= last;
    return month >= first || month <= last;
}

report::ReportLayout labelLayout(const LabelSheet& sheet, const QString& jobTitle)
{
    report::ReportLayout l;
    l.title = jobTitle;
    l.paper = sheet.paper;
    // Zero margins, because sheet.left and sheet.top already place the body; the footer starts at
    // the bottom of the paper.
    l.margins = {0, 0, 0, 0};
    l.left = sheet.left;
    l.headerTop = 0;
    l.bodyTop = sheet.top;
    // The body holds exactly rows() rows of labels.
    l.bodyBottom = sheet.top + sheet.rows() * sheet.labelHeight;
    l.footerTop = sheet.paper.height;

    report::FontSpec font;
    font.pointSize = 8;
    const Mils line = report::lineHeight(font);
    struct Place {
        Mils x, y, width;
        const char* name;
    };
    // Positions and widths are in mils inside one label.
    const Place places[] = {{21, 63, 2083, "NOME"},    {21, 198, 2083, "ENDERECO"},
                            {21, 333, 365, "NUMERO"},  {646, 333, 990, "COMPLEMENTO"},
                            {21, 469, 1615, "BAIRRO"}, {21, 604, 1615, "CIDADE"},
                            {1802, 604, 177, "UF"},    {21, 729, 625, "CEP"}};
    // One detail band as tall as a label, holding the fields of every column.
    report::Band row{QString::fromLatin1(LabelRowBand), report::BandKind::Detail,
                     sheet.labelHeight, {}};
    for (int c = 0; c < sheet.columns(); ++c) {
        for (const Place& p : places) {
            // A label never grows: a line that would cross its bottom is left out.
            if (p.y + sheet.shiftY + line > sheet.labelHeight)
                continue;
            row.elements.push_back(report::fieldElement(
                c * sheet.labelWidth + p.x + sheet.shiftX, p.y + sheet.shiftY, p.width,
                columnField(c, p.name), {}, font));
        }
    }
    l.bands.push_back(std::move(row));
    return l;
}

std::unique_ptr<shell::reporting::ReportJob> makeAddressLabels(
    shell::ProcedureContext& context, const startup::DynalblsRecord& definition,
    const AddressSelection& selection)
{
    // The lambda holds its own copy of selection, so the job does not depend on the caller's
    // object.
    return std::make_unique<LabelJob>(
        context, labelSheet(definition).value_or(LabelSheet{}), QStringLiteral("PrintDynaLabels"),
        addressKey(selection),
        [selection](const startup::ClientesRecord& c) { return inAddressRange(c, selection); },
        selection.start, selection.copies);
}

std::unique_ptr<shell::reporting::ReportJob> makeBirthdayLabels(
    shell::ProcedureContext& context, const startup::DynalblsRecord& definition,
    const BirthdaySelection& selection)
{
    // Birthday labels always use CHAVE_03 and accept clients by the month of dataDiaMesAno.
    return std::make_unique<LabelJob>(
        context, labelSheet(definition).value_or(LabelSheet{}),
        QStringLiteral("PrintDynaLabelsAniver"), QStringLiteral("CHAVE_03"),
        [selection](const startup::ClientesRecord& c) {
            return inBirthdayPeriod(c.dataDiaMesAno, selection);
        },
        selection.start, selection.copies);
}

} // namespace printing
