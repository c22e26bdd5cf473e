// tarvenix-setup DIR [--demo] [--force]: prepares a data directory for the program.

#include "app/setup/Installation.h"
#include "runtime/values/Date.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// Appends a newline and writes UTF-8 bytes with fwrite, so the Czech text goes out as UTF-8.
void print(std::FILE* to, const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

int usage()
{
    print(stderr,
          QStringLiteral("použití: tarvenix-setup ADRESÁŘ [--demo] [--force]\n"
                         "  Připraví datový adresář programu TARVENIX: soubor firmy TARVENIX.TPS,\n"
                         "  soubor uživatelů USER_DAT.TPS a značku INSTALL.LOG.\n"
                         "  --demo   naplní adresář ukázkovou firmou (dva účetní roky)\n"
                         "  --force  nahradí datové soubory, které v adresáři již jsou"));
    // Exit code 2 marks wrong usage, apart from install()'s 0 and 1.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    tvx::setup::Request request;
    // removeAll drops every occurrence and returns the count, so the options may appear anywhere
    // and repeat: "DIR --force --demo --demo" leaves only "DIR".
    request.What = args.removeAll(QStringLiteral("--demo")) > 0 ? tvx::setup::Content::Demo
                                                                : tvx::setup::Content::Plain;
    request.Force = args.removeAll(QStringLiteral("--force")) > 0;
    // Exactly one argument must remain, and it must not look like an unknown option.
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return usage();
    request.Directory = args.first();
    // Taken once; every date of the sample firm is counted from this day.
    request.Today = tvx::date::today();

    const tvx::setup::Outcome outcome = tvx::setup::install(request);
    // A success goes to stdout and a refusal to stderr; the exit code is passed on unchanged.
    print(outcome.ExitCode == 0 ? stdout : stderr, outcome.Message);
    return outcome.ExitCode;
}
