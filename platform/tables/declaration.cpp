// Field sizes, name lookups and the stored layout descriptor of a declaration.
#include "platform/tables/declaration.h"

#include <stdexcept>

namespace platform::tables {
namespace {

// Cuts everything up to the last colon and upper-cases the rest: "cli:Nome" gives "NOME". A name
// without a colon is only upper-cased.
QString bareName(const QString& name)
{
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    return (colon >= 0 ? name.mid(colon + 1) : name).toUpper();
}

// The type word written into descriptor(). "?" is returned only for a value outside the
// enumeration.
const char* typeName(FieldType t)
{
    switch (t) {
    case FieldType::String: return "STRING";
    case FieldType::CString: return "CSTRING";
    case FieldType::Decimal: return "DECIMAL";
    case FieldType::Byte: return "BYTE";
    case FieldType::Short: return "SHORT";
    case FieldType::Long: return "LONG";
    case FieldType::ULong: return "ULONG";
    case FieldType::Date: return "DATE";
    case FieldType::Time: return "TIME";
    case FieldType::Memo: return "MEMO";
    case FieldType::Blob: return "BLOB";
    }
    return "?";
}

} // namespace

int FieldDef::imageSize() const
{
    switch (type) {
    case FieldType::String:
    case FieldType::CString: return size;
    // For example, 9 digits give 9/2+1 = 5 bytes and 10 digits give 6.
    case FieldType::Decimal: return size / 2 + 1;
    case FieldType::Byte: return 1;
    case FieldType::Short: return 2;
    case FieldType::Long:
    case FieldType::ULong:
    case FieldType::Date:
    case FieldType::Time: return 4;
    case FieldType::Memo:
    // Memos and blobs sit outside the fixed-width image, so recordSize adds nothing for them.
    case FieldType::Blob: return 0;
    }
    return 0;
}

int TableDecl::fieldIndex(const QString& name) const
{
    // Case and any prefix are ignored. The first match wins, so if two fields share a name the
    // earlier index is returned.
    const QString bare = bareName(name);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(bare, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const FieldDef& TableDecl::declaredField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        // The message shows the name as the caller wrote it, prefix included.
        throw std::invalid_argument(
            QStringLiteral("%1 has no field %2").arg(label, name).toStdString());
    }
    return fields[static_cast<std::size_t>(i)];
}

// Each name goes through declaredField, so the first undeclared name throws and no partial list
// comes back. list.table must be set.
std::vector<const FieldDef*> resolveFields(const FieldList& list)
{
    std::vector<const FieldDef*> out;
    out.reserve(static_cast<std::size_t>(list.names.size()));
    for (const QString& name : list.names)
        out.push_back(&list.table->declaredField(name));
    return out;
}

int TableDecl::keyIndex(const QString& name) const
{
    // Same rules as fieldIndex, applied to the keys.
    const QString bare = bareName(name);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name.compare(bare, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int TableDecl::recordSize() const
{
    int total = 0;
    for (const auto& f : fields)
        total += f.imageSize();
    return total;
}

QString TableDecl::descriptor() const
{
    // Example: a unique primary key CHAVE over NOME that ignores case and leaves empty rows out
    // gives ";CHAVE:NOME:UPNO".
    QString d = QStringLiteral("F");
    for (const auto& f : fields)
        d += QStringLiteral(";%1:%2:%3:%4%5")
                 .arg(f.name.toUpper(), QLatin1String(typeName(f.type)))
                 .arg(f.size)
                 .arg(f.places)
                 .arg(f.binary ? QStringLiteral(":B") : QString());
    d += QStringLiteral("|K");
    for (const auto& k : keys) {
        // Dynamic keys add nothing, so declaring or dropping one leaves the descriptor unchanged.
        if (k.isDynamic())
            continue; // built at run time, not part of the stored structure
        QStringList comps;
        // Components are written bare, so "CLI:NOME" and "nome" give the same descriptor.
        for (const auto& c : k.components)
            comps << bareName(c);
        d += QStringLiteral(";%1:%2:%3%4%5%6")
                 .arg(k.name.toUpper(), comps.join(QLatin1Char(',')))
                 .arg(k.unique ? 'U' : 'D')
                 .arg(k.primary ? QStringLiteral("P") : QString())
                 .arg(k.caseSensitive ? 'C' : 'N')
                 .arg(k.includeEmpty ? 'E' : 'O');
        // A key stored in another order than the upper-case one says so: a file whose key was
        // built in that order opens only under a declaration that keeps it.
        if (!k.caseSensitive && k.collation == Collation::Digits)
            d += QStringLiteral(":DIGITOS");
        else if (!k.caseSensitive && k.collation == Collation::Name)
            d += QStringLiteral(":NOME");
        else if (!k.caseSensitive && k.collation == Collation::Folded)
            d += QStringLiteral(":DOBRADO");
        // The digitless rule is written only for keys that leave empty rows out.
        if (k.digitlessLeftOut && !k.includeEmpty)
            d += QStringLiteral(":SEMDIGITOFORA");
    }
    return d;
}

Record clearedRecord(const TableDecl& decl)
{
    Record r;
    r.reserve(decl.fields.size());
    // One value per field in layout order, memos and blobs included, so indexes match fieldIndex.
    // A text memo gets an empty QString, a binary memo empty bytes, and dates, times and decimals
    // the int64 0.
    for (const auto& f : decl.fields) {
        if (f.isText())
            r.emplace_back(QString());
        else if (f.isBytes())
            r.emplace_back(QByteArray());
        else
            r.emplace_back(std::int64_t{0});
    }
    return r;
}

} // namespace platform::tables
