/*
 * Declares the scene-graph node. It owns its children, lights and cameras through Ptr vectors, and
 * keeps raw, non-owning links to its scene, its siblings and its shadow volumes. It stores
 * position, Euler rotation and scale, from which update derives the local and world matrices.
 * Copying is by constructor only; assignment is deleted.
 */
#pragma once
// Element of the scene graph: a named, typed object with position, Euler rotation and scale,
// local and world transforms, children, attached lights and cameras.
#include "V3D_Math.h"
#include "V3D_Ptr.h"
#include "V3D_Serializable.h"
#include "V3D_WeakPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor3D {

class Camera;
class Light;
class Scene;
class ShadowVolume;

// The numeric codes index NodeTypeToString's name table; 3 has no enumerator, and NODETYPE_TOTAL
// is the table's size.
enum NodeType : int32_t {
    NODETYPE_DUMMY = 0,
    NODETYPE_MODEL = 1,
    NODETYPE_CAMERA = 2,
    NODETYPE_DIRECTIONALLIGHT = 4,
    NODETYPE_POINTLIGHT = 5,
    NODETYPE_SPOTLIGHT = 6,
    NODETYPE_PARTICLESYSTEM = 7,
    NODETYPE_TOTAL = 8,
};

// Codes without a name of their own are "dummy".
std::string NodeTypeToString(NodeType type);
// Exact match; anything else is the dummy.
NodeType StringToNodeType(const std::string& name);

class Node : public Serializable {
public:
    // Adding to or removing from the matching vector may invalidate these iterators.
    typedef std::vector<Ptr<Node>>::iterator ChildIterator;
    typedef std::vector<Ptr<Light>>::iterator LightIterator;
    typedef std::vector<Ptr<Camera>>::iterator CameraIterator;

    Node(Scene* scene, const std::string& name, NodeType type);
    // Shares the children, lights and cameras; world, links and volumes start afresh.
    Node(const Node& node);
    Node& operator=(const Node&) = delete;
    ~Node() override;

    void deleteSelf() override;
    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    virtual void updateLocalTransform();
    // parent is the parent's world matrix; this node's world becomes parent * local.
    virtual void update(const Matrix4& parent);
    virtual void render() {}
    // The base version returns an empty pointer; PointLight overrides it to return a copy of
    // itself.
    virtual Ptr<Node> clone();

    void setName(const std::string& name) { m_name = name; }
    std::string getName() const { return m_name; }
    NodeType getType() const { return m_type; }
    // Reflects the last update, not setter calls made after it.
    Matrix4 getWorldTransform() const { return m_world; }
    Scene* getScene() const { return m_scene; }
    // Held as a weak link; the node does not own its parent.
    void setParentLink(Ptr<Node> parent) { m_parentLink = parent; }

    void show() { m_visible = true; }
    void hide() { m_visible = false; }
    bool isVisible() const { return m_visible; }

    // Setters change only the stored components; the matrices follow at the next update.
    void setPosition(float x, float y, float z) { m_position = Vector3(x, y, z); }
    void setPosition(const Vector3& position) { m_position = position; }
    Vector3 getPosition() const { return m_position; }
    // translate and rotate add to the stored values instead of replacing them.
    void translate(float x, float y, float z) { m_position += Vector3(x, y, z); }
    void translate(const Vector3& delta) { m_position += delta; }
    void setRotation(float x, float y, float z) { m_rotation = Vector3(x, y, z); }
    void setRotation(const Vector3& rotation) { m_rotation = rotation; }
    Vector3 getRotation() const { return m_rotation; }
    void rotate(float x, float y, float z) { m_rotation += Vector3(x, y, z); }
    void rotate(const Vector3& delta) { m_rotation += delta; }
    void setScale(float scale) { m_scale = Vector3(scale, scale, scale); }
    void setScale(float x, float y, float z) { m_scale = Vector3(x, y, z); }
    void setScale(const Vector3& scale) { m_scale = scale; }
    Vector3 getScale() const { return m_scale; }

    void addChild(Ptr<Node> child);
    void removeChild(uint32_t position);
    bool hasChildren() const { return !m_children.empty(); }
    uint32_t getNumChildren() const { return uint32_t(m_children.size()); }
    ChildIterator childrenBegin() { return m_children.begin(); }
    ChildIterator childrenEnd() { return m_children.end(); }

    // There is no duplicate check, so a light added twice is updated and rendered twice.
    void addLight(Ptr<Light> light) { m_lights.push_back(light); }
    void removeLight(uint32_t position);
    bool hasLights() const { return !m_lights.empty(); }
    uint32_t getNumLights() const { return uint32_t(m_lights.size()); }
    LightIterator lightsBegin() { return m_lights.begin(); }
    LightIterator lightsEnd() { return m_lights.end(); }

    void addCamera(Ptr<Camera> camera) { m_cameras.push_back(camera); }
    bool hasCameras() const { return !m_cameras.empty(); }
    uint32_t getNumCameras() const { return uint32_t(m_cameras.size()); }
    CameraIterator camerasBegin() { return m_cameras.begin(); }
    CameraIterator camerasEnd() { return m_cameras.end(); }

    // Raw links of the parent's sibling ring; setting them by hand bypasses the upkeep done by
    // addChild and removeChild.
    Node* getPrevSibling() const { return m_prevSibling; }
    void setPrevSibling(Node* node) { m_prevSibling = node; }
    Node* getNextSibling() const { return m_nextSibling; }
    void setNextSibling(Node* node) { m_nextSibling = node; }
    // Not owned: the defaulted destructor leaves it alone.
    ShadowVolume* getShadowVolumes() const { return m_shadowVolumes; }
    void setShadowVolumes(ShadowVolume* head) { m_shadowVolumes = head; }

    // Lights, then children, then the node itself; nothing when hidden.
    void renderHierarchy();

protected:
    std::string m_name;
    // When false, renderHierarchy skips the node, its lights and its children; update still runs.
    bool m_visible;
    Vector3 m_position;
    // Euler angles per axis, passed as x, y, z to Matrix3::setRotation.
    Vector3 m_rotation;
    Vector3 m_scale;
    Matrix4 m_local;
    // Set by update as parent world * m_local; the copy constructor does not copy it.
    Matrix4 m_world;
    NodeType m_type;
    WeakPtr<Node> m_parentLink;
    // Owning vector; its order is the order used by update and renderHierarchy, and it matches the
    // sibling ring.
    std::vector<Ptr<Node>> m_children;
    std::vector<Ptr<Light>> m_lights;
    std::vector<Ptr<Camera>> m_cameras;
    Scene* m_scene;
    // Within the parent's ring: the previous child, or the parent for the first child.
    Node* m_prevSibling;
    // The next child, or the parent for the last child.
    Node* m_nextSibling;
    ShadowVolume* m_shadowVolumes;
};

}
