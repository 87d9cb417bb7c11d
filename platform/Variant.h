#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Object.h"

namespace platform {

class Variant;
// Arrays travel by reference, as the framework's arrays do: copies of a Variant share one array.
using VariantArray = std::vector<Variant>;

// Kind codes of the dynamic value. The numbers are part of messages the program
// shows ("Invalid type 11 for key title").
enum class VariantKind : int {
    Nil = 0,
    Int32 = 2,
    Int64 = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Text = 8,
    Object = 9,
    Boolean = 11,
    Array = 4096,
};

// The text of a Variant in sixteen bytes: up to fifteen bytes inline, longer texts in one shared,
// reference-counted block that copies share. Keeps a Variant at 24 bytes instead of the 40 a
// std::string member makes it, which matters for the millions of values the stores keep.
class VariantText {
public:
    VariantText() noexcept { clearInline(); }
    explicit VariantText(std::string_view text);
    VariantText(const VariantText& other) noexcept : bytes_(other.bytes_) {
        if (Block* block = heap()) block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    VariantText(VariantText&& other) noexcept : bytes_(other.bytes_) { other.clearInline(); }
    VariantText& operator=(const VariantText& other) noexcept {
        if (this != &other) {
            VariantText copy(other);
            swap(copy);
        }
        return *this;
    }
    VariantText& operator=(VariantText&& other) noexcept {
        if (this != &other) {
            release();
            bytes_ = other.bytes_;
            other.clearInline();
        }
        return *this;
    }
    ~VariantText() { release(); }

    std::string_view view() const noexcept {
        if (const Block* block = heap()) return std::string_view(block->data, block->size);
        return std::string_view(bytes_.data(), size_t(uint8_t(bytes_[15])));
    }
    void swap(VariantText& other) noexcept { std::swap(bytes_, other.bytes_); }

private:
    struct Block {
        std::atomic<uint32_t> refs;
        uint32_t size;
        char data[1];
    };
    static constexpr uint8_t kHeap = 0xFF;

    void clearInline() noexcept {
        bytes_.fill(0);
    }
    Block* heap() const noexcept {
        if (uint8_t(bytes_[15]) != kHeap) return nullptr;
        Block* block;
        std::memcpy(&block, bytes_.data(), sizeof block);
        return block;
    }
    void release() noexcept;

    // Inline: the text's bytes, then its length in the last byte. Shared: the block's address, and
    // kHeap in the last byte.
    alignas(8) std::array<char, 16> bytes_;
};

// The dynamic value that crosses the program's interfaces: Nil, numbers,
// currency, dates, text, Booleans, objects (a Dictionary, a JSONItem or any
// other Object) and arrays.
class Variant {
public:
    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(int32_t v) : value_(v) {}
    Variant(int64_t v) : value_(v) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(Currency v) : value_(v) {}
    Variant(const Date& v) : value_(v) {}
    Variant(const std::string& v) : value_(VariantText(v)) {}
    Variant(std::string_view v) : value_(VariantText(v)) {}
    Variant(const char* v) : value_(VariantText(v)) {}
    Variant(bool v) : value_(v) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Variant(std::shared_ptr<T> object) : value_(objectStorage(std::move(object))) {}
    Variant(std::shared_ptr<VariantArray> array) {
        if (array) value_ = std::move(array);
    }
    // Integers of other widths choose the 32- or 64-bit kind by size.
    template <class T, class = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                                !std::is_same_v<T, int32_t> && !std::is_same_v<T, int64_t>>>
    Variant(T v, int = 0) {
        if constexpr (sizeof(T) <= 4 && std::is_signed_v<T>) value_ = int32_t(v);
        else value_ = int64_t(v);
    }

    static Variant array(VariantArray items = {}) { return Variant(std::make_shared<VariantArray>(std::move(items))); }

    VariantKind kind() const;
    int kindCode() const { return static_cast<int>(kind()); }

    bool isNil() const { return std::holds_alternative<std::monostate>(value_); }
    bool isText() const { return std::holds_alternative<VariantText>(value_); }
    bool isDate() const { return std::holds_alternative<Date>(value_); }
    bool isBoolean() const { return std::holds_alternative<bool>(value_); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(value_); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<VariantArray>>(value_); }
    // Integers, floating point and currency.
    bool isNumber() const;
    // isNumber, or a text that is a number as a whole ("12", "-1.5", " 3e2 ").
    bool isNumeric() const;

    // Conversions. Numbers convert among themselves (floating point to integer
    // truncates, to currency rounds); text reads its leading number ("12abc" is
    // 12, "abc" is 0); Booleans are 1 and 0. Objects, arrays and dates as numbers
    // raise TypeMismatchException.
    int32_t toInt32() const;
    int64_t toInt64() const;
    double toDouble() const;
    Currency toCurrency() const;
    // Nil is "", Booleans "True"/"False", dates their SQL date-time text, numbers
    // C-locale text. Objects and arrays raise TypeMismatchException.
    std::string toText() const;
    // The text of a text value, without copying it; valid while the value lives unchanged. Empty for
    // any other kind.
    std::string_view textView() const {
        const VariantText* text = std::get_if<VariantText>(&value_);
        return text ? text->view() : std::string_view();
    }
    // Nil, zero, "" and texts other than "true" (any case) or a non-zero number are false.
    bool toBool() const;
    // A date, or SQL date/date-time text. Nil raises NilObjectException; anything
    // else TypeMismatchException.
    Date toDate() const;
    // The object, or null for Nil; other kinds raise TypeMismatchException.
    std::shared_ptr<Object> toObject() const;
    template <class T>
    std::shared_ptr<T> toObjectOf() const {
        std::shared_ptr<Object> object = toObject();
        // An object of exactly that class needs no search of the class tree.
        if constexpr (std::is_base_of_v<Object, T>) {
            if (object && typeid(*object) == typeid(T)) return std::static_pointer_cast<T>(std::move(object));
        }
        return std::dynamic_pointer_cast<T>(std::move(object));
    }
    // The shared array, or null for Nil; other kinds raise TypeMismatchException.
    std::shared_ptr<VariantArray> toArray() const;
    // The array itself, without taking a share of it; null when the value is no array.
    VariantArray* arrayStorage() const;
    // How many values and other owners share the array; 0 when the value is no array.
    long arrayShareCount() const;

    // Equality: numbers by value across kinds (10 equals 10.0), texts exactly
    // (letter case counts), objects and arrays by identity; different kinds are unequal.
    bool operator==(const Variant& other) const;
    // Order: Nil first; numbers by value; texts by code point; dates; Booleans;
    // otherwise by kind code. Returns -1, 0 or 1.
    int compare(const Variant& other) const;
    bool operator<(const Variant& other) const { return compare(other) < 0; }
    size_t hash() const;

private:
    using Storage = std::variant<std::monostate, int32_t, int64_t, float, double, Currency, Date, VariantText, bool,
                                 std::shared_ptr<Object>, std::shared_ptr<VariantArray>>;
    Storage value_;

    // Built in the member initializer: assigning in the constructor's body makes GCC 12 warn at -O1
    // (-Wmaybe-uninitialized, a false positive) wherever such a Variant is moved.
    static Storage objectStorage(std::shared_ptr<Object> object) {
        if (!object) return Storage();
        return Storage(std::move(object));
    }
};

}  // namespace platform

template <>
struct std::hash<platform::Variant> {
    size_t operator()(const platform::Variant& v) const { return v.hash(); }
};
