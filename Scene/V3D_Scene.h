#pragma once
// A named collection of models, cameras and lights with an active camera, a default material
// and name caches of nodes and materials; read from and written to "SCENE" files.
#include "V3D_Path.h"
#include "V3D_Ptr.h"
#include "V3D_ScopedPtr.h"
#include "V3D_SharedObject.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Vantor3D {

class Camera;
class Deserializer;
class DirectionalLight;
class LineList;
class LineStrip;
class Light;
class Material;
class Model;
class Node;
class PointLight;
class PointList;
class SceneCache;
class Serializer;
class SpotLight;
class Surface;
class TriangleFan;
class TriangleList;
class TriangleStrip;

Ptr<TriangleList> CreateTriangleList(const std::string& name, uint32_t numVertices, uint32_t numTriangles);
Ptr<TriangleStrip> CreateTriangleStrip(const std::string& name, uint32_t numVertices, uint32_t numTriangles);
Ptr<TriangleFan> CreateTriangleFan(const std::string& name, uint32_t numVertices, uint32_t numTriangles);
Ptr<LineList> CreateLineList(const std::string& name, uint32_t numVertices, uint32_t numLines);
Ptr<LineStrip> CreateLineStrip(const std::string& name, uint32_t numVertices, uint32_t numLines);
Ptr<PointList> CreatePointList(const std::string& name, uint32_t numVertices, uint32_t numPoints);
// An unknown type name gives a triangle list; both counts are 0.
Ptr<Surface> CreateSurface(const std::string& type, const std::string& name);

// Spans x from -halfWidth to halfWidth and y from -1 to 1; the second number has no effect.
Ptr<TriangleList> CreateQuad(float halfWidth, float, bool texCoords);
Ptr<TriangleList> CreateGrid(uint32_t xSegments, uint32_t ySegments, float width, float height, bool texCoords);
Ptr<TriangleList> CreateToroid(uint32_t rings, uint32_t sides, float outerRadius, float innerRadius, bool texCoords);

class Scene : public SharedObject {
public:
    typedef std::vector<Ptr<Model>>::iterator ObjectIterator;
    typedef std::vector<Ptr<Camera>>::iterator CameraIterator;
    typedef std::vector<Ptr<Light>>::iterator LightIterator;

    explicit Scene(const std::string& name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() override;

    void deleteSelf() override { delete this; }

    std::string getName() const { return m_name; }

    // None of the creators adds the node to the scene.
    Ptr<Node> createNode(const std::string& type, const std::string& name);
    Ptr<Model> createModel(const std::string& name, Ptr<Surface> surface);
    Ptr<Camera> createCamera(const std::string& name);
    Ptr<DirectionalLight> createDirectionalLight(const std::string& name);
    Ptr<PointLight> createPointLight(const std::string& name);
    Ptr<SpotLight> createSpotLight(const std::string& name);
    Ptr<Model> createPlane(float width, float height);
    Ptr<Model> createGrid(uint32_t xSegments, uint32_t ySegments, float width, float height);
    Ptr<Model> createToroid(uint32_t rings, uint32_t sides, float outerRadius, float innerRadius);

    // By the node's class; a node that is no model, light or camera is refused.
    void addNode(Ptr<Node> node);
    void addObject(Ptr<Model> model);
    // Finds the light's shadow casters among the objects added so far.
    void addLight(Ptr<Light> light);
    void addCamera(Ptr<Camera> camera);
    void setActiveCamera(Ptr<Camera> camera) { m_activeCamera = camera; }
    Ptr<Camera> getActiveCamera() const { return m_activeCamera; }
    Ptr<Model> findObject(const std::string& name) const;
    Ptr<Light> findLight(const std::string& name) const;
    Ptr<Camera> findCamera(const std::string& name) const;

    ObjectIterator objectsBegin() { return m_objects.begin(); }
    ObjectIterator objectsEnd() { return m_objects.end(); }
    CameraIterator camerasBegin() { return m_cameras.begin(); }
    CameraIterator camerasEnd() { return m_cameras.end(); }
    LightIterator lightsBegin() { return m_lights.begin(); }
    LightIterator lightsEnd() { return m_lights.end(); }

    // A name already cached keeps its first entry.
    void addToNodeCache(Ptr<Node> node);
    Ptr<Node> getNode(const std::string& name) const;
    // Null unless the cached node is a model.
    Ptr<Model> getModel(const std::string& name) const;
    void removeFromNodeCache(const std::string& name);
    void clearNodeCache();
    void addToMaterialCache(Ptr<Material> material);
    Ptr<Material> getMaterial(const std::string& name) const;
    void removeFromMaterialCache(const std::string& name);
    void clearMaterialCache();
    Ptr<Material> getDefaultMaterial() const { return m_defaultMaterial; }

    // Models write their ".surf" files next to the scene file.
    void save(const std::string& fileName);
    void load(const std::string& fileName);
    // The scene's XML from a stream; models still find their ".surf" files by the scene's path.
    void load(std::istream& stream);
    void serialize(Serializer& serializer);
    void deserialize(Deserializer& deserializer);
    void setPath(const Path& path) { m_path = path; }
    Path getPath() const { return m_path; }

    // Advances the engine's timer and input, then every camera, light and object.
    void update();
    void render();
    void renderObjects();

private:
    // Refuses models whose names cannot name their side files apart.
    void checkModelNames() const;

    Path m_path;
    Ptr<Camera> m_activeCamera;
    std::string m_name;
    std::vector<Ptr<Model>> m_objects;
    std::vector<Ptr<Camera>> m_cameras;
    std::vector<Ptr<Light>> m_lights;
    ScopedPtr<SceneCache> m_cache;
    Ptr<Material> m_defaultMaterial;
};

}
