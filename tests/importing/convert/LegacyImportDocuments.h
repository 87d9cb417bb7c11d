#pragma once

// Older SQLite documents for the import's tests, written from SQL text: the tables as the releases created them and
// whatever rows a test gives, values in any storage class.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "importing/legacy/v33/StorageController.h"
#include "platform/Object.h"

namespace importingtest {

// The tables of a version-3 document, without rows.
inline constexpr const char* kVersion3Tables =
    "CREATE TABLE account ( id integer primary key autoincrement, date_created timestamp, date_modified timestamp, "
    "sync_id string, sort_order integer, label string, init_balance currency );"
    "CREATE TABLE trans_entry ( id integer primary key autoincrement, account_id integer, date_created timestamp, "
    "date_modified timestamp, sync_id string, amount currentcy, confirm_date date, void_date date, transfer_id "
    "integer, description string, event_date date, sort_order integer, scheduled_id integer, memo string, "
    "posted_date date, balance currency, trans_type string, previous_id integer, next_id integer );"
    "CREATE TABLE schedule ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
    "date_modified timestamp, transfer_account_id integer, account_id integer, adv_run integer, amount currency, "
    "confirm boolean, description string, enabled boolean, event_date date, event_type integer, memo string, "
    "nickname string, posted boolean, repeat_count integer, repeat_interval integer, repeat_type integer, type "
    "string );"
    "CREATE TABLE settings ( id integer primary key autoincrement, date_created date, date_modified date, syncid "
    "date, key string, value string );"
    "CREATE TABLE account_meta ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
    "date_modified timestamp, key string, object_id integer, value_type integer, value string );"
    "CREATE TABLE trans_entry_meta ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
    "date_modified timestamp, key string, object_id integer, value_type integer, value string );"
    "CREATE TABLE schedule_meta ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
    "date_modified timestamp, key string, object_id integer, value_type integer, value string );";

// Runs the SQL text on a new SQLite file (created, or an existing one extended).
inline void runSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK) << file;
    char* message = nullptr;
    const int status = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string reason = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(status, SQLITE_OK) << reason << "\n" << sql;
}

// The settings row of a stored version, given as an SQL value ("2", "'abc'", "2.9").
inline std::string versionRow(const std::string& value) {
    return "INSERT INTO settings (date_created, date_modified, key, value) VALUES ('2013-05-01 10:00:00', "
           "'2013-05-01 10:00:00', 'version', " +
           value + ");";
}

// One account row: id, label, opening balance (an SQL value).
inline std::string accountRow(int id, const std::string& label, const std::string& initialBalance = "0") {
    return "INSERT INTO account VALUES (" + std::to_string(id) + ", '2013-05-01 10:00:00', '2013-05-01 10:00:00', '', " +
           std::to_string(id) + ", '" + label + "', " + initialBalance + ");";
}

// One trans_entry row in the order of its columns from account_id on: id, account, amount, event date, transfer id,
// description, confirm date, schedule id (SQL values where a value's class matters).
inline std::string transactionRow(int id, int account, const std::string& amount, const std::string& eventDate,
                                  int transferId = 0, const std::string& description = "",
                                  const std::string& confirmDate = "NULL", int scheduleId = 0) {
    return "INSERT INTO trans_entry VALUES (" + std::to_string(id) + ", " + std::to_string(account) +
           ", '2014-01-02 08:00:00', '2014-01-03 09:30:00', '', " + amount + ", " + confirmDate + ", NULL, " +
           std::to_string(transferId) + ", '" + description + "', " + eventDate + ", " + std::to_string(id) + ", " +
           std::to_string(scheduleId) + ", '', NULL, 0, '', 0, 0);";
}

// One schedule row: id, account, amount, event date, event type, repeat interval and type (SQL values).
inline std::string scheduleRow(int id, int account, const std::string& amount, const std::string& eventDate,
                               int eventType = 0, int repeatInterval = 1, int repeatType = 2,
                               const std::string& nickname = "") {
    return "INSERT INTO schedule VALUES (" + std::to_string(id) + ", '', NULL, NULL, 0, " + std::to_string(account) +
           ", 0, " + amount + ", 0, 'Schedule " + std::to_string(id) + "', 1, " + eventDate + ", " +
           std::to_string(eventType) + ", '', '" + nickname + "', 0, -1, " + std::to_string(repeatInterval) + ", " +
           std::to_string(repeatType) + ", '');";
}

// A version-3 document (stored version 2) with the rows.
inline void writeVersion3Document(const std::filesystem::path& file, const std::string& rows) {
    runSql(file, std::string(kVersion3Tables) + versionRow("2") + rows);
}

// A version-3.3 document as its controller creates it (stored version 3, the "Default" category 1), with the rows.
inline void writeVersion33Document(const std::filesystem::path& file, const std::string& rows) {
    auto writer = platform::make<FileFormatV33::StorageController>();
    writer->initWithFile(file, LegacyDocument::ControllerBase::Access::ReadWrite);
    ASSERT_TRUE(writer->createDocument());
    writer.reset();
    if (!rows.empty()) runSql(file, rows);
}

// Rows of a version-3.3 document, by column name (its tables add columns among the version-3 ones).
inline std::string account33Row(int id, const std::string& label, const std::string& initialBalance = "0") {
    return "INSERT INTO account (id, sort_order, label, root_category, init_balance) VALUES (" + std::to_string(id) +
           ", " + std::to_string(id) + ", '" + label + "', 1, " + initialBalance + ");";
}

inline std::string transaction33Row(int id, int account, const std::string& amount, const std::string& eventDate,
                                    int transferId = 0, const std::string& description = "",
                                    const std::string& confirmDate = "NULL", int scheduleId = 0, int category = 0) {
    return "INSERT INTO trans_entry (id, account_id, date_created, date_modified, sync_id, import_id, import_item_id, "
           "mode, amount, category_id, confirm_date, transfer_id, description, event_date, sort_order, scheduled_id, "
           "memo, balance, trans_type, previous_id, next_id) VALUES (" +
           std::to_string(id) + ", " + std::to_string(account) + ", '2014-01-02 08:00:00', '2014-01-03 09:30:00', "
           "'s-" + std::to_string(id) + "', 0, 0, 1, " + amount + ", " + std::to_string(category) + ", " +
           confirmDate + ", " + std::to_string(transferId) + ", '" + description + "', " + eventDate + ", " +
           std::to_string(id) + ", " + std::to_string(scheduleId) + ", '', 0, '', 0, 0);";
}

inline std::string schedule33Row(int id, int account, const std::string& amount, const std::string& eventDate,
                                 int eventType = 0, int repeatInterval = 1, int repeatType = 2,
                                 const std::string& nickname = "", int category = 0) {
    return "INSERT INTO schedule (id, transfer_account_id, mode, account_id, adv_run, amount, confirm, category_id, "
           "description, enabled, event_date, event_type, memo, nickname, posted, repeat_count, repeat_interval, "
           "repeat_type, type) VALUES (" +
           std::to_string(id) + ", 0, 2, " + std::to_string(account) + ", 0, " + amount + ", 0, " +
           std::to_string(category) + ", 'Schedule " + std::to_string(id) + "', 1, " + eventDate + ", " +
           std::to_string(eventType) + ", '', '" + nickname + "', 0, -1, " + std::to_string(repeatInterval) + ", " +
           std::to_string(repeatType) + ", '');";
}

inline std::string categoryRow(int id, const std::string& label, int parent) {
    return "INSERT INTO category (id, label, parent_id, tax_deduct, type) VALUES (" + std::to_string(id) + ", '" +
           label + "', " + std::to_string(parent) + ", 0, 0);";
}

}  // namespace importingtest
