// The device stand-in's savings change no pixel: colour writes go off only for draws that add
// zero to the colour, and a frame drawn straight in the window shows what the copy showed.
#include "OffscreenDevice.h"
#include "PixelCompare.h"
#include "ShaderFiles.h"
#include "WindowDevice.h"
#include "XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// AddGlobalTestEnvironment takes ownership of the environment and runs its SetUp before the first
// test; the variable exists only so that the call happens during static initialisation.
[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Position and colour pass through unchanged, so Quad's coordinates reach clip space as given.
const char* const kPassVertex = R"(
struct Out { float4 position : POSITION; float4 colour : COLOR0; };
Out main(float4 p : POSITION, float4 c : COLOR0)
{
    Out o;
    o.position = p;
    o.colour = c;
    return o;
}
)";

// Returns zero in all four channels, alpha included.
const char* const kZeroPixel = "float4 main(float4 c : COLOR0) : COLOR { return float4(0, 0, 0, 0); }\n";
// colour is filled by SetPixelShaderConstantF at register 0 in DrawBlendCase, so that is the
// register the compiled shader has to read it from.
const char* const kConstantPixel = "float4 colour; float4 main(float4 c : COLOR0) : COLOR { return colour; }\n";
// Zero colour with an alpha of one 8-bit step, so an additive blend changes only the target's
// alpha.
const char* const kFaintAlphaPixel = "float4 main(float4 c : COLOR0) : COLOR { return float4(0, 0, 0, 1.0 / 255); }\n";

// BACKGROUND's alpha of 0x80 is below full, so a draw that adds only to alpha still changes the
// stored pixel.
const D3DCOLOR BACKGROUND = 0x80FF4020, GREEN = 0xFF00FF00;

// Writes the text to a file, compiles it for the given profile, and creates a vertex or pixel
// shader from the compiled tokens, with if constexpr choosing the creation call; failures are
// recorded with EXPECT, so the returned pointer may be null.
template <class Shader>
Shader* MakeShader(OffscreenDevice& device, const char* text, const char* profile)
{
    const CompiledShader compiled = CompileShaderFile(WriteShaderFile("savings.hlsl", text), profile);
    EXPECT_EQ(compiled.result, S_OK) << compiled.errors;
    const DWORD* code = reinterpret_cast<const DWORD*>(compiled.code.data());
    Shader* shader = nullptr;
    if constexpr (std::is_same_v<Shader, IDirect3DVertexShader9>)
        EXPECT_EQ(device->CreateVertexShader(code, &shader), D3D_OK);
    else
        EXPECT_EQ(device->CreatePixelShader(code, &shader), D3D_OK);
    return shader;
}

struct BlendCase {
    const char* what;
    const char* pixelShader;
    float constant[4];
    BOOL blend;
    DWORD source, destination, op;
    // True when the case's draw must change the left half from BACKGROUND; only a blend that adds
    // exactly zero leaves it false.
    bool changesColour;
};

struct Outcome {
    std::vector<uint32_t> colour;
    // Green where the draw left the stencil at 1.
    std::vector<uint32_t> stencil;
};

// The case's draw over the left half of a coloured target that counts it in the stencil.
Outcome DrawBlendCase(const BlendCase& c, DWORD savings)
{
    // Each call makes a new device, so neither the savings nor any render state carries over
    // between the two runs of a case.
    OffscreenDevice device(16, 16);
    EXPECT_EQ(SetDeviceSavings(device.get(), savings), D3D_OK);
    IDirect3DVertexShader9* vertex = MakeShader<IDirect3DVertexShader9>(device, kPassVertex, "vs_2_0");
    IDirect3DPixelShader9* pixel = MakeShader<IDirect3DPixelShader9>(device, c.pixelShader, "ps_2_0");
    // The stencil starts at 0.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, BACKGROUND, 1.0f, 0);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    // With the default stencil function passing everywhere, each pixel the quad covers goes up to
    // 1, whether or not its colour write is skipped.
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
    device->SetRenderState(D3DRS_SRCBLEND, c.source);
    device->SetRenderState(D3DRS_DESTBLEND, c.destination);
    device->SetRenderState(D3DRS_BLENDOP, c.op);
    device->SetPixelShaderConstantF(0, c.constant, 1);
    device->SetVertexShader(vertex);
    device->SetPixelShader(pixel);
    // Covers only the left half, x from -1 to 0, so the right half keeps BACKGROUND.
    device.draw(OffscreenDevice::Quad(-1, 1, 0, -1, 0xFFFFFFFF));
    Outcome outcome;
    outcome.colour = device.readTarget();

    // The second pass uses the fixed-function pipeline with no blending and paints green only
    // where the stencil equals 1, so a draw whose colour writes were skipped must still have
    // counted in the stencil.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, GREEN));
    outcome.stencil = device.readTarget();
    vertex->Release();
    pixel->Release();
    return outcome;
}

}

TEST(ZeroColourWrites, OnlyADrawThatAddsZeroLeavesThemOffAndItsStencilStillCounts)
{
    // With ONE, ONE and ADD a zero source leaves the target as it was; the other cases write zero,
    // keep the smaller value 0, subtract the target down to 0, scale the target by 0, replace it,
    // or add a non-zero blue or alpha, so each one changes the colour.
    const BlendCase cases[] = {
        {"zero, added", kZeroPixel, {}, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, false},
        {"zero, unblended", kZeroPixel, {}, FALSE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, true},
        {"zero, the smaller kept", kZeroPixel, {}, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN, true},
        {"zero, the target subtracted", kZeroPixel, {}, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT, true},
        {"zero, the target scaled by it", kZeroPixel, {}, TRUE, D3DBLEND_ONE, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD, true},
        {"zero, replacing", kZeroPixel, {}, TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, true},
        {"a constant, added", kConstantPixel, {0, 0, 0.25f, 0}, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, true},
        {"a faint alpha, added", kFaintAlphaPixel, {}, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, true},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Savings of 0 give the reference picture with every saving off; the second run turns on
        // only the zero-colour-writes saving.
        const Outcome without = DrawBlendCase(c, 0);
        const Outcome with = DrawBlendCase(c, D3D9_SAVING_ZERO_COLOUR_WRITES);
        EXPECT_TRUE(PicturesMatch(with.colour, without.colour, 16));
        EXPECT_TRUE(PicturesMatch(with.stencil, without.stencil, 16));
        // Row 8, column 2 is in the drawn left half, and column 13 is in the untouched right half.
        const uint32_t left = without.colour[8 * 16 + 2], right = without.colour[8 * 16 + 13];
        EXPECT_EQ(right, BACKGROUND);
        EXPECT_EQ(left != BACKGROUND, c.changesColour) << std::hex << left;
        EXPECT_EQ(without.stencil[8 * 16 + 2], GREEN) << "the draw counted in the stencil";
        // The right half saw no draw, so the stencil pass leaves it as the colour picture had it.
        EXPECT_EQ(without.stencil[8 * 16 + 13], right);
    }
}

// The benchmark's account of where a frame goes rests on each piece of work counting as its kind.
TEST(DeviceWorkTimes, EachClearAndDrawCountsAsItsKindOnlyWhileTimingIsOn)
{
    OffscreenDevice device(16, 16);
    // Clears colour to 0, depth to 1 and stencil to 0.
    auto clear = [&] { device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1, 0); };
    // Saves each render state it is given, sets the new value, draws a full-target quad and then
    // restores the old values, so one case's states do not carry into the next.
    auto draw = [&](std::initializer_list<std::pair<D3DRENDERSTATETYPE, DWORD>> states) {
        std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> before;
        for (const auto& [state, value] : states) {
            DWORD old = 0;
            device->GetRenderState(state, &old);
            before.emplace_back(state, old);
            device->SetRenderState(state, value);
        }
        device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, GREEN));
        for (const auto& [state, value] : before)
            device->SetRenderState(state, value);
    };
    const struct {
        const char* what;
        std::function<void()> work;
        // The one D3D9_WORK kind that must report time for this case's work.
        D3D9_WORK kind;
    } cases[] = {
        {"a clear", clear, D3D9_WORK_CLEARS},
        {"a draw that tests depth", [&] { draw({}); }, D3D9_WORK_SCENE},
        {"a draw without a depth test", [&] { draw({{D3DRS_ZENABLE, D3DZB_FALSE}}); }, D3D9_WORK_SCREEN},
        {"a draw that counts in the stencil",
         [&] { draw({{D3DRS_STENCILENABLE, TRUE}, {D3DRS_STENCILZFAIL, D3DSTENCILOP_INCR}}); }, D3D9_WORK_STENCIL_WRITES},
        {"a draw that counts back faces in the stencil",
         [&] { draw({{D3DRS_STENCILENABLE, TRUE}, {D3DRS_TWOSIDEDSTENCILMODE, TRUE}, {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR}}); },
         D3D9_WORK_STENCIL_WRITES},
        {"a draw that only tests the stencil", [&] { draw({{D3DRS_STENCILENABLE, TRUE}}); }, D3D9_WORK_SCENE},
        {"a draw whose stencil writes are masked",
         [&] { draw({{D3DRS_STENCILENABLE, TRUE}, {D3DRS_STENCILPASS, D3DSTENCILOP_INCR}, {D3DRS_STENCILWRITEMASK, 0}}); },
         D3D9_WORK_SCENE},
    };
    // One clear before timing is first switched on.
    clear();
    D3D9_WORK_TIMES times{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Turning timing on must start the counts from zero, because every kind other than the
        // case's own must read 0 after the work.
        ASSERT_EQ(SetDeviceWorkTiming(device.get(), TRUE), D3D_OK);
        c.work();
        ASSERT_EQ(GetDeviceWorkTimes(device.get(), &times), D3D_OK);
        // Depth testing is on by default, so a plain draw counts as scene work and a draw with
        // depth off as screen work; a stencil op that can change the stencil makes the draw a
        // stencil write, but the default KEEP ops or a write mask of 0 leave it scene work.
        for (DWORD kind = 0; kind < D3D9_WORK_COUNT; ++kind)
            EXPECT_EQ(times.seconds[kind] > 0, kind == c.kind) << "kind " << kind;
        // With timing off, every kind must read 0 after the same work.
        ASSERT_EQ(SetDeviceWorkTiming(device.get(), FALSE), D3D_OK);
        c.work();
        ASSERT_EQ(GetDeviceWorkTimes(device.get(), &times), D3D_OK);
        for (double seconds : times.seconds)
            EXPECT_EQ(seconds, 0.0) << "counted with the timing off";
    }
}

TEST(DeviceSavings, AllOnUnlessTheEnvironmentSaysOtherwise)
{
    // value is what V3D_D3D9_SAVINGS is set to, nullptr meaning unset; an empty string counts the
    // same as unset.
    const struct {
        const char* value;
        DWORD savings;
    } cases[] = {{nullptr, D3D9_SAVINGS_ALL},
                 {"0", 0},
                 {"1", D3D9_SAVING_ZERO_COLOUR_WRITES},
                 {"2", D3D9_SAVING_PRESENT_COPY},
                 {"", D3D9_SAVINGS_ALL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        // setenv's last argument of 1 overwrites any earlier value.
        if (c.value)
            setenv("V3D_D3D9_SAVINGS", c.value, 1);
        else
            unsetenv("V3D_D3D9_SAVINGS");
        // The variable is read when a device is created, so each case makes a new device after
        // setting it.
        OffscreenDevice device;
        EXPECT_EQ(GetDeviceSavings(device.get()), c.savings);
    }
    // Cleared so that later tests, and this device, start from the default of all savings.
    unsetenv("V3D_D3D9_SAVINGS");
    OffscreenDevice device;
    // A value past D3D9_SAVINGS_ALL is refused, and the device keeps its earlier savings.
    EXPECT_EQ(SetDeviceSavings(device.get(), D3D9_SAVINGS_ALL + 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(GetDeviceSavings(device.get()), DWORD(D3D9_SAVINGS_ALL)) << "unchanged";
    EXPECT_EQ(SetDeviceSavings(nullptr, 0), D3DERR_INVALIDCALL);
}

namespace {

// Size of the fixture's window device; element r * kWidth + c of a read-back is row r, column c.
const UINT kWidth = 64, kHeight = 48;

// One run of a frame's calls, with and without the present-copy saving, on one device.
class PresentCopy : public ::testing::Test {
protected:
    using Frame = std::function<void(WindowDevice&)>;

    // What the window shows after the frame, with the saving and without it.
    void showBoth(const Frame& frame, std::vector<uint32_t>& with, std::vector<uint32_t>& without)
    {
        // The run without the saving goes first and the run with it second, on the same device, so
        // each frame must set up everything it depends on, starting with a full clear.
        without = run(frame, 0);
        with = run(frame, D3D9_SAVING_PRESENT_COPY);
    }

    std::vector<uint32_t> run(const Frame& frame, DWORD savings)
    {
        // The savings are set just before the frame, Present shows the frame, and the window is
        // then read back.
        EXPECT_EQ(SetDeviceSavings(m_device.device().get(), savings), D3D_OK);
        frame(m_device);
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return m_device.readWindow();
    }

    static void draw(WindowDevice& device, float x0, float y0, float x1, float y1, D3DCOLOR colour,
                     bool clockwise = true)
    {
        // clockwise chooses the winding that Quad builds, so culling can be tested.
        device.device().draw(OffscreenDevice::Quad(x0, y0, x1, y1, colour, clockwise));
    }

    static void states(WindowDevice& device, std::initializer_list<std::pair<D3DRENDERSTATETYPE, DWORD>> values)
    {
        for (const auto& value : values)
            device->SetRenderState(value.first, value.second);
    }

    // The viewport and scissor test are reset first because Clear is limited to the viewport and,
    // with the scissor test on, to the scissor rectangle; z is the depth to clear to.
    static void clearAll(WindowDevice& device, D3DCOLOR colour, float z = 1.0f)
    {
        const D3DVIEWPORT9 whole{0, 0, kWidth, kHeight, 0, 1};
        device->SetViewport(&whole);
        states(device, {{D3DRS_SCISSORTESTENABLE, FALSE}});
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, z, 0);
    }

    // Reads the back buffer itself, not the window, with alpha included; the reference from
    // GetRenderTarget is released before returning.
    static std::vector<uint32_t> lockBackBuffer(WindowDevice& device)
    {
        IDirect3DSurface9* backBuffer = nullptr;
        EXPECT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
        std::vector<uint32_t> pixels = OffscreenDevice::Read(backBuffer, kWidth, kHeight);
        backBuffer->Release();
        return pixels;
    }

    // gtest builds a new fixture for each test, so each test gets its own window device.
    WindowDevice m_device{kWidth, kHeight};
};

// Window read-backs carry no alpha, so expected colours are compared on their low 24 bits only.
uint32_t Shown(D3DCOLOR colour)
{
    return colour & 0xFFFFFF;
}

}

TEST_F(PresentCopy, AFrameDrawnInTheWindowShowsWhatTheCopyShows)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int i = 0; i < 16; ++i)
        static_cast<uint32_t*>(locked.pBits)[i] = 0xFF000000u | uint32_t(i * 0x0F1327);
    texture->UnlockRect(0);

    std::vector<uint32_t> with, without;
    showBoth(
        [&](WindowDevice& device) {
            clearAll(device, 0xFF204060);
            states(device, {{D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_CULLMODE, D3DCULL_CCW}});
            // Only the clockwise one of two windings shows.
            draw(device, -1, 1, 0, 0, 0xFFFF0000, true);
            draw(device, 0, 1, 1, 0, 0xFF00FF00, false);
            states(device, {{D3DRS_ALPHABLENDENABLE, TRUE},
                            {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                            {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}});
            // Blended at alpha 0x80 over parts of both top quads.
            draw(device, -0.7f, 0.9f, 0.3f, -0.6f, 0x80FFC000);
            // A textured quad through a viewport of part of the target.
            const D3DVIEWPORT9 part{8, 4, 32, 24, 0, 1};
            device->SetViewport(&part);
            device->SetTexture(0, texture);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            states(device, {{D3DRS_ALPHABLENDENABLE, FALSE}});
            draw(device, -1, 1, 1, -1, 0xFFFFFFFF);
            device->SetTexture(0, nullptr);
            // Added within a scissor rectangle of the lower right.
            const D3DVIEWPORT9 whole{0, 0, kWidth, kHeight, 0, 1};
            device->SetViewport(&whole);
            const RECT scissor{40, 30, 60, 44};
            device->SetScissorRect(&scissor);
            states(device, {{D3DRS_SCISSORTESTENABLE, TRUE},
                            {D3DRS_ALPHABLENDENABLE, TRUE},
                            {D3DRS_SRCBLEND, D3DBLEND_ONE},
                            {D3DRS_DESTBLEND, D3DBLEND_ONE}});
            // Added with ONE and ONE, but only inside the scissor rectangle, columns 40 to 59 and
            // rows 30 to 43.
            draw(device, -1, 1, 1, -1, 0xFF0000A0);
            states(device, {{D3DRS_SCISSORTESTENABLE, FALSE}, {D3DRS_ALPHABLENDENABLE, FALSE}});
            const D3DRECT corner{0, 40, 10, 48};
            // The clear rectangle runs x from 0 to 10 and y from 40 to 48, the bottom-left corner
            // of the 64 x 48 target.
            device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        },
        with, without);
    texture->Release();
    EXPECT_TRUE(PicturesMatch(with, without, kWidth));
    // Row 10, column 5 is inside the red quad and left of both the blended quad, which starts near
    // column 9.6, and the viewport, which starts at column 8.
    EXPECT_EQ(without[10 * kWidth + 5], Shown(0xFFFF0000)) << "the clockwise quad";
    // Row 5, column 60 is in the top-right quarter, above the scissor rectangle and right of the
    // blended quad.
    EXPECT_EQ(without[5 * kWidth + 60], Shown(0xFF204060)) << "the anticlockwise quad is culled";
    // Row 44 is one of the cleared rows 40 to 47, so the window's bottom rows are the back
    // buffer's bottom rows.
    EXPECT_EQ(without[44 * kWidth + 5], Shown(0xFFFFFFFF)) << "the cleared corner, at the bottom";
}

// Point sampling picks one texel per pixel: a pixel centre that fell on the other side of a
// texel edge in the window's rows would show a whole other texel, not a rounding step.
TEST_F(PresentCopy, PointSampledDrawsShowTheSameTexelsInTheWindow)
{
    // The quad spans from the top-left to (-1 + 2 * extent, 1 - 2 * extent), that share of the
    // target each way; 0.5 covers 32 x 24 pixels, one pixel per texel for the 32 x 24 case.
    const struct {
        UINT width, height;
        float extent;
    } cases[] = {{3, 5, 1.0f}, {7, 7, 0.61803f}, {13, 11, 0.37f}, {32, 24, 0.5f}, {128, 96, 1.0f}, {50, 37, 0.9f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " over " + std::to_string(c.extent));
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(c.width, c.height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Modulo 256, red steps by 97 and green by 31 per column and red by 57 and green by 113
        // per row, so every texel differs from each of its neighbours and a one-texel shift
        // changes the pixel.
        for (UINT y = 0; y < c.height; ++y)
            for (UINT x = 0; x < c.width; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                    0xFF000000u | ((x * 97 + y * 57) & 0xFF) << 16 | ((x * 31 + y * 113) & 0xFF) << 8 | ((x ^ y) * 41 & 0xFF);
        texture->UnlockRect(0);
        std::vector<uint32_t> with, without;
        showBoth(
            [&](WindowDevice& device) {
                clearAll(device, 0xFF000000);
                states(device, {{D3DRS_ZENABLE, D3DZB_FALSE}});
                device->SetTexture(0, texture);
                device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
                device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
                draw(device, -1, 1, -1 + 2 * c.extent, 1 - 2 * c.extent, 0xFFFFFFFF);
                device->SetTexture(0, nullptr);
            },
            with, without);
        texture->Release();
        EXPECT_TRUE(PicturesMatch(with, without, kWidth));
    }
}

TEST_F(PresentCopy, ADrawThatTestsDepthSeesTheDepthBuffer)
{
    std::vector<uint32_t> with, without;
    showBoth(
        [](WindowDevice& device) {
            // Depth is cleared to 0.5.
            clearAll(device, 0xFF000040, 0.5f);
            states(device, {{D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_CULLMODE, D3DCULL_NONE}});
            // The top half is drawn grey with the depth test off, so the cleared depth of 0.5
            // stays as it was.
            draw(device, -1, 1, 1, 0, 0xFF808080);
            states(device, {{D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_ZFUNC, D3DCMP_LESS}});
            // At depth 0.5: not nearer than what was cleared.
            draw(device, -1, 1, 1, -1, 0xFFFF0000);
        },
        with, without);
    EXPECT_TRUE(PicturesMatch(with, without, kWidth));
    // Row 5 is in the grey top half, and row 40 is in the bottom half, where the red quad was
    // hidden.
    EXPECT_EQ(without[5 * kWidth + 5], Shown(0xFF808080));
    EXPECT_EQ(without[40 * kWidth + 5], Shown(0xFF000040)) << "the depth test hid the red quad";
}

TEST_F(PresentCopy, ALockHandsOutThePictureDrawnSoFar)
{
    std::vector<uint32_t> lockedWith, lockedWithout;
    // Builds a frame that stores its mid-frame back-buffer read-back in locked; the vectors it
    // refers to outlive both runs.
    auto frame = [](std::vector<uint32_t>& locked) {
        return [&locked](WindowDevice& device) {
            clearAll(device, 0x40102030);
            states(device, {{D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_CULLMODE, D3DCULL_NONE}});
            // Drawn with blending off, so the stored pixel keeps alpha 0x80, and the lock that
            // follows must hand it out unchanged.
            draw(device, -1, 1, 0, -1, 0x80C0C000);
            locked = lockBackBuffer(device);
            draw(device, 0, 1, 1, -1, 0xFF00C0C0);
        };
    };
    const std::vector<uint32_t> without = run(frame(lockedWithout), 0);
    const std::vector<uint32_t> with = run(frame(lockedWith), D3D9_SAVING_PRESENT_COPY);
    EXPECT_TRUE(PicturesMatch(lockedWith, lockedWithout, kWidth)) << "alpha included";
    // Row 10, column 5 is in the left half, drawn before the lock.
    EXPECT_EQ(lockedWithout[10 * kWidth + 5], 0x80C0C000u);
    EXPECT_TRUE(PicturesMatch(with, without, kWidth));
}

TEST_F(PresentCopy, AClearOfPartOfTheBackBufferKeepsTheRest)
{
    std::vector<uint32_t> with, without;
    showBoth(
        [](WindowDevice& device) {
            clearAll(device, 0xFFFF0000);
            // A band written through a lock lives in the back buffer, not in the window.
            IDirect3DSurface9* backBuffer = nullptr;
            ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
            D3DLOCKED_RECT locked{};
            // The band spans rows 20 to 27 across the full width, and the lock hands out only
            // those rows, so row y here is target row 20 + y.
            const RECT band{0, 20, LONG(kWidth), 28};
            ASSERT_EQ(backBuffer->LockRect(&locked, &band, 0), D3D_OK);
            for (int y = 0; y < 8; ++y)
                for (UINT x = 0; x < kWidth; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = 0xFF0000FF;
            backBuffer->UnlockRect();
            backBuffer->Release();
            const D3DRECT left{0, 0, LONG(kWidth / 2), LONG(kHeight)};
            // Clears the left half, columns 0 to 31, across the band, so the band survives only on
            // the right.
            device->Clear(1, &left, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
        },
        with, without);
    EXPECT_TRUE(PicturesMatch(with, without, kWidth));
    // Row 24 is in the band: column 50 keeps its blue and column 10 was cleared green, while row
    // 5, column 50 is still the first clear's red.
    EXPECT_EQ(without[24 * kWidth + 50], Shown(0xFF0000FF)) << "the band";
    EXPECT_EQ(without[24 * kWidth + 10], Shown(0xFF00FF00));
    EXPECT_EQ(without[5 * kWidth + 50], Shown(0xFFFF0000));
}

TEST_F(PresentCopy, SwitchedOffInTheMiddleOfAFrameItKeepsWhatWasDrawn)
{
    // With switchOff the savings drop to 0 between the two draws, so the frame begins with the
    // present-copy saving and ends without it.
    auto frame = [](bool switchOff) {
        return [switchOff](WindowDevice& device) {
            clearAll(device, 0xFF203040);
            states(device, {{D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_CULLMODE, D3DCULL_NONE}});
            draw(device, -1, 1, 0, -1, 0xFFC08000);
            if (switchOff)
                SetDeviceSavings(device.device().get(), 0);
            draw(device, 0, 1, 1, 0, 0xFF0080C0);
        };
    };
    const std::vector<uint32_t> without = run(frame(false), 0);
    // The result must match a frame drawn with no savings at all, so the first quad, drawn under
    // the saving, must not be lost.
    const std::vector<uint32_t> switched = run(frame(true), D3D9_SAVING_PRESENT_COPY);
    EXPECT_TRUE(PicturesMatch(switched, without, kWidth));
    // Row 30, column 10 is in the first quad, which covers the left half.
    EXPECT_EQ(without[30 * kWidth + 10], Shown(0xFFC08000));
}

TEST(PresentCopyScaled, AWindowOfAnotherSizeShowsTheBackBufferScaled)
{
    // Unlike the fixture's run, this frame presents and reads the window itself.
    auto frame = [](WindowDevice& device) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Covers the top-left quarter of the back buffer.
        device.device().draw(OffscreenDevice::Quad(-1, 1, 0, 0, 0xFFFFFFFF));
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return device.readWindow();
    };
    // The window is read as 64 pixels wide, so the scaled quarter covers window columns 0 to 31
    // and rows 0 to 23.
    WindowDevice device(32, 24, 64, 48);
    SetDeviceSavings(device.device().get(), 0);
    const std::vector<uint32_t> without = frame(device);
    SetDeviceSavings(device.device().get(), D3D9_SAVINGS_ALL);
    const std::vector<uint32_t> with = frame(device);
    EXPECT_TRUE(PicturesMatch(with, without, 64));
    EXPECT_EQ(without[10 * 64 + 10], 0xFFFFFFu) << "the quad's quarter, scaled to the window";
    // Pixel (40, 10) lies right of the scaled quarter and is still black.
    EXPECT_EQ(without[10 * 64 + 40], 0u);
}
