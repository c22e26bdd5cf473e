/*
 * Installs a message-box hook into the error manager's default hooks, so error managers created
 * later show their boxes as window-runtime dialogs, with the exclamation and information icons
 * given as the program's icon files.
 */
#include "ui/WindowMessages.h"

#include "data/ErrorManager.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"

namespace tvx::ui {

namespace {

QString iconName(const QString& icon)
{
    if (icon == IconExclamation)
        return QStringLiteral("WARNING2.ICO");
    if (icon == IconInformation)
        return QStringLiteral("inform.ico");
    return icon;
}

} // namespace

void useWindowMessageBoxes()
{
    ErrorHooks hooks = ErrorManager::DefaultHooks();
    hooks.messageBox = [](const QString& caption, const QString& text, const QString& icon,
                          int buttons, int defaultButton) {
        // With no window runtime in use there is nothing to show the box on, so it answers with
        // its default button.
        if (!win::Runtime::currentOrNull())
            return defaultButton;
        return win::message(text, caption, iconName(icon), buttons, defaultButton);
    };
    ErrorManager::SetDefaultHooks(hooks);
}

} // namespace tvx::ui
