/*
 * Builds the texts of DocumentException. Each factory joins "The document", the quoted file name,
 * the quoted table and what failed into one sentence ending in a period. fromDatabase reads the
 * connection's last error message and chooses among the factories: SQLite's "no such table" and
 * "no such column" texts become missingTable and missingColumn, with the name cut after its last
 * dot. Any other text, or an empty one, becomes damaged.
 */
#include "importing/legacy/common/DocumentException.h"

#include "platform/Sqlite.h"

namespace LegacyDocument {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string documentText(std::string_view documentName) { return "The document " + quoted(documentName); }

// The name after SQLite's "no such table: " or "no such column: ", without a schema or table prefix.
std::string missingName(std::string_view message, std::string_view lead) {
    size_t at = message.find(lead);
    // Without the lead the name is empty, which tells fromDatabase to try the next kind of
    // failure.
    if (at == std::string_view::npos) return {};
    std::string_view name = message.substr(at + lead.size());
    // The last dot decides, so "no such column: t.memo" gives "memo" and "no such table:
    // main.schedule" gives "schedule".
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(dot + 1);
    return std::string(name);
}

}  // namespace

DocumentException::DocumentException(std::string documentName, std::string message)
    : RuntimeException(std::move(message)), documentName_(std::move(documentName)) {}

DocumentException DocumentException::missingTable(std::string_view documentName, std::string_view table) {
    return {std::string(documentName), documentText(documentName) + " has no table " + quoted(table) + "."};
}

DocumentException DocumentException::missingColumn(std::string_view documentName, std::string_view table,
                                                   std::string_view column) {
    return {std::string(documentName), documentText(documentName) + " is damaged: table " + quoted(table) +
                                           " has no column " + quoted(column) + "."};
}

DocumentException DocumentException::damaged(std::string_view documentName, std::string_view table,
                                             std::string_view reason) {
    return {std::string(documentName), documentText(documentName) + " is damaged: table " + quoted(table) +
                                           " could not be read (" + std::string(reason) + ")."};
}

DocumentException DocumentException::unreadableRow(std::string_view documentName, std::string_view table,
                                                   int64_t rowId) {
    return {std::string(documentName), documentText(documentName) + ": table " + quoted(table) + ", row " +
                                           std::to_string(rowId) + " could not be read."};
}

DocumentException DocumentException::notOpened(std::string_view documentName, std::string_view reason) {
    std::string message = documentText(documentName) + " could not be opened";
    // An empty reason drops the parentheses, giving The document "X" could not be opened.
    if (!reason.empty()) message += " (" + std::string(reason) + ")";
    return {std::string(documentName), message + "."};
}

DocumentException DocumentException::fromDatabase(std::string_view documentName, std::string_view table,
                                                  const platform::Database& database) {
    const std::string& message = database.errorMessage();
    // The table named in the message is used, not the table argument, because a statement may read
    // more tables than the one it is reported for.
    if (std::string name = missingName(message, "no such table: "); !name.empty())
        return missingTable(documentName, name);
    if (std::string name = missingName(message, "no such column: "); !name.empty())
        return missingColumn(documentName, table, name);
    // The fallback keeps the parentheses from being empty when the connection holds no message.
    return damaged(documentName, table, message.empty() ? "unknown failure" : message);
}

}  // namespace LegacyDocument
