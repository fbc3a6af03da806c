// The toolbar set-ups of browses and forms.
#include "shell/frames/toolbar_setup.h"

namespace shell::frames {

namespace {

// Builds the base every set-up starts from: each code from Insert (2000) to Help (2012) gets an
// explicit false, so `enabled` holds all 13 codes and `isEnabled` never depends on a missing key.
ToolbarSetup allDisabled()
{
    ToolbarSetup setup;
    // The loop depends on the codes being consecutive integers from Insert to Help.
    for (int code = ToolbarCode::Insert; code <= ToolbarCode::Help; ++code)
        setup.enabled[code] = false;
    return setup;
}

} // namespace

ToolbarSetup browseToolbar(bool insert, bool change, bool remove, bool select)
{
    ToolbarSetup setup = allDisabled();
    // Last (2004) to Locate (2010) are the seven moves a browse always offers; History (2011)
    // keeps the false from `allDisabled`.
    for (int code = ToolbarCode::Last; code <= ToolbarCode::Locate; ++code)
        setup.enabled[code] = true;
    // Insert, change, delete and select follow whatever the caller reports about the browse's own
    // buttons.
    setup.enabled[ToolbarCode::Insert] = insert;
    setup.enabled[ToolbarCode::Change] = change;
    setup.enabled[ToolbarCode::Delete] = remove;
    setup.enabled[ToolbarCode::Select] = select;
    setup.enabled[ToolbarCode::Help] = true;
    // Only Insert and the six page and row moves get a tip; Change, Delete, Select, Locate and
    // Help stay out of `tips`.
    setup.tips = {{ToolbarCode::Insert, QStringLiteral("Incluir novo registro")},
                  {ToolbarCode::Last, QStringLiteral("Ir para a última página")},
                  {ToolbarCode::First, QStringLiteral("Ir para a primeira página")},
                  {ToolbarCode::PageDown, QStringLiteral("Ir para a próxima página")},
                  {ToolbarCode::PageUp, QStringLiteral("Ir para a página anterior")},
                  {ToolbarCode::Next, QStringLiteral("Ir para o próximo registro")},
                  {ToolbarCode::Previous, QStringLiteral("Ir para o registro anterior")}};
    return setup;
}

ToolbarSetup formToolbar(Request entryRequest)
{
    ToolbarSetup setup = allDisabled();
    setup.enabled[ToolbarCode::History] = true;
    // On an insert, Next and Insert do the same thing (save, then insert another), so they share
    // one tip.
    if (entryRequest == Request::Insert) {
        const QString tip = QStringLiteral("Grava registro e inclui outro");
        setup.enabled[ToolbarCode::Next] = true;
        setup.enabled[ToolbarCode::Insert] = true;
        setup.tips = {{ToolbarCode::Next, tip}, {ToolbarCode::Insert, tip}};
    } else if (entryRequest == Request::Change) {
        // Last to Previous is 2004 to 2009, so Locate (2010) stays disabled on a change.
        for (int code = ToolbarCode::Last; code <= ToolbarCode::Previous; ++code)
            setup.enabled[code] = true;
        setup.enabled[ToolbarCode::Insert] = true;
        setup.tips = {
            {ToolbarCode::Last, QStringLiteral("Grava alterações e vai para o último registro")},
            {ToolbarCode::First, QStringLiteral("Grava alterações e vai para o primeiro registro")},
            {ToolbarCode::PageDown, QStringLiteral("Grava alterações e avança uma página")},
            {ToolbarCode::PageUp, QStringLiteral("Grava alerações e recua uma página")},
            {ToolbarCode::Next, QStringLiteral("Grava alterações e vai para o próximo registro")},
            {ToolbarCode::Previous,
             QStringLiteral("Grava alterações e vai para o registro anterior")},
            {ToolbarCode::Insert, QStringLiteral("Grava este registro e inclui um novo")}};
    }
    // Any request other than Insert or Change comes back with History alone enabled and no tips.
    return setup;
}

} // namespace shell::frames
