#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "importing/assistant/ImportSession.h"

// The kinds of file the assistant imports, how a file's name selects one, and the registry through which each kind's
// check and conversion plug in.
//
// Rules:
// - only the end of the file's name decides, lower-cased, tested in this order: ".pwk" version 2, ".pwkd" version 3,
//   ".qif" QIF, ".csv" CSV; a name without any "." is a version-2 document when the file is shorter than
//   kLargestNamelessDocument bytes (and when its size cannot be read, so that its check says why it cannot be read);
//   anything else is no kind, "Unsupported file type.". Never the file's content;
// - a kind's check runs on the file-check thread: it opens the session's file with the kind's reader and leaves the
//   reader in provider (for CSV also the mapping in fieldMapping), or leaves texts in errors and no reader. The
//   version-3 check hands a version-3.3 document to the version-3.3 check itself;
// - a kind's conversion runs on the conversion thread (or, for the migration, on the caller's): it reads provider as
//   its reader and leaves what it made as the session's pending write and its warnings in errors; it never touches
//   the context from the worker, never saves, never raises the session's events. Checks and conversions call the
//   session's progress() between rows;
// - the conversion is chosen by the reader's class: the first kind, in the order of FileKind, whose `opened` test
//   accepts provider. ImportFormats::forReader<Reader> makes the test and the call for a reader class kept in provider
//   as std::shared_ptr<Reader>;
// - the program's table (standardImportFormats, importing/convert/) fills the registry on first use; replace changes
//   one kind's entry for the rest of the program's life (tests put the old entry back).
// Failures: none of their own; an empty check or conversion counts as one that opens nothing or converts nothing.
namespace ImportSupport {

// In the order the conversion thread tests the readers.
enum class FileKind { Version2, Version3, Version33, QIF, CSV };

// One kind's plug-in.
struct ImportFormat {
    using Check = std::function<void(ImportSession& session)>;
    using ReaderTest = std::function<bool(const std::any& provider)>;
    using Conversion = std::function<void(ImportSession& session)>;

    Check check;
    // Whether the provider is this kind's reader.
    ReaderTest opened;
    Conversion convert;
};

class ImportFormats {
public:
    static constexpr std::uintmax_t kLargestNamelessDocument = 5'000'000;
    static constexpr const char* kUnsupportedFileType = "Unsupported file type.";
    static constexpr const char* kUnknownFormatType = "Cannot process unknown format type.";

    // The kind the name selects; size is the file's size in bytes, none when it cannot be read.
    static std::optional<FileKind> kindOfName(std::string_view name, std::optional<std::uintmax_t> size);
    // The kind of the file, by its name and size.
    static std::optional<FileKind> kindOfFile(const std::filesystem::path& file);
    // The kind whose reader the provider is; none for an empty provider or a reader no kind accepts.
    static std::optional<FileKind> kindOfProvider(const std::any& provider);

    // The kind's entry as registered now.
    static ImportFormat format(FileKind kind);
    // Registers the entry for the kind and answers the one it replaces.
    static ImportFormat replace(FileKind kind, ImportFormat format);

    // The reader test and conversion of a kind whose reader is of class Reader, kept in provider as
    // std::shared_ptr<Reader>; the conversion gets the session and the reader.
    template <class Reader>
    static ImportFormat forReader(ImportFormat::Check check,
                                  std::function<void(ImportSession& session, Reader& reader)> convert) {
        using Kept = std::shared_ptr<Reader>;
        ImportFormat format;
        format.check = std::move(check);
        format.opened = [](const std::any& provider) {
            const Kept* reader = std::any_cast<Kept>(&provider);
            return reader && *reader;
        };
        format.convert = [convert = std::move(convert)](ImportSession& session) {
            Kept reader = *std::any_cast<Kept>(&session.provider);
            convert(session, *reader);
        };
        return format;
    }
};

// The program's own entries, one per kind (importing/convert/ImportFormatTable.cpp).
std::vector<std::pair<FileKind, ImportFormat>> standardImportFormats();

}  // namespace ImportSupport
