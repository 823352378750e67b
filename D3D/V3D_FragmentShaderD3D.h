#pragma once
// A pixel shader the device runs: compiled code turned into a device shader by upload.
#include "V3D_FragmentShaderBase.h"
#include "d3dx9.h"

struct IDirect3DPixelShader9;
struct IDirect3DDevice9;

namespace Vantor3D {

class FragmentShaderD3D : public FragmentShaderBase {
public:
    explicit FragmentShaderD3D(const std::string& name);
    FragmentShaderD3D(const std::string& name, int shaderType);
    ~FragmentShaderD3D() override;

    // Until the Direct3D renderer lends its device, upload checks the code and reports that.
    void upload() override;
    // The upload itself on the given device.
    void uploadTo(IDirect3DDevice9* device);

    IDirect3DPixelShader9* getInterface() const { return m_shader; }
    const DWORD* getCode() const { return m_code; }

protected:
    void setCode(LPD3DXBUFFER buffer);

    IDirect3DPixelShader9* m_shader;

private:
    LPD3DXBUFFER m_codeBuffer;
    const DWORD* m_code;
};

}
