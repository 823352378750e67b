/*
 * Registers a compiled shader's constants with the shader by walking its D3DX constant table and
 * mapping each description to a Var kind. Constants whose class, type or size has no kind are
 * skipped, some after an assertion, so the shader only learns of the ones it can set.
 */
#include "V3D_ReadConstantTable.h"

#include "V3D_ExceptionBase.h"
#include "V3D_ShaderBase.h"

namespace Vantor3D {

namespace {

// The Var kind a constant description declares; false when it declares none.
bool Classify(const D3DXCONSTANT_DESC& desc, VarType& kind)
{
    switch (desc.Class) {
    case D3DXPC_SCALAR:
        if (desc.Type == D3DXPT_BOOL) {
            kind = VARTYPE_BOOL;
            return true;
        }
        if (desc.Type == D3DXPT_INT) {
            kind = VARTYPE_INT;
            return true;
        }
        if (desc.Type == D3DXPT_FLOAT) {
            // A float scalar with 3 or 4 elements, that is a float array, is taken as one vector;
            // other element counts assert.
            switch (desc.Elements) {
            case 1: kind = VARTYPE_FLOAT; return true;
            case 3: kind = VARTYPE_VECTOR3; return true;
            case 4: kind = VARTYPE_VECTOR4; return true;
            default: V3D_ASSERT(false); return false;
            }
        }
        return false;
    case D3DXPC_VECTOR:
        if (desc.Type == D3DXPT_BOOL || desc.Type == D3DXPT_INT) {
            if (desc.Elements != 1) {
                V3D_ASSERT(false);
                return false;
            }
            kind = desc.Type == D3DXPT_BOOL ? VARTYPE_BOOL : VARTYPE_INT;
            return true;
        }
        if (desc.Type == D3DXPT_FLOAT) {
            // Vectors map by column count, so a float1 is a plain float.
            switch (desc.Columns) {
            case 1: kind = VARTYPE_FLOAT; return true;
            case 2: kind = VARTYPE_VECTOR2; return true;
            case 3: kind = VARTYPE_VECTOR3; return true;
            case 4: kind = VARTYPE_VECTOR4; return true;
            default: V3D_ASSERT(false); return false;
            }
        }
        return false;
    case D3DXPC_MATRIX_COLUMNS:
        if (desc.Type != D3DXPT_FLOAT)
            return false;
        // Only 4x4 float matrices are accepted, and only in column-major layout; row-major
        // matrices fall to the default case.
        if (desc.Rows != 4 || desc.Columns != 4) {
            V3D_ASSERT(false);
            return false;
        }
        kind = VARTYPE_MATRIX4;
        return true;
    case D3DXPC_OBJECT:
        // Samplers of every dimension share one kind.
        if (desc.Type == D3DXPT_SAMPLER1D || desc.Type == D3DXPT_SAMPLER2D || desc.Type == D3DXPT_SAMPLER3D ||
            desc.Type == D3DXPT_SAMPLERCUBE) {
            kind = VARTYPE_SAMPLER;
            return true;
        }
        return false;
    default:
        return false;
    }
}

}

void ReadConstantTable(ShaderBase* shader, LPD3DXCONSTANTTABLE table)
{
    D3DXCONSTANTTABLE_DESC tableDesc;
    V3D_ENFORCE(table->GetDesc(&tableDesc), "Unable to get shader constant table");
    for (UINT i = 0; i < tableDesc.Constants; ++i) {
        // Only top-level constants are read, by index, with a null parent handle.
        D3DXHANDLE handle = table->GetConstant(nullptr, i);
        D3DXCONSTANT_DESC desc;
        // count goes in as room for one description and comes back as how many were written; 0
        // means none, and the constant is skipped.
        UINT count = 1;
        V3D_ENFORCE(table->GetConstantDesc(handle, &desc, &count), "Unable to get shader constant description");
        VarType kind;
        if (count != 0 && Classify(desc, kind))
            shader->addConstant(desc.Name, kind, int(desc.RegisterIndex));
    }
}

}
