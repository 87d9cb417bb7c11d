// Reads an SQLite file for the smoke scripts, which cannot count on the sqlite3 shell being installed: runs the
// query's statements on the file, opened read-only, and prints each result row as its columns joined by "|" (NULL
// prints as nothing), one row a line, as the sqlite3 shell does by default. With --write the file is opened for
// writing (never created) and the statements run in one transaction, so a script can damage a store on purpose;
// a statement that fails rolls all of them back. A file locked by the program is waited for, up to 5 seconds.
//
// Usage: smoke_sql_query [--write] FILE QUERY
// Status 0 with the rows printed; 1 when the file cannot be opened or a statement fails (the reason on standard
// error); 2 for a usage error.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace {

// How long a statement waits for another connection's lock on the file.
constexpr int kLockWaitMs = 5000;

// Runs one SQL text on the database, statement after statement, printing result rows; false after a failure.
bool runStatements(sqlite3* db, const char* sql) {
    while (*sql) {
        sqlite3_stmt* statement = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, &rest) != SQLITE_OK) return false;
        sql = rest;
        if (!statement) continue;  // blanks or a comment
        int status;
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const unsigned char* text = sqlite3_column_text(statement, column);
                std::printf("%s%s", column ? "|" : "", text ? reinterpret_cast<const char*>(text) : "");
            }
            std::printf("\n");
        }
        sqlite3_finalize(statement);
        if (status != SQLITE_DONE) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool write = argc == 4 && std::strcmp(argv[1], "--write") == 0;
    if (argc != 3 && !write) {
        std::fprintf(stderr, "usage: %s [--write] FILE QUERY\n", argv[0]);
        return 2;
    }
    const char* file = argv[argc - 2];
    const char* query = argv[argc - 1];
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: cannot open %s: %s\n", argv[0], file, db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return 1;
    }
    // The program may be writing the file: wait for its lock rather than fail at once.
    sqlite3_busy_timeout(db, kLockWaitMs);
    auto run = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    bool failed = write && !run("BEGIN");
    if (!failed) failed = !runStatements(db, query) || (write && !run("COMMIT"));
    if (failed) {
        std::fprintf(stderr, "%s: %s\n", argv[0], sqlite3_errmsg(db));
        if (write) run("ROLLBACK");
    }
    sqlite3_close(db);
    return failed ? 1 : 0;
}
