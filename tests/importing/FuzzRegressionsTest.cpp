#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

// Every input a fuzzer once broke a reader with (importing/fuzz-regressions/NAME/), and every seed, through the
// same target body the fuzz program runs: the ordinary build keeps them mended without clang.
TEST(FuzzRegressions, SavedInputsAndSeedsKeepTheReadersPromises) {
    struct Target {
        const char* name;
        void (*body)(std::string_view);
        const char* seedExtension;
    } targets[] = {
        {"qif", fuzztargets::fuzzQIF, ".qif"},
        {"csv", fuzztargets::fuzzCSV, ".csv"},
        {"v2", fuzztargets::fuzzV2, ".pwk"},
        {"tag", fuzztargets::fuzzTag, ".tag"},
        {"v3", fuzztargets::fuzzV3, ".pwkd"},
        {"v33_file", fuzztargets::fuzzV33File, ".pwkd"},
        {"v33_rows", fuzztargets::fuzzV33Rows, ".rows"},
    };
    for (const Target& target : targets) {
        std::vector<fs::path> inputs;
        fs::path saved = fs::path(PENWICK_FUZZ_REGRESSIONS) / target.name;
        if (fs::is_directory(saved)) inputs = platform::files::listFolder(saved);
        for (const fs::path& seed : platform::files::listFolder(PENWICK_IMPORT_FIXTURES)) {
            if (seed.extension() == target.seedExtension) inputs.push_back(seed);
        }
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(input.string());
            EXPECT_NO_THROW(target.body(platform::files::readBytes(input)));
        }
    }
}
