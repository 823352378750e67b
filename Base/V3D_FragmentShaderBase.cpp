/*
 * Saves a fragment shader as its type attribute plus a SOURCE element holding the source file as
 * CDATA; loading reads only the source back and then compiles.
 */
#include "V3D_FragmentShaderBase.h"

#include "V3D_Serialization.h"

namespace Vantor3D {

FragmentShaderBase::FragmentShaderBase(const std::string& name, int shaderType)
    : ShaderBase(name, RESOURCETYPE_FRAGMENTSHADER, shaderType)
{
}

void FragmentShaderBase::serialize(Serializer& serializer)
{
    serializer.setAttribute("TYPE", ShaderTypeToString(m_shaderType));
    serializer.beginElement("SOURCE");
    serializer.writeCDATA(m_sourceFile);
    serializer.endElement();
}

void FragmentShaderBase::deserialize(Deserializer& deserializer)
{
    if (deserializer.beginElement("SOURCE", 0)) {
        deserializer.readCDATA(m_sourceFile);
        deserializer.endElement();
    }
    // compile runs even when no SOURCE element was found, with m_sourceFile left as it was.
    compile();
}

}
