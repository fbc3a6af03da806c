// ListagemClientes: the client list.

#include "reports/listagem_clientes.h"

#include "reports/report_support.h"

#include "platform/report/band_printer.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "shell/reporting/report_range.h"
#include "startup/tables/clientes.h"
#include "startup/tables/usuario.h"

namespace reports {

using namespace platform::report;
using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

// The band's name joins the layout to the printing: clientBand() is given it in layout() and
// printBand() is called with it in printRecord(), so the two always name the same band.
const QString ClientBand = QStringLiteral("DETALHE");
// The distance down from one line of a client to the next. A band of n lines is n * 165 + 60 high:
// five lines give 885, three give 555.
constexpr int LineStep = 165;

// Reads CLIENTES through clientRangeSource() and prints a five-line band for each client, the
// fifth line carrying the e-mail.
class ListagemClientes final : public TableReportJob {
public:
    // CLIENTES comes first in the job's tables and is the one it reads. m_clientes refers to that
    // same table instance, so its rec is the client printRecord() prints. USUARIO is opened with
    // it.
    ListagemClientes(shell::ProcedureContext& context, const shell::ReportRange& range)
        : TableReportJob(context,
                         {&context.tables().table(startup::clientesTable()),
                          &context.tables().table(startup::usuarioTable())},
                         clientRangeSource(range)),
          m_clientes(context.tables().table(startup::clientesTable()))
    {
    }

    ReportLayout layout() override
    {
        // The common shop heading, titled CLIENTES, with the columns of clientHeadings().
        ReportLayout layout = shopLayout(app(), QStringLiteral("CLIENTES"), clientHeadings());
        // Five lines and the numeric status field: clientBand() adds the tax-number and e-mail
        // lines only when lines is 5 or more, and gives "CLI:STATUS" the picture "n3".
        layout.bands.push_back(clientBand(ClientBand, 5, QStringLiteral("CLI:STATUS")));
        return layout;
    }

    void printRecord(BandPrinter& printer) override
    {
        // clientValues() fills the first three lines. The status and the fields of the fourth and
        // fifth lines are added here under the same names clientBand() used; a field given no
        // value here has nothing to print.
        const auto& c = m_clientes.rec;
        printer.printBand(ClientBand,
                          clientValues(c)
                              .setNumber(QStringLiteral("CLI:STATUS"), c.status)
                              .setText(QStringLiteral("CLI:CNPJ_CPF"), c.cnpjCpf)
                              .setText(QStringLiteral("CLI:INSCRICAO_EM"), c.inscricaoEm)
                              .setText(QStringLiteral("CLI:E_MAIL"), c.eMail));
    }

private:
    // A reference to the context's table, so it must outlive the job.
    tables::Table<startup::ClientesRecord>& m_clientes;
};

} // namespace

// Which choice is made depends on GLO:BAIRROCEP alone. The choice is trimmed and upper-cased, so "
// c" counts as "C". Any other value leaves the source empty: no key, no order and no conditions.
ReportSource clientRangeSource(const shell::ReportRange& range)
{
    ReportSource source;
    const QString choice = range.bairroCep.trimmed().toUpper();
    // Both postal-code bounds are inclusive: GreaterEqual cep1 and LessEqual cep2.
    if (choice == QStringLiteral("C")) {
        // A run-time order: the postal-code key leaves out the clients without one.
        source.order = {{QStringLiteral("CEP")}};
        source.conditions = {
            {QStringLiteral("CEP"), tables::CompareOp::GreaterEqual, trimmedName(range.cep1)},
            {QStringLiteral("CEP"), tables::CompareOp::LessEqual, trimmedName(range.cep2)}};
    } else if (choice == QStringLiteral("B")) {
        // Accents and case apart, as the browses order names: "Água Rasa" is among the A's.
        // A blank neighbourhood stays out; blank bounds take every other one.
        using tables::Collation;
        // The neighbourhood order compares with Collation::Name rather than byte by byte.
        source.order = {{QStringLiteral("BAIRRO"), false, false, Collation::Name}};
        // The conditions on the neighbourhood bounds, blank bounds included, are left to
        // neighbourhoodConditions().
        source.conditions = shell::reporting::neighbourhoodConditions(
            QStringLiteral("BAIRRO"), range.bairro1, range.bairro2);
    }
    // With neither "C" nor "B", this is the default ReportSource.
    return source;
}

// The field names here must match clientBand()'s elements one for one. A caller that prints the
// band adds the status field it passed to clientBand(), and the fields of lines four and five when
// the band has them.
BandValues clientValues(const startup::ClientesRecord& c)
{
    return BandValues()
        .setNumber(QStringLiteral("CLI:CODIGO"), c.codigo)
        .setText(QStringLiteral("CLI:NOME"), c.nome)
        .setText(QStringLiteral("CLI:TELEFONES"), c.telefones)
        .setText(QStringLiteral("CLI:CELULAR"), c.celular)
        .setDate(QStringLiteral("CLI:DATANASCIMENTO"), c.dataNascimento)
        .setText(QStringLiteral("CLI:ENDERECO"), c.endereco)
        .setText(QStringLiteral("CLI:NUMERO"), c.numero)
        .setText(QStringLiteral("CLI:COMPLEMENTO"), c.complemento)
        .setText(QStringLiteral("CLI:BAIRRO"), c.bairro)
        .setText(QStringLiteral("CLI:CIDADE"), c.cidade)
        .setText(QStringLiteral("CLI:UF"), c.uf)
        .setText(QStringLiteral("CLI:CEP"), c.cep);
}

// Each heading's x lines up with its column in clientBand(): Código at 0, the name at 600, the
// phones at 4300. The birth-date heading sits at 6450, and the date field at 6600.
std::vector<ReportElement> clientHeadings()
{
    return {columnHeading(0, QStringLiteral("Código")),
            columnHeading(600, QStringLiteral("Nome/Endereço")),
            columnHeading(4300, QStringLiteral("Telefone / Celular")),
            columnHeading(6450, QStringLiteral("Data Nascimento"))};
}

Band clientBand(const QString& name, int lines, const QString& statusField)
{
    const FontSpec font = arial(8);
    const FontSpec bold = arial(8, Black, true);
    // Both lambdas turn a line index into a y position (line * LineStep) and use the plain 8-point
    // font. Only the name is drawn bold, through fieldElement() called directly.
    const auto field = [&font](int x, int line, int width, const QString& value,
                               const QString& picture) {
        return fieldElement(x, line * LineStep, width, value, picture, font);
    };
    const auto text = [&font](int x, int line, const QString& value) {
        return textElement(x, line * LineStep, value, font);
    };
    // The extra 60 leaves room below the last line: for lines = 5 the band is 5 * 165 + 60 = 885
    // high.
    Band band{name, BandKind::Detail, lines * LineStep + 60, {}};
    auto& e = band.elements;
    e = {field(0, 0, 480, QStringLiteral("CLI:CODIGO"), QString::fromLatin1(CodePicture)),
         fieldElement(600, 0, 3600, QStringLiteral("CLI:NOME"), QStringLiteral("s50"), bold),
         field(4300, 0, 900, QStringLiteral("CLI:TELEFONES"), QStringLiteral("s10")),
         field(5300, 0, 900, QStringLiteral("CLI:CELULAR"), QStringLiteral("s10")),
         field(6600, 0, 800, QStringLiteral("CLI:DATANASCIMENTO"),
               QString::fromLatin1(DatePicture)),
         field(600, 1, 3300, QStringLiteral("CLI:ENDERECO"), QStringLiteral("s50")),
         field(4000, 1, 450, QStringLiteral("CLI:NUMERO"), QStringLiteral("s5")),
         field(4500, 1, 1300, QStringLiteral("CLI:COMPLEMENTO"), QStringLiteral("s15")),
         text(6000, 1, QStringLiteral("Status:")),
         field(6500, 1, 600, statusField,
               statusField == QStringLiteral("CLI:STATUS") ? QStringLiteral("n3")
                                                           : QStringLiteral("s5")),
         field(600, 2, 2000, QStringLiteral("CLI:BAIRRO"), QStringLiteral("s30")),
         field(2700, 2, 2000, QStringLiteral("CLI:CIDADE"), QStringLiteral("s30")),
         field(4800, 2, 300, QStringLiteral("CLI:UF"), QStringLiteral("s2")),
         text(5300, 2, QStringLiteral("Cep.:")),
         field(5700, 2, 800, QStringLiteral("CLI:CEP"), QStringLiteral("@p#####.###p"))};
    if (lines >= 5) {
        e.push_back(text(600, 3, QStringLiteral("CNPJ/CPF:")));
        e.push_back(field(1350, 3, 1500, QStringLiteral("CLI:CNPJ_CPF"), QStringLiteral("s20")));
        e.push_back(text(3300, 3, QStringLiteral("Inscrição (E/M):")));
        e.push_back(
            field(4500, 3, 1500, QStringLiteral("CLI:INSCRICAO_EM"), QStringLiteral("s20")));
        e.push_back(text(600, 4, QStringLiteral("E-mail:")));
        e.push_back(field(1200, 4, 6200, QStringLiteral("CLI:E_MAIL"), QStringLiteral("s80")));
    }
    return band;
}

// The procedure's name and the PDF it writes.
ReportProcedureSettings listagemClientesSettings()
{
    return reportSettings(QStringLiteral("ListagemClientes"),
                          QStringLiteral("ListagemClientes.PDF"));
}

// The job owns nothing of context: its tables stay the context's, so the context must outlive the
// job.
std::unique_ptr<ReportJob> makeListagemClientes(shell::ProcedureContext& context,
                                                const shell::ReportRange& range)
{
    return std::make_unique<ListagemClientes>(context, range);
}

} // namespace reports
