#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "domain/StorageEntities.h"

class PWKTransactionRows;

// The register's export (PWKActionNames::ExportTabSeparated): the rows the register shows, written as tab-separated
// text.
//
// The file is UTF-8 without a byte-order mark; every line, the last one too, ends in "\n"; each line has seven
// fields joined by one TAB, never quoted. Line 1 is the header "Date", "Code", "Description", "Debit", "Credit",
// "Marked", "Memo" (the export's own names, not the column titles); then one line per row in the order the
// register shows them (its date range, filter, search and sort): the event date in the locale's short date form
// (empty without one), type, description, the amount with "#0.00" under Debit when below zero (keeping its minus)
// or under Credit otherwise ("0.00" for zero), "1" when posted else "0", memo. Numbers take the locale's decimal
// mark and no grouping ("1234.50", de_DE "-20,25"). A TAB, CR or LF inside a text becomes a blank, so that every
// record stays one line of seven fields for whoever reads the file.
//
// The proposed file name is the account's title with "/" made "-" (a title cannot choose a folder) and ".txt".
//
// Failures: cancelling the save dialog does nothing. A file that cannot be created, or whose writing or closing
// fails, brings the message box "Couldn't create file." and leaves no partial file behind. Nothing in the store
// changes; no message follows a successful export.
namespace PWKRegisterExport {

constexpr const char* kCouldNotCreateMessage = "Couldn't create file.";
constexpr const char* kHeaderLine = "Date\tCode\tDescription\tDebit\tCredit\tMarked\tMemo";

// The name the save dialog proposes for the account's export.
std::string proposedFileName(const std::string& accountTitle);
// A text as one field: TAB, CR and LF become blanks.
std::string fieldText(std::string_view text);
// The line of one transaction, without its line end.
std::string transactionLine(const std::shared_ptr<Storage::Transaction>& transaction);
// The whole file: the header and one line per row, in row order, each ended by "\n".
std::string tabSeparatedText(const PWKTransactionRows& rows);
// Writes the text as the whole file; false, with no partial file left, when it cannot be created or written.
bool writeExportFile(const std::filesystem::path& path, std::string_view text);

// The register's action: asks for the destination with the platform's save dialog (the name proposed for the
// account's title, no file type filter) and writes the rows there.
void exportTabSeparated(const PWKTransactionRows& rows, const std::string& accountTitle);

}  // namespace PWKRegisterExport
