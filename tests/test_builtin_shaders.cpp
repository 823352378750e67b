/*
 * Compiles each built-in shader source with D3DX, reads its constants through the engine's
 * ReadConstantTable, and checks each declared constant by name and type. The reference is what the
 * renderer sends that stage plus what the materials of its passes add. Small offscreen drawings
 * then check what particular shaders compute: masking, blur taps, bright pass, zoom, point light,
 * stencil shadows, mosaic scaling and weight blending. Build caches one compile per file for the
 * whole run, and DeviceShaders turns cached bytecode into device shaders. It sends values to the
 * registers the engine found and skips undeclared names, as the renderer does. Lighting tests draw
 * a depth-writing ambient pass before additive passes that test against it.
 */
#include "ImageFixtures.h"
#include "OffscreenDevice.h"
#include "V3D_FragmentShaderD3D.h"
#include "V3D_ReadConstantTable.h"
#include "V3D_VertexShaderD3D.h"
#include "d3dx9.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

using namespace Vantor3D;
using namespace Fixtures;

namespace {

// Set by the build; Build compiles each file from this folder.
const std::string kShaderDir = V3D_SHADER_DIR;

// The shader manager's nineteen shaders: kind, name, source.
const struct ShaderRow {
    // Picks which automatic set a source is checked against and which type it may not declare.
    // Build takes the compile profile from the file extension instead.
    bool vertex;
    const char* name;
    const char* file;
} kShaders[] = {
    {false, "ambient", "Ambient.psh"},        {true, "ambient", "Ambient.vsh"},
    {true, "Blend_Ambient", "Blend_Ambient.vsh"}, {true, "transformed", "transformed.vsh"},
    {false, "shadow", "Shadow.psh"},          {true, "pointshadow", "PointShadow.vsh"},
    {false, "light", "PointPhong.psh"},       {true, "light", "PointPhong.vsh"},
    {true, "Blend_PointPhong", "Blend_PointPhong.vsh"}, {false, "debug", "debug.psh"},
    {true, "debug", "Ambient.vsh"},           {false, "blur", "blur.psh"},
    {false, "subtract", "subtract.psh"},      {false, "overlay", "overlay.psh"},
    {true, "blur", "blur.vsh"},               {true, "mosaic1", "mosaic1.vsh"},
    {true, "mosaic", "mosaic.vsh"},           {true, "radial", "radial.vsh"},
    {true, "overlay", "overlay.vsh"},
};

// The sixteen built-in passes and the sources of their shaders.
const struct PassRow {
    // Used only to label failures; the pairs of sources are what
    // EveryPairThePassesCombineLinksAndDraws draws.
    const char* name;
    const char* vertex;
    const char* pixel;
} kPasses[] = {
    {"Ambient", "Ambient.vsh", "Ambient.psh"},
    {"Blend_Ambient", "Blend_Ambient.vsh", "Ambient.psh"},
    {"Overlay", "transformed.vsh", "Ambient.psh"},
    {"Font", "transformed.vsh", "Ambient.psh"},
    {"PointPhong", "PointPhong.vsh", "PointPhong.psh"},
    {"Blend_PointPhong", "Blend_PointPhong.vsh", "PointPhong.psh"},
    {"PointShadowZPass", "PointShadow.vsh", "Shadow.psh"},
    {"PointShadowZFail", "PointShadow.vsh", "Shadow.psh"},
    {"Debug", "Ambient.vsh", "debug.psh"},
    {"Overlay2", "overlay.vsh", "Ambient.psh"},
    {"Overlay3", "overlay.vsh", "overlay.psh"},
    {"Blur", "blur.vsh", "blur.psh"},
    {"Subtract", "transformed.vsh", "subtract.psh"},
    {"Mosaic1", "mosaic1.vsh", "Ambient.psh"},
    {"Mosaic", "mosaic.vsh", "Ambient.psh"},
    {"Radial", "radial.vsh", "Ambient.psh"},
};

// Maps a constant's name to the type the renderer sends it with.
typedef std::map<std::string, VarType> Names;

// What the renderer sets on every vertex and fragment shader.
const Names kVertexAutomatic = {
    {"projViewTransform", VARTYPE_MATRIX4}, {"viewWorldTransform", VARTYPE_MATRIX4},
    {"transform", VARTYPE_MATRIX4},         {"worldTransform", VARTYPE_MATRIX4},
    {"viewTransform", VARTYPE_MATRIX4},     {"osViewPosition", VARTYPE_VECTOR4},
    {"viewPosition", VARTYPE_VECTOR3},      {"osLightPosition", VARTYPE_VECTOR4},
    {"extrusionFactor", VARTYPE_FLOAT},     {"lightPosition", VARTYPE_VECTOR3},
};
// Samplers are sent only to the pixel stage and 4x4 matrices only to the vertex stage; the first
// test rejects a declaration of either on the other stage.
const Names kPixelAutomatic = {
    {"lightDiffuse", VARTYPE_VECTOR4},   {"lightSpecular", VARTYPE_VECTOR4},
    {"lightAttenuation", VARTYPE_FLOAT}, {"lightSquaredAttenuation", VARTYPE_FLOAT},
    {"lightDirection", VARTYPE_VECTOR3}, {"lightAmbient", VARTYPE_VECTOR4},
    {"Ka", VARTYPE_VECTOR4},             {"Kd", VARTYPE_VECTOR4},
    {"Ks", VARTYPE_VECTOR4},             {"shininess", VARTYPE_FLOAT},
    {"ambientMap", VARTYPE_SAMPLER},     {"diffuseMap", VARTYPE_SAMPLER},
    {"specularMap", VARTYPE_SAMPLER},    {"normalMap", VARTYPE_SAMPLER},
    {"reflectionMap", VARTYPE_SAMPLER},  {"normalizer", VARTYPE_SAMPLER},
    {"attenuationMap", VARTYPE_SAMPLER},
};

// Variables the materials drawn through each source's passes carry (set on both stages).
Names MaterialVariables(const std::string& file)
{
    // Besides widening what a source may declare, every name returned here is also required: the
    // first test fails if that source does not declare it. Files not listed get an empty set.
    if (file == "Blend_Ambient.vsh" || file == "Blend_PointPhong.vsh")
        return {{"blendTransform", VARTYPE_MATRIX4}, {"blendTransform2", VARTYPE_MATRIX4}};
    if (file == "overlay.vsh")
        return {{"overlayTransform", VARTYPE_MATRIX4}};
    if (file == "overlay.psh")
        return {{"kA", VARTYPE_VECTOR4}};
    if (file == "blur.vsh") {
        // Builds offset0 to offset7, one two-component offset per tap.
        Names offsets;
        for (int i = 0; i < 8; ++i)
            offsets["offset" + std::to_string(i)] = VARTYPE_VECTOR2;
        return offsets;
    }
    if (file == "mosaic1.vsh")
        return {{"scaleFactor", VARTYPE_VECTOR2}};
    if (file == "mosaic.vsh")
        return {{"texScaleFactor", VARTYPE_VECTOR2}};
    if (file == "radial.vsh")
        return {{"center", VARTYPE_VECTOR2}, {"zoom", VARTYPE_FLOAT}};
    return {};
}

// Holds the engine's view of a constant, its type and register, along with the D3DX description,
// which is kept for its element count.
struct Declared {
    VarType type;
    int reg;
    D3DXCONSTANT_DESC desc;
};

// One source compiled as the engine compiles it, with the constants as the engine reads them.
struct Built {
    // Build overwrites this with the compiler's result.
    HRESULT result = E_FAIL;
    std::string errors;
    std::vector<uint8_t> code;
    // Holds the constants the engine classified, by name. Names that D3DX reports but findConstant
    // does not know go to unclassified.
    std::map<std::string, Declared> constants;
    std::vector<std::string> unclassified;

    // Returns the constant's register, or -1 when the source does not declare it. A type that
    // differs from the one being sent records a failure and also returns -1, so callers skip
    // sending rather than fill a register with the wrong kind of value.
    int reg(const std::string& name, VarType type) const
    {
        auto found = constants.find(name);
        if (found == constants.end())
            return -1;
        EXPECT_EQ(found->second.type, type) << name << " is declared with another type than it is sent";
        return found->second.type == type ? found->second.reg : -1;
    }
};

const Built& Build(const std::string& file)
{
    // Keeps one Built per file for the whole test run. operator[] makes an empty slot, which is
    // filled in place. The returned reference stays valid because map nodes never move and the
    // unique_ptr owns the object.
    static std::map<std::string, std::unique_ptr<Built>> cache;
    std::unique_ptr<Built>& slot = cache[file];
    if (slot)
        return *slot;
    slot.reset(new Built);
    // substr(size - 4) needs a name of at least four characters, and every name listed here has
    // that.
    const bool vertex = file.substr(file.size() - 4) == ".vsh";
    LPD3DXBUFFER code = nullptr, errors = nullptr;
    LPD3DXCONSTANTTABLE table = nullptr;
    // Compiles with entry point main, profile vs_2_0 or ps_2_0, no macros, no include handler and
    // no flags. Any text the compiler returns is kept in errors, even when compilation succeeds.
    slot->result = D3DXCompileShaderFromFileA((kShaderDir + "/" + file).c_str(), nullptr, nullptr, "main",
                                              vertex ? "vs_2_0" : "ps_2_0", 0, &code, &errors, &table);
    if (errors) {
        slot->errors = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    if (code) {
        const uint8_t* bytes = static_cast<const uint8_t*>(code->GetBufferPointer());
        // The bytecode is copied out so the D3DX buffer can be released at once; DeviceShaders
        // later creates device shaders from these bytes.
        slot->code.assign(bytes, bytes + code->GetBufferSize());
        code->Release();
    }
    if (table) {
        // A throwaway engine shader named read receives the table through ReadConstantTable. Each
        // D3DX constant is then looked up in it by name, so the result is what the engine itself
        // would see.
        std::unique_ptr<ShaderBase> shader;
        if (vertex)
            shader.reset(new VertexShaderD3D("read"));
        else
            shader.reset(new FragmentShaderD3D("read"));
        ReadConstantTable(shader.get(), table);
        D3DXCONSTANTTABLE_DESC tableDesc{};
        table->GetDesc(&tableDesc);
        for (UINT i = 0; i < tableDesc.Constants; ++i) {
            D3DXCONSTANT_DESC desc{};
            UINT count = 1;
            // GetConstant with a null parent yields the i-th top-level constant; count 1 asks for
            // a single description.
            table->GetConstantDesc(table->GetConstant(nullptr, i), &desc, &count);
            ShaderConstantDecl* decl = shader->findConstant(desc.Name);
            if (decl)
                slot->constants[desc.Name] = Declared{decl->getType(), decl->getRegister(), desc};
            else
                slot->unclassified.push_back(desc.Name);
        }
        table->Release();
    }
    return *slot;
}

}

TEST(BuiltinShaders, EverySourceCompilesAndDeclaresOnlyWhatItsPassesSend)
{
    std::set<std::string> files;
    for (const ShaderRow& row : kShaders)
        files.insert(row.file);
    EXPECT_EQ(files.size(), 18u);  // the debug vertex shader shares Ambient.vsh
    for (const ShaderRow& row : kShaders) {
        SCOPED_TRACE(row.file);
        const Built& built = Build(row.file);
        // ASSERT returns from the whole test, so the first source that fails to compile stops it
        // and prints the compiler's message.
        ASSERT_EQ(built.result, S_OK) << built.errors;
        EXPECT_FALSE(built.code.empty());
        // gtest builds the message only on failure, so front() is read only when the list is not
        // empty.
        EXPECT_TRUE(built.unclassified.empty()) << built.unclassified.front() << " can receive no value";
        // Collects everything that may reach this source: its stage's automatic set plus its
        // passes' material variables.
        Names sent = row.vertex ? kVertexAutomatic : kPixelAutomatic;
        const Names variables = MaterialVariables(row.file);
        sent.insert(variables.begin(), variables.end());
        for (const auto& constant : built.constants) {
            SCOPED_TRACE(constant.first);
            auto expected = sent.find(constant.first);
            // A declared name outside that set could never receive a value.
            ASSERT_NE(expected, sent.end()) << "not sent to this shader";
            EXPECT_EQ(constant.second.type, expected->second);
            EXPECT_EQ(constant.second.desc.Elements, 1u);
            // Matrices are sent only through vertexMatrix, which looks in the vertex shader, and
            // samplers only through texture, which looks in the pixel shader.
            if (!row.vertex) {
                EXPECT_NE(constant.second.type, VARTYPE_MATRIX4);
            } else {
                EXPECT_NE(constant.second.type, VARTYPE_SAMPLER);
            }
        }
        // What the shader must take to draw at all.
        for (const auto& variable : variables)
            EXPECT_TRUE(built.constants.count(variable.first)) << variable.first << " is not declared";
    }
    // Spot checks pin particular declarations the drawing tests below rely on. Examples are Ka in
    // subtract.psh, which the bright-pass test sends, and the four constants the shadow test sends
    // to PointShadow.vsh.
    EXPECT_TRUE(Build("Ambient.psh").constants.count("lightAmbient"));
    EXPECT_FALSE(Build("Ambient.psh").constants.count("Ka"));
    EXPECT_TRUE(Build("subtract.psh").constants.count("Ka"));
    EXPECT_FALSE(Build("PointPhong.psh").constants.count("attenuationMap"));
    for (const char* name : {"shininess", "lightAttenuation", "lightSquaredAttenuation", "Kd", "Ks"})
        EXPECT_TRUE(Build("PointPhong.psh").constants.count(name)) << name;
    for (const char* name : {"lightPosition", "extrusionFactor", "transform", "worldTransform"})
        EXPECT_TRUE(Build("PointShadow.vsh").constants.count(name)) << name;
}

namespace {

// Holds a vertex and a pixel shader created from cached bytecode; vs and ps point into Build's
// cache, which lives for the whole run. The destructor unbinds both stages before releasing them,
// so the device is never left with a released shader bound.
struct DeviceShaders {
    IDirect3DVertexShader9* vertex = nullptr;
    IDirect3DPixelShader9* pixel = nullptr;
    const Built* vs = nullptr;
    const Built* ps = nullptr;
    OffscreenDevice* device = nullptr;

    DeviceShaders(OffscreenDevice& d, const std::string& vertexFile, const std::string& pixelFile) : device(&d)
    {
        vs = &Build(vertexFile);
        ps = &Build(pixelFile);
        // A failed create is recorded but leaves the pointer null; only the linking test asserts
        // that both exist before binding.
        EXPECT_EQ(d->CreateVertexShader(reinterpret_cast<const DWORD*>(vs->code.data()), &vertex), D3D_OK)
            << vertexFile;
        EXPECT_EQ(d->CreatePixelShader(reinterpret_cast<const DWORD*>(ps->code.data()), &pixel), D3D_OK) << pixelFile;
    }
    ~DeviceShaders()
    {
        (*device)->SetVertexShader(nullptr);
        (*device)->SetPixelShader(nullptr);
        if (vertex)
            vertex->Release();
        if (pixel)
            pixel->Release();
    }
    // Direct3D 9 keeps shader constants and sampler state on the device rather than in the shader,
    // so the helpers below may run before or after bind.
    void bind() const
    {
        EXPECT_EQ((*device)->SetVertexShader(vertex), D3D_OK);
        EXPECT_EQ((*device)->SetPixelShader(pixel), D3D_OK);
    }

    // As the renderer sets a variable: skipped when not declared; a float fills four
    // components, vectors are padded with zeros.
    void set(bool onVertex, const std::string& name, VarType type, std::vector<float> values) const
    {
        // The register comes from that stage's cached table. A name the shader does not declare is
        // skipped silently, as the renderer skips it.
        const int r = (onVertex ? vs : ps)->reg(name, type);
        if (r < 0)
            return;
        // A float fills all four components, so zoom 2 becomes (2, 2, 2, 2). Shorter vectors are
        // padded with zeros, so centre (0.5, -0.25) goes as (0.5, -0.25, 0, 0). values must hold
        // at least one element.
        if (type == VARTYPE_FLOAT)
            values.assign(4, values[0]);
        values.resize(4, 0.0f);
        const HRESULT hr = onVertex ? (*device)->SetVertexShaderConstantF(UINT(r), values.data(), 1)
                                    : (*device)->SetPixelShaderConstantF(UINT(r), values.data(), 1);
        EXPECT_EQ(hr, D3D_OK) << name;
    }
    void vertexConstant(const std::string& name, VarType type, std::vector<float> values) const
    {
        set(true, name, type, std::move(values));
    }
    void pixelConstant(const std::string& name, VarType type, std::vector<float> values) const
    {
        set(false, name, type, std::move(values));
    }
    // A row-major matrix (column vectors), sent transposed as the renderer sends it.
    void vertexMatrix(const std::string& name, const float* m) const
    {
        // Only the vertex shader is searched. transposed[4·row + column] takes m[4·column + row],
        // so the translation m[3] lands in transposed[12], the first component of the fourth of
        // the four registers sent.
        const int r = vs->reg(name, VARTYPE_MATRIX4);
        if (r < 0)
            return;
        float transposed[16];
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transposed[4 * row + column] = m[4 * column + row];
        EXPECT_EQ((*device)->SetVertexShaderConstantF(UINT(r), transposed, 4), D3D_OK) << name;
    }
    // The sampler's register is also its texture stage. It gets the filter asked for, no mipmaps,
    // and clamped addressing, so coordinates outside [0, 1] repeat the edge texel instead of
    // wrapping.
    void texture(const std::string& sampler, IDirect3DTexture9* texture, D3DTEXTUREFILTERTYPE filter) const
    {
        const int r = ps->reg(sampler, VARTYPE_SAMPLER);
        if (r < 0)
            return;
        EXPECT_EQ((*device)->SetTexture(DWORD(r), texture), D3D_OK);
        (*device)->SetSamplerState(DWORD(r), D3DSAMP_MAGFILTER, filter);
        (*device)->SetSamplerState(DWORD(r), D3DSAMP_MINFILTER, filter);
        (*device)->SetSamplerState(DWORD(r), D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        (*device)->SetSamplerState(DWORD(r), D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        (*device)->SetSamplerState(DWORD(r), D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Makes a one-level managed A8R8G8B8 texture filled from argb, which holds width × height pixels
// row by row from the top.
struct Texture {
    IDirect3DTexture9* texture = nullptr;
    Texture(OffscreenDevice& device, UINT width, UINT height, const std::vector<uint32_t>& argb)
    {
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &argb[y * width], width * 4);
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    }
    ~Texture()
    {
        if (texture)
            texture->Release();
    }
};

int Channel(uint32_t pixel, int shift)
{
    // A shift of 16 gives red, 8 gives green and 0 gives blue of an A8R8G8B8 pixel.
    return int((pixel >> shift) & 0xFF);
}
int Red(uint32_t p) { return Channel(p, 16); }
int Green(uint32_t p) { return Channel(p, 8); }
int Blue(uint32_t p) { return Channel(p, 0); }

// Keeps what a test drew in the build's pictures folder, for looking at it.
void SavePicture(OffscreenDevice& device, const std::string& name)
{
    const std::vector<uint32_t> pixels = device.readTarget();
    Bytes rgba;
    // The target's ARGB pixels are reordered into RGBA with alpha forced to 255, so the saved
    // picture is opaque whatever alpha the target holds.
    for (uint32_t p : pixels) {
        rgba.push_back(uint8_t(Red(p)));
        rgba.push_back(uint8_t(Green(p)));
        rgba.push_back(uint8_t(Blue(p)));
        rgba.push_back(255);
    }
    std::filesystem::create_directories(V3D_PICTURE_DIR);
    WriteFile(std::string(V3D_PICTURE_DIR) + "/shader_" + name + ".png",
              EncodePNG(int(device.width()), int(device.height()), PNGOptions(PNG_COLOR_TYPE_RGBA), rgba));
}

void Clear(OffscreenDevice& device, D3DCOLOR colour)
{
    // Clears colour, depth to 1.0 and stencil to 0. The lighting pass lights only pixels whose
    // stencil still equals 0, and a depth of 1.0 lets the first pass's LESSEQUAL test pass
    // everywhere.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, 1.0f, 0),
              D3D_OK);
}

// Screen-quad state of the overlay-derived passes.
void ScreenQuadState(OffscreenDevice& device, bool blend, D3DBLEND source = D3DBLEND_ONE,
                     D3DBLEND destination = D3DBLEND_ONE)
{
    // Depth test and depth writes are off and nothing is culled, so the quad covers the screen
    // whatever its winding. Blend factors are set even when blending is off; the default ONE and
    // ONE adds to the target.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? TRUE : FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);
}

// The filters' full-screen quad, with the engine's vertex layout and corner order.
std::vector<TestVertex> ScreenQuad()
{
    // Clip (-1, 1), the top left, carries texture (0, 0), and clip (1, -1) carries (1, 1).
    const TestVertex v[4] = {{-1, 1, 0, 0xFFFFFFFF, 0, 0},
                             {1, 1, 0, 0xFFFFFFFF, 1, 0},
                             {-1, -1, 0, 0xFFFFFFFF, 0, 1},
                             {1, -1, 0, 0xFFFFFFFF, 1, 1}};
    // Two triangles, 3-1-0 and 2-3-0, share the diagonal from vertex 3 to vertex 0.
    return {v[3], v[1], v[0], v[2], v[3], v[0]};
}

}

TEST(BuiltinShaders, EveryPairThePassesCombineLinksAndDraws)
{
    OffscreenDevice device(8, 8);
    for (const PassRow& pass : kPasses) {
        SCOPED_TRACE(pass.name);
        // Each pair is destroyed at the end of its iteration, which unbinds both stages before the
        // next pair is created.
        DeviceShaders shaders(device, pass.vertex, pass.pixel);
        ASSERT_TRUE(shaders.vertex && shaders.pixel);
        shaders.bind();
        ScreenQuadState(device, false);
        Clear(device, 0xFF000000);
        // A pair that does not link is reported and drawn by the fixed program instead.
        testing::internal::CaptureStderr();
        device.draw(ScreenQuad());
        // readTarget runs inside the capture too, so a report made while the drawn picture is read
        // back is also caught.
        device.readTarget();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(BuiltinShaders, OverlayShowsThePictureThroughTheMaskEdgeFadedByKa)
{
    OffscreenDevice device(16, 16);
    DeviceShaders shaders(device, "overlay.vsh", "overlay.psh");
    // The picture's alpha is 0, as the engine loads every picture without a mask.
    std::vector<uint32_t> mask(16 * 16), picture(16 * 16, 0x00FF8000);
    // The mask is opaque white for x < 8 and transparent black beyond. The picture has red 0xFF
    // and green 0x80, with alpha 0.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            mask[y * 16 + x] = x < 8 ? 0xFFFFFFFF : 0x00000000;
    Texture maskTexture(device, 16, 16, mask), pictureTexture(device, 16, 16, picture);
    // kA scales the output. left is the red expected on the masked-in half; green is expected at
    // half of it, since the picture's green is 0x80.
    const struct {
        float kA[4];
        int left;  // red of the masked-in half
    } cases[] = {
        {{1, 1, 1, 1}, 255},
        {{1, 1, 1, 0}, 255},        // an alpha of 0 in kA still shows
        {{0.5f, 0.5f, 0.5f, 0}, 128},
        {{-0.4f, -0.4f, -0.4f, -0.4f}, 0},  // the credits start below zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kA[0]);
        shaders.bind();
        // Blends by source alpha onto the black clear, so the expected reds below hold only if the
        // shader's output alpha is not the picture's alpha of 0.
        ScreenQuadState(device, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        shaders.vertexMatrix("overlayTransform", kIdentity);
        shaders.pixelConstant("kA", VARTYPE_VECTOR4, {c.kA[0], c.kA[1], c.kA[2], c.kA[3]});
        shaders.texture("ambientMap", maskTexture.texture, D3DTEXF_POINT);
        shaders.texture("diffuseMap", pictureTexture.texture, D3DTEXF_POINT);
        Clear(device, 0xFF000000);
        device.draw(ScreenQuad());
        if (c.kA[3] == 0 && c.kA[0] == 1)
            SavePicture(device, "overlay");
        const std::vector<uint32_t> pixels = device.readTarget();
        // Checks rows 0, 5, 10 and 15. Column 7 is the last masked-in pixel; column 8 is the first
        // masked-out one and must stay black. With kA 0.5, red is about 128 and green about 64.
        for (int y = 0; y < 16; y += 5) {
            EXPECT_NEAR(Red(pixels[y * 16 + 7]), c.left, 2);
            EXPECT_NEAR(Green(pixels[y * 16 + 7]), c.left / 2, 2);
            EXPECT_EQ(pixels[y * 16 + 8] & 0xFFFFFF, 0u);
        }
    }

    // The overlay's transform places the quad: moved right by half the screen.
    float moved[16];
    std::memcpy(moved, kIdentity, sizeof moved);
    // moved[3] is the x translation: one clip unit is half the two-unit screen width, so the quad
    // covers pixels 8 to 15 and pixel 3 stays black. Pixel 15 samples u = 7.5 / 16, just below the
    // mask edge at 0.5. kA is sent again because the last case left it negative.
    moved[3] = 1.0f;
    shaders.vertexMatrix("overlayTransform", moved);
    shaders.pixelConstant("kA", VARTYPE_VECTOR4, {1, 1, 1, 1});
    Clear(device, 0xFF000000);
    device.draw(ScreenQuad());
    const std::vector<uint32_t> pixels = device.readTarget();
    EXPECT_EQ(pixels[8 * 16 + 3] & 0xFFFFFF, 0u);
    EXPECT_EQ(Red(pixels[8 * 16 + 9]), 255);
    EXPECT_EQ(Red(pixels[8 * 16 + 15]), 255);  // u just below the mask edge
}

TEST(BuiltinShaders, BlurAveragesEightTapsAtTheOffsets)
{
    OffscreenDevice device(16, 16);
    DeviceShaders shaders(device, "blur.vsh", "blur.psh");
    // The source is black except for one white column at x = 8.
    std::vector<uint32_t> line(16 * 16, 0xFF000000);
    for (int y = 0; y < 16; ++y)
        line[y * 16 + 8] = 0xFFFFFFFF;
    Texture source(device, 16, 16, line);
    shaders.bind();
    ScreenQuadState(device, false);
    // The horizontal pass at a scale that makes one step one texel: taps at -4 to +3 texels.
    const float scale = 12.5f;
    // 12.5 × 0.005 = 0.0625 = 1/16, one texel of the 16-wide texture, so offset i is i - 4 texels.
    for (int i = 0; i < 8; ++i)
        shaders.vertexConstant("offset" + std::to_string(i), VARTYPE_VECTOR2, {(i - 4) * scale * 0.005f, 0});
    shaders.texture("ambientMap", source.texture, D3DTEXF_POINT);
    Clear(device, 0xFF000000);
    device.draw(ScreenQuad());
    SavePicture(device, "blur");
    const std::vector<uint32_t> pixels = device.readTarget();
    for (int x = 0; x < 16; ++x) {
        SCOPED_TRACE(x);
        // Output x reads texels x - 4 to x + 3; the white column 8 is one of eight for x = 5 to 12.
        const int expected = x >= 5 && x <= 12 ? 32 : 0;
        // One white tap in eight averages to 255 / 8 ≈ 32. The column is white in every channel,
        // so red on row 4 and blue on row 11 agree.
        EXPECT_NEAR(Red(pixels[4 * 16 + x]), expected, 1);
        EXPECT_NEAR(Blue(pixels[11 * 16 + x]), expected, 1);
    }
}

TEST(BuiltinShaders, BrightPassKeepsOnlyWhatLiesAboveTheThreshold)
{
    OffscreenDevice device(16, 16);
    DeviceShaders shaders(device, "transformed.vsh", "subtract.psh");
    const uint8_t levels[4] = {128, 178, 217, 255};  // 0.5, 0.7, 0.85, 1.0
    std::vector<uint32_t> bands(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Four bands, each four pixels wide: x / 4 picks the level, the same grey in all three
            // channels.
            const uint32_t l = levels[x / 4];
            bands[y * 16 + x] = 0xFF000000 | l << 16 | l << 8 | l;
        }
    Texture source(device, 16, 16, bands);
    shaders.bind();
    ScreenQuadState(device, false);
    // The glow's threshold 0.7: the ambient colour is one minus it.
    shaders.pixelConstant("Ka", VARTYPE_VECTOR4, {0.3f, 0.3f, 0.3f, 1});
    shaders.texture("ambientMap", source.texture, D3DTEXF_POINT);
    Clear(device, 0xFF000000);
    device.draw(ScreenQuad());
    SavePicture(device, "subtract");
    const std::vector<uint32_t> pixels = device.readTarget();
    // The four samples fall one in each band. The expectations fit (c − 0.7) / 0.3 with negatives
    // cut to zero: 0.85 gives 0.5, about 128, and 1.0 gives 1, which is 255.
    EXPECT_EQ(Red(pixels[8 * 16 + 1]), 0);
    EXPECT_LE(Red(pixels[8 * 16 + 5]), 2);  // at the threshold
    EXPECT_NEAR(Red(pixels[8 * 16 + 9]), 128, 4);
    EXPECT_EQ(Red(pixels[8 * 16 + 13]), 255);
    EXPECT_EQ(Green(pixels[8 * 16 + 13]), 255);
}

TEST(BuiltinShaders, RadialZoomKeepsItsCentreWhereItIs)
{
    OffscreenDevice device(32, 32);
    DeviceShaders shaders(device, "radial.vsh", "Ambient.psh");
    std::vector<uint32_t> gradient(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            gradient[y * 32 + x] = 0xFF000000 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8;
    Texture source(device, 32, 32, gradient);
    shaders.bind();
    // Blending ONE and ONE adds the two copies, each halved by lightAmbient 0.5, so where the
    // copies agree the sum restores the texel.
    ScreenQuadState(device, true);
    shaders.pixelConstant("lightAmbient", VARTYPE_VECTOR4, {0.5f, 0.5f, 0.5f, 0.5f});
    shaders.vertexConstant("center", VARTYPE_VECTOR2, {0.5f, -0.25f});
    shaders.texture("ambientMap", source.texture, D3DTEXF_POINT);
    Clear(device, 0xFF000000);
    // A radial pass: the copy at zoom 1, then the zoomed copy over it.
    shaders.vertexConstant("zoom", VARTYPE_FLOAT, {1.0f});
    device.draw(ScreenQuad());
    shaders.vertexConstant("zoom", VARTYPE_FLOAT, {2.0f});
    device.draw(ScreenQuad());
    SavePicture(device, "radial");
    const std::vector<uint32_t> pixels = device.readTarget();
    // Clip (0.5, -0.25) is pixel (24, 20): both copies agree there and the halves add to the texel.
    auto texel = [&](int x, int y) { return gradient[y * 32 + x]; };
    // Pixel x = (0.5 + 1) / 2 × 32 = 24, and y = (1 + 0.25) / 2 × 32 = 20.
    const uint32_t centre = pixels[20 * 32 + 24];
    EXPECT_NEAR(Red(centre), Red(texel(24, 20)), 2);
    EXPECT_NEAR(Green(centre), Green(texel(24, 20)), 2);
    // Eight pixels left of the centre, the zoomed copy shows the texel four to the left.
    const uint32_t left = pixels[20 * 32 + 16];
    // At pixel 16 the unzoomed copy shows texel 16 (red 128) and the zoomed copy shows texel 20
    // (red 160), so the halves add to 144.
    EXPECT_NEAR(Red(left), (Red(texel(16, 20)) + Red(texel(20, 20))) / 2, 2);
}

namespace {

// Triangles from one vertex stream laid out by the given declaration.
void DrawStream(OffscreenDevice& device, const D3DVERTEXELEMENT9* elements, UINT stream, const void* vertices,
                UINT count, UINT stride)
{
    // Makes a new declaration and a write-only default-pool vertex buffer for each call, both
    // released after the draw, with the stream unbound first. count / 3 triangles are drawn, so
    // vertices beyond the last whole triangle are ignored.
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT bytes = count * stride;
    ASSERT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices, bytes);
    buffer->Unlock();
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(stream, buffer, 0, stride);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, count / 3), D3D_OK);
    device->SetStreamSource(stream, nullptr, 0, 0);
    buffer->Release();
    declaration->Release();
}

// Position, normal, texture coordinates.
struct LitVertex {
    // 32 bytes, matching the declaration offsets 0, 12 and 24 in DrawLit.
    float x, y, z, nx, ny, nz, u, v;
};

void DrawLit(OffscreenDevice& device, const std::vector<LitVertex>& vertices)
{
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    DrawStream(device, elements, 0, vertices.data(), UINT(vertices.size()), sizeof(LitVertex));
}

// The shadow stream: four floats a vertex.
void DrawShadowStream(OffscreenDevice& device, const std::vector<float>& xyzw)
{
    // Uses stream 1, with a float4 position per vertex, 16 bytes each. In the shadow test w is 1
    // for a kept vertex and 0 for an extruded one.
    const D3DVERTEXELEMENT9 elements[] = {
        {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    DrawStream(device, elements, 1, xyzw.data(), UINT(xyzw.size() / 4), 16);
}

std::vector<LitVertex> Sphere(float radius, int rings, int segments)
{
    const float pi = 3.14159265f;
    auto at = [&](int ring, int segment) {
        // theta runs from the top pole (ring 0, at y = radius) to the bottom (ring rings), and phi
        // goes round the y axis. The normal is the unit direction and the position is that
        // direction times radius.
        const float theta = pi * float(ring) / float(rings), phi = 2 * pi * float(segment) / float(segments);
        const float nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta), nz = std::sin(theta) * std::sin(phi);
        return LitVertex{radius * nx, radius * ny, radius * nz, nx, ny, nz, float(segment) / float(segments),
                         float(ring) / float(rings)};
    };
    std::vector<LitVertex> v;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Each ring-by-segment cell becomes the triangles a-b-c and c-b-d, six vertices, so 24
            // rings and 48 segments give 6912 vertices.
            const LitVertex a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            v.insert(v.end(), {a, b, c, c, b, d});
        }
    return v;
}

// A box's faces as quads with outward normals, corners wound the same way seen from outside.
struct Face {
    float normal[3];
    float corners[4][3];
};

// Builds the six faces of a cube of half-size h about the origin. For the x axis, u is y and w is
// z, so the +x face's corners are (h, -h, -h), (h, h, -h), (h, h, h) and (h, -h, h).
std::vector<Face> Box(float h)
{
    std::vector<Face> faces;
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            Face f{};
            const float* n = axes[axis];
            const float* u = axes[(axis + 1) % 3];
            const float* w = axes[(axis + 2) % 3];
            const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 3; ++k)
                f.normal[k] = sign * n[k];
            for (int c = 0; c < 4; ++c) {
                // Mirrored faces reverse their order to keep the winding.
                const int i = sign > 0 ? c : 3 - c;
                for (int k = 0; k < 3; ++k)
                    f.corners[c][k] = h * (sign * n[k] + su[i] * u[k] + sw[i] * w[k]);
            }
            faces.push_back(f);
        }
    return faces;
}

void AddQuad(std::vector<LitVertex>& v, const Face& f)
{
    auto vertex = [&](int c) {
        return LitVertex{f.corners[c][0], f.corners[c][1], f.corners[c][2], f.normal[0], f.normal[1], f.normal[2], 0, 0};
    };
    // Makes triangles 0-1-2 and 0-2-3, with every vertex carrying the face normal and texture
    // coordinate (0, 0).
    v.insert(v.end(), {vertex(0), vertex(1), vertex(2), vertex(0), vertex(2), vertex(3)});
}

// An orthographic look along +z: x and y scaled, z from [-4, 4] into [0, 1].
void Orthographic(float scale, float* m)
{
    // The matrix is row-major for column vectors, with z' = 0.125 z + 0.5, so z = -4 maps to 0 and
    // z = 4 to 1. With scale 0.8, object x 1 lands at clip 0.8.
    const float t[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 0.125f, 0.5f, 0, 0, 0, 1};
    std::memcpy(m, t, sizeof t);
}

void DepthState(OffscreenDevice& device, bool write)
{
    // LESSEQUAL lets a later pass that draws the same surfaces at equal depth pass. The additive
    // passes turn writes off so they keep the depth the first pass laid.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ZWRITEENABLE, write ? TRUE : FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

struct LitScene {
    float transform[16];
    float light[3];
    // The camera sits at z -500, looking along +z and in front of everything drawn.
    float view[3] = {0, 0, -500};
};

void AmbientPass(OffscreenDevice& device, const LitScene& scene, IDirect3DTexture9* white,
                 const std::vector<LitVertex>& geometry)
{
    DeviceShaders ambient(device, "Ambient.vsh", "Ambient.psh");
    ambient.bind();
    DepthState(device, true);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    ambient.vertexMatrix("transform", scene.transform);
    // 0.15 of the white map gives about 0.15 × 255 ≈ 38 red, the baseline the lighting tests
    // compare against.
    ambient.pixelConstant("lightAmbient", VARTYPE_VECTOR4, {0.15f, 0.15f, 0.15f, 1});
    ambient.texture("ambientMap", white, D3DTEXF_POINT);
    DrawLit(device, geometry);
}

void LightingPass(OffscreenDevice& device, const LitScene& scene, IDirect3DTexture9* white,
                  const std::vector<LitVertex>& geometry)
{
    DeviceShaders light(device, "PointPhong.vsh", "PointPhong.psh");
    light.bind();
    DepthState(device, false);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // Stencil EQUAL 0 lights only pixels the shadow pass left at 0. With no shadow pass every
    // pixel passes, since Clear sets the stencil to 0.
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILREF, 0);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    // Restores writing to all four channels after the shadow pass turned colour writes off.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    light.vertexMatrix("transform", scene.transform);
    light.vertexMatrix("worldTransform", kIdentity);
    light.vertexConstant("lightPosition", VARTYPE_VECTOR3, {scene.light[0], scene.light[1], scene.light[2]});
    light.vertexConstant("viewPosition", VARTYPE_VECTOR3, {scene.view[0], scene.view[1], scene.view[2]});
    // The world transform is the identity here, so object-space and world-space positions are sent
    // alike. Constants a source does not declare are skipped by set.
    light.vertexConstant("osLightPosition", VARTYPE_VECTOR4, {scene.light[0], scene.light[1], scene.light[2], 1});
    light.vertexConstant("osViewPosition", VARTYPE_VECTOR4, {scene.view[0], scene.view[1], scene.view[2], 1});
    light.pixelConstant("lightDiffuse", VARTYPE_VECTOR4, {1, 1, 1, 1});
    light.pixelConstant("lightSpecular", VARTYPE_VECTOR4, {0.4f, 0.4f, 0.4f, 1});
    light.pixelConstant("lightAttenuation", VARTYPE_FLOAT, {1.0f});
    light.pixelConstant("lightSquaredAttenuation", VARTYPE_FLOAT, {1e-7f});
    light.pixelConstant("Ka", VARTYPE_VECTOR4, {0.2f, 0.2f, 0.2f, 0.2f});
    light.pixelConstant("Kd", VARTYPE_VECTOR4, {0.8f, 0.8f, 0.8f, 1});
    light.pixelConstant("Ks", VARTYPE_VECTOR4, {1, 1, 1, 1});
    light.pixelConstant("shininess", VARTYPE_FLOAT, {15.0f});
    for (const char* map : {"ambientMap", "diffuseMap", "specularMap"})
        light.texture(map, white, D3DTEXF_POINT);
    DrawLit(device, geometry);
    // The stencil test is switched off again so later passes are not filtered by it.
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
}

}

TEST(BuiltinShaders, PointLightLightsTheSideOfASphereThatFacesIt)
{
    OffscreenDevice device(64, 64);
    Texture white(device, 1, 1, {0xFFFFFFFF});
    LitScene scene;
    // The unit sphere at scale 0.8 spans clip -0.8 to 0.8, which is pixels about 6 to 58 of 64.
    Orthographic(0.8f, scene.transform);
    // A point light at the production's distances, to the right of and in front of the sphere.
    scene.light[0] = 300;
    scene.light[1] = 0;
    scene.light[2] = -300;
    const std::vector<LitVertex> sphere = Sphere(1.0f, 24, 48);
    Clear(device, 0xFF000000);
    AmbientPass(device, scene, white.texture, sphere);
    // Keeps the picture after the ambient pass alone, to show later that the lighting pass added
    // nothing at the unlit edge.
    const std::vector<uint32_t> ambientOnly = device.readTarget();
    LightingPass(device, scene, white.texture, sphere);
    SavePicture(device, "sphere");
    const std::vector<uint32_t> pixels = device.readTarget();

    // Converts a pixel centre to clip and then to object space: pixel 7 gives (7.5 / 64 × 2 − 1) /
    // 0.8 ≈ −0.957.
    auto objectX = [](int px) { return ((px + 0.5f) / 64 * 2 - 1) / 0.8f; };
    EXPECT_EQ(pixels[2 * 64 + 2] & 0xFFFFFF, 0u);  // outside the sphere
    // The far left faces away: only the ambient pass.
    const int leftEdge = 7;  // object x about -0.96
    ASSERT_LT(objectX(leftEdge), -0.9f);
    ASSERT_GT(objectX(leftEdge), -0.99f);
    EXPECT_NEAR(Red(pixels[32 * 64 + leftEdge]), 38, 2);
    // Equal to the ambient-only picture, so the lighting pass added nothing there.
    EXPECT_EQ(pixels[32 * 64 + leftEdge], ambientOnly[32 * 64 + leftEdge]);
    // The right half faces the light; every pixel of it gets light (the lighting pass meets the
    // ambient pass's depth exactly).
    for (int y = 20; y < 44; ++y)
        for (int x = 36; x < 52; ++x) {
            const float ox = objectX(x), oy = -objectX(y);
            // Pixel y grows downward, so oy is negated. Points beyond radius √0.8, near the rim,
            // are skipped.
            if (ox * ox + oy * oy > 0.8f)
                continue;
            // Each lit pixel must be more than 60 above the ambient 38.
            EXPECT_GT(Red(pixels[y * 64 + x]), 38 + 60) << x << "," << y;
        }
    EXPECT_GT(Red(pixels[32 * 64 + 45]), 160);
    // Grey light on a white surface stays grey.
    EXPECT_EQ(Red(pixels[32 * 64 + 45]), Blue(pixels[32 * 64 + 45]));
}

TEST(BuiltinShaders, ShadowVolumeDarkensTheFloorBehindABox)
{
    OffscreenDevice device(64, 64);
    Texture white(device, 1, 1, {0xFFFFFFFF});
    LitScene scene;
    // Scale 0.25 fits object -4 to 4 on screen, and the light sits at the left front. The box has
    // half-size 0.5 at the origin, and the floor at z = 2 faces -z across the whole view.
    Orthographic(0.25f, scene.transform);
    scene.light[0] = -3;
    scene.light[1] = 0;
    scene.light[2] = -3;
    const std::vector<Face> box = Box(0.5f);
    std::vector<LitVertex> geometry;
    for (const Face& f : box)
        AddQuad(geometry, f);
    Face floor{{0, 0, -1}, {{-4, -4, 2}, {4, -4, 2}, {4, 4, 2}, {-4, 4, 2}}};
    AddQuad(geometry, floor);

    // The shadow stream of the box: every edge of a face that sees the light, as a quad
    // between its kept (w = 1) and extruded (w = 0) copies; inner edges cancel.
    std::vector<float> volume;
    // With the light at (-3, 0, -3), only two faces see it. The -x face gives normal · (light −
    // corner) = 2.5, and so does the -z face. The +x face and both y faces give negative values.
    // Edge-on faces, at 0, are skipped.
    for (const Face& f : box) {
        const float* c = f.corners[0];
        const float toLight = f.normal[0] * (scene.light[0] - c[0]) + f.normal[1] * (scene.light[1] - c[1]) +
                              f.normal[2] * (scene.light[2] - c[2]);
        if (toLight <= 0)
            continue;
        for (int e = 0; e < 4; ++e) {
            const float* a = f.corners[e];
            const float* b = f.corners[(e + 1) % 4];
            // Each edge gives two triangles, a-b-b' and a-b'-a', where the primed corners are the
            // w = 0 copies.
            const float quad[6][4] = {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}, {b[0], b[1], b[2], 0},
                                      {a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 0}, {a[0], a[1], a[2], 0}};
            for (const auto& v : quad)
                volume.insert(volume.end(), v, v + 4);
        }
    }

    // The volume drawn as the renderer draws a model placed by its world matrix: object
    // coordinates lifted by shift, the world matrix bringing them back.
    auto draw = [&](float shift) {
        // Every y, the second of each four floats, is lowered by shift, and the world matrix's y
        // translation world[7] raises it back. World positions are therefore the same for any
        // shift.
        std::vector<float> objectVolume = volume;
        for (size_t i = 1; i < objectVolume.size(); i += 4)
            objectVolume[i] -= shift;
        float world[16], transform[16];
        std::memcpy(world, kIdentity, sizeof world);
        world[7] = shift;
        // transform = scene.transform × world in row-major order: element (r, c) sums scene(r, k)
        // × world(k, c).
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                transform[4 * r + c] = 0;
                for (int k = 0; k < 4; ++k)
                    transform[4 * r + c] += scene.transform[4 * r + k] * world[4 * k + c];
            }
        // The order matters: the ambient pass lays depth, the volume then marks only the stencil,
        // and the lighting pass lights where the stencil stayed 0.
        Clear(device, 0xFF000000);
        AmbientPass(device, scene, white.texture, geometry);
        DeviceShaders shadow(device, "PointShadow.vsh", "Shadow.psh");
        shadow.bind();
        DepthState(device, false);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Colour writes are off, so the volume changes only the stencil; with depth writes also
        // off, it does not hide the floor either.
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
        device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        // Faces that pass the depth test increment the stencil when clockwise and decrement it
        // when counter-clockwise. The floor behind the box must end non-zero, as the expectations
        // below check.
        device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
        device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
        device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
        shadow.vertexMatrix("transform", transform);
        shadow.vertexMatrix("projViewTransform", scene.transform);
        shadow.vertexMatrix("worldTransform", world);
        shadow.vertexConstant("lightPosition", VARTYPE_VECTOR3, {scene.light[0], scene.light[1], scene.light[2]});
        shadow.vertexConstant("extrusionFactor", VARTYPE_FLOAT, {100000.0f});
        DrawShadowStream(device, objectVolume);
        // Two-sided mode goes off before the lighting pass, which sets one-sided EQUAL 0.
        device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
        LightingPass(device, scene, white.texture, geometry);
        return device.readTarget();
    };
    // The volume drawn with its offset in the object coordinates and then with none must give the
    // same picture. At most 2 pixels may differ in red by more than 2.
    const std::vector<uint32_t> moved = draw(5.0f);
    const std::vector<uint32_t> pixels = draw(0.0f);
    SavePicture(device, "shadow");
    int differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        differing += std::abs(Red(pixels[i]) - Red(moved[i])) > 2;
    EXPECT_LE(differing, 2);

    // Floor point (x, y) is pixel ((0.25 x + 1) 32, (1 - 0.25 y) 32).
    const uint32_t behind = pixels[32 * 64 + 48];   // (2, 0): the ray from the light through the box
    // The point (-2, 0) is pixel (0.25 × -2 + 1) × 32 = 16. The point above, (2, 2.5), is row (1 −
    // 0.625) × 32 = 12.
    const uint32_t beside = pixels[32 * 64 + 16];   // (-2, 0)
    const uint32_t above = pixels[12 * 64 + 48];    // (2, 2.5)
    // Pixel 31 is object x ≈ −0.06, on the box's −z face, which faces the light.
    const uint32_t front = pixels[32 * 64 + 31];    // the box's face towards the camera
    // Behind the box only the ambient 38 remains; the other three points are lit.
    EXPECT_NEAR(Red(behind), 38, 2);
    EXPECT_GT(Red(beside), 38 + 100);
    EXPECT_GT(Red(above), 38 + 60);
    EXPECT_GT(Red(front), 38 + 60);
}

TEST(BuiltinShaders, MosaicShrinksAndStretchesAboutTheSameCorner)
{
    OffscreenDevice device(16, 16);
    std::vector<uint32_t> gradient(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            gradient[y * 16 + x] = 0xFF000000 | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8;
    Texture source(device, 16, 16, gradient);
    auto texel = [&](int x, int y) { return gradient[y * 16 + x] & 0xFFFFFF; };
    {
        DeviceShaders shrink(device, "mosaic1.vsh", "Ambient.psh");
        shrink.bind();
        ScreenQuadState(device, false);
        shrink.pixelConstant("lightAmbient", VARTYPE_VECTOR4, {1, 1, 1, 1});
        shrink.vertexConstant("scaleFactor", VARTYPE_VECTOR2, {0.5f, 0.5f});
        shrink.texture("ambientMap", source.texture, D3DTEXF_POINT);
        Clear(device, 0xFF000000);
        device.draw(ScreenQuad());
        const std::vector<uint32_t> pixels = device.readTarget();
        // The whole picture in the top-left quarter, every second texel.
        EXPECT_EQ(pixels[0] & 0xFFFFFF, texel(0, 0));
        // Each pixel steps two texels, so pixel (5, 3) shows texel (10, 6). Pixels outside the
        // top-left quarter stay black.
        EXPECT_EQ(pixels[3 * 16 + 5] & 0xFFFFFF, texel(10, 6));
        EXPECT_EQ(pixels[7 * 16 + 7] & 0xFFFFFF, texel(14, 14));
        EXPECT_EQ(pixels[8 * 16 + 8] & 0xFFFFFF, 0u);
        EXPECT_EQ(pixels[2 * 16 + 12] & 0xFFFFFF, 0u);
    }
    {
        DeviceShaders stretch(device, "mosaic.vsh", "Ambient.psh");
        stretch.bind();
        ScreenQuadState(device, false);
        stretch.pixelConstant("lightAmbient", VARTYPE_VECTOR4, {1, 1, 1, 1});
        stretch.vertexConstant("texScaleFactor", VARTYPE_VECTOR2, {0.5f, 0.5f});
        stretch.texture("ambientMap", source.texture, D3DTEXF_POINT);
        Clear(device, 0xFF000000);
        device.draw(ScreenQuad());
        SavePicture(device, "mosaic");
        const std::vector<uint32_t> pixels = device.readTarget();
        // The top-left quarter over the whole screen, each texel two pixels wide.
        EXPECT_EQ(pixels[0] & 0xFFFFFF, texel(0, 0));
        // Pixel (10, 6) has centre u = 10.5 / 16 ≈ 0.66, halved to 0.33, which is texel 5.25, so
        // texel 5. Row 6 likewise gives 6.5 / 16 × 0.5 × 16 = 3.25, so texel 3.
        EXPECT_EQ(pixels[6 * 16 + 10] & 0xFFFFFF, texel(5, 3));
        EXPECT_EQ(pixels[15 * 16 + 15] & 0xFFFFFF, texel(7, 7));
    }
}

namespace {

struct BlendVertex {
    // Two blend weights at offsets 32 and 36 make a 40-byte vertex.
    float x, y, z, nx, ny, nz, u, v, weight0, weight1;
};

void DrawBlended(OffscreenDevice& device, const std::vector<BlendVertex>& vertices)
{
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0},
        {0, 36, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 1},
        D3DDECL_END(),
    };
    DrawStream(device, elements, 0, vertices.data(), UINT(vertices.size()), sizeof(BlendVertex));
}

// A quad facing -z over x0..x1, y0..y1 whose vertices all carry the given weights.
void AddBlendQuad(std::vector<BlendVertex>& v, float x0, float x1, float y0, float y1, float w0, float w1)
{
    // The normal (0, 0, -1) faces the camera at -z.
    const BlendVertex a{x0, y0, 0, 0, 0, -1, 0, 0, w0, w1}, b{x1, y0, 0, 0, 0, -1, 1, 0, w0, w1};
    const BlendVertex c{x0, y1, 0, 0, 0, -1, 0, 1, w0, w1}, d{x1, y1, 0, 0, 0, -1, 1, 1, w0, w1};
    v.insert(v.end(), {a, b, c, c, b, d});
}

}

TEST(BuiltinShaders, BlendShadersMixTheirTwoTransformsByTheBlendWeights)
{
    OffscreenDevice device(16, 16);
    Texture white(device, 1, 1, {0xFFFFFFFF});
    float transform[16];
    // At scale 1, clip x and y equal object x and y.
    Orthographic(1.0f, transform);
    {
        // Positions: blendTransform moves right by one, blendTransform2 stays.
        float moved[16];
        std::memcpy(moved, kIdentity, sizeof moved);
        moved[3] = 1.0f;
        std::vector<BlendVertex> rows;
        // weight0 goes with blendTransform and weight1 with blendTransform2. The top quad (0, 1)
        // stays at pixels 0 to 3, and the middle quad (1, 0) moves one clip unit right to pixels 8
        // to 11. The bottom quad (0.5, 0.5) moves half as far, to pixels 4 to 7.
        AddBlendQuad(rows, -1, -0.5f, 1, 0.5f, 0, 1);
        AddBlendQuad(rows, -1, -0.5f, 0.25f, -0.25f, 1, 0);
        AddBlendQuad(rows, -1, -0.5f, -0.5f, -1, 0.5f, 0.5f);
        DeviceShaders blend(device, "Blend_Ambient.vsh", "Ambient.psh");
        blend.bind();
        DepthState(device, true);
        blend.vertexMatrix("transform", transform);
        blend.vertexMatrix("blendTransform", moved);
        blend.vertexMatrix("blendTransform2", kIdentity);
        blend.pixelConstant("lightAmbient", VARTYPE_VECTOR4, {1, 1, 1, 1});
        blend.texture("ambientMap", white.texture, D3DTEXF_POINT);
        Clear(device, 0xFF000000);
        DrawBlended(device, rows);
        const std::vector<uint32_t> pixels = device.readTarget();
        auto lit = [&](int x, int y) { return (pixels[y * 16 + x] & 0xFFFFFF) == 0xFFFFFF; };
        EXPECT_TRUE(lit(1, 1));
        EXPECT_FALSE(lit(9, 1));
        EXPECT_FALSE(lit(1, 8));
        EXPECT_TRUE(lit(9, 8));
        EXPECT_FALSE(lit(1, 14));
        EXPECT_TRUE(lit(5, 14));
        EXPECT_FALSE(lit(9, 14));
    }
    {
        // Normals: half a turn about y under blendTransform faces the quad away from the light;
        // the lighting shader lands on exactly the ambient shader's depth.
        const float halfTurn[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
        std::vector<BlendVertex> quads;
        // Weights (0, 1) keep this quad at x -1 to -0.5, facing the light. The next quad, weighted
        // (1, 0), gets the half turn, which sends x to -x and z to -z.
        AddBlendQuad(quads, -1, -0.5f, 1, -1, 0, 1);
        AddBlendQuad(quads, -1, -0.5f, 1, -1, 1, 0);  // drawn at x 0.5 to 1, facing +z
        Clear(device, 0xFF000000);
        {
            DeviceShaders ambient(device, "Blend_Ambient.vsh", "Ambient.psh");
            ambient.bind();
            DepthState(device, true);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            ambient.vertexMatrix("transform", transform);
            ambient.vertexMatrix("blendTransform", halfTurn);
            ambient.vertexMatrix("blendTransform2", kIdentity);
            ambient.pixelConstant("lightAmbient", VARTYPE_VECTOR4, {0.15f, 0.15f, 0.15f, 1});
            ambient.texture("ambientMap", white.texture, D3DTEXF_POINT);
            DrawBlended(device, quads);
        }
        DeviceShaders light(device, "Blend_PointPhong.vsh", "PointPhong.psh");
        light.bind();
        DepthState(device, false);
        // With EQUAL, any depth difference between the two vertex sources would leave a quad
        // unlit. The default LESSEQUAL is restored after the draw.
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        light.vertexMatrix("transform", transform);
        light.vertexMatrix("worldTransform", kIdentity);
        light.vertexMatrix("blendTransform", halfTurn);
        light.vertexMatrix("blendTransform2", kIdentity);
        light.vertexConstant("lightPosition", VARTYPE_VECTOR3, {0, 0, -300});
        light.vertexConstant("viewPosition", VARTYPE_VECTOR3, {0, 0, -500});
        light.pixelConstant("lightDiffuse", VARTYPE_VECTOR4, {1, 1, 1, 1});
        light.pixelConstant("lightSpecular", VARTYPE_VECTOR4, {0, 0, 0, 1});
        light.pixelConstant("lightAttenuation", VARTYPE_FLOAT, {1.0f});
        light.pixelConstant("lightSquaredAttenuation", VARTYPE_FLOAT, {1e-7f});
        light.pixelConstant("Kd", VARTYPE_VECTOR4, {0.5f, 0.5f, 0.5f, 1});
        light.pixelConstant("Ks", VARTYPE_VECTOR4, {0, 0, 0, 1});
        light.pixelConstant("shininess", VARTYPE_FLOAT, {15.0f});
        for (const char* map : {"ambientMap", "diffuseMap", "specularMap"})
            light.texture(map, white.texture, D3DTEXF_POINT);
        DrawBlended(device, quads);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        const std::vector<uint32_t> pixels = device.readTarget();
        for (int y = 0; y < 16; y += 3) {
            // The facing quad should show the ambient 38 plus Kd 0.5 of full white diffuse, 127.
            // The turned quad gets nothing, and column 8 is not covered at all.
            EXPECT_NEAR(Red(pixels[y * 16 + 1]), 38 + 127, 3) << y;  // facing the light
            EXPECT_NEAR(Red(pixels[y * 16 + 14]), 38, 2) << y;       // turned away
            EXPECT_EQ(pixels[y * 16 + 8] & 0xFFFFFF, 0u) << y;
        }
    }
}
