#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Reading XML answers of web services with libxml2.
//
// Rules: the text is parsed without network access, without entity substitution, without loading any DTD and
// without libxml2's "huge" allowances; whitespace-only text between elements is dropped, so indented and compact
// documents read alike. A document with a document type declaration (the only place entities can be declared)
// is refused, as is text over kMaxBytes. External entities are never loaded: the program's entity loader refuses
// every one. The parser's complaints go to a structured handler and become the error text, never to stderr.
//
// Failures: parse() answers a null document and puts the reader's message in *error; it raises nothing.
// Nodes are views into their document and live as long as it does.
struct _xmlNode;
struct _xmlDoc;

namespace platform::xml {

inline constexpr size_t kMaxBytes = size_t{16} * 1024 * 1024;

class Node {
public:
    Node() = default;
    explicit Node(_xmlNode* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }

    bool isElement() const;
    bool isText() const;
    // The element's name; empty for other kinds of node.
    std::string name() const;
    // Compares the element's name without regard to ASCII case.
    bool isNamed(std::string_view name) const;
    Node firstChild() const;
    Node nextSibling() const;
    size_t childCount() const;
    // The text of a text node; empty for other kinds of node.
    std::string text() const;

private:
    _xmlNode* node_ = nullptr;
};

class Document {
public:
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The document, or null with the reader's message in *error (when error is given).
    static std::unique_ptr<Document> parse(std::string_view text, std::string* error);

    Node root() const;

private:
    explicit Document(_xmlDoc* doc) : doc_(doc) {}
    _xmlDoc* doc_;
};

}  // namespace platform::xml
