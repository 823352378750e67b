#pragma once
// One constant that a compiled shader declares: name, type and first register.
#include "V3D_Var.h"

#include <string>

namespace Vantor3D {

class ShaderConstantDecl {
public:
    ShaderConstantDecl(const std::string& name, VarType type, int registerIndex)
        : m_name(name), m_type(type), m_register(registerIndex) {}

    std::string getName() const { return m_name; }
    VarType getType() const { return m_type; }
    int getRegister() const { return m_register; }

private:
    std::string m_name;
    VarType m_type;
    int m_register;
};

}
