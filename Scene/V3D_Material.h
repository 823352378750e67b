/*
 * Declares the material resource and the map numbers that index its layers. Layers sit in a fixed
 * array of 16 pointers indexed by map number, flags in 16 bytes, and named variables in a vector
 * searched by name. The typed layer accessors all go through setLayer and getLayer, which check
 * the index with an assertion; setTexture and getTexture reach through the layer, so its slot must
 * be filled first. getLayers and getFlags hand out the raw arrays without those checks.
 */
#pragma once
// How a surface is drawn: render pass name, colours, texture layers by map number, flags, variables.
#include "V3D_Math.h"
#include "V3D_Ptr.h"
#include "V3D_Resource.h"
#include "V3D_TextureLayer.h"
#include "V3D_Var.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor3D {

// Map numbers index m_layers; 3 has no name here, and 9 to 15 are still valid slots.
enum MapType : int32_t {
    MAPTYPE_AMBIENT = 0,
    MAPTYPE_DIFFUSE = 1,
    MAPTYPE_SPECULAR = 2,
    MAPTYPE_OPACITY = 4,
    MAPTYPE_NORMAL = 5,
    MAPTYPE_REFLECTION = 6,
    MAPTYPE_REFRACTION = 7,
    MAPTYPE_DISPLACEMENT = 8,
};

// Sizes of the layer and flag arrays; each index check compares against these.
const int MATERIAL_MAPS = 16;
const int MATERIAL_FLAGS = 16;

class Material : public Resource {
public:
    // Iterates in insertion order; a replaced var keeps its original place.
    typedef std::vector<Var>::const_iterator VarIterator;

    explicit Material(const std::string& name);
    Material(const Material& other);
    // With assignment deleted, a material is duplicated only through the copy constructor.
    Material& operator=(const Material&) = delete;
    ~Material() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

    // setPassName and getShaderName share one field, which starts as "blinn".
    void setPassName(const std::string& name) { m_shaderName = name; }
    std::string getShaderName() const { return m_shaderName; }

    void setAmbientColor(const Color4& color) { m_ambientColor = color; }
    void setAmbientColor(float r, float g, float b, float a) { m_ambientColor = Color4(r, g, b, a); }
    void setDiffuseColor(const Color4& color) { m_diffuseColor = color; }
    void setDiffuseColor(float r, float g, float b, float a) { m_diffuseColor = Color4(r, g, b, a); }
    void setSpecularColor(const Color4& color) { m_specularColor = color; }
    void setSpecularColor(float r, float g, float b, float a) { m_specularColor = Color4(r, g, b, a); }
    Color4 getAmbientColor() const { return m_ambientColor; }
    Color4 getDiffuseColor() const { return m_diffuseColor; }
    Color4 getSpecularColor() const { return m_specularColor; }

    void setShininess(float shininess) { m_shininess = shininess; }
    float getShininess() const { return m_shininess; }

    void setLayer(int mapNr, Ptr<TextureLayer> layer);
    Ptr<TextureLayer> getLayer(int mapNr) const;
    void setAmbientLayer(Ptr<TextureLayer> layer) { setLayer(MAPTYPE_AMBIENT, layer); }
    Ptr<TextureLayer> getAmbientLayer() const { return getLayer(MAPTYPE_AMBIENT); }
    void setDiffuseLayer(Ptr<TextureLayer> layer) { setLayer(MAPTYPE_DIFFUSE, layer); }
    Ptr<TextureLayer> getDiffuseLayer() const { return getLayer(MAPTYPE_DIFFUSE); }
    void setSpecularLayer(Ptr<TextureLayer> layer) { setLayer(MAPTYPE_SPECULAR, layer); }
    Ptr<TextureLayer> getSpecularLayer() const { return getLayer(MAPTYPE_SPECULAR); }
    void setOpacityLayer(Ptr<TextureLayer> layer) { setLayer(MAPTYPE_OPACITY, layer); }
    Ptr<TextureLayer> getOpacityLayer() const { return getLayer(MAPTYPE_OPACITY); }
    void setNormalLayer(Ptr<TextureLayer> layer) { setLayer(MAPTYPE_NORMAL, layer); }
    Ptr<TextureLayer> getNormalLayer() const { return getLayer(MAPTYPE_NORMAL); }
    void setReflectionLayer(Ptr<TextureLayer> layer) { setLayer(MAPTYPE_REFLECTION, layer); }
    Ptr<TextureLayer> getReflectionLayer() const { return getLayer(MAPTYPE_REFLECTION); }
    void setRefractionLayer(Ptr<TextureLayer> layer) { setLayer(MAPTYPE_REFRACTION, layer); }
    Ptr<TextureLayer> getRefractionLayer() const { return getLayer(MAPTYPE_REFRACTION); }
    void setDisplacementLayer(Ptr<TextureLayer> layer) { setLayer(MAPTYPE_DISPLACEMENT, layer); }
    Ptr<TextureLayer> getDisplacementLayer() const { return getLayer(MAPTYPE_DISPLACEMENT); }

    void setTexture(int mapNr, Ptr<Texture> texture);
    Ptr<Texture> getTexture(int mapNr) const;

    void setFlag(int index, bool value);
    bool getFlag(int index) const;
    // Returns the start of the 16-entry array; writes through it skip setLayer's index check.
    Ptr<TextureLayer>* getLayers() { return m_layers; }
    uint8_t* getFlags() { return m_flags; }

    void setVar(const Var& var);
    // Each typed overload wraps the value in a Var and goes through the name-matching setVar.
    void setVar(const std::string& name, const Color4& value) { setVar(Var(name, value)); }
    void setVar(const std::string& name, const Matrix4& value) { setVar(Var(name, value)); }
    void setVar(const std::string& name, const TexCoord2& value) { setVar(Var(name, value)); }
    void setVar(const std::string& name, float value) { setVar(Var(name, value)); }
    VarIterator varsBegin() const { return m_vars.begin(); }
    VarIterator varsEnd() const { return m_vars.end(); }

    // Uploads each layer present and skips empty slots.
    void uploadLayers();

private:
    // The layer a map element of a file reads into; maps without one get theirs made.
    Ptr<TextureLayer> layerForReading(int mapNr);

    // Written and read as the SHADER attribute.
    std::string m_shaderName;
    Color4 m_ambientColor;
    Color4 m_diffuseColor;
    Color4 m_specularColor;
    float m_shininess;
    Ptr<TextureLayer> m_layers[MATERIAL_MAPS];
    // Zeroed by the name constructor; each byte holds 0 or 1 when set through setFlag.
    uint8_t m_flags[MATERIAL_FLAGS];
    std::vector<Var> m_vars;
};

}
