#pragma once
// A vertex shader the device runs: compiled code turned into a device shader by upload.
#include "V3D_VertexShaderBase.h"
#include "d3dx9.h"

struct IDirect3DVertexShader9;
struct IDirect3DDevice9;

namespace Vantor3D {

class VertexShaderD3D : public VertexShaderBase {
public:
    explicit VertexShaderD3D(const std::string& name);
    VertexShaderD3D(const std::string& name, int shaderType);
    ~VertexShaderD3D() override;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    // Until the Direct3D renderer lends its device, upload checks the code and reports that.
    void upload() override;
    // The upload itself on the given device.
    void uploadTo(IDirect3DDevice9* device);

    IDirect3DVertexShader9* getInterface() const { return m_shader; }
    // Null until compiled; points into the compiler's code buffer, which the shader keeps.
    const DWORD* getCode() const { return m_code; }

protected:
    // Takes over the compiler's code buffer (one reference), releasing an earlier one.
    void setCode(LPD3DXBUFFER buffer);

    IDirect3DVertexShader9* m_shader;

private:
    LPD3DXBUFFER m_codeBuffer;
    const DWORD* m_code;
};

}
