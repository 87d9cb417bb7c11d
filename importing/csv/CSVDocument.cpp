#include "importing/csv/CSVDocument.h"

#include <cmath>
#include <limits>

#include "importing/ImportAmounts.h"
#include "importing/ImportDates.h"
#include "platform/NumberFormat.h"
#include "platform/NumberParse.h"
#include "platform/Text.h"

namespace FileFormatCSV {

namespace {

using Kind = ImportSupport::FieldMappingSetup::FieldNameID;

// How far down the file the mapping samples: until every column with values has this many.
constexpr int64_t kSamplesPerColumn = 5;

// A whole-text number, cut to its whole part; none for anything else, also for a number beyond 64 bits.
std::optional<int64_t> readCheckNumber(std::string_view text) {
    std::optional<double> number = platform::parseNumberStrict(text);
    if (!number || !(std::fabs(*number) < 9.2e18)) return std::nullopt;
    return static_cast<int64_t>(std::trunc(*number));
}

bool isAmountKind(Kind kind) {
    return kind == Kind::Amount || kind == Kind::DepositAmount || kind == Kind::WithdrawalAmount;
}

// The amount of one row, gathered from all of its amount columns ("Amount", "Withdrawal Amount", "Deposit Amount",
// any number of each, in any order): the one value that is not zero; 0 when every value is zero or empty. An empty
// or zero value never replaces another, and two values that are not zero are not weighed against each other.
class RowAmount {
public:
    // A value read from one column, a withdrawal already turned negative.
    void add(platform::Currency amount, const std::string& written) {
        read_ = true;
        if (amount.isZero()) return;
        if (!nonZero_.empty()) written_ += " and ";
        written_ += written;
        nonZero_.push_back(amount);
    }
    // An empty value; only an empty "Amount" counts as an amount not entered.
    void addEmpty(Kind kind) { emptyAmount_ |= kind == Kind::Amount; }

    // More than one column holds an amount that is not zero: the row has no amount.
    bool conflicting() const { return nonZero_.size() > 1; }
    // The values that conflict, as written: "500.00 and 20.00".
    const std::string& written() const { return written_; }
    // No column held a value, and one of them is an "Amount" column.
    bool missing() const { return !read_ && emptyAmount_; }
    platform::Currency amount() const { return nonZero_.empty() ? platform::Currency{} : nonZero_.front(); }

private:
    std::vector<platform::Currency> nonZero_;
    std::string written_;
    bool read_ = false;
    bool emptyAmount_ = false;
};

bool isBlankRow(const CSVParser& reader) {
    for (int64_t column = 1; column <= reader.FieldCount(); ++column) {
        if (!platform::text::trim(reader.IdxField(column)->Value).empty()) return false;
    }
    return true;
}

}  // namespace

Account Account::fromBytes(std::string bytes) {
    Account account{std::filesystem::path{}};
    account.bytes_ = std::move(bytes);
    return account;
}

std::unique_ptr<CSVParser> Account::openReader() {
    if (!bytes_) return std::make_unique<CSVParser>(file, false);
    ImportSupport::ImportText read = ImportSupport::decodeImportText(*bytes_);
    if (!read.ok()) {
        auto reader = std::make_unique<CSVParser>(CSVParser::fromText({}, false));
        failure_ = read.failure;
        return reader;
    }
    // The same trailing line ends as a file loses.
    size_t end = read.text.find_last_not_of("\r\n");
    read.text.resize(end == std::string::npos ? 0 : end + 1);
    return std::make_unique<CSVParser>(CSVParser::fromText(std::move(read.text), false));
}

std::shared_ptr<ImportSupport::FieldMappingSetup> Account::createMapping(const ImportSupport::ProgressHook& progress) {
    failure_.clear();
    auto setup = std::make_shared<FieldMappingSetup>();
    std::unique_ptr<CSVParser> reader = openReader();
    if (failure_.empty()) failure_ = reader->failure();
    if (!failure_.empty()) return setup;

    for (int64_t column = 1; column <= reader->FieldCount(); ++column) {
        setup->addField(column);
        std::string value = reader->IdxField(column)->Value;
        if (!value.empty()) setup->addSample(column, std::move(value));
    }
    ImportSupport::reportProgress(progress);
    reader->MoveNext();
    while (!reader->Eof() && setup->sampleCount() < kSamplesPerColumn) {
        for (int64_t column = 1; column <= reader->FieldCount(); ++column) {
            std::string value = reader->IdxField(column)->Value;
            if (!value.empty()) setup->addSample(column, std::move(value));
        }
        ImportSupport::reportProgress(progress);
        reader->MoveNext();
    }
    // The rest is read only to find a quote left open.
    while (!reader->Eof()) {
        ImportSupport::reportProgress(progress);
        reader->MoveNext();
    }
    if (reader->unclosedQuote()) {
        failure_ = kQuoteNotClosed;
        return std::make_shared<FieldMappingSetup>();
    }
    return setup;
}

bool Account::parse(const FieldMappingSetup& setup, const ImportSupport::ProgressHook& progress) {
    failure_.clear();
    transactions.clear();
    std::unique_ptr<CSVParser> reader = openReader();
    if (failure_.empty()) failure_ = reader->failure();
    if (!failure_.empty()) return false;
    if (setup.skipFirstLine) reader->MoveNext();

    const std::vector<int64_t> columns = setup.importedFields();
    std::vector<Kind> kinds;
    bool hasDateColumn = false;
    for (int64_t column : columns) {
        kinds.push_back(setup.selectedFieldName(column));
        hasDateColumn |= kinds.back() == Kind::EventDate;
    }

    // ---- First round: every row read once, the mapped values kept, every date and amount weighed ----
    ImportSupport::NumberFormChoice numbers;
    ImportSupport::DateOrderChoice dates;
    std::vector<int64_t> rows;
    std::vector<std::string> values;  // columns.size() a row
    for (; !reader->Eof(); reader->MoveNext()) {
        ImportSupport::reportProgress(progress);
        if (isBlankRow(*reader)) continue;
        rows.push_back(reader->LineNumber());
        for (size_t k = 0; k < columns.size(); ++k) {
            std::string& value = values.emplace_back(reader->IdxField(columns[k])->Value);
            if (value.empty()) continue;
            if (kinds[k] == Kind::EventDate) {
                if (std::optional<ImportSupport::WrittenDate> written = ImportSupport::readWrittenDate(value)) {
                    dates.add(*written);
                }
            } else if (isAmountKind(kinds[k])) {
                numbers.add(numbers.read(value));
            }
        }
    }
    if (reader->unclosedQuote()) {
        failure_ = kQuoteNotClosed;
        return false;
    }

    // ---- Second round: each row converted in the file's one order and form ----
    bool unsupportedKind = false, badDate = false, missingDate = false, missingAmount = false, nonNumericCheck = false;
    std::vector<std::string> listed;
    const platform::Date runTime = platform::Date::now();
    const ImportSupport::NumberForm form = numbers.form();
    transactions.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        ImportSupport::reportProgress(progress);
        const int64_t row = rows[r];
        Transaction t;
        t.row = row;
        bool dropped = false;
        auto drop = [&](std::string_view why, const std::string& value) {
            listed.push_back("Row " + std::to_string(row) + ": " + std::string(why) + value);
            dropped = true;
        };
        if (!hasDateColumn) {
            t.eventDate = runTime;
            missingDate = true;
        }
        RowAmount rowAmount;
        for (size_t k = 0; k < columns.size(); ++k) {
            const Kind kind = kinds[k];
            const std::string& value = values[r * columns.size() + k];
            switch (kind) {
                case Kind::Amount:
                case Kind::DepositAmount:
                case Kind::WithdrawalAmount: {
                    if (value.empty()) {
                        rowAmount.addEmpty(kind);
                        break;
                    }
                    std::optional<platform::Currency> amount = numbers.readIn(value, form);
                    // The one amount that has no positive counterpart cannot be turned; it is no amount.
                    if (!amount || amount->raw() == std::numeric_limits<int64_t>::min()) {
                        const bool other = numbers.fitsOtherForm(numbers.read(value));
                        drop(other ? ImportSupport::kAmountOtherForm : ImportSupport::kAmountUnexpected, value);
                        break;
                    }
                    if (kind == Kind::WithdrawalAmount && amount->raw() > 0) *amount = -*amount;
                    rowAmount.add(*amount, value);
                    break;
                }
                case Kind::CheckNumber:
                    if (value.empty()) break;
                    if (std::optional<int64_t> number = readCheckNumber(value)) t.checkNumber = *number;
                    else nonNumericCheck = true;
                    break;
                case Kind::Description:
                    t.description = value;
                    break;
                case Kind::EventDate: {
                    if (value.empty()) {
                        t.eventDate = runTime;
                        missingDate = true;
                        break;
                    }
                    std::optional<ImportSupport::WrittenDate> written = ImportSupport::readWrittenDate(value);
                    if (std::optional<platform::Date> date = written ? dates.dateOf(*written) : std::nullopt) {
                        t.eventDate = date;
                    } else {
                        badDate = true;
                        const bool other = written && dates.contradicts(*written);
                        drop(other ? ImportSupport::kDateOtherOrder : ImportSupport::kDateUnexpected, value);
                    }
                    break;
                }
                case Kind::None:
                    break;
                default:
                    unsupportedKind = true;
                    break;
            }
        }
        missingAmount |= rowAmount.missing();
        if (!dropped && rowAmount.conflicting()) drop(kAmountInSeveralColumns, rowAmount.written());
        if (dropped) continue;
        t.amount = setup.invertedAmount ? -rowAmount.amount() : rowAmount.amount();
        transactions.push_back(std::move(t));
    }

    for (std::string& text : listed) errors.push_back(std::move(text));
    for (std::string note : {dates.note(), numbers.note()}) {
        if (!note.empty()) errors.push_back(std::move(note));
    }
    const std::pair<bool, const char*> flags[] = {
        {unsupportedKind, "Some mapped fields not supported"},
        {badDate, "Bad date formats found"},
        {missingDate, "Some dates were missing, used current date"},
        {missingAmount, "Some entries did not have amount entered"},
        {nonNumericCheck, "Found non-numeric check number entries"},
    };
    for (const auto& [set, text] : flags) {
        if (set) errors.emplace_back(text);
    }
    if (transactions.empty() && !rows.empty()) {
        failure_ = ImportSupport::kNoTransactions;
        return false;
    }
    return true;
}

}  // namespace FileFormatCSV
