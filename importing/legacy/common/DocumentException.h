#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Exceptions.h"

namespace platform {
class Database;
}

namespace LegacyDocument {

// The failure of reading an older document: the document is damaged (malformed pages, a table or a column
// missing, a row gone while it was read) or a row of it cannot be read at all. The message names the document by
// its file name and says what failed; it never holds a value of the document, so no password, digest or PIN
// can reach a log through it. Both versions' controllers raise it on the import road.
class DocumentException : public platform::RuntimeException {
public:
    DocumentException(std::string documentName, std::string message);

    // The document "X" has no table "schedule".
    static DocumentException missingTable(std::string_view documentName, std::string_view table);
    // The document "X" is damaged: table "trans_entry" has no column "memo".
    static DocumentException missingColumn(std::string_view documentName, std::string_view table,
                                           std::string_view column);
    // The document "X" is damaged: table "trans_entry" could not be read (database disk image is malformed).
    static DocumentException damaged(std::string_view documentName, std::string_view table, std::string_view reason);
    // The document "X": table "trans_entry", row 7 could not be read.
    static DocumentException unreadableRow(std::string_view documentName, std::string_view table, int64_t rowId);
    // The document "X" could not be opened (unable to open database file).
    static DocumentException notOpened(std::string_view documentName, std::string_view reason);
    // The failure a statement on the table left on the connection, as one of the above: SQLite's "no such table"
    // and "no such column" name what is missing; anything else is damage.
    static DocumentException fromDatabase(std::string_view documentName, std::string_view table,
                                          const platform::Database& database);

    const std::string& documentName() const { return documentName_; }

private:
    std::string documentName_;
};

}  // namespace LegacyDocument
