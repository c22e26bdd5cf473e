#pragma once
// A small window procedure of the calculations (a print choice, a dialog) that names itself
// while it runs: its messages say where they come from, and the files it reads keep the
// calling form's records apart from its own.

#include "ui/WindowManager.h"

#include <QString>

namespace tvx::calc {

class NamedWindow : public ui::WindowManager {
public:
    explicit NamedWindow(QString name) : Name_(std::move(name)) {}

    // Names the procedure; a derived Init calls this first, then opens its window.
    int Init() override
    {
        Errors->PushProcedureName(Name_);
        Pushed_ = true;
        return WindowManager::Init();
    }
    int Kill() override
    {
        const int result = WindowManager::Kill();
        if (Pushed_)
            Errors->PopProcedureName();
        Pushed_ = false;
        return result;
    }

private:
    QString Name_;
    bool Pushed_ = false;
};

} // namespace tvx::calc
