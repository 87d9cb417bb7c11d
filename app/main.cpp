#include <cstdio>
#include <memory>

#include "domain/App.h"
#include "persistence/ObjectContext.h"
#include "persistence/StorageException.h"
#include "platform/Files.h"
#include "platform/gtk/Application.h"

namespace {

constexpr const char* kDataFolderName = "Penwick";

}  // namespace

int main(int argc, char** argv) {
    // The checkbook stays attached, and so locked against a second copy of the program, for the whole run.
    std::shared_ptr<OskeraStorage::ObjectContext> checkbook;
    try {
        checkbook = App().openStoreInFolder(platform::files::applicationDataFolder() / kDataFolderName);
    } catch (const OskeraStorage::StoreInUseException&) {
        std::fprintf(stderr, "penwick: %s\n", PWKApplicationState::kAlreadyRunningMessage);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "penwick: the checkbook cannot be opened: %s\n", e.what());
        return 1;
    }
    return platform::gtk::runApplication(argc, argv);
}
