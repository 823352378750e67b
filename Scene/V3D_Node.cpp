/*
 * Implements scene-graph nodes: type names for files, and transform updates that pass world
 * matrices from parent to children. It also keeps the attached lights and cameras, and a sibling
 * ring that sits beside the owning child vector. update must run top-down from the root, so that
 * each node builds its world matrix from its parent's; renderHierarchy walks the same tree to draw
 * it. Removing a child or a light also hands it to DeleteLitVolumes or DeleteCastVolumes.
 */
#include "V3D_Node.h"
#include "V3D_Camera.h"
#include "V3D_Light.h"
#include "V3D_Log.h"
#include "V3D_Serialization.h"
#include "V3D_ShadowVolume.h"

namespace Vantor3D {

namespace {
// Indexed by NodeType; code 3 has no name, so its slot is null.
const char* const NODETYPE_NAMES[NODETYPE_TOTAL] = {"dummy",       "model",       "camera",     nullptr,
                                                    "directional_light", "point_light", "spot_light", "particle_system"};
// The order in which names are matched when read.
const NodeType NODETYPE_LOOKUP[] = {NODETYPE_DUMMY,      NODETYPE_CAMERA, NODETYPE_DIRECTIONALLIGHT,
                                    NODETYPE_POINTLIGHT, NODETYPE_SPOTLIGHT, NODETYPE_MODEL,
                                    NODETYPE_PARTICLESYSTEM};
}

std::string NodeTypeToString(NodeType type)
{
    // Out-of-range codes and code 3 both fall back to "dummy". For example, type 3 is written as
    // "dummy" and reads back as NODETYPE_DUMMY.
    if (type < 0 || type >= NODETYPE_TOTAL || !NODETYPE_NAMES[type])
        return NODETYPE_NAMES[NODETYPE_DUMMY];
    return NODETYPE_NAMES[type];
}

NodeType StringToNodeType(const std::string& name)
{
    // Walks only the codes in NODETYPE_LOOKUP, so the null slot for code 3 is never compared.
    for (NodeType type : NODETYPE_LOOKUP)
        if (name == NODETYPE_NAMES[type])
            return type;
    return NODETYPE_DUMMY;
}

Node::Node(Scene* scene, const std::string& name, NodeType type)
    : m_name(name),
      m_visible(true),
      m_scale(1, 1, 1),
      m_type(type),
      m_scene(scene),
      m_prevSibling(nullptr),
      m_nextSibling(nullptr),
      m_shadowVolumes(nullptr)
{
}

Node::Node(const Node& node)
    : Serializable(node),
      m_name(node.m_name),
      m_visible(node.m_visible),
      m_position(node.m_position),
      m_rotation(node.m_rotation),
      m_scale(node.m_scale),
      m_local(node.m_local),
      m_type(node.m_type),
      m_children(node.m_children),
      m_lights(node.m_lights),
      m_cameras(node.m_cameras),
      m_scene(node.m_scene),
      m_prevSibling(nullptr),
      m_nextSibling(nullptr),
      m_shadowVolumes(nullptr)
{
}

Node::~Node() = default;

// The node must be heap-allocated, and nothing may use it after this returns.
void Node::deleteSelf()
{
    LogMessage("Destroying node: " + m_name);
    delete this;
}

void Node::updateLocalTransform()
{
    Matrix4 translation;
    translation.setTranslation(m_position);
    Matrix3 rotation;
    rotation.setRotation(m_rotation.x(), m_rotation.y(), m_rotation.z());
    Matrix4 rotation4;
    rotation4.setRotation(rotation);
    Matrix4 scale;
    scale.setScale(m_scale);
    // Rebuilt from the current position, rotation and scale on every call, so setters take effect
    // at the next update.
    m_local = translation * rotation4 * scale;
}

void Node::update(const Matrix4& parent)
{
    // The local matrix comes first, then the world matrix, then attachments and children, because
    // each of them is given this node's fresh world matrix.
    updateLocalTransform();
    m_world = parent * m_local;
    for (Ptr<Camera>& camera : m_cameras)
        camera->update(m_world);
    for (Ptr<Light>& light : m_lights)
        light->update(m_world);
    for (Ptr<Node>& child : m_children)
        child->update(m_world);
}

Ptr<Node> Node::clone() { return Ptr<Node>(); }

void Node::addChild(Ptr<Node> child)
{
    // Children form a ring through the parent: the parent's next is the first child, each child
    // links to the next, and the last child's next and the parent's previous close the ring. After
    // adding A then B the ring is parent, A, B, parent.
    Node* last = m_children.empty() ? this : m_children.back().dumb();
    last->m_nextSibling = child.dumb();
    child->m_prevSibling = last;
    child->m_nextSibling = this;
    m_prevSibling = child.dumb();
    m_children.push_back(child);
}

void Node::removeChild(uint32_t position)
{
    // position must be below getNumChildren(); no bound is checked.
    Node* child = m_children[position].dumb();
    if (child->m_prevSibling)
        child->m_prevSibling->m_nextSibling = child->m_nextSibling;
    if (child->m_nextSibling)
        child->m_nextSibling->m_prevSibling = child->m_prevSibling;
    // The detached child keeps no links into the ring.
    child->m_prevSibling = nullptr;
    child->m_nextSibling = nullptr;
    // A light's list holds the volumes it lights, a caster's those it casts.
    if (dynamic_cast<Light*>(child))
        DeleteLitVolumes(*child);
    else
        DeleteCastVolumes(*child);
    m_children.erase(m_children.begin() + position);
}

void Node::removeLight(uint32_t position)
{
    // position must be below getNumLights().
    DeleteLitVolumes(*m_lights[position]);
    m_lights.erase(m_lights.begin() + position);
}

void Node::renderHierarchy()
{
    if (!m_visible)
        return;
    for (Ptr<Light>& light : m_lights)
        light->renderHierarchy();
    for (Ptr<Node>& child : m_children)
        child->renderHierarchy();
    render();
}

void Node::serialize(Serializer& serializer)
{
    LogMessage("Serializing scene node " + m_name);
    serializer.setAttribute("NAME", m_name);
    serializer.writeValue("POSITION", m_position);
    serializer.writeValue("ROTATION", m_rotation);
    serializer.writeValue("SCALE", m_scale);
    serializer.setAttribute("TYPE", NodeTypeToString(m_type));
}

void Node::deserialize(Deserializer& deserializer)
{
    deserializer.getAttribute("NAME", m_name);
    deserializer.readValue("POSITION", m_position);
    deserializer.readValue("ROTATION", m_rotation);
    deserializer.readValue("SCALE", m_scale);
    std::string type;
    deserializer.getAttribute("TYPE", type);
    m_type = StringToNodeType(type);
}

}
