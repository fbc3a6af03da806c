#pragma once
// The procedures that windows call by name from code, each name declared once. Code that calls
// a procedure by name uses these constants (the menu, the toolbar and the quick-access panel
// name theirs in their own tables), and the program's wiring test resolves every one of them
// against the procedures the program registers or the print service answers, so a misspelled
// name fails the build's tests instead of showing "Procedure não definida" at the counter.

namespace shell::called {

// One line per name: it declares the constant (the procedure's own name, kept exactly) and
// lists it for the wiring test.
#define SHELL_CALLED_PROCEDURES(X)                                                             \
    X(CadastraItensServico)   /* the order form's garment items */                            \
    X(CadastraMarcas)         /* the brand picker's record form */                             \
    X(CadastraServico)        /* the order form, from the order and settled-order browses */   \
    X(CadastraVistorias)      /* the remarks picker's record form */                           \
    X(ExportaExcel)           /* the price browse's spreadsheet export */                      \
    X(LookupEntregador)       /* the deliverer lookup of forms and report ranges */            \
    X(MenuAcessoRapido)       /* the quick-access panel the frame opens at its start */        \
    X(MudaEntregador)         /* the order browse's change of deliverer */                     \
    X(PesquisaClientes)       /* the client lookup of forms, report ranges and grids */

// The order printing procedures, which the order form and the settled-orders browse ask the
// print service for (ShellServices::printOrder) and the print service answers by these same
// constants; the wiring test checks that it answers every one.
#define SHELL_CALLED_PRINT_PROCEDURES(X)                                                       \
    X(ImprimeEtiquetaLavavel)   /* the washable tags an order's garments still owe */        \
    X(MostraRecibo)             /* the receipt window of an order opened for change */       \
    X(PrintOrderNoteText)       /* the text note on the receipt printer's port */            \
    X(RelatorioServico)         /* the graphic note */                                       \
    X(RelatorioServicoLP1_USB)  /* the text note through a Windows-style receipt printer */

#define SHELL_DECLARE_CALLED_PROCEDURE(name) inline constexpr char name[] = #name;
SHELL_CALLED_PROCEDURES(SHELL_DECLARE_CALLED_PROCEDURE)
SHELL_CALLED_PRINT_PROCEDURES(SHELL_DECLARE_CALLED_PROCEDURE)
#undef SHELL_DECLARE_CALLED_PROCEDURE

#define SHELL_LIST_CALLED_PROCEDURE(name) name,
// Every window procedure name above, in the same order.
inline constexpr const char* All[] = {SHELL_CALLED_PROCEDURES(SHELL_LIST_CALLED_PROCEDURE)};
// Every order printing name above, in the same order.
inline constexpr const char* Prints[] = {
    SHELL_CALLED_PRINT_PROCEDURES(SHELL_LIST_CALLED_PROCEDURE)};
#undef SHELL_LIST_CALLED_PROCEDURE

} // namespace shell::called
