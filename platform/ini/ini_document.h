#pragma once
// One Windows-format INI file held in memory line by line, so that a change rewrites only the
// line it touches and every other line (comments, blank lines, malformed lines) stays as it was.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::ini {

struct IniEntry {
    QString key;     // as spelled in the file
    QString value;   // as read (see IniDocument::value)
    friend bool operator==(const IniEntry&, const IniEntry&) = default;
};

// The format, as Windows programs read and write it:
// - "[name]" opens a section; the name is what lies between "[" and the first "]", blanks
//   around it ignored. "[]" is a section whose name is empty. Text after the "]" is ignored.
// - "key=value" inside a section; blanks around the key and the value are ignored, so is the
//   CR of a CR LF line end. A value wrapped in a matching pair of double or single quotes is
//   read without them (as Windows does).
// - Section and key names compare without regard to case. When a section appears twice, the
//   first one is the one read and changed; so is the first of a key written twice.
// - Lines starting with ";" are comments. Lines before the first section, lines without "=",
//   lines with an empty key and "[" lines without "]" are kept as they are and never read.
// A rewrite keeps every line it does not change byte for byte, including each line's own end
// (CR LF or LF); new lines take the end of the file's first line, CR LF in a new file.
class IniDocument {
public:
    IniDocument() = default;

    // Reads file contents: UTF-8 when they are valid UTF-8, otherwise Windows-1252 (files
    // written by older Windows programs). A UTF-8 byte-order mark is kept for the rewrite.
    static IniDocument fromBytes(QByteArrayView bytes);
    static IniDocument fromText(const QString& text);

    // The contents as UTF-8.
    QByteArray toBytes() const;
    QString toText() const;

    bool isEmpty() const { return m_lines.isEmpty(); }

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue) const;

    // Section names in file order, each once, spelled as at its first appearance.
    QStringList sections() const;
    bool hasSection(const QString& section) const;

    // Keys of the section with their values, in file order, each key once; empty when the
    // section is missing.
    QList<IniEntry> entries(const QString& section) const;

    // Sets a value, changing the key's line in place, adding the key at the end of its section
    // or adding the section at the end of the file. A value with blanks at either end, or one
    // that would otherwise lose its own quotes, is written inside double quotes so it reads back
    // exactly. Returns false, changing nothing, for a name or value that cannot be written as
    // one INI line (a line break, an empty key, "=" in a key, "]" in a section name, a key
    // that would read as a section or comment).
    bool setValue(const QString& section, const QString& key, const QString& value);

    // Removes the key (every line of it in the section read). Returns whether anything was
    // removed.
    bool removeKey(const QString& section, const QString& key);

    // Removes every section of that name with all the lines under it. Returns whether anything
    // was removed.
    bool removeSection(const QString& section);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QString text;        // without its line end
        QString end;         // "\r\n", "\n" or "" (the last line of a file without a final end)
        Kind kind = Kind::Other;
        QString name;        // section or key name, blanks removed
        qsizetype valueStart = 0;   // Key: where the value begins in `text`
    };

    static Line parseLine(QString text, QString end);
    qsizetype findSection(const QString& section) const;        // header index or -1
    qsizetype sectionEnd(qsizetype header) const;                // index past its last line
    qsizetype findKey(qsizetype header, const QString& key) const;
    QString newLineEnd() const;
    void appendLine(const QString& text);

    QList<Line> m_lines;
    bool m_utf8Bom = false;
};

} // namespace platform::ini
