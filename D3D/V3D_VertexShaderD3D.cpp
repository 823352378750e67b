/*
 * Holds a vertex shader's compiled code buffer and the device shader made from it. setCode stores
 * the code, and upload turns it into a device shader once and then marks the shader uploaded.
 */
#include "V3D_VertexShaderD3D.h"

#include "V3D_DeviceD3D.h"
#include "V3D_ExceptionBase.h"
#include "d3d9.h"

namespace Vantor3D {

VertexShaderD3D::VertexShaderD3D(const std::string& name)
    : VertexShaderBase(name, SHADERTYPE_COMPILED), m_shader(nullptr), m_codeBuffer(nullptr), m_code(nullptr)
{
}

VertexShaderD3D::VertexShaderD3D(const std::string& name, int shaderType)
    : VertexShaderBase(name, shaderType), m_shader(nullptr), m_codeBuffer(nullptr), m_code(nullptr)
{
}

VertexShaderD3D::~VertexShaderD3D()
{
    if (m_shader)
        m_shader->Release();
    if (m_codeBuffer)
        m_codeBuffer->Release();
}

void VertexShaderD3D::serialize(Serializer& serializer)
{
    VertexShaderBase::serialize(serializer);
}

void VertexShaderD3D::deserialize(Deserializer& deserializer)
{
    VertexShaderBase::deserialize(deserializer);
}

void VertexShaderD3D::setCode(LPD3DXBUFFER buffer)
{
    if (m_codeBuffer)
        m_codeBuffer->Release();
    m_codeBuffer = buffer;
    // m_code is valid only while m_codeBuffer is held, which is why the buffer is kept until it is
    // replaced or the shader is destroyed.
    m_code = buffer ? static_cast<const DWORD*>(buffer->GetBufferPointer()) : nullptr;
}

void VertexShaderD3D::upload()
{
    uploadTo(GetDeviceD3D());
}

void VertexShaderD3D::uploadTo(IDirect3DDevice9* device)
{
    if (isUploaded())
        return;
    // Uploading before compiling throws instead of passing a null code pointer to the device.
    V3D_ENFORCE(m_code, "Vertex shader is not compiled");
    V3D_ENFORCE(device->CreateVertexShader(m_code, &m_shader), "Unable to create direct3d vertex shader.");
    setUploaded(true);
}

}
