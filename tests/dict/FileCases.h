#pragma once
// Every record file with the figures of its layout: names, record size, number of keys and
// attributes. Shared by the tests of the dictionary, the per-thread files and the repair
// program.

#include <ostream>

namespace tvx::dict::cases {

struct FileCase {
    const char* label;
    const char* prefix;
    const char* diskName;
    int recordSize; // the figure the layout gives
    int keys;
    bool password;
    bool creatable;
    bool perYear;
};

// One row per record file, with the record size figure of its layout.
// Test names in the output.
inline void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.label;
}

inline const FileCase fileCases[] = {
    {"FAK_DAT", "FAK", "FAK_DAT.TPS", 1582, 6, false, true, true},
    {"POL_DAT", "POL", "POL_DAT.TPS", 190, 1, false, true, true},
    {"OBJ_DAT", "OBJ", "OBJ_DAT.TPS", 2803, 4, false, true, true},
    {"SOU_DAT", "SOU", "SOU_DAT.TPS", 239, 1, false, true, true},
    {"ZAK_DAT", "ZAK", "ZAK_DAT.TPS", 408, 5, false, true, true},
    {"POL_ZAK", "POL_ZAK", "POL_ZAK.TPS", 146, 1, false, true, true},
    {"SKL_IN", "SIN", "SKL_IN.TPS", 1095, 4, false, true, true},
    {"POL_IN", "PIN", "POL_IN.TPS", 18, 2, false, true, true},
    {"SKL_OUT", "SOT", "SKL_OUT.TPS", 1075, 4, false, true, true},
    {"POL_OUT", "POT", "POL_OUT.TPS", 114, 2, false, true, true},
    {"OPR_IN", "OIN", "OPR_IN.TPS", 1299, 6, false, true, true},
    {"OPR_OUT", "OUT", "OPR_OUT.TPS", 2356, 5, false, true, true},
    {"POL_OPR", "POP", "POL_OPR.TPS", 137, 1, false, true, true},
    {"PAR_DAT", "PAR", "PAR_DAT.TPS", 13, 3, false, true, true},
    {"POL_PAR", "PAR1", "POL_PAR.TPS", 73, 1, false, true, true},
    {"KAL_DAT", "KAL", "KAL_DAT.TPS", 79, 4, false, true, false},
    {"KALKPART", "KAL1", "KALKPART.TPS", 164, 3, false, true, false},
    {"KAL_SOUL", "KAS", "KAL_SOUL.TPS", 68, 2, false, true, false},
    {"ADR_DAT", "ADR", "ADR_DAT.TPS", 1483, 3, false, true, false},
    {"VIZ_DAT", "VIZ", "VIZ_DAT.TPS", 154, 2, false, true, false},
    {"SOU2_DAT", "SOUC", "SOU2_DAT.TPS", 283, 7, false, true, false},
    {"KAT_DAT", "DAT", "KAT_DAT.TPS", 153, 2, false, true, false},
    {"POU_DAT", "POU", "POU_DAT.TPS", 33, 2, false, true, false},
    {"MJ_DAT", "MJ", "MJ_DAT.TPS", 7, 2, false, true, false},
    {"SKLADY_DAT", "SKD", "SKLADY_D.TPS", 62, 2, false, true, false},
    {"USER_DAT", "USR", "USER_DAT.TPS", 199, 2, true, false, false},
    {"SETTINGS", "SET", "SETTINGS.TPS", 8, 2, true, true, false},
    {"TEXTY", "TXT", "TEXTY.TPS", 1028, 1, false, true, false},
    {"TARVENIX", "COMP", "TARVENIX.TPS", 4479, 0, true, false, false},
    {"SAZBY_DPH", "SAZ", "SAZBY_DPH.TPS", 10, 2, false, true, false},
};

} // namespace tvx::dict::cases
