// Reads an SQLite file for the smoke scripts, which cannot count on the sqlite3 shell being installed: runs one
// query on the file, opened read-only, and prints each result row as its columns joined by "|" (NULL prints as
// nothing), one row a line, as the sqlite3 shell does by default.
//
// Usage: smoke_sql_query FILE QUERY
// Status 0 with the rows printed; 1 when the file cannot be opened or the query fails (the reason on standard
// error); 2 for a usage error.
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE QUERY\n", argv[0]);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: cannot open %s: %s\n", argv[0], argv[1], db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return 1;
    }
    sqlite3_stmt* statement = nullptr;
    int status = sqlite3_prepare_v2(db, argv[2], -1, &statement, nullptr);
    while (status == SQLITE_OK || status == SQLITE_ROW) {
        status = sqlite3_step(statement);
        if (status != SQLITE_ROW) break;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const unsigned char* text = sqlite3_column_text(statement, column);
            std::printf("%s%s", column ? "|" : "", text ? reinterpret_cast<const char*>(text) : "");
        }
        std::printf("\n");
    }
    const bool failed = status != SQLITE_DONE;
    if (failed) std::fprintf(stderr, "%s: %s\n", argv[0], sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return failed ? 1 : 0;
}
