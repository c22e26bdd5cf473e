#pragma once
// The functions the main frame's menu starts. A module registers each of its procedures
// under the text of the menu item that starts it (RegisterProcedures.cpp, one line each);
// the toolbar buttons and function keys of that item start the same procedure. An item with
// no procedure registered tells the user that the function is not in the program yet.
//
//     p.onNewThread(u"F4  Adresář", u"BrowseADR_DAT", BrowseADR_DAT);
//     p.onFrameThread(u"Nastavení programu", u"UpdateTARVENIX", UpdateTARVENIX);
//
// Which user may choose an item is the frame's business (its rights table covers items with
// and without a procedure alike), so a registration carries no right.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace tvx::app {

enum class RunOn {
    NewThread,   // started as a procedure thread of its own; the frame stays usable
    FrameThread, // called on the frame's thread; the frame waits until it returns
};

struct Procedure {
    QString name; // the procedure's name: its thread, saved window position and messages
    RunOn runOn = RunOn::NewThread;
    std::function<void()> body;
};

class Procedures {
public:
    // Registers `body` as the function of the menu item whose text is `item`, exactly as the
    // menu shows it ("F4  Adresář", "&Konec programu"). A second registration for the same
    // item is a programming error (std::logic_error): two modules claim one item.
    Procedures& onNewThread(QStringView item, QStringView name, std::function<void()> body);
    Procedures& onFrameThread(QStringView item, QStringView name, std::function<void()> body);

    // The procedure of `item`, nullptr when none is registered.
    const Procedure* find(const QString& item) const;
    // The items that have a procedure.
    QStringList items() const;

    // Starts the procedure of `item` as it asks to be run: on a new procedure thread (returns
    // at once) or on the calling thread (returns when the procedure does). Returns false when
    // `item` has no procedure. Requires a window runtime.
    bool run(const QString& item) const;

    // Starts the procedure named `name` (Procedure::name, "FAKTURY") on a new procedure
    // thread, as a script or another caller would that does not go through the menu. False
    // when no item has a procedure of that name. Requires a window runtime.
    bool start(const QString& name) const;

    // The program's registry: filled once by registerProcedures before the first procedure
    // thread starts, read by the main frame from then on.
    static Procedures& program();

private:
    Procedures& add(QStringView item, Procedure p);

    std::map<QString, Procedure> byItem_;
};

// Registers every procedure of the program's modules (RegisterProcedures.cpp).
void registerProcedures(Procedures& p);

} // namespace tvx::app
