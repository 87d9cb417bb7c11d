#include "importing/version2/HTMLTag.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Codec.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

using FileFormatV2::HTMLTag;
namespace files = platform::files;

namespace {

std::shared_ptr<HTMLTag> parsed(std::string_view document) { return platform::make<HTMLTag>(document); }

std::vector<std::pair<std::string, std::string>> attributesOf(const HTMLTag& tag) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int64_t i = 0; i < tag.AttributeCount(); ++i) {
        out.emplace_back(tag.GetAttribute(i), tag.GetValue(tag.GetAttribute(i), "<missing>"));
    }
    return out;
}

// A subclass that records its hooks, as the preference record hooks FinishParse.
class RecordingTag : public HTMLTag {
public:
    using HTMLTag::HTMLTag;
    std::vector<std::string> events;
    bool takeTags = false;
    std::vector<Element> taken;

protected:
    void Event_Open() override { events.push_back("Open"); }
    void Event_FinishParse() override { events.push_back("FinishParse " + GetTagName()); }
    void Event_FinishParseDocument() override { events.push_back("FinishParseDocument"); }
    std::optional<bool> Event_StoreParsedTagExternally(const Element& element) override {
        events.push_back("Store " + element->GetTagName());
        if (takeTags) taken.push_back(element);
        return takeTags;
    }
};

}  // namespace

// ---- escaping ----

TEST(HTMLTag, EscapesTheFourCharactersWithDecimalCodesAndReadsThemBack) {
    auto tag = platform::make<HTMLTag>();
    const std::string value = "a\rb\"c<d>e";
    EXPECT_EQ(tag->encodeValue(value), "a%13b%34c%60d%62e");
    EXPECT_EQ(tag->decodeValue("a%13b%34c%60d%62e"), value);
    // Not hexadecimal, and "%" itself is never escaped.
    EXPECT_EQ(tag->decodeValue("%22 and 100%"), "%22 and 100%");
    EXPECT_EQ(tag->encodeValue("100% 'single' \n"), "100% 'single' \n");

    tag->SetValue("v", value);
    EXPECT_EQ(tag->GetStream(), "<META v=\"a%13b%34c%60d%62e\">");
    EXPECT_EQ(tag->GetValue("v"), value);
    // A text that already held an escape reads back with the character.
    tag->SetValue("w", "5%62 off");
    EXPECT_EQ(tag->GetValue("w"), "5> off");
}

// ---- parsing one tag text ----

struct TagTextCase {
    const char* text;
    const char* name;
    std::vector<std::pair<std::string, std::string>> attributes;  // names and decoded values, in order
};

TEST(HTMLTag, ReadsTheNameAndAttributesOfTagTexts) {
    const TagTextCase cases[] = {
        {"<SHLD next=\"2010-03-01\" amt='-25.50'>", "SHLD", {{"next", "2010-03-01"}, {"amt", "-25.50"}}},
        // Unquoted values end at the next blank, the last one at ">".
        {"<a x=1 y=\"two words\" z=3>", "a", {{"x", "1"}, {"y", "two words"}, {"z", "3"}}},
        // A blank right after "=" gives an empty value; the quoted text after it is not read as the value.
        {"<a x= \"y\">", "a", {{"x", ""}}},
        // An apostrophe-quoted value holds double quotes, a double-quoted one apostrophes, "=" and blanks.
        {"<a x='say \"hi\"' y=\"it's a=b\">", "a", {{"x", "say \"hi\""}, {"y", "it's a=b"}}},
        // An unterminated quote drops that attribute and all after it.
        {"<a x=\"1\" y=\"2 z=\"3>", "a", {{"x", "1"}, {"y", "2 z="}}},
        {"<a x=\"1\" y='2 z=3>", "a", {{"x", "1"}}},
        // "=" right after the separating blank repeats the previous attribute's name.
        {"<a x=\"1\" =\"2\">", "a", {{"x", "1"}, {"x", "1"}}},
        // A bare word without "=" becomes part of the next attribute's name.
        {"<a flag x=\"1\">", "a", {{"flag x", "1"}}},
        // A first blank right after "<": empty name, and the first attribute name takes everything up to "=".
        {"< a b=\"1\">", "", {{"a b", "1"}}},
        {"<>", "", {}},
        // Without any ">" no attribute is read.
        {"<a x=\"1\" y=\"2\"", "a", {}},
        // Only the blank separates: after a tab the name runs on to ">".
        {"<a\tx=\"1\">", "a\tx=\"1\"", {}},
        // Names are trimmed of blanks around them.
        {"<a  x =\"1\">", "a", {{"x", "1"}}},
    };
    for (const TagTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto tag = platform::make<HTMLTag>();
        tag->SetStream(c.text);
        EXPECT_EQ(tag->GetTagName(), c.name);
        EXPECT_FALSE(tag->isClose());
        EXPECT_EQ(attributesOf(*tag), c.attributes);
    }
}

TEST(HTMLTag, KeepsRepeatedNamesAndTreatsThemAsOneForChanges) {
    auto tag = platform::make<HTMLTag>();
    tag->SetStream("<a x=\"1\" y=\"2\" X=\"3\">");
    EXPECT_EQ(tag->GetValue("x"), "1");
    EXPECT_EQ(tag->GetValue(" X "), "1");
    EXPECT_TRUE(tag->AttributeFound("X"));
    EXPECT_FALSE(tag->AttributeFound(" x"));  // AttributeFound does not trim

    tag->SetValue("x", "9");
    EXPECT_EQ(tag->GetStream(), "<a x=\"9\" y=\"2\" x=\"9\">");
    tag->RemoveAttribute("x");
    EXPECT_EQ(tag->GetStream(), "<a y=\"2\" x=\"9\">");

    tag->SetValue("  z  ", "new");
    EXPECT_EQ(tag->GetAttribute(2), "z");
    tag->ChangeAttribute("", "", "ignored");
    tag->SetValue("   ", "ignored");
    EXPECT_EQ(tag->AttributeCount(), 3);
    tag->ChangeAttribute("y", "renamed", "v");
    tag->ChangeAttribute("", "w", "added");
    EXPECT_EQ(tag->GetStream(), "<a renamed=\"v\" x=\"9\" z=\"new\" w=\"added\">");
    EXPECT_EQ(tag->GetAttribute(-1), "");
    EXPECT_EQ(tag->GetAttribute(4), "");
    // A missing attribute gives the default exactly as passed, not decoded.
    EXPECT_EQ(tag->GetValue("none", "%60"), "%60");
}

TEST(HTMLTag, WritesSingleQuotesAroundAStoredDoubleQuote) {
    auto tag = platform::make<HTMLTag>();
    tag->SetStream("<a x='say \"hi\"'>");
    EXPECT_EQ(tag->GetStream(), "<a x='say \"hi\"'>");
    // Values set through SetValue never hold a raw double quote.
    tag->SetValue("x", "say \"hi\"");
    EXPECT_EQ(tag->GetStream(), "<a x=\"say %34hi%34\">");
}

TEST(HTMLTag, CloseTagsCommentsAndPlainTexts) {
    auto close = platform::make<RecordingTag>();
    close->SetStream("</x>");
    EXPECT_EQ(close->GetTagName(), "x");
    EXPECT_TRUE(close->isClose());
    EXPECT_EQ(close->AttributeCount(), 0);
    EXPECT_EQ(close->events, (std::vector<std::string>{"Open", "FinishParse x"}));
    // Further slashes go too: a name that began with "/" would write as a close tag.
    auto slashes = platform::make<HTMLTag>();
    slashes->SetStream("<///y z=\"1\">");
    EXPECT_TRUE(slashes->isClose());
    EXPECT_EQ(slashes->GetStream(), "<y z=\"1\">");
    // The flag survives SetStream and is never written.
    close->SetStream("<y>");
    EXPECT_TRUE(close->isClose());
    EXPECT_EQ(close->GetStream(), "<y>");

    // A comment runs from the first blank through the character before ">", blanks collapsed, no hook.
    auto comment = platform::make<RecordingTag>();
    comment->SetStream("<!-- two  spaces   here -->");
    EXPECT_EQ(comment->GetTagName(), "!--");
    EXPECT_EQ(comment->AttributeCount(), 1);
    EXPECT_EQ(comment->GetAttribute(0), "");
    EXPECT_EQ(comment->GetStream(), "<!-- two spaces here -->");
    EXPECT_EQ(comment->events, (std::vector<std::string>{"Open"}));
    // Written back and read again, a comment without runs of blanks reproduces itself.
    auto again = platform::make<HTMLTag>();
    again->SetStream(comment->GetStream());
    EXPECT_EQ(again->GetStream(), comment->GetStream());

    auto plain = platform::make<RecordingTag>();
    plain->SetStream("just text <b>");
    EXPECT_TRUE(plain->isPlainData());
    EXPECT_EQ(plain->GetTagName(), "");
    EXPECT_EQ(plain->AttributeCount(), 0);
    EXPECT_EQ(plain->GetStream(), "just text <b>");
    EXPECT_EQ(plain->events, (std::vector<std::string>{"Open"}));
    // Changing an attribute of a plain text does not disturb the text.
    plain->SetValue("x", "1");
    EXPECT_EQ(plain->GetValue("x"), "1");
    EXPECT_EQ(plain->GetStream(), "just text <b>");
    plain->SetStream("<c>");
    EXPECT_FALSE(plain->isPlainData());
    EXPECT_EQ(plain->GetStream(), "<c>");
}

TEST(HTMLTag, SetStreamReplacesAndAddStreamAdds) {
    auto tag = platform::make<HTMLTag>();
    tag->SetStream("<a x=\"1\">");
    tag->AddTag("<child>");
    tag->Text = "kept";
    tag->AddStream("<b y=\"2\">");
    EXPECT_EQ(tag->GetStream(), "<b x=\"1\" y=\"2\"><child>kept</b>");
    tag->SetStream("<c z=\"3\">");
    EXPECT_EQ(tag->debugString, "<c z=\"3\">");
    EXPECT_EQ(tag->TagCount(""), 0);
    EXPECT_EQ(tag->GetStream(), "<c z=\"3\">kept</c>");
}

TEST(HTMLTag, NameRulesOfConstructionAndSetTagName) {
    auto tag = platform::make<HTMLTag>();
    EXPECT_EQ(tag->GetStream(), "<META>");
    tag->SetTagName("   ");
    EXPECT_EQ(tag->GetTagName(), "META");
    tag->SetTagName(" x ");
    EXPECT_EQ(tag->GetStream(), "< x >");
    tag->SetValue("k", "v");
    tag->SetTagName("META");
    EXPECT_EQ(tag->GetStream(), "<META k=\"v\">");
}

// ---- documents ----

TEST(HTMLTag, ParsesADocumentFlatDroppingCloseTagsAndText) {
    auto root = platform::make<RecordingTag>("lost <a k=\"1\">text<b x=\"2\">inner</b> more</a><c>");
    EXPECT_EQ(root->GetTagName(), "a");
    EXPECT_EQ(root->GetValue("k"), "1");
    ASSERT_EQ(root->TagCount(""), 2);
    EXPECT_EQ(root->TagList(int64_t(0))->GetStream(), "<b x=\"2\">");
    EXPECT_EQ(root->TagList(1)->GetTagName(), "c");
    EXPECT_EQ(root->TagList(-1), nullptr);
    EXPECT_EQ(root->TagList(2), nullptr);
    EXPECT_EQ(root->events,
              (std::vector<std::string>{"Open", "FinishParse a", "Store b", "Store c", "FinishParseDocument"}));
    EXPECT_EQ(root->GetStream(), "<a k=\"1\"><b x=\"2\"><c></a>");

    auto none = platform::make<RecordingTag>("no tags > here");
    EXPECT_EQ(none->GetStream(), "<META>");
    EXPECT_EQ(none->events, (std::vector<std::string>{"Open", "FinishParseDocument"}));

    // A "<" without a later ">" ends the document.
    auto cut = parsed("<a><b><c");
    EXPECT_EQ(cut->TagCount(""), 1);
}

TEST(HTMLTag, AHookMayTakeTheParsedTags) {
    auto root = platform::make<RecordingTag>();
    root->takeTags = true;
    root->ParseDocument("<prefs><r key=\"a\"><r key=\"b\"></prefs>");
    EXPECT_EQ(root->TagCount(""), 0);
    ASSERT_EQ(root->taken.size(), 2u);
    EXPECT_EQ(root->taken[1]->GetValue("key"), "b");
}

TEST(HTMLTag, QueriesChildrenByName) {
    auto root = parsed("<r><x><X><y>");
    root->TagList(int64_t(1))->MarkAsDeleted = true;
    EXPECT_EQ(root->TagCount(""), 3);
    EXPECT_EQ(root->TagCount("x"), 2);
    EXPECT_EQ(root->TagList("x").size(), 2u);
    EXPECT_EQ(root->TagList("").size(), 3u);
    // The live list changes the element.
    root->TagList().push_back(platform::make<HTMLTag>("<z>"));
    EXPECT_EQ(root->TagCount(""), 4);
    // A deleted child is not written but still makes the parent close.
    auto parent = platform::make<HTMLTag>("<p>");
    parent->AddTag("<gone>");
    parent->TagList(int64_t(0))->MarkAsDeleted = true;
    EXPECT_EQ(parent->GetStream(), "<p></p>");
}

TEST(HTMLTag, AddTagNestsBetweenAnOpenerAndItsCloseTag) {
    struct Case {
        std::vector<const char*> added;
        const char* written;
        int64_t children;
    };
    const Case cases[] = {
        {{"<a>", "<b>", "</a>"}, "<r><a><b></a></r>", 1},
        {{"<a>", "<b>", "</b>", "</a>"}, "<r><a><b></a></r>", 1},
        // The first later "a" is an opener, so the first "a" does not nest; the second does, empty.
        {{"<a>", "<a>", "</a>"}, "<r><a><a></r>", 2},
        // A close tag with no opener before it stays.
        {{"</a>", "<b>"}, "<r><a><b></r>", 2},
        {{"<a x=\"1\">", "<b>", "<c>", "</A>", "<d>"}, "<r><a x=\"1\"><b><c></a><d></r>", 2},
    };
    for (const Case& c : cases) {
        auto root = parsed("<r>");
        for (const char* tag : c.added) root->AddTag(std::string_view(tag));
        SCOPED_TRACE(c.written);
        EXPECT_EQ(root->GetStream(), c.written);
        EXPECT_EQ(root->TagCount(""), c.children);
    }
    // The nested element is new, made from the opener's markup: the opener's Text does not come along.
    auto root = parsed("<r>");
    auto opener = platform::make<HTMLTag>("<a>");
    opener->Text = "dropped";
    root->AddTag(opener);
    root->AddTag("</a>");
    ASSERT_EQ(root->TagCount(""), 1);
    EXPECT_NE(root->TagList(int64_t(0)), opener);
    EXPECT_EQ(root->GetStream(), "<r><a></r>");
}

namespace {
int gCancelAfter = 0;
bool cancelAfterSomeChecks() { return gCancelAfter-- <= 0; }
}  // namespace

TEST(HTMLTag, NestingStopsWhenTheUserCancels) {
    auto root = parsed("<r>");
    root->TagList() = {parsed("<a>"), parsed("<b>"), parsed("</c>"), parsed("<d>")};
    gCancelAfter = 2;
    HTMLTag::setUserCancelTest(&cancelAfterSomeChecks);
    root->ParseTagList();
    HTMLTag::setUserCancelTest(nullptr);
    // The children not yet visited stand ahead of those already placed.
    EXPECT_EQ(root->GetStream(), "<r><c><d><a><b></r>");
}

TEST(HTMLTag, CopiesDeeplyWithFlagsCleared) {
    auto root = parsed("<r a=\"1\" A=\"2\" b='x\"y'>");
    root->AddTag("<c>");
    root->AddTag("<d>");
    root->AddTag("</c>");
    root->Text = "t";
    root->MarkAsDeleted = true;
    root->UseBase64Encoding = true;
    auto copy = root->getCopy();
    // Repeated names collapse into one attribute with the first one's value.
    EXPECT_EQ(copy->GetStream(), "<r A=\"1\" b=\"x%34y\"><c><d></c>t</r>");
    EXPECT_FALSE(copy->MarkAsDeleted);
    EXPECT_FALSE(copy->UseBase64Encoding);
    ASSERT_EQ(copy->TagCount(""), 1);
    EXPECT_NE(copy->TagList(int64_t(0)), root->TagList(int64_t(0)));
    copy->TagList(int64_t(0))->SetValue("changed", "1");
    EXPECT_EQ(root->TagList(int64_t(0))->GetStream(), "<c><d></c>");

    auto plain = platform::make<HTMLTag>();
    plain->SetStream("plain");
    EXPECT_EQ(plain->getCopy()->GetStream(), "<META>");
    auto close = platform::make<HTMLTag>();
    close->SetStream("</x>");
    EXPECT_FALSE(close->getCopy()->isClose());
}

// ---- files ----

TEST(HTMLTag, WritesAndReadsDocumentFilesAsBytes) {
    testsupport::TempDir dir;
    const auto file = dir / "prefs";
    files::writeBytes(file, std::string(500, 'x'));

    auto root = parsed("<prefs>");
    root->AddTag("<r v=\"caf\xE9\">");  // a byte that is not UTF-8 stays a byte
    root->WriteDocument(file);
    EXPECT_EQ(files::readBytes(file), "<prefs><r v=\"caf\xE9\"></prefs>");

    auto read = platform::make<HTMLTag>();
    read->ParseDocumentFile(file);
    EXPECT_EQ(read->TagList(int64_t(0))->GetValue("v"), "caf\xE9");

    // Base64 in lines of 76 characters, read back by an element that expects it.
    for (int i = 0; i < 10; ++i) root->AddTag("<filler value=\"0123456789\">");
    root->UseBase64Encoding = true;
    root->WriteDocument(file);
    const std::string stored = files::readBytes(file);
    EXPECT_EQ(stored.find('<'), std::string::npos);
    EXPECT_EQ(stored.find('\n'), platform::codec::kBase64LineWidth);
    auto decoded = platform::make<HTMLTag>();
    decoded->UseBase64Encoding = true;
    decoded->ParseDocumentFile(file);
    EXPECT_EQ(decoded->TagCount("filler"), 10);
}

TEST(HTMLTag, ReadingAMissingFileCreatesNothing) {
    testsupport::TempDir dir;
    const auto missing = dir / "missing";
    auto tag = parsed("<kept x=\"1\">");
    EXPECT_THROW(tag->ParseDocumentFile(missing), platform::IOException);
    EXPECT_FALSE(files::exists(missing));
    EXPECT_EQ(tag->GetStream(), "<kept x=\"1\">");
    EXPECT_THROW(tag->ParseDocumentFile(dir.path()), platform::IOException);
}

TEST(HTMLTag, AWrittenDocumentReadsBackToTheSameMarkup) {
    // Elements with attributes of every value form, children and texts survive GetStream -> ParseDocument ->
    // ParseTagList (what the preference file relies on); text is lost, as the document parse skips it.
    auto root = parsed("<root>");
    auto child = platform::make<HTMLTag>();
    child->SetTagName("r");
    child->SetValue("text", "line\rbreak \"quoted\" <tag> 'single' = sign");
    child->SetValue("empty", "");
    root->AddTag(child);
    root->AddTag("<s a=1>");
    const std::string written = root->GetStream();

    auto read = parsed(written);
    ASSERT_EQ(read->TagCount(""), 2);
    EXPECT_EQ(read->TagList(int64_t(0))->GetValue("text"), "line\rbreak \"quoted\" <tag> 'single' = sign");
    EXPECT_TRUE(read->TagList(int64_t(0))->AttributeFound("empty"));
    EXPECT_EQ(read->GetStream(), written);
}

TEST(HTMLTag, TheMarkupWrittenOfAParsedDocumentParsesBackToItself) {
    const char* documents[] = {
        "<a =\"v\">",  // a value without a name keeps its "=" and quotes
        "<a =\" =x y\" =\"w\" k=1>",
        "<a flag x='say \"hi\"' y=it z=b=c>",
        "</a>",
        "<!--  two  blanks --><c>",
        "<//a x=1><b>",
        "2\x11<////up>up>",
        "< x=1><>",
        "<a\tb x=\"1\"><b x= \"y\" z=\"w\"></b></a>",
        "<a<b x=\"1<2\">",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        const std::string written = parsed(document)->GetStream();
        EXPECT_EQ(parsed(written)->GetStream(), written);
    }
    EXPECT_EQ(parsed("<a =\"v\">")->GetStream(), "<a =\"v\">");
    // A comment's text stands bare.
    EXPECT_EQ(parsed("<!-- note>")->GetStream(), "<!-- note>");
}

TEST(HTMLTag, ReadsATagOfManyAttributesInOnePass) {
    // Every search of the attribute scan goes on from the last one; a scan per attribute over the rest of the text
    // would take minutes here.
    std::string tag = "<SHLD";
    const int count = 50000;
    for (int i = 0; i < count; ++i) tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    tag += ">";
    auto element = platform::make<HTMLTag>();
    element->SetStream(tag);
    ASSERT_EQ(element->AttributeCount(), count);
    EXPECT_EQ(element->GetValue("a49999"), "49999");
    EXPECT_EQ(element->GetStream(), tag);
}
