// Direct3D textures and the Direct3D factory, uploaded to the offscreen device and read back.
#include "EngineTestAccess.h"
#include "ScratchEnvironment.h"
#include "ExpectThrow.h"
#include "ImageFixtures.h"
#include "OffscreenDevice.h"
#include "V3D_DeviceD3D.h"
#include "V3D_FactoryD3D.h"
#include "V3D_FragmentShaderD3DHLSL.h"
#include "V3D_Texture1DD3D.h"
#include "V3D_Texture2DD3D.h"
#include "V3D_Texture3DD3D.h"
#include "V3D_TextureCubeD3D.h"
#include "V3D_TextureManager.h"
#include "V3D_VertexShaderD3DHLSL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace Vantor3D;
using Fixtures::ReadFile;

namespace {

// Registered during static initialisation, so gtest sets up this scratch environment before any
// test in this file runs; gtest takes ownership of the environment object.
const auto* const g_ownDirectory = ::testing::AddGlobalTestEnvironment(new ScratchEnvironment("v3d_textures_d3d"));

// Counts overlapping matches, because each search resumes one character after the previous hit:
// "aa" occurs twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// An R, G, B, A image (type 2) with a pattern that differs in every channel and pixel.
Ptr<Image> Pattern(int width, int height)
{
    // Each channel wraps modulo 256 through the uint8_t cast, so pixel 1 holds 48, 62, 213, 97 and
    // neighbouring pixels never repeat a byte.
    Ptr<Image> image(new Image(width, height, 2));
    for (int i = 0; i < width * height; ++i) {
        uint8_t* p = image->getData(4 * i);
        p[0] = uint8_t(i * 37 + 11);
        p[1] = uint8_t(i * 59 + 3);
        p[2] = uint8_t(i * 13 + 200);
        p[3] = uint8_t(i * 7 + 90);
    }
    return image;
}

// The bytes Direct3D keeps for a B, G, R, A image in a format.
std::vector<uint8_t> Expected(const Image& bgra, int code)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < bgra.getWidth() * bgra.getHeight(); ++i) {
        const uint8_t* p = bgra.getData(4 * i);
        // Code 6 packs 5 bits of p[2], 6 of p[1] and 5 of p[0] into 16 bits stored low byte first;
        // every other code keeps four bytes, and code 2 replaces alpha with 0xFF.
        if (code == 6) {
            const uint16_t texel = uint16_t((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | (p[0] >> 3));
            bytes.push_back(uint8_t(texel & 0xFF));
            bytes.push_back(uint8_t(texel >> 8));
        } else {
            bytes.insert(bytes.end(), {p[0], p[1], p[2], code == 2 ? uint8_t(0xFF) : p[3]});
        }
    }
    return bytes;
}

// Copies only Width * bytesPerPixel bytes per row, so any padding the driver adds to Pitch is left
// out and the result can be compared byte for byte. The level must exist on the texture.
std::vector<uint8_t> ReadLevel(IDirect3DTexture9* texture, UINT level, int bytesPerPixel)
{
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint8_t> bytes;
    for (UINT y = 0; y < desc.Height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
        bytes.insert(bytes.end(), row, row + desc.Width * bytesPerPixel);
    }
    texture->UnlockRect(level);
    return bytes;
}

// Members are constructed before the constructor body, so the offscreen device already exists when
// it is handed to SetDeviceD3D; the destructor clears that global before m_device is destroyed.
class Textures : public ::testing::Test {
protected:
    Textures()
    {
        SetDeviceD3D(m_device.get());
        EngineTestAccess::setFactory(new FactoryD3D());
        EngineTestAccess::setTextureManager(new TextureManager());
    }
    ~Textures() override { SetDeviceD3D(nullptr); }

    Ptr<Texture2DD3D> texture2D(const std::string& name, int width, int height, const PixelFormat& format)
    {
        Ptr<Texture2DD3D> texture(new Texture2DD3D(name));
        texture->setDimensions(width, height);
        // Zero levels lets the device build the whole chain; a 16x8 texture gets 5 levels.
        texture->setNumLevels(0);
        texture->setPixelFormat(format);
        return texture;
    }

    TestEngine m_engine;
    OffscreenDevice m_device;
};

}

TEST_F(Textures, EachFormatUploadsEveryLevelFromTheImagesHalvings)
{
    const PixelFormat formats[] = {PIXELFORMAT_X8R8G8B8, PIXELFORMAT_A8R8G8B8, PIXELFORMAT_R5G6B5};
    for (const PixelFormat& format : formats) {
        SCOPED_TRACE(format.getName());
        Ptr<Texture2DD3D> texture = texture2D("pattern", 16, 8, format);
        texture->addImage(Pattern(16, 8));
        texture->upload();
        ASSERT_TRUE(texture->isUploaded());
        ASSERT_NE(texture->getInterface(), nullptr);
        // The levels are 16x8, 8x4, 4x2, 2x1 and 1x1.
        ASSERT_EQ(texture->getInterface()->GetLevelCount(), 5u) << "16x8 down to 1x1";
        EXPECT_EQ(texture->getImage(0)->getFormat(), 3) << "the stored image is converted";

        // Starts from the converted stored image, which is B, G, R, A, and halves it with
        // createMipmap after each level, so every device level is checked against the halving of
        // the one before.
        Ptr<Image> expected(new Image(*texture->getImage(0)));
        for (UINT level = 0; level < 5; ++level) {
            EXPECT_EQ(ReadLevel(texture->getInterface(), level, format.getBytesPerPixel()),
                      Expected(*expected, format.getCode()))
                << "level " << level;
            expected = expected->createMipmap();
        }
    }
}

TEST_F(Textures, R5G6B5PacksLowByteFirst)
{
    Ptr<Texture2DD3D> texture = texture2D("orange", 1, 1, PIXELFORMAT_R5G6B5);
    // After upload, 255, 128, 0 come out as 5-bit field 31, 6-bit field 32 and 5-bit field 0. That
    // is 31 << 11 | 32 << 5 = 0xFC00, stored low byte first as 0 and 252.
    Ptr<Image> image(new Image(1, 1, 4));
    image->getData()[0] = 255;
    image->getData()[1] = 128;
    image->getData()[2] = 0;
    texture->addImage(image);
    texture->upload();
    EXPECT_EQ(ReadLevel(texture->getInterface(), 0, 2), (std::vector<uint8_t>{0, 252}));
}

TEST_F(Textures, UploadFailures)
{
    // The format check comes before any device object is made, so the texture stays not uploaded.
    Ptr<Texture2DD3D> rgb = texture2D("rgb", 4, 4, PIXELFORMAT_R8G8B8);
    rgb->addImage(Pattern(4, 4));
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { rgb->upload(); }, "Unsupported texture format"));
    EXPECT_FALSE(rgb->isUploaded());

    // The texture is 8x8 but its image is 4x4, and upload rejects the mismatch.
    Ptr<Texture2DD3D> wrongSize = texture2D("wrong", 8, 8, PIXELFORMAT_A8R8G8B8);
    wrongSize->addImage(Pattern(4, 4));
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { wrongSize->upload(); }, "Invalid image size"));
    EXPECT_FALSE(wrongSize->isUploaded());
}

TEST_F(Textures, AnEmptyTextureIsUploadedOnceAndSaysSo)
{
    Ptr<Texture2DD3D> empty = texture2D("empty", 4, 4, PIXELFORMAT_A8R8G8B8);
    // The second upload must neither log again nor create a second device texture; an empty 2D
    // texture still counts as uploaded.
    empty->upload();
    empty->upload();
    EXPECT_TRUE(empty->isUploaded());
    const std::string log = ReadFile("log.txt");
    EXPECT_EQ(Count(log, "[CORE] The texture empty has no image to upload\n"), 1u);
    EXPECT_EQ(Count(log, "[CORE] Creating texture: 'empty'.\n"), 1u);
}

TEST_F(Textures, UsageChoosesPoolAndUsage)
{
    const struct {
        int usage;
        DWORD deviceUsage;
        D3DPOOL pool;
    } cases[] = {{TEXTUREUSAGE_NONE, 0, D3DPOOL_MANAGED}, {TEXTUREUSAGE_RENDERTARGET, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT}};
    for (const auto& c : cases) {
        Ptr<Texture2DD3D> texture = texture2D("target", 16, 16, PIXELFORMAT_A8R8G8B8);
        texture->setNumLevels(1);
        texture->setUsage(c.usage);
        texture->create();
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->getInterface()->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Usage, c.deviceUsage) << "usage code " << c.usage;
        EXPECT_EQ(desc.Pool, c.pool) << "usage code " << c.usage;
    }
}

TEST_F(Textures, NormalizationCubeTowardsPlusXReadsThePlusXDirection)
{
    Ptr<TextureCubeD3D> cube = GetTextureManager()->getNormalizationMap();
    ASSERT_TRUE(cube);
    cube->upload();
    ASSERT_TRUE(cube->isUploaded());
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->getInterface()->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Reads row 128, column 128 at four bytes per texel.
    const uint8_t* texel = static_cast<const uint8_t*>(locked.pBits) + size_t(128) * locked.Pitch + 128 * 4;
    // X8R8G8B8 keeps B, G, R.
    EXPECT_NEAR(texel[2], 255, 1);
    EXPECT_NEAR(texel[1], 128, 2);
    EXPECT_NEAR(texel[0], 128, 2);
    cube->getInterface()->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0);

    // Unlike the empty 2D texture above, a cube with no level stays not uploaded, so each upload
    // call logs the message again.
    Ptr<TextureCubeD3D> empty(new TextureCubeD3D("bare"));
    empty->setSize(4);
    empty->setNumLevels(1);
    empty->upload();
    empty->upload();
    EXPECT_FALSE(empty->isUploaded());
    EXPECT_EQ(Count(ReadFile("log.txt"), "[CORE] The texture bare has no cube image to upload\n"), 2u);
}

TEST_F(Textures, CubeFacesGoToTheirDeviceFaces)
{
    Ptr<TextureCubeD3D> cube(new TextureCubeD3D("faces"));
    cube->setSize(2);
    cube->setNumLevels(1);
    cube->setPixelFormat(PIXELFORMAT_A8R8G8B8);
    Ptr<CubeImage> level(new CubeImage);
    level->create(2, 2);
    for (int face = 0; face < 6; ++face)
        std::fill(level->getFace(face)->getData(), level->getFace(face)->getData() + 16, uint8_t(10 + face));
    cube->addLevel(level);
    cube->upload();
    // Engine face order: index 0 to 5 runs -X, +X, -Y, +Y, -Z, +Z.
    const D3DCUBEMAP_FACES faces[6] = {D3DCUBEMAP_FACE_NEGATIVE_X, D3DCUBEMAP_FACE_POSITIVE_X, D3DCUBEMAP_FACE_NEGATIVE_Y,
                                       D3DCUBEMAP_FACE_POSITIVE_Y, D3DCUBEMAP_FACE_NEGATIVE_Z, D3DCUBEMAP_FACE_POSITIVE_Z};
    for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->getInterface()->LockRect(faces[face], 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(static_cast<const uint8_t*>(locked.pBits)[0], 10 + face) << "engine face " << face;
        cube->getInterface()->UnlockRect(faces[face], 0);
    }

    Ptr<TextureCubeD3D> packed(new TextureCubeD3D("packed"));
    packed->setSize(2);
    packed->setNumLevels(1);
    packed->setPixelFormat(PIXELFORMAT_A4R4G4B4);
    packed->addLevel(level);
    // For cubes an unsupported format throws NotImplementedException, while the 2D texture throws
    // GeneralException.
    EXPECT_TRUE(ThrowsWith<NotImplementedException>([&] { packed->upload(); }, "Unsupported texture format"));
}

TEST_F(Textures, AttenuationVolumeIsCopiedAndUploadedOnce)
{
    Ptr<Texture3DD3D> volume = GetTextureManager()->getAttenuationMap();
    ASSERT_TRUE(volume);
    volume->upload();
    // The second upload is expected to be a no-op, which the single log line below confirms.
    volume->upload();
    EXPECT_TRUE(volume->isUploaded());
    EXPECT_EQ(Count(ReadFile("log.txt"), "[CORE] Uploading volume texture: AttenuationMap\n"), 1u);

    D3DLOCKED_BOX locked{};
    ASSERT_EQ(volume->getInterface()->LockBox(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint8_t* bytes = static_cast<const uint8_t*>(locked.pBits);
    // Red is byte 2 of each B, G, R, A texel; slices and rows are addressed through the driver's
    // pitches, not a packed size.
    const auto red = [&](int x, int y, int z) { return bytes[size_t(z) * locked.SlicePitch + size_t(y) * locked.RowPitch + 4 * x + 2]; };
    EXPECT_GT(red(16, 16, 16), 250) << "full at the centre";
    EXPECT_EQ(red(0, 0, 0), 0) << "none at the corner";
    // Slice 0 and slice 31 must match at the same x and y, so the volume is symmetric along z.
    EXPECT_EQ(red(16, 16, 0), red(16, 16, 31)) << "slices keep their order symmetric";
    volume->getInterface()->UnlockBox(0);
}

TEST_F(Textures, FactoryMakesDeviceObjectsAndLogsOnDX9)
{
    FactoryD3D factory;
    // Each creator must return the Direct3D subclass, checked through dynamic_cast on the pointer
    // from dumb().
    EXPECT_NE(dynamic_cast<Texture1DD3D*>(factory.createTexture1D("a").dumb()), nullptr);
    EXPECT_NE(dynamic_cast<Texture2DD3D*>(factory.createTexture2D("b").dumb()), nullptr);
    EXPECT_NE(dynamic_cast<Texture3DD3D*>(factory.createTexture3D("c").dumb()), nullptr);
    EXPECT_NE(dynamic_cast<TextureCubeD3D*>(factory.createTextureCube("d").dumb()), nullptr);
    EXPECT_NE(dynamic_cast<VertexShaderD3D*>(factory.createVertexShader("e").dumb()), nullptr);
    EXPECT_NE(dynamic_cast<VertexShaderD3DHLSL*>(factory.createVertexShaderHLSL("f").dumb()), nullptr);
    EXPECT_NE(dynamic_cast<FragmentShaderD3D*>(factory.createFragmentShader("g").dumb()), nullptr);
    EXPECT_NE(dynamic_cast<FragmentShaderD3DHLSL*>(factory.createFragmentShaderHLSL("h").dumb()), nullptr);
    const std::string log = ReadFile("log.txt");
    // The HLSL creators log the same line as the plain shader creators, so e/f and g/h differ only
    // in the name.
    for (const char* line : {"[DX9] Factory is creating Direct3D 1d texture: a\n", "[DX9] Factory is creating Direct3D texture: b\n",
                             "[DX9] Factory is creating Direct3D 3d texture: c\n", "[DX9] Factory is creating Direct3D cube texture: d\n",
                             "[DX9] Factory is creating Direct3D vertex shader: e\n", "[DX9] Factory is creating Direct3D vertex shader: f\n",
                             "[DX9] Factory is creating Direct3D fragment shader: g\n",
                             "[DX9] Factory is creating Direct3D fragment shader: h\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}
