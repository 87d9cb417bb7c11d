#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/OrderedDict.h"

// The registry of codable classes: type identifier to a maker of a new, empty instance, so that an archive
// reader can recreate objects by type.
namespace VL2CodingFactory {

// Makes a new instance of one class with its default construction.
using VL2CodingFactoryCreateInstance = std::function<std::shared_ptr<platform::Object>()>;
using FactoryLibrary = platform::OrderedDict<std::string, VL2CodingFactoryCreateInstance>;

// The Base64 text of the MD5 digest of the name's UTF-8 bytes: 24 characters ending in "==", one line.
std::string typeIdentifierForObjectTypeName(const std::string& typeName);

// Registers the factory under the identifier of the type name (the name, not the identifier, is given); a
// second registration of a name replaces the first.
void addFactoryMethodForObjectTypeIdentifier(const std::string& typeName, VL2CodingFactoryCreateInstance factory);

// The framework's codable classes, which the application's set-up registers before anything is archived.
// The 29 names of the framework's table are fixed here, in their order; the core supplies the makers of its
// five event classes, the range and the index path, and every other library supplies its own classes' makers
// with declareDefaultObject before the set-up runs. Names without a maker are left out.
void initializeDefaultObjects();
void declareDefaultObject(const std::string& typeName, VL2CodingFactoryCreateInstance factory);
// The 29 names, in registration order.
const std::vector<std::string>& defaultObjectTypeNames();

// The registry; null until the first registration.
const FactoryLibrary* factoryLibrary();

}  // namespace VL2CodingFactory
