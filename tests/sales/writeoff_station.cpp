// A second station for the write-off crash test: a separate process that writes one invoice
// item off stock in a data directory and can die at any write of it.
//
//   writeoff_station <dir> <crash-at>   writes off 5 of "Rezistor" for invoice 7 of
//                                       "Alfa s.r.o."; with crash-at k > 0 the process dies at
//                                       the k-th write, sync, truncate or delete; prints
//                                       "ops n" and exits 0 when the write-off was done

#include "crash_shim.h"
#include "data/definitions/DefinedFileManager.h"
#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "sales/StockWriteOff.h"

#include <QDir>
#include <cstdlib>
#include <iostream>
#include <vector>

using namespace tvx;

int main(int argc, char** argv)
{
    if (argc != 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "usage: writeoff_station <dir> <crash-at>" << std::endl;
        return 2;
    }
    testing::crash::installShim();
    registerDefinedFileManagers();
    std::vector<char> fakBytes(
        static_cast<std::size_t>(dict::decl(dict::FileId::FAK_DAT).recordSize));
    std::vector<char> polBytes(
        static_cast<std::size_t>(dict::decl(dict::FileId::POL_DAT).recordSize));
    dict::Record fak(dict::decl(dict::FileId::FAK_DAT), fakBytes.data());
    dict::Record pol(dict::decl(dict::FileId::POL_DAT), polBytes.data());
    fak.clear();
    pol.clear();
    if (fak["CISLO"].setInt(7) != dict::FieldStatus::Ok ||
        fak["ODBERATEL"].setText(QStringLiteral("Alfa s.r.o.")) != dict::FieldStatus::Ok ||
        pol["NOVA_KATEGORIE"].setText(QStringLiteral("Odpory")) != dict::FieldStatus::Ok ||
        pol["NOVY_NAZEV"].setText(QStringLiteral("Rezistor")) != dict::FieldStatus::Ok ||
        pol["MNOZSTVI"].setInt(5) != dict::FieldStatus::Ok)
        return 3;
    testing::crash::arm(std::atoi(argv[2]));
    const sales::WriteOff w = sales::writeOffStock(fak, pol);
    std::cout << "ops " << testing::crash::disarm() << std::endl;
    return w.Result == sales::WriteOff::Done ? 0 : 10;
}
