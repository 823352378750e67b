/*
 * Base class for shader resources. It records which kind of shader source it holds, a source
 * string, an integer property and the constant declarations keyed by name. compile and upload are
 * empty hooks that derived classes override. The type predicates only compare the stored integer
 * with the ShaderType values. Copying is disabled.
 */
#pragma once
// What every shader has: its type, its source file and the constants it declares.
#include "V3D_Resource.h"
#include "V3D_ShaderConstantDecl.h"

#include <map>
#include <string>

namespace Vantor3D {

enum ShaderType : int32_t {
    SHADERTYPE_COMPILED = 0,
    SHADERTYPE_ASSEMBLER = 1,
    SHADERTYPE_CG = 2,
    SHADERTYPE_DXHLSL = 3,
};

extern const std::string SHADERTYPENAME_COMPILED;
extern const std::string SHADERTYPENAME_ASSEMBLER;
extern const std::string SHADERTYPENAME_CG;
extern const std::string SHADERTYPENAME_DXHLSL;

std::string ShaderTypeToString(int shaderType);

class ShaderBase : public Resource {
public:
    // shaderType is taken as a plain int, so any value can be stored. A value outside ShaderType
    // makes every is...() predicate false.
    ShaderBase(const std::string& name, ResourceType resourceType, int shaderType);
    ShaderBase(const ShaderBase&) = delete;
    ShaderBase& operator=(const ShaderBase&) = delete;
    ~ShaderBase() override;

    virtual void compile() {}
    virtual void upload() {}

    int getShaderType() const { return m_shaderType; }
    bool isCompiled() const { return m_shaderType == SHADERTYPE_COMPILED; }
    bool isAssembler() const { return m_shaderType == SHADERTYPE_ASSEMBLER; }
    bool isCg() const { return m_shaderType == SHADERTYPE_CG; }
    bool isDxHlsl() const { return m_shaderType == SHADERTYPE_DXHLSL; }

    void setSource(const std::string& path) { m_sourceFile = path; }
    std::string getSource() const { return m_sourceFile; }

    void setProperty(int value) { m_property = value; }
    int getProperty() const { return m_property; }

    // A second declaration of a name replaces the first.
    ShaderConstantDecl* addConstant(const std::string& name, VarType type, int registerIndex);
    ShaderConstantDecl* findConstant(const std::string& name) const;

protected:
    int m_shaderType;
    std::string m_sourceFile;
    int m_property;
    // Keyed by the exact name, so each name has at most one entry and findConstant matches
    // case-sensitively.
    std::map<std::string, ShaderConstantDecl*> m_constants;
};

}
