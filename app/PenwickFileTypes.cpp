/*
 * Builds the program's document type on first call of _Initialize and keeps it in a function-local
 * list, so the list holds at most one entry. PenwickDatabase returns null until then, and
 * pAllFileTypes lists what was registered.
 */
#include "app/PenwickFileTypes.h"

namespace PenwickFileTypes {

namespace {

std::shared_ptr<const FileType> database;

std::vector<std::shared_ptr<const FileType>>& allTypes() {
    // A function-local static, so the list exists on first use whatever order namespace-scope
    // objects are initialized in.
    static std::vector<std::shared_ptr<const FileType>> types;
    return types;
}

}  // namespace

void _Initialize() {
    // The guard keeps a second call from appending a duplicate entry to the list.
    if (database) return;
    database = std::make_shared<const FileType>(FileType{.displayName = "Penwick Database",
                                                         .extensions = "pwkd",
                                                         .macType = "PWKD",
                                                         .macCreator = "pNwk",
                                                         .mimeType = "",
                                                         .imported = true,
                                                         .conformsTo = ", public.data"});
    allTypes().push_back(database);
}

std::shared_ptr<const FileType> PenwickDatabase() { return database; }

const std::vector<std::shared_ptr<const FileType>>& pAllFileTypes() { return allTypes(); }

}  // namespace PenwickFileTypes
