#pragma once
// PrintOrderNoteText's note as the bytes it sends: the port layout for a receipt printer on a
// parallel or serial port (ESC/P codes, left margin 5, 50 characters a line, no accents)
// and the file layout of "ROL.TXT" (no codes, left margin 3, 42 characters a line, accents kept
// in the fixed texts, Windows-1252), in the open, second-copy, deposit and paid variants.

#include "printing/order_note.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace startup {
struct UsuarioRecord;
}

namespace printing {

enum class NoteLayout { Port, File };

// One write of the note: a text line (CR LF follows) or printer codes (written as they are).
struct NoteWrite {
    QByteArray bytes;
    bool lineEnd = true;
    friend bool operator==(const NoteWrite&, const NoteWrite&) = default;
};

// The data lines' letters without accents ("Ç" as "C", "ã" as "a", "º" as "o").
QString foldAccents(const QString& text);

// The fixed texts of the note, by layout: each list is printed line by line.
QStringList leatherNotice(NoteLayout layout);        // "ATENCAO" / "ATENÇÃO" first
QStringList dyeingNotice(NoteLayout layout);
QStringList stainedAcknowledgement(NoteLayout layout);
QStringList termsOfService(NoteLayout layout);       // the 30-day line(s) included, blank between

// The widest line content of a layout (margin aside): 50 for ports, 42 for the file.
int noteWidth(NoteLayout layout);

// The whole note, in order. `state` is the receipt state (see ReceiptState); `today` and
// `now` stamp the date line.
std::vector<NoteWrite> textNote(const OrderNote& note, const startup::UsuarioRecord& shop,
                                int state, NoteLayout layout, platform::DayNumber today,
                                platform::ClockTime now);

// The bytes the writes put on the wire or in the file, one after the other.
QByteArray noteBytes(const std::vector<NoteWrite>& writes);

} // namespace printing
