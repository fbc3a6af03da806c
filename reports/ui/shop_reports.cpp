// The shop's reports as procedures the menu starts.

#include "reports/ui/shop_reports.h"

#include "reports/clientes_movimento.h"
#include "reports/listagem_clientes.h"
#include "reports/notas_pagas.h"
#include "reports/ranking_itens.h"
#include "reports/relatorio_aniversariante.h"
#include "reports/relatorio_canceladas.h"
#include "reports/relatorio_recebimentos.h"
#include "reports/relatorio_recebimentos_resumido.h"
#include "reports/ui/selection_window.h"

#include "shell/reporting/ui/report_windows.h"

#include <memory>

namespace reports {

using namespace shell::reporting;
using shell::ReportRange;

namespace {

using Kind = SelectionKind;
using RangeJob = std::function<std::unique_ptr<ReportJob>(shell::ProcedureContext&,
                                                          const ReportRange&)>;
using Collector = std::function<std::unique_ptr<ItemCollector>(shell::ProcedureContext&,
                                                                const ReportRange&)>;
using RowsJob = std::function<std::unique_ptr<ReportJob>(
    shell::ProcedureContext&, const ReportRange&, SelectedItemsQueue)>;
using Run = decltype(SelectionSetup::run);

// The field keeps the default "Até:" as its `beside` label. It is only shown when the prompt is
// empty.
SelectionField number(Kind kind, const char* name, const QString& prompt,
                      std::int32_t ReportRange::*value, const QString& tip = {},
                      bool checkDeliverer = false)
{
    SelectionField f;
    f.kind = kind;
    f.name = QString::fromLatin1(name);
    f.prompt = prompt;
    f.tip = tip;
    f.number = value;
    f.checkDeliverer = checkDeliverer;
    return f;
}

SelectionField text(Kind kind, const char* name, const QString& prompt,
                    QString ReportRange::*value, const QString& tip = {})
{
    SelectionField f;
    f.kind = kind;
    f.name = QString::fromLatin1(name);
    f.prompt = prompt;
    f.tip = tip;
    f.text = value;
    return f;
}

// The year beside its month: "Mês/Ano".
SelectionField year(const char* name, std::int32_t ReportRange::*value, const QString& tip)
{
    // The empty prompt places the year beside the month before it, with "/" between them instead
    // of "Até:".
    SelectionField f = number(Kind::Year, name, {}, value, tip);
    f.beside = QStringLiteral("/");
    return f;
}

// These are help tips, not labels: the tips for the lower and upper field of a pair.
const QString Lower = QStringLiteral("Limite menor");
const QString Upper = QStringLiteral("Limite superior");
// The captions of the selection group.
const QString Select = QStringLiteral("Selecione");
const QString SelectPeriod = QStringLiteral("Selecione o período");

// Numero1 opens the row and Numero2 sits beside it. `check` applies to both, which sends unknown
// codes in either field to the deliverer lookup.
std::vector<SelectionField> deliverers(bool check)
{
    return {number(Kind::Deliverer, "Numero1", QStringLiteral("Entregador, de:"),
                   &ReportRange::numero1, Lower, check),
            number(Kind::Deliverer, "Numero2", {}, &ReportRange::numero2, Upper, check)};
}

// The two dates share a row. The prompt can be changed, as the movement reports do with "Data,
// de:".
std::vector<SelectionField> period(const QString& prompt = QStringLiteral("Período,  de:"))
{
    return {number(Kind::Date, "Data1", prompt, &ReportRange::data1,
                   QStringLiteral("Data Inicial do Período")),
            number(Kind::Date, "Data2", {}, &ReportRange::data2,
                   QStringLiteral("Data Final do Período"))};
}

std::vector<SelectionField> orderNumbers()
{
    return {number(Kind::OrderNumber, "Numero3", QStringLiteral("Notas, de:"),
                   &ReportRange::numero3),
            number(Kind::OrderNumber, "Numero4", {}, &ReportRange::numero4)};
}

// The pairs are the ones applyChoice switches. Both neighbourhoods have prompts, so each takes its
// own row and the second is labelled by its prompt. The postal codes share one row.
std::vector<SelectionField> neighbourhoods()
{
    return {text(Kind::Neighbourhood, "BAIRRO1", QStringLiteral("Bairro, de:"),
                 &ReportRange::bairro1),
            text(Kind::Neighbourhood, "BAIRRO2", QStringLiteral("Até:"), &ReportRange::bairro2),
            text(Kind::PostalCode, "CEP1", QStringLiteral("CEP, de:"), &ReportRange::cep1),
            text(Kind::PostalCode, "CEP2", {}, &ReportRange::cep2)};
}

// Order matters: it sets the layout, which field of a kind is the lower bound in firstOpening, and
// the order in which acceptAll checks them.
std::vector<SelectionField> joined(std::initializer_list<std::vector<SelectionField>> parts)
{
    std::vector<SelectionField> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The report read straight from its tables.
Run tableReport(std::function<ReportProcedureSettings()> settings, RangeJob make,
                ReportWindowsFactory windows)
{
    // `settings` is called again for each run. The snapshot is copied into the job's factory, and
    // the parent widget is not used.
    return [settings, make, windows](shell::ProcedureContext& context, QWidget*,
                                     const ReportRange& range) -> shell::ProcedureWindow* {
        return new ReportProcedure(
            context, settings(),
            [make, range](shell::ProcedureContext& c) { return make(c, range); }, windows);
    };
}

// The collection behind its progress window, then the report over the rows it handed over.
// A collection the operator stopped ends the run there: no report of part of the selection,
// and nothing more is asked.
Run collectedReport(ReportProcedureSettings settings, Collector collect, RowsJob make,
                    ReportWindowsFactory windows)
{
    return [settings, collect, make, windows](
               shell::ProcedureContext& context, QWidget* parent,
               const ReportRange& range) -> shell::ProcedureWindow* {
        // A shared pointer holds the rows so that the copyable job lambda can still move them out
        // later.
        auto rows = std::make_shared<SelectedItemsQueue>();
        {
            // The collector lives only inside this block and is destroyed before the report
            // procedure is built.
            auto collector = collect(context, range);
            SelectionProcess process({}, *collector);
            runSelection(process, parent);
            // A nullptr here is what makes the selection window finish as Cancelled.
            if (process.stopped())
                return nullptr;
            *rows = process.takeRows();
        }
        // The procedure makes its one job once: the rows move into it (a copy of a long
        // collection costs as much as collecting it).
        return new ReportProcedure(
            context, settings,
            [make, range, rows](shell::ProcedureContext& c) {
                return make(c, range, std::move(*rows));
            },
            windows);
    };
}

SelectionSetup rankingSetup(RankingBy by, ReportWindowsFactory windows)
{
    // Each ranking has its own procedure name, so each keeps its own range between windows.
    const bool byQuantity = by == RankingBy::Quantity;
    return {
        .procedureName = byQuantity ? QStringLiteral("RankingItens_qtde")
                                    : QStringLiteral("RankingItens_valor"),
        .title = byQuantity ? QStringLiteral("Grade do Ranking dos Itens por Quantidade")
                            : QStringLiteral("Grade do Ranking dos Itens por Valor"),
        .groupCaption = SelectPeriod,
        .fields = joined(
            {deliverers(false),
             {text(Kind::Client, "Cliente1", QStringLiteral("Cliente:"), &ReportRange::cliente1,
                   QStringLiteral("Primeiro limite do código")),
              number(Kind::Month, "Numero3", QStringLiteral("Mês/Ano, de:"),
                     &ReportRange::numero3, Lower),
              year("Numero4", &ReportRange::numero4, Lower),
              number(Kind::Month, "Numero5", QStringLiteral("Até:"), &ReportRange::numero5,
                     Upper),
              year("Numero6", &ReportRange::numero6, Upper),
              number(Kind::Count, "Numero7", QStringLiteral("Qtde de Itens a Mostrar:"),
                     &ReportRange::numero7, Upper)}}),
        .run = collectedReport(
            rankingSettings(by), makeRankingCollector,
            [by](shell::ProcedureContext& c, const ReportRange& r, SelectedItemsQueue rows) {
                return makeRanking(by, c, r, std::move(rows));
            },
            windows)};
}

SelectionSetup movementSetup(Movement movement, ReportWindowsFactory windows)
{
    const bool with = movement == Movement::With;
    // Both movement reports show the Bairro/CEP choice before the neighbourhood, postal code and
    // date fields.
    return {.procedureName = with ? QStringLiteral("Clientes_com_movimento")
                                  : QStringLiteral("Clientes_sem_movimento"),
            .title = with ? QStringLiteral("Clientes com Movimento")
                          : QStringLiteral("Clientes sem Movimento"),
            .groupCaption = Select,
            .fields = joined({neighbourhoods(), period(QStringLiteral("Data, de:"))}),
            .neighbourhoodChoice = true,
            .run = tableReport([movement] { return clientesMovimentoSettings(movement); },
                               [movement](shell::ProcedureContext& c, const ReportRange& range) {
                                   return makeClientesMovimento(movement, c, range);
                               },
                               windows)};
}

std::vector<SelectionSetup> setups(ReportWindowsFactory windows)
{
    std::vector<SelectionSetup> all;
    // Only this deliverer pair is left unchecked, so a code that is not on file goes through
    // without a lookup.
    all.push_back({.procedureName = QStringLiteral("NotasPagas"),
                   .title = QStringLiteral("Relatório de Notas Pagas"),
                   .groupCaption = SelectPeriod,
                   .fields = joined({deliverers(false), period()}),
                   .run = tableReport(notasPagasSettings, makeNotasPagas, windows)});
    all.push_back({.procedureName = QStringLiteral("Relatorio_canceladas"),
                   .title = QStringLiteral("Relatório de Notas Canceladas"),
                   .groupCaption = Select,
                   .fields = joined({deliverers(true), orderNumbers()}),
                   .run = collectedReport(relatorioCanceladasSettings(),
                                          makeCancelledOrdersCollector, makeRelatorioCanceladas,
                                          windows)});
    all.push_back(
        {.procedureName = QStringLiteral("RelatorioRecebimentos"),
         .title = QStringLiteral("Relatório de Entradas"),
         .groupCaption = SelectPeriod,
         .fields = joined(
             {{text(Kind::Client, "Cliente1", QStringLiteral("Cliente:"), &ReportRange::cliente1,
                    Lower)},
              deliverers(true), period(),
              {text(Kind::Garment, "Produto1", QStringLiteral("Roupa, de:"),
                    &ReportRange::produto1),
               text(Kind::Garment, "Produto2", {}, &ReportRange::produto2),
               text(Kind::Fabric, "Nome1", QStringLiteral("Tecido, de:"), &ReportRange::nome1),
               text(Kind::Fabric, "Nome2", {}, &ReportRange::nome2)}}),
         .run = collectedReport(relatorioRecebimentosSettings(), makeIntakeCollector,
                                makeRelatorioRecebimentos, windows)});
    all.push_back({.procedureName = QStringLiteral("RelatorioRecebimentos_resumido"),
                   .title = QStringLiteral("Relatório de Entradas - RESUMIDA"),
                   .groupCaption = Select,
                   .fields = joined({deliverers(true), orderNumbers()}),
                   .run = collectedReport(relatorioRecebimentosResumidoSettings(),
                                          makeIntakeSummaryCollector,
                                          makeRelatorioRecebimentosResumido, windows)});
    all.push_back({.procedureName = QStringLiteral("LimitaCliente"),
                   .title = QStringLiteral("Seleciona Clientes"),
                   .groupCaption = Select,
                   .fields = neighbourhoods(),
                   .neighbourhoodChoice = true,
                   .run = tableReport(listagemClientesSettings, makeListagemClientes, windows)});
    all.push_back({.procedureName = QStringLiteral("LimitaAniversariante"),
                   .title = QStringLiteral("Aniversariantes"),
                   .groupCaption = SelectPeriod,
                   .fields = period(),
                   .run = tableReport(relatorioAniversarianteSettings,
                                      makeRelatorioAniversariante, windows)});
    all.push_back(movementSetup(Movement::With, windows));
    all.push_back(movementSetup(Movement::Without, windows));
    all.push_back(rankingSetup(RankingBy::Quantity, windows));
    all.push_back(rankingSetup(RankingBy::Value, windows));
    return all;
}

} // namespace

void installShopReports(shell::AppState& app, ReportWindowsFactory windows)
{
    // A name that already has a procedure is kept, and this setup is skipped for it.
    for (SelectionSetup& setup : setups(windows)) {
        auto& slot = app.services.procedures[setup.procedureName];
        if (slot)
            continue;
        // Each slot keeps its own copy of the setup. Every start builds a new window from that
        // copy, with no parent.
        slot = [setup](shell::ProcedureContext& context) -> QWidget* {
            return new SelectionWindow(context, setup);
        };
    }
}

} // namespace reports
