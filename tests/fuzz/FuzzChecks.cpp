/*
 * Raises FuzzInvariantBroken for a failed check, its text naming the file, line and condition.
 */
#include "tests/fuzz/FuzzTargets.h"

namespace fuzztargets {

void invariantBroken(const char* condition, const char* file, int line) {
    throw FuzzInvariantBroken(std::string(file) + ":" + std::to_string(line) + ": " + condition);
}

}  // namespace fuzztargets
