#pragma once

#include <memory>
#include <string>
#include <vector>

// The one document type the program declares: the store files of its format ("Penwick Database", "*.pwkd").
// The program opens no document files: the desktop learns of the type through the shared-mime-info package
// app/data/penwick-mime.xml and the desktop entry app/data/penwick.desktop, installed with the program, and an
// open request for such a file is answered with a refusal (see PenwickApplication). The Mac type and creator
// codes are kept for the record; nothing on Linux reads them.
namespace PenwickFileTypes {

struct FileType {
    std::string displayName;
    std::string extensions;
    std::string macType;
    std::string macCreator;
    std::string mimeType;
    bool imported = false;
    std::string conformsTo;
};

// The MIME type under which the desktop files declare the type (the design leaves the registered one empty).
inline constexpr const char* kDesktopMimeType = "application/x-penwick-database";

// Builds and registers the type; called once, before the application object exists. Later calls do nothing.
void _Initialize();
// The registered type; null before _Initialize.
std::shared_ptr<const FileType> PenwickDatabase();
// Every registered type, in order.
const std::vector<std::shared_ptr<const FileType>>& pAllFileTypes();

}  // namespace PenwickFileTypes
