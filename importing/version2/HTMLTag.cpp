#include "importing/version2/HTMLTag.h"

#include <algorithm>
#include <atomic>
#include <deque>

#include "platform/Codec.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace FileFormatV2 {

namespace {

namespace text = platform::text;

std::atomic<HTMLTag::UserCancelTest> gUserCancelTest{nullptr};

bool userCancelled() {
    HTMLTag::UserCancelTest test = gUserCancelTest.load(std::memory_order_relaxed);
    return test && test();
}

bool sameName(std::string_view a, std::string_view b) { return text::equalsIgnoringCase(a, b); }

// The four escaped characters, in the order both directions work through them.
struct Escape {
    std::string_view character;
    std::string_view escaped;
};
constexpr Escape kEscapes[] = {{"\r", "%13"}, {"\"", "%34"}, {"<", "%60"}, {">", "%62"}};

constexpr std::string_view kCommentName = "!--";

// The first occurrence of one character at or after a position, for a scan whose positions never go back: a
// search goes on from where the last one stopped, so a tag text of any number of attributes is one pass per
// character (it would be one pass per attribute and character otherwise).
class ForwardSearch {
public:
    ForwardSearch(std::string_view text, char character) : text_(text), character_(character) {}

    size_t from(size_t position) {
        const bool stillFirst = searched_ && position >= start_ && (found_ == npos || position <= found_);
        if (!stillFirst) {
            found_ = text_.find(character_, position);
            start_ = position;
            searched_ = true;
        }
        return found_;
    }

private:
    static constexpr size_t npos = std::string_view::npos;
    std::string_view text_;
    char character_;
    size_t start_ = 0;
    size_t found_ = npos;
    bool searched_ = false;
};

}  // namespace

void HTMLTag::setUserCancelTest(UserCancelTest test) { gUserCancelTest.store(test, std::memory_order_relaxed); }

bool HTMLTag::userCancelRequested() { return userCancelled(); }

void HTMLTag::Event_Created() {
    Event_Open();
    if (pendingDocument_) {
        std::string document = std::move(*pendingDocument_);
        pendingDocument_.reset();
        ParseDocument(document);
    }
}

// ---- name ----

void HTMLTag::SetTagName(std::string_view name) { tagName_ = text::trim(name).empty() ? "META" : std::string(name); }

// ---- attributes ----

std::string HTMLTag::GetAttribute(int64_t index) const {
    if (index < 0 || index >= int64_t(attributes_.size())) return {};
    return attributes_[size_t(index)].name;
}

bool HTMLTag::AttributeFound(std::string_view name) const {
    return std::any_of(attributes_.begin(), attributes_.end(),
                       [&](const Attribute& a) { return sameName(a.name, name); });
}

std::string HTMLTag::GetValue(std::string_view name, std::string_view defaultValue) const {
    // Stored names are trimmed (parsing and ChangeAttribute trim them), so only the given one needs it.
    const std::string wanted = text::trim(name);
    for (const Attribute& a : attributes_) {
        if (sameName(a.name, wanted)) return decodeValue(a.value);
    }
    return std::string(defaultValue);
}

void HTMLTag::SetValue(std::string_view name, std::string_view value) { ChangeAttribute(name, name, value); }

void HTMLTag::AddAttribute(std::string_view name, std::string_view value) { ChangeAttribute(name, name, value); }

void HTMLTag::ChangeAttribute(std::string_view oldName, std::string_view newName, std::string_view value) {
    std::string from = text::trim(oldName);
    std::string to = text::trim(newName);
    if (to.empty()) to = from;
    if (from.empty()) from = to;
    if (from.empty()) return;
    const std::string encoded = encodeValue(value);
    bool matched = false;
    for (Attribute& a : attributes_) {
        if (!sameName(a.name, from)) continue;
        a.name = to;
        a.value = encoded;
        matched = true;
    }
    if (!matched) attributes_.push_back({std::move(to), encoded});
}

void HTMLTag::RemoveAttribute(std::string_view name) {
    const std::string wanted = text::trim(name);
    auto it = std::find_if(attributes_.begin(), attributes_.end(),
                           [&](const Attribute& a) { return sameName(a.name, wanted); });
    if (it != attributes_.end()) attributes_.erase(it);
}

// ---- children ----

int64_t HTMLTag::TagCount(std::string_view name) const {
    if (name.empty()) return int64_t(children_.size());
    return std::count_if(children_.begin(), children_.end(),
                         [&](const Element& child) { return sameName(child->GetTagName(), name); });
}

HTMLTag::Element HTMLTag::TagList(int64_t index) const {
    if (index < 0 || index >= int64_t(children_.size())) return nullptr;
    return children_[size_t(index)];
}

HTMLTag::ElementList HTMLTag::TagList(std::string_view name) const {
    if (name.empty()) return children_;
    ElementList named;
    for (const Element& child : children_) {
        if (sameName(child->GetTagName(), name)) named.push_back(child);
    }
    return named;
}

void HTMLTag::AddTag(const Element& child) {
    children_.push_back(platform::require(child, "AddTag needs an element to add."));
    ParseTagList();
}

void HTMLTag::AddTag(std::string_view tagText) {
    children_.push_back(platform::make<HTMLTag>(tagText));
    ParseTagList();
}

void HTMLTag::ParseTagList() {
    // Only a close tag can nest anything: without one every child stays where it is, so the pass (which every
    // AddTag runs over all the children again) is skipped.
    if (std::none_of(children_.begin(), children_.end(), [](const Element& child) { return child->isClose(); })) {
        return;
    }
    std::deque<Element> pending(children_.begin(), children_.end());
    ElementList placed;
    while (!pending.empty() && !userCancelled()) {
        Element opener = pending.front();
        const std::string name = opener->GetTagName();
        size_t match = 0;
        for (size_t i = 1; i < pending.size(); ++i) {
            if (sameName(pending[i]->GetTagName(), name)) {
                if (pending[i]->isClose()) match = i;
                break;
            }
        }
        pending.pop_front();
        if (match == 0) {
            placed.push_back(std::move(opener));
            continue;
        }
        auto nested = platform::make<HTMLTag>(opener->GetStream());
        placed.push_back(nested);
        for (size_t moved = 1; moved < match; ++moved) {
            Element child = std::move(pending.front());
            pending.pop_front();
            nested->AddTag(child);
        }
        pending.pop_front();  // the close tag; the written form makes it again from the name
    }
    // After a cancel the children not yet visited stand ahead of those already placed.
    children_.assign(pending.begin(), pending.end());
    children_.insert(children_.end(), placed.begin(), placed.end());
}

// ---- parsing ----

void HTMLTag::AddStream(std::string_view text) { ParseStream(text); }

void HTMLTag::SetStream(std::string_view text) {
    attributes_.clear();
    children_.clear();
    plainText_.clear();
    plainData_ = false;
    tagName_.clear();
    debugString = std::string(text);
    ParseStream(text);
}

void HTMLTag::ParseStream(std::string_view text) {
    if (text.empty() || text.front() != '<') {
        attributes_.clear();
        children_.clear();
        plainText_ = std::string(text);
        plainData_ = true;
        tagName_.clear();
        return;
    }
    // The name runs to the first blank or, without one, to the first ">".
    const size_t firstBlank = text.find(' ');
    size_t nameEnd = firstBlank;
    if (nameEnd == std::string_view::npos) nameEnd = std::min(text.find('>'), text.size());
    std::string name = text::trim(text.substr(1, nameEnd - 1));
    // A close tag's name loses its "/", and any further ones: the written form does not mark a close tag, and a
    // name that began with "/" would write as one and read back as another name.
    // Blanks that the slashes hid are trimmed too, until the name starts with neither.
    while (!name.empty() && name.front() == '/') {
        closeTag_ = true;
        name.erase(0, name.find_first_not_of('/'));
        name = text::trim(name);
    }
    tagName_ = std::move(name);
    if (sameName(tagName_, kCommentName)) {
        becomeComment(text, firstBlank);
        return;
    }
    scanAttributes(text);
    Event_FinishParse();
}

void HTMLTag::becomeComment(std::string_view text, size_t firstBlank) {
    std::string comment;
    if (firstBlank != std::string_view::npos) {
        const size_t start = firstBlank + 1;
        const size_t end = std::min(text.find('>', start), text.size());
        comment.reserve(end - start);
        for (size_t i = start; i < end; ++i) {
            if (text[i] == ' ' && !comment.empty() && comment.back() == ' ') continue;
            comment += text[i];
        }
    }
    attributes_.assign(1, Attribute{std::string(), std::move(comment)});
    children_.clear();
}

void HTMLTag::scanAttributes(std::string_view text) {
    constexpr size_t npos = std::string_view::npos;
    ForwardSearch blanks(text, ' '), equalSigns(text, '='), quotes(text, '"'), apostrophes(text, '\''),
        closes(text, '>');
    auto search = [&](char c) -> ForwardSearch& {
        switch (c) {
            case ' ':
                return blanks;
            case '"':
                return quotes;
            case '\'':
                return apostrophes;
            default:
                return closes;
        }
    };
    const size_t fields = size_t(std::count(text.begin(), text.end(), '=')) + 1;
    std::string name;  // a value after "=" directly behind the blank keeps the previous attribute's name
    size_t from = 0;
    for (size_t attribute = 1; attribute <= fields; ++attribute) {
        const size_t blank = blanks.from(from);
        if (blank == npos) break;
        const size_t equals = equalSigns.from(blank + 1);
        if (equals == npos) break;
        if (equals > blank + 1) name = text::trim(text.substr(blank + 1, equals - blank - 1));

        // The delimiter: the first quote after "=", the apostrophe when it comes before any double quote; a
        // blank before that quote (or no quote) makes the value unquoted, ended by a blank; and a delimiter
        // that does not occur before the first ">" gives way to the ">" itself.
        char delimiter = '"';
        size_t opening = quotes.from(equals);
        const size_t apostrophe = apostrophes.from(equals);
        if (apostrophe < opening) {
            opening = apostrophe;
            delimiter = '\'';
        }
        const size_t nextBlank = blanks.from(equals);
        if (nextBlank < opening || opening == npos) {
            delimiter = ' ';
            opening = equals;
        }
        const size_t close = closes.from(equals);
        const size_t firstDelimiter = search(delimiter).from(equals);
        if (firstDelimiter == npos || close == npos || firstDelimiter >= close) {
            delimiter = '>';
            opening = equals;
        }
        const size_t end = search(delimiter).from(opening + 1);
        if (end == npos) break;
        attributes_.push_back({name, std::string(text.substr(opening + 1, end - opening - 1))});
        from = end;
    }
}

void HTMLTag::ParseDocument(std::string_view document) {
    std::string decoded;
    if (UseBase64Encoding) {
        decoded = platform::codec::base64Decode(document);
        document = decoded;
    }
    size_t from = 0;
    bool first = true;
    for (;;) {
        const size_t open = document.find('<', from);
        if (open == std::string_view::npos) break;
        const size_t close = document.find('>', open);
        if (close == std::string_view::npos) break;
        const std::string tagText = text::trim(document.substr(open, close - open + 1));
        from = close;
        if (first) {
            first = false;
            ParseStream(tagText);
            continue;
        }
        auto child = platform::make<HTMLTag>(tagText);
        if (child->isClose()) continue;
        if (Event_StoreParsedTagExternally(child).value_or(false)) continue;
        children_.push_back(std::move(child));
    }
    Event_FinishParseDocument();
}

void HTMLTag::ParseDocumentFile(const std::filesystem::path& file) { ParseDocument(platform::files::readBytes(file)); }

// ---- writing ----

std::string HTMLTag::GetStream() const {
    if (plainData_) return plainText_;
    std::string out = "<" + tagName_;
    const bool comment = sameName(tagName_, kCommentName);
    for (const Attribute& a : attributes_) {
        out += ' ';
        // A comment's text stands bare. Any other attribute without a name (a value right after the first blank
        // and "=") keeps its "=" and quotes, so that the markup reads back as the same attribute rather than
        // turning its value into names.
        if (a.name.empty() && comment) {
            out += a.value;
            continue;
        }
        const char quote = a.value.find('"') != std::string::npos ? '\'' : '"';
        out += a.name;
        out += '=';
        out += quote;
        out += a.value;
        out += quote;
    }
    out += '>';
    for (const Element& child : children_) {
        if (!child->MarkAsDeleted) out += child->GetStream();
    }
    out += Text;
    if (!children_.empty() || !Text.empty()) out += "</" + tagName_ + ">";
    return out;
}

void HTMLTag::WriteDocument(const std::filesystem::path& file) const {
    const std::string markup = GetStream();
    platform::files::replaceFile(
        file, UseBase64Encoding ? platform::codec::base64Encode(markup, platform::codec::kBase64LineWidth) : markup);
}

HTMLTag::Element HTMLTag::getCopy(bool deep) const {
    auto copy = platform::make<HTMLTag>();
    copy->SetTagName(tagName_);
    copy->Text = Text;
    for (const Attribute& a : attributes_) copy->SetValue(a.name, GetValue(a.name, ""));
    for (const Element& child : children_) copy->AddTag(child->getCopy(true));
    return copy;
}

// ---- escaping ----

std::string HTMLTag::encodeValue(std::string_view value) const {
    std::string out(value);
    for (const Escape& e : kEscapes) out = text::replaceAll(out, e.character, e.escaped);
    return out;
}

std::string HTMLTag::decodeValue(std::string_view value) const {
    std::string out(value);
    for (const Escape& e : kEscapes) out = text::replaceAll(out, e.escaped, e.character);
    return out;
}

}  // namespace FileFormatV2
