#pragma once

// What the register's print keeps between prints, and what it hands the printed register.
//
// Rules:
// - six settings keys hold the range and the switches for every account: "print_balance_column" (true when
//   missing), "print_alternate_row_color" (true), "print_memo" (false), "print_range_type" ("0"),
//   "print_range_from" and "print_range_to" (""); the record's text forms read and write them (PWKPrintOptions.h);
// - the title is the account's report title unless that is blank (white space only), then the account's title and
//   " Report"; a title that is not blank is offered as stored, spaces and all; storing writes the record's title to
//   the account whatever it is, the empty text too (the next print offers the default again);
// - the items are the rows as given, in their order; a row whose transaction is gone is left out.
// Failures: store errors of the settings table propagate; a missing settings table or account raises
// platform::NilObjectException.

#include <memory>
#include <vector>

#include "domain/StorageEntities.h"
#include "reports/PWKPrintOptions.h"
#include "reports/PWKRegisterReport.h"

class PWKTransactionRows;
class VL2PropertyTable;

namespace PWKRegisterPrint {

inline constexpr const char* BalanceColumnKey = "print_balance_column";
inline constexpr const char* AlternateRowColorKey = "print_alternate_row_color";
inline constexpr const char* MemoKey = "print_memo";
inline constexpr const char* RangeTypeKey = "print_range_type";
inline constexpr const char* RangeFromKey = "print_range_from";
inline constexpr const char* RangeToKey = "print_range_to";

// A new record from the settings and the account's report title.
std::shared_ptr<PWKPrintOptions> loadOptions(const std::shared_ptr<VL2PropertyTable>& settings,
                                             const std::shared_ptr<Storage::Account>& account);
// Writes the six keys and the account's report title; saving the account's context is the caller's.
void storeOptions(const PWKPrintOptions& options, const std::shared_ptr<VL2PropertyTable>& settings,
                  const std::shared_ptr<Storage::Account>& account);
// The printed register's items of the rows.
std::vector<PWKRegisterReportItem> reportItems(const PWKTransactionRows& rows);

}  // namespace PWKRegisterPrint
