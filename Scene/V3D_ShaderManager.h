/*
 * Holds the engine's built-in fragment and vertex shaders, with one name-keyed map for each kind
 * plus fixed members for the shaders that the renderer fetches through dedicated getters.
 */
#pragma once
// The built-in shader set, kept by name and compiled and released together.
#include "V3D_FragmentShaderBase.h"
#include "V3D_Ptr.h"
#include "V3D_VertexShaderBase.h"

#include <map>
#include <string>

namespace Vantor3D {

class ShaderManager {
public:
    // Every member starts null and both maps start empty until loadShaders runs.
    ShaderManager() = default;
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;
    // Calls releaseShaders, so the manager's references are dropped on destruction.
    virtual ~ShaderManager();

    // Call loadShaders before compileShaders; releaseShaders may run at any time and leaves the
    // manager as it was after construction.
    void loadShaders();
    void compileShaders();
    void releaseShaders();

    void addFragmentShader(Ptr<FragmentShaderBase> shader);
    void addVertexShader(Ptr<VertexShaderBase> shader);
    Ptr<FragmentShaderBase> getFragmentShader(const std::string& name) const;
    Ptr<VertexShaderBase> getVertexShader(const std::string& name) const;

    Ptr<FragmentShaderBase> getDebugFragmentShader() const { return m_debugFragmentShader; }
    Ptr<FragmentShaderBase> getAmbientFragmentShader() const { return m_ambientFragmentShader; }
    Ptr<FragmentShaderBase> getShadowFragmentShader() const { return m_shadowFragmentShader; }
    Ptr<FragmentShaderBase> getLightFragmentShader() const { return m_lightFragmentShader; }
    Ptr<VertexShaderBase> getDebugVertexShader() const { return m_debugVertexShader; }
    Ptr<VertexShaderBase> getTransformedVertexShader() const { return m_transformedVertexShader; }
    Ptr<VertexShaderBase> getAmbientVertexShader() const { return m_ambientVertexShader; }
    Ptr<VertexShaderBase> getPointShadowVertexShader() const { return m_pointShadowVertexShader; }
    Ptr<VertexShaderBase> getLightVertexShader() const { return m_lightVertexShader; }

private:
    // Each of these also sits in a map under its name, and its getter returns null before
    // loadShaders or after releaseShaders.
    Ptr<FragmentShaderBase> m_debugFragmentShader;
    Ptr<FragmentShaderBase> m_ambientFragmentShader;
    Ptr<FragmentShaderBase> m_shadowFragmentShader;
    Ptr<FragmentShaderBase> m_lightFragmentShader;
    Ptr<VertexShaderBase> m_debugVertexShader;
    Ptr<VertexShaderBase> m_transformedVertexShader;
    Ptr<VertexShaderBase> m_ambientVertexShader;
    Ptr<VertexShaderBase> m_pointShadowVertexShader;
    Ptr<VertexShaderBase> m_lightVertexShader;
    // Vertex and fragment shaders are kept apart so that one name can identify one shader of each
    // kind.
    std::map<std::string, Ptr<VertexShaderBase>> m_vertexShaders;
    std::map<std::string, Ptr<FragmentShaderBase>> m_fragmentShaders;
};

}
