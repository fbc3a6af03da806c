// PAGAMENTO and PAGX: the one list of the payment's columns and keys.
#include "startup/tables/pagamento.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = PagamentoRecord;

// Shared by PAGAMENTO and PAGX so the bulk-deletion copy keeps every field and key of the
// payments.
std::vector<Column<R>> pagamentoColumns()
{
    // Same order and text widths as pagamentoFields11. DATAPAGAMENTO goes through longDate,
    // matching the LONG it is stored in.
    return {column("NUMEROSERVICO", &R::numeroServico),
            column("CODIGOENTREGADOR", &R::codigoEntregador),
            text("FORMAPAGAMENTO", &R::formaPagamento, 20),
            column("VALORPARCELA", &R::valorParcela),
            text("NRBANCO", &R::nrBanco, 6),
            text("NOMEBANCO", &R::nomeBanco, 30),
            text("NRAGENCIA", &R::nrAgencia, 8),
            text("NRCONTACORRENTE", &R::nrContaCorrente, 15),
            text("NRCHEQUE", &R::nrCheque, 20),
            text("SINAL", &R::sinal, 1),
            longDate("DATAPAGAMENTO", &R::dataPagamento)};
}

std::vector<KeyDef> pagamentoKeys()
{
    // CHAVE_01 groups an order's payments under the deliverer code, then the order number.
    // CHAVE_02 orders payments by date. Note the index is named INDICE_1 here, where the items use
    // INDICE_01.
    return {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"}),
            dupKey("CHAVE_02", {"DATAPAGAMENTO"}), dynamicKey("INDICE_1")};
}

} // namespace

// Payments keep ANSI text, unlike orders and items.
const TableDef<PagamentoRecord>& pagamentoTable()
{
    // Built once on first call; later calls return the same definition.
    static const TableDef<PagamentoRecord> def{
        {.label = "PAGAMENTO", .prefix = "PAG", .file = "PAGAMENT", .codePage = CodePage::Ansi,
         .owner = OwnerRole::DataFile},
        pagamentoColumns(), pagamentoKeys()};
    return def;
}

// PAGX differs from PAGAMENTO only in label, prefix and file name, EXCPAG.
const TableDef<PagamentoRecord>& pagxTable()
{
    static const TableDef<PagamentoRecord> def{
        {.label = "PAGX", .prefix = "PAGX", .file = "EXCPAG", .codePage = CodePage::Ansi,
         .owner = OwnerRole::DataFile},
        pagamentoColumns(), pagamentoKeys()};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of PAGAMENTO, as the files of earlier versions store them.

namespace {

// Repeats the label, prefix, file, ANSI code page and owner of pagamentoTable for every stored
// layout, so the history does not derive them from the current declaration.
constexpr StoredFile PagamentoFile{"PAGAMENTO", "PAG", "PAGAMENT", CodePage::Ansi,
                                   OwnerRole::DataFile};

// The 11 fields (118 bytes) of every layout.
std::vector<StoredField> pagamentoFields11()
{
    using enum FieldType;
    // Decimal sizes are digits, then places: VALORPARCELA is nine digits with two places.
    // NUMEROSERVICO has nine digits here, where the stored items keep seven.
    return {{"NUMEROSERVICO", Decimal, 9, 0}, {"CODIGOENTREGADOR", Long},
            {"FORMAPAGAMENTO", String, 20},   {"VALORPARCELA", Decimal, 9, 2},
            {"NRBANCO", String, 6},           {"NOMEBANCO", String, 30},
            {"NRAGENCIA", String, 8},         {"NRCONTACORRENTE", String, 15},
            {"NRCHEQUE", String, 20},         {"SINAL", String, 1},
            {"DATAPAGAMENTO", Long}};
}

// Without the date key CHAVE_02.
TableDecl pagamentoByOrder()
{
    return storedLayout(PagamentoFile, pagamentoFields11(),
                        {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"})});
}

// None of the stored layouts carries the dynamic index INDICE_1 of the current declaration.
TableDecl pagamentoByOrderAndDate()
{
    return storedLayout(PagamentoFile, pagamentoFields11(),
                        {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"}),
                         dupKey("CHAVE_02", {"DATAPAGAMENTO"})});
}

} // namespace

// Each call to pagamentoByOrder or pagamentoByOrderAndDate builds a separate declaration, so equal
// layouts are separate values. Only PAGAMENTOVER8 comes from pagamentoTable and follows its
// changes.
const std::vector<LayoutVersion>& pagamentoLayouts()
{
    // Calling pagamentoTable inside this initializer builds that definition first if nothing has
    // yet.
    static const std::vector<LayoutVersion> layouts = {
        {QStringLiteral("PAGAMENTOVER1"), pagamentoByOrder()},
        {QStringLiteral("PAGAMENTOVER2"), pagamentoByOrderAndDate()},
        {QStringLiteral("PAGAMENTOVER3"), pagamentoByOrderAndDate()},
        {QStringLiteral("PAGAMENTOVER4"), pagamentoByOrderAndDate()},
        {QStringLiteral("PAGAMENTOVER5"), pagamentoByOrder()},
        {QStringLiteral("PAGAMENTOVER6"), pagamentoByOrder()},
        {QStringLiteral("PAGAMENTOVER7"), pagamentoByOrder()},
        {QStringLiteral("PAGAMENTOVER8"), pagamentoTable().decl()}};
    return layouts;
}

} // namespace startup
