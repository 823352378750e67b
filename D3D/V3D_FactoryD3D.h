/*
 * Declares the Direct3D factory, whose overrides each log and return a fresh Direct3D object for
 * the given name, with separate entries for precompiled and HLSL shaders.
 */
#pragma once
// The Direct3D engine's factory: textures and shaders made by name are device objects.
#include "V3D_Factory.h"

namespace Vantor3D {

class FactoryD3D : public Factory {
public:
    FactoryD3D() = default;
    ~FactoryD3D() override = default;

    Ptr<Texture1DBase> createTexture1D(const std::string& name) override;
    Ptr<Texture2DBase> createTexture2D(const std::string& name) override;
    Ptr<Texture3DBase> createTexture3D(const std::string& name) override;
    Ptr<TextureCubeBase> createTextureCube(const std::string& name) override;
    // Plain and HLSL variants differ only in the class built; both return the base shader type.
    Ptr<VertexShaderBase> createVertexShader(const std::string& name) override;
    Ptr<VertexShaderBase> createVertexShaderHLSL(const std::string& name) override;
    Ptr<FragmentShaderBase> createFragmentShader(const std::string& name) override;
    Ptr<FragmentShaderBase> createFragmentShaderHLSL(const std::string& name) override;
};

}
