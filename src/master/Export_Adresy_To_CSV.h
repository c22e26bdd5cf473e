#pragma once
// The address book's export to a CSV file: the dialog "Export adresáře" and the export that
// writes the name, address, phones, e-mail, web, IČ and DIČ of every card in record order.

#include "master/CsvExport.h"

namespace tvx::master {

class Export_Adresy_To_CSV : public CsvExport {
public:
    // Column names of the header line.
    static const QStringList Header;

    Export_Adresy_To_CSV();

protected:
    bool Open(long long& total, QString& why) override;
    std::optional<QStringList> Next(QString& why) override;
};

} // namespace tvx::master
