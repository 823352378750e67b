/*
 * Declares the texture manager. It owns its cache and free-buffer list through m_data, and copying
 * is deleted so that exactly one object deletes them. Textures are handed out as shared pointers,
 * and each built-in getter keeps its result in a member after first use.
 */
#pragma once
// The engine's texture cache, its built-in textures and the pool of temporary render buffers.
#include "V3D_Math.h"
#include "V3D_Ptr.h"
#include "V3D_Texture.h"

#include <string>

namespace Vantor3D {

class Texture1DBase;
class Texture2DBase;
class Texture3DBase;
class TextureCubeBase;
class RenderTexture2D;
struct TextureManagerData;

extern const TemplateColor4<int> TEXTURECOLOR_WHITE;
extern const TemplateColor4<int> TEXTURECOLOR_BLACK;
extern const TemplateColor4<int> TEXTURECOLOR_ERROR;

class TextureManager {
public:
    TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;
    virtual ~TextureManager();

    void addTexture(Ptr<Texture> texture);
    Ptr<Texture> lookup(const std::string& name) const;
    void clearCache();

    Ptr<Texture> getTexture1D(const std::string& name, int width);
    Ptr<Texture> getTexture2D(const std::string& name, int width, int height);
    Ptr<Texture> getTexture3D(const std::string& name, int width, int height, int depth);
    Ptr<Texture> getTextureCube(const std::string& name, int size);
    Ptr<Texture> getTexture(const std::string& fileName);

    Ptr<Texture> getIdentityTexture(int mapNr);
    Ptr<Texture> getNormalizationMap();
    Ptr<Texture> getAttenuationMap();
    Ptr<Texture> getErrorTexture();
    Ptr<Texture> createSolidTexture(const std::string& name, const TemplateColor4<int>& color);
    // The names the built-in textures hold in the cache.
    bool isBuiltIn(const std::string& name) const;

    Ptr<RenderTexture2D> getTemporaryBuffer();
    void releaseTemporaryBuffer(Ptr<RenderTexture2D> buffer);
    // Counts every buffer ever created, whether lent or free; releasing a buffer does not lower
    // it.
    int getTemporaryBufferCount() const { return m_temporaryBufferCount; }
    int getFreeTemporaryBufferCount() const;
    // The texture belongs to a temporary buffer that is in the free list.
    bool isFreeTemporaryBuffer(const Texture* texture) const;

    void releaseTextures();
    void printCache() const;

private:
    // Returns the cached texture of that name or creates a solid one, so rebuilding a built-in
    // after releaseTextures never trips addTexture's unique-name check.
    Ptr<Texture> builtInSolid(const std::string& name, const TemplateColor4<int>& color);

    int m_temporaryBufferCount;
    Ptr<Texture> m_attenuationMap;
    Ptr<Texture> m_normalizationMap;
    Ptr<Texture> m_errorTexture;
    // Indexed by map number; only the numbers in the identity table are ever filled.
    Ptr<Texture> m_identityTexture[16];
    // Owned; deleted in the destructor.
    TextureManagerData* m_data;
};

}
