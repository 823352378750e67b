/*
 * Checks Material against the fixture's factory, texture manager and log: which layers and
 * identity textures a new material starts with, how named variables are kept, what a copy shares,
 * and how the element written under MATERIAL looks and reads back, plus that uploadLayers reaches
 * each layer's texture. Write and Read are the only path to text and back. Read works on an
 * existing material, so each reading test also shows which fields an element leaves untouched.
 */
#include "ResourceTest.h"
#include "V3D_Material.h"
#include "V3D_Serialization.h"
#include "V3D_TextureManager.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vantor3D;

namespace {

class MaterialTest : public ResourceTest {};

std::string Write(Material& material)
{
    std::ostringstream out;
    Serializer s(out);
    s.writeObject("MATERIAL", material);
    s.writeDocument();
    return out.str();
}

// ASSERT_TRUE here ends only this helper on failure; the calling test runs on with the material
// unchanged.
void Read(const std::string& text, Material& material)
{
    std::istringstream in(text);
    Deserializer d(in);
    ASSERT_TRUE(d.readObject("MATERIAL", material));
}

// These are the map numbers the constructor fills with a layer; they index layerNames, whose
// entries 3 and 4 are never used.
const int CONSTRUCTED_MAPS[] = {0, 1, 2, 5, 6};

}

TEST_F(MaterialTest, NewMaterialDefaults)
{
    Ptr<Material> material = GetFactory()->createMaterial("m");
    EXPECT_EQ(material->getResourceType(), RESOURCETYPE_MATERIAL);
    EXPECT_EQ(material->getShaderName(), "blinn");
    EXPECT_EQ(material->getAmbientColor(), Color4(0.2f, 0.2f, 0.2f, 0.2f));
    EXPECT_EQ(material->getDiffuseColor(), Color4(1, 1, 1, 1));
    EXPECT_EQ(material->getSpecularColor(), Color4(1, 1, 1, 1));
    EXPECT_EQ(material->getShininess(), 1.0f);
    const char* layerNames[] = {"Ambient", "Diffuse", "Specular", "", "", "Normal", "Reflection"};
    for (int mapNr : CONSTRUCTED_MAPS) {
        Ptr<TextureLayer> layer = material->getLayer(mapNr);
        ASSERT_FALSE(!layer) << mapNr;
        EXPECT_EQ(layer->getName(), layerNames[mapNr]);
        // Raw pointers are compared, so each default layer holds the manager's own identity
        // texture for its map number, not a copy of it.
        EXPECT_EQ(layer->getTexture().dumb(), GetTextureManager()->getIdentityTexture(mapNr).dumb());
    }
    for (int mapNr : {3, 4, 7, 8, 9, 15})
        EXPECT_TRUE(!material->getLayer(mapNr)) << mapNr;
    for (int flag = 0; flag < MATERIAL_FLAGS; ++flag)
        EXPECT_FALSE(material->getFlag(flag));
    EXPECT_TRUE(material->varsBegin() == material->varsEnd());

    // Every material has layer objects of its own.
    Material other("other");
    EXPECT_NE(other.getLayer(0).dumb(), material->getLayer(0).dumb());
    EXPECT_EQ(other.getTexture(0).dumb(), material->getTexture(0).dumb());
}

TEST_F(MaterialTest, VariablesAreKeptOncePerNameInOrder)
{
    Material material("m");
    // Setting a name that already exists replaces its value and type in place: "kA" turns from a
    // color into the float 0.5 yet stays first in the list.
    material.setVar("kA", Color4(1, 0, 0, 1));
    material.setVar("kA", 0.5f);
    material.setVar("overlayTransform", Matrix4());
    material.setVar(Var("offset", TexCoord2(0.25f, 0.5f)));
    std::vector<std::string> names;
    for (auto var = material.varsBegin(); var != material.varsEnd(); ++var)
        names.push_back(var->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"kA", "overlayTransform", "offset"}));
    EXPECT_EQ(material.varsBegin()->getType(), VARTYPE_FLOAT);
    EXPECT_FLOAT_EQ(material.varsBegin()->getFloat(), 0.5f);
    float m[16];
    (material.varsBegin() + 1)->getMatrix(m);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[1], 0);
}

TEST_F(MaterialTest, CopiesShareLayersButNotVariables)
{
    Material source("m");
    source.setVar("kA", 1.0f);
    source.setFlag(2, true);
    // The copy starts with no variables but keeps the flags and points at the same layer objects,
    // so a texture set through the copy shows up in the source.
    Material copy(source);
    EXPECT_TRUE(copy.varsBegin() == copy.varsEnd());
    EXPECT_TRUE(copy.getFlag(2));
    Ptr<Texture> replacement = GetTextureManager()->getTexture2D("replacement", 4, 4);
    copy.setTexture(MAPTYPE_AMBIENT, replacement);
    EXPECT_EQ(source.getTexture(MAPTYPE_AMBIENT).dumb(), replacement.dumb());
    // Slot 3 and the opacity slot hold no layer, so setting or getting their texture throws
    // instead of creating one.
    EXPECT_THROW(copy.setTexture(3, replacement), NullPointerException);
    EXPECT_THROW(copy.getTexture(MAPTYPE_OPACITY), NullPointerException);
}

TEST_F(MaterialTest, WritesItsFiveLayersAndFlags)
{
    Material material("written");
    material.setFlag(0, true);
    material.setFlag(5, true);
    // With flags 0 and 5 set, the output has TRANSPARENT true while DEBUG and ADDITIVE are written
    // false; colors are written as R, G, B and A attributes.
    const std::string text = Write(material);
    for (const char* part : {"NAME=\"written\"", "SHADER=\"blinn\"", "TRANSPARENT=\"true\"", "DEBUG=\"false\"",
                             "ADDITIVE=\"false\"", "<AMBIENTMAP NAME=\"Ambient\"", "<DIFFUSEMAP", "<SPECULARMAP",
                             "<NORMALMAP", "<REFLECTIONMAP", "<SHININESS>1</SHININESS>",
                             "<AMBIENTCOLOR R=\"0.2\" G=\"0.2\" B=\"0.2\" A=\"0.2\""})
        EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;
    // A map slot without a layer produces no element at all.
    for (const char* absent : {"OPACITYMAP", "REFRACTIONMAP", "DISPLACEMENTMAP"})
        EXPECT_FALSE(Contains(text, absent)) << absent;
    EXPECT_TRUE(Contains(LogText(), "[CORE] Serializing material written\n"));
}

TEST_F(MaterialTest, ReadingChangesOnlyWhatTheElementHolds)
{
    Material material("read");
    material.setShininess(12);
    // SHADER takes effect, but the NAME attribute does not rename the material and TRANSPARENT
    // does not set flag 0; shininess and ambient color, absent here, keep their values.
    Read("<MATERIAL SHADER=\"Overlay\" TRANSPARENT=\"true\" NAME=\"other\"/>", material);
    EXPECT_EQ(material.getShaderName(), "Overlay");
    EXPECT_EQ(material.getName(), "read");
    EXPECT_FALSE(material.getFlag(0));
    EXPECT_EQ(material.getShininess(), 12.0f);
    EXPECT_EQ(material.getAmbientColor(), Color4(0.2f, 0.2f, 0.2f, 0.2f));
    EXPECT_TRUE(Contains(LogText(), "[CORE] Deserializing material read\n"));

    // A color element holding only G changes only that channel, so diffuse goes from (1, 1, 1, 1)
    // to (1, 0.5, 1, 1), and the shader from the earlier read stays.
    Read("<MATERIAL><DIFFUSECOLOR G=\"0.5\"/><SHININESS>40</SHININESS></MATERIAL>", material);
    EXPECT_EQ(material.getShaderName(), "Overlay");
    EXPECT_EQ(material.getDiffuseColor(), Color4(1, 0.5f, 1, 1));
    EXPECT_EQ(material.getShininess(), 40.0f);
}

TEST_F(MaterialTest, MapsWithoutALayerGetOneFromTheFile)
{
    Material material("maps");
    // Each map element for an empty slot creates a layer named after the map; its child elements
    // then set that layer's filter or address mode.
    Read("<MATERIAL><OPACITYMAP><MAGFILTER>point</MAGFILTER></OPACITYMAP>"
         "<REFRACTIONMAP/><DISPLACEMENTMAP><ADDRESSMODE_U>clamp</ADDRESSMODE_U></DISPLACEMENTMAP></MATERIAL>",
         material);
    // Opacity and refraction layers get identity textures named after the map, while a new
    // displacement layer has no texture.
    struct Case {
        int mapNr;
        const char* name;
        const char* identity;
    } cases[] = {{MAPTYPE_OPACITY, "Opacity", "OpacityMap_Identity"},
                 {MAPTYPE_REFRACTION, "Refraction", "RefractionMap_Identity"},
                 {MAPTYPE_DISPLACEMENT, "Displacement", nullptr}};
    for (const Case& c : cases) {
        Ptr<TextureLayer> layer = material.getLayer(c.mapNr);
        ASSERT_FALSE(!layer) << c.name;
        EXPECT_EQ(layer->getName(), c.name);
        if (c.identity)
            EXPECT_EQ(layer->getTexture()->getName(), c.identity);
        else
            EXPECT_TRUE(!layer->getTexture());
    }
    EXPECT_EQ(material.getOpacityLayer()->getMagFilter(), uint32_t(FILTER_POINT));
    EXPECT_EQ(material.getDisplacementLayer()->getAddressU(), uint32_t(ADDRESS_CLAMP));
}

TEST_F(MaterialTest, EveryWrittenMaterialReadsBack)
{
    Material material("round");
    // The pass name is what comes back as the shader name after the round trip.
    material.setPassName("Overlay3");
    material.setAmbientColor(0.1f, 0.2f, 0.3f, 0.4f);
    material.setDiffuseColor(Color4(0.5f, 0.6f, 0.7f, 0.8f));
    material.setSpecularColor(0, 0.25f, 0.5f, 1);
    material.setShininess(64);
    for (int mapNr : {MAPTYPE_OPACITY, MAPTYPE_REFRACTION, MAPTYPE_DISPLACEMENT}) {
        material.setLayer(mapNr, GetFactory()->createTextureLayer("extra" + std::to_string(mapNr)));
        material.setTexture(mapNr, GetTextureManager()->getTexture2D("extra" + std::to_string(mapNr), 8, 8));
    }
    // code numbers the present layers in slot order so that each gets different settings: the
    // first gets filter 0 and addresses 0 and 1, the second 1, 1 and 2, the fourth 3, 3 and 0.
    int code = 0;
    for (int mapNr = 0; mapNr <= MAPTYPE_DISPLACEMENT; ++mapNr)
        if (Ptr<TextureLayer> layer = material.getLayer(mapNr)) {
            layer->setMagFilter(code % 6);
            layer->setAddressU(code % 4);
            layer->setAddressV((code + 1) % 4);
            ++code;
        }
    Ptr<Texture> stone = GetTextureManager()->getTexture2D("round_stone.tga", 32, 32);
    // Replacing the displacement texture after the loop checks that a plainly named texture, not
    // just an identity one, reads back as the very same object.
    material.setTexture(MAPTYPE_DISPLACEMENT, stone);
    const std::string text = Write(material);

    Material back("back");
    Read(text, back);
    EXPECT_EQ(back.getShaderName(), "Overlay3");
    EXPECT_EQ(back.getAmbientColor(), Color4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(back.getDiffuseColor(), Color4(0.5f, 0.6f, 0.7f, 0.8f));
    EXPECT_EQ(back.getSpecularColor(), Color4(0, 0.25f, 0.5f, 1));
    EXPECT_EQ(back.getShininess(), 64.0f);
    for (int mapNr = 0; mapNr < MATERIAL_MAPS; ++mapNr) {
        Ptr<TextureLayer> written = material.getLayer(mapNr);
        Ptr<TextureLayer> read = back.getLayer(mapNr);
        // Both materials must hold layers in exactly the same slots before their settings are
        // compared.
        ASSERT_EQ(!written, !read) << mapNr;
        if (!written)
            continue;
        EXPECT_EQ(read->getMagFilter(), written->getMagFilter()) << mapNr;
        EXPECT_EQ(read->getAddressU(), written->getAddressU()) << mapNr;
        EXPECT_EQ(read->getAddressV(), written->getAddressV()) << mapNr;
        EXPECT_EQ(read->getTexture().dumb(), written->getTexture().dumb()) << mapNr;
    }
    EXPECT_EQ(back.getTexture(MAPTYPE_DISPLACEMENT).dumb(), stone.dumb());
}

TEST_F(MaterialTest, UploadLayersUploadsEachLayerTexture)
{
    Material material("upload");
    Ptr<Texture> texture = GetTextureManager()->getTexture2D("uploaded", 4, 4);
    material.setTexture(MAPTYPE_DIFFUSE, texture);
    material.setTexture(MAPTYPE_NORMAL, texture);
    material.setLayer(MAPTYPE_DISPLACEMENT, GetFactory()->createTextureLayer("empty"));
    material.uploadLayers();
    // The shared texture is uploaded once per layer that uses it, two here, the displacement layer
    // with no texture adds nothing, and the ambient identity texture is uploaded once. The casts
    // rely on the fixture's manager creating RecordingTexture2D objects.
    EXPECT_EQ(static_cast<RecordingTexture2D&>(*texture).m_uploads, 2);
    EXPECT_EQ(static_cast<RecordingTexture2D&>(*material.getTexture(MAPTYPE_AMBIENT)).m_uploads, 1);
}
