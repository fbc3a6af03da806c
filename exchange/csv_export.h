#pragma once
// The CSV exports of the registers: the fields each export offers, the line builder that writes
// one field after another (text quoted with inner quotes doubled, numbers plain, other pictures
// formatted between quotes), the export file in code page 1252, and the run that reads a table
// in its stored order and writes one line per record.

#include "platform/tables/declaration.h"
#include "platform/tables/status.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::tables {
class TableInstance;
class View;
}

namespace exchange {

// How a field is written, by the second character of its picture: "S" text, "N" number,
// anything else formatted with the whole picture.
enum class ExportFieldKind { Text, Number, Formatted };
ExportFieldKind exportFieldKind(const QString& picture);

// What the picture display shows for a picture: "Alfa-num", "Numérico" or the picture itself.
QString exportKindText(const QString& picture);

// One field of an export: its name as offered ("CLI:NOME", "ROU:Codigo") and its picture.
struct ExportField {
    QString name;
    QString picture;
    friend bool operator==(const ExportField&, const ExportField&) = default;
};

// One of the five register exports.
struct ExportMember {
    QString procedure;                    // "ExportaClientes"
    const platform::tables::TableDecl* table = nullptr;
    QString label;                        // the table's label in error messages: "CLIENTES"
    std::vector<ExportField> fields;      // offered, in list order, with the pictures their
                                          // table's declaration gives
};

// ExportaClientes, ExportaRoupas, ExportaTecidos, ExportaCores and ExportaPrecos, in menu order.
const std::vector<ExportMember>& exportMembers();
const ExportMember* findExportMember(const QString& procedure);

// The plain text of a stored value: text as it stands, numbers with an optional "-", at least
// one integer digit and only a non-zero fraction without its trailing zeros (12.50 gives 12.5,
// 12.00 gives 12); no thousands separator.
QString plainValueText(const platform::tables::Value& value, const platform::tables::FieldDef& f);

// One line of the file, built field by field.
class CsvLine {
public:
    void start();
    // A header field: the field's name, quoted; a name holding "[" has its "," and "[" turned
    // into "_" and its "]" into a blank.
    void addHeader(const QString& name);
    // A data field with its picture.
    void addField(const platform::tables::Value& value, const platform::tables::FieldDef& field,
                  const QString& picture);
    const QString& text() const { return m_text; }

private:
    void separate();
    QString m_text;
    bool m_firstField = true;
};

// The export file: created empty (an existing one replaced), one line per write in code page
// 1252 followed by CR LF. A character the code page lacks is written as "?". Each call returns
// the failure's text ("Erro #" code " - " text), empty when it went well.
class CsvExportFile {
public:
    QString OpenExportFile(const QString& path);
    QString WriteExportLine(const QString& line);
    QString close();
    bool isOpen() const { return m_file.isOpen(); }
    const QString& path() const { return m_path; }

private:
    QString failure() const;
    QFile m_file;
    QString m_path;
};

// Reads a table in its stored order and builds each record's line: the caller writes the
// lines, so that it can ask whether to try a failed write again.
class CsvExportRun {
public:
    // `table` must be open. A field the table does not have is an error: the run then writes
    // no line, and error() names the field.
    CsvExportRun(platform::tables::TableInstance& table, std::vector<ExportField> fields);
    ~CsvExportRun();

    // The header line: the fields' names in export order.
    QString headerLine() const;
    // Reads the next record into `line`. False at the end of the table or on a read error
    // (error() then tells which); the table's record buffer is not touched.
    bool next(QString& line);
    const platform::tables::Status& error() const { return m_error; }
    std::int64_t rowsRead() const { return m_read; }
    // Records of the table when the run started, for the progress shown.
    std::int64_t rowsExpected() const { return m_expected; }
    // 0 to 100: the records read against the records there were, never above 100.
    int percent() const;

private:
    struct Column {
        std::size_t index;
        const platform::tables::FieldDef* field;
        ExportField export_;
    };
    std::vector<Column> m_columns;
    std::unique_ptr<platform::tables::View> m_view;
    platform::tables::Status m_error;
    std::int64_t m_read = 0;
    std::int64_t m_expected = 0;
    CsvLine m_line;
};

} // namespace exchange
