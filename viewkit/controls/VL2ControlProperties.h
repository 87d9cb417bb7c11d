#pragma once

// What the controls' named-property handlers ("vl2o_property" messages, VL2View::DoPropertyCheck and the rest)
// share.
//
// Rules: a colour travels in a Variant as its 32-bit value (alpha in the top byte), as archives keep it; names
// compare exactly. The walks never throw on an unknown name: they answer false as each control's table says.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Dictionary.h"
#include "platform/Variant.h"
#include "platform/canvas/Color.h"

namespace VL2ControlProperties {

inline platform::Variant colorVariant(platform::Color color) { return platform::Variant(int64_t(color.value())); }

inline platform::Color colorFromVariant(const platform::Variant& value) {
    return platform::Color(static_cast<uint32_t>(value.toInt64()));
}

// The value of a named property, or nothing for a name the control does not answer.
using PropertyReader = std::function<std::optional<platform::Variant>(const std::string& name)>;

// A property-get walk: writes each name's value into answers under that name, in order; at the first name that is
// not a text or that read does not know it stops and answers false (the values written so far stay); true when
// all were answered.
inline bool answerInOrder(const platform::VariantArray& names, platform::Dictionary& answers,
                          const PropertyReader& read) {
    for (const platform::Variant& name : names) {
        if (!name.isText()) return false;
        std::optional<platform::Variant> value = read(name.toText());
        if (!value) return false;
        answers.set(name, *value);
    }
    return true;
}

// A property-check walk: true when every name is a text that known accepts. With skipOthers, names that are not
// texts are passed over instead of answering false.
inline bool allKnown(const platform::VariantArray& names, const std::function<bool(const std::string&)>& known,
                     bool skipOthers = false) {
    for (const platform::Variant& name : names) {
        if (!name.isText()) {
            if (skipOthers) continue;
            return false;
        }
        if (!known(name.toText())) return false;
    }
    return true;
}

// Whether the name is the text given.
inline bool isName(const platform::Variant& name, std::string_view property) {
    return name.isText() && name.textView() == property;
}

// The check most controls answer: false as soon as a name that is a text is none of the known ones; names that
// are not texts are passed over, so no names at all answers true.
inline bool textNamesAreAmong(const platform::VariantArray& names, std::initializer_list<std::string_view> known) {
    const auto isKnown = [known](const std::string& name) {
        for (std::string_view property : known) {
            if (name == property) return true;
        }
        return false;
    };
    return allKnown(names, isKnown, /*skipOthers=*/true);
}

}  // namespace VL2ControlProperties
