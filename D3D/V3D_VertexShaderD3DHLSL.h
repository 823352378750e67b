#pragma once
// A vertex shader compiled from its HLSL source file for "vs_2_0".
#include "V3D_VertexShaderD3D.h"

namespace Vantor3D {

class VertexShaderD3DHLSL : public VertexShaderD3D {
public:
    explicit VertexShaderD3DHLSL(const std::string& name);
    ~VertexShaderD3DHLSL() override = default;

    void deserialize(Deserializer& deserializer) override;
    void compile() override;
    virtual void serializeSource(Serializer& serializer);
};

}
