/*
 * Checks that Document::parse turns XML text into a tree that can be walked through root,
 * firstChild, nextSibling and text, and that it refuses input it must not read. The indented and
 * compact copies of one document must give the same tree. Each refused case must fail, put a
 * message in the error string and write nothing to stderr. Character data and comments are
 * expected to be child nodes that are not text and whose text() is empty.
 */
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::xml::Document;

TEST(XmlReading, IndentedAndCompactDocumentsReadAlike) {
    const std::string compact = "<xml><device><device_id>D-77</device_id></device></xml>";
    const std::string indented = "<?xml version=\"1.0\"?>\n<xml>\n  <device>\n    <device_id>D-77</device_id>\n"
                                 "  </device>\n</xml>\n";
    // Both forms must give the root exactly one child, so the whitespace between elements in the
    // indented copy is expected not to become extra children.
    for (const std::string& text : {compact, indented}) {
        std::string error;
        auto doc = Document::parse(text, &error);
        ASSERT_TRUE(doc) << error;
        auto root = doc->root();
        // The root is written "xml" but checked as "XML", so isNamed is expected to match without
        // regard to case.
        EXPECT_TRUE(root.isNamed("XML"));
        EXPECT_EQ(root.childCount(), 1u);
        auto id = root.firstChild().firstChild();
        EXPECT_EQ(id.name(), "device_id");
        ASSERT_EQ(id.childCount(), 1u);
        EXPECT_TRUE(id.firstChild().isText());
        EXPECT_EQ(id.firstChild().text(), "D-77");
    }
}

TEST(XmlReading, UnsafeOrBrokenDocumentsAreRefusedWithTheReadersWords) {
    struct Case {
        std::string name;
        std::string text;
    };
    // The entity cases must all be refused, whether the entity expands inside the document, names
    // an outside file, comes from an outside DTD or is never declared. The last case is kMaxBytes
    // spaces plus the tags, which is over the limit.
    const std::vector<Case> cases = {
        {"not XML", "Internal Server Error"},
        {"misshapen", "<xml><item></xml>"},
        {"empty", ""},
        {"internal entity",
         "<!DOCTYPE xml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><xml>&b;</xml>"},
        {"external entity", "<!DOCTYPE xml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><xml>&x;</xml>"},
        {"external DTD", "<!DOCTYPE xml SYSTEM \"http://127.0.0.1:1/evil.dtd\"><xml/>"},
        {"undeclared entity", "<xml>&nothing;</xml>"},
        {"too large", "<xml>" + std::string(platform::xml::kMaxBytes, ' ') + "</xml>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing stderr around each parse lets the test show that a refusal reports only
        // through the error string.
        testing::internal::CaptureStderr();
        std::string error;
        EXPECT_FALSE(Document::parse(c.text, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "complaints go to the error text only";
    }
}

TEST(XmlReading, OnlyTextNodesHaveTextAndCharacterDataIsNotText) {
    // A null error pointer must be accepted when the caller wants no message.
    auto doc = Document::parse("<xml><a><![CDATA[x]]></a><b><!-- c --></b><c>t</c></xml>", nullptr);
    ASSERT_TRUE(doc);
    auto a = doc->root().firstChild();
    EXPECT_FALSE(a.firstChild().isText());
    EXPECT_EQ(a.firstChild().text(), "");
    EXPECT_FALSE(a.nextSibling().firstChild().isText());
    EXPECT_EQ(a.nextSibling().nextSibling().firstChild().text(), "t");
    // Past the third child, nextSibling gives a node that tests false.
    EXPECT_FALSE(a.nextSibling().nextSibling().nextSibling());
}

}  // namespace
