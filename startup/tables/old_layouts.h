#pragma once
// The history of the tables stored in more than one record layout: every layout a stored file
// of a table listed below may still have, oldest first and current last, as plain declarations
// used only by the layout conversion.
//
// Each earlier layout is written out in full beside its table's declaration and never derived
// from the current one: changing a declaration leaves its history as it was. Whoever changes a
// stored layout adds the layout the files had until then to the history (the stored-layouts
// test names the table).

#include "platform/tables/declaration.h"

#include <QString>

#include <vector>

namespace startup {

// A value an older layout let two records share and a unique key of a newer layout holds once
// (the clients' telephones, now compared by their digits). The conversion keeps it with the
// record copied first; the other record's text of `field` moves to the note `note`, on a line
// of its own after `noteLabel`, or, when the note has no room for it, to `spare` when that is
// blank. Nothing typed is lost, and the end of the conversion names both records.
struct MovedAside {
    QString key;        // "CHAVE_04"
    QString field;      // "TELEFONES"
    QString note;       // "OBS"
    QString noteLabel;  // "Telefone repetido: "
    QString spare;      // "CELULAR"
    QString told;       // the lines before the pairs in the message at the end ("|" breaks)
    QString advice;     // the line after them
};

struct LayoutVersion {
    QString name;                    // "SERVICOVER1"
    platform::tables::TableDecl decl;
    // Held open as a temporary file while records of older layouts pass through it (the
    // ITENS layout that first carried the photo).
    bool intermediate = false;
    // Of the current layout: the values its unique keys hold once that older layouts did not.
    std::vector<MovedAside> movedAside = {};
};

// One field of an earlier layout as its history writes it.
struct StoredField {
    const char* name;
    platform::tables::FieldType type;
    int size = 0;   // characters of STRING and MEMO, digits of DECIMAL
    int places = 0; // places of DECIMAL
};

// Where and how a table's files are stored: the same in every layout of its history.
struct StoredFile {
    const char* label;
    const char* prefix;
    const char* file;
    platform::tables::CodePage codePage;
    platform::tables::OwnerRole owner;
};

// The declaration of an earlier layout from its fields and keys.
platform::tables::TableDecl storedLayout(const StoredFile& file, std::vector<StoredField> fields,
                                         std::vector<platform::tables::KeyDef> keys);

// Oldest first; the last entry is the current declaration. Layouts whose structure equals a
// newer one stay in the lists: the record conversion steps through each.
// CLIENTESVER1..3: the telephones held 10 characters, CHAVE_04 compared them as typed and
// CHAVE_02 the names in the upper-case order; then CHAVE_04 took telephones without a digit in.
const std::vector<LayoutVersion>& clientesLayouts();
// SERVICOVER1..5: the first lacks the key CHAVE_08, the first three the flag INCOMPLETO, the
// first four held the telephone in 10 characters and ordered CHAVE_04 in upper case.
const std::vector<LayoutVersion>& servicoLayouts();
// ITENSVER1..3: the first lacks the photo IMAGEM.
const std::vector<LayoutVersion>& itensLayouts();
// PAGAMENTOVER1..8: 1, 5, 6 and 7 lack the key CHAVE_02.
const std::vector<LayoutVersion>& pagamentoLayouts();
// ENTREGADORVER1..2, ROUPAVER1..2, TECIDOVER1..2, CORVER1..2, MARCAVER1..2, PRECOVER1..2: the
// first kept the keys on names in the upper-case order (accented letters after Z).
const std::vector<LayoutVersion>& entregadorLayouts();
const std::vector<LayoutVersion>& roupaLayouts();
const std::vector<LayoutVersion>& tecidoLayouts();
const std::vector<LayoutVersion>& corLayouts();
const std::vector<LayoutVersion>& marcaLayouts();
const std::vector<LayoutVersion>& precoLayouts();
// USUARIOVER1..5: the end fields ETIQUETA_IMPRESSORA, ROL_IMPRESSORA and NUMSANGRIA were added
// one by one; MODEM_VELOCIDADE was a ULONG in the first two.
const std::vector<LayoutVersion>& usuarioLayouts();

// Every table with a history, in the order the conversion checks them at start.
struct TableHistory {
    const char* label; // as the opening routine names the table
    const std::vector<LayoutVersion>& (*layouts)();
};
const std::vector<TableHistory>& tableHistories();

} // namespace startup
