/*
 * Tests for the texture manager through the ResourceTest fixture. Temporary render targets are
 * lent from a fixed pool sized by the display mode. Textures are cached under unique names, image
 * files are loaded once, and broken images are answered with a shared error texture. Built-in
 * identity, error, normalization and attenuation textures are made by generators. Results are
 * checked through the objects returned, the log text and captured stdout.
 */
#include "ResourceTest.h"
#include "DebugAssertions.h"
#include "V3D_Assert.h"
#include "V3D_ImageManager.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_Serialization.h"
#include "V3D_Texture2DBase.h"
#include "V3D_Texture3DBase.h"
#include "V3D_TextureCubeBase.h"
#include "V3D_TextureGenerator.h"
#include "V3D_TextureLayer.h"
#include "V3D_TextureManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Vantor3D;

namespace {

class TextureManagerTest : public ResourceTest {
protected:
    TextureManager& manager() { return *GetTextureManager(); }
};

// Images are read row-major: the offset is (y × width + x) × bytes per pixel. For a 32-wide,
// 3-byte image, (16, 16) starts at (16 × 32 + 16) × 3 = 1584. All bytes of that texel are
// returned.
std::vector<int> Texel(const Ptr<Image>& image, int x, int y)
{
    const uint8_t* p = image->getData() + (y * image->getWidth() + x) * image->getBytesPerPixel();
    return std::vector<int>(p, p + image->getBytesPerPixel());
}

}

TEST_F(TextureManagerTest, TemporaryBuffersArePooled)
{
    // The display size becomes the size of each temporary buffer.
    SetDisplayMode(64, 32);
    std::vector<Ptr<RenderTexture2D>> lent;
    for (int i = 0; i < 10; ++i) {
        lent.push_back(manager().getTemporaryBuffer());
        EXPECT_EQ(lent.back()->getTexture()->getName(), "Temp" + std::to_string(i));
    }
    EXPECT_EQ(lent[0]->getWidth(), 64);
    EXPECT_EQ(lent[0]->getHeight(), 32);
    EXPECT_EQ(lent[0]->getTexture()->getUsage(), TEXTUREUSAGE_RENDERTARGET);
    EXPECT_EQ(lent[0]->getTexture()->getNumLevels(), 1);
    // Temporary buffers are lent outside the name cache.
    EXPECT_TRUE(!manager().lookup("Temp0"));

    // Each step may release one buffer and then may check the name of the next loan.
    struct Step {
        int release;      // index to give back, or -1
        const char* get;  // expected name of the next loan, or null
    } steps[] = {
        {3, "Temp3"},
        {5, nullptr}, {7, "Temp7"}, {-1, "Temp5"},  // last in, first out
        {2, nullptr}, {2, nullptr}, {-1, "Temp2"},   // a second release of a free buffer changes nothing
    };
    for (const Step& step : steps) {
        if (step.release >= 0)
            manager().releaseTemporaryBuffer(lent[step.release]);
        if (step.get) {
            EXPECT_EQ(manager().getTemporaryBuffer()->getTexture()->getName(), step.get);
        }
    }
    // After the steps all ten buffers are on loan again, so an eleventh request throws.
    try {
        manager().getTemporaryBuffer();
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Exception 'Maximum number of temporary buffers exceeded' occured in file 'Scene/V3D_TextureManager.cpp'");
    }
    // The failed request leaves the pool at its limit of ten.
    EXPECT_EQ(manager().getTemporaryBufferCount(), 10);
}

TEST_F(TextureManagerTest, DoubleReleaseIsReportedAndIgnored)
{
    SetDisplayMode(8, 8);
    Ptr<RenderTexture2D> buffer = manager().getTemporaryBuffer();
    manager().releaseTemporaryBuffer(buffer);
    const int reports = AssertionReportCount();
    manager().releaseTemporaryBuffer(buffer);
    // The second release is reported only when debug assertions are built in.
    EXPECT_EQ(AssertionReportCount(), reports + (kDebugAssertions ? 1 : 0));
    // The buffer is handed out once and the next loan is a different one, so the repeated release
    // did not put it in the free list twice.
    EXPECT_EQ(manager().getTemporaryBuffer().dumb(), buffer.dumb());
    EXPECT_NE(manager().getTemporaryBuffer().dumb(), buffer.dumb());
}

TEST_F(TextureManagerTest, CacheHoldsUniqueNames)
{
    Ptr<Texture> cube = manager().getTextureCube("shared", 16);
    // Lookup is by name only: a 2D request for "shared" returns the cube and leaves its size at
    // 16.
    EXPECT_EQ(manager().getTexture2D("shared", 4, 4).dumb(), cube.dumb());
    EXPECT_EQ(static_cast<TextureCubeBase*>(cube.dumb())->getSize(), 16);
    Ptr<Texture> volume = manager().getTexture3D("volume", 2, 4, 8);
    EXPECT_EQ(static_cast<Texture3DBase*>(volume.dumb())->getDepth(), 8);
    EXPECT_EQ(manager().getTexture1D("line", 32)->getTextureType(), TEXTURETYPE_1D);
    try {
        // A second texture with a cached name is refused with an exception, and the first one
        // stays.
        manager().addTexture(Ptr<Texture>(new Texture2DBase("shared")));
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Enforcement '!lookup(texture->getName())' failed with message 'The texture name is not unique' "
                  "in file 'Scene/V3D_TextureManager.cpp'");
    }
    EXPECT_EQ(manager().lookup("shared").dumb(), cube.dumb());
    EXPECT_TRUE(Contains(LogText(), "[CORE] Adding texture shared to the texture cache\n"));

    testing::internal::CaptureStdout();
    manager().printCache();
    // The names were added as shared, volume, line, but print in name order.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "line\nshared\nvolume\n");
}

TEST_F(TextureManagerTest, TexturesFromImageFiles)
{
    // 300×200 RGBA is written to disk so the manager has a real file to load.
    Ptr<Image> image(new Image(300, 200, 4));
    ASSERT_TRUE(ImageManager::getInstance().writeImage(image, "stone.tga"));
    const size_t before = LogText().size();
    Ptr<Texture> first = manager().getTexture("stone.tga");
    EXPECT_EQ(manager().getTexture("stone.tga").dumb(), first.dumb());
    EXPECT_EQ(CountOf(LogText().substr(before), "[CORE] Creating texture from image stone.tga\n"), 1);
    Texture2DBase* flat = static_cast<Texture2DBase*>(first.dumb());
    // Both sides end at 256, a power of two below 300 and above 200.
    EXPECT_EQ(flat->getWidth(), 256);
    EXPECT_EQ(flat->getHeight(), 256);
    ASSERT_EQ(flat->getNumImages(), 1);

    // A file that does not exist still gives a cached texture, just with no images.
    Ptr<Texture> missing = manager().getTexture("absent.tga");
    EXPECT_EQ(static_cast<Texture2DBase*>(missing.dumb())->getNumImages(), 0);
    EXPECT_EQ(manager().lookup("absent.tga").dumb(), missing.dumb());

    Ptr<Texture> identity = manager().getIdentityTexture(0);
    // Clearing drops loaded textures, so the next request reloads the file. The identity texture
    // survives the clear.
    manager().clearCache();
    EXPECT_TRUE(Contains(LogText(), "[CORE] Clearing texture cache\n"));
    EXPECT_NE(manager().getTexture("stone.tga").dumb(), first.dumb());
    EXPECT_EQ(manager().getIdentityTexture(0).dumb(), identity.dumb());
}

TEST_F(TextureManagerTest, FailedImagesGiveTheErrorTextureEveryTime)
{
    {
        // The file exists but is not a JPEG, so reading it fails rather than finding nothing.
        std::ofstream broken("broken.jpg", std::ios::binary);
        broken << "this is no jpeg";
    }
    const size_t before = LogText().size();
    Ptr<Texture> error = manager().getErrorTexture();
    EXPECT_EQ(error->getName(), "ErrorTexture");
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A failed image is answered with the shared error texture and nothing is cached under the
        // file name. Each attempt therefore reads and logs again: two attempts, two log entries.
        EXPECT_EQ(manager().getTexture("broken.jpg").dumb(), error.dumb());
        EXPECT_TRUE(!manager().lookup("broken.jpg"));
    }
    const std::string log = LogText().substr(before);
    EXPECT_EQ(CountOf(log, "[CORE] Creating texture from image broken.jpg\n"), 2);
    EXPECT_EQ(CountOf(log, "'Unable to read JPEG file'"), 2) << log;
    // The message runs straight into the file name with no separator.
    EXPECT_TRUE(Contains(log, "' in file 'Image/V3D_JPEGHandler.cpp' while reading 'broken.jpg'broken.jpg\n")) << log;
}

TEST_F(TextureManagerTest, IdentityTexturesAreSolid)
{
    // Map numbers 3 and 8 and up have no identity texture, so they are left out here.
    struct Case {
        int mapNr;
        const char* name;
        std::vector<int> rgba;
    } cases[] = {
        {0, "AmbientMap_Identity", {255, 255, 255, 255}}, {1, "DiffuseMap_Identity", {255, 255, 255, 255}},
        {2, "SpecularMap_Identity", {255, 255, 255, 255}}, {4, "OpacityMap_Identity", {0, 0, 0, 0}},
        {5, "NormalMap_Identity", {127, 127, 255, 0}},    {6, "ReflectionMap_Identity", {255, 255, 255, 255}},
        {7, "RefractionMap_Identity", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Ptr<Texture> texture = manager().getIdentityTexture(c.mapNr);
        ASSERT_FALSE(!texture) << c.mapNr;
        EXPECT_EQ(texture->getName(), c.name);
        EXPECT_EQ(manager().lookup(c.name).dumb(), texture.dumb());
        Texture2DBase& flat = static_cast<Texture2DBase&>(*texture);
        EXPECT_EQ(flat.getWidth(), 1);
        ASSERT_EQ(flat.getNumImages(), 1);
        // Each identity texture has one 1-wide image, and its texels are only filled when the
        // generator runs.
        EXPECT_EQ(flat.getImage(0)->getFormat(), 2);
        ASSERT_FALSE(!flat.getGenerator());
        flat.getGenerator()->generate(flat);
        EXPECT_EQ(Texel(flat.getImage(0), 0, 0), c.rgba) << c.name;
    }
    Ptr<Texture> error = manager().getErrorTexture();
    // The error texture is solid too: opaque-looking red in the first byte, zero elsewhere.
    error->getGenerator()->generate(static_cast<Texture2DBase&>(*error));
    EXPECT_EQ(Texel(static_cast<Texture2DBase&>(*error).getImage(0), 0, 0), (std::vector<int>{255, 0, 0, 0}));
    EXPECT_TRUE(Contains(LogText(), "[CORE] Generating solid texture ErrorTexture\n"));
}

TEST_F(TextureManagerTest, BuiltInTexturesCanBeAskedForAgain)
{
    Ptr<Texture> ambient = manager().getIdentityTexture(0);
    Ptr<Texture> error = manager().getErrorTexture();
    Ptr<Texture> cube = manager().getNormalizationMap();
    Ptr<Texture> volume = manager().getAttenuationMap();
    // Releasing textures keeps the built-ins, so asking again returns the very same objects.
    manager().releaseTextures();
    EXPECT_EQ(manager().getIdentityTexture(0).dumb(), ambient.dumb());
    EXPECT_EQ(manager().getErrorTexture().dumb(), error.dumb());
    EXPECT_EQ(manager().getNormalizationMap().dumb(), cube.dumb());
    EXPECT_EQ(manager().getAttenuationMap().dumb(), volume.dumb());
    EXPECT_EQ(static_cast<TextureCubeBase&>(*cube).getNumLevelImages(), 1);
    EXPECT_EQ(static_cast<Texture3DBase&>(*volume).getNumLevelImages(), 1);

    // Maps without an identity texture give none and build nothing twice.
    for (int mapNr : {3, 8, 15, -1, 16})
        EXPECT_TRUE(!manager().getIdentityTexture(mapNr)) << mapNr;
    EXPECT_EQ(manager().getIdentityTexture(7)->getName(), "RefractionMap_Identity");
}

TEST_F(TextureManagerTest, GeneratorsStayInsideTheirImage)
{
    // A texture that claims more texels than its image holds.
    Ptr<Texture2DBase> flat(new Texture2DBase("wider"));
    // The texture claims 4×4, but its only image is 1×1, so the generator must not write past that
    // one texel.
    flat->setDimensions(4, 4);
    flat->addImage(Ptr<Image>(new Image(1, 1, 2)));
    SolidTextureGenerator(TemplateColor4<int>(1, 2, 3, 4)).generate(*flat);
    EXPECT_EQ(Texel(flat->getImage(0), 0, 0), (std::vector<int>{1, 2, 3, 4}));

    Ptr<TextureCubeBase> cube(new TextureCubeBase("bigger"));
    cube->setSize(8);
    Ptr<CubeImage> level(new CubeImage);
    // The cube claims size 8, but its faces are 2×2. Reading a three-byte texel back shows the
    // face kept its own format.
    level->create(2, 4);
    cube->addLevel(level);
    NormalizationMapGenerator().generate(*cube);
    EXPECT_EQ(Texel(level->getFace(1), 0, 0).size(), 3u);
}

TEST_F(TextureManagerTest, BuiltInTexturesAreNotReadFromFiles)
{
    // A file's TEXTURE element that names them leaves their contents and size as they are.
    const std::string builtIns[] = {"AmbientMap_Identity", "ErrorTexture", "AttenuationMap"};
    Ptr<Texture> textures[] = {manager().getIdentityTexture(0), manager().getErrorTexture(),
                               manager().getAttenuationMap()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(manager().isBuiltIn(builtIns[i]));
        TextureLayer layer("Ambient");
        std::istringstream in("<AMBIENTMAP><TEXTURE NAME=\"" + builtIns[i] +
                              "\" WIDTH=\"64\" HEIGHT=\"64\" DEPTH=\"2\"/></AMBIENTMAP>");
        Deserializer d(in);
        ASSERT_TRUE(d.beginElement("AMBIENTMAP", 0));
        layer.deserialize(d);
        // Reading a TEXTURE element that names a built-in returns the cached object, and its
        // WIDTH, HEIGHT and DEPTH are ignored.
        EXPECT_EQ(layer.getTexture().dumb(), textures[i].dumb());
    }
    for (int i = 0; i < 2; ++i) {
        Texture2DBase& flat = static_cast<Texture2DBase&>(*textures[i]);
        EXPECT_EQ(flat.getWidth(), 1);
        EXPECT_EQ(flat.getNumImages(), 1);
    }
    EXPECT_EQ(static_cast<Texture3DBase&>(*textures[2]).getDepth(), 32);
    EXPECT_FALSE(manager().isBuiltIn("ambientmap_identity"));
}

TEST_F(TextureManagerTest, NormalizationCubeTexels)
{
    Ptr<TextureCubeBase> cube(new TextureCubeBase("small"));
    cube->setSize(4);
    Ptr<CubeImage> level(new CubeImage);
    // Four-texel faces, so (2, 2) is the texel just past the middle.
    level->create(4, 4);
    cube->addLevel(level);
    NormalizationMapGenerator().generate(*cube);
    struct Case {
        int face;
        std::vector<int> centre;
    } cases[] = {{1, {255, 128, 128}}, {0, {0, 128, 128}}, {3, {128, 255, 128}},
                 {2, {128, 0, 128}},   {5, {128, 128, 255}}, {4, {128, 128, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(Texel(level->getFace(c.face), 2, 2), c.centre) << c.face;
    // Face +X, row 0, column 0: direction (2, 2, 2).
    EXPECT_EQ(Texel(level->getFace(1), 0, 0), (std::vector<int>{201, 201, 201}));
    EXPECT_TRUE(Contains(LogText(), "[CORE] Generating normalization cubemap small\n"));

    Ptr<Texture> map = manager().getNormalizationMap();
    TextureCubeBase& builtIn = static_cast<TextureCubeBase&>(*map);
    EXPECT_EQ(builtIn.getName(), "NormalizationMap");
    EXPECT_EQ(builtIn.getSize(), 256);
    EXPECT_EQ(builtIn.getNumLevels(), 1);
    EXPECT_EQ(builtIn.getPixelFormat().getCode(), 2);
    EXPECT_EQ(builtIn.getLevel(0)->getFace(5)->getWidth(), 256);
    EXPECT_FALSE(!builtIn.getGenerator());
    // (0, 0, −5) normalizes to (0, 0, −1), so z maps to 0 and x and y map to 128.
    EXPECT_EQ(VectorToColor(Vector3(0, 0, -5)), TemplateColor3<int>(128, 128, 0));
}

TEST_F(TextureManagerTest, AttenuationVolumeFallsOffFromTheCentre)
{
    const size_t before = LogText().size();
    // The volume is 32 slices of 32×32 and is generated only once, as the single log line shows.
    Ptr<Texture> map = manager().getAttenuationMap();
    Texture3DBase& volume = static_cast<Texture3DBase&>(*map);
    EXPECT_EQ(volume.getName(), "AttenuationMap");
    EXPECT_EQ(volume.getNumLevels(), 1);
    EXPECT_EQ(volume.getPixelFormat().getCode(), 2);
    ASSERT_EQ(volume.getNumLevelImages(), 1);
    Ptr<VolumeImage> level = volume.getLevel(0);
    ASSERT_EQ(level->getNumSlices(), 32);
    EXPECT_EQ(level->getSlice(0)->getWidth(), 32);
    EXPECT_EQ(level->getSlice(0)->getHeight(), 32);
    EXPECT_EQ(CountOf(LogText().substr(before), "[CORE] Generating 3D texture AttenuationMap\n"), 1);

    auto value = [&](int x, int y, int z) { return Texel(level->getSlice(z), x, y)[0]; };
    // Brightest near the centre and zero at a corner.
    EXPECT_GE(value(16, 16, 16), 250);
    EXPECT_EQ(value(0, 0, 0), 0);
    // Opposite edges match, and swapping the y and z axes gives the same value, so the falloff is
    // symmetric.
    EXPECT_EQ(value(31, 16, 16), value(0, 16, 16));
    EXPECT_EQ(value(16, 16, 31), value(16, 31, 16));
    int previous = 256;
    // Walking from the centre to the +X edge, the value never rises.
    for (int x = 16; x < 32; ++x) {
        EXPECT_LE(value(x, 16, 16), previous);
        previous = value(x, 16, 16);
    }
    // Each texel is grey: three equal bytes.
    EXPECT_EQ(Texel(level->getSlice(16), 16, 16), std::vector<int>(3, value(16, 16, 16)));
}
