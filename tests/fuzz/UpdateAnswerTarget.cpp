#include <string>

#include "platform/Exceptions.h"
#include "remote/answers/UpdateAnswer.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzztargets {

void fuzzUpdateAnswer(std::string_view bytes) {
    // The answer never raises; an update it finds is above the running version and writes back as it reads.
    const Version running(4, 0, 1, 0);
    if (auto newer = CheckForUpdate::readVersionAnswer(200, bytes, running)) {
        Version offered(newer->version);
        PENWICK_FUZZ_CHECK(offered.Operator_Compare(running) > 0);
        PENWICK_FUZZ_CHECK(offered.ToDotNotationString() == newer->version);
    }
    // The text as a version: refused only with the value's own exceptions, and a version that reads writes back
    // to a text that reads as the same version.
    try {
        Version version{bytes};
        PENWICK_FUZZ_CHECK(Version(version.ToDotNotationString()) == version);
    } catch (const platform::OutOfBoundsException&) {
    } catch (const platform::TypeMismatchException&) {
    }
}

}  // namespace fuzztargets
