/*
 * Holds the process-wide company globals and fills them from a company record. Text fields and the
 * payment days are copied by field name. Each module switch in the session is turned on only when
 * its flag field equals 1.
 */
#include "app/Company.h"

#include "app/Session.h"
#include "dict/Record.h"

namespace tvx::app {

Company& company()
{
    // A function-local static is built once, on first call, and that start-up is thread-safe under
    // C++11.
    static Company c;
    return c;
}

void takeCompanyRecord(const dict::Record& comp)
{
    Company& c = company();
    c.Jmeno = comp["JMENO"].toText();
    c.Fak_dodatek = comp["FAK_DODATEK"].toText();
    c.Fak_text_dzlist = comp["FAK_TEXT_DZLIST"].toText();
    c.Fak_text_faktury = comp["FAK_TEXT_FAKTURY"].toText();
    c.Obj_text = comp["OBJ_TEXT"].toText();
    c.Obj_dodatek = comp["OBJ_DODATEK"].toText();
    c.Vyd_dodatek = comp["VYD_DODATEK"].toText();
    c.Ico = comp["ICO"].toText();
    c.Logo = comp["LOGO"].toText();
    c.Splatnost = comp["SPLATNOST"].toInt();

    Session& s = session();
    // Any value other than 1, blank or 0 included, switches the module off.
    s.setModule(Module::Invoices, comp["MOD_FAKT"].toInt() == 1);
    s.setModule(Module::Orders, comp["MOD_OBJ"].toInt() == 1);
    s.setModule(Module::Jobs, comp["MOD_ZAK"].toInt() == 1);
    s.setModule(Module::Costing, comp["MOD_KALK"].toInt() == 1);
    s.setModule(Module::Repairs, comp["MOD_OPR"].toInt() == 1);
}

} // namespace tvx::app
