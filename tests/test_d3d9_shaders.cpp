/*
 * Runs an offscreen Direct3D 9 device's shader pipeline end to end and checks the results against
 * values worked out on the CPU. For each shader, HLSL text is written to a file, compiled and
 * turned into a shader object. The drawing tests set constants, textures and sampler state, clear
 * the target, draw a quad, read pixels back and compare them with CPU-computed expectations. They
 * unbind shaders and textures before releasing them. The last two tests draw nothing and check
 * only return codes and lookup agreement.
 */
#include "Device.h"
#include "OffscreenDevice.h"
#include "ShaderBlob.h"
#include "ShaderFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Writes the source to a file, compiles it as vs_2_0 and creates the shader. Failures are recorded
// with EXPECT, so this still returns, possibly null; callers that need a valid shader check with
// ASSERT_TRUE. The caller owns the returned reference.
IDirect3DVertexShader9* MakeVertexShader(OffscreenDevice& device, const char* name, const char* text)
{
    const CompiledShader compiled = CompileShaderFile(WriteShaderFile(name, text), "vs_2_0");
    EXPECT_EQ(compiled.result, S_OK) << compiled.errors;
    IDirect3DVertexShader9* shader = nullptr;
    EXPECT_EQ(device->CreateVertexShader(reinterpret_cast<const DWORD*>(compiled.code.data()), &shader), D3D_OK);
    return shader;
}

// Same as MakeVertexShader but for ps_2_0, compiled with D3DXSHADER_PARTIALPRECISION so the
// compiler may use reduced precision for pixel arithmetic.
IDirect3DPixelShader9* MakePixelShader(OffscreenDevice& device, const char* name, const char* text)
{
    const CompiledShader compiled = CompileShaderFile(WriteShaderFile(name, text), "ps_2_0", D3DXSHADER_PARTIALPRECISION);
    EXPECT_EQ(compiled.result, S_OK) << compiled.errors;
    IDirect3DPixelShader9* shader = nullptr;
    EXPECT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(compiled.code.data()), &shader), D3D_OK);
    return shader;
}

// Multiplies the position as a column vector on the right of "transform" and passes the vertex
// colour through unchanged.
const char* const kTransformVertex = R"(
float4x4 transform;
struct Out { float4 position : POSITION; float4 colour : COLOR0; };
Out main(float4 p : POSITION, float4 c : COLOR0)
{
    Out o;
    o.position = mul(transform, p);
    o.colour = c;
    return o;
}
)";

// Outputs the interpolated COLOR0 unchanged, so a flat-coloured quad fills with exactly that
// colour.
const char* const kColourPixel = "float4 main(float4 c : COLOR0) : COLOR { return c; }\n";

const D3DCOLOR RED = 0xFFFF0000, BLACK = 0xFF000000;

// Extracts one 8-bit channel of an A8R8G8B8 pixel: shift 16 is red, 8 green, 0 blue; for
// 0xFF40BF80, shift 16 gives 0x40 = 64.
int Channel(uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

}

// Because m is not symmetric, uploading it in the wrong layout would put the quad somewhere else,
// so correct placement proves the register layout.
TEST(DeviceShaders, TransposedMatrixThroughConstantsLandsWhereTheCpuSays)
{
    OffscreenDevice device(16, 16);
    IDirect3DVertexShader9* vertex = MakeVertexShader(device, "transform.vsh", kTransformVertex);
    IDirect3DPixelShader9* pixel = MakePixelShader(device, "colour.psh", kColourPixel);
    // The helpers only record failures, so a null shader has to stop the test here before it is
    // bound or released.
    ASSERT_TRUE(vertex && pixel);

    // Row-major, column vectors, translation in the last column: not symmetric.
    const float m[4][4] = {{0.45f, 0.1f, 0, 0.5f}, {0, 0.45f, 0, -0.5f}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // Each group of four floats holds one column of m: floats 12 to 15 are 0.5, -0.5, 0, 1, the
    // translation, in register 3. This matches HLSL's default column-major packing.
    float transposed[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            transposed[4 * row + column] = m[column][row];
    // Registers are set before the shaders and survive the shader changes; the compiler
    // gave "transform" register 0.
    ASSERT_EQ(device->SetVertexShaderConstantF(0, transposed, 4), D3D_OK);
    ASSERT_EQ(device->SetVertexShader(vertex), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(pixel), D3D_OK);
    IDirect3DVertexShader9* current = nullptr;
    // GetVertexShader returns an added reference, which the Release below balances.
    ASSERT_EQ(device->GetVertexShader(&current), D3D_OK);
    EXPECT_EQ(current, vertex);
    current->Release();
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0), D3D_OK);
    // The corners traced below are (-0.5, 0.5), (0.5, 0.5) and (-0.5, -0.5) before the transform.
    device.draw(OffscreenDevice::Quad(-0.5f, 0.5f, 0.5f, -0.5f, RED));

    // Where the CPU puts the quad: M·p, then Direct3D's viewport, sampling at whole pixels.
    auto screen = [&](float x, float y, float& sx, float& sy) {
        // For corner (-0.5, 0.5): cx = -0.225 + 0.05 + 0.5 = 0.325 and cy = 0.225 - 0.5 = -0.275.
        const float cx = m[0][0] * x + m[0][1] * y + m[0][3];
        const float cy = m[1][0] * x + m[1][1] * y + m[1][3];
        // The viewport maps -1..1 onto 0..16 and flips y so +1 is the top row: that corner lands
        // at sx = 1.325 × 8 = 10.6, sy = 1.275 × 8 = 10.2.
        sx = (cx + 1) * 0.5f * 16;
        sy = (1 - cy) * 0.5f * 16;
    };
    // Three corners fix the parallelogram because an affine map keeps opposite sides parallel: a =
    // (10.6, 10.2), b = (14.2, 10.2), c = (9.8, 13.8).
    float ax, ay, bx, by, cx, cy;
    screen(-0.5f, 0.5f, ax, ay);
    screen(0.5f, 0.5f, bx, by);
    screen(-0.5f, -0.5f, cx, cy);
    const std::vector<uint32_t> pixels = device.readTarget();
    int covered = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Inside the parallelogram a + s (b - a) + t (c - a), away from its edges.
            const float ux = bx - ax, uy = by - ay, vx = cx - ax, vy = cy - ay;
            // Solves p - a = s·u + t·v by Cramer's rule; with u = (3.6, 0) and v = (-0.8, 3.6),
            // det = 12.96.
            const float det = ux * vy - uy * vx;
            // Pixel (12, 12) gives s = (1.4 × 3.6 + 1.8 × 0.8) / 12.96 = 0.5 and t = 3.6 × 1.8 /
            // 12.96 = 0.5, the centre.
            const float s = ((x - ax) * vy - (y - ay) * vx) / det;
            const float t = (ux * (y - ay) - uy * (x - ax)) / det;
            // Pixels within 0.08 of an edge in s or t (about 0.3 pixel here) are left unchecked,
            // since rasterisation rules and rounding decide their side.
            const float margin = 0.08f;
            if (s > margin && s < 1 - margin && t > margin && t < 1 - margin) {
                EXPECT_EQ(pixels[y * 16 + x], RED) << x << "," << y;
                ++covered;
            } else if (s < -margin || s > 1 + margin || t < -margin || t > 1 + margin) {
                EXPECT_EQ(pixels[y * 16 + x], BLACK) << x << "," << y;
            }
        }
    }
    // covered depends only on the CPU prediction, so this guards that enough pixels were predicted
    // interior for the red check to mean something; the area is about 13 pixels.
    EXPECT_GT(covered, 6);

    // Unbinding first leaves no device state referring to the shaders when the test drops its
    // references.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    vertex->Release();
    pixel->Release();
}

TEST(DeviceShaders, AdjacentFloatConstantsKeepTheirValues)
{
    OffscreenDevice device(4, 4);
    IDirect3DVertexShader9* vertex = MakeVertexShader(device, "pass.vsh", R"(
float4 main(float4 p : POSITION) : POSITION { return p; }
)");
    // Compiled directly rather than through MakePixelShader because the test needs the constant
    // table, read through find, for register indices.
    const CompiledShader compiled = CompileShaderFile(WriteShaderFile("floats.psh", R"(
float red;
float green;
float2 blueAlpha;
bool useBlue;
float4 main() : COLOR { return float4(red, green, useBlue ? blueAlpha.x : 0, blueAlpha.y); }
)"),
                                                      "ps_2_0");
    ASSERT_EQ(compiled.result, S_OK) << compiled.errors;
    IDirect3DPixelShader9* pixel = nullptr;
    ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(compiled.code.data()), &pixel), D3D_OK);
    // Each float is written as a full four-component register, so if red and green shared a
    // register one write would overwrite the other.
    ASSERT_NE(compiled.find("red")->desc.RegisterIndex, compiled.find("green")->desc.RegisterIndex);

    // The renderer writes a float into all four components of its register.
    const float red[4] = {0.25f, 0.25f, 0.25f, 0.25f}, green[4] = {0.75f, 0.75f, 0.75f, 0.75f};
    // x becomes blue when useBlue is set, and y becomes alpha.
    const float blueAlpha[4] = {0.5f, 1.0f, 0, 0};
    const BOOL yes = TRUE;
    ASSERT_EQ(device->SetPixelShaderConstantF(compiled.find("red")->desc.RegisterIndex, red, 1), D3D_OK);
    ASSERT_EQ(device->SetPixelShaderConstantF(compiled.find("green")->desc.RegisterIndex, green, 1), D3D_OK);
    ASSERT_EQ(device->SetPixelShaderConstantF(compiled.find("blueAlpha")->desc.RegisterIndex, blueAlpha, 1), D3D_OK);
    ASSERT_EQ(device->SetPixelShaderConstantB(compiled.find("useBlue")->desc.RegisterIndex, &yes, 1), D3D_OK);
    ASSERT_EQ(device->SetVertexShader(vertex), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(pixel), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0), D3D_OK);
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, RED));
    const uint32_t colour = device.pixel(1, 1);
    // Expected channels are value × 255: 0.25 gives 63.75 ≈ 64, 0.75 gives 191.25 ≈ 191 and 0.5
    // gives 127.5 ≈ 128, with one step of tolerance.
    EXPECT_NEAR(Channel(colour, 16), 64, 1);
    EXPECT_NEAR(Channel(colour, 8), 191, 1);
    EXPECT_NEAR(Channel(colour, 0), 128, 1);

    // Registers stay with the stage while another shader is bound.
    IDirect3DPixelShader9* other = MakePixelShader(device, "other.psh", "float4 main() : COLOR { return 1; }");
    ASSERT_EQ(device->SetPixelShader(other), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0), D3D_OK);
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, RED));
    EXPECT_EQ(device.pixel(1, 1), 0xFFFFFFFFu);
    // The earlier constants were never rewritten, so rebinding the first shader must reproduce the
    // first colour exactly; "other" is released only once unbound.
    ASSERT_EQ(device->SetPixelShader(pixel), D3D_OK);
    other->Release();
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0), D3D_OK);
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, RED));
    EXPECT_EQ(device.pixel(1, 1), colour);

    // A changed register reaches the next draw.
    const BOOL no = FALSE;
    ASSERT_EQ(device->SetPixelShaderConstantB(compiled.find("useBlue")->desc.RegisterIndex, &no, 1), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0), D3D_OK);
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, RED));
    // With useBlue false the shader picks 0 for blue.
    EXPECT_EQ(Channel(device.pixel(1, 1), 0), 0);

    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    vertex->Release();
    pixel->Release();
}

TEST(DeviceShaders, VaryingsDeclaredInDifferentOrdersMeetBySemantic)
{
    OffscreenDevice device(4, 4);
    IDirect3DVertexShader9* vertex = MakeVertexShader(device, "order.vsh", R"(
struct Out { float4 colour : COLOR0; float2 second : TEXCOORD1; float4 position : POSITION; float3 first : TEXCOORD0; };
Out main(float4 p : POSITION)
{
    Out o;
    o.position = p;
    o.first = float3(0.2, 0, 0);
    o.second = float2(0, 0.6);
    o.colour = float4(0, 0, 0.8, 1);
    return o;
}
)");
    IDirect3DPixelShader9* pixel = MakePixelShader(device, "order.psh", R"(
float4 main(float3 first : TEXCOORD0, float4 colour : COLOR0, float2 second : TEXCOORD1) : COLOR
{
    return float4(first.x, second.y, colour.z, 1);
}
)");
    ASSERT_TRUE(vertex && pixel);
    ASSERT_EQ(device->SetVertexShader(vertex), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(pixel), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0), D3D_OK);
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, RED));
    const uint32_t colour = device.pixel(2, 2);
    // Each channel comes from one semantic: 0.2 × 255 = 51 from TEXCOORD0, 0.6 × 255 = 153 from
    // TEXCOORD1, 0.8 × 255 = 204 from COLOR0; matching by declaration order would mix them.
    EXPECT_NEAR(Channel(colour, 16), 51, 1);
    EXPECT_NEAR(Channel(colour, 8), 153, 1);
    EXPECT_NEAR(Channel(colour, 0), 204, 1);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    vertex->Release();
    pixel->Release();
}

namespace {

// The texel Direct3D's point sampling reads for texel position n along an axis of four
// texels (n counted from the first texel, any whole number), or -1 for the border colour.
int AddressedTexel(D3DTEXTUREADDRESS mode, int n)
{
    const int size = 4;
    // C++ % keeps the sign of n, so adding size and reducing again maps negatives into 0..3: n =
    // -1 gives 3.
    const int wrapped = ((n % size) + size) % size;
    const int mirrored = ((n % (2 * size)) + 2 * size) % (2 * size);
    switch (mode) {
    case D3DTADDRESS_WRAP: return wrapped;
    // Mirroring repeats every eight positions: n = 5 gives 8 - 1 - 5 = 2, and n = -1 becomes 7,
    // then 0.
    case D3DTADDRESS_MIRROR: return mirrored < size ? mirrored : 2 * size - 1 - mirrored;
    case D3DTADDRESS_CLAMP: return std::clamp(n, 0, size - 1);
    default: return n >= 0 && n < size ? n : -1;
    }
}

// Texel (i, j, k) of a 4 x 4 x 4 volume: red tells i, green j and blue k.
D3DCOLOR VolumeTexel(int i, int j, int k)
{
    // Levels are 0x20, 0x60, 0xA0 and 0xE0 for n = 0..3, so VolumeTexel(1, 2, 3) is 0xFF60A0E0 and
    // every texel differs.
    const auto level = [](int n) { return DWORD(0x20 + 0x40 * n); };
    return 0xFF000000u | (level(i) << 16) | (level(j) << 8) | level(k);
}

}

TEST(DeviceShaders, EachAxisOfASamplerAddressesByItsOwnMode)
{
    // Across the 16 x 16 target u and v run over four times the volume's width from -1 on,
    // shifted by half a texel: pixel (x, y), at whole coordinates as Direct3D puts pixel
    // centres, reads the centre of texel position x - 4 on u and y - 4 on v. w runs along the
    // diagonal, texel position x + y - 7.
    OffscreenDevice device(16, 16);
    // At pixel (6, 5): u = 6/4 - 0.875 = 0.625, texel coordinate 2.5, texel 2; v gives texel 1; w
    // = 1.125, coordinate 4.5, position 4, just outside, so the w mode decides.
    IDirect3DVertexShader9* vertex = MakeVertexShader(device, "beyond.vsh", R"(
struct Out { float4 position : POSITION; float3 uvw : TEXCOORD0; };
Out main(float4 p : POSITION, float2 uv : TEXCOORD0)
{
    Out o;
    o.position = p;
    o.uvw.xy = uv * 4 - 1 + 0.125;
    o.uvw.z = o.uvw.x + o.uvw.y + 0.125;
    return o;
}
)");
    IDirect3DPixelShader9* pixel = MakePixelShader(device, "volume.psh", R"(
sampler3D volume;
float4 main(float3 uvw : TEXCOORD0) : COLOR { return tex3D(volume, uvw); }
)");
    ASSERT_TRUE(vertex && pixel);
    IDirect3DVolumeTexture9* volume = nullptr;
    // A managed texture can be locked for writing; with a single level, point sampling always
    // reads it.
    ASSERT_EQ(device->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
    D3DLOCKED_BOX locked{};
    // Rows and slices are addressed through RowPitch and SlicePitch because the locked memory may
    // be padded beyond the texel data.
    ASSERT_EQ(volume->LockBox(0, &locked, nullptr, 0), D3D_OK);
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + k * locked.SlicePitch +
                                            j * locked.RowPitch)[i] = VolumeTexel(i, j, k);
    ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
    ASSERT_EQ(device->SetTexture(0, volume), D3D_OK);
    ASSERT_EQ(device->SetVertexShader(vertex), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(pixel), D3D_OK);
    // Its alpha 0x80 differs from every texel's 0xFF, so a border read cannot pass for a texel.
    const D3DCOLOR border = 0x80102030u;
    device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, border);

    // The device's default filters sample points. Each axis takes every mode once, and no
    // two axes share one within a row.
    const D3DTEXTUREADDRESS cases[][3] = {
        {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR},
        {D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR, D3DTADDRESS_BORDER},
        {D3DTADDRESS_MIRROR, D3DTADDRESS_BORDER, D3DTADDRESS_WRAP},
        {D3DTADDRESS_BORDER, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
    };
    for (const auto& modes : cases) {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, modes[0]);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, modes[1]);
        device->SetSamplerState(0, D3DSAMP_ADDRESSW, modes[2]);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0), D3D_OK);
        device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, RED));
        const std::vector<uint32_t> pixels = device.readTarget();
        int wrong = 0;
        // Only the first mismatch is formatted, since wrong++ == 0 holds once, while wrong still
        // counts them all.
        char first[64] = "";
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int i = AddressedTexel(modes[0], x - 4);
                const int j = AddressedTexel(modes[1], y - 4);
                const int k = AddressedTexel(modes[2], x + y - 7);
                // Any axis falling outside under border addressing gives the whole sample the
                // border colour.
                const D3DCOLOR expected = (i < 0 || j < 0 || k < 0) ? border : VolumeTexel(i, j, k);
                const uint32_t seen = pixels[size_t(y) * 16 + x];
                if (seen != expected && wrong++ == 0)
                    std::snprintf(first, sizeof first, "pixel %d,%d: %08X, expected %08X", x, y, seen, expected);
            }
        // Indexed by the D3DTEXTUREADDRESS value, which starts at 1 for wrap, so entry 0 is
        // unused.
        const char* const names[] = {"", "wrap", "mirror", "clamp", "border"};
        EXPECT_EQ(wrong, 0) << "address u " << names[modes[0]] << ", v " << names[modes[1]] << ", w "
                            << names[modes[2]] << "; first " << first;
    }

    device->SetTexture(0, nullptr);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    volume->Release();
    vertex->Release();
    pixel->Release();
}

TEST(DeviceShaders, RefusesForeignCodeAndTheWrongStage)
{
    OffscreenDevice device(4, 4);
    const CompiledShader pixelCode = CompileShaderFile(WriteShaderFile("stage.psh", kColourPixel), "ps_2_0");
    ASSERT_EQ(pixelCode.result, S_OK);
    // Seeded non-null so the check below proves the failed call cleared the output; the pointer is
    // only compared.
    IDirect3DVertexShader9* vertex = reinterpret_cast<IDirect3DVertexShader9*>(1);
    EXPECT_EQ(device->CreateVertexShader(reinterpret_cast<const DWORD*>(pixelCode.code.data()), &vertex),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(vertex, nullptr);
    const DWORD foreign[16] = {0xFFFE0200u};
    EXPECT_EQ(device->CreateVertexShader(foreign, &vertex), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateVertexShader(nullptr, &vertex), D3DERR_INVALIDCALL);
    const float values[8] = {};
    // The test expects rejection of a two-register write starting at register 255.
    EXPECT_EQ(device->SetVertexShaderConstantF(255, values, 2), D3DERR_INVALIDCALL);
}

// A location looked up from a semantic name must equal the one from the declaration usage, for ten
// usages and indices 0 to 9.
TEST(DeviceShaders, VertexInputLocationsAgreeWithTheDevice)
{
    const struct {
        D3DDECLUSAGE usage;
        const char* name;
    } usages[] = {{D3DDECLUSAGE_POSITION, "POSITION"}, {D3DDECLUSAGE_BLENDWEIGHT, "BLENDWEIGHT"},
                  {D3DDECLUSAGE_BLENDINDICES, "BLENDINDICES"}, {D3DDECLUSAGE_NORMAL, "NORMAL"},
                  {D3DDECLUSAGE_PSIZE, "PSIZE"}, {D3DDECLUSAGE_TEXCOORD, "TEXCOORD"},
                  {D3DDECLUSAGE_TANGENT, "TANGENT"}, {D3DDECLUSAGE_BINORMAL, "BINORMAL"},
                  {D3DDECLUSAGE_COLOR, "COLOR"}, {D3DDECLUSAGE_FOG, "FOG"}};
    for (const auto& u : usages)
        for (BYTE index = 0; index < 10; ++index)
            EXPECT_EQ(ShaderBlob::VertexInputLocation(u.name, index), VertexInputLocation(u.usage, index))
                << u.name << index;
}
