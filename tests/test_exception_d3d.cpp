/*
 * Checks the Direct3D exception type. Its static table maps HRESULT codes to fixed texts, and any
 * code outside the table gets "Unknown error". A thrown exception keeps its constructor message
 * for what(), while showMessageBox hands the code's text to a replaceable message-box sink. A copy
 * carries both the message and the error text.
 */
#include "V3D_ExceptionD3D.h"
#include "d3d9.h"
#include "windows.h"

#include <gtest/gtest.h>

using namespace Vantor3D;

TEST(ExceptionD3D, ErrorStringTable)
{
    // Each row pairs a code with the exact text the table must return, spelled as the table spells
    // it.
    const struct {
        HRESULT result;
        const char* text;
    } cases[] = {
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
        {D3DERR_UNSUPPORTEDCOLOROPERATION, "Unknown error"},
        {D3DERR_DRIVERINVALIDCALL, "Unknown error"},
        {D3DERR_WASSTILLDRAWING, "Unknown error"},
        {S_FALSE, "Unknown error"},
        {HRESULT(-1), "Unknown error"},
    };
    // The last five rows are codes the table does not list, among them a success code and a
    // negative value, so they fall through to "Unknown error". On failure the code is printed in
    // hex.
    for (const auto& c : cases)
        EXPECT_STREQ(ExceptionD3D::GetErrorString(c.result), c.text) << std::hex << uint32_t(c.result);
    // Pins the numeric value of one code, so a header defining it differently shows up here and
    // not as a puzzling table mismatch.
    EXPECT_EQ(uint32_t(D3DERR_INVALIDCALL), 0x8876086Cu);
}

TEST(ExceptionD3D, MessageGoesToWhatAndErrorTextToTheBox)
{
    std::string caption, text;
    UINT style = 99;
    // The sink stands in for the real message box and records caption, text and style. Style
    // starts at 99 so that a call which never reaches the sink is noticed.
    SetMessageBoxSink([&](const std::string& c, const std::string& t, UINT s) {
        caption = c;
        text = t;
        style = s;
    });
    try {
        // The exception is caught through the base class, so what(), getLine and showMessageBox
        // all go through the base interface.
        throw ExceptionD3D("Unable to create fragment shader.", E_OUTOFMEMORY);
    } catch (ExceptionBase& e) {
        EXPECT_STREQ(e.what(), "Unable to create fragment shader.");
        // Built directly and not through a throw macro, the exception has no source line and
        // reports -1.
        EXPECT_EQ(e.getLine(), -1);
        e.showMessageBox();
    }
    // Clearing the sink stops later message boxes from writing into this test's locals after they
    // are gone.
    SetMessageBoxSink(nullptr);
    EXPECT_EQ(caption, "VANTOR Exception");
    // The box shows the text for E_OUTOFMEMORY, not the message that was passed to the
    // constructor.
    EXPECT_EQ(text, "Unsufficient memory");
    EXPECT_EQ(style, MB_OK);

    const ExceptionD3D original("copied", D3DERR_DEVICELOST);
    const ExceptionD3D copy(original);
    EXPECT_STREQ(copy.what(), "copied");
    EXPECT_EQ(copy.getErrorText(), original.getErrorText());
}
