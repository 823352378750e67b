/*
 * Tests for the texture classes. They cover mip chains that halve down to 1×1, and dimensions and
 * pitches taken from the first level of 2D, cube and volume textures. They also cover cube face
 * stepping, the size lock on uploaded cubes, and filter and address names in both directions. XML
 * round trips of textures and texture layers are checked, including image loading that resizes to
 * powers of two. Render textures are made through the factory, whose recording texture counts
 * creations.
 */
#include "ResourceTest.h"
#include "V3D_CubeImage.h"
#include "V3D_ImageManager.h"
#include "V3D_RenderTexture1D.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RenderTexture3D.h"
#include "V3D_RenderTextureCube.h"
#include "V3D_Serialization.h"
#include "V3D_Texture1DBase.h"
#include "V3D_Texture2DBase.h"
#include "V3D_Texture3DBase.h"
#include "V3D_TextureCubeBase.h"
#include "V3D_TextureLayer.h"
#include "V3D_TextureManager.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vantor3D;

namespace {

class TextureTest : public ResourceTest {};

// Writes the object as the document's root element and returns the text.
template <typename T> std::string Write(const std::string& root, T& object)
{
    std::ostringstream out;
    Serializer s(out);
    s.writeObject(root, object);
    s.writeDocument();
    return out.str();
}

// The ASSERT only leaves this helper, so a missing root element still lets the test go on.
template <typename T> void Read(const std::string& root, const std::string& text, T& object)
{
    std::istringstream in(text);
    Deserializer d(in);
    ASSERT_TRUE(d.beginElement(root, 0));
    object.deserialize(d);
    d.endElement();
}

void WriteTarga(const std::string& fileName, int width, int height)
{
    Ptr<Image> image(new Image(width, height, 4));
    // The uint8_t cast wraps i at 256, so the pixels differ and a resize has real data to work on.
    for (int i = 0; i < image->getSize(); ++i)
        image->getData()[i] = uint8_t(i);
    ASSERT_TRUE(ImageManager::getInstance().writeImage(image, fileName));
}

}

TEST_F(TextureTest, MipChainsGoDownToOneTexel)
{
    struct Case {
        int width, height, levels;
    } cases[] = {{256, 64, 9}, {1, 1, 1}, {2, 1, 2}, {1, 8, 4}, {4, 4, 3}};
    for (const Case& c : cases) {
        Texture2DBase texture("t");
        texture.addImage(Ptr<Image>(new Image(c.width, c.height, 2)));
        texture.buildMipChain();
        ASSERT_EQ(texture.getNumImages(), c.levels) << c.width << "x" << c.height;
        int width = c.width, height = c.height;
        for (Ptr<Image>& level : texture) {
            EXPECT_EQ(level->getWidth(), width);
            EXPECT_EQ(level->getHeight(), height);
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
    }
    Texture2DBase none("none");
    // With no base image nothing is built. A texture that already has two levels is left as it is.
    none.buildMipChain();
    EXPECT_EQ(none.getNumImages(), 0);
    Texture2DBase two("two");
    two.addImage(Ptr<Image>(new Image(8, 8, 2)));
    two.addImage(Ptr<Image>(new Image(4, 4, 2)));
    two.buildMipChain();
    EXPECT_EQ(two.getNumImages(), 2);
}

TEST_F(TextureTest, LevelAccessAndDimensions)
{
    Texture2DBase texture("t");
    // 256×256 is the size before any image is added or updateDimensions is called.
    EXPECT_EQ(texture.getWidth(), 256);
    EXPECT_EQ(texture.getHeight(), 256);
    EXPECT_EQ(texture.getResourceType(), RESOURCETYPE_TEXTURE);
    EXPECT_EQ(texture.getTextureType(), TEXTURETYPE_2D);
    EXPECT_EQ(texture.getPixelFormat().getName(), "A8R8G8B8");
    EXPECT_EQ(texture.getNumLevels(), 0);
    EXPECT_EQ(texture.getUsage(), TEXTUREUSAGE_NONE);
    texture.addImage(Ptr<Image>(new Image(16, 8, 4)));
    texture.updateDimensions();
    EXPECT_EQ(texture.getWidth(), 16);
    EXPECT_EQ(texture.getHeight(), 8);
    // A 16-wide R8G8B8 image has rows of 16 × 3 = 48 bytes.
    EXPECT_EQ(texture.getImagePitch(0), 48);
    EXPECT_EQ(texture.getImageFormat(0).getName(), "R8G8B8");
    EXPECT_EQ(texture.getImageData(0), texture.getImage(0)->getData());

    TextureCubeBase cube("c");
    cube.updateDimensions();
    // With no levels, the size is 0.
    EXPECT_EQ(cube.getSize(), 0);
    Ptr<CubeImage> level(new CubeImage);
    level->create(8, 2);
    cube.addLevel(level);
    cube.updateDimensions();
    EXPECT_EQ(cube.getSize(), 8);
    // An 8-wide face of 4 bytes per texel has rows of 32 bytes.
    EXPECT_EQ(cube.getFacePitch(5, 0), 32);
    EXPECT_EQ(cube.getFaceFormat(1, 0).getName(), "R8G8B8A8");
    Ptr<CubeImage> half = level->createHalfSize();
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(half->getFace(face)->getWidth(), 4);

    Texture3DBase volume("v");
    volume.addLevel(Ptr<VolumeImage>(new VolumeImage(4, 2, 3)));
    volume.updateDimensions();
    EXPECT_EQ(volume.getWidth(), 4);
    EXPECT_EQ(volume.getHeight(), 2);
    EXPECT_EQ(volume.getDepth(), 3);
    // A 4-wide slice of 3 bytes per texel has rows of 12 bytes.
    EXPECT_EQ(volume.getSlicePitch(2, 0), 12);
    // createSlices replaces the level's slices, and the new ones take format code 2.
    volume.getLevel(0)->createSlices(8, 8, 2);
    EXPECT_EQ(volume.getLevel(0)->getSlice(1)->getFormat(), 2);
}

TEST_F(TextureTest, CubeFacesAdvanceToSix)
{
    // Faces step by one, and 6 goes back to 1.
    const int cases[][2] = {{0, 1}, {1, 2}, {5, 6}, {6, 1}};
    for (const auto& c : cases) {
        int face = c[0];
        NextCubeFace(face);
        EXPECT_EQ(face, c[1]);
    }
    int faces = 0;
    // Starting at 0, the loop ends when the face reaches 6, after exactly six faces.
    for (int face = 0; face < 6; NextCubeFace(face))
        ++faces;
    EXPECT_EQ(faces, 6);
}

TEST_F(TextureTest, CubeSizeIsFixedOnceUploaded)
{
    TextureCubeBase cube("c");
    cube.setSize(64);
    // Once uploaded, the size may no longer be set directly.
    cube.setUploaded(true);
    try {
        cube.setSize(32);
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Enforcement '!isUploaded()' failed with message 'Unable to change dimensions after the texture "
                  "has been uploaded' in file 'Base/V3D_TextureCubeBase.cpp'");
    }
    EXPECT_EQ(cube.getSize(), 64);
}

TEST_F(TextureTest, FilterAndAddressNames)
{
    const char* filters[] = {"none", "point", "linear", "anisotropic", "flatcubic", "gaussiancubic"};
    for (uint32_t code = 0; code < 6; ++code) {
        EXPECT_EQ(FilterToString(code), filters[code]);
        // Each code and name map to each other in both directions.
        EXPECT_EQ(FilterFromString(filters[code]), code);
    }
    const char* modes[] = {"wrap", "mirror", "clamp", "border"};
    for (uint32_t code = 0; code < 4; ++code) {
        EXPECT_EQ(AddressModeToString(code), modes[code]);
        EXPECT_EQ(AddressModeFromString(modes[code]), code);
    }
    for (const char* text : {"Linear", "trilinear", ""})
        EXPECT_EQ(FilterFromString(text), uint32_t(FILTER_LINEAR)) << text;
    EXPECT_EQ(AddressModeFromString("repeat"), uint32_t(ADDRESS_WRAP));
    // A code past the table gives an empty name.
    EXPECT_EQ(FilterToString(6), "");
    EXPECT_EQ(AddressModeToString(4), "");
}

TEST_F(TextureTest, TextureElementsCarryConstantLevelsAndUsage)
{
    Texture2DBase flat("flat");
    flat.setNumLevels(3);
    flat.setUsage(TEXTUREUSAGE_RENDERTARGET);
    flat.setDimensions(64, 32);
    const std::string text = Write("TEXTURE", flat);
    // LEVELS and USAGE are written as 0 and "unknown" whatever was set, while the size is written
    // as set.
    for (const char* part : {"NAME=\"flat\"", "LEVELS=\"0\"", "USAGE=\"unknown\"", "WIDTH=\"64\"", "HEIGHT=\"32\""})
        EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;

    // Without an image file, a 2D texture reads back the size it wrote.
    Texture2DBase back("flat");
    Read("TEXTURE", text, back);
    EXPECT_EQ(back.getWidth(), 64);
    EXPECT_EQ(back.getHeight(), 32);
    // Usage is not read back, and the texture returns to TEXTUREUSAGE_NONE.
    EXPECT_EQ(back.getUsage(), TEXTUREUSAGE_NONE);

    Texture1DBase line("line");
    line.setWidth(128);
    const std::string lineText = Write("TEXTURE", line);
    EXPECT_TRUE(Contains(lineText, "TYPE=\"1d\"")) << lineText;
    // A 1D texture writes WIDTH 0, and reading an element without WIDTH gives 256.
    EXPECT_TRUE(Contains(lineText, "WIDTH=\"0\""));
    Read("TEXTURE", "<TEXTURE/>", line);
    EXPECT_EQ(line.getWidth(), 256);

    TextureCubeBase cube("cube");
    cube.setSize(16);
    EXPECT_TRUE(Contains(Write("TEXTURE", cube), "SIZE=\"16\""));
    // A cube keeps its size when SIZE is absent.
    Read("TEXTURE", "<TEXTURE/>", cube);
    EXPECT_EQ(cube.getSize(), 16);
    cube.setUploaded(true);
    // Reading sets the size even on an uploaded cube, unlike setSize.
    Read("TEXTURE", "<TEXTURE SIZE=\"8\"/>", cube);
    EXPECT_EQ(cube.getSize(), 8);

    Texture3DBase volume("volume");
    volume.setDimensions(2, 4, 8);
    volume.setUsage(TEXTUREUSAGE_DEPTHSTENCIL);
    const std::string volumeText = Write("TEXTURE", volume);
    EXPECT_TRUE(Contains(volumeText, "DEPTH=\"8\""));
    // Only HEIGHT is given, so it alone changes, and the width stays 2.
    Read("TEXTURE", "<TEXTURE HEIGHT=\"5\"/>", volume);
    EXPECT_EQ(volume.getWidth(), 2);
    EXPECT_EQ(volume.getHeight(), 5);
    EXPECT_EQ(volume.getUsage(), TEXTUREUSAGE_NONE);
}

TEST_F(TextureTest, TwoDimensionalTexturesLoadTheirImageAtPowersOfTwo)
{
    WriteTarga("wide.tga", 384, 96);
    WriteTarga("square.tga", 256, 256);
    const size_t before = LogText().size();

    Texture2DBase wide("wide.tga");
    // The image decides the size and the XML's 16×16 is ignored. 384×96 becomes 512×128.
    Read("TEXTURE", "<TEXTURE WIDTH=\"16\" HEIGHT=\"16\"/>", wide);
    EXPECT_EQ(wide.getWidth(), 512);
    EXPECT_EQ(wide.getHeight(), 128);
    ASSERT_EQ(wide.getNumImages(), 1);
    EXPECT_EQ(wide.getImage(0)->getWidth(), 512);

    Texture2DBase square("square.tga");
    Read("TEXTURE", "<TEXTURE/>", square);
    EXPECT_EQ(square.getNumImages(), 1);

    Texture2DBase missing("missing.tga");
    // Without an image, the XML width is used and the height keeps its default of 256.
    Read("TEXTURE", "<TEXTURE WIDTH=\"32\"/>", missing);
    EXPECT_EQ(missing.getWidth(), 32);
    EXPECT_EQ(missing.getHeight(), 256);
    EXPECT_EQ(missing.getNumImages(), 0);

    const std::string log = LogText().substr(before);
    EXPECT_TRUE(Contains(log, "[CORE] Loading image wide.tga\n"));
    // The resize log puts the name straight before "from", with no space.
    EXPECT_TRUE(Contains(log, "[CORE] Resized image wide.tgafrom 384x96 to 512x128\n")) << log;
    EXPECT_FALSE(Contains(log, "Resized image square.tga"));
    EXPECT_TRUE(Contains(log, "[CORE] Unable to load image missing.tga\n"));
}

TEST_F(TextureTest, NewLayerDefaults)
{
    const TextureLayer layer("Ambient");
    EXPECT_EQ(layer.getResourceType(), RESOURCETYPE_TEXTURELAYER);
    EXPECT_EQ(layer.getMagFilter(), uint32_t(FILTER_LINEAR));
    EXPECT_EQ(layer.getMinFilter(), uint32_t(FILTER_LINEAR));
    EXPECT_EQ(layer.getMipFilter(), uint32_t(FILTER_LINEAR));
    EXPECT_EQ(layer.getAddressU(), uint32_t(ADDRESS_WRAP));
    EXPECT_EQ(layer.getAddressV(), uint32_t(ADDRESS_WRAP));
    EXPECT_EQ(layer.getAddressW(), uint32_t(ADDRESS_WRAP));
    EXPECT_TRUE(!layer.getTexture());
}

TEST_F(TextureTest, LayerRoundTrip)
{
    TextureLayer layer("Diffuse");
    layer.setMagFilter(FILTER_POINT);
    layer.setAddressU(ADDRESS_CLAMP);
    layer.setAddressV(ADDRESS_MIRROR);
    // The texture comes from the manager's cache, so reading the layer back can find it by name.
    layer.setTexture(GetTextureManager()->getTexture2D("layer_round_trip.png", 64, 32));
    const std::string text = Write("DIFFUSEMAP", layer);
    EXPECT_TRUE(Contains(text, "<MAGFILTER>point</MAGFILTER>")) << text;
    EXPECT_TRUE(Contains(text, "<ADDRESSMODE_U>clamp</ADDRESSMODE_U>"));
    EXPECT_TRUE(Contains(text, "<TEXTURE NAME=\"layer_round_trip.png\""));

    TextureLayer back("Other");
    Read("DIFFUSEMAP", text, back);
    // The layer keeps its own name, because the element's contents do not rename it.
    EXPECT_EQ(back.getName(), "Other");
    EXPECT_EQ(back.getMagFilter(), uint32_t(FILTER_POINT));
    EXPECT_EQ(back.getMinFilter(), uint32_t(FILTER_LINEAR));
    EXPECT_EQ(back.getAddressU(), uint32_t(ADDRESS_CLAMP));
    EXPECT_EQ(back.getAddressV(), uint32_t(ADDRESS_MIRROR));
    EXPECT_EQ(back.getAddressW(), uint32_t(ADDRESS_WRAP));
    EXPECT_EQ(back.getTexture().dumb(), layer.getTexture().dumb());

    // Absent or unknown names fall back; no TEXTURE keeps the texture.
    Read("DIFFUSEMAP", "<DIFFUSEMAP><MINFILTER>Linear</MINFILTER><ADDRESSMODE_V>repeat</ADDRESSMODE_V></DIFFUSEMAP>",
         back);
    EXPECT_EQ(back.getMagFilter(), uint32_t(FILTER_LINEAR));
    EXPECT_EQ(back.getAddressV(), uint32_t(ADDRESS_WRAP));
    EXPECT_EQ(back.getTexture().dumb(), layer.getTexture().dumb());
}

TEST_F(TextureTest, LayerTakesCachedTexturesOfAnyKind)
{
    Ptr<Texture> cube = GetTextureManager()->getTextureCube("layer_cube", 8);
    TextureLayer layer("Reflection");
    // The name finds the cached cube even though TYPE says 2d, and SIZE 4 is applied to that cube.
    Read("REFLECTIONMAP", "<REFLECTIONMAP><TEXTURE NAME=\"layer_cube\" TYPE=\"2d\" SIZE=\"4\"/></REFLECTIONMAP>", layer);
    EXPECT_EQ(layer.getTexture().dumb(), cube.dumb());
    EXPECT_EQ(static_cast<TextureCubeBase*>(cube.dumb())->getSize(), 4);
}

TEST_F(TextureTest, RenderTexturesMakeTheirTextureThroughTheFactory)
{
    Ptr<RenderTexture2D> flat = GetFactory()->createRenderTexture2D("target", 320, 240);
    // The factory's texture is a RecordingTexture2D whose m_creates counts creations. It was
    // created once, as a one-level render target named like the render texture.
    RecordingTexture2D& texture = static_cast<RecordingTexture2D&>(*flat->getTexture());
    EXPECT_EQ(texture.m_creates, 1);
    EXPECT_EQ(texture.getName(), "target");
    EXPECT_EQ(texture.getUsage(), TEXTUREUSAGE_RENDERTARGET);
    EXPECT_EQ(texture.getNumLevels(), 1);
    // After update, the active viewport covers the full 320×240.
    flat->update(0);
    EXPECT_EQ(flat->getActiveViewport().getPixelRight(), 320);
    EXPECT_EQ(flat->getActiveViewport().getPixelTop(), 240);
    EXPECT_TRUE(Contains(LogText(), "[CORE] Factory is creating 2d render texture: target\n"));

    Ptr<RenderTextureCube> cube = GetFactory()->createRenderTextureCube("cube");
    cube->getTexture()->setSize(64);
    cube->update(0);
    // setSize(64) on the cube's texture still leaves the render texture's width at 0 and its
    // viewport top at 0 after update.
    EXPECT_EQ(cube->getWidth(), 0);
    EXPECT_EQ(cube->getActiveViewport().getPixelTop(), 0);
    EXPECT_EQ(cube->getTexture()->getUsage(), TEXTUREUSAGE_RENDERTARGET);

    Ptr<RenderTexture1D> line = GetFactory()->createRenderTexture1D("line");
    line->getTexture()->setWidth(16);
    // A 1D render texture takes its width from the texture and has a height of 0.
    EXPECT_EQ(line->getWidth(), 16);
    EXPECT_EQ(line->getHeight(), 0);
    Ptr<RenderTexture3D> volume = GetFactory()->createRenderTexture3D("volume");
    volume->getTexture()->setDimensions(4, 8, 2);
    EXPECT_EQ(volume->getHeight(), 8);
    EXPECT_EQ(volume->getTexture()->getNumLevels(), 1);
}
