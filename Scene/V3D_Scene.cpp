/*
 * Builds surfaces, generated meshes and nodes, and keeps a scene's models, lights and cameras in
 * lists, with name caches for nodes and materials. Free functions make empty surfaces of each kind
 * plus a quad, a grid and a toroid, and Scene wraps generated meshes as models with the default
 * material. Saving checks that model names are unique, points the scene path at the file's
 * directory while writing, and writes materials, then models, cameras and lights. Loading reads
 * every MATERIAL into the material cache and then every NODE into the lists and the node cache.
 * Each frame, update refreshes all nodes before the active camera's matrices, and render lends the
 * lights and camera to the renderer.
 */
#include "V3D_Scene.h"

#include "V3D_Camera.h"
#include "V3D_DirectionalLight.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_FileProblem.h"
#include "V3D_LineList.h"
#include "V3D_LineStrip.h"
#include "V3D_Log.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointList.h"
#include "V3D_RendererBase.h"
#include "V3D_SceneCache.h"
#include "V3D_Serialization.h"
#include "V3D_SpotLight.h"
#include "V3D_SubSurface.h"
#include "V3D_TriangleFan.h"
#include "V3D_TriangleList.h"
#include "V3D_TriangleStrip.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>

namespace Vantor3D {

namespace {

const float TWO_PI = 6.2831855f;

// Counts("Fan", 4, "numTriangles", 2) yields "Fan, NumVertices: 4 numTriangles:2".
std::string Counts(const std::string& name, uint32_t numVertices, const char* what, uint32_t numPrimitives)
{
    return name + ", NumVertices: " + toString(numVertices) + " " + what + ":" + toString(numPrimitives);
}

// Linear search that returns the first match, so with duplicate names the earlier node wins.
// Returns an empty Ptr when no node matches.
template <typename T> Ptr<T> FindByName(const std::vector<Ptr<T>>& list, const std::string& name)
{
    for (const Ptr<T>& node : list)
        if (node->getName() == name)
            return node;
    return Ptr<T>();
}

// A scene's side files go next to the scene file for as long as it is written.
class PathOverride {
public:
    // Swaps the path in on construction and puts the previous path back on every exit from the
    // scope, including an exception thrown while writing.
    PathOverride(Path& path, const Path& directory) : m_path(path), m_previous(path) { m_path = directory; }
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;
    ~PathOverride() { m_path = m_previous; }

private:
    Path& m_path;
    Path m_previous;
};

Path Directory(const std::string& fileName)
{
    // For "maps/level.scene" this gives the path "maps".
    Path path(fileName, '/');
    path.removeLastComponent();
    return path;
}

void AddReferenced(std::map<std::string, Ptr<Material>>& materials, const Ptr<Material>& material)
{
    // Null materials are skipped. insert keeps the first entry under a name, so a cached material
    // wins over a same-named material referenced by a surface.
    if (material)
        materials.insert(std::make_pair(material->getName(), material));
}

}

// The one creator here that logs nothing.
Ptr<TriangleList> CreateTriangleList(const std::string& name, uint32_t numVertices, uint32_t numTriangles)
{
    return Ptr<TriangleList>(new TriangleList(name, numVertices, numTriangles));
}

Ptr<TriangleStrip> CreateTriangleStrip(const std::string& name, uint32_t numVertices, uint32_t numTriangles)
{
    LogMessage("Creating triangle strip " + Counts(name, numVertices, "numTriangles", numTriangles));
    return Ptr<TriangleStrip>(new TriangleStrip(name, numVertices, numTriangles));
}

Ptr<TriangleFan> CreateTriangleFan(const std::string& name, uint32_t numVertices, uint32_t numTriangles)
{
    LogMessage("Creating triangle fan " + Counts(name, numVertices, "numTriangles", numTriangles));
    return Ptr<TriangleFan>(new TriangleFan(name, numVertices, numTriangles));
}

Ptr<LineList> CreateLineList(const std::string& name, uint32_t numVertices, uint32_t numLines)
{
    LogMessage("Creating line list " + Counts(name, numVertices, "numLines", numLines));
    return Ptr<LineList>(new LineList(name, numVertices, numLines));
}

Ptr<LineStrip> CreateLineStrip(const std::string& name, uint32_t numVertices, uint32_t numLines)
{
    LogMessage("Creating line strip " + Counts(name, numVertices, "numLines", numLines));
    return Ptr<LineStrip>(new LineStrip(name, numVertices, numLines));
}

Ptr<PointList> CreatePointList(const std::string& name, uint32_t numVertices, uint32_t numPoints)
{
    LogMessage("Creating point list: " + Counts(name, numVertices, "numPoints", numPoints));
    return Ptr<PointList>(new PointList(name, numVertices, numPoints));
}

Ptr<Surface> CreateSurface(const std::string& type, const std::string& name)
{
    // Any type string that is not recognised, including the triangle-list name, gives a triangle
    // list. Every result has zero vertices and primitives until it is filled.
    switch (StringToSurfaceType(type)) {
    case SURFACETYPE_TRIANGLESTRIP:
        return CreateTriangleStrip(name, 0, 0);
    case SURFACETYPE_TRIANGLEFAN:
        return CreateTriangleFan(name, 0, 0);
    case SURFACETYPE_LINELIST:
        return CreateLineList(name, 0, 0);
    case SURFACETYPE_LINESTRIP:
        return CreateLineStrip(name, 0, 0);
    case SURFACETYPE_POINTLIST:
        return CreatePointList(name, 0, 0);
    default:
        return CreateTriangleList(name, 0, 0);
    }
}

// The second argument is ignored, so the height always runs from -1 to 1. With halfWidth 2 the
// corners are (±2, ±1, 0). The quad has no normals, no material and is not prepared. Both
// triangles have the same winding seen from +z, and v is 0 along the top edge.
Ptr<TriangleList> CreateQuad(float halfWidth, float, bool texCoords)
{
    Ptr<TriangleList> quad(new TriangleList("Quad", 4, 2));
    quad->setNumIndices(6);
    quad->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES | (texCoords ? uint32_t(SURFACEARRAY_UVCOORDS) : 0u));
    const Vector3 positions[] = {Vector3(-halfWidth, 1, 0), Vector3(halfWidth, 1, 0), Vector3(-halfWidth, -1, 0),
                                 Vector3(halfWidth, -1, 0)};
    std::copy(positions, positions + 4, quad->verticesBegin());
    const uint16_t indices[] = {3, 1, 0, 2, 3, 0};
    std::copy(indices, indices + 6, quad->indicesBegin());
    if (texCoords) {
        const TexCoord2 coords[] = {TexCoord2(0, 0), TexCoord2(1, 0), TexCoord2(0, 1), TexCoord2(1, 1)};
        std::copy(coords, coords + 4, quad->uvCoordsBegin(0));
    }
    return quad;
}

Ptr<TriangleList> CreateGrid(uint32_t xSegments, uint32_t ySegments, float width, float height, bool texCoords)
{
    const uint32_t X = xSegments, Y = ySegments;
    // Indices are 16-bit, so at most 65536 vertices, numbered 0 to 65535, can be addressed.
    V3D_ASSERT(X * Y <= 65536);
    // Cells are the gaps between rows and columns of vertices: 3 by 2 vertices give 2 cells and 4
    // triangles. With a count of 0 or 1 on either axis there are no triangles.
    const uint32_t numTriangles = X > 0 && Y > 0 ? 2 * (X - 1) * (Y - 1) : 0;
    Ptr<TriangleList> grid(new TriangleList("Grid", X * Y, numTriangles));
    grid->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES | SURFACEARRAY_NORMALS |
                       (texCoords ? uint32_t(SURFACEARRAY_UVCOORDS) : 0u));
    for (uint32_t i = 0; i < Y; ++i) {
        for (uint32_t j = 0; j < X; ++j) {
            // Vertices are stored row by row: vertex k is column j of row i.
            const uint32_t k = i * X + j;
            grid->getVertices()[k] = Vector3(width * j / X - width / 2, height / 2 - height * i / Y, 0);
            grid->getNormals()[k] = Vector3(0, 0, 1);
            if (texCoords)
                grid->getUVCoords(0)[k] = TexCoord2(2.0f * j / X, 2.0f * i / Y);
        }
    }
    IndexArray::Iterator index = grid->indicesBegin();
    for (uint32_t i = 0; i + 1 < Y; ++i) {
        for (uint32_t j = 0; j + 1 < X; ++j) {
            // Each cell gives two triangles that share the diagonal from its top-left to its
            // bottom-right corner. With X = 3, cell (0,0) gives (0,3,4) and (0,4,1).
            const uint16_t corners[] = {uint16_t(i * X + j),     uint16_t((i + 1) * X + j), uint16_t((i + 1) * X + j + 1),
                                        uint16_t(i * X + j),     uint16_t((i + 1) * X + j + 1),
                                        uint16_t(i * X + j + 1)};
            index = std::copy(corners, corners + 6, index);
        }
    }
    return grid;
}

Ptr<TriangleList> CreateToroid(uint32_t rings, uint32_t sides, float outerRadius, float innerRadius, bool texCoords)
{
    const uint32_t R = rings, S = sides;
    V3D_ASSERT(R * S <= 65536);
    // Same counting as the grid: 3 rings of 3 sides give 9 vertices and 8 triangles.
    const uint32_t numTriangles = R > 0 && S > 0 ? 2 * (R - 1) * (S - 1) : 0;
    Ptr<TriangleList> toroid(new TriangleList("Toroid", R * S, numTriangles));
    toroid->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES | SURFACEARRAY_NORMALS |
                         (texCoords ? uint32_t(SURFACEARRAY_UVCOORDS) : 0u));
    for (uint32_t r = 0; r < R; ++r) {
        // Dividing by R - 1 puts the first and last rings at the same position, 0 and 2π. The seam
        // is therefore duplicated, which lets the texture coordinates run to their full range
        // without wrapping back to 0.
        const float theta = r * TWO_PI / (R - 1);
        for (uint32_t s = 0; s < S; ++s) {
            const float phi = s * TWO_PI / (S - 1);
            const float m = outerRadius + innerRadius * std::cos(phi);
            const uint32_t k = r * S + s;
            toroid->getVertices()[k] =
                Vector3(m * std::cos(theta), m * std::sin(theta), -innerRadius * std::sin(phi));
            // From the centre of the tube through the vertex.
            toroid->getNormals()[k] =
                Vector3(std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta), -std::sin(phi));
            // Tiled three times across the sides and eight times around the rings.
            if (texCoords)
                toroid->getUVCoords(0)[k] = TexCoord2(s * 3.0f / (S - 1), r * 8.0f / (R - 1));
        }
    }
    IndexArray::Iterator index = toroid->indicesBegin();
    for (uint32_t r = 0; r + 1 < R; ++r) {
        // p and q are the first vertices of ring r and ring r+1. With S = 3 and r = 0, side 0
        // gives (0,1,3) and (4,3,1).
        const uint32_t p = r * S, q = (r + 1) * S;
        for (uint32_t s = 0; s + 1 < S; ++s) {
            const uint16_t corners[] = {uint16_t(p + s),     uint16_t(p + s + 1), uint16_t(q + s),
                                        uint16_t(q + s + 1), uint16_t(q + s),     uint16_t(p + s + 1)};
            index = std::copy(corners, corners + 6, index);
        }
    }
    return toroid;
}

// The default material is created per scene and is not put in the material cache. serialize still
// writes it when a surface uses it.
Scene::Scene(const std::string& name)
    : m_path('/'), m_name(name), m_cache(new SceneCache), m_defaultMaterial(GetFactory()->createMaterial("Default"))
{
}

Scene::~Scene() = default;

Ptr<Node> Scene::createNode(const std::string& type, const std::string& name)
{
    // An unknown type gives a dummy Node. addNode does not place it in any list, but deserialize
    // still puts it in the node cache. Models made here start without a surface.
    switch (StringToNodeType(type)) {
    case NODETYPE_MODEL:
        return createModel(name, Ptr<Surface>());
    case NODETYPE_CAMERA:
        return createCamera(name);
    case NODETYPE_DIRECTIONALLIGHT:
        return createDirectionalLight(name);
    case NODETYPE_POINTLIGHT:
        return createPointLight(name);
    case NODETYPE_SPOTLIGHT:
        return createSpotLight(name);
    default:
        return Ptr<Node>(new Node(this, name, NODETYPE_DUMMY));
    }
}

Ptr<Model> Scene::createModel(const std::string& name, Ptr<Surface> surface)
{
    LogMessage("Creating  model : '" + name + "'");
    // Creating a model does not add it to the scene; addObject or addNode does that.
    Ptr<Model> model(new Model(this, name));
    model->setSurface(surface);
    return model;
}

Ptr<Camera> Scene::createCamera(const std::string& name)
{
    LogMessage("Creating camera node: '" + name + "'");
    return Ptr<Camera>(new Camera(this, name));
}

Ptr<DirectionalLight> Scene::createDirectionalLight(const std::string& name)
{
    LogMessage("Creating a directional light node: '" + name + "'");
    return Ptr<DirectionalLight>(new DirectionalLight(this, name));
}

Ptr<PointLight> Scene::createPointLight(const std::string& name)
{
    LogMessage("Creating a pointlight node: '" + name + "'");
    return Ptr<PointLight>(new PointLight(this, name));
}

Ptr<SpotLight> Scene::createSpotLight(const std::string& name)
{
    LogMessage("Creating a spotlight node: '" + name + "'");
    return Ptr<SpotLight>(new SpotLight(this, name));
}

Ptr<Model> Scene::createPlane(float width, float height)
{
    LogMessage("Creating plane, width:" + toString(width) + " Height: " + toString(height));
    // The fan's indices go around the rim (bottom-left, bottom-right, top-right, top-left), giving
    // 2 triangles. Every plane model is named "Plane", so adding two of them makes save throw in
    // checkModelNames.
    Ptr<TriangleFan> plane = CreateTriangleFan("Plane", 4, 2);
    plane->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES | SURFACEARRAY_NORMALS | SURFACEARRAY_UVCOORDS);
    const float w = width / 2, h = height / 2;
    const Vector3 positions[] = {Vector3(-w, h, 0), Vector3(w, h, 0), Vector3(-w, -h, 0), Vector3(w, -h, 0)};
    std::copy(positions, positions + 4, plane->verticesBegin());
    std::fill(plane->normalsBegin(), plane->normalsEnd(), Vector3(0, 0, 1));
    const TexCoord2 coords[] = {TexCoord2(0, 0), TexCoord2(1, 0), TexCoord2(0, 1), TexCoord2(1, 1)};
    std::copy(coords, coords + 4, plane->uvCoordsBegin(0));
    const uint16_t indices[] = {2, 3, 1, 0};
    std::copy(indices, indices + 4, plane->indicesBegin());
    plane->setMaterial(m_defaultMaterial);
    plane->prepare();
    return createModel("Plane", plane);
}

Ptr<Model> Scene::createGrid(uint32_t xSegments, uint32_t ySegments, float width, float height)
{
    LogMessage("Creating grid, xsegs:" + toString(xSegments) + " ysegs: " + toString(ySegments) +
               " width:" + toString(width) + " height:" + toString(height));
    // The grid gets texture coordinates and the default material and is prepared before being
    // wrapped. The model is always named "Grid", with the same duplicate-name rule as createPlane.
    Ptr<TriangleList> grid = CreateGrid(xSegments, ySegments, width, height, true);
    grid->setMaterial(m_defaultMaterial);
    grid->prepare();
    return createModel("Grid", grid);
}

Ptr<Model> Scene::createToroid(uint32_t rings, uint32_t sides, float outerRadius, float innerRadius)
{
    LogMessage("Creating toroid, numrings:" + toString(rings) + " numsides: " + toString(sides) +
               " outer radius:" + toString(outerRadius) + " inner radius:" + toString(innerRadius));
    // The toroid is built and named the same way as the grid: texture coordinates, default
    // material, prepared, and always named "Toroid".
    Ptr<TriangleList> toroid = CreateToroid(rings, sides, outerRadius, innerRadius, true);
    toroid->setMaterial(m_defaultMaterial);
    toroid->prepare();
    return createModel("Toroid", toroid);
}

void Scene::addNode(Ptr<Node> node)
{
    Node* raw = node.operator->();
    // Checked in order Model, Light, Camera. Any other node is only logged and stays outside every
    // list.
    if (dynamic_cast<Model*>(raw))
        addObject(Ptr<Model>(node));
    else if (dynamic_cast<Light*>(raw))
        addLight(Ptr<Light>(node));
    else if (dynamic_cast<Camera*>(raw))
        addCamera(Ptr<Camera>(node));
    else
        LogMessage("Unable to add node '" + raw->getName() + "' to the scene graph");
}

void Scene::addObject(Ptr<Model> model)
{
    LogMessage("Adding object '" + model->getName() + "' to scene '" + m_name + "'");
    m_objects.push_back(model);
}

void Scene::addLight(Ptr<Light> light)
{
    LogMessage("Adding light '" + light->getName() + "' to scene '" + m_name + "'");
    m_lights.push_back(light);
    // Interactions are found against the models present when the light is added. serialize writes
    // lights after all models, so on load every model is already in place.
    light->findLightInteractions();
}

void Scene::addCamera(Ptr<Camera> camera)
{
    LogMessage("Adding camera '" + camera->getName() + "' to scene: '" + m_name + "'");
    m_cameras.push_back(camera);
}

Ptr<Model> Scene::findObject(const std::string& name) const { return FindByName(m_objects, name); }
Ptr<Light> Scene::findLight(const std::string& name) const { return FindByName(m_lights, name); }
Ptr<Camera> Scene::findCamera(const std::string& name) const { return FindByName(m_cameras, name); }

void Scene::addToNodeCache(Ptr<Node> node)
{
    const std::string name = node->getName();
    LogMessage("Adding node " + name + " to the node cache");
    // If the name is already cached, the existing node stays and the new one is only logged.
    if (!m_cache->m_nodes.insert(std::make_pair(name, node)).second)
        LogMessage("Unable to add node " + name +
                   " to the name cache. A node with this name is already stored in the cache");
}

Ptr<Node> Scene::getNode(const std::string& name) const
{
    SceneCache::NodeMap::const_iterator entry = m_cache->m_nodes.find(name);
    return entry == m_cache->m_nodes.end() ? Ptr<Node>() : entry->second;
}

Ptr<Model> Scene::getModel(const std::string& name) const
{
    SceneCache::NodeMap::const_iterator entry = m_cache->m_nodes.find(name);
    if (entry == m_cache->m_nodes.end() || entry->second->getType() != NODETYPE_MODEL)
        return Ptr<Model>();
    // A node read with a foreign "TYPE" can carry the model code without being a model.
    if (!dynamic_cast<Model*>(entry->second.dumb()))
        return Ptr<Model>();
    return Ptr<Model>(entry->second);
}

void Scene::removeFromNodeCache(const std::string& name)
{
    LogMessage("Removing node " + name + " from the node cache");
    m_cache->m_nodes.erase(name);
}

void Scene::clearNodeCache() { m_cache->m_nodes.clear(); }

void Scene::addToMaterialCache(Ptr<Material> material)
{
    const std::string name = material->getName();
    LogMessage("Adding material " + name + " to the material cache");
    // As with nodes, a duplicate name keeps the cached material.
    if (!m_cache->m_materials.insert(std::make_pair(name, material)).second)
        LogMessage("Unable to add material " + name +
                   " to the name cache. A material with this name is already stored in the cache");
}

Ptr<Material> Scene::getMaterial(const std::string& name) const
{
    SceneCache::MaterialMap::const_iterator entry = m_cache->m_materials.find(name);
    return entry == m_cache->m_materials.end() ? Ptr<Material>() : entry->second;
}

void Scene::removeFromMaterialCache(const std::string& name)
{
    LogMessage("Removing material " + name + " from the material cache");
    m_cache->m_materials.erase(name);
}

void Scene::clearMaterialCache() { m_cache->m_materials.clear(); }

void Scene::checkModelNames() const
{
    std::set<std::string> names;
    for (const Ptr<Model>& model : m_objects) {
        model->checkFileName();
        // checkFileName runs on each model before its name is checked. The first duplicate name
        // throws GeneralException.
        if (!names.insert(model->getName()).second)
            V3D_THROW(GeneralException, "More than one model of the scene is named '" + model->getName() + "'");
    }
}

void Scene::save(const std::string& fileName)
{
    // Names are checked before the file is opened, so a duplicate leaves any existing file
    // untouched. Otherwise the file is truncated and rewritten.
    checkModelNames();
    PathOverride directory(m_path, Directory(fileName));
    std::ofstream file(fileName, std::ios::out | std::ios::trunc);
    Serializer serializer(file);
    serializer.writeObject("SCENE", *this);
    serializer.writeDocument();
    file.close();
}

void Scene::load(const std::string& fileName)
{
    ReadingFile(fileName, [&] {
        std::ifstream file(fileName);
        load(file);
    });
}

void Scene::load(std::istream& stream)
{
    Deserializer deserializer(stream);
    // A stream without a SCENE element leaves the scene unchanged and reports nothing.
    if (deserializer.beginElement("SCENE")) {
        deserialize(deserializer);
        deserializer.endElement();
    }
}

void Scene::serialize(Serializer& serializer)
{
    checkModelNames();
    serializer.setAttribute("NAME", m_name);
    // The cached materials and every material a surface names, so that the file reads back whole.
    std::map<std::string, Ptr<Material>> materials(m_cache->m_materials.begin(), m_cache->m_materials.end());
    for (const Ptr<Model>& model : m_objects) {
        if (!model->hasSurface())
            continue;
        Ptr<Surface> surface = model->getSurface();
        AddReferenced(materials, surface->getMaterial());
        for (Surface::SubSurfaceIterator sub = surface->subSurfacesBegin(); sub != surface->subSurfacesEnd(); ++sub)
            AddReferenced(materials, (*sub)->getMaterial());
    }
    // Materials are written in name order and before any node, matching deserialize, which reads
    // every MATERIAL before any NODE.
    for (auto& entry : materials)
        serializer.writeObject("MATERIAL", *entry.second);
    LogMessage("Serializing scene objects");
    for (Ptr<Model>& model : m_objects)
        serializer.writeObject("NODE", *model);
    LogMessage("Serializing scene cameras");
    for (Ptr<Camera>& camera : m_cameras)
        serializer.writeObject("NODE", *camera);
    LogMessage("Serializing scene lights");
    for (Ptr<Light>& light : m_lights)
        serializer.writeObject("NODE", *light);
}

void Scene::deserialize(Deserializer& deserializer)
{
    deserializer.getAttribute("NAME", m_name);
    // i selects the i-th MATERIAL element, and the loop stops at the first index where none
    // exists.
    for (int32_t i = 0; deserializer.beginElement("MATERIAL", i); ++i) {
        std::string name;
        deserializer.getAttribute("NAME", name);
        Ptr<Material> material = GetFactory()->createMaterial(name);
        material->deserialize(deserializer);
        addToMaterialCache(material);
        deserializer.endElement();
    }
    for (int32_t i = 0; deserializer.beginElement("NODE", i); ++i) {
        std::string name;
        std::string type;
        deserializer.getAttribute("NAME", name);
        deserializer.getAttribute("TYPE", type);
        // The node is fully read before addNode, so a light finds its interactions with its loaded
        // state.
        Ptr<Node> node = createNode(type, name);
        node->deserialize(deserializer);
        addNode(node);
        addToNodeCache(node);
        deserializer.endElement();
    }
}

void Scene::update()
{
    // The engine updates first, then cameras, lights and models each get the identity as their
    // parent transform.
    GetEngine().update();
    const Matrix4 identity;
    for (Ptr<Camera>& camera : m_cameras)
        camera->update(identity);
    for (Ptr<Light>& light : m_lights)
        light->update(identity);
    for (Ptr<Model>& model : m_objects)
        model->update(identity);
    // An active camera must be set before update is called; it is dereferenced here.
    m_activeCamera->updateMatrices();
}

void Scene::render()
{
    RendererBase* renderer = GetRenderer();
    renderer->setMaterial(m_defaultMaterial);
    renderer->setCamera(m_activeCamera.operator->());
    // Lights are registered with the renderer only for the duration of renderScene and removed
    // afterwards, so the renderer keeps no lights between frames.
    for (Ptr<Light>& light : m_lights)
        renderer->addLight(light.dumb());
    renderer->renderScene(this);
    for (Ptr<Light>& light : m_lights)
        renderer->removeLight(light.dumb());
}

void Scene::renderObjects()
{
    // Models are drawn in the order they were added.
    for (Ptr<Model>& model : m_objects)
        model->renderHierarchy();
}

}
