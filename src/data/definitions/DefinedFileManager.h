#pragma once
// The file manager of one dictionary file, driven by its definition table: the defaults of a
// new record and the checks of single fields come from the table, not from code per file.

#include "data/FileManager.h"
#include "dict/definitions/Definitions.h"

namespace tvx {

class DefinedFileManager : public FileManager {
public:
    explicit DefinedFileManager(dict::FileId id) : Definition(&dict::defs::definition(id)) {}

    // Writes the table's defaults into the buffer: constants through the field's type, today's
    // day number, the logged-in user's name. A constant that does not fit its field is a fault
    // of the table (the tables' tests prove every one fits) and leaves the field as it was.
    void PrimeFieldDefaults() override;

    // Checks field `field` (1-based) against the table's rules. A value outside its bounds
    // (a bound itself passes) gives LevelReported; with `report` the rule's message is shown
    // with its text as "%Message" and the rule's field name as "%Field". Fields without a
    // rule pass (LevelOk).
    int FieldRule(int field, bool report) override;

    const dict::defs::FileDefinition* Definition;
};

// Registers the table-driven file manager as the factory of every dictionary file, for the
// threads that make their managers afterwards. Call once at start-up, before procedure threads
// run (tests call it in their set-up).
void registerDefinedFileManagers();

} // namespace tvx
