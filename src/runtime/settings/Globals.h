#pragma once
// The preserved globals: seven process-wide values that every thread reads and writes,
// restored from the settings store at start-up and saved there at an orderly end.
//
// Each global is an object with get()/set() (and the matching conversion and assignment),
// safe to use from any thread at any time:
//     glo().Zvoleny_sklad = QStringLiteral("01");
//     if (glo().Nahled_pred_tiskem != 0) ...
// Texts behave like fixed-width string fields: padded with spaces to their width, a longer
// text is cut. Numbers refuse values their field cannot hold.

#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace tvx {

class IniMgr;

// A space-padded text of `Width` characters, guarded by its own lock.
template <int Width> class GloText {
public:
    static constexpr int width = Width;

    GloText() : m_value(Width, QLatin1Char(' ')) {}
    GloText(const GloText&) = delete;
    GloText& operator=(const GloText&) = delete;

    // The full padded value (always `Width` characters).
    QString get() const
    {
        std::lock_guard guard(m_lock);
        return deepCopy(m_value);
    }
    // The value without trailing spaces.
    QString clipped() const
    {
        QString v = get();
        qsizetype n = v.size();
        while (n > 0 && v.at(n - 1) == QLatin1Char(' '))
            --n;
        v.truncate(n);
        return v;
    }
    // True when the value is all spaces.
    bool isBlank() const { return clipped().isEmpty(); }
    // Stores `value` cut or padded to `Width`.
    void set(const QString& value)
    {
        QString v = deepCopy(value.left(Width).leftJustified(Width, QLatin1Char(' ')));
        std::lock_guard guard(m_lock);
        m_value.swap(v); // the old text is freed by this thread alone, after the lock
    }
    void clear() { set(QString()); }

    operator QString() const { return get(); } // NOLINT(google-explicit-constructor)
    GloText& operator=(const QString& value)
    {
        set(value);
        return *this;
    }

private:
    // The held text never shares its buffer with a string of another thread: QString's
    // shared buffers are counted inside the Qt library, where a race checker cannot see
    // the counting, and a private copy of at most 40 characters costs nothing.
    static QString deepCopy(const QString& s) { return QString(s.constData(), s.size()); }

    mutable std::mutex m_lock;
    QString m_value;
};

// An integer global holding values Min..Max (BYTE, LONG, DECIMAL with 0 places).
template <typename T, long long Min, long long Max> class GloNumber {
public:
    static constexpr long long min = Min;
    static constexpr long long max = Max;

    GloNumber() = default;
    GloNumber(const GloNumber&) = delete;
    GloNumber& operator=(const GloNumber&) = delete;

    T get() const { return m_value.load(); }
    // Returns false and keeps the old value when `value` does not fit.
    bool set(long long value)
    {
        if (value < Min || value > Max)
            return false;
        m_value.store(static_cast<T>(value));
        return true;
    }
    // Adds one in a single step (no update lost between threads); stays at Max when full.
    // Returns the new value.
    T increment()
    {
        T old = m_value.load();
        while (old < Max && !m_value.compare_exchange_weak(old, static_cast<T>(old + 1))) {
        }
        return old < Max ? static_cast<T>(old + 1) : old;
    }
    void clear() { m_value.store(0); }

    operator T() const { return get(); } // NOLINT(google-explicit-constructor)
    GloNumber& operator=(long long value)
    {
        set(value);
        return *this;
    }

private:
    std::atomic<T> m_value{0};
};

class Glo {
public:
    // Section of the settings store that holds the preserved globals.
    static constexpr const char* Section = "Preserved";

    GloText<1> Vyber_tiskarny;                          // "1": ask for the printer first
    GloNumber<std::uint8_t, 0, 255> Nahled_pred_tiskem; // non-zero: reports open in preview
    GloText<2> Zvoleny_sklad;                           // code of the chosen warehouse
    GloText<40> Popis_skladu;                           // its description
    GloNumber<std::int32_t, INT32_MIN, INT32_MAX> Pocet_spusteni_programu; // program starts
    GloText<20> Prihlaseny_uzivatel;                                       // user logged in last
    GloNumber<std::int16_t, -999, 999> Ucetni_rok; // accounting year: 3 means 2003
    // 1: the reports of the print choice windows write their pages as WMF files instead of
    // printing. Not among the preserved values: it holds until the program ends.
    GloNumber<std::uint8_t, 0, 1> Kopie_do_WMF;

    Glo() = default;
    Glo(const Glo&) = delete;
    Glo& operator=(const Glo&) = delete;

    // Texts to spaces, numbers to 0.
    void clear();
    // Clears, then reads the seven values from section "Preserved". An absent value, or a
    // number that is not a whole number its global can hold, restores as spaces / 0.
    void restore(const IniMgr& store);
    // Writes the seven values into section "Preserved": texts without trailing spaces,
    // numbers as decimal text. Returns false when the store refused a write.
    bool save(IniMgr& store) const;
};

// The process-wide globals.
Glo& glo();

} // namespace tvx
