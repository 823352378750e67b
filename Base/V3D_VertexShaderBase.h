/*
 * Declares the vertex shader resource type. Its compile and upload have empty bodies that do
 * nothing unless a further subclass overrides them.
 */
#pragma once
#include "V3D_ShaderBase.h"

namespace Vantor3D {

class VertexShaderBase : public ShaderBase {
public:
    VertexShaderBase(const std::string& name, int shaderType);
    ~VertexShaderBase() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    void compile() override {}
    void upload() override {}
};

}
