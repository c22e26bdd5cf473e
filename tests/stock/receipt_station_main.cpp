// A second station for the receipt tests: a separate process that stores received items in the
// data directory it is started in, reporting on standard output.
//
//   receipt_station item  <crash-at>         store one item (card 1, 2.50 at 120.00) with its
//                                            card change; with crash-at k > 0 the process dies
//                                            at the k-th write, sync, truncate or delete of the
//                                            save; prints "ops n"
//   receipt_station items <count> <receipt>  store <count> items of 1.00 onto card 1, each in
//                                            its own save, waiting out the other station's
//                                            saves; prints "stored n"

#include "crash_shim.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/files/Errors.h"
#include "stock/StockMovement.h"

#include <cstdlib>
#include <iostream>
#include <string>

using namespace tvx;

namespace {

void item(long long receipt, const char* quantity, const char* price)
{
    RecordFile& items = dict::threadFile(dict::FileId::POL_IN);
    items.clearRecord();
    const dict::Record r(items.declaration(), items.record());
    (void)r["KOD"].setInt(receipt);
    (void)r["SOUCASTKA"].setInt(1);
    (void)r["MNOZSTVI"].setDecimal(*Decimal::parse(quantity));
    (void)r["CENA"].setDecimal(*Decimal::parse(price));
}

stock::StockMove store()
{
    return stock::storeItem(dict::threadFile(dict::FileId::SOU2_DAT),
                            dict::threadFile(dict::FileId::POL_IN), stock::StockDirection::In);
}

int open()
{
    for (dict::FileId id : {dict::FileId::SOU2_DAT, dict::FileId::POL_IN})
        if (const int rc = dict::openFile(id); rc != 0) {
            std::cout << "open " << rc << std::endl;
            return rc;
        }
    return 0;
}

int oneItem(int crashAt)
{
    item(1, "2.5", "120");
    testing::crash::arm(crashAt);
    const stock::StockMove m = store();
    std::cout << "ops " << testing::crash::disarm() << std::endl;
    return m.ok() ? 0 : 10;
}

int manyItems(int count, long long receipt)
{
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0;; ++attempt) {
            item(receipt, "1", "10");
            const stock::StockMove m = store();
            if (m.ok())
                break;
            // The other station's save outlasted the wait: try again, as a user would.
            if (m.FileError != FileAlreadyLocked || attempt > 50) {
                std::cout << "failed " << m.message().toStdString() << std::endl;
                return 10;
            }
        }
        ++stored;
    }
    std::cout << "stored " << stored << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string cmd = argc > 1 ? argv[1] : "";
    testing::crash::installShim();
    if (const int rc = open())
        return rc;
    if (cmd == "item" && argc == 3)
        return oneItem(std::atoi(argv[2]));
    if (cmd == "items" && argc == 4)
        return manyItems(std::atoi(argv[2]), std::atoll(argv[3]));
    std::cerr << "usage: see the comment at the top of receipt_station_main.cpp" << std::endl;
    return 2;
}
