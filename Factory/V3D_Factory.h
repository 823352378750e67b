#pragma once
// Where engine resources are made. The texture and shader creators are virtual: the
// back end overrides them with its device classes.
#include "V3D_Ptr.h"

#include <string>

namespace Vantor3D {

class FragmentShaderBase;
class Material;
class RenderPass;
class RenderTexture1D;
class RenderTexture2D;
class RenderTexture3D;
class RenderTextureCube;
class Scene;
class Texture1DBase;
class Texture2DBase;
class Texture3DBase;
class TextureCubeBase;
class TextureLayer;
class VertexShaderBase;

// Owned and deleted by the engine singleton.
class Factory {
public:
    Factory() = default;
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;
    virtual ~Factory() = default;

    virtual Ptr<Texture1DBase> createTexture1D(const std::string& name);
    virtual Ptr<Texture2DBase> createTexture2D(const std::string& name);
    virtual Ptr<Texture3DBase> createTexture3D(const std::string& name);
    virtual Ptr<TextureCubeBase> createTextureCube(const std::string& name);
    virtual Ptr<VertexShaderBase> createVertexShader(const std::string& name);
    virtual Ptr<VertexShaderBase> createVertexShaderHLSL(const std::string& name);
    virtual Ptr<FragmentShaderBase> createFragmentShader(const std::string& name);
    virtual Ptr<FragmentShaderBase> createFragmentShaderHLSL(const std::string& name);

    Ptr<Scene> createScene(const std::string& name);
    Ptr<Material> createMaterial(const std::string& name);
    Ptr<RenderTexture1D> createRenderTexture1D(const std::string& name);
    Ptr<RenderTexture2D> createRenderTexture2D(const std::string& name, int width, int height);
    Ptr<RenderTexture3D> createRenderTexture3D(const std::string& name);
    Ptr<RenderTextureCube> createRenderTextureCube(const std::string& name);
    Ptr<RenderPass> createRenderPass(const std::string& name);
    Ptr<TextureLayer> createTextureLayer(const std::string& name);

    // File names are relative to the working directory unless absolute.
    // The scene is named by its file name and finds its models' ".surf" files beside it.
    Ptr<Scene> loadScene(const std::string& fileName);
    Ptr<Material> loadMaterial(const std::string& fileName);
    Ptr<RenderPass> loadRenderPass(const std::string& fileName);
    // Null when the file holds no shader element; only "hlsl" shaders are supported.
    Ptr<VertexShaderBase> loadVertexShader(const std::string& fileName);
    Ptr<FragmentShaderBase> loadFragmentShader(const std::string& fileName);
};

}
