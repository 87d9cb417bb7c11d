/*
 * Replays every saved regression input and every matching seed through the fuzz target bodies for
 * the remote answers and the version answer, expecting none to throw. Inputs come from a
 * per-target folder under the regressions root, which may be absent, plus fixture files with the
 * target's extension.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

// Every input a fuzzer once broke an answer's reading with (remote/fuzz-regressions/NAME/), and every seed, through
// the same target body the fuzz program runs.
TEST(RemoteFuzzRegressions, SavedInputsAndSeedsKeepTheAnswersPromises) {
    struct Target {
        const char* name;
        void (*body)(std::string_view);
        const char* seedExtension;
    } targets[] = {
        {"remote_answers", fuzztargets::fuzzRemoteAnswers, ".xml"},
        {"update_answer", fuzztargets::fuzzUpdateAnswer, ".json"},
    };
    for (const Target& target : targets) {
        std::vector<fs::path> inputs;
        fs::path saved = fs::path(PENWICK_FUZZ_REGRESSIONS) / target.name;
        // A target with no saved regressions still runs its seeds.
        if (fs::is_directory(saved)) inputs = platform::files::listFolder(saved);
        for (const fs::path& seed : platform::files::listFolder(PENWICK_REMOTE_FIXTURES)) {
            if (seed.extension() == target.seedExtension) inputs.push_back(seed);
        }
        // An empty list would pass without testing anything, so each target must find at least one
        // input.
        EXPECT_FALSE(inputs.empty()) << target.name;
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(input.string());
            EXPECT_NO_THROW(target.body(platform::files::readBytes(input)));
        }
    }
}
