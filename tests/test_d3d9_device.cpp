// The Direct3D 9 device on GL: states, clears, culling, stencil and lifetimes, read back
// through the device's own LockRect.
#include "OffscreenDevice.h"

#include <gtest/gtest.h>

namespace {

constexpr D3DCOLOR RED = 0xFFFF0000u;
constexpr D3DCOLOR GREEN = 0xFF00FF00u;
constexpr D3DCOLOR BLUE = 0xFF0000FFu;
constexpr D3DCOLOR BLACK = 0xFF000000u;

void ClearAll(OffscreenDevice& device, D3DCOLOR color, DWORD stencil = 0)
{
    // Clears colour, depth (to 1.0) and stencil in one call; because an ASSERT in a void helper
    // only returns from the helper, a failed clear marks the test failed but lets the calling test
    // carry on.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, color, 1.0f, stencil),
              D3D_OK);
}

}

TEST(D3D9Device, StatesStartAtTheDocumentedDefaultsAndKeepWhatIsSet)
{
    OffscreenDevice device;
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } defaults[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},          {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_ZWRITEENABLE, TRUE},           {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},       {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},     {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_STENCILENABLE, FALSE},         {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP}, {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},   {D3DRS_STENCILREF, 0},
        {D3DRS_STENCILMASK, 0xFFFFFFFFu},     {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
        {D3DRS_COLORWRITEENABLE, 0xF},        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_SCISSORTESTENABLE, FALSE},     {D3DRS_TWOSIDEDSTENCILMODE, FALSE},
        {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
    };
    for (const auto& d : defaults) {
        // Seeded with a value that no default in the table has, so a Get that leaves the
        // out-parameter unwritten fails the check.
        DWORD value = 12345;
        ASSERT_EQ(device->GetRenderState(d.state, &value), D3D_OK);
        EXPECT_EQ(value, d.value) << "state " << d.state;
        // Each state is given its own value, 0xABCD plus the state number, which is not a valid
        // enum for most states; the test expects the device to store and return the raw DWORD and
        // to keep the states apart.
        ASSERT_EQ(device->SetRenderState(d.state, 0xABCDu + d.state), D3D_OK);
        ASSERT_EQ(device->GetRenderState(d.state, &value), D3D_OK);
        EXPECT_EQ(value, 0xABCDu + d.state);
    }
    const struct {
        D3DSAMPLERSTATETYPE type;
        DWORD value;
    } samplerDefaults[] = {
        {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
        {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
        {D3DSAMP_MINFILTER, D3DTEXF_POINT},   {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
        {D3DSAMP_MAXANISOTROPY, 1},
    };
    // Samplers 0 and 15 are the two ends of the sixteen accepted; 16 is rejected below. Every
    // sampler state, address modes included, is set to D3DTEXF_LINEAR as a raw value.
    for (DWORD sampler : {0u, 15u})
        for (const auto& d : samplerDefaults) {
            DWORD value = 12345;
            ASSERT_EQ(device->GetSamplerState(sampler, d.type, &value), D3D_OK);
            EXPECT_EQ(value, d.value);
            ASSERT_EQ(device->SetSamplerState(sampler, d.type, D3DTEXF_LINEAR), D3D_OK);
            ASSERT_EQ(device->GetSamplerState(sampler, d.type, &value), D3D_OK);
            EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
        }
    DWORD value;
    EXPECT_EQ(device->GetSamplerState(16, D3DSAMP_ADDRESSU, &value), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->GetRenderState(D3DRS_COUNT_, &value), D3DERR_INVALIDCALL);
}

TEST(D3D9Device, ClearWritesTheColourBytesInDirect3DOrder)
{
    // At 4x4 with four bytes per pixel a row is 16 bytes, so the pitch check expects rows with no
    // padding.
    OffscreenDevice device(4, 4);
    // Alpha 0x80, red 0xFF, green 0x7F, blue 0x00: memory bytes are blue, green, red, alpha.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF7F00u, 1.0f, 0), D3D_OK);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint8_t* bytes = static_cast<const uint8_t*>(locked.pBits);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x7F);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_EQ(locked.Pitch, 16);
    // Unlocked before the reference from GetRenderTarget is released.
    target->UnlockRect();
    target->Release();
}

namespace {

// Inside the rectangle x 2..5, y 3..4 of an 8x8 target one colour, outside another.
void ExpectViewportArea(OffscreenDevice& device, D3DCOLOR inside, D3DCOLOR outside, const char* what)
{
    // One 32-bit pixel per entry in row-major order, so pixel (x, y) is at y * 8 + x; this helper
    // is only right for 8x8 targets.
    const std::vector<uint32_t> pixels = device.readTarget();
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x) {
            // Matches the viewport set in the test below: X 2 with width 4 gives columns 2..5, Y 3
            // with height 2 gives rows 3..4.
            const bool in = x >= 2 && x < 6 && y >= 3 && y < 5;
            ASSERT_EQ(pixels[y * 8 + x], in ? inside : outside) << what << " at " << x << "," << y;
        }
}

void DrawFullQuad(OffscreenDevice& device, float z, D3DCOLOR color)
{
    // Corners (-1, 1) and (1, -1) cover the whole target; every vertex gets the same z, so each
    // pixel is depth-tested against one constant.
    std::vector<TestVertex> quad = OffscreenDevice::Quad(-1, 1, 1, -1, color);
    for (TestVertex& v : quad)
        v.z = z;
    device.draw(quad);
}

}

TEST(D3D9Device, ClearFillsOnlyTheViewportWhateverTheWriteMasks)
{
    OffscreenDevice device(8, 8);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ClearAll(device, BLACK, 0);
    // Colour, depth and stencil writes are all masked off; the REPLACE op with reference 9 would
    // leave a 9 in the stencil if the mask were ignored, which the stencil-7 check at the end
    // would catch.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    device->SetRenderState(D3DRS_STENCILREF, 9);
    // A draw first, so that the masks are really in force when the clear comes.
    DrawFullQuad(device, 0.5f, GREEN);
    ExpectViewportArea(device, BLACK, BLACK, "masked draw");

    const D3DVIEWPORT9 viewport{2, 3, 4, 2, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    // Clears to depth 0.25 and stencil 7, which should land only inside the viewport and ignore
    // all three masks.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, RED, 0.25f, 7), D3D_OK);
    ExpectViewportArea(device, RED, BLACK, "colour clear");

    // The masks hold again for the next draw: no colour, depth or stencil is written.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    DrawFullQuad(device, 0.1f, GREEN);
    ExpectViewportArea(device, RED, BLACK, "masked draw after the clear");

    const D3DVIEWPORT9 full{0, 0, 8, 8, 0.0f, 1.0f};
    device->SetViewport(&full);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // Depth writes are still off, so depth stays 1.0 outside the viewport and 0.25 inside: z 0.5
    // passes LESS outside (blue) but fails inside (red remains).
    DrawFullQuad(device, 0.5f, BLUE);
    ExpectViewportArea(device, RED, BLUE, "depth cleared to 0.25");
    // 0.2 is below both 0.25 and 1.0, so this draw covers the whole target.
    DrawFullQuad(device, 0.2f, GREEN);
    ExpectViewportArea(device, GREEN, GREEN, "depth left at 0.25");

    // The stencil was cleared to 7 inside the viewport and kept: a draw that passes only
    // where the stencil is 7 colours exactly that area.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, BLACK, 1.0f, 0), D3D_OK);
    // With depth testing off, only the stencil decides. The stencil write mask is still 0 and the
    // pass op is KEEP, so this draw leaves the stencil as it is.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILREF, 7);
    DrawFullQuad(device, 0.5f, GREEN);
    ExpectViewportArea(device, GREEN, BLACK, "stencil cleared to 7");
}

TEST(D3D9Device, CullModesDrawTheWindingsDirect3DDraws)
{
    // Left half: a quad wound clockwise on screen; right half: anti-clockwise.
    const struct {
        DWORD cull;
        bool clockwiseDrawn;
        bool antiClockwiseDrawn;
    } cases[] = {
        {D3DCULL_NONE, true, true},
        {D3DCULL_CW, false, true},
        {D3DCULL_CCW, true, false},
    };
    OffscreenDevice device(8, 8);
    // Depth is off so that only culling decides whether each quad is drawn.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    for (const auto& c : cases) {
        ClearAll(device, BLACK);
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        // The left quad spans x -1..0 and the right one 0..1, so pixel (1, 4) lies in the left
        // half of the 8x8 target and pixel (6, 4) in the right half.
        std::vector<TestVertex> vertices = OffscreenDevice::Quad(-1, 1, 0, -1, RED, true);
        const std::vector<TestVertex> right = OffscreenDevice::Quad(0, 1, 1, -1, GREEN, false);
        vertices.insert(vertices.end(), right.begin(), right.end());
        device.draw(vertices);
        EXPECT_EQ(device.pixel(1, 4), c.clockwiseDrawn ? RED : BLACK) << "cull " << c.cull;
        EXPECT_EQ(device.pixel(6, 4), c.antiClockwiseDrawn ? GREEN : BLACK) << "cull " << c.cull;
    }
}

namespace {

// Reference model of the stencil operations on an 8-bit stencil, for example INCR of 255 gives 256
// & 0xFF = 0, DECR of 0 wraps the DWORD and masks to 255, INVERT of 1 gives 254; KEEP and any
// unlisted op fall to the default and leave the value.
DWORD ApplyStencilOp(DWORD op, DWORD value, DWORD ref)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return 0;
    case D3DSTENCILOP_REPLACE: return ref;
    case D3DSTENCILOP_INCRSAT: return value == 255 ? 255 : value + 1;
    case D3DSTENCILOP_DECRSAT: return value == 0 ? 0 : value - 1;
    case D3DSTENCILOP_INVERT: return ~value & 0xFF;
    case D3DSTENCILOP_INCR: return (value + 1) & 0xFF;
    case D3DSTENCILOP_DECR: return (value - 1) & 0xFF;
    default: return value;
    }
}

// Colours each half of the target where its stencil equals the expected value: red on the
// left, green on the right.
void ExpectStencilHalves(OffscreenDevice& device, DWORD left, DWORD right, const std::string& what)
{
    // Undoes what the callers set: colour is written again, depth is off and two-sided mode is
    // off, so both probe quads are tested with the clockwise EQUAL function whatever their
    // winding. With the pass op KEEP, the probes leave the stencil unchanged.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILREF, left);
    device.draw(OffscreenDevice::Quad(-1, 1, 0, -1, RED));
    device->SetRenderState(D3DRS_STENCILREF, right);
    device.draw(OffscreenDevice::Quad(0, 1, 1, -1, GREEN));
    // A half whose stencil differs from the reference stays at the black of the caller's clear.
    EXPECT_EQ(device.pixel(1, 4), RED) << what << ": left stencil is not " << left;
    EXPECT_EQ(device.pixel(6, 4), GREEN) << what << ": right stencil is not " << right;
}

// Left half clockwise, right half anti-clockwise.
std::vector<TestVertex> BothWindings()
{
    // The colour does not matter, because the callers mask colour writes before drawing these.
    std::vector<TestVertex> vertices = OffscreenDevice::Quad(-1, 1, 0, -1, BLUE, true);
    const std::vector<TestVertex> right = OffscreenDevice::Quad(0, 1, 1, -1, BLUE, false);
    vertices.insert(vertices.end(), right.begin(), right.end());
    return vertices;
}

}

TEST(D3D9Device, EveryStencilOperationFromZeroOneAndFull)
{
    const DWORD ops[] = {D3DSTENCILOP_KEEP,    D3DSTENCILOP_ZERO,   D3DSTENCILOP_REPLACE, D3DSTENCILOP_INCRSAT,
                         D3DSTENCILOP_DECRSAT, D3DSTENCILOP_INVERT, D3DSTENCILOP_INCR,    D3DSTENCILOP_DECR};
    // 0x55 differs from every initial value used, so REPLACE is told apart from KEEP.
    constexpr DWORD REF = 0x55;
    OffscreenDevice device(8, 8);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    for (bool twoSided : {false, true})
        for (size_t i = 0; i < 8; ++i)
            for (DWORD initial : {0u, 1u, 255u}) {
                // The anti-clockwise op is three places on in the list, for example KEEP with
                // INCRSAT or INVERT with KEEP. It is never the clockwise op, so a device that
                // applies the wrong op to a winding gives a wrong value.
                const DWORD op = ops[i], ccwOp = ops[(i + 3) % 8];
                ClearAll(device, BLACK, initial);
                // These states are set again on each pass because the previous ExpectStencilHalves
                // call turned colour on, depth and two-sided mode off, and the stencil function to
                // EQUAL.
                device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
                device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
                device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, twoSided);
                device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
                device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
                device->SetRenderState(D3DRS_STENCILREF, REF);
                device->SetRenderState(D3DRS_STENCILPASS, op);
                device->SetRenderState(D3DRS_CCW_STENCILPASS, ccwOp);
                device.draw(BothWindings());
                const DWORD left = ApplyStencilOp(op, initial, REF);
                // In one-sided mode both windings take the clockwise op.
                const DWORD right = ApplyStencilOp(twoSided ? ccwOp : op, initial, REF);
                ExpectStencilHalves(device, left, right,
                                    "op " + std::to_string(op) + " from " + std::to_string(initial) +
                                        (twoSided ? " two-sided" : " one-sided"));
            }
}

TEST(D3D9Device, StencilFailDepthFailAndPassTakeTheirOwnOperations)
{
    const struct {
        const char* name;
        DWORD stencilFunc;
        DWORD depthFunc;
        D3DRENDERSTATETYPE cwState;
        D3DRENDERSTATETYPE ccwState;
    } cases[] = {
        {"stencil fail", D3DCMP_NEVER, D3DCMP_ALWAYS, D3DRS_STENCILFAIL, D3DRS_CCW_STENCILFAIL},
        {"depth fail", D3DCMP_ALWAYS, D3DCMP_NEVER, D3DRS_STENCILZFAIL, D3DRS_CCW_STENCILZFAIL},
        {"pass", D3DCMP_ALWAYS, D3DCMP_ALWAYS, D3DRS_STENCILPASS, D3DRS_CCW_STENCILPASS},
    };
    const D3DRENDERSTATETYPE opStates[] = {D3DRS_STENCILFAIL,     D3DRS_STENCILZFAIL,     D3DRS_STENCILPASS,
                                           D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS};
    OffscreenDevice device(8, 8);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    for (const auto& c : cases) {
        // The stencil starts at 10 and the reference is 3: the path under test gives 3 on the left
        // and 0 on the right, while any other path would increment to 11.
        ClearAll(device, BLACK, 10);
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        // A NEVER stencil function forces the stencil-fail path; an ALWAYS stencil with a NEVER
        // depth function forces the depth-fail path; ALWAYS for both gives the pass path.
        device->SetRenderState(D3DRS_ZFUNC, c.depthFunc);
        device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
        device->SetRenderState(D3DRS_STENCILFUNC, c.stencilFunc);
        device->SetRenderState(D3DRS_CCW_STENCILFUNC, c.stencilFunc);
        device->SetRenderState(D3DRS_STENCILREF, 3);
        // Every other path increments; the path under test replaces (clockwise) or zeroes.
        for (D3DRENDERSTATETYPE s : opStates)
            device->SetRenderState(s, D3DSTENCILOP_INCR);
        device->SetRenderState(c.cwState, D3DSTENCILOP_REPLACE);
        device->SetRenderState(c.ccwState, D3DSTENCILOP_ZERO);
        device.draw(BothWindings());
        // Depth returns to the default LESSEQUAL; the probe turns depth testing off anyway.
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        ExpectStencilHalves(device, 3, 0, c.name);
    }
}

TEST(D3D9Device, TwoSidedOffGivesBothWindingsTheClockwiseFunction)
{
    OffscreenDevice device(8, 8);
    ClearAll(device, BLACK, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // If the anti-clockwise settings were used, the right half would fail NEVER and DECR from 0 to
    // 255; with two-sided mode at its default of off, both halves pass ALWAYS and INCR from 0 to
    // 1.
    device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_NEVER);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    device->SetRenderState(D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_DECR);
    device.draw(BothWindings());
    ExpectStencilHalves(device, 1, 1, "one-sided");
}
