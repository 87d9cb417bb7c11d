#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/Sqlite.h"

// Helpers shared by the sources of the SQLite layer (platform/Sqlite.h); not for use outside platform/sqlite.

namespace platform::detail {

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

inline bool isKnownBindCode(int code) {
    switch (static_cast<BindType>(code)) {
        case BindType::None:
        case BindType::Integer:
        case BindType::Double:
        case BindType::Text:
        case BindType::Blob:
        case BindType::Null:
        case BindType::Boolean:
        case BindType::Int64:
            return true;
    }
    return false;
}

}  // namespace platform::detail
