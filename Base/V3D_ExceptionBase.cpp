/*
 * Implements the out-of-line parts of the exception family: the message-box display, the text
 * builders used when throwing, and the throw helpers that enforce calls on failure.
 */
#include "V3D_ExceptionBase.h"

#include "windows.h"

namespace Vantor3D {

void ExceptionBase::showMessageBox()
{
    MessageBoxA(nullptr, m_message.c_str(), "VANTOR Exception", MB_OK);
}

std::string ThrownErrorText(const std::string& message, const char* file)
{
    return "Exception '" + message + "' occured in file '" + file + "'";
}

std::string EnforcementText(const char* expression, const std::string& message, const char* file)
{
    // Runtime counterpart of V3D_ENFORCEMENT_TEXT, giving the same wording.
    return std::string("Enforcement '") + expression + "' failed with message '" + message + "' in file '" + file + "'";
}

void throwGeneralException(const std::string& message, int32_t line)
{
    throw GeneralException(message, line);
}

void throwGeneralException(int32_t line)
{
    throw GeneralException(line);
}

}
