/*
 * Creates engine objects by name and loads scenes, materials, render passes and shaders from
 * files. Textures and shaders come out as plain base classes with no device side, and each
 * creation is logged. Each loader gets its object from the matching create method. Material, pass
 * and shader files are then read with a Deserializer inside ReadingFile, while a scene reads its
 * own file. One shared template reads shader files; it needs the root element, a TYPE of "hlsl"
 * and a NAME before the shader reads the rest.
 */
#include "V3D_Factory.h"

#include "V3D_FileProblem.h"
#include "V3D_FragmentShaderBase.h"
#include "V3D_Log.h"
#include "V3D_Material.h"
#include "V3D_RenderPass.h"
#include "V3D_RenderTexture1D.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RenderTexture3D.h"
#include "V3D_RenderTextureCube.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_Texture1DBase.h"
#include "V3D_Texture2DBase.h"
#include "V3D_Texture3DBase.h"
#include "V3D_TextureCubeBase.h"
#include "V3D_TextureLayer.h"
#include "V3D_VertexShaderBase.h"

#include <fstream>

namespace Vantor3D {

Ptr<Texture1DBase> Factory::createTexture1D(const std::string& name)
{
    // Each texture creator returns a base object named after its argument, logged as a dummy.
    LogMessage("Factory is creating dummy 1d texture: " + name);
    return Ptr<Texture1DBase>(new Texture1DBase(name));
}

Ptr<Texture2DBase> Factory::createTexture2D(const std::string& name)
{
    LogMessage("Factory is creating dummy texture: " + name);
    return Ptr<Texture2DBase>(new Texture2DBase(name));
}

Ptr<Texture3DBase> Factory::createTexture3D(const std::string& name)
{
    LogMessage("Factory is creating dummy 3d texture: " + name);
    return Ptr<Texture3DBase>(new Texture3DBase(name));
}

Ptr<TextureCubeBase> Factory::createTextureCube(const std::string& name)
{
    LogMessage("Factory is creating dummy cube texture: " + name);
    return Ptr<TextureCubeBase>(new TextureCubeBase(name));
}

Ptr<VertexShaderBase> Factory::createVertexShader(const std::string& name)
{
    LogMessage("Factory is creating dummy vertex shader: " + name);
    // This method and createVertexShaderHLSL build the same base class and differ only in the
    // shader type given to it.
    return Ptr<VertexShaderBase>(new VertexShaderBase(name, SHADERTYPE_COMPILED));
}

Ptr<VertexShaderBase> Factory::createVertexShaderHLSL(const std::string& name)
{
    LogMessage("Factory is creating dummy vertex shader: " + name);
    return Ptr<VertexShaderBase>(new VertexShaderBase(name, SHADERTYPE_DXHLSL));
}

Ptr<FragmentShaderBase> Factory::createFragmentShader(const std::string& name)
{
    LogMessage("Factory is creating dummy fragment shader: " + name);
    return Ptr<FragmentShaderBase>(new FragmentShaderBase(name, SHADERTYPE_COMPILED));
}

Ptr<FragmentShaderBase> Factory::createFragmentShaderHLSL(const std::string& name)
{
    LogMessage("Factory is creating dummy fragment shader: " + name);
    return Ptr<FragmentShaderBase>(new FragmentShaderBase(name, SHADERTYPE_DXHLSL));
}

Ptr<Scene> Factory::createScene(const std::string& name)
{
    LogMessage("Factory is creating scene: " + name);
    return Ptr<Scene>(new Scene(name));
}

Ptr<Material> Factory::createMaterial(const std::string& name)
{
    LogMessage("Factory is creating material: " + name);
    return Ptr<Material>(new Material(name));
}

Ptr<RenderTexture1D> Factory::createRenderTexture1D(const std::string& name)
{
    LogMessage("Factory is creating 1d render texture: '" + name);
    return Ptr<RenderTexture1D>(new RenderTexture1D(name));
}

Ptr<RenderTexture2D> Factory::createRenderTexture2D(const std::string& name, int width, int height)
{
    LogMessage("Factory is creating 2d render texture: " + name);
    // Only the 2D render texture takes its size at creation.
    return Ptr<RenderTexture2D>(new RenderTexture2D(name, width, height));
}

Ptr<RenderTexture3D> Factory::createRenderTexture3D(const std::string& name)
{
    LogMessage("Factory is creating 3d render texture: " + name);
    return Ptr<RenderTexture3D>(new RenderTexture3D(name));
}

Ptr<RenderTextureCube> Factory::createRenderTextureCube(const std::string& name)
{
    LogMessage("Factory is creating cube render texture: " + name);
    return Ptr<RenderTextureCube>(new RenderTextureCube(name));
}

Ptr<RenderPass> Factory::createRenderPass(const std::string& name)
{
    LogMessage("Factory is creating render pass: " + name);
    return Ptr<RenderPass>(new RenderPass(name));
}

Ptr<TextureLayer> Factory::createTextureLayer(const std::string& name)
{
    // The only creator that logs nothing.
    return Ptr<TextureLayer>(new TextureLayer(name));
}

namespace {

// Reads the root element of a shader description file through the factory's creator.
template <typename Shader, typename Create>
Ptr<Shader> LoadShader(const std::string& fileName, const char* element, const char* unsupported, Create create)
{
    // The file is opened and read inside ReadingFile, whose result is returned.
    return ReadingFile(fileName, [&] {
        std::ifstream file(fileName);
        Deserializer deserializer(file);
        // A missing root element gives a null shader rather than an exception.
        if (!deserializer.beginElement(element))
            return Ptr<Shader>();
        std::string type;
        std::string name;
        deserializer.getAttribute("TYPE", type);
        deserializer.getAttribute("NAME", name);
        // A missing TYPE leaves type empty and so also throws; only hlsl shaders are built.
        if (type != "hlsl")
            throw GeneralException(ThrownErrorText(unsupported, __FILE__));
        // The shader is created only after the type check, then filled from the rest of the
        // element before the element is closed.
        Ptr<Shader> shader = create(name);
        shader->deserialize(deserializer);
        deserializer.endElement();
        return shader;
    });
}

}

Ptr<Scene> Factory::loadScene(const std::string& fileName)
{
    // The scene is named after its file.
    Ptr<Scene> scene = createScene(fileName);
    // The directory is the file name split on '/' with its last component removed, and it is set
    // on the scene before load runs.
    Path directory(fileName, '/');
    directory.removeLastComponent();
    scene->setPath(directory);
    scene->load(fileName);
    return scene;
}

Ptr<Material> Factory::loadMaterial(const std::string& fileName)
{
    // Created with an empty name before the file is read.
    Ptr<Material> material = createMaterial("");
    LogMessage("Opening material file : " + fileName);
    ReadingFile(fileName, [&] {
        std::ifstream file(fileName);
        // A file that fails to open throws here instead of reaching the deserializer.
        V3D_ENFORCE(file.good(), "Unable to open material file");
        Deserializer deserializer(file);
        deserializer.readObject("MATERIAL", *material);
    });
    return material;
}

Ptr<RenderPass> Factory::loadRenderPass(const std::string& fileName)
{
    // Created with an empty name, then filled from the PASS object in the file.
    Ptr<RenderPass> pass = createRenderPass("");
    LogMessage("Opening render pass file: " + fileName);
    ReadingFile(fileName, [&] {
        std::ifstream file(fileName);
        Deserializer deserializer(file);
        deserializer.readObject("PASS", *pass);
    });
    return pass;
}

Ptr<VertexShaderBase> Factory::loadVertexShader(const std::string& fileName)
{
    // Vertex shader files have the root element VERTEXSHADER and are built through this factory's
    // createVertexShaderHLSL.
    return LoadShader<VertexShaderBase>(fileName, "VERTEXSHADER", "No support for the specified shader type",
                                        [this](const std::string& name) { return createVertexShaderHLSL(name); });
}

Ptr<FragmentShaderBase> Factory::loadFragmentShader(const std::string& fileName)
{
    // Works like loadVertexShader, with the root element FRAGMENTSHADER and
    // createFragmentShaderHLSL.
    return LoadShader<FragmentShaderBase>(fileName, "FRAGMENTSHADER",
                                          "No support for the specified fragment shader type",
                                          [this](const std::string& name) { return createFragmentShaderHLSL(name); });
}

}
