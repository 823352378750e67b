/*
 * Turns a Direct3D result code into fixed English text when the exception is built, so the
 * exception carries both the caller's message and that text. The text is looked up once in the
 * constructor and kept as a pointer into a static table, and the message box later shows only that
 * text.
 */
#include "V3D_ExceptionD3D.h"

#include "d3d9.h"
#include "windows.h"

namespace Vantor3D {

// The code passed to the base is always -1; the HRESULT itself is not kept, only its text.
ExceptionD3D::ExceptionD3D(const std::string& message, HRESULT result)
    : ExceptionBase(message, -1), m_errorText(GetErrorString(result))
{
}

void ExceptionD3D::showMessageBox()
{
    MessageBoxA(nullptr, m_errorText, "VANTOR Exception", MB_OK);
}

// Linear search of a static table; comparing as unsigned 32-bit values matches codes exactly
// whatever their sign. The returned pointer stays valid for the whole program.
const char* ExceptionD3D::GetErrorString(HRESULT result)
{
    static const struct {
        HRESULT result;
        const char* text;
    } texts[] = {
        {D3D_OK, "Operation successful"},
        {E_FAIL, "An undetermined error occurred"},
        {E_OUTOFMEMORY, "Unsufficient memory"},
        {E_INVALIDARG, "Invalid parameter"},
        {D3DERR_OUTOFVIDEOMEMORY, "Not enough display memory"},
        {D3DERR_WRONGTEXTUREFORMAT, "The pixel format is not valid"},
        {D3DERR_UNSUPPORTEDCOLORARG, "Specified texture-blending argument for color values not supported"},
        {D3DERR_UNSUPPORTEDALPHAOPERATION, "Specified texture-blending operation for alpha channel not supported"},
        {D3DERR_UNSUPPORTEDALPHAARG, "Specified texture-blending argument for alpha channel not supported"},
        {D3DERR_TOOMANYOPERATIONS, "Too many texture-filtering operations"},
        {D3DERR_CONFLICTINGTEXTUREFILTER, "Illegal combination of texture filters"},
        {D3DERR_UNSUPPORTEDFACTORVALUE, "Specified texture factor value not supported"},
        {D3DERR_CONFLICTINGRENDERSTATE, "Illegal combination of render states"},
        {D3DERR_UNSUPPORTEDTEXTUREFILTER, "Specified texture filter not supported"},
        {D3DERR_CONFLICTINGTEXTUREPALETTE, "Textures cannot be used simultaneously"},
        {D3DERR_DRIVERINTERNALERROR, "Internal driver error"},
        {D3DERR_NOTFOUND, "Requested item was not found"},
        {D3DERR_MOREDATA, "Buffer overrun occurred"},
        {D3DERR_DEVICELOST, "The device is lost"},
        {D3DERR_DEVICENOTRESET, "The device cannot be reset"},
        {D3DERR_NOTAVAILABLE, "Task is not supported by the device"},
        {D3DERR_INVALIDDEVICE, "Requested device type is not valid"},
        {D3DERR_INVALIDCALL, "Method call is invalid"},
    };
    for (const auto& entry : texts)
        if (uint32_t(entry.result) == uint32_t(result))
            return entry.text;
    // Codes not in the table, including any success code other than D3D_OK, all get this text.
    return "Unknown error";
}

}
