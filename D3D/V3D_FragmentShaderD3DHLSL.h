#pragma once
// A pixel shader compiled from its HLSL source file for "ps_2_0" at partial precision.
#include "V3D_FragmentShaderD3D.h"

namespace Vantor3D {

class FragmentShaderD3DHLSL : public FragmentShaderD3D {
public:
    explicit FragmentShaderD3DHLSL(const std::string& name);
    ~FragmentShaderD3DHLSL() override = default;

    void compile() override;
};

}
