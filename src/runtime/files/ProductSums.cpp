#include "runtime/files/ProductSums.h"

#include "runtime/files/SqliteFileImpl.h"

#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace tvx {
namespace {

using Int = __int128;

constexpr const char* FunctionName = "tvx_sum_product";
// Sums beyond this many digits stop the query: 38 digits are all the type holds.
constexpr int SumDigits = 36;

constexpr Int power10(int n)
{
    Int p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// x / d rounded half away from zero (d > 0; the division truncates towards zero).
Int roundDiv(Int x, Int d)
{
    return x / d + 2 * (x % d) / d;
}

// A decimal column's value as the scaled integer a record read would give the field (places,
// digits of the field), as the column map decodes it: NULL is 0, a REAL is rounded to the
// places, an INTEGER is taken whole. False for what a record read refuses (a value with more
// digits than the field, a non-finite REAL) and for texts and blobs, which the rows read one by
// one deal with.
bool scaledValue(sqlite3_value* v, int places, int digits, Int& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        out = 0;
        return true;
    case SQLITE_INTEGER:
        out = Int(sqlite3_value_int64(v)) * power10(places);
        break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d) || std::fabs(d) >= 1e16)
            return false;
        out = std::llround(d * static_cast<double>(power10(places)));
        break;
    }
    default:
        return false;
    }
    return (out < 0 ? -out : out) < power10(digits);
}

// tvx_sum_product(divisor, pricePlaces, places, factorPlaces, factorDigits, factor,
//                 then places, digits, value of each price field): the exact sum, as the text
// of its integer scaled to `places`, of round(round(sum of prices / divisor, pricePlaces) x
// factor, places). Fails (and so does the query) on a value it cannot take.
// The running sum lives in memory SQLite aligns to 8 bytes only: it is copied in and out.
Int loadSum(const void* p)
{
    Int v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void step(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    void* sum = sqlite3_aggregate_context(ctx, sizeof(Int));
    if (sum == nullptr) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const int divisor = sqlite3_value_int(argv[0]);
    const int pricePlaces = sqlite3_value_int(argv[1]);
    const int places = sqlite3_value_int(argv[2]);
    const int factorPlaces = sqlite3_value_int(argv[3]);
    Int factor = 0;
    if (argc < 9 || (argc - 6) % 3 != 0 || divisor < 1 ||
        !scaledValue(argv[5], factorPlaces, sqlite3_value_int(argv[4]), factor)) {
        sqlite3_result_error(ctx, "tvx_sum_product: a value it cannot take", -1);
        return;
    }
    // The price fields aligned to the most places among them.
    int scale = 0;
    for (int i = 6; i < argc; i += 3)
        scale = std::max(scale, sqlite3_value_int(argv[i]));
    Int n = 0;
    for (int i = 6; i < argc; i += 3) {
        Int x = 0;
        const int p = sqlite3_value_int(argv[i]);
        if (p < 0 || p > Decimal::MaxScale ||
            !scaledValue(argv[i + 2], p, sqlite3_value_int(argv[i + 1]), x)) {
            sqlite3_result_error(ctx, "tvx_sum_product: a value it cannot take", -1);
            return;
        }
        n += x * power10(scale - p);
    }
    const Int price = pricePlaces >= scale ? roundDiv(n * power10(pricePlaces - scale), divisor)
                                           : roundDiv(n, divisor * power10(scale - pricePlaces));
    const int productPlaces = pricePlaces + factorPlaces;
    const Int value = productPlaces >= places
                          ? roundDiv(price * factor, power10(productPlaces - places))
                          : price * factor * power10(places - productPlaces);
    const Int total = loadSum(sum) + value; // a fresh context is zeroed
    std::memcpy(sum, &total, sizeof total);
    if ((total < 0 ? -total : total) >= power10(SumDigits))
        sqlite3_result_error(ctx, "tvx_sum_product: the sum is too large", -1);
}

void finish(sqlite3_context* ctx)
{
    const void* sum = sqlite3_aggregate_context(ctx, 0);
    Int t = sum != nullptr ? loadSum(sum) : 0;
    const bool negative = t < 0;
    std::string digits;
    do {
        const int d = static_cast<int>(t % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (d < 0 ? -d : d)));
        t /= 10;
    } while (t != 0);
    if (negative)
        digits.insert(digits.begin(), '-');
    sqlite3_result_text(ctx, digits.c_str(), static_cast<int>(digits.size()), SQLITE_TRANSIENT);
}

bool usable(const FileDecl& decl, const ColumnMap& columns, int f)
{
    return f >= 0 && f < static_cast<int>(decl.fields.size()) &&
           decl.fields[static_cast<std::size_t>(f)].type == FieldType::Decimal &&
           columns.columns()[static_cast<std::size_t>(f)].kind == ColumnMap::Kind::Real;
}

// The places, digits and column of field `f` as arguments of the function.
std::string fieldArguments(const FileDecl& decl, const ColumnMap& columns, int f)
{
    const FieldDecl& fd = decl.fields[static_cast<std::size_t>(f)];
    return std::to_string(fd.places) + ", " + std::to_string(2 * fd.size - 1) + ", " +
           ColumnMap::quote(columns.columns()[static_cast<std::size_t>(f)].name);
}

Int parseScaled(const std::string& text)
{
    Int n = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            n = n * 10 + (c - '0');
    return !text.empty() && text[0] == '-' ? -n : n;
}

} // namespace

void registerProductSums(sqlite3* db)
{
    sqlite3_create_function_v2(db, FunctionName, -1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               nullptr, step, finish, nullptr);
}

bool sumInDatabase(SqliteFile& file, const std::string& where,
                   const std::vector<View::ProductSum>& sums, std::int64_t& count,
                   std::vector<Decimal>& out)
{
    const FileDecl& decl = file.declaration();
    const ColumnMap* columns = file.columnMap();
    if (columns == nullptr)
        return false;
    // The count, the records kept as bytes (whose columns a read does not use), the sums.
    std::string terms = "count(*), count(tvx_raw)";
    for (const View::ProductSum& s : sums) {
        if (s.price.empty() || s.divisor < 1 || s.pricePlaces < 0 || s.places < 0 ||
            s.pricePlaces > Decimal::MaxScale || s.places > Decimal::MaxScale ||
            !usable(decl, *columns, s.factor))
            return false;
        terms += std::string(", ") + FunctionName + "(" + std::to_string(s.divisor) + ", " +
                 std::to_string(s.pricePlaces) + ", " + std::to_string(s.places) + ", " +
                 fieldArguments(decl, *columns, s.factor);
        for (int f : s.price) {
            if (!usable(decl, *columns, f))
                return false;
            terms += ", " + fieldArguments(decl, *columns, f);
        }
        terms += ")";
    }
    std::vector<std::string> row;
    if (file.selectTexts(terms, where, row) != 0 || row.size() != 2 + sums.size() || row[1] != "0")
        return false;
    count = std::stoll(row[0]);
    out.clear();
    for (std::size_t k = 0; k < sums.size(); ++k)
        out.push_back(Decimal::fromScaled(parseScaled(row[2 + k]), sums[k].places));
    return true;
}

} // namespace tvx
