#pragma once
// The engine's exception family and the enforcement checks that raise it.
#include "V3D_Assert.h"
#include "wintypes.h"

#include <cstdint>
#include <exception>
#include <string>

namespace Vantor3D {

class ExceptionBase : public std::exception {
public:
    explicit ExceptionBase(const std::string& message, int32_t line = -1)
        : m_message(message), m_line(line) {}
    explicit ExceptionBase(int32_t line = -1) : m_line(line) {}
    ~ExceptionBase() override = default;

    const char* what() const noexcept override { return m_message.c_str(); }
    virtual void showMessageBox();
    int32_t getLine() const { return m_line; }
    // Adds what the thrower could not know (the file being read, say) after the message.
    void addContext(const std::string& text) { m_message += text; }

protected:
    std::string m_message;
    int32_t m_line;
};

class GeneralException : public ExceptionBase {
public:
    GeneralException(const std::string& message, int32_t line = -1) : ExceptionBase(message, line) {}
    explicit GeneralException(int32_t line = -1) : ExceptionBase("General exception", line) {}
    ~GeneralException() override = default;
};

class NullPointerException : public ExceptionBase {
public:
    NullPointerException(const std::string& message, int32_t line = -1) : ExceptionBase(message, line) {}
    ~NullPointerException() override = default;
};

class OutOfBoundsException : public ExceptionBase {
public:
    OutOfBoundsException(const std::string& message, int32_t line = -1) : ExceptionBase(message, line) {}
    ~OutOfBoundsException() override = default;
};

class NotImplementedException : public ExceptionBase {
public:
    NotImplementedException(const std::string& message, int32_t line = -1) : ExceptionBase(message, line) {}
    ~NotImplementedException() override = default;
};

// "Exception '<message>' occured in file '<file>'"
std::string ThrownErrorText(const std::string& message, const char* file);

[[noreturn]] void throwGeneralException(const std::string& message, int32_t line);
[[noreturn]] void throwGeneralException(int32_t line);

inline bool Succeeded(HRESULT hr) { return int32_t(hr) >= 0; }

template <typename T> class Ptr;

// What passes an enforcement depends on the type of the value checked.
template <typename T> struct Enforcer;

template <> struct Enforcer<bool> {
    static bool passes(const bool& value) { return value; }
};

template <> struct Enforcer<int32_t> {  // BOOL results of platform calls
    static bool passes(const int32_t& value) { return value != 0; }
};

template <> struct Enforcer<HRESULT> {
    static bool passes(const HRESULT& value) { return Succeeded(value); }
};

template <typename T> struct Enforcer<T*> {
    static bool passes(T* const& value) { return value != nullptr; }
};

template <typename T> struct Enforcer<Ptr<T>> {
    static bool passes(const Ptr<T>& value) { return !!value; }
};

template <typename T> void enforce(T value, const char* message, int32_t line)
{
    if (Enforcer<T>::passes(value))
        return;
    V3D_ASSERT_FALSE_AT("Base/V3D_ExceptionBase.h", 61);
    throwGeneralException(message, line);
}

template <typename T> void enforce(T value, int32_t line)
{
    if (Enforcer<T>::passes(value))
        return;
    V3D_ASSERT_FALSE_AT("Base/V3D_ExceptionBase.h", 70);
    throwGeneralException(line);
}

// An enforcement whose failure gets ": " and the reason added after its text; the reason is
// asked for only when the check fails, after the value was made.
template <typename T, typename Reason> void enforceWithReason(T value, const char* text, Reason reason, int32_t line)
{
    if (Enforcer<T>::passes(value))
        return;
    try {
        enforce(value, text, line);
    } catch (ExceptionBase& e) {
        e.addContext(": " + reason());
        throw;
    }
}

}

// The enforcement text is one literal made at build time, naming the expression as written.
#define V3D_ENFORCEMENT_TEXT(expression, message) \
    "Enforcement '" #expression "' failed with message '" message "' in file '" __FILE__ "'"

#define V3D_ENFORCE(expression, message) \
    ::Vantor3D::enforce((expression), V3D_ENFORCEMENT_TEXT(expression, message), __LINE__)

#define V3D_ENFORCE_WITH_REASON(expression, message, reason)                                         \
    ::Vantor3D::enforceWithReason((expression), V3D_ENFORCEMENT_TEXT(expression, message),               \
                                  [&] { return std::string(reason); }, __LINE__)

#define V3D_ENFORCE_SILENT(expression) ::Vantor3D::enforce((expression), __LINE__)

// Throws ExceptionClass with the thrown-error text of message and the line of the throw.
#define V3D_THROW(ExceptionClass, message) \
    throw ExceptionClass(::Vantor3D::ThrownErrorText((message), __FILE__), __LINE__)
