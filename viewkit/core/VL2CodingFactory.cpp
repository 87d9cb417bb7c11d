/*
 * Keeps two maps: makers declared by plain class name, and the coding registry of makers keyed by
 * a digest-based type identifier. Libraries first record makers with declareDefaultObject.
 * initializeDefaultObjects then walks the fixed name list and copies each declared maker into the
 * registry. So a declaration made after that walk is not registered unless the walk runs again.
 * The registry is created by the first registration, and until then factoryLibrary answers null.
 */
#include "viewkit/core/VL2CodingFactory.h"

#include <optional>

#include "platform/Codec.h"
#include "viewkit/core/VL2EventHandler.h"
#include "viewkit/core/VL2EventHandlerTable.h"
#include "viewkit/core/VL2IndexPath.h"
#include "viewkit/core/VL2Range.h"

namespace VL2CodingFactory {

namespace {

// A function-local static is built on first call, so a registration made from another file's
// static initializer still finds the registry ready.
std::optional<FactoryLibrary>& library() {
    // Stays empty until the first registration; this emptiness is what lets factoryLibrary answer
    // null.
    static std::optional<FactoryLibrary> registry;
    return registry;
}

// Makers the libraries have declared for the framework's table of default classes.
platform::OrderedDict<std::string, VL2CodingFactoryCreateInstance>& declaredDefaults() {
    // Seeded with the core's seven makers; other libraries add theirs through
    // declareDefaultObject, under the same plain names used in defaultObjectTypeNames.
    static platform::OrderedDict<std::string, VL2CodingFactoryCreateInstance> declared{
        {"VL2EventHandlerTable", VL2EventHandlerTable::createInstance},
        {"VL2EventHandler", VL2EventHandler::createInstance},
        {"VL2EventData", VL2EventData::createInstance},
        {"VL2EventDataSpecifier", VL2EventDataSpecifier::createInstance},
        {"VL2EventDataValue", VL2EventDataValue::createInstance},
        {"VL2IndexPath", VL2IndexPath::createInstance},
        {"VL2Range", VL2Range::createInstance},
    };
    return declared;
}

}  // namespace

std::string typeIdentifierForObjectTypeName(const std::string& typeName) {
    // The identifier depends only on the name, so the same name always yields the same registry
    // key.
    return platform::codec::base64Encode(platform::codec::md5Digest(typeName), platform::codec::kBase64LineWidth);
}

void addFactoryMethodForObjectTypeIdentifier(const std::string& typeName, VL2CodingFactoryCreateInstance factory) {
    // The first registration creates the registry.
    if (!library()) library().emplace();
    // Keyed by identifier, so registering one name twice lands on the same key.
    library()->set(typeIdentifierForObjectTypeName(typeName), std::move(factory));
}

const std::vector<std::string>& defaultObjectTypeNames() {
    // The toolbar view and the tagged rectangle are codable too but stay unregistered.
    static const std::vector<std::string> names{
        "VL2Pinning",
        "VL2IndexPath",
        "VL2Range",
        "VL2Region",
        "VL2View",
        "VL2EventHandlerTable",
        "VL2EventHandler",
        "VL2EventData",
        "VL2EventDataSpecifier",
        "VL2EventDataValue",
        "VL2TestView",
        "VL2ButtonView",
        "VL2ScrollbarView",
        "VL2PictureView",
        "VL2PopupMenuView",
        "VL2StaticTextView",
        "VL2ColorWellView",
        "VL2ClickToEditField",
        "VL2ChartBarControl",
        "VL2ProgressBarView",
        "VL2WebLinkView",
        "VL2ContainerView",
        "VL2ScrollingView",
        "VL2PushButtonView",
        "VL2StateButtonView",
        "VL2ToolbarButtonCell",
        "VL2ToolbarHostCell",
        "VL2TextField",
        "VL2PictureButtonView",
    };
    return names;
}

void declareDefaultObject(const std::string& typeName, VL2CodingFactoryCreateInstance factory) {
    // Only records the maker by name; nothing reaches the registry until initializeDefaultObjects
    // runs.
    declaredDefaults().set(typeName, std::move(factory));
}

void initializeDefaultObjects() {
    // Registry order follows this fixed list, not the order in which makers were declared; a
    // declared name missing from the list is never registered here.
    for (const std::string& name : defaultObjectTypeNames()) {
        // find yields a pointer to the maker or null. For example, "VL2View" is skipped unless the
        // view library declared it, and running the walk twice only re-registers the same keys.
        if (const auto* factory = declaredDefaults().find(name))
            addFactoryMethodForObjectTypeIdentifier(name, *factory);
    }
}

// Hands out the address of the stored registry rather than a copy.
const FactoryLibrary* factoryLibrary() { return library() ? &*library() : nullptr; }

}  // namespace VL2CodingFactory
