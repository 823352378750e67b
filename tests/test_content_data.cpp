// The generated run directory: every file the production asks for exists and loads through
// the engine, in the formats and shapes the effects rely on.
#include "EngineTestAccess.h"
#include "MeshCheck.h"

#include "V3D_Camera.h"
#include "V3D_Config.h"
#include "V3D_Factory.h"
#include "V3D_ImageManager.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_Path.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_Texture2DBase.h"
#include "V3D_TextureManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace Vantor3D;
using Content::CheckClosedMesh;
using Content::MaxMeshVertices;
using Content::VertexDistanceRange;

namespace {

// The engine runs in the test's own directory (its log stays there); files are read from the
// run directory as the production reads them.
class RunDirectory : public ::testing::Test {
protected:
    // The engine is created and initialised while still in the test's own directory, and only then
    // does the working directory move to the run directory. Clearing the search paths and the
    // image cache first means that paths and images left by an earlier test cannot satisfy this
    // test's lookups.
    void SetUp() override
    {
        m_home = std::filesystem::current_path();
        m_engine.reset(new TestEngine("VANTOR"));
        GetEngine().initialize();
        EngineTestAccess::setTextureManager(new TextureManager);
        std::filesystem::current_path(V3D_RUN_DIR);
        ImageManager& images = ImageManager::getInstance();
        images.clearSearchPaths();
        images.clearCache();
        images.addSearchPath(Path("./textures", '/'));
        images.addSearchPath(Path("./maps", '/'));
    }

    // The steps run in the reverse order of SetUp. The working directory is restored last, so the
    // next SetUp records the test's own directory as home, not the run directory.
    void TearDown() override
    {
        ImageManager::getInstance().clearSearchPaths();
        ImageManager::getInstance().clearCache();
        m_engine.reset();
        std::filesystem::current_path(m_home);
    }

    // This is the directory current before SetUp changed it. TearDown returns to it.
    std::filesystem::path m_home;
    std::unique_ptr<TestEngine> m_engine;
};

// The defaults describe a file that is not a PNG. Only ReadPngFacts sets valid, and it does so
// only after the signature matches.
struct PngFacts {
    bool valid = false;
    int colourType = -1;
    int bitDepth = -1;
    bool gamma = false;
};

// The first chunk must be IHDR, so its bit depth is at byte 24 and its colour type at byte 25: 8
// signature bytes, then 4 length, 4 type, 4 width and 4 height. The minimum of 33 bytes is the
// 8-byte signature plus the whole 25-byte IHDR chunk.
PngFacts ReadPngFacts(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PngFacts facts;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() < 33 || !std::equal(signature, signature + 8, bytes.begin()))
        return facts;
    facts.valid = true;
    facts.bitDepth = bytes[24];
    facts.colourType = bytes[25];
    // Each chunk is 4 length bytes, 4 type bytes, the data and a 4-byte CRC, so the next chunk
    // starts 12 + length further on. For example, IHDR with length 13 moves at from 8 to 33. The
    // scan stops when no full 8-byte header is left.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
                                uint32_t(bytes[at + 3]);
        if (std::string(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 8) == "gAMA")
            facts.gamma = true;
        at += 12 + size_t(length);
    }
    return facts;
}

// The component count of a baseline or progressive JPEG's frame header, -1 when none is found.
int JpegComponents(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Scanning starts at offset 2, past the two-byte start-of-image marker. Each segment's
    // two-byte big-endian length counts itself but not the marker, so the step is 2 + length. For
    // example, length 16 at offset 2 leads to offset 20.
    for (size_t at = 2; at + 10 <= bytes.size();) {
        // A byte other than 0xFF where a marker should start ends the search with -1.
        if (bytes[at] != 0xFF)
            return -1;
        const unsigned char marker = bytes[at + 1];
        const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        // These are the SOF0, SOF1 and SOF2 frame markers. After marker, length, precision, height
        // and width comes the component count, at offset 9.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
            return bytes[at + 9];
        at += 2 + length;
    }
    return -1;
}

// n & (n - 1) clears the lowest set bit, so it is zero only for a single set bit. For example, 256
// & 255 is 0, while 384 & 383 is 256.
bool IsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// ./textures is checked before ./maps and the first match is returned. An empty string means the
// file is in neither.
std::string Where(const std::string& name)
{
    for (const char* directory : {"./textures/", "./maps/"})
        if (std::filesystem::exists(directory + name))
            return directory + name;
    return std::string();
}

// A name starting with "a_" is treated as a mask by CheckPicture. The .jpg names are expected to
// be three-component JPEGs.
const char* const g_pictures[] = {"loading.jpg",    "background.jpg",  "solar.jpg",     "kahki.png",
                                  "rood.png",       "bruin.png",       "a_splat01.png", "a_splat02.png",
                                  "a_splat03.png",  "a_o01.png",       "o01.png",       "a_loeigroot.png",
                                  "loeigroot.png",  "a_ds_overlay.png", "ds_overlay.png", "a_solar.png",
                                  "a_credits.png"};

// Checks one picture the way the production loads it: found through the search paths, its file
// in an accepted form, a power-of-two size, masks with their alpha in the colour channels.
void CheckPicture(const std::string& name)
{
    SCOPED_TRACE(name);
    const std::string path = Where(name);
    // An ASSERT here returns only from CheckPicture, so the caller's loop goes on to the next
    // picture.
    ASSERT_FALSE(path.empty()) << "not under ./textures or ./maps";
    Ptr<Image> image = ImageManager::getInstance().loadImage(name);
    ASSERT_TRUE(image);
    EXPECT_TRUE(IsPowerOfTwo(image->getWidth()) && IsPowerOfTwo(image->getHeight()));
    // Both sides must lie between 256 and 1024. A 2048 by 512 picture fails even though both sides
    // are powers of two.
    EXPECT_GE(std::min(image->getWidth(), image->getHeight()), 256);
    EXPECT_LE(std::max(image->getWidth(), image->getHeight()), 1024);
    const bool mask = name.compare(0, 2, "a_") == 0;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
        const PngFacts facts = ReadPngFacts(path);
        ASSERT_TRUE(facts.valid);
        EXPECT_EQ(facts.bitDepth, 8);
        // These are PNG colour types: 6 is truecolour with alpha and is required for masks, and 2
        // is truecolour without alpha.
        EXPECT_EQ(facts.colourType, mask ? 6 : 2);
        EXPECT_FALSE(facts.gamma);
        EXPECT_EQ(image->getChannelCount(), mask ? 4 : 3);
    } else {
        // A JPEG has no alpha, so no mask may be stored as one.
        EXPECT_FALSE(mask);
        EXPECT_EQ(JpegComponents(path), 3);
    }
    // Every pixel's red, green and blue must equal its alpha. At least one pixel must also have
    // alpha above 128, so the mask is not blank.
    if (mask && image->getChannelCount() == 4) {
        const uint8_t* p = image->getData();
        int differing = 0, covered = 0;
        // The pixel data is walked as tightly packed 4-byte pixels, width times height of them.
        for (int32_t i = 0; i < image->getWidth() * image->getHeight(); ++i, p += 4) {
            if (p[0] != p[3] || p[1] != p[3] || p[2] != p[3])
                ++differing;
            if (p[3] > 128)
                ++covered;
        }
        EXPECT_EQ(differing, 0) << "the mask is not in the colour channels";
        EXPECT_GT(covered, 0) << "the mask is empty";
    }
}

TEST_F(RunDirectory, ConfigurationIsWindowed800x600At32Bits)
{
    // The relative path resolves against the run directory that SetUp made current.
    std::ifstream file("config.xml");
    ASSERT_TRUE(file.good());
    Deserializer deserializer(file);
    Config config;
    ASSERT_TRUE(deserializer.beginElement("CONFIG"));
    config.deserialize(deserializer);
    EXPECT_TRUE(config.isWindowed());
    EXPECT_EQ(config.getDisplayMode().getWidth(), 800u);
    EXPECT_EQ(config.getDisplayMode().getHeight(), 600u);
    // This compares the display mode's format enumeration value as the engine stores it.
    EXPECT_EQ(config.getDisplayMode().getFormat(), 3);
}

TEST_F(RunDirectory, EveryPictureOfTheEffectsLoadsInItsForm)
{
    for (const char* name : g_pictures)
        CheckPicture(name);
    // The flower scene's bands are 4:1 strips.
    for (const char* name : {"a_loeigroot.png", "loeigroot.png", "a_ds_overlay.png", "ds_overlay.png"}) {
        Ptr<Image> image = ImageManager::getInstance().loadImage(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->getWidth(), 4 * image->getHeight()) << name;
    }
}

// needsCamera says whether the scene must hold a camera named cam01. models lists the nodes that
// must exist as closed meshes.
struct SceneFacts {
    const char* file;
    bool needsCamera;
    std::vector<std::string> models;
};

// The order of entries is relied on below: entries 0 to 2 are the morphing models, 3 is the
// flowers and 4 is the greebles.
const SceneFacts g_scenes[] = {
    {"./scenes/spike/spike.xml", true, {"Hedra01"}},
    {"./scenes/testmesh/test.xml", true, {"Hedra02"}},
    {"./scenes/bot/bot.xml", true, {"GeoSphere02"}},
    {"./scenes/bloem2/bloem.xml", false, {"NGon03", "NGon050", "NGon04", "NGon02", "NGon05"}},
    {"./scenes/greeble2/greeble.xml", false, {"Tube01", "Tube02", "Tube03", "Sphere01", "Sphere02"}},
};

// Every texture a material names is a built-in one or a picture in the production's form.
void CheckMaterialTextures(Material& material)
{
    // All 16 layer slots are scanned. Empty slots and layers without a texture are skipped.
    for (int map = 0; map < 16; ++map) {
        Ptr<TextureLayer> layer = material.getLayer(map);
        if (!layer || !layer->getTexture())
            continue;
        const std::string name = layer->getTexture()->getName();
        // Built-in textures have no file, so only named pictures are checked.
        if (GetTextureManager()->isBuiltIn(name))
            continue;
        CheckPicture(name);
    }
}

// The map elements a material reader fills: those of the layers every material is made with.
void CheckMaterialElements(const std::string& fileName)
{
    SCOPED_TRACE(fileName);
    std::ifstream file(fileName);
    Deserializer deserializer(file);
    // SHININESS must be present, and the listed map elements must not appear in any material.
    auto check = [&] {
        EXPECT_TRUE(deserializer.hasElement("SHININESS"));
        for (const char* unread : {"OPACITYMAP", "REFRACTIONMAP", "DISPLACEMENTMAP"})
            EXPECT_FALSE(deserializer.hasElement(unread)) << unread;
    };
    // A file is either a single MATERIAL root or a SCENE whose MATERIAL children are read by index
    // until beginElement fails.
    if (deserializer.beginElement("MATERIAL")) {
        check();
        deserializer.endElement();
        return;
    }
    ASSERT_TRUE(deserializer.beginElement("SCENE"));
    int count = 0;
    for (; deserializer.beginElement("MATERIAL", count); ++count) {
        check();
        deserializer.endElement();
    }
    // A scene file must hold at least one material.
    EXPECT_GT(count, 0);
    deserializer.endElement();
}

TEST_F(RunDirectory, ScenesHoldTheirNodesAsClosedMeshes)
{
    for (const SceneFacts& facts : g_scenes) {
        SCOPED_TRACE(facts.file);
        Ptr<Scene> scene = GetFactory()->loadScene(facts.file);
        ASSERT_TRUE(scene);
        if (facts.needsCamera) {
            EXPECT_TRUE(scene->findCamera("cam01"));
        }
        // The scene must contain no lights at all.
        EXPECT_TRUE(scene->lightsBegin() == scene->lightsEnd()) << "the effects make their own lights";
        for (const std::string& name : facts.models) {
            SCOPED_TRACE(name);
            Ptr<Model> model = scene->getModel(name);
            ASSERT_TRUE(model);
            ASSERT_TRUE(model->hasSurface());
            Ptr<Surface> surface = model->getSurface();
            // CheckClosedMesh returns an empty string when the mesh passes and a description
            // otherwise.
            EXPECT_EQ(CheckClosedMesh(*surface), "");
            EXPECT_LE(surface->getNumVertices(), MaxMeshVertices);
            ASSERT_TRUE(surface->getMaterial());
            CheckMaterialTextures(*surface->getMaterial());
        }
        CheckMaterialElements(facts.file);
    }
}

TEST_F(RunDirectory, MorphingModelsHaveCoresAndTipsWhereTheBlendWeightsNeedThem)
{
    std::set<std::string> materials;
    // Only the first three scenes, the morphing ones, are checked, each through its single model.
    for (int i = 0; i < 3; ++i) {
        const SceneFacts& facts = g_scenes[i];
        SCOPED_TRACE(facts.models[0]);
        Ptr<Scene> scene = GetFactory()->loadScene(facts.file);
        Ptr<Model> model = scene->getModel(facts.models[0]);
        ASSERT_TRUE(model);
        const Vector3 position = model->getPosition();
        // The model must sit exactly at the origin, the point the blend distances are measured
        // from.
        EXPECT_EQ(position.length(), 0.0f);
        float nearest = 0, farthest = 0;
        VertexDistanceRange(*model->getSurface(), nearest, farthest);
        // Weights are 1, 0 within 60 units of the origin and 0, 1 from 260 on.
        EXPECT_LE(nearest, 60.0f);
        EXPECT_GE(farthest, 260.0f);
        EXPECT_LE(farthest, 300.0f);
        materials.insert(model->getSurface()->getMaterial()->getName());
    }
    // The set collapses repeated names, so a size of 3 means the three models use three distinct
    // materials.
    EXPECT_EQ(materials.size(), 3u) << "each morphing model has its own material";
}

TEST_F(RunDirectory, FlowersLineTheCameraPathAndGreeblesStayNearTheOrigin)
{
    Ptr<Scene> flowers = GetFactory()->loadScene(g_scenes[3].file);
    for (const std::string& name : g_scenes[3].models) {
        SCOPED_TRACE(name);
        Ptr<Model> model = flowers->getModel(name);
        ASSERT_TRUE(model);
        const Vector3 p = model->getPosition();
        EXPECT_GE(p.x(), -850.0f);
        EXPECT_LE(p.x(), 900.0f);
        // Every flower stands at height 450 to 550, within 50 units of z = 0, and between x = -850
        // and 900.
        EXPECT_NEAR(p.y(), 500.0f, 50.0f);
        EXPECT_NEAR(p.z(), 0.0f, 50.0f);
        const BoundingBox box = model->getSurface()->getBoundingBox();
        const Vector3 size = box.getMax() - box.getMin();
        // The larger of the x and y extents must lie between 100 and 150 units.
        EXPECT_GE(std::max(size.x(), size.y()), 100.0f);
        EXPECT_LE(std::max(size.x(), size.y()), 150.0f);
        EXPECT_LT(size.z(), 40.0f) << "flat, facing the camera";
    }
    Ptr<Scene> greebles = GetFactory()->loadScene(g_scenes[4].file);
    for (const std::string& name : g_scenes[4].models) {
        SCOPED_TRACE(name);
        Ptr<Model> model = greebles->getModel(name);
        ASSERT_TRUE(model);
        float nearest = 0, farthest = 0;
        VertexDistanceRange(*model->getSurface(), nearest, farthest);
        // The model's distance from the origin plus its farthest vertex distance must not exceed
        // 120. For example, 30 + 80 = 110 passes, while 50 + 80 = 130 fails.
        EXPECT_LE(model->getPosition().length() + farthest, 120.0f);
    }
}

TEST_F(RunDirectory, FloorMaterialTilesItsOwnPicture)
{
    // The file's elements are checked first, then the file is loaded as a material on its own.
    CheckMaterialElements("./materials/plaat.xml");
    Ptr<Material> floor = GetFactory()->loadMaterial("./materials/plaat.xml");
    ASSERT_TRUE(floor);
    // The ambient map must hold a picture from disk rather than a built-in texture, and that
    // picture must pass the same checks as the effects' pictures.
    Ptr<Texture> texture = floor->getTexture(MAPTYPE_AMBIENT);
    ASSERT_TRUE(texture);
    EXPECT_FALSE(GetTextureManager()->isBuiltIn(texture->getName()));
    CheckMaterialTextures(*floor);
}

}
