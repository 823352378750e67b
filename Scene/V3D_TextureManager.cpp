/*
 * Keeps textures in a name-keyed cache, builds them on request, and lends a bounded pool of
 * screen-sized render textures. Each get method returns a cached texture of that name if there is
 * one, and otherwise creates, sizes and caches a new one, so a name maps to at most one texture.
 * Built-in textures (solid identity colours, the error texture, the normalization and attenuation
 * maps) are made on first use and also kept in members. releaseTextures clears only those members,
 * so the next request takes the same objects back from the cache.
 */
#include "V3D_TextureManager.h"

#include "V3D_Config.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_ImageManager.h"
#include "V3D_Log.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_Texture1DBase.h"
#include "V3D_Texture2DBase.h"
#include "V3D_Texture3DBase.h"
#include "V3D_TextureCubeBase.h"
#include "V3D_TextureGenerator.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

namespace Vantor3D {

const TemplateColor4<int> TEXTURECOLOR_WHITE(255, 255, 255, 255);
const TemplateColor4<int> TEXTURECOLOR_BLACK(0, 0, 0, 0);
const TemplateColor4<int> TEXTURECOLOR_ERROR(255, 0, 0, 0);

namespace {

// Limits the render textures getTemporaryBuffer ever creates; released buffers are reused and are
// not counted again.
const int MAX_TEMPORARY_BUFFERS = 10;

// mapNr is the slot in m_identityTexture. The table holds 0, 1, 2, 4, 5, 6 and 7, so map number 3
// has no identity texture.
struct IdentityTexture {
    int mapNr;
    const char* name;
    TemplateColor4<int> color;
};

// In the order they are built.
const IdentityTexture g_identityTextures[] = {
    {0, "AmbientMap_Identity", TEXTURECOLOR_WHITE},    {1, "DiffuseMap_Identity", TEXTURECOLOR_WHITE},
    {2, "SpecularMap_Identity", TEXTURECOLOR_WHITE},   {5, "NormalMap_Identity", TemplateColor4<int>(127, 127, 255, 0)},
    {4, "OpacityMap_Identity", TEXTURECOLOR_BLACK},    {6, "ReflectionMap_Identity", TEXTURECOLOR_WHITE},
    {7, "RefractionMap_Identity", TEXTURECOLOR_BLACK}};

}

// Kept out of the header behind m_data, which the manager owns and deletes.
struct TextureManagerData {
    std::map<std::string, Ptr<Texture>> cache;
    // Last released, first lent.
    std::vector<Ptr<RenderTexture2D>> freeBuffers;
};

TextureManager::TextureManager() : m_temporaryBufferCount(0), m_data(new TextureManagerData)
{
}

TextureManager::~TextureManager()
{
    delete m_data;
}

void TextureManager::addTexture(Ptr<Texture> texture)
{
    // Adding a second texture under the same name fails here; the get methods avoid this by
    // calling lookup first.
    V3D_ENFORCE(!lookup(texture->getName()), "The texture name is not unique");
    LogMessage("Adding texture " + texture->getName() + " to the texture cache");
    m_data->cache[texture->getName()] = texture;
}

Ptr<Texture> TextureManager::lookup(const std::string& name) const
{
    auto found = m_data->cache.find(name);
    // A missing name gives a null pointer, which the get methods take as the cue to create the
    // texture.
    return found == m_data->cache.end() ? Ptr<Texture>() : found->second;
}

void TextureManager::clearCache()
{
    LogMessage("Clearing texture cache");
    // Drops only the cache's references. Member pointers and other holders keep theirs, but
    // lookups no longer find these textures, so a later get creates new ones.
    m_data->cache.clear();
}

Ptr<Texture> TextureManager::getTexture1D(const std::string& name, int width)
{
    // A cached texture is returned as it is, even if its size or kind differs from the one
    // requested.
    if (Ptr<Texture> cached = lookup(name))
        return cached;
    Ptr<Texture1DBase> texture = GetFactory()->createTexture1D(name);
    texture->setWidth(width);
    addTexture(texture);
    return texture;
}

Ptr<Texture> TextureManager::getTexture2D(const std::string& name, int width, int height)
{
    if (Ptr<Texture> cached = lookup(name))
        return cached;
    Ptr<Texture2DBase> texture = GetFactory()->createTexture2D(name);
    texture->setDimensions(width, height);
    addTexture(texture);
    return texture;
}

Ptr<Texture> TextureManager::getTexture3D(const std::string& name, int width, int height, int depth)
{
    if (Ptr<Texture> cached = lookup(name))
        return cached;
    Ptr<Texture3DBase> texture = GetFactory()->createTexture3D(name);
    texture->setDimensions(width, height, depth);
    addTexture(texture);
    return texture;
}

Ptr<Texture> TextureManager::getTextureCube(const std::string& name, int size)
{
    if (Ptr<Texture> cached = lookup(name))
        return cached;
    Ptr<TextureCubeBase> texture = GetFactory()->createTextureCube(name);
    texture->setSize(size);
    addTexture(texture);
    return texture;
}

Ptr<Texture> TextureManager::getTexture(const std::string& fileName)
{
    if (Ptr<Texture> cached = lookup(fileName))
        return cached;
    LogMessage("Creating texture from image " + fileName);
    try {
        // The texture enters the cache at 256 by 256 before its image loads. updateDimensions then
        // takes the size from the image once it has been scaled to a power of two. If loadImage
        // returns null, the placeholder stays cached without an image.
        Ptr<Texture2DBase> texture = getTexture2D(fileName, 256, 256);
        try {
            Ptr<Image> image = ImageManager::getInstance().loadImage(fileName);
            if (image) {
                image->resizeToPowerOfTwo();
                texture->addImage(image);
                texture->updateDimensions();
            }
        } catch (const GeneralException&) {
            // A texture whose image failed must not stay behind in the cache.
            m_data->cache.erase(fileName);
            throw;
        }
        return texture;
    } catch (const GeneralException& e) {
        // Every GeneralException ends here, whether it came from loading the image or from
        // creating the texture. The message is logged with the file name, and the shared error
        // texture is returned instead.
        LogMessage(std::string(e.what()) + fileName);
        return getErrorTexture();
    }
}

Ptr<Texture> TextureManager::createSolidTexture(const std::string& name, const TemplateColor4<int>& color)
{
    // A 1 by 1 image holds the single texel, which SolidTextureGenerator fills with the colour.
    // addTexture rejects a name that is already cached, so call this only once per name.
    Ptr<Image> image = ImageManager::getInstance().createImage(name, 1, 1, 2);
    Ptr<Texture2DBase> texture = GetFactory()->createTexture2D(name);
    texture->setDimensions(1, 1);
    texture->setGenerator(Ptr<TextureGenerator>(new SolidTextureGenerator(color)));
    texture->addImage(image);
    addTexture(texture);
    return texture;
}

Ptr<Texture> TextureManager::builtInSolid(const std::string& name, const TemplateColor4<int>& color)
{
    // After releaseTextures the cache still holds the built-in texture: take it back.
    if (Ptr<Texture> cached = lookup(name))
        return cached;
    return createSolidTexture(name, color);
}

bool TextureManager::isBuiltIn(const std::string& name) const
{
    // These literals must match the names used by getErrorTexture, getNormalizationMap and
    // getAttenuationMap.
    if (name == "ErrorTexture" || name == "NormalizationMap" || name == "AttenuationMap")
        return true;
    return std::any_of(std::begin(g_identityTextures), std::end(g_identityTextures),
                       [&name](const IdentityTexture& entry) { return name == entry.name; });
}

Ptr<Texture> TextureManager::getIdentityTexture(int mapNr)
{
    const bool known = std::any_of(std::begin(g_identityTextures), std::end(g_identityTextures),
                                   [mapNr](const IdentityTexture& entry) { return entry.mapNr == mapNr; });
    V3D_ASSERT(known);
    if (!known)
        return Ptr<Texture>();
    // The first request for any map number builds all seven identity textures. For example,
    // getIdentityTexture(5) fills slots 0, 1, 2, 4, 5, 6 and 7 and returns NormalMap_Identity.
    if (!m_identityTexture[mapNr])
        for (const IdentityTexture& entry : g_identityTextures)
            m_identityTexture[entry.mapNr] = builtInSolid(entry.name, entry.color);
    return m_identityTexture[mapNr];
}

Ptr<Texture> TextureManager::getErrorTexture()
{
    if (!m_errorTexture)
        m_errorTexture = builtInSolid("ErrorTexture", TEXTURECOLOR_ERROR);
    return m_errorTexture;
}

Ptr<Texture> TextureManager::getNormalizationMap()
{
    if (m_normalizationMap)
        return m_normalizationMap;
    const std::string name("NormalizationMap");
    // When the member has been cleared but the cube is still cached, the cached cube is reused, so
    // its level and generator are never added twice.
    if (Ptr<Texture> cached = lookup(name))
        return m_normalizationMap = cached;
    // One level of size 256. Its contents are left to the attached generator rather than filled
    // here.
    Ptr<TextureCubeBase> cube = getTextureCube(name, 256);
    cube->setNumLevels(1);
    cube->setPixelFormat(GetPixelFormat(2));
    Ptr<CubeImage> level(new CubeImage);
    level->create(256, 4);
    cube->addLevel(level);
    cube->setGenerator(Ptr<TextureGenerator>(new NormalizationMapGenerator));
    return m_normalizationMap = cube;
}

Ptr<Texture> TextureManager::getAttenuationMap()
{
    if (m_attenuationMap)
        return m_attenuationMap;
    const std::string name("AttenuationMap");
    if (Ptr<Texture> cached = lookup(name))
        return m_attenuationMap = cached;
    Ptr<Texture3DBase> volume = getTexture3D(name, 32, 32, 32);
    volume->setNumLevels(1);
    volume->setPixelFormat(GetPixelFormat(2));
    // The volume's images have the texture's own size and are filled here, once; without a
    // generator the back end only copies them.
    volume->addLevel(Ptr<VolumeImage>(new VolumeImage(volume->getWidth(), volume->getHeight(), volume->getDepth())));
    AttenuationMapGenerator().generate(*volume);
    return m_attenuationMap = volume;
}

Ptr<RenderTexture2D> TextureManager::getTemporaryBuffer()
{
    if (m_data->freeBuffers.empty()) {
        // New buffers are made only when none are free. With ten buffers already made and none
        // released, the eleventh request throws.
        if (m_temporaryBufferCount > MAX_TEMPORARY_BUFFERS - 1)
            V3D_THROW(GeneralException, "Maximum number of temporary buffers exceeded");
        // The size comes from the display mode at creation time; buffers made earlier keep their
        // size if the mode changes later.
        const DisplayMode mode = GetConfig()->getDisplayMode();
        m_data->freeBuffers.push_back(GetFactory()->createRenderTexture2D(
            "Temp" + std::to_string(m_temporaryBufferCount), mode.getWidth(), mode.getHeight()));
        ++m_temporaryBufferCount;
    }
    // Lending takes the buffer out of the free list, so isFreeTemporaryBuffer reports it as in use
    // until it is released.
    Ptr<RenderTexture2D> buffer = m_data->freeBuffers.back();
    m_data->freeBuffers.pop_back();
    return buffer;
}

int TextureManager::getFreeTemporaryBufferCount() const
{
    return static_cast<int>(m_data->freeBuffers.size());
}

bool TextureManager::isFreeTemporaryBuffer(const Texture* texture) const
{
    const std::vector<Ptr<RenderTexture2D>>& free = m_data->freeBuffers;
    return std::any_of(free.begin(), free.end(),
                       [texture](const Ptr<RenderTexture2D>& held) { return held->getTexture().dumb() == texture; });
}

void TextureManager::releaseTemporaryBuffer(Ptr<RenderTexture2D> buffer)
{
    std::vector<Ptr<RenderTexture2D>>& free = m_data->freeBuffers;
    const bool alreadyFree = std::any_of(free.begin(), free.end(),
                                         [&buffer](const Ptr<RenderTexture2D>& held) { return held.dumb() == buffer.dumb(); });
    // Releasing a buffer that is already free trips the assert and is otherwise ignored, so one
    // buffer is never lent twice at once. A null buffer is ignored too.
    V3D_ASSERT(!alreadyFree);
    if (alreadyFree || !buffer)
        return;
    free.push_back(buffer);
}

void TextureManager::releaseTextures()
{
    // Only the members are cleared; the cache still holds these textures, so the getters find them
    // again by name.
    m_attenuationMap = Ptr<Texture>();
    m_normalizationMap = Ptr<Texture>();
    m_errorTexture = Ptr<Texture>();
    for (Ptr<Texture>& identity : m_identityTexture)
        identity = Ptr<Texture>();
}

void TextureManager::printCache() const
{
    // Names come out in the map's sorted order.
    for (const auto& entry : m_data->cache)
        std::cout << entry.first << "\n";
}

}
