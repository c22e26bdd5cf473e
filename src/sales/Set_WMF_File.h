#pragma once
// The window "Export do WMF souboru" that confirms where the pages of a print go as WMF files.

#include <QString>
#include <optional>

namespace tvx::sales {

// Shows the window with `path` (a file base without extension) on the calling procedure's
// thread. "Procházení..." picks a file in a save dialog. Returns the confirmed base (a
// trailing ".wmf" taken off), nullopt on "&Storno" or when the window is closed.
std::optional<QString> Set_WMF_File(const QString& path);

} // namespace tvx::sales
