/*
 * Material's construction, layer and flag access, variables and XML form. A new material gets
 * layers for five map numbers, each made by the factory and given the texture manager's identity
 * texture; other slots stay empty until set or until a file names them. g_mapElements ties each
 * map number to its XML element and factory layer name, and fixes the order in which layers are
 * written and read. Serialization writes colours, shininess, the layers present and three flags.
 */
#include "V3D_Material.h"

#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Log.h"
#include "V3D_Serialization.h"
#include "V3D_TextureManager.h"

#include <algorithm>

namespace Vantor3D {

namespace {

// Row of the map table: map number, element name in the material file, and layer name passed to
// the factory.
struct MapElement {
    int mapNr;
    const char* element;
    const char* layerName;
};

// In file order.
const MapElement g_mapElements[] = {
    {MAPTYPE_AMBIENT, "AMBIENTMAP", "Ambient"},         {MAPTYPE_DIFFUSE, "DIFFUSEMAP", "Diffuse"},
    {MAPTYPE_SPECULAR, "SPECULARMAP", "Specular"},      {MAPTYPE_OPACITY, "OPACITYMAP", "Opacity"},
    {MAPTYPE_NORMAL, "NORMALMAP", "Normal"},            {MAPTYPE_REFLECTION, "REFLECTIONMAP", "Reflection"},
    {MAPTYPE_REFRACTION, "REFRACTIONMAP", "Refraction"}, {MAPTYPE_DISPLACEMENT, "DISPLACEMENTMAP", "Displacement"}};

const int g_constructedMaps[] = {MAPTYPE_AMBIENT, MAPTYPE_DIFFUSE, MAPTYPE_SPECULAR, MAPTYPE_REFLECTION,
                                 MAPTYPE_NORMAL};

// The default shininess of a new material, the same as a new render pass's.
const float DEFAULT_SHININESS = 1.0f;

// Precondition: mapNr must be one of the numbers in g_mapElements.
const MapElement& ElementOf(int mapNr)
{
    return *std::find_if(std::begin(g_mapElements), std::end(g_mapElements),
                         [mapNr](const MapElement& entry) { return entry.mapNr == mapNr; });
}

// Displacement is the one map that gets no identity texture.
bool HasIdentityTexture(int mapNr)
{
    return mapNr != MAPTYPE_DISPLACEMENT;
}

Ptr<TextureLayer> CreateLayer(int mapNr)
{
    // Example: MAPTYPE_NORMAL asks the factory for a "Normal" layer and gets the identity texture
    // for map 5.
    Ptr<TextureLayer> layer = GetFactory()->createTextureLayer(ElementOf(mapNr).layerName);
    if (HasIdentityTexture(mapNr))
        layer->setTexture(GetTextureManager()->getIdentityTexture(mapNr));
    return layer;
}

}

Material::Material(const std::string& name)
    : Resource(name, RESOURCETYPE_MATERIAL),
      m_shaderName("blinn"),
      m_ambientColor(0.2f, 0.2f, 0.2f, 0.2f),
      m_diffuseColor(1, 1, 1, 1),
      m_specularColor(1, 1, 1, 1),
      m_shininess(DEFAULT_SHININESS),
      m_flags{}
{
    // Opacity, refraction, displacement and the slots without a name stay null; m_flags{} has
    // zeroed all flags.
    for (int mapNr : g_constructedMaps)
        m_layers[mapNr] = CreateLayer(mapNr);
}

Material::Material(const Material& other)
    : Resource(other),
      m_shaderName(other.m_shaderName),
      m_ambientColor(other.m_ambientColor),
      m_diffuseColor(other.m_diffuseColor),
      m_specularColor(other.m_specularColor),
      m_shininess(other.m_shininess)
{
    // All sixteen layer slots and all sixteen flags are taken over as the source holds them.
    std::copy(std::begin(other.m_layers), std::end(other.m_layers), m_layers);
    std::copy(std::begin(other.m_flags), std::end(other.m_flags), m_flags);
}

void Material::setLayer(int mapNr, Ptr<TextureLayer> layer)
{
    // Valid slots are 0 to 15, including 3 and 9 to 15, which have no MapType name.
    V3D_ASSERT(mapNr >= 0 && mapNr < MATERIAL_MAPS);
    m_layers[mapNr] = layer;
}

Ptr<TextureLayer> Material::getLayer(int mapNr) const
{
    V3D_ASSERT(mapNr >= 0 && mapNr < MATERIAL_MAPS);
    return m_layers[mapNr];
}

void Material::setTexture(int mapNr, Ptr<Texture> texture)
{
    // Precondition: the slot must hold a layer; a new material has one only for ambient, diffuse,
    // specular, reflection and normal.
    getLayer(mapNr)->setTexture(texture);
}

Ptr<Texture> Material::getTexture(int mapNr) const
{
    return getLayer(mapNr)->getTexture();
}

void Material::setFlag(int index, bool value)
{
    V3D_ASSERT(index >= 0 && index < MATERIAL_FLAGS);
    // Stored as 0 or 1, so the byte array handed out by getFlags holds only those values after
    // setFlag.
    m_flags[index] = value ? 1 : 0;
}

bool Material::getFlag(int index) const
{
    V3D_ASSERT(index >= 0 && index < MATERIAL_FLAGS);
    return m_flags[index] != 0;
}

void Material::setVar(const Var& var)
{
    // Vars are matched by name: a var with a name already held replaces the old one in its place,
    // and a new name is appended.
    for (Var& held : m_vars)
        if (held.getName() == var.getName()) {
            held = var;
            return;
        }
    m_vars.push_back(var);
}

void Material::uploadLayers()
{
    for (Ptr<TextureLayer>& layer : m_layers)
        if (layer)
            layer->upload();
}

Ptr<TextureLayer> Material::layerForReading(int mapNr)
{
    // Only a missing layer is made; an existing one is read into as it stands.
    if (!m_layers[mapNr])
        m_layers[mapNr] = CreateLayer(mapNr);
    return m_layers[mapNr];
}

void Material::serialize(Serializer& s)
{
    LogMessage("Serializing material " + getName());
    s.setAttribute("NAME", getName());
    s.setAttribute("SHADER", m_shaderName);
    s.writeValue("AMBIENTCOLOR", m_ambientColor);
    s.writeValue("DIFFUSECOLOR", m_diffuseColor);
    s.writeValue("SPECULARCOLOR", m_specularColor);
    s.writeValue("SHININESS", m_shininess);
    // Written in g_mapElements order, and only for slots that hold a layer.
    for (const MapElement& map : g_mapElements)
        if (m_layers[map.mapNr])
            s.writeObject(map.element, *m_layers[map.mapNr]);
    // Flags 0, 1 and 2 are written as TRANSPARENT, DEBUG and ADDITIVE; the others are not saved.
    s.setAttribute("TRANSPARENT", getFlag(0));
    s.setAttribute("DEBUG", getFlag(1));
    s.setAttribute("ADDITIVE", getFlag(2));
}

void Material::deserialize(Deserializer& d)
{
    LogMessage("Deserializing material " + getName());
    // NAME is not read here; the name given at construction stays.
    d.getAttribute("SHADER", m_shaderName);
    d.readValue("AMBIENTCOLOR", m_ambientColor);
    d.readValue("DIFFUSECOLOR", m_diffuseColor);
    d.readValue("SPECULARCOLOR", m_specularColor);
    d.readValue("SHININESS", m_shininess);
    // A map absent from the file leaves its slot as it was.
    for (const MapElement& map : g_mapElements)
        if (d.hasElement(map.element))
            d.readObject(map.element, *layerForReading(map.mapNr));
}

}
