/*
 * Checks record files on disk against their dictionary declarations and turns the result into
 * report text. checkFile optionally rebuilds and packs a file, opens it read-only and verifies it.
 * It then walks the records in record order to count them, test that every field reads as a
 * number, and note which keys each record belongs in. Next it checks record checksums, then walks
 * each key and compares it with that record walk. The first problem found stops the remaining
 * checks and becomes the verdict. checkDirectory applies this to every declared file and to every
 * earlier-year archive in a directory.
 */
#include "dict/FileCheck.h"

#include "dict/Record.h"
#include "dict/YearNames.h"
#include "runtime/files/ColumnMap.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/values/Cp1250.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <vector>

namespace tvx::dict {
namespace {

QString errorVerdict(int code)
{
    // The verdict starts with the code and the file layer's text for it, for example "chyba 5: …".
    // The driver's detail is appended in parentheses only when there is one.
    QString v = QStringLiteral("chyba %1: %2").arg(code).arg(fileerrors::text());
    const QString detail = fileerrors::driverText();
    if (!detail.isEmpty())
        v += QStringLiteral(" (") + detail + QStringLiteral(")");
    return v;
}

// Compares one key component of two record buffers in the key's order (descending
// components reversed). Texts by the Windows-1250 collation, numbers by value.
int compareComponent(const FileDecl& d, const KeyDecl& k, const KeyComponent& c, char* a, char* b)
{
    const FieldDecl& f = d.fields[static_cast<std::size_t>(c.field)];
    int r;
    // Both text types are read with their own reader and compared by collation, honouring the
    // key's case flag. Every other type is compared by its Decimal value through FieldRef.
    if (f.type == FieldType::String || f.type == FieldType::CString) {
        const auto read = f.type == FieldType::String ? cp1250::readString : cp1250::readCString;
        r = cp1250::compare(read(a + f.offset, f.size), read(b + f.offset, f.size),
                            k.caseInsensitive);
    } else {
        const Decimal x = FieldRef(f, a).toDecimal();
        const Decimal y = FieldRef(f, b).toDecimal();
        r = x < y ? -1 : (y < x ? 1 : 0);
    }
    // Flipping the sign here lets callers read the result directly in the key's order.
    return c.descending ? -r : r;
}

int compareKey(const FileDecl& d, const KeyDecl& k, char* a, char* b)
{
    // The first component that differs decides the order, as in a lexicographic comparison; 0
    // means every component is equal.
    for (const KeyComponent& c : k.components) {
        if (const int r = compareComponent(d, k, c, a, b))
            return r;
    }
    return 0;
}

// True when a record is left out of a key that excludes empty values: every component of
// its key value is blank or zero.
bool excluded(const FileDecl& d, const KeyDecl& k, char* rec)
{
    // A key without excludeEmpty holds every record.
    if (!k.excludeEmpty)
        return false;
    // One non-empty component is enough to keep the record in the key. For a key with no
    // components, all_of is true, so such a record counts as excluded.
    return std::ranges::all_of(k.components, [&](const KeyComponent& c) {
        return FieldRef(d.fields[static_cast<std::size_t>(c.field)], rec).isEmpty();
    });
}

struct Walk {
    // Indexed like d.keys, holding the record positions the walk found for each key.
    std::vector<std::set<std::int64_t>> expected; // per key: positions that belong in it
    std::int64_t records = 0;
    QString problem;
};

// Reads every record in record order: each must be readable and hold packed numbers that
// are numbers; notes which keys each record belongs in.
Walk walkRecords(RecordFile& f)
{
    const FileDecl& d = f.declaration();
    Walk w;
    w.expected.resize(d.keys.size());
    // If setRecordOrder fails, the loop does not run, and its code is reported below as a read
    // failure.
    int rc = f.setRecordOrder();
    while (rc == 0 && (rc = f.next()) == 0) {
        ++w.records;
        Record rec(d, f.record());
        for (int i = 0; i < static_cast<int>(d.fields.size()); ++i) {
            // Only the first bad field is recorded. The walk still goes on so that the count and
            // the key sets cover every record.
            if (!rec.field(i).readDecimal() && w.problem.isEmpty()) {
                w.problem = QStringLiteral("záznam %1: pole %2 není číslo")
                                .arg(f.position())
                                .arg(QString::fromStdString(fullName(d, i)));
            }
        }
        for (std::size_t k = 0; k < d.keys.size(); ++k) {
            if (!excluded(d, d.keys[k], f.record()))
                w.expected[k].insert(f.position());
        }
    }
    // RecordNotAvailable is the normal end of the walk; any other code means a read failed.
    if (rc != RecordNotAvailable && w.problem.isEmpty())
        w.problem = QStringLiteral("čtení v pořadí záznamů: ") + errorVerdict(rc);
    return w;
}

// Walks key `k` from its start and compares it with the records: the same records, in
// order, unique where the key is unique. Returns an empty text when the key is sound.
QString checkKey(RecordFile& f, int k, const std::set<std::int64_t>& expected)
{
    const FileDecl& d = f.declaration();
    const KeyDecl& key = d.keys[static_cast<std::size_t>(k)];
    const QString name = QString::fromStdString(d.prefix + ":" + key.name);
    std::set<std::int64_t> seen;
    std::vector<char> previous;
    std::int64_t previousPos = 0;
    // set(k) starts the walk at the first entry of key k.
    int rc = f.set(k);
    while (rc == 0 && (rc = f.next()) == 0) {
        const std::int64_t pos = f.position();
        // A position met twice means the key lists one record more than once.
        if (!seen.insert(pos).second)
            return name + QStringLiteral(": záznam %1 je v klíči dvakrát").arg(pos);
        // Because every seen position must be expected, seen is always a subset of expected, which
        // lets the size test below detect missing entries.
        if (!expected.contains(pos))
            return name + QStringLiteral(": obsahuje záznam %1, který do klíče nepatří").arg(pos);
        if (!previous.empty()) {
            const int order = compareKey(d, key, previous.data(), f.record());
            // Equal key values must come in rising position order. Previous at 7 and this record
            // at 5 with the same value is out of order.
            if (order > 0 || (order == 0 && previousPos > pos))
                return name + QStringLiteral(": záznam %1 je mimo pořadí").arg(pos);
            if (order == 0 && key.unique)
                return name + QStringLiteral(": záznamy %1 a %2 mají stejnou hodnotu")
                                  .arg(previousPos)
                                  .arg(pos);
        }
        // A copy of the whole record is kept for comparison with the next entry, since compareKey
        // reads components at their offsets.
        previous.assign(f.record(), f.record() + d.recordSize);
        previousPos = pos;
    }
    if (rc != RecordNotAvailable)
        return name + QStringLiteral(": ") + errorVerdict(rc);
    // With expected holding 10 positions and seen 8, the message reads "obsahuje 8 z 10" and the
    // two missing records go unnamed.
    if (seen.size() != expected.size()) {
        return name + QStringLiteral(": obsahuje %1 z %2 záznamů, které do klíče patří")
                          .arg(seen.size())
                          .arg(expected.size());
    }
    return {};
}

// Compares every record with its checksum; the findings go into `r`. Returns an empty text
// when every summed record passes, else what is wrong, naming the records.
QString checkSums(RecordFile& f, FileReport& r)
{
    RecordSumCheck found;
    // A non-zero code means the sum check itself could not run, which is reported instead of any
    // findings.
    if (const int rc = checkRecordSums(f, found))
        return QStringLiteral("kontrolní součty: ") + errorVerdict(rc);
    // The findings are stored in the report even when nothing is damaged, so the unsummed count
    // reaches the verdict.
    r.damaged = found.damaged;
    r.unsummed = found.unsummed;
    if (found.damaged.empty())
        return {};
    // With 13 damaged records, ten positions are listed, followed by " a dalších 3".
    constexpr std::size_t Named = 10; // the verdict stays one readable line
    QStringList positions;
    for (std::size_t i = 0; i < found.damaged.size() && i < Named; ++i)
        positions << QString::number(found.damaged[i]);
    QString which = positions.join(QStringLiteral(", "));
    if (found.damaged.size() > Named)
        which += QStringLiteral(" a dalších %1").arg(found.damaged.size() - Named);
    return (found.damaged.size() == 1 ? QStringLiteral("záznam ") : QStringLiteral("záznamy ")) +
           which + QStringLiteral(": obsah nesouhlasí s kontrolním součtem");
}

bool fileExists(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// The report is taken by value, so label, name, presence and any count already set stay in the
// returned copy.
FileReport failed(FileReport r, int code)
{
    r.sound = false;
    r.verdict = errorVerdict(code);
    return r;
}

const char* typeName(FieldType t)
{
    switch (t) {
    case FieldType::Long:
        return "LONG";
    case FieldType::Short:
        return "SHORT";
    case FieldType::Byte:
        return "BYTE";
    case FieldType::Date:
        return "DATE";
    case FieldType::Time:
        return "TIME";
    case FieldType::String:
        return "STRING";
    case FieldType::CString:
        return "CSTRING";
    case FieldType::Decimal:
        return "DECIMAL";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

} // namespace

FileReport checkFile(const FileDecl& d, const std::string& path, bool rebuild)
{
    FileReport r;
    r.label = d.label;
    // diskName is the file name as spelt in path, not the declaration's name.
    r.diskName = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    r.present = fileExists(path);
    // isFile() false while exists() is true means a directory or another non-file entry occupies
    // the file's path.
    if (const QFileInfo info(QString::fromStdString(path)); !r.present && info.exists()) {
        // Something else stands at the file's name: the program could neither open nor
        // create the file there.
        r.sound = false;
        r.verdict = info.isDir() ? QStringLiteral("na místě souboru je adresář")
                                 : QStringLiteral("na místě souboru je něco jiného než soubor");
        return r;
    }
    if (!r.present) {
        // A missing file is sound only when the program creates it itself.
        r.sound = d.creatable;
        r.verdict = d.creatable ? QStringLiteral("chybí (vytvoří se při prvním použití)")
                                : QStringLiteral("chybí");
        return r;
    }
    std::unique_ptr<RecordFile> f = makeSqliteFile(d);
    f->setName(path);
    if (rebuild) {
        (void)f->send("FULLBUILD=ON");
        if (const int rc = f->build())
            return failed(r, rc);
        if (const int rc = f->pack())
            return failed(r, rc);
    }
    // The file is opened read-only and deny-write, so no writer can change it during the check.
    if (const int rc = f->open(openmode::ReadOnly | openmode::DenyWrite))
        return failed(r, rc);
    // After a failed verify the open file is closed first; a failed open leaves nothing to close.
    if (const int rc = f->verify()) {
        (void)f->close();
        return failed(r, rc);
    }
    r.records = f->records();
    // A negative count means counting failed, and the code comes from the file layer's last error.
    if (r.records < 0)
        return failed(r, fileerrors::code());

    const Walk w = walkRecords(*f);
    QString problem = w.problem;
    // The reported count must equal the number of records actually read.
    if (problem.isEmpty() && w.records != r.records) {
        problem = QStringLiteral("hlásí %1 záznamů, přečteno %2").arg(r.records).arg(w.records);
    }
    if (problem.isEmpty())
        problem = checkSums(*f, r);
    // Keys are checked in declaration order, each against the walk's set at the same index,
    // stopping at the first problem.
    for (int k = 0; problem.isEmpty() && k < static_cast<int>(d.keys.size()); ++k)
        problem = checkKey(*f, k, w.expected[static_cast<std::size_t>(k)]);
    (void)f->close();

    r.sound = problem.isEmpty();
    r.verdict = r.sound ? QStringLiteral("v pořádku") : problem;
    // Records without a checksum do not make a file unsound; they are only noted in a sound
    // verdict.
    if (r.sound && r.unsummed > 0)
        r.verdict += QStringLiteral(" (%1 záznamů zatím bez kontrolního součtu, doplní je "
                                    "repair --rebuild)")
                         .arg(r.unsummed);
    return r;
}

std::vector<FileReport> checkDirectory(const QString& dir, bool rebuild)
{
    const QDir directory(dir);
    // The directory is listed once, sorted by name and including hidden files, and both loops
    // below search this list.
    const QStringList entries = directory.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The name of `wanted` as it is spelt in the directory, or `wanted` when absent.
    const auto spelt = [&](const QString& wanted) {
        // The match ignores case, so a file is found under its real spelling on a case-sensitive
        // file system. The first match in name order wins.
        for (const QString& e : entries) {
            if (e.compare(wanted, Qt::CaseInsensitive) == 0)
                return e;
        }
        return wanted;
    };

    std::vector<FileReport> out;
    for (const FileDecl& d : allFiles()) {
        // Per-year files are checked here under their default disk name; archives of earlier years
        // are added below.
        const QString name = spelt(QString::fromStdString(d.diskName));
        out.push_back(checkFile(d, directory.filePath(name).toStdString(), rebuild));
    }
    // Archives of earlier years: base name, two digits, ".TPS".
    for (const std::string_view base : YearFileBases) {
        // For a base "X", the pattern matches "x07.tps" but not "X7.TPS" or "X007.TPS".
        const QRegularExpression archive(
            QStringLiteral("^%1\\d\\d\\.TPS$").arg(QString::fromLatin1(base.data(), base.size())),
            QRegularExpression::CaseInsensitiveOption);
        for (const QString& e : entries) {
            if (archive.match(e).hasMatch()) {
                // Each archive is checked against the current declaration of its base file.
                const FileDecl* d = findFile(base);
                out.push_back(checkFile(*d, directory.filePath(e).toStdString(), rebuild));
            }
        }
    }
    return out;
}

QString formatReport(const FileReport& r)
{
    // A count of -1 is shown as "-". The name is left-aligned in 16 characters and the count
    // right-aligned in 8.
    const QString count = r.records < 0 ? QStringLiteral("-") : QString::number(r.records);
    return QStringLiteral("%1 záznamů %2  %3")
        .arg(QString::fromStdString(r.diskName), -16)
        .arg(count, 8)
        .arg(r.verdict);
}

QString describeDictionary()
{
    QString out;
    for (const FileDecl& d : allFiles()) {
        out += QStringLiteral("%1  disk %2  prefix %3  záznam %4 bajtů")
                   .arg(QString::fromStdString(d.label), QString::fromStdString(d.diskName),
                        QString::fromStdString(d.prefix))
                   .arg(d.recordSize);
        if (isPerYear(idOf(d)))
            out += QStringLiteral("  po rocích");
        if (!d.ownerPassword.empty())
            out += QStringLiteral("  heslo vlastníka");
        if (!d.creatable)
            out += QStringLiteral("  program jej nevytváří");
        out += QLatin1Char('\n');
        const ColumnMap columns(d);
        // A file with an owner password keeps sealed records in tvx_rec, so per-field columns are
        // printed only for files without one.
        out += d.ownerPassword.empty()
                   ? QStringLiteral("    tabulka %1, sloupec na každou položku\n")
                         .arg(QString::fromStdString(columns.table()))
                   : QStringLiteral("    tabulka tvx_rec, záznamy zapečetěné heslem vlastníka\n");
        for (std::size_t i = 0; i < d.fields.size(); ++i) {
            const FieldDecl& f = d.fields[i];
            QString type = QString::fromLatin1(typeName(f.type));
            if (f.type == FieldType::String || f.type == FieldType::CString)
                type += QStringLiteral("(%1)").arg(f.size);
            else if (f.type == FieldType::Decimal)
                type += QStringLiteral("(%1,%2)").arg(f.size).arg(f.places);
            out += QStringLiteral("    %1 %2 od %3")
                       .arg(QString::fromStdString(d.prefix + ":" + f.name), -28)
                       .arg(type, -14)
                       .arg(f.offset, -5);
            if (d.ownerPassword.empty()) {
                // Column i is printed beside field i of the declaration.
                const ColumnMap::Column& c = columns.columns()[i];
                out += QStringLiteral("  sloupec %1.%2 %3")
                           .arg(QString::fromStdString(columns.table()),
                                QString::fromStdString(c.name),
                                QString::fromLatin1(ColumnMap::sqlType(c.kind)));
            }
            out += QLatin1Char('\n');
        }
        for (const KeyDecl& k : d.keys) {
            QStringList parts;
            for (const KeyComponent& c : k.components)
                parts << (c.descending ? QStringLiteral("-") : QString()) +
                             QString::fromStdString(fullName(d, c.field));
            QStringList attrs;
            attrs << (k.unique ? QStringLiteral("jedinečný") : QStringLiteral("s duplicitami"));
            if (k.primary)
                attrs << QStringLiteral("primární");
            if (k.caseInsensitive)
                attrs << QStringLiteral("bez ohledu na velikost písmen");
            if (k.excludeEmpty)
                attrs << QStringLiteral("bez prázdných hodnot");
            if (k.autoNumber)
                attrs << QStringLiteral("číslovaný");
            out += QStringLiteral("    klíč %1 (%2) %3\n")
                       .arg(QString::fromStdString(d.prefix + ":" + k.name),
                            parts.join(QStringLiteral(", ")), attrs.join(QStringLiteral(", ")));
        }
    }
    return out;
}

} // namespace tvx::dict
