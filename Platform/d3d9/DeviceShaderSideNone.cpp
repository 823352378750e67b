// The device's shader side until shaders are built in: no shader can be made, so the device
// always draws with its fixed program. The shader stand-in replaces this source.
#include "DeviceShaderSide.h"

namespace {

// Every create fails, every get reports no shader, and only null can be set. As a result,
// bindProgram always returns false and draws fall back to the device's fixed program.
class NoShaders : public DeviceShaderSide {
public:
    HRESULT CreateVertexShader(const DWORD*, IDirect3DVertexShader9** shader) override { return refuse(shader); }
    HRESULT CreatePixelShader(const DWORD*, IDirect3DPixelShader9** shader) override { return refuse(shader); }
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override { return none(shader); }
    // Setting null matches the only state this side can have, so it succeeds. Any real shader is
    // refused.
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override { return shader ? D3DERR_INVALIDCALL : D3D_OK; }
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override { return none(shader); }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { return shader ? D3DERR_INVALIDCALL : D3D_OK; }
    // Constants are discarded. Only null data fails, and neither start nor count is checked.
    HRESULT SetVertexShaderConstantB(UINT, const BOOL* data, UINT) override { return check(data); }
    HRESULT SetVertexShaderConstantI(UINT, const int* data, UINT) override { return check(data); }
    HRESULT SetVertexShaderConstantF(UINT, const float* data, UINT) override { return check(data); }
    HRESULT SetPixelShaderConstantB(UINT, const BOOL* data, UINT) override { return check(data); }
    HRESULT SetPixelShaderConstantI(UINT, const int* data, UINT) override { return check(data); }
    HRESULT SetPixelShaderConstantF(UINT, const float* data, UINT) override { return check(data); }
    bool bindProgram() override { return false; }
    void releaseAll() override {}

private:
    // Clears the out-pointer when one is given, then fails in every case.
    template <class T>
    static HRESULT refuse(T** shader)
    {
        if (shader)
            *shader = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // Succeeds with a null shader, so a caller asking for the current shader sees none bound.
    template <class T>
    static HRESULT none(T** shader)
    {
        if (!shader)
            return D3DERR_INVALIDCALL;
        *shader = nullptr;
        return D3D_OK;
    }
    static HRESULT check(const void* data) { return data ? D3D_OK : D3DERR_INVALIDCALL; }
};

}

// The device argument is not used.
std::unique_ptr<DeviceShaderSide> CreateDeviceShaderSide(Device&)
{
    return std::make_unique<NoShaders>();
}
