#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Object.h"

// The small angle-bracket markup of the version-2 documents (each stored schedule is one element named "SHLD")
// and of the version-2 preference file: one element with a tag name, an ordered list of attributes (name and
// value), an ordered list of child elements and a trailing text.
//
// Rules:
// - Parsing never fails and never raises: malformed markup ends a scan quietly and keeps what was read until
//   then. A "<" with no ">" after it ends a document; text between tags is skipped; close tags of a document are
//   dropped; an attribute scan ends at a blank not followed by "=", and at a value whose closing delimiter is
//   missing (that attribute and those after it are dropped). Only the blank (code 32) separates; tabs and line
//   breaks are ordinary characters.
// - Positions are bytes. Every delimiter is ASCII, so a UTF-8 text and a file read as raw bytes split alike.
// - Names (tag names, attribute names, "!--") compare without regard to letter case. GetValue, SetValue,
//   ChangeAttribute and RemoveAttribute also ignore blanks around a name; AttributeFound does not.
// - Values are stored escaped ("%13", "%34", "%60", "%62" for CR, double quote, "<", ">", decimal codes):
//   SetValue encodes, GetValue decodes, GetStream writes them as stored. "%" itself is not escaped, so a text that
//   already holds such a sequence decodes to the character.
// - An element parsed from a comment ("<!-- text>") keeps the text from after the first blank through the
//   character before the ">" as one attribute with an empty name; runs of blanks in it shrink to one.
// - Children are shared: a list handed out holds the same element objects, and one element may stand in the
//   child lists of several elements. Every element the class makes itself (children of a parsed document,
//   nested elements, copies) is of this class, never of a subclass.
// - Files are read and written as bytes. Reading never creates or changes a file: a file that cannot be read
//   raises platform::IOException and leaves the element as it was. Writing replaces the file's content as one
//   step (a failure leaves the old content) or raises IOException.
//
// A subclass supplies the hooks (Event_Open, Event_FinishParse, Event_FinishParseDocument,
// Event_StoreParsedTagExternally) and may replace any public operation: the element calls its own operations
// through the virtual functions. Create elements with platform::make<T>(...): the second creation phase raises
// Event_Open on the complete object and then, for the text-taking constructor, parses the text, so a
// subclass's own state is in place before its hooks run.
namespace FileFormatV2 {

class HTMLTag : public platform::Object {
public:
    using Element = std::shared_ptr<HTMLTag>;
    using ElementList = std::vector<Element>;

    // The user-cancel test that stops nesting (ParseTagList): true when the user has asked to cancel the
    // running operation. None (the default) never cancels. Set once by the shell; read on any thread.
    using UserCancelTest = bool (*)();
    static void setUserCancelTest(UserCancelTest test);
    // The test set now: true when the user has asked to cancel; false without a test. Other readers of the markup
    // (the version-2 preference file) stop on it as well.
    static bool userCancelRequested();

    // An empty opening tag named "META".
    HTMLTag() = default;
    // The same, then the document text is parsed into it (ParseDocument) in the second creation phase.
    explicit HTMLTag(std::string_view document) : pendingDocument_(std::string(document)) {}
    ~HTMLTag() override = default;

    void Event_Created() override;

    // Text written after the children and before the close tag.
    std::string Text;
    // A parent leaves this child out when it writes itself (the child still makes it write its close tag).
    bool MarkAsDeleted = false;
    // Documents are read from and written as Base64 (lines of 76 characters).
    bool UseBase64Encoding = false;
    // The last text given to SetStream; nothing reads it (a debugging aid).
    std::string debugString;

    // ---- name and kind ----
    virtual std::string GetTagName() const { return tagName_; }
    // Stored as given, blanks included; a name that is empty once trimmed stores "META".
    virtual void SetTagName(std::string_view name);
    // Parsed from a close tag ("</name>"); the flag is never cleared.
    virtual bool isClose() const { return closeTag_; }
    // Holds a plain text (parsed from a text that does not begin with "<") instead of a tag.
    bool isPlainData() const { return plainData_; }

    // ---- attributes (indexes from 0) ----
    virtual int64_t AttributeCount() const { return int64_t(attributes_.size()); }
    // The attribute's name; empty for an index outside the list.
    virtual std::string GetAttribute(int64_t index) const;
    virtual bool AttributeFound(std::string_view name) const;
    // The decoded value of the first attribute of that name; the default, as given, when there is none.
    virtual std::string GetValue(std::string_view name, std::string_view defaultValue = {}) const;
    // Both are ChangeAttribute(name, name, value): every attribute of the name gets the value, or one is added.
    virtual void SetValue(std::string_view name, std::string_view value);
    virtual void AddAttribute(std::string_view name, std::string_view value);
    // Every attribute named oldName is renamed newName and gets the encoded value; when none is, newName is
    // added. An empty name stands for the other one; both empty change nothing.
    virtual void ChangeAttribute(std::string_view oldName, std::string_view newName, std::string_view value);
    // Removes the first attribute of the name.
    virtual void RemoveAttribute(std::string_view name);

    // ---- children ----
    // The number of children of that name (untrimmed); of all children, marked deleted ones included, for "".
    virtual int64_t TagCount(std::string_view name) const;
    // The child at the index; null outside the list.
    virtual Element TagList(int64_t index) const;
    // A new list of the children of that name, in order; of all children for "".
    virtual ElementList TagList(std::string_view name) const;
    // The element's own child list: a change to it changes the element.
    ElementList& TagList() { return children_; }
    // Appends the child, then nests the children (ParseTagList).
    virtual void AddTag(const Element& child);
    // Appends a new element made from the text, then nests.
    virtual void AddTag(std::string_view tagText);
    // Nests the children that stand between an opener and its close tag into a new element made from the
    // opener's markup; the close tag goes. A close tag without an opener before it stays a child.
    virtual void ParseTagList();

    // ---- parsing ----
    // Parses one tag text or one plain text into this element, adding to what it holds.
    virtual void AddStream(std::string_view text);
    // Empties the element (name, attributes, children, plain text) and parses one tag text or plain text into
    // it. The close flag and Text stay.
    virtual void SetStream(std::string_view text);
    // Parses a document: its first tag into this element, every later tag but a close tag into a child, flat
    // and in document order. Adds to what the element holds.
    virtual void ParseDocument(std::string_view text);
    // Reads the whole file as bytes and parses it. Raises IOException when it cannot be read.
    virtual void ParseDocumentFile(const std::filesystem::path& file);

    // ---- writing ----
    // The element as markup: no line breaks, attribute values as stored, a close tag only when there are
    // children or Text. The markup written of a parsed document parses back to the same markup.
    virtual std::string GetStream() const;
    // Writes GetStream (or its Base64 form) as the file's whole content.
    virtual void WriteDocument(const std::filesystem::path& file) const;
    // A deep copy of this class: name, Text, attributes by decoded value (names trimmed, repeated names
    // collapsed, a comment's text dropped) and children's copies; every flag false. `deep` has no effect.
    virtual Element getCopy(bool deep = true) const;

    // ---- escaping ----
    virtual std::string encodeValue(std::string_view value) const;
    virtual std::string decodeValue(std::string_view value) const;

protected:
    // Reads one tag text or one plain text into this element.
    virtual void ParseStream(std::string_view text);

    // Hooks for subclasses; the element's own do nothing.
    // At the end of the second creation phase's no-argument part, before a document text is parsed.
    virtual void Event_Open() {}
    // After ParseStream read an opening or a close tag's attributes (not after a comment or plain text).
    virtual void Event_FinishParse() {}
    // At the end of every ParseDocument.
    virtual void Event_FinishParseDocument() {}
    // Offered every later non-close tag of a parsed document; true means the hook took it and it is not
    // appended to the children. Unanswered reads as false.
    virtual std::optional<bool> Event_StoreParsedTagExternally(const Element& element) { return std::nullopt; }

private:
    struct Attribute {
        std::string name;
        std::string value;  // escaped
    };

    void becomeComment(std::string_view text, size_t firstBlank);
    void scanAttributes(std::string_view text);

    std::string tagName_ = "META";
    std::vector<Attribute> attributes_;
    ElementList children_;
    std::string plainText_;
    bool closeTag_ = false;
    bool plainData_ = false;
    std::optional<std::string> pendingDocument_;
};

}  // namespace FileFormatV2
