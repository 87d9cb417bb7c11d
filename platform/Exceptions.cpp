/*
 * Captures raw return addresses when a RuntimeException is built, and turns them into readable
 * lines only when stack() is called, so symbol lookup happens only on demand. Type names from
 * typeid are demangled and written with "." between scopes for the crash log. raiseNilObject keeps
 * the throw out of line for the header's require templates.
 */
#include "platform/Exceptions.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace platform {

namespace {
constexpr int kMaxFrames = 64;

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the result is released with free. On any
    // failure, the name comes back exactly as given.
    std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    &std::free);
    return (status == 0 && out) ? std::string(out.get()) : std::string(name);
}
}  // namespace

RuntimeException::RuntimeException(std::string message, int64_t errorNumber)
    : message_(std::move(message)), errorNumber_(errorNumber) {
    void* buffer[kMaxFrames];
    // A stack of one frame or none is kept whole rather than skipped.
    int n = backtrace(buffer, kMaxFrames);
    // Skip this constructor's own frame.
    frames_.assign(buffer + (n > 1 ? 1 : 0), buffer + n);
}

std::vector<std::string> RuntimeException::stack() const {
    std::vector<std::string> out;
    if (frames_.empty()) return out;
    // backtrace_symbols returns one malloc block that holds every string, so a single free
    // releases it. If the call fails, every line becomes "?".
    std::unique_ptr<char*, decltype(&std::free)> symbols(
        backtrace_symbols(frames_.data(), static_cast<int>(frames_.size())), &std::free);
    for (size_t i = 0; i < frames_.size(); ++i) {
        std::string line = symbols ? symbols.get()[i] : "?";
        // "binary(mangled+0x1f) [0x...]": demangle the part between '(' and '+'.
        auto open = line.find('(');
        auto plus = line.find('+', open == std::string::npos ? 0 : open);
        // Requires a non-empty name between '(' and '+'. A line without one, such as a frame shown
        // only by address, is kept unchanged.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            line = line.substr(0, open + 1) + demangle(mangled.c_str()) + line.substr(plus);
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::string dottedTypeName(const char* mangled) {
    std::string name = demangle(mangled);
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Only a pair of colons is replaced and a single colon is copied, so
        // "platform::NilObjectException" becomes "platform.NilObjectException".
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

// typeid on *this gives the dynamic type, so a subclass reports its own name.
std::string RuntimeException::className() const { return dottedTypeName(typeid(*this).name()); }

void raiseNilObject(std::string_view whatWasMissing) { throw NilObjectException(std::string(whatWasMissing)); }

std::string exceptionClassName(const std::exception& e) { return dottedTypeName(typeid(e).name()); }

}  // namespace platform
