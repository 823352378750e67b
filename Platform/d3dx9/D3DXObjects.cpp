/*
 * Provides the two D3DX objects the compiler hands out: a byte buffer that owns a copy of its
 * data, and a constant table that answers from a shared ShaderCompiler::Result. Reference counting
 * comes from the CountedObject base, and the two Create functions return new objects through plain
 * interface pointers.
 */
#include "CountedObject.h"
#include "ShaderCompiler.h"

#include <cstring>
#include <vector>

namespace ShaderCompiler {

namespace {

class Buffer final : public CountedObject<ID3DXBuffer> {
public:
    // Copies size bytes from data, so the source memory need not outlive the buffer; size 0 gives
    // an empty buffer.
    Buffer(const void* data, size_t size) : m_bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

    LPVOID GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return DWORD(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

class ConstantTable final : public CountedObject<ID3DXConstantTable> {
public:
    explicit ConstantTable(std::shared_ptr<const Result> result) : m_result(std::move(result)) {}

    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override
    {
        if (!desc)
            return E_INVALIDARG;
        desc->Creator = "Vantor3D HLSL stand-in (glslang, SPIRV-Cross)";
        desc->Version = 0;
        desc->Constants = UINT(m_result->constants.size());
        return S_OK;
    }

    D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override
    {
        // Only top-level constants exist: any parent handle, or an index past the end, gives null.
        // A handle is the address of an entry in the result's constants vector.
        if (parent || index >= m_result->constants.size())
            return nullptr;
        return reinterpret_cast<D3DXHANDLE>(&m_result->constants[index]);
    }

    HRESULT GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc, UINT* count) override
    {
        const Constant* constant = find(handle);
        if (!constant || !count)
            return E_INVALIDARG;
        // A null desc or a zero count is a size query: it reports one description without writing
        // any.
        if (!desc || *count == 0) {
            *count = 1;
            return S_OK;
        }
        // Name points into the shared result, so it stays valid while this table holds it.
        desc->Name = constant->name.c_str();
        desc->RegisterSet = constant->set;
        desc->RegisterIndex = constant->registerIndex;
        desc->RegisterCount = constant->registerCount;
        desc->Class = constant->parameterClass;
        desc->Type = constant->type;
        desc->Rows = constant->rows;
        desc->Columns = constant->columns;
        desc->Elements = constant->elements;
        desc->Bytes = constant->bytes;
        *count = 1;
        return S_OK;
    }

private:
    // Handles are checked against the table, so a foreign or stale one is refused.
    const Constant* find(D3DXHANDLE handle) const
    {
        for (const Constant& constant : m_result->constants)
            if (reinterpret_cast<D3DXHANDLE>(&constant) == handle)
                return &constant;
        return nullptr;
    }

    // Holding the shared_ptr keeps the constants, and so every handle and name given out, alive as
    // long as the table.
    std::shared_ptr<const Result> m_result;
};

}

LPD3DXBUFFER CreateBuffer(const void* data, size_t size)
{
    return new Buffer(data, size);
}

LPD3DXCONSTANTTABLE CreateConstantTable(std::shared_ptr<const Result> result)
{
    return new ConstantTable(std::move(result));
}

}
