// The catalogue browses.
#include "registers/ui/catalogue_browse.h"

#include "registers/ui/browse_sorts.h"
#include "registers/ui/catalogue_form.h"
#include "startup/tables/tecido.h"

namespace registers {

namespace frames = shell::frames;

// Coded catalogues (brands and remarks) get two tab labels and two sorts, listed in the same
// order: CHAVE_01 with a step locator, then CHAVE_02 with an incremental entry locator. The others
// get one tab and one sort on CHAVE_02, with an incremental locator and a stepped thumb.
frames::BrowseWindowSettings CatalogueBrowse::browseSettings(const CatalogueKind& kind)
{
    frames::BrowseWindowSettings s;
    // Only a guarded kind passes the standard rights items; every other kind passes an empty
    // string.
    s.setup = {kind.browse, kind.guarded ? frames::standardRightsItems() : QString(), 1, true,
               true};
    s.title = kind.caption;
    s.layoutNumber = 11;
    s.listFormat = kind.listFormat;
    s.columnFields = kind.columnFields;
    if (kind.coded) {
        s.tabs = {QStringLiteral("&1-Código"), QStringLiteral("&2-Descrição")};
        s.list.sorts = {keyOrder("CHAVE_01", frames::LocatorKind::Step),
                        keyOrder("CHAVE_02", frames::LocatorKind::EntryIncremental)};
    } else {
        s.tabs = {QStringLiteral("Tab1")};
        s.list.sorts = {
            keyOrder("CHAVE_02", frames::LocatorKind::Incremental, frames::ThumbKind::Steps)};
    }
    return s;
}

// The settings are built in a lambda that is called at once, because the base class needs them
// before m_kind exists.
CatalogueBrowse::CatalogueBrowse(shell::ProcedureContext& context, Catalogue catalogue,
                                 QWidget* parent)
    : BrowseWindow(context,
                   [&] {
                       frames::BrowseWindowSettings s = browseSettings(catalogueKind(catalogue));
                       // The form runs with the browse's insert right, and a change moves in
                       // the order the browse is in.
                       s.form = [this, catalogue](shell::ProcedureContext& c)
                           -> shell::ProcedureWindow* {
                           const CatalogueKind& kind = catalogueKind(catalogue);
                           // Only on a change does the form learn which order to move in: a coded
                           // browse's current sort at the moment the form is opened, or 1 for the
                           // others.
                           if (c.globalRequest() == shell::Request::Change)
                               c.setFormCallerOrder(kind.decl->label,
                                                    kind.coded ? currentSort() : 1);
                           // The form is given insertRightOf(this), so it follows the browse's
                           // insert right.
                           return new CatalogueForm(c, catalogue, insertRightOf(this));
                       };
                       return s;
                   }(),
                   parent),
      m_kind(catalogueKind(catalogue))
{
    // This resets the caller order to 0 for the catalogue's label each time a browse is built,
    // before any form sets it again.
    context.setFormCallerOrder(m_kind.decl->label, 0);
    attachTable(useCatalogueTable(frame(), catalogue));
    // The garment browse also opens the fabric table through the frame's use counters.
    if (m_kind.id == Catalogue::Roupa)
        useTable(startup::tecidoTable());
}

} // namespace registers
