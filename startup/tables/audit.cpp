// Audit, AuditNew and AuditBck: the one list of the audit entry's columns and keys.
#include "startup/tables/audit.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = AuditRecord;

// The stored images and memos are compressed bytes, so their memos are binary.
std::vector<Column<R>> auditColumns()
{
    // The keys in auditKeys name these columns by string, so renaming a column here means renaming
    // it in every key that lists it. The stored image gets a 4000-byte memo and each memo copy
    // 8000 bytes, while the four blobs take no size.
    return {column("INTERNALNUMBER", &R::internalNumber),
            column("COMPRESSIONFLAG", &R::compressionFlag),
            text("FILENAME", &R::fileName, 20),
            text("FIELDNAME", &R::fieldName, 40),
            text("FIELDTYPE", &R::fieldType, 9),
            column("FIELDORDINALPOS", &R::fieldOrdinalPos),
            column("FIELDCARDINALPOS", &R::fieldCardinalPos),
            text("PKNAME", &R::pkName, 40),
            column("DECLENGTH", &R::decLength),
            column("DECPLACES", &R::decPlaces),
            column("FILEVERSION", &R::fileVersion),
            longDate("DATE", &R::date),
            longTime("TIME", &R::time),
            column("USER", &R::user),
            text("STATION", &R::station, 20),
            text("PROCEDURENAME", &R::procedureName, 14),
            text("OPERATION", &R::operation, 2),
            text("SEARCHKEY", &R::searchKey, 20),
            binaryMemo("STOREDRECORD", &R::storedRecord, 4000),
            binaryMemo("MEMOFIELD1", &R::memoField1, 8000),
            binaryMemo("MEMOFIELD2", &R::memoField2, 8000),
            binaryMemo("MEMOFIELD3", &R::memoField3, 8000),
            binaryMemo("MEMOFIELD4", &R::memoField4, 8000),
            binaryMemo("MEMOFIELD5", &R::memoField5, 8000),
            blob("BLOB1", &R::blob1),
            blob("OLDVALUE", &R::oldValue),
            blob("NEWVALUE", &R::newValue),
            blob("PKVALUE", &R::pkValue)};
}

// Every key compares case and indexes empty values too.
KeyDef audKey(KeyDef k)
{
    // Wraps the key in withEmpty first and then caseSensitive. auditKeys applies it to every key,
    // the primary key included.
    return caseSensitive(withEmpty(std::move(k)));
}

std::vector<KeyDef> auditKeys()
{
    // Every duplicate key except BYFILENAMEDATETIME and BYDATETIME ends with INTERNALNUMBER, so
    // entries sharing a user, operation, station, procedure or search key come out in entry-number
    // order.
    return {audKey(primaryKey("BYINTNUMBER", {"INTERNALNUMBER"})),
            audKey(dupKey("BYFILENAMEDATETIME", {"FILENAME", "DATE", "TIME"})),
            audKey(dupKey("BYDATETIME", {"DATE", "TIME"})),
            audKey(dupKey("BYUSER", {"USER", "INTERNALNUMBER"})),
            audKey(dupKey("BYOPERATION", {"OPERATION", "INTERNALNUMBER"})),
            audKey(dupKey("BYSTATION", {"STATION", "INTERNALNUMBER"})),
            audKey(dupKey("BYPROCEDURE", {"PROCEDURENAME", "INTERNALNUMBER"})),
            audKey(dupKey("BYSEARCHKEY", {"SEARCHKEY", "FILENAME", "INTERNALNUMBER"}))};
}

// The three audit tables differ only in label, prefix and file name. They share the Ansi code page
// and the Audit owner role. Each call builds fresh column and key vectors from auditColumns and
// auditKeys.
TableDef<AuditRecord> auditDef(const char* label, const char* prefix, const char* file)
{
    return {{.label = label, .prefix = prefix, .file = file, .codePage = CodePage::Ansi,
             .owner = OwnerRole::Audit},
            auditColumns(), auditKeys()};
}

} // namespace

const TableDef<AuditRecord>& auditTable()
{
    // Built once, on the first call, and kept until the program ends, like the other two
    // definitions.
    static const TableDef<AuditRecord> def = auditDef("Audit", "AUD", "Audit");
    return def;
}

const TableDef<AuditRecord>& auditNewTable()
{
    // Only this one of the three gives its file name in lower case and with an extension.
    static const TableDef<AuditRecord> def = auditDef("AuditNew", "AUDN", "auditnew.tps");
    return def;
}

const TableDef<AuditRecord>& auditBckTable()
{
    static const TableDef<AuditRecord> def = auditDef("AuditBck", "AUDB", "AuditBck");
    return def;
}

} // namespace startup
