#pragma once
// PesquisaTeste: a browse of the test table TESTE with the lines of the highlighted row in a
// child list below it, one running copy at a time and a form that adds a line, for the browse
// window's tests and for looking at it on a real screen.

#include "shell/frames/ui/browse_window.h"
#include "tests/shell/frames/frames_fixture.h"
#include "tests/shell/frames/items_fixture.h"

namespace frames_test {

// The record form of the test browse: it adds a line under the record it was called for
// and ends, as a form that changes an order's items does.
class AddLineForm final : public shell::ProcedureWindow {
public:
    explicit AddLineForm(shell::ProcedureContext& context)
        : ProcedureWindow(context, {QStringLiteral("CadastraTeste"), {}, 2, true, false})
    {
    }

protected:
    void onOpened() override
    {
        auto& lines = useTable(testeItemTable());
        lines.rec = {context().tables().table(testeTable()).rec.codigo, 100,
                     QStringLiteral("Acrescentada")};
        finish(lines.add() ? shell::Response::Completed : shell::Response::Cancelled);
    }
};

class TesteBrowse final : public shell::frames::BrowseWindow {
public:
    explicit TesteBrowse(shell::ProcedureContext& context,
                         shell::frames::BrowseWindowSettings settings = browseSettings())
        : BrowseWindow(context, std::move(settings))
    {
        attachTable(useTable(testeTable()));
        attachChildTable(useTable(testeItemTable()));
    }

    static shell::frames::BrowseWindowSettings browseSettings()
    {
        using namespace shell::frames;
        BrowseWindowSettings s;
        s.setup = {QStringLiteral("PesquisaTeste"), {}, 1, true, false};
        s.title = QStringLiteral("Pesquisa TESTE");
        s.listFormat = QStringLiteral("40C|_M*~Código:~C(0)@n6@120L(1)|_M*~Nome:~L(3)@s30@");
        s.columnFields = {QStringLiteral("CODIGO"), QStringLiteral("NOME")};
        s.tabs = {QStringLiteral("&1-Código"), QStringLiteral("&2-Nome")};
        SortOrder byCode;
        byCode.key = QStringLiteral("CHAVE_01");
        byCode.locator = LocatorKind::EntryIncremental;
        SortOrder byName;
        byName.key = QStringLiteral("CHAVE_03");
        byName.locator = LocatorKind::Incremental;
        s.list.sorts = {byCode, byName};
        ChildListSettings lines;
        lines.listFormat =
            QStringLiteral("30C|_M*~Linha:~C(0)@n4@100L(1)|_M*~Descrição:~L(3)@s20@");
        lines.columnFields = {QStringLiteral("LINHA"), QStringLiteral("DESCRICAO")};
        lines.listTip = QStringLiteral("Linhas do registro iluminado");
        lines.mainFields = {QStringLiteral("CODIGO")};
        lines.list.sorts = lineListSettings().sorts;
        s.child = lines;
        s.form = [](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
            return new AddLineForm(c);
        };
        s.singleCopy = true;
        return s;
    }
};

} // namespace frames_test
