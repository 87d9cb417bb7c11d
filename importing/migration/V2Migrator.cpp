/*
 * Turns a version-2 installation into import sessions, one per account document, and then runs
 * each session's version-2 conversion into the migration's object context. readSources opens every
 * document and queues its session before convert runs any of them. A document that cannot be read
 * therefore stops the migration before anything is converted. convert throws on the first session
 * that failed or reported any error.
 */
#include "importing/migration/V2Migrator.h"

#include "importing/assistant/ProcessThread.h"
#include "importing/version2/Account.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace Migrate {

// A path that is not a folder gives an empty list, so a missing accounts folder migrates no
// accounts and raises no error. Documents keep the order in which listFolder returns them.
std::vector<std::filesystem::path> V2Migrator::documentsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> documents;
    if (!platform::files::isFolder(folder)) return documents;
    const std::string_view extension = kDocumentExtension;
    for (const std::filesystem::path& item : platform::files::listFolder(folder)) {
        std::string name = platform::files::name(item);
        // The length test must come first. The subtraction is unsigned, so a name such as "ab"
        // would give a huge offset, and substr would then throw.
        if (name.size() >= extension.size() &&
            platform::text::equalsIgnoringCase(std::string_view(name).substr(name.size() - extension.size()),
                                               extension)) {
            documents.push_back(item);
        }
    }
    return documents;
}

void V2Migrator::readSources() {
    // A file that cannot be read gives no records; none of its preferences is carried over anyway, so it neither
    // stops the migration nor leaves anything behind to tell of.
    preferences_ = platform::make<RPreferences>(preferenceFile);

    std::vector<std::filesystem::path> documents;
    try {
        // Only a failure to list the folder is caught here. It is reported against the folder
        // itself.
        documents = documentsIn(accountsFolder);
    } catch (const platform::IOException&) {
        throw SourceProblem::unreadable(accountsFolder, "folder");
    }
    // Every session shares this one store, so all documents become accounts of the same context.
    std::shared_ptr<OskeraStorage::ObjectContext> store = objectContext();
    for (const std::filesystem::path& document : documents) {
        auto reader = platform::make<FileFormatV2::Account>();
        if (!reader->Open(document) || !reader->isValid()) {
            throw SourceProblem::unreadable(document, "account document");
        }
        // A document that opened but reported any problem refuses the migration. Only the first
        // reported problem is named.
        if (!reader->errors.empty()) throw SourceProblem::inFile(document, reader->errors.front());
        auto session = platform::make<ImportSupport::ImportSession>();
        session->file = document;
        session->provider = reader;
        session->objectContext = store;
        sessions_.push_back(std::move(session));
    }
}

void V2Migrator::convert() {
    for (const auto& session : sessions_) {
        auto thread = platform::make<ImportSupport::ProcessThread>(session);
        thread->processFileFormatV2();
        // A session counts as refused when it failed or kept any error. The message is its last
        // error, or kNothingImported when it failed without one.
        if (session->failed() || !session->errors.empty()) {
            throw SourceProblem::inFile(session->file, session->errors.empty()
                                                           ? std::string(ImportSupport::ImportSession::kNothingImported)
                                                           : session->errors.back());
        }
    }
    // Asked for as the earlier version's settings, and not kept: this version has no such settings.
    (void)preferences_->GetString(kCurrencySymbolKey, "");
    (void)preferences_->GetBoolean(kCurrencySymbolBeforeKey, false);
}

}  // namespace Migrate
