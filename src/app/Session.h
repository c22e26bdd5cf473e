#pragma once
// What a login decides for the whole program: the rights of the logged-in user, the module
// switches of the company record and the rounding rule of the chosen accounting year. Every
// thread reads them; the login, the frame and the company settings write them. Each value is
// read and written in one step, so a reader sees either the old or the new value.

#include "ui/Access.h"

#include <array>
#include <atomic>

namespace tvx::app {

// The rights table lives with the check that procedures make (ui/Access.h).
using ui::Right;
using ui::RightCount;

// The company record's module switches (COMP:MOD_FAKT .. COMP:MOD_OPR). They are kept and
// copied; nothing the user sees depends on them.
enum class Module { Invoices, Orders, Jobs, Costing, Repairs };
inline constexpr int ModuleCount = 5;

class Session {
public:
    bool granted(Right r) const { return ui::granted(r); }
    void grant(Right r, bool on) { ui::grant(r, on); }
    // Withdraws every right: nobody is logged in.
    void withdrawAll() { ui::withdrawAllRights(); }

    bool moduleOn(Module m) const { return modules_[index(m)].load(); }
    void setModule(Module m, bool on) { modules_[index(m)].store(on); }

    // The rounding rule of the chosen year (SET:ZAOKROUHLOVANI).
    int rounding() const { return rounding_.load(); }
    void setRounding(int rule) { rounding_.store(rule); }

    // True after the start that completed a fresh installation (the main frame then greets
    // the user before the first login).
    bool freshInstallation() const { return fresh_.load(); }
    void setFreshInstallation(bool on) { fresh_.store(on); }

private:
    template <typename E> static int index(E e) { return static_cast<int>(e); }

    std::array<std::atomic<bool>, ModuleCount> modules_{};
    std::atomic<int> rounding_{0};
    std::atomic<bool> fresh_{false};
};

// The process-wide session.
Session& session();

} // namespace tvx::app
