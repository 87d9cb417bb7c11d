#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// The framework's run-time exception: a message, an error number and the call
// stack at the point where it was constructed. Subclasses name the kind of
// failure; className() gives the dotted name the crash log prints
// ("OskeraStorage.StorageException").
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(std::string message = {}, int64_t errorNumber = 0);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }
    int64_t errorNumber() const { return errorNumber_; }

    // Demangled frames of the stack captured at construction, innermost first.
    std::vector<std::string> stack() const;

    // The dynamic class name with "::" written as ".".
    std::string className() const;

private:
    std::string message_;
    int64_t errorNumber_;
    std::vector<void*> frames_;
};

// An absent object used where one is required.
class NilObjectException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A value or relationship of the wrong kind.
class TypeMismatchException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A key that names nothing.
class KeyNotFoundException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// An index outside a list or an ID missing from an array.
class OutOfBoundsException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A value that cannot be converted to the kind asked for.
class IllegalCastException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// Hands back a pointer that must be set, or raises NilObjectException whose message says what was
// missing ("The object context has no store coordinator."). Works for raw and smart pointers and for
// anything else that tests as a pointer; an lvalue comes back by reference, a temporary by value.
// The raise is out of line and marked cold, so a check on a hot path costs one test and a branch.
[[noreturn, gnu::cold]] void raiseNilObject(std::string_view whatWasMissing);

template <class Pointer>
Pointer& require(Pointer& pointer, std::string_view whatWasMissing) {
    if (!pointer) [[unlikely]] raiseNilObject(whatWasMissing);
    return pointer;
}
template <class Pointer>
    requires(!std::is_lvalue_reference_v<Pointer>)
Pointer require(Pointer&& pointer, std::string_view whatWasMissing) {
    if (!pointer) [[unlikely]] raiseNilObject(whatWasMissing);
    return std::move(pointer);
}

// Dotted class name of any exception object ("platform.NilObjectException";
// standard exceptions come out as "std.runtime_error").
std::string exceptionClassName(const std::exception& e);

// Demangles a C++ type name and writes "::" as ".".
std::string dottedTypeName(const char* mangled);

}  // namespace platform
