#pragma once

// Helpers for the controls' answers to property messages by name (VL2View::DoPropertyCheck and the rest).

#include <initializer_list>
#include <string_view>

#include "platform/Variant.h"

namespace VL2ControlProperties {

// Whether the name is the text given.
inline bool isName(const platform::Variant& name, std::string_view property) {
    return name.isText() && name.textView() == property;
}

// The check most controls answer: false as soon as a name that is a text is none of the known ones; names that
// are not texts are passed over, so no names at all answers true.
inline bool textNamesAreAmong(const platform::VariantArray& names, std::initializer_list<std::string_view> known) {
    for (const platform::Variant& name : names) {
        if (!name.isText()) continue;
        bool found = false;
        for (std::string_view property : known) found = found || name.textView() == property;
        if (!found) return false;
    }
    return true;
}

}  // namespace VL2ControlProperties
