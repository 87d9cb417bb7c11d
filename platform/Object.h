#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Common root of the framework's reference-counted objects. Owners hold
// std::shared_ptr; back-references, delegates, targets and observers hold
// std::weak_ptr. Objects are created in two phases through make<T>(): the
// constructor runs first, then the virtual Event_Created hook, so subclass
// overrides run on a fully built object.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Second creation phase; called once by make<T>() after construction.
    virtual void Event_Created() {}

    template <class T>
    std::shared_ptr<T> selfAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakAs() {
        return selfAs<T>();
    }
};

template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    object->Event_Created();
    return object;
}

// Four-character codes as compile-time integers, first character in the high
// byte: fourCharCode("actn") == 1633907822.
constexpr int64_t fourCharCode(const char (&code)[5]) {
    return (int64_t(uint8_t(code[0])) << 24) | (int64_t(uint8_t(code[1])) << 16) |
           (int64_t(uint8_t(code[2])) << 8) | int64_t(uint8_t(code[3]));
}

constexpr int64_t fourCharCode(std::string_view code) {
    int64_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | (i < code.size() ? uint8_t(code[i]) : uint8_t(' '));
    return value;
}

inline std::string fourCharCodeText(int64_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((code >> (8 * (3 - i))) & 0xFF);
    return text;
}

namespace literals {
constexpr int64_t operator""_4cc(const char* text, size_t length) {
    return fourCharCode(std::string_view(text, length));
}
}  // namespace literals

}  // namespace platform
