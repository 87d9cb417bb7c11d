#pragma once

#include <cstdint>
#include <exception>
#include <string>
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

// Dotted class name of any exception object ("platform.NilObjectException";
// standard exceptions come out as "std.runtime_error").
std::string exceptionClassName(const std::exception& e);

// Demangles a C++ type name and writes "::" as ".".
std::string dottedTypeName(const char* mangled);

}  // namespace platform
