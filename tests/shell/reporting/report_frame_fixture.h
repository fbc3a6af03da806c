#pragma once
// What the report frame tests share: a program state over real folders, an operator who answers
// the report's questions from a script, and a delivery that keeps what reached the preview, the
// printer and the files (and can write the previewed pages as a PDF).

#include "platform/report/page_queue.h"
#include "platform/tables/typed.h"
#include "shell/reporting/report_runner.h"
#include "shell/procedure_context.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frame_fixture.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace report_frame_test {

// The report frame and the page composer need no GUI; the application object of the domain
// tests only names the program.
inline void coreApp()
{
    static int argc = 1;
    static char name[] = "report_frame_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

inline const QString PreviewQuestion = QStringLiteral("Deseja PREVISÃO deste relatório ?");
inline const QString CancelQuestion =
    QStringLiteral("Tem Certeza que deseja CANCELAR este Relatório ?");
inline const QString PartialQuestion = QStringLiteral(
    "Cancelamento do Relatório Solicitado !||Deseja a Previsão do Relatório até aqui ?");

constexpr int Yes = 1;
constexpr int No = 2;
constexpr int CancelOrIgnore = 3;

// Answers by question text, in turn; a question without an answer left gets the first button.
class ScriptedQuestions final : public shell::reporting::ReportQuestions {
public:
    std::map<QString, std::deque<int>> answers;
    std::optional<shell::reporting::ReportOutput> output = shell::reporting::ReportOutput::Paper;
    QStringList asked;
    std::vector<shell::reporting::ReportQuestion> questions;
    int outputChoices = 0;

    int ask(const shell::reporting::ReportQuestion& q) override
    {
        asked << q.text;
        questions.push_back(q);
        auto it = answers.find(q.text);
        if (it == answers.end() || it->second.empty())
            return 1;
        const int a = it->second.front();
        it->second.pop_front();
        return a;
    }
    std::optional<shell::reporting::ReportOutput> chooseOutput(
        const std::vector<shell::reporting::ReportOutput>&) override
    {
        ++outputChoices;
        return output;
    }
};

// Keeps every page's text; `previewed`, when set, is given the previewed pages (a window test
// writes them as a PDF).
class RecordingDelivery final : public shell::reporting::ReportDelivery {
public:
    bool printFromPreview = false;
    std::function<void(platform::report::PageQueue&)> previewed;
    int previews = 0;
    int prints = 0;
    int files = 0;                // files written for an output chosen before the run
    QStringList pages;            // the text of the pages previewed or printed
    int previewCopies = 0;        // the copies the last preview's "Cópias" was given
    std::vector<int> printOrder;  // the pages the last print sent, in order, a copy after another

    bool preview(platform::report::PageQueue& queue,
                 const shell::reporting::PreviewCall& call) override
    {
        ++previews;
        previewCopies = call.copies;
        keep(queue);
        if (previewed)
            previewed(queue);
        return printFromPreview;
    }
    bool print(platform::report::PageQueue& queue, const std::vector<int>& order,
               const QString&) override
    {
        ++prints;
        printOrder = order;
        keep(queue);
        return true;
    }
    bool writeFile(shell::reporting::ReportOutput, platform::report::PageQueue&,
                   const QString&) override
    {
        ++files;
        return true;
    }

private:
    void keep(platform::report::PageQueue& queue)
    {
        pages.clear();
        for (int i = 0; i < queue.size(); ++i)
            pages << queue.pageText(i);
    }
};

// A report's questions put to a scripted operator the test keeps.
class ForwardingQuestions final : public shell::reporting::ReportQuestions {
public:
    explicit ForwardingQuestions(ScriptedQuestions& to) : m_to(to) {}
    int ask(const shell::reporting::ReportQuestion& q) override { return m_to.ask(q); }
    std::optional<shell::reporting::ReportOutput>
    chooseOutput(const std::vector<shell::reporting::ReportOutput>& outputs) override
    {
        return m_to.chooseOutput(outputs);
    }

private:
    ScriptedQuestions& m_to;
};

// A report's pages handed to a recording delivery the test keeps; `onPreview`, when set, runs
// as the preview opens.
class ForwardingDelivery final : public shell::reporting::ReportDelivery {
public:
    explicit ForwardingDelivery(RecordingDelivery& to, std::function<void()> onPreview = {})
        : m_to(to), m_onPreview(std::move(onPreview))
    {
    }
    bool preview(platform::report::PageQueue& pages,
                 const shell::reporting::PreviewCall& call) override
    {
        if (m_onPreview)
            m_onPreview();
        return m_to.preview(pages, call);
    }
    bool print(platform::report::PageQueue& pages, const std::vector<int>& order,
               const QString& title) override
    {
        return m_to.print(pages, order, title);
    }
    bool writeFile(shell::reporting::ReportOutput output, platform::report::PageQueue& pages,
                   const QString& preset) override
    {
        return m_to.writeFile(output, pages, preset);
    }

private:
    RecordingDelivery& m_to;
    std::function<void()> m_onPreview;
};

// The shop's settings record with its company name.
inline startup::UsuarioRecord shopSettings(const QString& companyName)
{
    startup::UsuarioRecord r;
    r.usuarioEmpresa = companyName;
    return r;
}

// Writes `rows` into the table of `def` through `context` in one transaction, opening and
// releasing the table by its use counter.
template <class R>
void addRows(shell::ProcedureContext& context, const platform::tables::TableDef<R>& def,
             const std::vector<R>& rows)
{
    auto& table = context.useTable(def);
    {
        platform::tables::Transaction tx(context.tables(), {&table}, 5000);
        for (const R& row : rows) {
            table.rec = row;
            const auto status = table.add();
            if (!status)
                throw std::runtime_error(status.runtimeText.toStdString());
        }
        if (!tx.commit())
            throw std::runtime_error("commit failed");
    }
    context.releaseTable(table);
}

} // namespace report_frame_test
