#pragma once
// The address book's list print: the cards the list's current tab shows, in its order, with
// name, address, phone, e-mail, IČO and relation, and their number at the end.
//
// The address list's print button runs it on its own thread with the tab's view:
//
//     Tisk_adresare(tabCaption, viewManager.CurrentOrder()->Order, viewManager.FilterText()).Run();

#include "print/ViewReport.h"

namespace tvx::master {

class Tisk_adresare : public print::ViewReport {
public:
    // `tab` is the caption of the list's tab ("Dodavatelé"), printed under the title;
    // `order` and `filter` are the tab's view order and filter (empty: every card by name).
    Tisk_adresare(const QString& tab, const QString& order, const QString& filter);

protected:
    void BeforeDetail() override { ++Cards_; }

private:
    QString Tab_;
    long long Cards_ = 0;
};

} // namespace tvx::master
