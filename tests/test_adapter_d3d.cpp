/*
 * Tests the Direct3D 9 adapter wrapper against FakeD3D, a fake IDirect3D9 whose identifier, caps,
 * display modes and identifier result each test sets before it builds an AdapterD3D. Every test
 * first deletes and recreates its own directory under adapter_files, changes into it and creates a
 * fresh engine, so the log.txt read back there cannot hold an earlier test's lines. The tests
 * check the logged driver and capability lines, display modes logged three to a line with unknown
 * formats dropped, the capability thresholds engine evaluation demands, and the exceptions for
 * failed queries and unsupported formats.
 */
#include "EngineTestAccess.h"
#include "ExpectThrow.h"
#include "V3D_AdapterD3D.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_EngineD3D.h"
#include "V3D_ExceptionBase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Vantor3D;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

// Reads log.txt from the current directory, which SetUp has made the test's own; a missing file
// gives an empty string, because the unopened stream yields no characters.
std::string ReadLog()
{
    std::ifstream in("log.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A Direct3D object that reports what a test sets up.
struct FakeD3D : IDirect3D9 {
    // Both return a constant and free nothing, since the fake is a member of the fixture and lives
    // as long as the test.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    UINT GetAdapterCount() override { return 1; }
    // Copies the test's identifier and returns identifierResult, so setting that to an error makes
    // the AdapterD3D constructor throw, as FailedQueriesAndFormats checks.
    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override
    {
        *identifier = this->identifier;
        return identifierResult;
    }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9* caps) override
    {
        *caps = this->caps;
        return D3D_OK;
    }
    // Both ignore the format argument; EnumAdapterModes indexes modes directly, so only indices
    // below the count reported here are valid.
    UINT GetAdapterModeCount(UINT, D3DFORMAT) override { return UINT(modes.size()); }
    HRESULT EnumAdapterModes(UINT, D3DFORMAT, UINT mode, D3DDISPLAYMODE* displayMode) override
    {
        *displayMode = modes[mode];
        return D3D_OK;
    }
    // CreateDevice always fails, so no test here gets a device.
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override
    {
        return D3DERR_INVALIDCALL;
    }

    FakeD3D()
    {
        // The zeroed structures are the baseline; only the fields set below differ from zero.
        std::memset(&identifier, 0, sizeof(identifier));
        std::memset(&caps, 0, sizeof(caps));
        std::strcpy(identifier.Driver, "llvmpipe.so");
        std::strcpy(identifier.Description, "Software rasterizer");
        // Packs four 16-bit parts from high to low, 6, 14, 10 and 5303, which the log prints as
        // "6.14.10.5303".
        identifier.DriverVersion.QuadPart = (LONGLONG(6) << 48) | (LONGLONG(14) << 32) | (LONGLONG(10) << 16) | 5303;
        identifier.Revision = 3;
        identifier.WHQLLevel = 1;
        caps.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_INCR;
        caps.TextureFilterCaps = D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
        // The major version sits in the high byte and the minor in the low one, so 0x0200 is
        // logged as "2.0".
        caps.VertexShaderVersion = 0x0200;
        caps.PixelShaderVersion = 0x0200;
        // Sixteen streams and a stride of 255 are above the minima found in
        // EvaluationRequiresWhatTheBackEndUses (15 and 176), so an unchanged fake passes
        // evaluation.
        caps.MaxStreams = 16;
        caps.MaxStreamStride = 255;
    }

    D3DADAPTER_IDENTIFIER9 identifier;
    HRESULT identifierResult = D3D_OK;
    D3DCAPS9 caps;
    std::vector<D3DDISPLAYMODE> modes;
};

class AdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory is named after the running test, so tests never share a log.
        m_home = fs::current_path();
        const fs::path dir =
            m_home / "adapter_files" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        // The engine is created only after the change of directory, so the log that ReadLog opens
        // by relative path is the one in the fresh directory.
        EngineBase::Create("TEST", 1);
    }
    void TearDown() override
    {
        // The engine is destroyed before the directory is restored, so the next test builds its
        // path from the same home.
        EngineTestAccess::destroy();
        fs::current_path(m_home);
    }
    // Assumes the engine that EngineBase::Create built is an EngineD3D.
    EngineD3D& engine() { return static_cast<EngineD3D&>(GetEngine()); }

    fs::path m_home;
    FakeD3D m_d3d;
};

}

TEST_F(AdapterTest, DriverLinesAndCapabilityNames)
{
    AdapterD3D adapter(0, &m_d3d);
    adapter.printInformation();
    const std::string log = ReadLog();
    // The separator line holds exactly 61 '=' characters.
    EXPECT_THAT(log, HasSubstr("[DX9] " + std::string(61, '=') + "\n[DX9] Driver information: \n"));
    // The driver name runs straight into "WHQL Level" with no separator, and a WHQLLevel of 1
    // prints as "Yes".
    EXPECT_THAT(log, HasSubstr("[DX9] llvmpipe.soWHQL Level: Yes Revision: 3. Certified: 1\n"));
    EXPECT_THAT(log, HasSubstr("[DX9]  Version: 6.14.10.5303\n"));
    // Names follow the function's own order, Inc before Keep, and each ends with a space.
    EXPECT_THAT(log, HasSubstr("[DX9] Stencil capabilities: Inc Keep \n"));
    EXPECT_THAT(log, HasSubstr("[DX9] Texture filter capabilities: MagPoint MagLinear \n"));
    EXPECT_THAT(log, HasSubstr("[DX9] Maximum number of streams: 16\n"));
    EXPECT_THAT(log, HasSubstr("[DX9] Vertex shader version: 2.0\n"));
    EXPECT_THAT(log, HasSubstr("[DX9] Supported texture formats:\n"));
    EXPECT_EQ(adapter.getDescription(), "Software rasterizer");
    EXPECT_EQ(StencilCapsToString(0), "");
    // A mask with two bits set yields two names, each followed by a space; a zero mask yields an
    // empty string.
    EXPECT_EQ(StencilCapsToString(3), "Dec DecSat ");
}

TEST_F(AdapterTest, DisplayModesThreeToALine)
{
    // Seven modes, 640 to 646 wide, with the fields in D3DDISPLAYMODE order: Width, Height,
    // RefreshRate, Format.
    for (UINT i = 0; i < 7; ++i)
        m_d3d.modes.push_back(D3DDISPLAYMODE{640 + i, 480, 60, D3DFMT_X8R8G8B8});
    m_d3d.modes[4].Format = D3DFMT_R3G3B2;  // no engine code: logged and left out
    AdapterD3D adapter(0, &m_d3d);
    adapter.enumerateDisplayModes();
    const std::string log = ReadLog();
    const size_t start = log.find("[DX9] Supported videomodes:\n");
    ASSERT_NE(start, std::string::npos);
    std::istringstream lines(log.substr(start));
    std::string line;
    std::vector<std::string> entries;
    while (std::getline(lines, line))
        entries.push_back(line);
    // The header, then three lines of modes, with the bad mode's error written into the second
    // line and adding a line of its own, gives five lines.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1], "[DX9] ->" + DisplayMode(640, 480, 2, 60).toString() + "\t" +
                              DisplayMode(641, 480, 2, 60).toString() + "\t" + DisplayMode(642, 480, 2, 60).toString());
    EXPECT_EQ(entries[2].substr(0, 8), "[DX9] ->");
    EXPECT_THAT(entries[2], HasSubstr("[ERROR] Unknown pixel format"));
    // Mode 646 sits alone on the last line.
    EXPECT_EQ(entries[4], "[DX9] ->" + DisplayMode(646, 480, 2, 60).toString());
    // Of the seven modes, only the one with an unknown format is left out.
    EXPECT_EQ(adapter.getDisplayModes().size(), 6u);
}

TEST_F(AdapterTest, EvaluationRequiresWhatTheBackEndUses)
{
    // Each row sets the caps; a null error means evaluation must pass. Lowering a shader version
    // below 0x0200 gives the device message, and lowering streams below 15 or the stride below 176
    // gives the renderer message.
    struct Case {
        DWORD vs, ps, streams, stride;
        const char* error;
    } cases[] = {
        {0x0200, 0x0200, 15, 176, nullptr},
        {0x0300, 0x0300, 16, 255, nullptr},
        {0x0101, 0x0200, 15, 176, "Device doesn't meet minimum requirements!"},
        {0x0200, 0x0104, 15, 176, "Device doesn't meet minimum requirements!"},
        {0x0200, 0x0200, 14, 176, "Renderer doesn't meet minimum requirements!"},
        {0x0200, 0x0200, 15, 175, "Renderer doesn't meet minimum requirements!"},
        {0x0200, 0x0200, 8, 128, "Renderer doesn't meet minimum requirements!"},
    };
    for (const Case& c : cases) {
        m_d3d.caps.VertexShaderVersion = c.vs;
        m_d3d.caps.PixelShaderVersion = c.ps;
        m_d3d.caps.MaxStreams = c.streams;
        m_d3d.caps.MaxStreamStride = c.stride;
        // A new adapter is built for each row after its caps are set, so each evaluation sees only
        // that row's values.
        AdapterD3D adapter(0, &m_d3d);
        if (c.error)
            EXPECT_TRUE(ThrowsWith<GeneralException>([&] { engine().evaluateAdapter(&adapter); }, c.error)) << c.vs;
        else
            EXPECT_NO_THROW(engine().evaluateAdapter(&adapter));
    }
    // Evaluation logs the driver line under the "[CORE]" prefix.
    EXPECT_THAT(ReadLog(), HasSubstr("[CORE] Evaluating adapter: llvmpipe.soWHQL Level: Yes\n"));
}

TEST_F(AdapterTest, FailedQueriesAndFormats)
{
    m_d3d.identifierResult = D3DERR_INVALIDCALL;
    // The constructor throws as soon as the identifier query fails.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { AdapterD3D adapter(0, &m_d3d); }, "Unable to get driver information"));
    EXPECT_TRUE(ThrowsWith<GeneralException>([] { AdapterD3D::GetD3DPixelFormat(1); }, "Pixelformat not supported."));
    EXPECT_TRUE(ThrowsWith<GeneralException>([] { AdapterD3D::GetD3DPixelFormat(18); }, "Pixelformat not supported."));
    EXPECT_TRUE(ThrowsWith<GeneralException>([] { AdapterD3D::GetPixelFormat(D3DFMT_R3G3B2); }, "Unknown source format"));
    // Format 22 survives the round trip through the D3D format and back.
    EXPECT_EQ(AdapterD3D::GetPixelFormat(AdapterD3D::GetD3DPixelFormat(22)), 22);
    // Configuring with a null adapter throws instead of dereferencing it.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { engine().configure(nullptr, Config()); }, "Invalid adapter"));
}
