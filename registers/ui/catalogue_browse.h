#pragma once
// The browses of the five catalogue tables on the browse frame: PesquisaRoupas, PesquisaTecido,
// PesquisaCor, PesquisaMarcas and PesquisaVistorias. Garments, fabrics and colours list their
// name in name order; brands and remarks their code and description, on a tab each. Only the
// garment browse guards its buttons with the operator's rights; the remark browse, opened to
// select, hands the chosen remark back.

#include "registers/catalogue.h"

#include "shell/frames/ui/browse_window.h"

namespace registers {

class CatalogueBrowse final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    CatalogueBrowse(shell::ProcedureContext& context, Catalogue catalogue,
                    QWidget* parent = nullptr);

    const CatalogueKind& kind() const { return m_kind; }
    // The browse's settings (the form factory aside).
    static shell::frames::BrowseWindowSettings browseSettings(const CatalogueKind& kind);

private:
    const CatalogueKind& m_kind;
};

} // namespace registers
