#pragma once

// What the fuzz targets of the older SQLite documents share: the input as a document file in a private folder, the
// checkbook's model as a store prepares it, and the promises of the conversion's records.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Model.h"
#include "importing/convert/BulkWriter.h"
#include "importing/convert/LegacyImport.h"
#include "platform/Date.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzztargets::legacy {

namespace fs = std::filesystem;

// The input as a document file in a private folder, removed at the end.
class DocumentFile {
public:
    DocumentFile(std::string_view bytes, const char* name) {
        folder_ = platform::files::makeTemporaryFolder("penwick-fuzz");
        file_ = folder_ / name;
        platform::files::writeBytes(file_, bytes);
    }
    ~DocumentFile() { platform::files::removeAll(folder_); }
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    const fs::path& file() const { return file_; }
    // Whether the folder holds the document alone.
    bool alone() const {
        const std::vector<fs::path> files = platform::files::listFolder(folder_);
        return files.size() == 1 && files.front().filename() == file_.filename();
    }

private:
    fs::path folder_;
    fs::path file_;
};

// The checkbook's model as a store coordinator prepares it (tables and object-ID columns named), made once.
inline const std::shared_ptr<OskeraStorage::StorageModel>& preparedModel() {
    static const std::shared_ptr<OskeraStorage::StorageModel> model = [] {
        auto made = Storage::model();
        made->defineTablesAndColumns();
        return made;
    }();
    return model;
}

// What the conversion promises of the records it made and of its texts.
inline void checkRecords(const ImportSupport::LegacyImport::Records& records) {
    for (const ImportSupport::ImportedAccount& account : records.accounts) {
        PENWICK_FUZZ_CHECK(account.viewScope == 4 && account.viewFilter == 0);
        for (const ImportSupport::ImportedTransaction& transaction : account.transactions) {
            PENWICK_FUZZ_CHECK(transaction.eventDate.has_value());
            PENWICK_FUZZ_CHECK(transaction.mode >= 1 && transaction.mode <= 3);
            if (transaction.schedule) PENWICK_FUZZ_CHECK(*transaction.schedule < account.schedules.size());
        }
        for (const ImportSupport::ImportedSchedule& schedule : account.schedules) {
            PENWICK_FUZZ_CHECK(schedule.eventType >= 0 && schedule.eventType <= 2);
            PENWICK_FUZZ_CHECK(schedule.repeatType >= 0 && schedule.repeatType <= 3);
        }
    }
    // Each half is in one link on either side at most, never linked to itself.
    std::vector<ImportSupport::ImportedTransactionPlace> sources, destinations;
    for (const ImportSupport::ImportedTransfer& transfer : records.transfers) {
        PENWICK_FUZZ_CHECK(!(transfer.to == transfer.from));
        for (const auto& place : {transfer.to, transfer.from}) {
            PENWICK_FUZZ_CHECK(place.account < records.accounts.size());
            PENWICK_FUZZ_CHECK(place.transaction < records.accounts[place.account].transactions.size());
            PENWICK_FUZZ_CHECK(records.accounts[place.account].transactions[place.transaction].mode == 3);
        }
        PENWICK_FUZZ_CHECK(std::find(sources.begin(), sources.end(), transfer.to) == sources.end());
        PENWICK_FUZZ_CHECK(std::find(destinations.begin(), destinations.end(), transfer.from) == destinations.end());
        sources.push_back(transfer.to);
        destinations.push_back(transfer.from);
    }
    for (const std::string& message : records.messages) PENWICK_FUZZ_CHECK(!message.empty());
}

// The day the fuzz targets import on.
inline platform::Date importDay() { return platform::Date(2014, 3, 20, 10, 0, 0); }

// The records of a document the controller read, checked, then made into the import batch's rows. A balance beyond
// the currency's range is a failure the import reports with its text.
inline void convertAndCheck(const ImportSupport::LegacyImport::Records& records) {
    checkRecords(records);
    try {
        const auto batch =
            ImportSupport::BulkWriter::rowsFor(preparedModel(), records.accounts, importDay(), records.transfers);
        PENWICK_FUZZ_CHECK(batch.size() >= records.accounts.size());
    } catch (const platform::OutOfBoundsException&) {
    }
}

}  // namespace fuzztargets::legacy
