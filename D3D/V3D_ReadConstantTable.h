#pragma once
// Declares a compiled shader's constants (name, kind, register) from its D3DX constant table.
#include "d3dx9.h"

namespace Vantor3D {

class ShaderBase;

void ReadConstantTable(ShaderBase* shader, LPD3DXCONSTANTTABLE table);

}
