/*
 * Checks the CSV reader against text and files. Each case is read row by row through readAll,
 * which walks the cursor with Eof, MoveNext, FieldCount and 1-based IdxField. The rows, the
 * open-quote flag and the line count are then compared with the expected ones. The tests also
 * cover lookups by generated position name or by header name, a field object kept across rows, the
 * failures named for unreadable or non-text files, and the character-position helper MyMid.
 */
#include <gtest/gtest.h>

#include "importing/ImportText.h"
#include "importing/csv/CSVParser.h"
#include "tests/importing/ImportFixtures.h"

using namespace FileFormatCSV;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Every row as the callers read it: current once each while Eof() is false.
Rows readAll(CSVParser& reader) {
    Rows rows;
    for (; !reader.Eof(); reader.MoveNext()) {
        std::vector<std::string> row;
        // Columns are 1-based: the loop runs from 1 to FieldCount inclusive, so a two-field row
        // reads IdxField(1) and IdxField(2).
        for (int64_t column = 1; column <= reader.FieldCount(); ++column) row.push_back(reader.IdxField(column)->Value);
        rows.push_back(row);
    }
    reader.MoveNext();  // past the end changes nothing
    EXPECT_TRUE(reader.Eof());
    return rows;
}

}  // namespace

TEST(CSVParser, RowsAndFields) {
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
        // Set only where the text ends inside an open quote; the reader reports it through
        // unclosedQuote after the last row.
        bool unclosed = false;
    } cases[] = {
        {"CR LF ends the row", "a,b\r\n", {{"a", "b"}}},
        {"no line end", "a,b", {{"a", "b"}}},
        {"CR alone, LF alone", "a\rb\nc", {{"a"}, {"b"}, {"c"}}},
        {"quoted, last row open-ended", "\"a\",\"b\"\r\n\"c\",\"d\"", {{"a", "b"}, {"c", "d"}}},
        {"doubled quotes", "\"x\"\"y\"\"z\",\"\"", {{"x\"y\"z", ""}}},
        {"doubled quote unquoted", "a\"\"b", {{"a\"b"}}},
        {"comma inside quotes", "\"a,b\",c", {{"a,b", "c"}}},
        {"line end inside quotes", "\"one\r\ntwo\",x\r\ny", {{"one\r\ntwo", "x"}, {"y"}}},
        {"leading blanks dropped, trailing kept", "  x  ,\ty", {{"x  ", "y"}}},
        {"blanks after the opening quote", "\"  x\"", {{"x"}}},
        {"empty middle field", "a,,b", {{"a", "", "b"}}},
        {"comma before a line end", "a,b,\nc", {{"a", "b", ""}, {"c"}}},
        {"comma at the very end", "a,b,", {{"a", "b"}}},
        {"empty line after CR LF", "a\r\n\r\nb", {{"a"}, {""}, {"b"}}},
        {"empty line after CR", "a\r\rb", {{"a"}, {""}, {"b"}}},
        {"LF LF is one line end", "a\n\nb", {{"a"}, {"b"}}},
        {"two empty lines after LF", "a\n\n\nb", {{"a"}, {""}, {"b"}}},
        {"closing quote, LF, empty line", "\"a\"\n\nb", {{"a"}, {""}, {"b"}}},
        {"stray quote in a field", "ab\"c,d", {{"ab\"c", "d"}}},
        {"text after a closing quote", "\"ab\"c,d", {{"ab\"c", "d"}}},
        {"characters beyond ASCII", "caf\xC3\xA9,\xE2\x82\xAC" "5", {{"caf\xC3\xA9", "\xE2\x82\xAC" "5"}}},
        {"empty text", "", {}},
        {"quote never closed", "a,\"bc\r\nd,e", {{"a", "bc\r\nd,e"}}, true},
        {"quote alone", "\"", {{""}}, true},
        {"doubled quote at the end of an open field", "\"ab\"\"", {{"ab\""}}, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The false argument reads the first row as data; NamesByPositionOrHeader passes true to
        // take it as a header instead.
        CSVParser reader = CSVParser::fromText(c.text, false);
        // A reader over text with no rows is at its end before any MoveNext, as the empty-text
        // case expects.
        EXPECT_EQ(reader.Eof(), c.rows.empty());
        EXPECT_EQ(readAll(reader), c.rows);
        EXPECT_EQ(reader.unclosedQuote(), c.unclosed);
        // After reading to the end, the line number equals the row count, so it counts rows and
        // not line ends: the case with CR LF inside quotes spans three physical lines but gives 2.
        EXPECT_EQ(reader.LineNumber(), static_cast<int64_t>(c.rows.size()));
    }
}

TEST(CSVParser, NamesByPositionOrHeader) {
    CSVParser plain = CSVParser::fromText("a,b\nc", false);
    // Without a header, names come from the 1-based position, and Field matches them without
    // regard to case, so FIELD1 finds field1.
    EXPECT_EQ(plain.IdxField(2)->Name, "field2");
    EXPECT_EQ(plain.Field("FIELD1")->Value, "a");
    // Positions 0 and 3 lie outside the two-field row; IdxField still hands back a field object,
    // with an empty name and value.
    for (int64_t outside : {0, 3}) {
        EXPECT_EQ(plain.IdxField(outside)->Name, "");
        EXPECT_EQ(plain.IdxField(outside)->Value, "");
    }
    // A kept field is the reader's object, and the next row leaves it as it was.
    std::shared_ptr<CSVField> kept = plain.IdxField(1);
    plain.MoveNext();
    EXPECT_EQ(kept->Value, "a");
    EXPECT_EQ(plain.IdxField(1)->Value, "c");

    // With the header flag, the first row supplies the names and the cursor starts on the second
    // row, so LineNumber is already 2. A data row longer than the header gets generated names for
    // its extra columns, field3 here.
    CSVParser header = CSVParser::fromText("Date,Amount\r\n1/2/2020,5,x\r\n", true);
    EXPECT_EQ(header.LineNumber(), 2);
    EXPECT_EQ(header.IdxField(1)->Name, "Date");
    EXPECT_EQ(header.IdxField(3)->Name, "field3");
    EXPECT_EQ(header.Field("amount")->Value, "5");
    // An unknown name gives nullptr from Field, unlike an out-of-range IdxField.
    EXPECT_EQ(header.Field("Memo"), nullptr);
    header.MoveFirst();  // the header row is then read as data
    EXPECT_EQ(header.IdxField(1)->Value, "Date");
}

TEST(CSVParser, FilesLoseTrailingLineEndsAndNameWhatCannotBeRead) {
    testsupport::TempDir dir;
    // The file starts with a byte-order mark and ends with three CR LF pairs. The mark does not
    // reach the first field, and the trailing empty lines give no rows, unlike an empty line
    // between rows in RowsAndFields.
    CSVParser file(importtest::writeFile(dir, "a.csv", "\xEF\xBB\xBF" "a,b\r\n\r\n\r\n"), false);
    EXPECT_EQ(readAll(file), (Rows{{"a", "b"}}));
    // An empty failure string means the file was read.
    EXPECT_EQ(file.failure(), "");

    struct {
        std::filesystem::path path;
        std::string_view failure;
    } bad[] = {
        {dir / "missing.csv", ImportSupport::kFileNotReadable},
        {importtest::writeFile(dir, "picture.csv", std::string("\x89PNG\r\n\x1A\n\0\0", 10)), ImportSupport::kFileNotText},
    };
    // Either failure leaves a reader with no rows and no fields, so a loop on Eof alone reads
    // nothing.
    for (const auto& c : bad) {
        CSVParser reader(c.path, false);
        EXPECT_EQ(reader.failure(), c.failure);
        EXPECT_TRUE(reader.Eof());
        EXPECT_EQ(reader.FieldCount(), 0);
    }
}

TEST(CSVParser, CharactersByPosition) {
    MyMid chars;
    chars.Setup("a\xC3\xA9\xE2\x82\xAC" "b\xFF" "c");  // a, e acute, euro sign, b, a stray byte, c
    // length counts characters, not bytes: each multi-byte sequence counts once and the stray byte
    // counts as one, so nine bytes give six.
    EXPECT_EQ(chars.length(), 6);
    // SubString takes a 1-based start and a count of characters, so two characters from position 2
    // are both multi-byte sequences.
    EXPECT_EQ(chars.SubString(2, 2), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(chars.SubString(5, 1), "\xFF");
    // A count running past the end stops at the last character, and a start past the end gives an
    // empty string.
    EXPECT_EQ(chars.SubString(4, 10), "b\xFF" "c");
    EXPECT_EQ(chars.SubString(7, 1), "");
    EXPECT_EQ(chars.at(3), "\xE2\x82\xAC");
    // at is 1-based too; position 0 gives an empty string.
    EXPECT_EQ(chars.at(0), "");
}
