/*
 * Model's lifetime, drawing and two-part saving. serialize checks the name, writes the Node base
 * and CASTSHADOW, writes the surface's binary chunk to a side file built from the scene path and
 * the model name, and then writes the SURFACE element. deserialize reads the Node base, remakes
 * the surface from the NAME and TYPE of the SURFACE element, fills it from the same side file,
 * then lets it read its own XML with the scene. Both directions require checkFileName to pass.
 */
#include "V3D_Model.h"

#include "V3D_BinSerialization.h"
#include "V3D_EngineBase.h"
#include "V3D_FileProblem.h"
#include "V3D_Log.h"
#include "V3D_RendererBase.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_ShadowVolume.h"

#include <fstream>

namespace Vantor3D {

Model::Model(Scene* scene, const std::string& name)
    : Node(scene, name, NODETYPE_MODEL), m_renderEnabled(true), m_castShadow(true), m_flag(true)
{
}

Model::Model(const Model& model)
    : Node(model),
      m_renderEnabled(model.m_renderEnabled),
      m_castShadow(model.m_castShadow),
      m_flag(model.m_flag),
      m_surface(model.m_surface)
{
}

Model::~Model()
{
    DeleteCastVolumes(*this);
}

void Model::disableShadowCasting()
{
    m_castShadow = false;
    DeleteCastVolumes(*this);
}

Ptr<Node> Model::clone()
{
    LogMessage("Cloning model : " + m_name);
    return Ptr<Node>(new Model(*this));
}

void Model::render()
{
    // A disabled model or one without a surface draws nothing and leaves the world matrix as it
    // was.
    if (!m_renderEnabled || !m_surface)
        return;
    RendererBase* renderer = GetRenderer();
    renderer->setWorldMatrix(m_world);
    renderer->drawSurface(*m_surface);
}

void Model::checkFileName() const
{
    // Example: "tree" passes; "a/b", "C:x" and "..tree" are refused.
    const bool usable = !m_name.empty() && m_name.find_first_of("/\\:") == std::string::npos &&
                        m_name.find("..") == std::string::npos;
    if (!usable)
        V3D_THROW(GeneralException, "The model name '" + m_name + "' cannot name a surface file");
}

std::string Model::sideFileName() const
{
    // The scene path is joined with no separator added, so path "levels/" and name "tree" give
    // "levels/tree.surf".
    const std::string directory = m_scene ? m_scene->getPath().toString() : std::string();
    return directory + m_name + ".surf";
}

void Model::serialize(Serializer& serializer)
{
    LogMessage("Serializing model " + m_name);
    // Checked before anything is written, so a bad name leaves the serializer untouched.
    checkFileName();
    Node::serialize(serializer);
    serializer.setAttribute("CASTSHADOW", m_castShadow);
    if (!m_surface)
        return;
    std::ofstream fileOut(sideFileName(), std::ios::out | std::ios::trunc | std::ios::binary);
    V3D_ENFORCE(fileOut.good(), "Unable to open surface");
    {
        BinSerializer binary(fileOut);
        binary.writeChunk(SURFACECHUNK_SURFACE, *m_surface);
    }
    fileOut.close();
    // close sets failbit if flushing fails, so a failed write is caught here.
    V3D_ENFORCE(!fileOut.fail(), "Unable to write surface");
    serializer.writeObject("SURFACE", *m_surface);
}

void Model::deserialize(Deserializer& deserializer)
{
    Node::deserialize(deserializer);
    checkFileName();
    // CASTSHADOW is not read; a loaded model always casts shadows.
    m_castShadow = true;
    // A model saved without a surface has no SURFACE element and loads without one.
    if (!deserializer.beginElement("SURFACE"))
        return;
    std::string name;
    std::string type;
    deserializer.getAttribute("NAME", name);
    deserializer.getAttribute("TYPE", type);
    m_surface = CreateSurface(type, name);
    // The binary chunk is read before the surface reads its XML part.
    ReadingFile(sideFileName(), [this] {
        std::ifstream fileIn(sideFileName(), std::ios::in | std::ios::binary);
        V3D_ENFORCE(fileIn.good(), "Unable to open surface");
        BinDeserializer binary(fileIn);
        binary.readChunk(SURFACECHUNK_SURFACE, *m_surface);
    });
    m_surface->deserializeWithScene(m_scene, deserializer);
    // Reached only after beginElement succeeded; the early return leaves nothing open to close.
    deserializer.endElement();
}

}
