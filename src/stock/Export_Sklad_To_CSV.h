#pragma once
// The stock cards' export to a CSV file: the dialog "Export skladu" with the choice of one
// warehouse (none: every warehouse), and the export that writes category, name, kind, order
// number, quantity, unit, the three prices and the VAT rate of every card in record order.

#include "master/CsvExport.h"
#include "stock/CodeRows.h"

#include <map>

namespace tvx::stock {

class Export_Sklad_To_CSV : public master::CsvExport {
public:
    // Column names of the header line.
    static const QStringList Header;

    Export_Sklad_To_CSV();

    // The warehouse whose cards are exported; 0 every warehouse (the dialog's empty choice).
    void Warehouse(int number) { Warehouse_ = number; }

protected:
    bool Open(long long& total, QString& why) override;
    std::optional<QStringList> Next(QString& why) override;
    void DeclareOwn(win::WindowDesc& desc) override;

private:
    std::vector<CodeRow> Warehouses_;
    std::map<QString, QString> Categories_, Kinds_; // code -> name
    QString Chosen_;                                // the drop list's text
    int Warehouse_ = 0;
};

} // namespace tvx::stock
