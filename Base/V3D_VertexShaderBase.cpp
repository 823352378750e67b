/*
 * Vertex shader resource stored as a SOURCE element whose CDATA is m_sourceFile. Loading reads
 * that text back into m_sourceFile and then calls compile.
 */
#include "V3D_VertexShaderBase.h"

#include "V3D_Serialization.h"

namespace Vantor3D {

VertexShaderBase::VertexShaderBase(const std::string& name, int shaderType)
    : ShaderBase(name, RESOURCETYPE_VERTEXSHADER, shaderType)
{
}

void VertexShaderBase::serialize(Serializer& serializer)
{
    serializer.beginElement("SOURCE");
    serializer.writeCDATA(m_sourceFile);
    serializer.endElement();
}

void VertexShaderBase::deserialize(Deserializer& deserializer)
{
    // Without a SOURCE element, nothing is read and compile is not called.
    if (!deserializer.beginElement("SOURCE", 0))
        return;
    auto d = [&deserializer](std::string& text) { return deserializer.readCDATA(text); };
    V3D_ENFORCE(d(m_sourceFile), "Shader does not have a SOURCE CDATA section");
    deserializer.endElement();
    // compile is virtual, so a subclass's override runs here.
    compile();
}

}
