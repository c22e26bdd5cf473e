#pragma once
// The data-maintenance procedures of the main menu. Each runs on the calling procedure thread,
// opens its window first, and runs at most once at a time (a second start brings the running
// copy forward). Those that replace or rebuild files end the program when they succeed,
// because the other windows' open files no longer match the disk.

#include <QString>

namespace tvx::maint {

// Backup of every data file to a chosen directory ("Zálohování dat").
void Zalohovani_dat();
// Restore of every data file from a backup directory ("Obnova dat"); ends the program.
void Obnova_dat();
// Rebuilds the keys of every record file and packs it ("Reindexace dat"); ends the program.
void Reindexace_dat();
// Starts the repair program on the data directory and ends the program ("Rekonstrukce dat").
void Konverze_dat();
// Closes the accounting year ("Převod dat"); ends the program.
void Prevod_dat();

// The directory a backup or a restore offers first: the one last used, else the folder
// "tarvenix-zaloha" in the user's home.
QString startingBackupPath();

} // namespace tvx::maint
