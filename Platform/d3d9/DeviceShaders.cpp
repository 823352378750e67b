// The device's shader side: shaders made from the compiler stand-in's code, the constant
// registers of both stages, and the program bound for each draw.
#include "DeviceShaderSide.h"
#include "Device.h"
#include "ShaderPipelineGL.h"
#include "ShaderRegisters.h"

#include <cstdio>

namespace {

// Wraps one compiled stage as a COM shader object that the device owns as a child. When the last
// reference goes, the stage is handed back to the pipeline that compiled it.
template <class Interface>
class Shader final : public DeviceChild<Interface> {
public:
    Shader(Device& device, ShaderPipelineGL& pipeline, std::unique_ptr<ShaderStageGL> stage)
        : DeviceChild<Interface>(device), m_pipeline(pipeline), m_stage(std::move(stage))
    {
    }
    ShaderStageGL* stage() const { return m_stage.get(); }

protected:
    // The pipeline's destroy receives the raw stage first, and m_stage deletes it afterwards as
    // the object is torn down. The pipeline must therefore not keep the pointer after destroy
    // returns.
    ~Shader() override { m_pipeline.destroy(m_stage.get()); }

private:
    ShaderPipelineGL& m_pipeline;
    std::unique_ptr<ShaderStageGL> m_stage;
};

using VertexShader = Shader<IDirect3DVertexShader9>;
using PixelShader = Shader<IDirect3DPixelShader9>;

class Shaders final : public DeviceShaderSide {
public:
    explicit Shaders(Device& device) : m_device(device) {}
    // Drops the bound shaders before the pipeline member they refer to is destroyed.
    ~Shaders() override { releaseAll(); }

    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override
    {
        return create<VertexShader>(function, ShaderBlob::STAGE_VERTEX, shader);
    }
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override
    {
        return create<PixelShader>(function, ShaderBlob::STAGE_PIXEL, shader);
    }

    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override { return get(m_vertex, shader); }
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override { return get(m_pixel, shader); }

    // The device creates all shaders through this side, so a set shader is one of ours.
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override
    {
        // Null unbinds the vertex shader. A non-null pointer is cast without any check.
        m_vertex.reset(static_cast<VertexShader*>(shader));
        return D3D_OK;
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override
    {
        m_pixel.reset(static_cast<PixelShader*>(shader));
        return D3D_OK;
    }

    // Range and null checks are left to ShaderRegisters, and its HRESULT is returned unchanged.
    // The same holds for the five setters below.
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override
    {
        return m_vertexRegisters.setBool(start, data, count);
    }
    HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override
    {
        return m_vertexRegisters.setInt(start, data, count);
    }
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override
    {
        return m_vertexRegisters.setFloat(start, data, count);
    }
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override
    {
        return m_pixelRegisters.setBool(start, data, count);
    }
    HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override
    {
        return m_pixelRegisters.setInt(start, data, count);
    }
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override
    {
        return m_pixelRegisters.setFloat(start, data, count);
    }

    bool bindProgram() override
    {
        // Without a vertex shader there is no program, so the device's fixed program is used even
        // when a pixel shader is set.
        if (!m_vertex)
            return false;
        std::string log;
        float offsetX = 0, offsetY = 0;
        // The offset is read again on every draw because it comes from the device's current state.
        m_device.halfPixelOffset(offsetX, offsetY);
        // A missing pixel shader is passed to the pipeline as a null stage. On failure the
        // pipeline's log is reported and the draw falls back.
        if (m_pipeline.apply(m_vertex->stage(), m_pixel ? m_pixel->stage() : nullptr, m_vertexRegisters,
                             m_pixelRegisters, offsetX, offsetY, log))
            return true;
        report(log);
        return false;
    }

    // Returns false when no pixel shader is bound. Otherwise it returns the flag the compiled blob
    // carries.
    bool pixelOutputsOnlyZero() const override { return m_pixel && m_pixel->stage()->blob.outputsOnlyZero; }

    void releaseAll() override
    {
        // Called from this side's destructor as well as by the device during teardown.
        m_vertex.reset(nullptr);
        m_pixel.reset(nullptr);
    }

private:
    template <class T, class Interface>
    HRESULT create(const DWORD* function, uint32_t stage, Interface** shader)
    {
        if (!shader)
            return D3DERR_INVALIDCALL;
        *shader = nullptr;
        // Null bytecode is refused only after the out-pointer has been cleared, as the interface
        // requires.
        if (!function)
            return D3DERR_INVALIDCALL;
        std::string log;
        // The pipeline returns null on failure and explains why in the log. That message is
        // printed and the call reports INVALIDCALL.
        std::unique_ptr<ShaderStageGL> compiled = m_pipeline.create(function, stage, log);
        if (!compiled) {
            report(log);
            return D3DERR_INVALIDCALL;
        }
        *shader = new T(m_device, m_pipeline, std::move(compiled));
        return D3D_OK;
    }

    template <class T, class Interface>
    static HRESULT get(const Binding<T>& bound, Interface** shader)
    {
        if (!shader)
            return D3DERR_INVALIDCALL;
        *shader = bound.get();
        // When nothing is bound, the method answers D3D_OK with a null shader. When a shader is
        // bound, the caller receives an extra reference.
        if (*shader)
            (*shader)->AddRef();
        return D3D_OK;
    }

    // A failing shader is a fault in a shader source; say why where a developer looks.
    void report(const std::string& log)
    {
        // Only a message that differs from the previous one is printed. A shader that fails on
        // every draw prints once, while alternating logs A, B, A print three lines.
        if (log != m_lastReport) {
            std::fprintf(stderr, "[d3d9] %s\n", log.c_str());
            m_lastReport = log;
        }
    }

    Device& m_device;
    ShaderPipelineGL m_pipeline;
    // Each stage has its own register file, so vertex and pixel constants never overlap.
    ShaderRegisters m_vertexRegisters;
    ShaderRegisters m_pixelRegisters;
    Binding<VertexShader> m_vertex;
    Binding<PixelShader> m_pixel;
    std::string m_lastReport;
};

}

std::unique_ptr<DeviceShaderSide> CreateDeviceShaderSide(Device& device)
{
    return std::make_unique<Shaders>(device);
}
