/*
 * Implements the dynamic value declared alongside it: the compact text storage's construction and
 * release, the kind report, the conversions between kinds, and equality, ordering and hashing.
 * Most methods dispatch with std::visit over an Overloaded set of lambdas, one per alternative of
 * the stored std::variant. Kinds that cannot convert end in mismatch, which throws
 * TypeMismatchException carrying the numeric kind code. Numbers form one family across their five
 * kinds: operator== defers to compare's numeric rules, and hash folds equal numbers of different
 * kinds to the same value so the two stay consistent.
 */
#include "platform/Variant.h"

#include <charconv>
#include <cstddef>
#include <new>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/NumberParse.h"

namespace platform {

namespace {

// Inheriting every lambda's call operator lets std::visit choose the lambda for the held
// alternative by ordinary overload resolution.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// The deduction guide lets Overloaded{...} take its lambda types from the braces.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// C-locale text of a double, shortest form that reads back to the same value.
std::string doubleText(double value) {
    // std::to_chars would write lowercase nan and inf, so the special values are spelled out here
    // first.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // The shortest round-trip form of any finite double is far below 64 characters, so to_chars
    // cannot run out of room.
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// Converting an out-of-range double to int64_t is undefined, so NaN maps to 0 and the ends clamp;
// the first literal rounds to 2^63 as a double, so 1e19 gives the maximum. In-range values
// truncate toward zero, so -2.7 gives -2.
int64_t saturatingInt64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// Being noreturn lets the visiting lambdas declare a return type without returning; kind 7 into an
// integer reads "Type mismatch: cannot convert kind 7 to an integer".
[[noreturn]] void mismatch(const char* what, int kind) {
    throw TypeMismatchException(std::string("Type mismatch: cannot convert kind ") + std::to_string(kind) + " to " +
                                what);
}

// The range is half-open because -2^63 fits int64_t and 2^63 does not: 3.0 is whole, 3.5 and 2^63
// are not.
bool isWholeInt64(double d) {
    return std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

// Both tests are false for NaN, so a difference that is NaN counts as 0.
int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }
// Only operator< is needed, so any ordered type works, including Date and bool.
template <class T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Fifteen bytes is the inline limit because bytes_[15] holds the length, which then never reaches
// kHeap (255): "abc" stores 'a','b','c', zeros, then 3 in the last byte.
VariantText::VariantText(std::string_view text) {
    if (text.size() <= 15) {
        clearInline();
        // Skipping memcpy for empty text avoids passing a possibly null data pointer.
        if (!text.empty()) std::memcpy(bytes_.data(), text.data(), text.size());
        bytes_[15] = char(uint8_t(text.size()));
        return;
    }
    // Block::size is 32 bits wide, so longer text cannot be represented.
    if (text.size() > 0xFFFFFFFFu) throw OutOfBoundsException("Text too long for a value");
    // Raw storage sized to the text exactly, with no terminator; the atomic count is then
    // placement-constructed at 1 for this owner.
    auto* block = static_cast<Block*>(::operator new(offsetof(Block, data) + text.size()));
    new (&block->refs) std::atomic<uint32_t>(1);
    block->size = uint32_t(text.size());
    std::memcpy(block->data, text.data(), text.size());
    // Zeroing first leaves bytes 8 to 14 clear, with the pointer in the first eight bytes and the
    // kHeap tag last.
    clearInline();
    std::memcpy(bytes_.data(), &block, sizeof block);
    bytes_[15] = char(kHeap);
}

// Inline text needs no freeing; for a block, only the owner whose fetch_sub saw 1 destroys the
// counter and frees it, and the acq_rel order makes every other owner's reads happen before that.
// Clearing afterwards leaves an empty inline text, so a second release does nothing.
void VariantText::release() noexcept {
    Block* block = heap();
    if (!block) return;
    if (block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->refs.~atomic();
        ::operator delete(block);
    }
    clearInline();
}

VariantKind Variant::kind() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return VariantKind::Nil; },
                          [](int32_t) { return VariantKind::Int32; },
                          [](int64_t) { return VariantKind::Int64; },
                          [](float) { return VariantKind::Single; },
                          [](double) { return VariantKind::Double; },
                          [](const Currency&) { return VariantKind::Currency; },
                          [](const Date&) { return VariantKind::Date; },
                          [](const VariantText&) { return VariantKind::Text; },
                          [](bool) { return VariantKind::Boolean; },
                          [](const std::shared_ptr<Object>&) { return VariantKind::Object; },
                          [](const std::shared_ptr<VariantArray>&) { return VariantKind::Array; },
                      },
                      value_);
}

// Booleans and texts are not numbers here, even "12".
bool Variant::isNumber() const {
    switch (kind()) {
        case VariantKind::Int32:
        case VariantKind::Int64:
        case VariantKind::Single:
        case VariantKind::Double:
        case VariantKind::Currency:
            return true;
        default:
            return false;
    }
}

bool Variant::isNumeric() const {
    if (isNumber()) return true;
    // Text counts only when parseNumberStrict accepts the whole string.
    if (auto* s = std::get_if<VariantText>(&value_)) return parseNumberStrict(s->view()).has_value();
    return false;
}

int64_t Variant::toInt64() const {
    return std::visit(Overloaded{
                          [](std::monostate) -> int64_t { return 0; },
                          [](int32_t v) -> int64_t { return v; },
                          [](int64_t v) -> int64_t { return v; },
                          [](float v) -> int64_t { return saturatingInt64(v); },
                          [](double v) -> int64_t { return saturatingInt64(v); },
                          [](const Currency& v) -> int64_t { return v.toInteger(); },
                          [this](const Date&) -> int64_t { mismatch("an integer", kindCode()); },
                          [](const VariantText& text) -> int64_t {
                              // The text is read once as a double; a whole value above 9e15 is
                              // re-read as an integer, so "9007199254740993" stays exact instead
                              // of becoming 9007199254740992.
                              std::string_view v = text.view();
                              double d = parseLeadingNumber(v);
                              // Keep full precision for plain integers beyond 2^53.
                              return std::trunc(d) == d && std::fabs(d) > 9.0e15 ? parseLeadingInteger(v)
                                                                                 : saturatingInt64(d);
                          },
                          [](bool v) -> int64_t { return v ? 1 : 0; },
                          [this](const std::shared_ptr<Object>&) -> int64_t { mismatch("an integer", kindCode()); },
                          [this](const std::shared_ptr<VariantArray>&) -> int64_t {
                              // Dates, objects and arrays have no integer value and throw.
                              mismatch("an integer", kindCode());
                          },
                      },
                      value_);
}

// The static_cast keeps the low 32 bits of the 64-bit result, so 4294967297 gives 1.
int32_t Variant::toInt32() const { return static_cast<int32_t>(toInt64()); }

double Variant::toDouble() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0.0; },
                          [](int32_t v) { return double(v); },
                          [](int64_t v) { return double(v); },
                          [](float v) { return double(v); },
                          [](double v) { return v; },
                          [](const Currency& v) { return v.toDouble(); },
                          [this](const Date&) -> double { mismatch("a number", kindCode()); },
                          [](const VariantText& v) { return parseLeadingNumber(v.view()); },
                          [](bool v) { return v ? 1.0 : 0.0; },
                          [this](const std::shared_ptr<Object>&) -> double { mismatch("a number", kindCode()); },
                          [this](const std::shared_ptr<VariantArray>&) -> double { mismatch("a number", kindCode()); },
                      },
                      value_);
}

Currency Variant::toCurrency() const {
    if (auto* c = std::get_if<Currency>(&value_)) return *c;
    if (auto* i = std::get_if<int64_t>(&value_)) return Currency::fromInteger(*i);
    if (auto* i = std::get_if<int32_t>(&value_)) return Currency::fromInteger(*i);
    if (auto* s = std::get_if<VariantText>(&value_)) {
        if (auto exact = Currency::parse(s->view())) return *exact;
    }
    return Currency::fromDouble(toDouble());
}

// A float is widened to double before formatting, so it prints with the digits that widening
// carries rather than its own shortest form.
std::string Variant::toText() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](int32_t v) { return std::to_string(v); },
                          [](int64_t v) { return std::to_string(v); },
                          [](float v) { return doubleText(double(v)); },
                          [](double v) { return doubleText(v); },
                          [](const Currency& v) { return v.toString(); },
                          [](const Date& v) { return v.sqlDateTime(); },
                          [](const VariantText& v) { return std::string(v.view()); },
                          [](bool v) { return std::string(v ? "True" : "False"); },
                          [this](const std::shared_ptr<Object>&) -> std::string { mismatch("text", kindCode()); },
                          [this](const std::shared_ptr<VariantArray>&) -> std::string { mismatch("text", kindCode()); },
                      },
                      value_);
}

// Texts decide before the number check: only a four-letter "true" in any case, or a strict
// non-zero number, is true, so "false", "yes" and "" are false.
bool Variant::toBool() const {
    if (auto* b = std::get_if<bool>(&value_)) return *b;
    if (auto* text = std::get_if<VariantText>(&value_)) {
        std::string_view s = text->view();
        if (s.size() == 4) {
            std::string lower(s);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == "true") return true;
        }
        auto number = parseNumberStrict(s);
        return number && *number != 0;
    }
    if (isNil()) return false;
    if (isNumber()) return toDouble() != 0;
    mismatch("a Boolean", kindCode());
}

// Text must parse as SQL date or date-time; other text falls through to mismatch.
Date Variant::toDate() const {
    if (auto* d = std::get_if<Date>(&value_)) return *d;
    if (isNil()) throw NilObjectException("Nil date");
    if (auto* s = std::get_if<VariantText>(&value_)) {
        if (auto d = Date::fromSQL(s->view())) return *d;
    }
    mismatch("a date", kindCode());
}

// Nil yields null rather than an exception, so callers must test the result.
std::shared_ptr<Object> Variant::toObject() const {
    if (isNil()) return nullptr;
    if (auto* o = std::get_if<std::shared_ptr<Object>>(&value_)) return *o;
    mismatch("an object", kindCode());
}

std::shared_ptr<VariantArray> Variant::toArray() const {
    if (isNil()) return nullptr;
    if (auto* a = std::get_if<std::shared_ptr<VariantArray>>(&value_)) return *a;
    mismatch("an array", kindCode());
}

VariantArray* Variant::arrayStorage() const {
    auto* a = std::get_if<std::shared_ptr<VariantArray>>(&value_);
    return a ? a->get() : nullptr;
}

// use_count includes this value's own share, so an array held only here reports 1.
long Variant::arrayShareCount() const {
    auto* a = std::get_if<std::shared_ptr<VariantArray>>(&value_);
    return a ? a->use_count() : 0;
}

// Numbers of different kinds can still be equal; other kinds must hold the same alternative, and
// the index test is a quick exit because compare never returns 0 across alternatives.
bool Variant::operator==(const Variant& other) const {
    if (isNumber() && other.isNumber()) return compare(other) == 0;
    if (value_.index() != other.value_.index()) return false;
    return compare(other) == 0;
}

int Variant::compare(const Variant& other) const {
    if (isNumber() && other.isNumber()) {
        VariantKind a = kind(), b = other.kind();
        auto isInteger = [](VariantKind k) { return k == VariantKind::Int32 || k == VariantKind::Int64; };
        // Two integers compare as int64_t so values above 2^53 do not merge through double
        // rounding.
        if (isInteger(a) && isInteger(b)) return threeWay(toInt64(), other.toInt64());
        if (a == VariantKind::Currency && b == VariantKind::Currency)
            return threeWay(toCurrency().raw(), other.toCurrency().raw());
        // Currency against an integer compares exactly; anything with floating point compares as double.
        if ((a == VariantKind::Currency && isInteger(b)) || (isInteger(a) && b == VariantKind::Currency))
            return threeWay(toCurrency().raw(), other.toCurrency().raw());
        // Any floating-point side compares by the sign of the difference: Int32 10 against Double
        // 10.0 gives 0.
        return sign(toDouble() - other.toDouble());
    }
    // Across non-numeric kinds Nil sorts first, then kind codes decide: Int32 1 (code 2) sorts
    // before true (code 11), and numbers before text (code 8).
    if (value_.index() != other.value_.index()) {
        if (isNil()) return -1;
        if (other.isNil()) return 1;
        return threeWay(kindCode(), other.kindCode());
    }
    return std::visit(
        [&](const auto& lhs) -> int {
            using T = std::decay_t<decltype(lhs)>;
            // Both hold the same alternative here, so std::get cannot throw.
            const auto& rhs = std::get<T>(other.value_);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, VariantText>) {
                // std::string_view compares chars as unsigned bytes, so UTF-8 text sorts by code
                // point.
                int c = lhs.view().compare(rhs.view());
                return c < 0 ? -1 : (c > 0 ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Object>> ||
                                 std::is_same_v<T, std::shared_ptr<VariantArray>>) {
                // Identity order from std::less: if lhs is lower the pair is (0,1), giving -1; if
                // higher (1,0), giving 1; the same pointer gives (1,1), or 0.
                return threeWay(std::less<const void*>()(lhs.get(), rhs.get()) ? 0 : 1,
                                std::less<const void*>()(rhs.get(), lhs.get()) ? 0 : 1);
            } else {
                // Dates and Booleans remain; for Booleans false sorts before true.
                return threeWay(lhs, rhs);
            }
        },
        value_);
}

size_t Variant::hash() const {
    if (isNumber()) {
        // Equal numbers of different kinds hash alike: whole values as integers, others as doubles.
        VariantKind k = kind();
        // Int32 5 and Int64 5 hash alike because both hash as int64_t.
        if (k == VariantKind::Int32 || k == VariantKind::Int64) return std::hash<int64_t>()(toInt64());
        double d = toDouble();
        // Whole doubles, floats and currency hash as integers, so 10.0, Currency 10 and Int32 10
        // match, and -0.0 hashes like 0.
        if (isWholeInt64(d)) return std::hash<int64_t>()(static_cast<int64_t>(d));
        return std::hash<double>()(d);
    }
    // Numeric alternatives never reach this visit; the generic lambda only completes the overload
    // set. Booleans take one of two fixed values.
    return std::visit(Overloaded{
                          [](std::monostate) -> size_t { return 0; },
                          [](const Date& v) -> size_t { return std::hash<int64_t>()(v.totalSeconds()) ^ 0x7d; },
                          [](const VariantText& v) -> size_t { return std::hash<std::string_view>()(v.view()); },
                          [](bool v) -> size_t { return v ? 0x51 : 0x50; },
                          [](const std::shared_ptr<Object>& v) -> size_t { return std::hash<const void*>()(v.get()); },
                          [](const std::shared_ptr<VariantArray>& v) -> size_t {
                              return std::hash<const void*>()(v.get());
                          },
                          [](const auto&) -> size_t { return 0; },
                      },
                      value_);
}

}  // namespace platform
