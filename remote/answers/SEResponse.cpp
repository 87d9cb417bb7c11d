/*
 * Turns a connection's status, error code and body into one response object per request type. The
 * base initWithAnswer records the status and error. Each subclass override calls it first, then
 * load checks the document and its root before the body is walked one element at a time. The walk
 * stops at the first check that fails and records the reason in errorMessage.
 */
#include "remote/answers/SEResponse.h"

#include "platform/Xml.h"

std::unique_ptr<platform::xml::Document> SEResponse::load(std::string_view body) {
    std::string readerMessage;
    // The reader's reason for failing is written into readerMessage and becomes part of
    // errorMessage.
    auto document = platform::xml::Document::parse(body, &readerMessage);
    if (!document) {
        errorMessage = "Couldn't parse XML because " + readerMessage;
        return nullptr;
    }
    if (!document->root().isNamed("xml")) {
        errorMessage = "Expected xml root node.";
        return nullptr;
    }
    return document;
}

void SEResponse::initWithAnswer(int64_t status, int64_t error, std::string_view body) {
    errorCode = error;
    responseCode = status;
    // No answer came: the body holds the client's reason.
    if (status == 0 && error != 0) errorMessage = std::string(body);
}

void SERegisterDeviceResponse::initWithAnswer(int64_t status, int64_t error, std::string_view body) {
    SEResponse::initWithAnswer(status, error, body);
    // Nothing is parsed when no answer came, so the client's reason stays in errorMessage.
    if (!answered()) return;
    auto document = load(body);
    if (!document) return;
    platform::xml::Node root = document->root();
    platform::xml::Node device = root.firstChild();
    if (!device) {
        errorMessage = "Root node doesn't have appropriate child node";
        return;
    }
    if (!device.isNamed("device")) {
        errorMessage = "Did not find device node.";
        return;
    }
    platform::xml::Node node = device.firstChild();
    if (!node) {
        errorMessage = "Device node doesn't have child node.";
        return;
    }
    // An optional leading "id" element is stepped over, so device_id may come first or second
    // among the device's children.
    if (node.isNamed("id")) node = node.nextSibling();
    if (!node.isNamed("device_id")) {
        errorMessage = "Did not find guid node.";
        return;
    }
    // The element must have exactly one child, and that child must be text; empty or mixed content
    // leaves the field empty.
    if (node.childCount() != 1) {
        errorMessage = "device_id node doesn't contain correct value.";
        return;
    }
    if (!node.firstChild().isText()) {
        errorMessage = "device_id node doesn't contain expected value type.";
        return;
    }
    deviceId = node.firstChild().text();
}

void SECreatePWKAccountResponse::initWithAnswer(int64_t status, int64_t error, std::string_view body) {
    SEResponse::initWithAnswer(status, error, body);
    if (!answered()) return;
    auto document = load(body);
    if (!document) return;
    platform::xml::Node node = document->root().firstChild();
    if (!node) {
        errorMessage = "Root node doesn't have appropriate child node";
        return;
    }
    if (!node.isNamed("account_id")) {
        errorMessage = "Did not find id node.";
        return;
    }
    if (node.childCount() != 1) {
        errorMessage = "id node doesn't contain correct value.";
        return;
    }
    if (!node.firstChild().isText()) {
        errorMessage = "id node doesn't contain expected value type.";
        return;
    }
    accountID = node.firstChild().text();
}

void SEGetTransactionListResponse::initWithAnswer(int64_t status, int64_t error, std::string_view body) {
    SEResponse::initWithAnswer(status, error, body);
    // Only status 200 is parsed; status 204 or any other status leaves transactions empty and
    // errorMessage unset.
    if (responseCode != kStatusOK) return;
    auto document = load(body);
    if (!document) {
        // load has already set errorMessage; the flag separates an unreadable body from a list
        // that simply has no items.
        unreadableBody = true;
        return;
    }
    // errors counts non-"item" children as well as invalid items, while incompleteItems counts
    // only invalid items. For example, three items with one lacking "date", plus one "note"
    // element, give two transactions, errors 2 and incompleteItems 1.
    size_t errors = 0;
    for (platform::xml::Node child = document->root().firstChild(); child; child = child.nextSibling()) {
        if (!child.isNamed("item")) {
            ++errors;
            continue;
        }
        auto record = std::make_shared<SEPWKTransaction>();
        record->initWithXMLNode(child);
        if (record->isValid()) {
            transactions.push_back(std::move(record));
        } else {
            ++errors;
            ++incompleteItems;
        }
    }
    if (errors > 0) errorMessage = "Found " + std::to_string(errors) + " errors in parsing transactions.";
}
