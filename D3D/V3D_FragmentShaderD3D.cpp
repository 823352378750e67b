/*
 * Holds a pixel shader's compiled code in a D3DX buffer and creates the device shader from it on
 * upload. setCode must run first, as compile does in the HLSL subclass; upload then creates the
 * shader once, on the device the renderer registered with SetDeviceD3D.
 */
#include "V3D_FragmentShaderD3D.h"

#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"
#include "V3D_ExceptionD3D.h"
#include "d3d9.h"

namespace Vantor3D {

FragmentShaderD3D::FragmentShaderD3D(const std::string& name)
    : FragmentShaderBase(name, SHADERTYPE_COMPILED), m_shader(nullptr), m_codeBuffer(nullptr), m_code(nullptr)
{
}

FragmentShaderD3D::FragmentShaderD3D(const std::string& name, int shaderType)
    : FragmentShaderBase(name, shaderType), m_shader(nullptr), m_codeBuffer(nullptr), m_code(nullptr)
{
}

FragmentShaderD3D::~FragmentShaderD3D()
{
    if (m_shader)
        m_shader->Release();
    if (m_codeBuffer)
        m_codeBuffer->Release();
}

// Takes ownership of buffer and releases any earlier one; m_code points into the buffer, so it is
// valid exactly as long as that buffer.
void FragmentShaderD3D::setCode(LPD3DXBUFFER buffer)
{
    if (m_codeBuffer)
        m_codeBuffer->Release();
    m_codeBuffer = buffer;
    m_code = buffer ? static_cast<const DWORD*>(buffer->GetBufferPointer()) : nullptr;
}

void FragmentShaderD3D::upload()
{
    uploadTo(GetDeviceD3D());
}

void FragmentShaderD3D::uploadTo(IDirect3DDevice9* device)
{
    // Uploading again does nothing, so the device shader is created at most once.
    if (isUploaded())
        return;
    V3D_ENFORCE(m_code, "Fragment shader is not compiled");
    const HRESULT result = device->CreatePixelShader(m_code, &m_shader);
    if (!Succeeded(result))
        throw ExceptionD3D("Unable to create fragment shader.", result);
    setUploaded(true);
}

}
