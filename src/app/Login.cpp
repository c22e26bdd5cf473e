#include "app/Login.h"

#include "app/ProgramEnd.h"
#include "app/Session.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "dict/YearNames.h"
#include "runtime/files/Errors.h"
#include "runtime/files/PasswordHash.h"
#include "runtime/settings/Globals.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Window.h"
#include "ui/CheckFileError.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace tvx::app {

using dict::FileId;
using namespace tvx::win;

namespace {

enum Control { UserField = 1, YearField, PasswordField, OkButton, HelpButton };

constexpr int PasswordWidth = 10;
constexpr int MaxAttempts = 3;

struct User {
    long long code = 0;
    QString name;
    QString password; // as stored: the password's hash, or from an earlier version as typed
    std::array<bool, RightCount> rights{};
};

struct Year {
    int year = 0; // two digits
    int rounding = 0;
};

// "2003" for 3: how the years are shown.
QString yearText(int year)
{
    return QStringLiteral("20") + QStringLiteral("%1").arg(year, 2, 10, QLatin1Char('0'));
}

// Replaces the password that an earlier version kept as typed by its hash, once the user has
// shown it is right. A failure leaves it as it was, to be replaced at the next login.
void storeHash(const User& user, const QString& typed)
{
    const QString hash = passwords::hashPassword(typed);
    if (hash.isEmpty() || dict::openFile(FileId::USER_DAT) != 0)
        return;
    RecordFile& f = dict::threadFile(FileId::USER_DAT);
    const dict::Record r(f.declaration(), f.record());
    f.setRecordOrder();
    while (f.next() == 0)
        if (r["KOD"].toInt() == user.code) {
            if (r["HESLO"].setText(hash) == dict::FieldStatus::Ok)
                f.put();
            break;
        }
    f.close();
}

// Reads every accounting year in file order. A failed read has been shown with the file
// error; its code is returned.
std::optional<int> readYears(std::vector<Year>& years)
{
    years.clear();
    RecordFile& f = dict::threadFile(FileId::SETTINGS);
    const dict::Record r(f.declaration(), f.record());
    f.setRecordOrder();
    for (;;) {
        const int rc = f.next();
        if (rc != 0 && f.eof())
            return std::nullopt;
        if (const int code =
                ui::CheckFileError(QStringLiteral("SETTINGS.TPS"), QStringLiteral("STOP.ICO")))
            return code;
        years.push_back({int(r["UCETNI_ROK"].toInt()), int(r["ZAOKROUHLOVANI"].toInt())});
    }
}

// The first accounting year of a fresh data directory: this year, amounts rounded to
// hundredths.
int addFirstYear()
{
    RecordFile& f = dict::threadFile(FileId::SETTINGS);
    const dict::Record r(f.declaration(), f.record());
    f.clearRecord();
    (void)r["UCETNI_ROK"].setInt(QDate::currentDate().year() % 100);
    (void)r["ZAOKROUHLOVANI"].setInt(2);
    (void)r["KOD"].setInt(1);
    f.add();
    return ui::CheckFileError(QStringLiteral("SETTINGS.TPS"), QStringLiteral("STOP.ICO"));
}

// Reads every user into `users`. Returns the error code when the users file cannot be read
// (missing, damaged, of another layout), after the message that names the file.
std::optional<int> readUsers(std::vector<User>& users)
{
    users.clear();
    RecordFile& f = dict::threadFile(FileId::USER_DAT);
    // The installation writes the file; the program cannot make it (that would say 54).
    if (!QFile::exists(QString::fromStdString(f.name())))
        fileerrors::set(FileNotFound, QStringLiteral("USER_DAT.TPS"),
                        QStringLiteral("USER_DAT.TPS"));
    else
        dict::openFile(FileId::USER_DAT, openmode::SharedReadOnly);
    if (const int code =
            ui::CheckFileError(QStringLiteral("USER_DAT.TPS"), QStringLiteral("STOP.ICO")))
        return code;
    const dict::Record r(f.declaration(), f.record());
    const int byName = 1; // KeyJmeno
    f.set(byName);
    for (;;) {
        const int rc = f.next();
        if (rc != 0 && f.eof())
            break;
        if (const int code =
                ui::CheckFileError(QStringLiteral("USER_DAT.TPS"), QStringLiteral("STOP.ICO"))) {
            f.close();
            return code;
        }
        User u{r["KOD"].toInt(), r["JMENO"].toText(), r["HESLO"].toText(), {}};
        u.rights[int(Right::Always)] = true;
        const char* fields[] = {"ACS_FAKT", "ACS_OBJ", "ACS_ZAK",   "ACS_KAL",
                                "ACS_SKL",  "ACS_OPR", "ACS_CONFIG"};
        for (int i = 0; i < 7; ++i)
            u.rights[i + 1] = r[fields[i]].toInt() == 1;
        users.push_back(u);
    }
    f.close();
    return std::nullopt;
}

class LoginWindow {
public:
    bool run()
    {
        clearLogin();
        if (dict::openFile(FileId::SETTINGS) != 0) {
            const int code =
                ui::CheckFileError(QStringLiteral("SETTINGS.TPS"), QStringLiteral("STOP.ICO"));
            return quit(code);
        }
        const bool ok = openYears() && dialog();
        dict::threadFile(FileId::SETTINGS).close();
        return ok;
    }

private:
    static void clearLogin()
    {
        glo().Prihlaseny_uzivatel.clear();
        session().withdrawAll();
    }

    // The years to choose from; on empty data the first one is made.
    bool openYears()
    {
        if (const auto code = readYears(years_))
            return quit(*code);
        const bool fresh = years_.empty();
        if (fresh) {
            if (const int code = addFirstYear())
                return quit(code);
            if (const auto code = readYears(years_))
                return quit(*code);
        }
        if ((glo().Ucetni_rok == 0 || fresh) && !years_.empty())
            glo().Ucetni_rok = years_.back().year;
        return true;
    }

    WindowDesc describe() const
    {
        WindowDesc d(WindowKind::Dialog, QStringLiteral("Přihlášení"));
        d.named(QString::fromUtf16(LoginName))
            .icon(QStringLiteral("Users.ico"))
            .help(QStringLiteral("login.htm"));
        QStringList names;
        for (const User& u : users_)
            names << u.name;
        d.dropList(UserField, QStringLiteral("Uživatel:"), names);
        QStringList years;
        for (const Year& y : byNewest())
            years << yearText(y.year);
        d.dropList(YearField, QStringLiteral("Účetní rok:"), years);
        d.entry(PasswordField, QStringLiteral("Heslo:"), QStringLiteral("@S10")).flag(FlagPassword);
        d.button(OkButton, QStringLiteral("OK")).isDefault();
        d.button(HelpButton, QStringLiteral("Nápověda"));
        return d;
    }

    std::vector<Year> byNewest() const
    {
        std::vector<Year> sorted = years_;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Year& a, const Year& b) { return a.year > b.year; });
        return sorted;
    }

    bool dialog()
    {
        if (const auto code = readUsers(users_))
            return quit(*code);
        Window w(describe());
        w.open();
        if (!users_.empty())
            w.setText(UserField, users_.front().name);
        w.setText(YearField,
                  yearText(knownYear(glo().Ucetni_rok) ? glo().Ucetni_rok : years_.back().year));
        w.select(PasswordField);
        while (w.next()) {
            switch (w.event()) {
            case EvAccepted:
                if (w.field() == OkButton && tryPassword(w))
                    return true;
                if (w.field() == HelpButton)
                    w.help();
                break;
            case EvCloseWindow:
            case EvCloseDown:
                if (!ended_)
                    return quit(0);
                break;
            default:
                break;
            }
            if (ended_)
                return false;
        }
        return ended_ ? false : quit(0);
    }

    bool knownYear(int year) const
    {
        return std::any_of(years_.begin(), years_.end(),
                           [year](const Year& y) { return y.year == year; });
    }

    // OK: the password of the chosen user. Returns true when the user is logged in.
    bool tryPassword(Window& w)
    {
        ++attempts_;
        const User* user = chosenUser(w.text(UserField));
        const QString typed = w.text(PasswordField).left(PasswordWidth);
        // An unknown name costs the time of a verification as well: the answer's delay does
        // not tell a wrong name from a wrong password.
        const bool right = user ? passwords::passwordMatches(user->password, typed)
                                : passwords::verifyNothing(typed);
        if (!right) {
            if (attempts_ >= MaxAttempts) {
                quit(0);
                return false;
            }
            const int answer = message(
                QStringLiteral("Zadané heslo je špatné!"), QStringLiteral("Přístup zamítnut"),
                QStringLiteral("stop.ico"), QStringLiteral("&Opakuj|&Konec"));
            if (answer != 1) {
                quit(0);
                return false;
            }
            w.setText(PasswordField, QString());
            w.select(PasswordField);
            return false;
        }
        if (!passwords::isHash(user->password))
            storeHash(*user, typed);
        // The years are read again: the last one in the file is the current year.
        if (const auto code = readYears(years_)) {
            quit(*code);
            return false;
        }
        logIn(*user, w.text(YearField));
        return true;
    }

    const User* chosenUser(const QString& name) const
    {
        for (const User& u : users_)
            if (u.name == name)
                return &u;
        return nullptr;
    }

    void logIn(const User& user, const QString& yearShown)
    {
        for (int i = 0; i < RightCount; ++i)
            session().grant(Right(i), user.rights[i]);
        glo().Prihlaseny_uzivatel = user.name;
        for (const Year& y : years_)
            if (yearText(y.year) == yearShown) {
                glo().Ucetni_rok = y.year;
                session().setRounding(y.rounding);
            }
        // The last year in the file is the current one: its documents are in the plain files.
        // Another year's are in files named with the year.
        const int current = years_.empty() ? glo().Ucetni_rok : years_.back().year;
        if (glo().Ucetni_rok != current)
            (void)dict::setYearNames(glo().Ucetni_rok);
        else
            dict::setPlainYearNames();
    }

    bool quit(int code)
    {
        ended_ = true;
        session().withdrawAll();
        endProgram(code);
        return false;
    }

    std::vector<User> users_;
    std::vector<Year> years_;
    int attempts_ = 0;
    bool ended_ = false;
};

} // namespace

bool Login()
{
    return LoginWindow().run();
}

} // namespace tvx::app
