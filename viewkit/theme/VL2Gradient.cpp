/*
 * Mixes two colours channel by channel into n evenly weighted steps.
 */
#include "viewkit/theme/VL2Gradient.h"

#include "viewkit/theme/VorlenColor.h"

std::vector<platform::Color> VL2Gradient::Steps(int64_t n) const {
    std::vector<platform::Color> steps;
    if (n <= 0) return steps;
    steps.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i) {
        // Example: n = 4 from 0 to 255 gives 0, 63, 127, 191 (63.75 truncated), never 255.
        double a = double(i) / double(n);
        double s = double(n - i) / double(n);
        auto mix = [a, s](int end, int start) {
            return VorlenColor::TruncatedChannel(double(end) * a + double(start) * s);
        };
        steps.push_back(platform::Color::rgb(mix(EndColor.red(), StartColor.red()),
                                             mix(EndColor.green(), StartColor.green()),
                                             mix(EndColor.blue(), StartColor.blue())));
    }
    return steps;
}
