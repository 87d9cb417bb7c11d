#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The bodies of the readers' fuzz targets. Each feeds one input to a reader the way the import does and checks
// what the reader promises about its result. The fuzz programs (tests/fuzz, -DPENWICK_FUZZ=ON) call them from
// LLVMFuzzerTestOneInput; the ordinary test build calls them on every saved crash input
// (tests/importing/fuzz-regressions/NAME/, tests/remote/fuzz-regressions/NAME/) and every seed.
//
// A broken promise raises FuzzInvariantBroken: uncaught in a fuzz program it ends the run as a crash, with the
// input saved; in a test it is a failure that names the promise.
namespace fuzztargets {

class FuzzInvariantBroken : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void invariantBroken(const char* condition, const char* file, int line);

#define PENWICK_FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::fuzztargets::invariantBroken(#condition, __FILE__, __LINE__))

void fuzzQIF(std::string_view bytes);
void fuzzCSV(std::string_view bytes);
void fuzzV2(std::string_view bytes);
void fuzzTag(std::string_view bytes);
// The remote-entry service's three answers read from one status-200 body.
void fuzzRemoteAnswers(std::string_view bytes);
// The version service's answer, and the text as a version.
void fuzzUpdateAnswer(std::string_view bytes);

}  // namespace fuzztargets
