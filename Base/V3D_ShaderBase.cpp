/*
 * Maps shader type codes to their names and manages a shader's constant declarations. The shader
 * owns a map from name to heap-allocated ShaderConstantDecl: addConstant replaces a declaration of
 * the same name, findConstant looks one up, and the destructor deletes them all.
 */
#include "V3D_ShaderBase.h"

namespace Vantor3D {

const std::string SHADERTYPENAME_COMPILED("compiled");
const std::string SHADERTYPENAME_ASSEMBLER("assembler");
const std::string SHADERTYPENAME_CG("cg");
const std::string SHADERTYPENAME_DXHLSL("dxhlsl");

std::string ShaderTypeToString(int shaderType)
{
    switch (shaderType) {
    case SHADERTYPE_COMPILED: return SHADERTYPENAME_COMPILED;
    case SHADERTYPE_ASSEMBLER: return SHADERTYPENAME_ASSEMBLER;
    case SHADERTYPE_CG: return SHADERTYPENAME_CG;
    case SHADERTYPE_DXHLSL: return SHADERTYPENAME_DXHLSL;
    }
    // An unknown code asserts, and in builds without the assertion it yields an empty string.
    V3D_ASSERT(false);
    return std::string();
}

ShaderBase::ShaderBase(const std::string& name, ResourceType resourceType, int shaderType)
    : Resource(name, resourceType), m_shaderType(shaderType), m_property(0)
{
}

ShaderBase::~ShaderBase()
{
    for (auto& entry : m_constants)
        delete entry.second;
}

ShaderConstantDecl* ShaderBase::addConstant(const std::string& name, VarType type, int registerIndex)
{
    ShaderConstantDecl* decl = new ShaderConstantDecl(name, type, registerIndex);
    ShaderConstantDecl*& slot = m_constants[name];
    // A new name gets a null slot from operator[], so this delete does nothing; for an existing
    // name the old declaration is freed, and any pointer returned for it earlier becomes invalid.
    delete slot;
    slot = decl;
    return decl;
}

ShaderConstantDecl* ShaderBase::findConstant(const std::string& name) const
{
    auto found = m_constants.find(name);
    return found == m_constants.end() ? nullptr : found->second;
}

}
