/*
 * Creates the built-in fragment and vertex shaders from a fixed table through the engine factory,
 * keeps some of them in named members and registers all of them in two name-keyed maps.
 * loadShaders must run before compileShaders, which compiles the named members and then every map
 * entry. releaseShaders drops both the members and the maps, and the destructor calls it. A lookup
 * by an unknown name returns a null Ptr.
 */
#include "V3D_ShaderManager.h"

#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Log.h"

namespace Vantor3D {

namespace {

// Selects which factory call builds an entry and which of its two member pointers is read.
enum ShaderKind { FRAGMENT, VERTEX };

// One table row holds the shader's name, the string handed to setSource, and the ShaderManager
// member that should also hold the shader. A null member pointer means the shader is reachable
// only through the name maps, and only the member pointer that matches kind is read.
struct BuiltInShader {
    ShaderKind kind;
    const char* name;
    const char* source;
    Ptr<FragmentShaderBase> ShaderManager::*fragmentMember;
    Ptr<VertexShaderBase> ShaderManager::*vertexMember;
};

}

// The table names private members, so it is built inside a member.
void ShaderManager::loadShaders()
{
    // Fragment and vertex entries may share a name, as "ambient" does, because they go into
    // separate maps; the vertex "debug" entry reuses the ambient vertex source under its own name.
    const BuiltInShader table[] = {
        {FRAGMENT, "ambient", "./DX9Shaders/Ambient.psh", &ShaderManager::m_ambientFragmentShader, nullptr},
        {VERTEX, "ambient", "./DX9Shaders/Ambient.vsh", nullptr, &ShaderManager::m_ambientVertexShader},
        {VERTEX, "Blend_Ambient", "./DX9Shaders/Blend_Ambient.vsh", nullptr, nullptr},
        {VERTEX, "transformed", "./DX9Shaders/transformed.vsh", nullptr, &ShaderManager::m_transformedVertexShader},
        {FRAGMENT, "shadow", "./DX9Shaders/Shadow.psh", &ShaderManager::m_shadowFragmentShader, nullptr},
        {VERTEX, "pointshadow", "./DX9Shaders/PointShadow.vsh", nullptr, &ShaderManager::m_pointShadowVertexShader},
        {FRAGMENT, "light", "./DX9Shaders/PointPhong.psh", &ShaderManager::m_lightFragmentShader, nullptr},
        {VERTEX, "light", "./DX9Shaders/PointPhong.vsh", nullptr, &ShaderManager::m_lightVertexShader},
        {VERTEX, "Blend_PointPhong", "./DX9Shaders/Blend_PointPhong.vsh", nullptr, nullptr},
        {FRAGMENT, "debug", "./DX9Shaders/debug.psh", &ShaderManager::m_debugFragmentShader, nullptr},
        {VERTEX, "debug", "./DX9Shaders/Ambient.vsh", nullptr, &ShaderManager::m_debugVertexShader},
        {FRAGMENT, "blur", "./DX9Shaders/blur.psh", nullptr, nullptr},
        {FRAGMENT, "subtract", "./DX9Shaders/subtract.psh", nullptr, nullptr},
        {FRAGMENT, "overlay", "./DX9Shaders/overlay.psh", nullptr, nullptr},
        {VERTEX, "blur", "./DX9Shaders/blur.vsh", nullptr, nullptr},
        {VERTEX, "mosaic1", "./DX9Shaders/mosaic1.vsh", nullptr, nullptr},
        {VERTEX, "mosaic", "./DX9Shaders/mosaic.vsh", nullptr, nullptr},
        {VERTEX, "radial", "./DX9Shaders/radial.vsh", nullptr, nullptr},
        {VERTEX, "overlay", "./DX9Shaders/overlay.vsh", nullptr, nullptr},
    };

    LogMessage("Loading NV30 shaders");
    // Entries are processed in table order, so if two entries of the same kind had the same name,
    // the later one would replace the earlier one in the map.
    for (const BuiltInShader& entry : table) {
        if (entry.kind == FRAGMENT) {
            Ptr<FragmentShaderBase> shader = GetFactory()->createFragmentShaderHLSL(entry.name);
            shader->setSource(entry.source);
            // Assigning through the member pointer fills the field behind a named getter; for
            // example, the "shadow" row sets m_shadowFragmentShader.
            if (entry.fragmentMember)
                this->*entry.fragmentMember = shader;
            addFragmentShader(shader);
        } else {
            Ptr<VertexShaderBase> shader = GetFactory()->createVertexShaderHLSL(entry.name);
            shader->setSource(entry.source);
            if (entry.vertexMember)
                this->*entry.vertexMember = shader;
            addVertexShader(shader);
        }
    }
}

ShaderManager::~ShaderManager()
{
    releaseShaders();
}

// Fragment shaders are compiled before vertex shaders, and a named member is skipped while it is
// null, as it is before loadShaders has run.
void ShaderManager::compileShaders()
{
    LogMessage("Compiling fragment shaders");
    for (Ptr<FragmentShaderBase>* member :
         {&m_ambientFragmentShader, &m_shadowFragmentShader, &m_lightFragmentShader, &m_debugFragmentShader})
        if (*member)
            (*member)->compile();
    for (auto& entry : m_fragmentShaders)
        entry.second->compile();

    LogMessage("Compiling vertex shaders");
    for (Ptr<VertexShaderBase>* member : {&m_ambientVertexShader, &m_transformedVertexShader, &m_debugVertexShader,
                                          &m_lightVertexShader, &m_pointShadowVertexShader})
        if (*member)
            (*member)->compile();
    for (auto& entry : m_vertexShaders)
        entry.second->compile();
}

// Assigning an empty Ptr drops this manager's reference to each named shader, and clearing the
// maps drops the rest.
void ShaderManager::releaseShaders()
{
    LogMessage("Releasing fragment shaders");
    m_debugFragmentShader = Ptr<FragmentShaderBase>();
    m_ambientFragmentShader = Ptr<FragmentShaderBase>();
    m_shadowFragmentShader = Ptr<FragmentShaderBase>();
    m_lightFragmentShader = Ptr<FragmentShaderBase>();
    m_fragmentShaders.clear();

    LogMessage("Releasing vertex shaders");
    m_debugVertexShader = Ptr<VertexShaderBase>();
    m_ambientVertexShader = Ptr<VertexShaderBase>();
    m_transformedVertexShader = Ptr<VertexShaderBase>();
    m_pointShadowVertexShader = Ptr<VertexShaderBase>();
    m_lightVertexShader = Ptr<VertexShaderBase>();
    m_vertexShaders.clear();
}

void ShaderManager::addFragmentShader(Ptr<FragmentShaderBase> shader)
{
    LogMessage("Adding fragment shader " + shader->getName() + " to the fragment shader cache");
    // Shaders are keyed by their own name, so a later shader with the same name replaces the
    // earlier one.
    m_fragmentShaders[shader->getName()] = shader;
}

void ShaderManager::addVertexShader(Ptr<VertexShaderBase> shader)
{
    LogMessage("Adding vertex shader " + shader->getName() + " to the vertex shader cache");
    m_vertexShaders[shader->getName()] = shader;
}

Ptr<FragmentShaderBase> ShaderManager::getFragmentShader(const std::string& name) const
{
    auto found = m_fragmentShaders.find(name);
    // An unknown name yields a null Ptr without inserting an entry, which lets the method stay
    // const.
    return found == m_fragmentShaders.end() ? Ptr<FragmentShaderBase>() : found->second;
}

Ptr<VertexShaderBase> ShaderManager::getVertexShader(const std::string& name) const
{
    auto found = m_vertexShaders.find(name);
    return found == m_vertexShaders.end() ? Ptr<VertexShaderBase>() : found->second;
}

}
