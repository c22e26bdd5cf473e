/*
 * Gives each thread its own set of relation managers, one per FileId, held in a thread_local
 * array. The set is built on the thread's first relationManager call in two passes. The first pass
 * creates every manager and sets it up on the thread's file manager. The second pass wires each
 * definition's relations and lookups. Wiring refers to other files' managers, which is why all of
 * them must exist before any is wired.
 */
#include "data/definitions/Relations.h"

#include "data/FileRegistry.h"
#include "dict/definitions/Definitions.h"

#include <array>
#include <memory>

namespace tvx {
namespace {

using Managers = std::array<std::unique_ptr<RelationManager>, dict::FileCount>;

void wire(Managers& all, const dict::defs::FileDefinition& def)
{
    RelationManager& rm = *all[static_cast<std::size_t>(def.file)];
    const FileDecl& mine = dict::decl(def.file);
    for (const dict::defs::RelationRow& r : def.relations) {
        const FileDecl& his = dict::decl(r.related);
        // Each relation is given the related file's manager, both integrity modes as ints, and the
        // index of the related key resolved by name in that file's declaration.
        rm.AddRelation(*all[static_cast<std::size_t>(r.related)], static_cast<int>(r.onChange),
                       static_cast<int>(r.onDelete), his.keyIndex(r.relatedKey));
        // AddLink follows its AddRelation directly, pairing this file's owner field with the
        // related file's field.
        rm.AddLink(mine.fieldIndex(r.ownerField), his.fieldIndex(r.relatedField));
    }
    for (const dict::FileId lookup : def.lookups)
        rm.AddLookup(*all[static_cast<std::size_t>(lookup)]);
}

Managers& threadManagers()
{
    thread_local Managers managers;
    // An empty first slot marks a thread whose managers are not built yet; all slots are filled in
    // the same pass.
    if (!managers[0]) {
        for (int i = 0; i < dict::FileCount; ++i) {
            auto rm = std::make_unique<RelationManager>();
            rm->Setup(fileManager(static_cast<dict::FileId>(i)), true);
            managers[static_cast<std::size_t>(i)] = std::move(rm);
        }
        for (const dict::defs::FileDefinition& def : dict::defs::allDefinitions())
            wire(managers, def);
    }
    return managers;
}

} // namespace

RelationManager& relationManager(dict::FileId id)
{
    return *threadManagers()[static_cast<std::size_t>(id)];
}

} // namespace tvx
