#pragma once
// A failed Direct3D call whose result code is reported in words.
#include "V3D_ExceptionBase.h"

namespace Vantor3D {

class ExceptionD3D : public ExceptionBase {
public:
    ExceptionD3D(const std::string& message, HRESULT result);
    ExceptionD3D(const ExceptionD3D& other) = default;
    ~ExceptionD3D() override = default;

    // Shows the error text alone; the message reaches the log through what().
    void showMessageBox() override;
    const char* getErrorText() const { return m_errorText; }

    static const char* GetErrorString(HRESULT result);

private:
    const char* m_errorText;  // one of the constant texts, never owned
};

}
