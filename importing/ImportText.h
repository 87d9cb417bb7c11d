#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Exceptions.h"

// What every import reader shares: a file read as text, the texts that say why a file cannot be imported, and
// the progress hook a reader calls between its rows.
//
// Rules:
// - Reading never creates, changes or locks a file: it is opened read-only, and only a regular file is read (a
//   folder, a device or a pipe is refused without being read, so a pipe never blocks the reader).
// - A file that cannot be opened or read (missing, a folder, no permission, an I/O error) gives
//   kFileNotReadable; bytes that are not text give kFileNotText. Not text means a control character other than
//   TAB, CR and LF (NUL, and so UTF-16 of any text, and binary data), or a UTF-16 byte-order mark.
// - Text is UTF-8: a UTF-8 byte-order mark is dropped; bytes that are not valid UTF-8 are read as Windows-1252
//   (platform::text::decodeText). Line ends are left as they are; each reader has its own rules for them.
// - Nothing here raises for a bad file: the failure text says what went wrong, and the check that called the
//   reader lists kUnexpectedFileFormat followed by that text.
namespace ImportSupport {

// The first text listed for any file that cannot be imported as its format.
inline constexpr std::string_view kUnexpectedFileFormat = "Unexpected file format.";
// Why: the file is missing, a folder, not permitted, or reading it failed.
inline constexpr std::string_view kFileNotReadable = "The file could not be read.";
// Why: the bytes hold control characters or UTF-16, so they are no text file at all.
inline constexpr std::string_view kFileNotText = "The file is not text.";
// Why (listed after "Nothing was imported.", before the reader's listing): the file's records were read, but every one
// was left out.
inline constexpr std::string_view kNoTransactions = "The file holds no transaction that could be imported.";

// The result of reading a file for import: its bytes or text, or the reason there are none.
struct ImportBytes {
    std::string bytes;
    std::string failure;  // empty when the file was read
    bool ok() const { return failure.empty(); }
};

struct ImportText {
    std::string text;     // UTF-8
    std::string failure;  // empty when the file was read as text
    bool ok() const { return failure.empty(); }
};

// The whole file as it is on disk, or kFileNotReadable.
ImportBytes readImportBytes(const std::filesystem::path& file);
// The whole file as text, or kFileNotReadable / kFileNotText.
ImportText readImportText(const std::filesystem::path& file);
// The text rules alone, on bytes already in memory (the fuzzers and the tests feed readers this way).
ImportText decodeImportText(std::string_view bytes);
// Whether the bytes may be read as text (see the rules above); the BOM of UTF-8 is text.
bool looksLikeText(std::string_view bytes);

// Called by a reader between two of its rows (a CSV row, a QIF line), so at most a row's work apart. The worker
// that runs the reader yields to the other cooperative threads there, and a run that is being stopped raises
// ImportStopped from it. An empty hook does nothing.
using ProgressHook = std::function<void()>;

inline void reportProgress(const ProgressHook& hook) {
    if (hook) hook();
}

// Raised by a progress hook when the import is stopped (the application quits while a worker runs). Readers do
// not catch it: they keep nothing that needs undoing, and a reader that was stopped is never read from again.
class ImportStopped : public platform::RuntimeException {
public:
    ImportStopped() : platform::RuntimeException("The import was stopped.") {}
};

}  // namespace ImportSupport
