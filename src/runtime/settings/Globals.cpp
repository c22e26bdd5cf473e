/*
 * Maps each preserved global to one named value in a single section of the settings store.
 * restore() resets every global and then reads the texts directly and the numbers through
 * restoreNumber. save() writes the same seven names back. glo() hands out the one shared instance.
 */
#include "runtime/settings/Globals.h"

#include "runtime/settings/IniMgr.h"

namespace tvx {

namespace {

const QString kSection = QString::fromLatin1(Glo::Section);

// Names of the values in the store, one per global.
const QString kVyber = QStringLiteral("GLO:Vyber_tiskarny");
const QString kNahled = QStringLiteral("GLO:Nahled_pred_tiskem");
const QString kSklad = QStringLiteral("GLO:Zvoleny_sklad");
const QString kPopis = QStringLiteral("GLO:Popis_skladu");
const QString kPocet = QStringLiteral("GLO:Pocet_spusteni_programu");
const QString kUzivatel = QStringLiteral("GLO:Prihlaseny_uzivatel");
const QString kRok = QStringLiteral("GLO:Ucetni_rok");

// The stored text is trimmed and parsed. An empty or non-numeric text fails toLongLong, and a
// number outside the global's range makes set() refuse it; both end at 0. Example: "1000" for
// Ucetni_rok (-999..999) restores as 0.
template <typename N> void restoreNumber(N& global, const IniMgr& store, const QString& name)
{
    bool ok = false;
    const long long v = store.fetch(kSection, name).trimmed().toLongLong(&ok);
    if (!ok || !global.set(v))
        global.clear();
}

} // namespace

void Glo::clear()
{
    Vyber_tiskarny.clear();
    Nahled_pred_tiskem.clear();
    Zvoleny_sklad.clear();
    Popis_skladu.clear();
    Pocet_spusteni_programu.clear();
    Prihlaseny_uzivatel.clear();
    Ucetni_rok.clear();
    Kopie_do_WMF.clear();
}

void Glo::restore(const IniMgr& store)
{
    // This also resets Kopie_do_WMF, which no stored value restores, so it is back at 0 after
    // every restore.
    clear();
    Vyber_tiskarny.set(store.fetch(kSection, kVyber));
    restoreNumber(Nahled_pred_tiskem, store, kNahled);
    Zvoleny_sklad.set(store.fetch(kSection, kSklad));
    Popis_skladu.set(store.fetch(kSection, kPopis));
    restoreNumber(Pocet_spusteni_programu, store, kPocet);
    Prihlaseny_uzivatel.set(store.fetch(kSection, kUzivatel));
    restoreNumber(Ucetni_rok, store, kRok);
}

bool Glo::save(IniMgr& store) const
{
    // With &= a refused write does not stop the later ones: all seven are attempted, and one
    // failure makes the result false.
    bool ok = true;
    ok &= store.update(kSection, kVyber, Vyber_tiskarny.clipped());
    ok &= store.update(kSection, kNahled, QString::number(Nahled_pred_tiskem.get()));
    ok &= store.update(kSection, kSklad, Zvoleny_sklad.clipped());
    ok &= store.update(kSection, kPopis, Popis_skladu.clipped());
    ok &= store.update(kSection, kPocet, QString::number(Pocet_spusteni_programu.get()));
    ok &= store.update(kSection, kUzivatel, Prihlaseny_uzivatel.clipped());
    ok &= store.update(kSection, kRok, QString::number(Ucetni_rok.get()));
    return ok;
}

Glo& glo()
{
    // A function-local static is built once, on the first call, even when several threads make
    // that call at the same time.
    static Glo globals;
    return globals;
}

} // namespace tvx
