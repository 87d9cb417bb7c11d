/*
 * Parses text into a libxml2 document under fixed limits and exposes its nodes as lightweight
 * views. parse installs the entity loader once and routes libxml2's complaints into a local string
 * for the length of one read. It then refuses documents that have a document type declaration or
 * no root. Document owns the xmlDoc and frees it. Node reads type, name, children, siblings and
 * text straight from the libxml2 node, answering empty or false when that node is null.
 */
#include "platform/Xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <mutex>

#include "platform/Text.h"

namespace platform::xml {

namespace {

xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void installEntityLoader() {
    // call_once runs the parser initialisation and the loader installation exactly once, even when
    // the first parses start on several threads together.
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
    });
}

// Keeps the first complaint of one parse; libxml2's error handlers are per thread.
void collectError(void* userData, xmlErrorPtr error) {
    auto* first = static_cast<std::string*>(userData);
    // Later errors of the same parse are ignored, as are errors that carry no message.
    if (!first->empty() || !error || !error->message) return;
    *first = text::trim(error->message);
}

// Swallows libxml2's unstructured complaints for the time of one parse.
void ignoreGenericError(void*, const char*, ...) {}

}  // namespace

bool Node::isElement() const { return node_ && node_->type == XML_ELEMENT_NODE; }

bool Node::isText() const { return node_ && node_->type == XML_TEXT_NODE; }

std::string Node::name() const {
    return isElement() && node_->name ? std::string(reinterpret_cast<const char*>(node_->name)) : std::string();
}

bool Node::isNamed(std::string_view wanted) const {
    if (!isElement() || !node_->name) return false;
    std::string_view own(reinterpret_cast<const char*>(node_->name));
    // Equal sizes plus a case-blind prefix match amount to case-blind equality. Example: "item"
    // against "ITEM" matches; against "ITEMS" the sizes differ, so it does not.
    return own.size() == wanted.size() && text::startsWithIgnoringAsciiCase(own, wanted);
}

Node Node::firstChild() const { return Node(node_ ? node_->children : nullptr); }

Node Node::nextSibling() const { return Node(node_ ? node_->next : nullptr); }

size_t Node::childCount() const {
    size_t count = 0;
    for (xmlNodePtr child = node_ ? node_->children : nullptr; child; child = child->next) ++count;
    return count;
}

std::string Node::text() const {
    return isText() && node_->content ? std::string(reinterpret_cast<const char*>(node_->content)) : std::string();
}

Document::~Document() { xmlFreeDoc(doc_); }

std::unique_ptr<Document> Document::parse(std::string_view text, std::string* error) {
    auto fail = [error](std::string message) -> std::unique_ptr<Document> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    // The INT_MAX check guards the int length that xmlReadMemory takes.
    if (text.size() > kMaxBytes || text.size() > static_cast<size_t>(INT_MAX)) {
        return fail("the document is larger than 16 MiB");
    }
    installEntityLoader();
    std::string firstError;
    // The handlers are set only for the read and cleared straight after, so complaints outside
    // this call never reach this local string.
    xmlSetStructuredErrorFunc(&firstError, collectError);
    xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (!doc) return fail(firstError.empty() ? "the text is not XML" : firstError);
    // Owning the document before the checks below means a refused document is still freed by the
    // destructor.
    auto document = std::unique_ptr<Document>(new Document(doc));
    // A set intSubset or extSubset means the text carried a document type declaration.
    if (doc->intSubset || doc->extSubset) return fail("a document type declaration is not accepted");
    if (!xmlDocGetRootElement(doc)) return fail("the document has no root element");
    return document;
}

Node Document::root() const { return Node(xmlDocGetRootElement(doc_)); }

}  // namespace platform::xml
