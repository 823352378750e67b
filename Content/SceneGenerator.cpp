#include "SceneGenerator.h"

#include "MeshBuilder.h"

#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Factory.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_TextureManager.h"
#include "V3D_TriangleList.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace Content {

namespace {

using namespace Vantor3D;

const float Pi = 3.14159265f;

struct Colour {
    float r, g, b;
};

// A material with one picture on its ambient and diffuse maps.
Ptr<Material> MakeMaterial(const std::string& name, const std::string& texture, Colour diffuse, float shininess)
{
    Ptr<Material> material = GetFactory()->createMaterial(name);
    Ptr<Texture> picture = GetTextureManager()->getTexture2D(texture, 512, 512);
    material->setTexture(MAPTYPE_AMBIENT, picture);
    material->setTexture(MAPTYPE_DIFFUSE, picture);
    material->setAmbientColor(diffuse.r * 0.3f, diffuse.g * 0.3f, diffuse.b * 0.3f, 1);
    material->setDiffuseColor(diffuse.r, diffuse.g, diffuse.b, 1);
    material->setSpecularColor(1, 1, 1, 1);
    material->setShininess(shininess);
    return material;
}

void AddModel(Scene& scene, const std::string& name, const Mesh& mesh, Ptr<Material> material, V3 position)
{
    Ptr<TriangleList> surface = ToSurface(name, mesh);
    surface->setMaterial(material);
    scene.addToMaterialCache(material);
    Ptr<Model> model = scene.createModel(name, surface);
    model->setPosition(position.x, position.y, position.z);
    scene.addObject(model);
    scene.addToNodeCache(model);
}

void AddCamera(Scene& scene, V3 position)
{
    Ptr<Camera> camera = scene.createCamera("cam01");
    camera->setPosition(position.x, position.y, position.z);
    // Wide enough for the tips from the effects' camera positions. The projection takes the
    // aspect ratio as a factor on the field of view: this one keeps a 4:3 screen undistorted.
    camera->setFieldOfView(1.3f);
    camera->setAspectRatio(0.79f);
    camera->setUp(0, 1, 0);
    camera->setTarget(0, 0, 0);
    scene.addCamera(camera);
    scene.addToNodeCache(camera);
}

void Save(Scene& scene, const std::string& fileName)
{
    std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
    scene.save(fileName);
}

// The largest of the profile's values over the given axes, by angle from each axis.
float Spikes(V3 direction, const std::vector<V3>& axes, float width, float exponent)
{
    float best = 0;
    for (const V3& axis : axes) {
        const float angle = std::acos(std::clamp(Dot(direction, axis), -1.0f, 1.0f));
        if (angle < width)
            best = std::max(best, std::pow(1 - angle / width, exponent));
    }
    return best;
}

// The radius of a convex polyhedron with the given face normals and inner radius.
float Polyhedron(V3 direction, const std::vector<V3>& normals, float inradius)
{
    float most = 0;
    for (const V3& n : normals)
        most = std::max(most, Dot(direction, n));
    return inradius / most;
}

// --- The morphing bots: cores within 60 units, tips at 260 to 300 ----------------------

// Twelve twisted spikes on a dodecahedron.
Mesh Hedra01()
{
    const std::vector<V3> axes = IcosahedronCorners();
    return Geosphere(5, [&](V3 d) {
        const V3 twisted = Rotate(d, V3{0, 1, 0}, 0.6f * d.y);
        const float core = Polyhedron(twisted, axes, 42.0f);
        return core + (280.0f - core) * Spikes(twisted, axes, 0.42f, 1.7f);
    });
}

// Twenty needles on an icosahedron, with short thorns between them.
Mesh Hedra02()
{
    const std::vector<V3> needles = IcosahedronFaceCentres();
    const std::vector<V3> thorns = IcosahedronCorners();
    return Geosphere(5, [&](V3 d) {
        const V3 twisted = Rotate(d, V3{1, 0, 0}, -0.5f * d.x);
        const float core = Polyhedron(twisted, needles, 44.0f);
        // The needle tips fall between vertices: a slight plateau keeps their reach.
        const float needle = core + (285.0f - core) * std::min(1.0f, 1.1f * Spikes(twisted, needles, 0.30f, 2.4f));
        const float thorn = core + (130.0f - core) * Spikes(twisted, thorns, 0.22f, 1.5f);
        return std::max(needle, thorn);
    });
}

// A geodesic sphere with twelve round lobes.
Mesh GeoSphere02()
{
    // Turned so that a face of the icosahedron, not a lobe, looks down the effect's first
    // camera axis (-z): the camera stands just beyond the tips.
    std::vector<V3> lobes = IcosahedronCorners();
    for (V3& axis : lobes)
        axis = Rotate(axis, V3{0, 1, 0}, 0.3649f);
    return Geosphere(5, [&](V3 d) {
        float s = 0, angle = Pi;
        for (const V3& axis : lobes) {
            const float a = std::acos(std::clamp(Dot(d, axis), -1.0f, 1.0f));
            angle = std::min(angle, a);
        }
        // Narrow enough that the core shows between the lobes, with round tips.
        const float width = 0.42f;
        if (angle < width)
            s = std::pow(std::cos(angle / width * Pi / 2), 0.7f);
        return 52.0f + 233.0f * s;
    });
}

// --- The flowers: flat shapes facing the camera ----------------------------------------

Mesh Flower(const std::function<float(float)>& outline)
{
    return LatLongSphere(24, 160, [&](float s, float turn) {
        const float theta = s * Pi, phi = turn * 2 * Pi;
        const float rho = std::sin(theta);
        const float radius = outline(phi) * rho;
        // Thin, with a raised heart on both faces.
        const float z = 5.0f * std::cos(theta) * (1 + 2.2f * std::exp(-rho * rho / 0.08f));
        return V3{radius * std::cos(phi), radius * std::sin(phi), z};
    });
}

// --- The greebles ----------------------------------------------------------------------

// A hollow ring about the z axis, its outer wall plated with raised panels.
Mesh Tube(float outer, float inner, float height, uint32_t seed)
{
    // The cross-section, as (radius, height) corners walked once around.
    struct Point {
        float r, h;
        bool outerWall;
    };
    std::vector<Point> section;
    const int outerRows = 14, topRows = 4, innerRows = 8, bottomRows = 4;
    for (int i = 0; i < outerRows; ++i)
        section.push_back({outer, -height / 2 + height * i / outerRows, i > 0});
    for (int i = 0; i < topRows; ++i)
        section.push_back({outer + (inner - outer) * i / topRows, height / 2, false});
    for (int i = 0; i < innerRows; ++i)
        section.push_back({inner, height / 2 - height * i / innerRows, false});
    for (int i = 0; i < bottomRows; ++i)
        section.push_back({inner + (outer - inner) * i / bottomRows, -height / 2, false});
    const int segments = 240, panels = 24;
    Mesh mesh = Torus(segments, int(section.size()), [&](float u, float v) {
        const Point& p = section[size_t(std::lround(v * section.size())) % section.size()];
        float r = p.r;
        if (p.outerWall) {
            const int column = int(u * panels), row = int((p.h / height + 0.5f) * 3 - 1e-4f);
            const uint32_t h = (uint32_t(column) * 73856093u) ^ (uint32_t(row) * 19349663u) ^ seed;
            r += 1.5f * float((h >> 7) % 4);
        }
        const float phi = u * 2 * Pi;
        return V3{r * std::cos(phi), r * std::sin(phi), p.h};
    });
    return mesh;
}

// A sphere of latitude-longitude plates, some raised, centred at the given point.
Mesh PlatedSphere(float radius, V3 centre, int rings, int segments, uint32_t seed)
{
    return LatLongSphere(rings, segments, [&](float s, float turn) {
        const int row = int(s * rings / 3), column = int(turn * segments / 4);
        const uint32_t h = (uint32_t(row) * 83492791u) ^ (uint32_t(column) * 2654435761u) ^ seed;
        const float r = (s <= 0 || s >= 1) ? radius : radius * (1 + 0.04f * float((h >> 9) % 3));
        const float theta = s * Pi, phi = turn * 2 * Pi;
        return centre + V3{r * std::sin(theta) * std::cos(phi), r * std::cos(theta), r * std::sin(theta) * std::sin(phi)};
    });
}

// Turns a mesh built about z to lie about another axis.
Mesh AboutAxis(Mesh mesh, char axis)
{
    for (V3& p : mesh.positions) {
        if (axis == 'y')
            p = V3{p.x, p.z, -p.y};
        else if (axis == 'x')
            p = V3{p.z, p.y, -p.x};
    }
    WindOutward(mesh);
    return mesh;
}

void WriteBot(const std::string& fileName, const std::string& sceneName, const std::string& model, const Mesh& mesh,
              const std::string& texture, Colour colour)
{
    Ptr<Scene> scene = GetFactory()->createScene(sceneName);
    AddModel(*scene, model, mesh, MakeMaterial(model + "Skin", texture, colour, 40.0f), V3{0, 0, 0});
    AddCamera(*scene, V3{0, 0, -350});
    Save(*scene, fileName);
}

void WriteFlowers(const std::string& fileName)
{
    Ptr<Scene> scene = GetFactory()->createScene("bloem");
    struct Shape {
        const char* name;
        V3 position;
        Colour colour;
        std::function<float(float)> outline;
    };
    const Shape shapes[] = {
        {"NGon03", {-800, 520, 0}, {1.0f, 0.55f, 0.2f},
         [](float phi) { return 68.0f * (0.62f + 0.38f * std::pow(std::fabs(std::cos(2.5f * phi)), 0.7f)); }},
        {"NGon050", {-380, 470, 10}, {1.0f, 0.8f, 0.3f},
         [](float phi) {
             const float sector = 2 * Pi / 12;
             const float local = std::fmod(phi, sector) - sector / 2;
             return 58.0f * std::cos(sector / 2) / std::cos(local);
         }},
        {"NGon04", {60, 530, -10}, {0.95f, 0.35f, 0.3f},
         [](float phi) { return 72.0f * (0.45f + 0.55f * std::pow(std::fabs(std::cos(4 * phi)), 2.5f)); }},
        {"NGon02", {480, 480, 5}, {1.0f, 0.65f, 0.45f},
         [](float phi) { return 62.0f * (0.55f + 0.45f * std::pow(std::fabs(std::cos(3 * phi)), 1.5f)); }},
        {"NGon05", {880, 510, 0}, {0.9f, 0.45f, 0.15f},
         [](float phi) { return 64.0f * (0.85f + 0.15f * std::fabs(std::cos(8 * phi))); }},
    };
    int index = 1;
    for (const Shape& shape : shapes) {
        Ptr<Material> material = MakeMaterial("Bloem0" + std::to_string(index++), "bloemblad.jpg", shape.colour, 20.0f);
        AddModel(*scene, shape.name, Flower(shape.outline), material, shape.position);
    }
    Save(*scene, fileName);
}

void WriteGreebles(const std::string& fileName)
{
    Ptr<Scene> scene = GetFactory()->createScene("greeble");
    Ptr<Material> metal = MakeMaterial("Metaal", "greeble.jpg", {0.75f, 0.78f, 0.85f}, 30.0f);
    Ptr<Material> copper = MakeMaterial("Koper", "greeble.jpg", {0.95f, 0.6f, 0.3f}, 50.0f);
    Ptr<Material> core = MakeMaterial("Kern", "greeble.jpg", {1.0f, 0.5f, 0.15f}, 60.0f);
    // Gimbal rings: each spins about an axis in its own plane.
    AddModel(*scene, "Tube01", Tube(108, 94, 18, 11), metal, V3{0, 0, 0});
    AddModel(*scene, "Tube02", AboutAxis(Tube(84, 70, 16, 12), 'y'), copper, V3{0, 0, 0});
    AddModel(*scene, "Tube03", AboutAxis(Tube(60, 47, 14, 13), 'x'), metal, V3{0, 0, 0});
    AddModel(*scene, "Sphere01", PlatedSphere(22, V3{0, 0, 0}, 36, 72, 14), core, V3{0, 0, 0});
    // Off its node's origin, so that its spin makes it circle the core.
    AddModel(*scene, "Sphere02", PlatedSphere(8, V3{35, 0, 0}, 16, 32, 15), copper, V3{0, 0, 0});
    Save(*scene, fileName);
}

// The floor of the spiky bot: read with the factory's material loader.
void WriteFloorMaterial(const std::string& fileName)
{
    std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
    Ptr<Material> material = MakeMaterial("plaat", "plaat.jpg", {0.8f, 0.82f, 0.9f}, 20.0f);
    material->setSpecularColor(0.5f, 0.5f, 0.5f, 1);
    std::ofstream file(fileName, std::ios::out | std::ios::trunc);
    V3D_ENFORCE(file.good(), "Unable to create the material file");
    Serializer serializer(file);
    serializer.writeObject("MATERIAL", *material);
    serializer.writeDocument();
    file.close();
    V3D_ENFORCE(!file.fail(), "Unable to write the material file");
}

}

void WriteScenes(const std::string& runDirectory)
{
    const std::string scenes = runDirectory + "/scenes";
    WriteBot(scenes + "/testmesh/test.xml", "testmesh", "Hedra02", Hedra02(), "chroom_rood.jpg", {1.0f, 0.75f, 0.7f});
    WriteBot(scenes + "/bot/bot.xml", "bot", "GeoSphere02", GeoSphere02(), "chroom_groen.jpg", {0.8f, 1.0f, 0.85f});
    WriteFlowers(scenes + "/bloem2/bloem.xml");
    WriteGreebles(scenes + "/greeble2/greeble.xml");
    WriteFloorMaterial(runDirectory + "/materials/plaat.xml");
    // Last: the build takes this file as the step's stamp.
    WriteBot(scenes + "/spike/spike.xml", "spike", "Hedra01", Hedra01(), "chroom.jpg", {0.85f, 0.9f, 1.0f});
}

} // namespace Content
