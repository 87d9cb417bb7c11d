// The remote-entry service's XML answers, the transaction records they carry, and the version service's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Xml.h"
#include "remote/answers/SEResponse.h"
#include "remote/answers/UpdateAnswer.h"

namespace {

// Wraps child elements in the item element that a transaction list carries and that record parsing
// takes as its root.
std::string item(const std::string& children) { return "<item>" + children + "</item>"; }

// A record holding every element a transaction needs; the cases edit copies of it by
// find-and-replace, so each differs from it in one or two elements.
const std::string kFullItem =
    "<transaction_id>T1</transaction_id><account_id>A1</account_id><source_id>S</source_id><type_id>2</type_id>"
    "<description>Groceries</description><memo>weekly</memo><date>2024-03-10</date><amount>12.50</amount>"
    "<posted>1</posted><estimate>0</estimate><type>DEB</type><downloaded>0</downloaded>";

TEST(RemoteAnswers, DeviceAndAccountAnswersGiveTheirIdOrSayWhatWasWrong) {
    struct Case {
        std::string body;
        std::string deviceId;
        std::string deviceMessage;
        std::string accountId;
        std::string accountMessage;
    };
    // Both answer types give these two messages for a wrong root or an empty root element, so a
    // case expects the same text in both columns.
    const std::string kRoot = "Expected xml root node.";
    const std::string kNoChild = "Root node doesn't have appropriate child node";
    // The device answer reads device_id inside device, and the account answer reads account_id
    // directly under the root. Ids stay text, so the leading zeros in 007 and 0042 survive. The
    // root name matches in any letter case, and an XML declaration, whitespace or a sibling id
    // element doesn't change the result.
    const std::vector<Case> cases = {
        {"<xml><device><device_id>D-77</device_id></device></xml>", "D-77", "", "", "Did not find id node."},
        {"<?xml version=\"1.0\"?>\n<xml>\n  <device>\n    <id>9</id>\n    <device_id>007</device_id>\n  </device>\n"
         "</xml>\n",
         "007", "", "", "Did not find id node."},
        {"<XML><account_id>0042</account_id></XML>", "", "Did not find device node.", "0042", ""},
        {"<xml/>", "", kNoChild, "", kNoChild},
        {"<result><device_id>D</device_id></result>", "", kRoot, "", kRoot},
        {"<xml><device/></xml>", "", "Device node doesn't have child node.", "", "Did not find id node."},
        {"<xml><device><id>1</id></device></xml>", "", "Did not find guid node.", "", "Did not find id node."},
        {"<xml><device><name>x</name></device></xml>", "", "Did not find guid node.", "", "Did not find id node."},
        {"<xml><device><device_id/></device></xml>", "", "device_id node doesn't contain correct value.", "",
         "Did not find id node."},
        {"<xml><device><device_id><b>x</b></device_id></device></xml>", "",
         "device_id node doesn't contain expected value type.", "", "Did not find id node."},
        {"<xml><account_id/></xml>", "", "Did not find device node.", "", "id node doesn't contain correct value."},
        {"<xml><account_id><![CDATA[7]]></account_id></xml>", "", "Did not find device node.", "",
         "id node doesn't contain expected value type."},
        {"<xml><account>1</account></xml>", "", "Did not find device node.", "", "Did not find id node."},
    };
    // Both answer types read each body, so each case also shows what the other type reports when
    // its own element is absent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto device = platform::make<SERegisterDeviceResponse>();
        // Status 200 with error code 0 is an answer that arrived, so its body is parsed.
        device->initWithAnswer(200, 0, c.body);
        EXPECT_EQ(device->deviceId, c.deviceId);
        EXPECT_EQ(device->errorMessage, c.deviceMessage);
        auto account = platform::make<SECreatePWKAccountResponse>();
        account->initWithAnswer(200, 0, c.body);
        EXPECT_EQ(account->accountID, c.accountId);
        EXPECT_EQ(account->errorMessage, c.accountMessage);
    }
}

TEST(RemoteAnswers, BadBodiesSetTheMessageAndNeverRaise) {
    // Bodies the XML reader refuses: plain text, an unclosed element, an entity declaration, and a
    // document of kMaxBytes spaces plus its tags, just past the reader's limit.
    const std::vector<std::string> bodies = {
        "Internal Server Error",
        "<xml><device>",
        "<!DOCTYPE xml [<!ENTITY e \"D-1\">]><xml><device><device_id>&e;</device_id></device></xml>",
        "<xml>" + std::string(platform::xml::kMaxBytes, ' ') + "</xml>",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.substr(0, 60));
        auto device = platform::make<SERegisterDeviceResponse>();
        device->initWithAnswer(200, 0, body);
        EXPECT_EQ(device->deviceId, "");
        // rfind at position 0 is a prefix check, and the next line requires some reason after the
        // prefix.
        EXPECT_EQ(device->errorMessage.rfind("Couldn't parse XML because ", 0), 0u) << device->errorMessage;
        EXPECT_GT(device->errorMessage.size(), std::string("Couldn't parse XML because ").size());
        // The list answer gives the same prefix and keeps no records.
        auto list = platform::make<SEGetTransactionListResponse>();
        list->initWithAnswer(200, 0, body);
        EXPECT_TRUE(list->transactions.empty());
        EXPECT_EQ(list->errorMessage.rfind("Couldn't parse XML because ", 0), 0u);
    }
}

TEST(RemoteAnswers, TransactionListsKeepTheValidItemsInOrderAndCountTheRest) {
    struct Case {
        int64_t status;
        std::string body;
        std::vector<std::string> ids;
        std::string message;
        size_t incomplete = 0;
        bool unreadable = false;
    };
    // Index 16 is just past the 16-character opening tag, so the two characters replaced are T1;
    // the result is a copy of kFullItem with id T2.
    const std::string second = kFullItem.substr(0, kFullItem.find("</transaction_id>")).replace(16, 2, "T2") +
                               kFullItem.substr(kFullItem.find("</transaction_id>"));
    // Empty source_id, description and type elements are present, but memo is absent, so this
    // record counts as incomplete and is left out.
    const std::string withoutMemo = "<transaction_id>T3</transaction_id><account_id>A1</account_id><source_id/>"
                                    "<type_id>1</type_id><description/><date>2024-03-10</date><amount>1</amount>"
                                    "<posted>0</posted><estimate>0</estimate><type/><downloaded>0</downloaded>";
    // A status other than 200 leaves the body unread and sets no message: 204 with an empty body
    // and 500 with JSON are not unreadable, while 200 with an empty body is. Valid items keep
    // their order and incomplete ones are only counted. A wrong root gives its own message and
    // also marks the body unreadable.
    const std::vector<Case> cases = {
        {204, "", {}, ""},
        {500, "<xml><item/></xml>", {}, ""},
        {200, "<xml/>", {}, ""},
        {200, "<xml>" + item(kFullItem) + item(second) + item(withoutMemo) + "<count>3</count></xml>",
         {"T1", "T2"}, "Found 2 errors in parsing transactions.", 1},
        // Indented answers read like compact ones.
        {200, "<xml>\n  <item>\n    " + kFullItem + "\n  </item>\n  <!-- note -->\n</xml>\n", {"T1"},
         "Found 1 errors in parsing transactions."},
        {200, "<result>" + item(kFullItem) + "</result>", {}, "Expected xml root node.", 0, true},
        // Cut short, empty, or another format altogether: nothing can be read.
        {200, "<xml>" + item(kFullItem) + "<item><transaction_id>T2</transa", {}, "", 0, true},
        {200, "", {}, "", 0, true},
        {200, "{\"items\": []}", {}, "", 0, true},
        {500, "{\"items\": []}", {}, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto list = platform::make<SEGetTransactionListResponse>();
        list->initWithAnswer(c.status, 0, c.body);
        EXPECT_EQ(list->responseCode, c.status);
        std::vector<std::string> ids;
        for (const auto& record : list->transactions) ids.push_back(record->transactionId);
        EXPECT_EQ(ids, c.ids);
        // For bodies the XML reader refused, no exact text is expected, only the parse prefix.
        if (c.unreadable && c.message.empty()) {
            EXPECT_EQ(list->errorMessage.rfind("Couldn't parse XML because ", 0), 0u) << list->errorMessage;
        } else {
            EXPECT_EQ(list->errorMessage, c.message);
        }
        EXPECT_EQ(list->incompleteItems, c.incomplete);
        EXPECT_EQ(list->unreadableBody, c.unreadable);
    }
}

// Status 0 means no answer arrived, and the text passed as body is the reason, which becomes the
// message unchanged.
TEST(RemoteAnswers, ARequestWithoutAnAnswerArrivesWithStatusZeroAndItsReason) {
    auto list = platform::make<SEGetTransactionListResponse>();
    list->initWithAnswer(0, 1, "Couldn't connect to server");
    EXPECT_EQ(list->responseCode, 0);
    EXPECT_EQ(list->errorCode, 1);
    EXPECT_EQ(list->errorMessage, "Couldn't connect to server");
    EXPECT_TRUE(list->transactions.empty());
    auto device = platform::make<SERegisterDeviceResponse>();
    device->initWithAnswer(0, 1, "Empty reply from server");
    EXPECT_EQ(device->errorMessage, "Empty reply from server");
    EXPECT_EQ(device->deviceId, "");
}

TEST(RemoteAnswers, ItemRecordsReadEachElementByItsRule) {
    struct Case {
        std::string name;
        std::string children;
        std::vector<std::string> missing;
        std::function<void(const SEPWKTransaction&)> check;
    };
    // Replaces the first occurrence only; every pattern used below occurs in the text it edits, so
    // find never returns npos.
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // missing lists required elements that were absent or held an element instead of text, in
    // document order, and a record is valid only when that list is empty. Elements present but not
    // parseable go to unreadableNodes instead and leave the record valid. Amounts carry four
    // decimal places, so -900719925474.0991 is raw -9007199254740991, the negative of 2^53 - 1,
    // and one more unit is refused.
    const std::vector<Case> cases = {
        {"complete", kFullItem, {},
         [](const SEPWKTransaction& r) {
             EXPECT_EQ(r.transactionId, "T1");
             EXPECT_EQ(r.accountId, "A1");
             EXPECT_EQ(r.sourceId, "S");
             EXPECT_EQ(r.typeId, 2);
             EXPECT_EQ(r.description, "Groceries");
             EXPECT_EQ(r.memo, "weekly");
             EXPECT_EQ(r.eventDate, platform::Date(2024, 3, 10));
             EXPECT_EQ(r.amount, *platform::Currency::parse("12.50"));
             EXPECT_TRUE(r.posted);
             EXPECT_FALSE(r.estimate);
             EXPECT_EQ(r.type, "DEB");
             EXPECT_FALSE(r.downloaded);
             EXPECT_TRUE(r.unreadableNodes.empty());
         }},
        {"no memo", replace(kFullItem, "<memo>weekly</memo>", ""), {"memo"}, {}},
        {"no amount, no account", replace(replace(kFullItem, "<amount>12.50</amount>", ""),
                                          "<account_id>A1</account_id>", ""),
         {"account_id", "amount"}, {}},
        {"empty memo", replace(kFullItem, "<memo>weekly</memo>", "<memo/>"), {},
         [](const SEPWKTransaction& r) { EXPECT_EQ(r.memo, ""); }},
        {"description holding an element", replace(kFullItem, "<description>Groceries</description>",
                                                   "<description><b>x</b></description>"),
         {"description"}, {}},
        {"a date that is none", replace(kFullItem, "2024-03-10", "soon"), {},
         [](const SEPWKTransaction& r) { EXPECT_FALSE(r.eventDate); }},
        {"two memos, names in any case", replace(kFullItem, "<memo>weekly</memo>", "<memo>a</memo><MEMO>b</MEMO>"), {},
         [](const SEPWKTransaction& r) { EXPECT_EQ(r.memo, "b"); }},
        {"flags only for 1; numbers that are none", 
         replace(replace(replace(kFullItem, "<posted>1</posted>", "<posted>true</posted>"), "<amount>12.50</amount>",
                         "<amount>1,000</amount>"), "<type_id>2</type_id>", "<type_id>2x</type_id>"),
         {},
         [](const SEPWKTransaction& r) {
             // Only the text 1 sets a flag, so true reads as false; 1,000 and 2x are no numbers
             // and leave amount and typeId at zero, listed in document order as type_id, then
             // amount.
             EXPECT_FALSE(r.posted);
             EXPECT_EQ(r.amount, platform::Currency());
             EXPECT_EQ(r.typeId, 0);
             EXPECT_EQ(r.unreadableNodes, (std::vector<std::string>{"type_id", "amount"}));
             EXPECT_FALSE(r.hasReadableNumbers());
         }},
        {"an empty amount is no number",
         replace(kFullItem, "<amount>12.50</amount>", "<amount/>"), {},
         [](const SEPWKTransaction& r) { EXPECT_EQ(r.unreadableNodes, std::vector<std::string>{"amount"}); }},
        {"numbers with blanks round them",
         replace(replace(kFullItem, "<amount>12.50</amount>", "<amount> -3.5 </amount>"), "<type_id>2</type_id>",
                 "<type_id>\n 1 </type_id>"),
         {},
         [](const SEPWKTransaction& r) {
             // Numbers lose surrounding blanks before parsing, so " -3.5 " gives -3.50 and a
             // newline-led 1 gives 1, while text elements keep theirs, as the last case shows.
             EXPECT_TRUE(r.hasReadableNumbers());
             EXPECT_EQ(r.amount, *platform::Currency::parse("-3.50"));
             EXPECT_EQ(r.typeId, 1);
         }},
        {"an amount out of range", replace(kFullItem, "<amount>12.50</amount>", "<amount>1e20</amount>"), {},
         [](const SEPWKTransaction& r) { EXPECT_EQ(r.unreadableNodes, std::vector<std::string>{"amount"}); }},
        // The limit every reader shares: the largest amount a double gives exactly, and one ten-thousandth more.
        {"the largest amount", replace(kFullItem, "12.50", "-900719925474.0991"), {},
         [](const SEPWKTransaction& r) { EXPECT_EQ(r.amount.raw(), -platform::Currency::kLargestExactRaw); }},
        {"past the largest amount", replace(kFullItem, "12.50", "900719925474.0992"), {},
         [](const SEPWKTransaction& r) { EXPECT_EQ(r.unreadableNodes, std::vector<std::string>{"amount"}); }},
        {"untrimmed texts", replace(kFullItem, "<description>Groceries</description>",
                                    "<description> Groceries </description>"), {},
         [](const SEPWKTransaction& r) { EXPECT_EQ(r.description, " Groceries "); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case parses its item alone and hands the root element to the record.
        auto doc = platform::xml::Document::parse(item(c.children), nullptr);
        ASSERT_TRUE(doc);
        SEPWKTransaction record;
        record.initWithXMLNode(doc->root());
        EXPECT_EQ(record.missingNodes, c.missing);
        // isValid follows missing alone, whatever unreadableNodes holds.
        EXPECT_EQ(record.isValid(), c.missing.empty());
        if (c.check) c.check(record);
    }
}

TEST(RemoteAnswers, OnlyANewerVersionWithADateAndAPageIsAnUpdate) {
    // An answer is an update only if its version string has four numeric parts and is greater than
    // this running version.
    const Version running(4, 0, 1, 0);
    struct Case {
        int64_t status;
        std::string body;
        std::string version;
    };
    const std::string kInfo = R"("info":"https://example.test/n")";
    // Rejected here: an equal or older version, three parts, a non-numeric part, a date not in
    // year-month-day form, no info field, a version given as a number, an array root, text that
    // isn't JSON, an empty body, and a status other than 200. A time after the date and extra
    // fields are accepted.
    const std::vector<Case> cases = {
        {200, R"({"version":"4.0.1.1","date":"2024-01-02",)" + kInfo + "}", "4.0.1.1"},
        {200, R"({"version":"5.0.0.0","date":"2024-01-02 10:00:00",)" + kInfo + ",\"extra\":1}", "5.0.0.0"},
        {200, R"({"version":"4.0.1.0","date":"2024-01-02",)" + kInfo + "}", ""},
        {200, R"({"version":"4.0.0.9","date":"2024-01-02",)" + kInfo + "}", ""},
        {200, R"({"version":"4.0.1","date":"2024-01-02",)" + kInfo + "}", ""},
        {200, R"({"version":"4.0.1.x","date":"2024-01-02",)" + kInfo + "}", ""},
        {200, R"({"version":"4.0.1.1","date":"2nd January",)" + kInfo + "}", ""},
        {200, R"({"version":"4.0.1.1","date":"2024-01-02"})", ""},
        {200, R"({"version":4.1,"date":"2024-01-02",)" + kInfo + "}", ""},
        {200, R"([{"version":"4.0.1.1","date":"2024-01-02",)" + kInfo + "}]", ""},
        {200, "not json", ""},
        {200, "", ""},
        {500, R"({"version":"4.0.1.1","date":"2024-01-02",)" + kInfo + "}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        // Returns an empty optional whenever the answer is not a usable update.
        auto newer = CheckForUpdate::readVersionAnswer(c.status, c.body, running);
        EXPECT_EQ(newer.has_value(), !c.version.empty());
        if (newer) {
            EXPECT_EQ(newer->version, c.version);
            // moreInfoURL is the info field's text, unchanged.
            EXPECT_EQ(newer->moreInfoURL, "https://example.test/n");
        }
    }
}

}  // namespace
