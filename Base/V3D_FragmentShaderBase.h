/*
 * Declares a fragment shader that can be saved and loaded, with compile and upload empty here but
 * virtual for overriding.
 */
#pragma once
#include "V3D_ShaderBase.h"

namespace Vantor3D {

class FragmentShaderBase : public ShaderBase {
public:
    explicit FragmentShaderBase(const std::string& name, int shaderType = SHADERTYPE_COMPILED);
    ~FragmentShaderBase() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    void compile() override {}
    void upload() override {}
};

}
