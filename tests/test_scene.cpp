/*
 * Exercises Scene: its name-keyed node and material caches, creating nodes from type strings and
 * sorting them into object, camera and light lists, and the procedural surfaces. It also covers
 * update and render through a recording renderer, and saving and loading scene files with a .surf
 * side file per model. Each test gets a scene named "world" from the factory in SetUp, and
 * TearDown drops it before the base fixture's teardown. Written and Read pass a single object
 * through Serializer and Deserializer under the tag "NODE", for round trips and for feeding
 * hand-written XML. Most expectations also check the engine's log text.
 */
#include "EngineTestAccess.h"
#include "ExpectThrow.h"
#include "ResourceTest.h"
#include "SceneFixtures.h"

#include "V3D_Camera.h"
#include "V3D_DirectionalLight.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_ShadowVolume.h"
#include "V3D_SpotLight.h"
#include "V3D_SubSurface.h"
#include "V3D_TriangleFan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vantor3D;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// POSIX access with F_OK only tests that the path exists, not that it can be read.
bool Exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

// Binary mode writes the text byte for byte, so ReadText of the same file returns exactly what was
// written, which the "kept.xml" comparisons rely on.
void WriteText(const std::string& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary);
    out << text;
}

std::string ReadText(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The object is written under the tag "NODE", the same tag Read expects, so the output of Written
// can be fed straight back into Read.
template <typename T> std::string Written(T& object)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.writeObject("NODE", object);
    serializer.writeDocument();
    return out.str();
}

// A failed ASSERT here returns only from this helper; the calling test keeps running with the
// failure recorded.
template <typename T> void Read(const std::string& text, T& object)
{
    std::istringstream in(text);
    Deserializer deserializer(in);
    ASSERT_TRUE(deserializer.readObject("NODE", object));
}

// Collects getName() from each element in [first, last), so a scene's object, camera or light list
// can be compared with ElementsAre.
template <typename T> std::vector<std::string> Names(T first, T last)
{
    std::vector<std::string> names;
    for (; first != last; ++first)
        names.push_back((*first)->getName());
    return names;
}

// Compares component by component within the tolerance, so float rounding in computed positions
// and normals does not fail a test.
void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

class SceneTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        m_scene = GetFactory()->createScene("world");
    }
    // The fixture's scene reference is dropped before ResourceTest::TearDown runs, not after it.
    void TearDown() override
    {
        m_scene = Ptr<Scene>();
        ResourceTest::TearDown();
    }

    Ptr<Scene> m_scene;
};

}

// Creating a scene also creates its "Default" material, logged right after the scene. That
// material is held only as the default and is not entered in the material or node cache, so both
// lookups by name miss.
TEST_F(SceneTest, NewSceneHoldsTheDefaultMaterialAndEmptyCaches)
{
    EXPECT_TRUE(Contains(LogText(), "[CORE] Factory is creating scene: world\n"
                                    "[CORE] Factory is creating material: Default\n"));
    EXPECT_EQ(m_scene->getName(), "world");
    EXPECT_EQ(m_scene->getDefaultMaterial()->getName(), "Default");
    EXPECT_TRUE(!m_scene->getMaterial("Default"));
    EXPECT_TRUE(!m_scene->getNode("Default"));
    // A scene that was never loaded has an empty path; loading sets it to the file's directory, as
    // SceneFileRoundTrip checks.
    EXPECT_TRUE(m_scene->getPath().getComponents().empty());
    EXPECT_TRUE(!m_scene->getActiveCamera());
}

TEST_F(SceneTest, NodeCacheKeepsTheFirstEntryOfAName)
{
    EXPECT_TRUE(!m_scene->getModel("box"));
    Ptr<Model> box = m_scene->createModel("box", Ptr<Surface>());
    // addToNodeCache stores the node under its own name, after which getModel finds it.
    m_scene->addToNodeCache(Ptr<Node>(box));
    EXPECT_EQ(m_scene->getModel("box").dumb(), box.dumb());

    Ptr<Camera> other = m_scene->createCamera("box");
    // A second node with a taken name is refused with a log line even though it is a camera. The
    // cache holds one node per name, and the first one stays.
    m_scene->addToNodeCache(Ptr<Node>(other));
    EXPECT_TRUE(Contains(LogText(), "[CORE] Adding node box to the node cache\n[CORE] Unable to add node box to the "
                                    "name cache. A node with this name is already stored in the cache\n"));
    EXPECT_EQ(m_scene->getNode("box").dumb(), box.dumb());

    Ptr<Camera> camera = m_scene->createCamera("cam");
    m_scene->addToNodeCache(Ptr<Node>(camera));
    EXPECT_EQ(m_scene->getNode("cam").dumb(), camera.dumb());
    // getModel only returns a cached node that is a model; "cam" is cached but is a camera, so the
    // result is null while getNode finds it.
    EXPECT_TRUE(!m_scene->getModel("cam"));

    m_scene->removeFromNodeCache("box");
    EXPECT_TRUE(Contains(LogText(), "[CORE] Removing node box from the node cache\n"));
    EXPECT_TRUE(!m_scene->getNode("box"));
    // clearNodeCache drops every remaining entry at once; "cam" was never removed by name.
    m_scene->clearNodeCache();
    EXPECT_TRUE(!m_scene->getNode("cam"));

    Ptr<Material> red = GetFactory()->createMaterial("red");
    m_scene->addToMaterialCache(red);
    // Materials follow the same first-wins rule: the second "red" is a different object and is
    // refused, so the lookup still returns the first.
    m_scene->addToMaterialCache(GetFactory()->createMaterial("red"));
    EXPECT_TRUE(Contains(LogText(), "[CORE] Adding material red to the material cache\n[CORE] Unable to add material "
                                    "red to the name cache. A material with this name is already stored in the "
                                    "cache\n"));
    EXPECT_EQ(m_scene->getMaterial("red").dumb(), red.dumb());
    m_scene->removeFromMaterialCache("red");
    EXPECT_TRUE(Contains(LogText(), "[CORE] Removing material red from the material cache\n"));
    EXPECT_TRUE(!m_scene->getMaterial("red"));
}

TEST_F(SceneTest, NodesByTypeNameAndTheGraphTheyJoin)
{
    // A null line marks a type string createNode does not recognise; for those rows the test
    // checks that no new log text mentions 'n' at all.
    const struct {
        const char* type;
        NodeType code;
        const char* line;
    } rows[] = {
        {"model", NODETYPE_MODEL, "Creating  model : 'n'"},
        {"camera", NODETYPE_CAMERA, "Creating camera node: 'n'"},
        {"directional_light", NODETYPE_DIRECTIONALLIGHT, "Creating a directional light node: 'n'"},
        {"point_light", NODETYPE_POINTLIGHT, "Creating a pointlight node: 'n'"},
        {"spot_light", NODETYPE_SPOTLIGHT, "Creating a spotlight node: 'n'"},
        {"particle_system", NODETYPE_DUMMY, nullptr},
        {"Model", NODETYPE_DUMMY, nullptr},
        {"", NODETYPE_DUMMY, nullptr},
    };
    for (const auto& row : rows) {
        // Counting mentions of 'n' before the call lets an unrecognised type be checked for
        // logging nothing new.
        const int before = CountOf(LogText(), "'n'");
        // Type strings match exactly: "Model" with a capital and the empty string get a dummy node
        // just like "particle_system". Every node, recognised or not, is bound to the scene that
        // created it.
        Ptr<Node> node = m_scene->createNode(row.type, "n");
        EXPECT_EQ(node->getType(), row.code) << row.type;
        EXPECT_EQ(node->getScene(), m_scene.dumb());
        if (row.line)
            EXPECT_EQ(CountOf(LogText(), std::string("[CORE] ") + row.line + "\n"), 1) << row.type;
        else
            EXPECT_EQ(CountOf(LogText(), "'n'"), before) << row.type;
        // addNode puts each node in the list for its kind: the model goes to objects, the camera
        // to cameras, the three lights to lights. The three dummy nodes are refused with the log
        // line counted below.
        m_scene->addNode(node);
    }
    EXPECT_EQ(CountOf(LogText(), "[CORE] Unable to add node 'n' to the scene graph\n"), 3);
    EXPECT_TRUE(Contains(LogText(), "[CORE] Adding object 'n' to scene 'world'\n"));
    EXPECT_TRUE(Contains(LogText(), "[CORE] Adding camera 'n' to scene: 'world'\n"));
    EXPECT_EQ(CountOf(LogText(), "[CORE] Adding light 'n' to scene 'world'\n"), 3);
    EXPECT_EQ(m_scene->lightsEnd() - m_scene->lightsBegin(), 3);

    // A second model named "n" is accepted into the object list, so objects are not unique by
    // name.
    Ptr<Model> second = m_scene->createModel("n", Ptr<Surface>());
    m_scene->addObject(second);
    EXPECT_EQ(m_scene->objectsEnd() - m_scene->objectsBegin(), 2);
    // findObject returns the first object with the name (the one added through addNode), not the
    // later one.
    EXPECT_NE(m_scene->findObject("n").dumb(), second.dumb());
    // Of the three lights named "n", findLight returns the directional light, which was added
    // first.
    EXPECT_EQ(m_scene->findLight("n")->getType(), NODETYPE_DIRECTIONALLIGHT);
    EXPECT_EQ(m_scene->findCamera("n")->getType(), NODETYPE_CAMERA);
    // Names are compared case-sensitively.
    EXPECT_TRUE(!m_scene->findObject("N"));
    // addNode and addObject do not touch the node cache; getNode only sees what addToNodeCache put
    // there.
    EXPECT_TRUE(!m_scene->getNode("n"));
}

TEST_F(SceneTest, GridQuadAndPlane)
{
    // A 3 by 2 vertex grid gives 6 vertices and (3−1)·(2−1)·2 = 4 triangles; the last argument
    // leaves out UV coordinates.
    Ptr<TriangleList> grid = CreateGrid(3, 2, 2, 2, false);
    EXPECT_EQ(grid->getName(), "Grid");
    EXPECT_EQ(grid->getNumVertices(), 6u);
    EXPECT_EQ(grid->getNumTriangles(), 4u);
    EXPECT_FALSE(grid->hasUVCoords(0));
    // Vertices are stored row by row, three per row, so index 5 is the last vertex of the second
    // row, at (1/3, 0, 0).
    ExpectVector(grid->getVertices()[0], Vector3(-1, 1, 0));
    ExpectVector(grid->getVertices()[5], Vector3(1.0f / 3, 0, 0));
    ExpectVector(grid->getNormals()[4], Vector3(0, 0, 1));
    // Each cell becomes two triangles that share the cell's first corner: the cell with corners 0,
    // 1, 3 and 4 yields 0,3,4 and 0,4,1.
    EXPECT_THAT(std::vector<uint16_t>(grid->indicesBegin(), grid->indicesEnd()),
                ElementsAre(0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2));

    // With UVs requested the quad has four vertices, two triangles and no normals. Vertex 0 is at
    // (−4, 1) and vertex 3 at (4, −1), so x reaches the first argument on either side of zero
    // while y stays at ±1.
    Ptr<TriangleList> quad = CreateQuad(4, 7, true);
    EXPECT_EQ(quad->getName(), "Quad");
    EXPECT_EQ(quad->getNumIndices(), 6u);
    EXPECT_FALSE(quad->hasNormals());
    ExpectVector(quad->getVertices()[0], Vector3(-4, 1, 0));
    ExpectVector(quad->getVertices()[3], Vector3(4, -1, 0));
    EXPECT_THAT(std::vector<uint16_t>(quad->indicesBegin(), quad->indicesEnd()), ElementsAre(3, 1, 0, 2, 3, 0));
    EXPECT_EQ(quad->getUVCoords(0)[3].u(), 1.0f);
    EXPECT_FALSE(CreateQuad(1, 1, false)->hasUVCoords(0));

    // The plane is a four-vertex, two-triangle fan centred on the origin: vertex 1 at (1, 1.5) is
    // half of width 2 and half of height 3. toString formats the expected numbers so they match
    // the engine's float formatting in the log.
    Ptr<Model> plane = m_scene->createPlane(2, 3);
    EXPECT_TRUE(Contains(LogText(), "[CORE] Creating plane, width:" + toString(2.0f) + " Height: " + toString(3.0f) +
                                        "\n[CORE] Creating triangle fan Plane, NumVertices: 4 numTriangles:2\n"));
    EXPECT_EQ(plane->getName(), "Plane");
    Ptr<Surface> fan = plane->getSurface();
    EXPECT_EQ(fan->getSurfaceType(), SURFACETYPE_TRIANGLEFAN);
    // The fan is given the scene's default material.
    EXPECT_EQ(fan->getMaterial().dumb(), m_scene->getDefaultMaterial().dumb());
    EXPECT_THAT(std::vector<uint16_t>(fan->indicesBegin(), fan->indicesEnd()), ElementsAre(2, 3, 1, 0));
    ExpectVector(fan->getVertices()[1], Vector3(1, 1.5f, 0));
}

TEST_F(SceneTest, ToroidWritesOutwardUnitNormals)
{
    const float outer = 3, inner = 1;
    Ptr<TriangleList> toroid = CreateToroid(9, 7, outer, inner, true);
    // 9·7 = 63 vertices; 96 triangles is two for each of the 8·6 cells between neighbouring
    // vertices.
    EXPECT_EQ(toroid->getNumVertices(), 63u);
    EXPECT_EQ(toroid->getNumTriangles(), 96u);
    for (uint32_t k = 0; k < toroid->getNumVertices(); ++k) {
        const Vector3 p = toroid->getVertices()[k];
        const Vector3 n = toroid->getNormals()[k];
        // From the nearest point of the tube's centre circle through the vertex.
        const float ring = std::sqrt(p.x() * p.x() + p.y() * p.y());
        // Scaling the vertex's x and y by outer / ring places centre on the radius-outer circle in
        // the z = 0 plane. Dividing the offset by inner makes the expected normal unit length.
        const Vector3 centre(p.x() * outer / ring, p.y() * outer / ring, 0);
        ExpectVector(n, (p - centre) * (1 / inner));
    }
    // They face the way the triangles wind, as lighting and shadows expect.
    toroid->prepare();
    const uint16_t* index = toroid->getIndexData();
    // The face normals are read only after prepare() has run.
    TriangleList::FaceIterator face = toroid->facesBegin();
    for (uint32_t t = 0; t < toroid->getNumTriangles(); ++t, ++face)
        EXPECT_GT(face->faceNormal.dot(toroid->getNormals()[index[3 * t]]), 0) << "triangle " << t;

    Ptr<Model> model = m_scene->createToroid(9, 7, outer, inner);
    EXPECT_EQ(model->getName(), "Toroid");
    EXPECT_TRUE(model->getSurface()->hasUVCoords(0));
    // The model version carries UV coordinates; vertex 8 gets u = 0.5.
    EXPECT_EQ(model->getSurface()->getUVCoords(0)[8].u(), 0.5f);
}

TEST_F(SceneTest, UpdateAndRenderGoThroughTheEngine)
{
    // The recording renderer is installed as the engine's renderer, so each call the scene makes
    // on it is appended to m_calls as text.
    SceneRecordingRenderer* renderer = new SceneRecordingRenderer();
    EngineTestAccess::setRenderer(renderer);
    Ptr<Model> box = m_scene->createModel("box", Cube("boxSurface"));
    box->setPosition(1, 2, 3);
    Ptr<Model> hidden = m_scene->createModel("hidden", Cube("hiddenSurface"));
    hidden->hide();
    Ptr<Model> off = m_scene->createModel("off", Cube("offSurface"));
    off->setRenderEnabled(false);
    Ptr<Model> bare = m_scene->createModel("bare", Ptr<Surface>());
    // Of these four objects only box is visible, render-enabled and has a surface; each of the
    // other three misses one condition, and none of them is drawn below.
    for (const Ptr<Model>& model : {box, hidden, off, bare})
        m_scene->addObject(model);
    Ptr<PointLight> lamp = m_scene->createPointLight("lamp");
    lamp->setPosition(0, 5, 0);
    m_scene->addLight(lamp);
    m_scene->addLight(Ptr<Light>(m_scene->createDirectionalLight("sun")));
    Ptr<Camera> camera = m_scene->createCamera("cam");
    camera->setPosition(0, 0, -10);
    m_scene->addCamera(camera);

    // With no active camera, both update and render throw NullPointerException. Calls recorded
    // before the throws are cleared, so later expectations see only the successful passes.
    EXPECT_TRUE(ThrowsWith<NullPointerException>([this] { m_scene->update(); }, "null-pointer"));
    EXPECT_TRUE(ThrowsWith<NullPointerException>([this] { m_scene->render(); }, "null-pointer"));
    renderer->m_calls.clear();

    m_scene->setActiveCamera(camera);
    // update computes world transforms from the local positions, and the camera's view matrix: a
    // camera at z = −10 gives 10 in element [2][3].
    m_scene->update();
    EXPECT_EQ(box->getWorldTransform().getTranslation().z(), 3.0f);
    EXPECT_EQ(lamp->getWorldTransform().getTranslation().y(), 5.0f);
    EXPECT_EQ(camera->getViewMatrix()[2][3], 10.0f);

    // render sets the camera, adds each light, renders the scene, then removes the lights in the
    // order they were added. It leaves the scene's default material current on the renderer.
    m_scene->render();
    EXPECT_EQ(renderer->getMaterial().dumb(), m_scene->getDefaultMaterial().dumb());
    EXPECT_THAT(renderer->m_calls, ElementsAre("camera cam", "add light lamp", "add light sun", "scene world",
                                               "remove light lamp", "remove light sun"));
    renderer->m_calls.clear();
    // renderObjects sets the world transform and draws only box's surface; the recorded transform
    // is box's, with y = 2.
    m_scene->renderObjects();
    EXPECT_THAT(renderer->m_calls, ElementsAre("world", "draw boxSurface"));
    EXPECT_EQ(renderer->m_world.getTranslation().y(), 2.0f);
}

TEST_F(SceneTest, SceneFileRoundTrip)
{
    // Passes whether mkdir creates the directory or it is already there from an earlier run.
    ASSERT_EQ(mkdir("round", 0755) == 0 || Exists("round"), true);
    // Removes any box.surf left in the working directory, so the check after saving shows the side
    // file was written only next to the scene file.
    unlink("box.surf");
    Ptr<Material> red = GetFactory()->createMaterial("Red");
    red->setDiffuseColor(1, 0, 0, 1);
    m_scene->addToMaterialCache(red);
    Ptr<Material> blue = GetFactory()->createMaterial("Blue");
    // Blue is never added to the material cache; it is reached only through the sub-surface, yet
    // it is still saved and can be looked up by name after loading.
    blue->setShininess(7);

    Ptr<TriangleList> surface = Cube("boxSurface");
    surface->setMaterial(m_scene->getDefaultMaterial());
    SubSurface* part = surface->addSubSurface();
    part->createIndices();
    // Three indices form one triangle for the sub-surface.
    for (uint16_t index : {0, 1, 2})
        part->getIndices().add(index);
    part->setMaterial(blue);
    Ptr<Model> box = m_scene->createModel("box", surface);
    box->setPosition(1, 2, 3);
    m_scene->addObject(box);
    Ptr<Camera> camera = m_scene->createCamera("cam");
    camera->setTarget(0, 1, 0);
    camera->setFieldOfView(0.5f);
    m_scene->addCamera(camera);
    Ptr<PointLight> lamp = m_scene->createPointLight("lamp");
    lamp->setPosition(4, 5, 6);
    lamp->setRange(50);
    m_scene->addLight(lamp);

    // Saving writes model box's surface to box.surf in the scene file's directory and leaves the
    // scene's own path empty.
    m_scene->save("round/scene.xml");
    EXPECT_TRUE(Exists("round/box.surf"));
    EXPECT_FALSE(Exists("box.surf"));
    EXPECT_TRUE(m_scene->getPath().getComponents().empty());

    // Materials in name order, then objects, cameras and lights.
    const std::string text = ReadText("round/scene.xml");
    std::vector<size_t> at;
    // Each marker must be found, and is_sorted on the found offsets then checks that they appear
    // in this order.
    for (const char* part : {"<SCENE NAME=\"world\"", "<MATERIAL NAME=\"Blue\"", "<MATERIAL NAME=\"Default\"",
                             "<MATERIAL NAME=\"Red\"", "NAME=\"box\"", "NAME=\"cam\"", "NAME=\"lamp\""}) {
        at.push_back(text.find(part));
        ASSERT_NE(at.back(), std::string::npos) << part << " in\n" << text;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;

    Ptr<Scene> loaded = GetFactory()->loadScene("round/scene.xml");
    EXPECT_EQ(loaded->getName(), "world");
    // Loading records the file's directory, with a trailing slash, as the scene's path.
    EXPECT_EQ(loaded->getPath().toString(), "round/");
    EXPECT_THAT(Names(loaded->objectsBegin(), loaded->objectsEnd()), ElementsAre("box"));
    EXPECT_THAT(Names(loaded->camerasBegin(), loaded->camerasEnd()), ElementsAre("cam"));
    EXPECT_THAT(Names(loaded->lightsBegin(), loaded->lightsEnd()), ElementsAre("lamp"));
    for (const char* name : {"box", "cam", "lamp"})
        EXPECT_EQ(loaded->getNode(name)->getName(), name);
    EXPECT_TRUE(!!loaded->getModel("box"));
    for (const char* name : {"Blue", "Default", "Red"})
        ASSERT_TRUE(!!loaded->getMaterial(name)) << name;
    EXPECT_EQ(loaded->getMaterial("Red")->getDiffuseColor(), Color4(1, 0, 0, 1));
    EXPECT_EQ(loaded->getMaterial("Blue")->getShininess(), 7.0f);
    EXPECT_EQ(CountOf(LogText(), "[CORE] Found 1 light interactions\n"), 2);  // saved, then loaded

    Ptr<Model> model = loaded->findObject("box");
    ExpectVector(model->getPosition(), Vector3(1, 2, 3));
    Ptr<Surface> back = model->getSurface();
    EXPECT_EQ(back->getName(), "boxSurface");
    EXPECT_EQ(back->getNumVertices(), 8u);
    // The loaded surface and sub-surface refer to the very material objects in the loaded material
    // cache, so surfaces share materials by name rather than each holding a copy.
    EXPECT_EQ(back->getMaterial().dumb(), loaded->getMaterial("Default").dumb());
    ASSERT_TRUE(back->hasSubSurfaces());
    EXPECT_EQ((*back->subSurfacesBegin())->getMaterial().dumb(), loaded->getMaterial("Blue").dumb());

    Ptr<Camera> cam = loaded->findCamera("cam");
    ExpectVector(cam->getTarget(), Vector3(0, 1, 0));
    EXPECT_EQ(cam->getFieldOfView(), 0.5f);
    Ptr<PointLight> light(loaded->findLight("lamp"));
    ExpectVector(light->getPosition(), Vector3(4, 5, 6));
    EXPECT_EQ(light->getRange(), 50.0f);
    ASSERT_NE(light->getShadowVolumes(), nullptr);
    // The loaded light's shadow volumes name the loaded model as their caster.
    EXPECT_EQ(light->getShadowVolumes()->getCaster(), model.dumb());
}

TEST_F(SceneTest, ModelNamesThatCannotNameASideFileAreRefused)
{
    WriteText("kept.xml", "<SCENE/>");
    // Names that are empty, contain a path separator or a drive colon, or contain ".." anywhere,
    // are refused.
    for (const char* name : {"", "sub/box", "sub\\box", "c:box", "..", "x..y"}) {
        Ptr<Scene> scene = GetFactory()->createScene("names");
        scene->addObject(scene->createModel(name, Cube()));
        // save throws before writing anything: kept.xml still holds the text put there before the
        // loop.
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { scene->save("kept.xml"); }, "cannot name a surface file"))
            << "'" << name << "'";
        EXPECT_EQ(ReadText("kept.xml"), "<SCENE/>");

        // The same name embedded in a hand-written scene file is refused when loading as well.
        WriteText("named.xml", std::string("<SCENE><NODE NAME=\"") + name +
                                   "\" TYPE=\"model\"><SURFACE NAME=\"s\" TYPE=\"triangle_list\"/></NODE></SCENE>");
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { scene->load("named.xml"); }, "cannot name a surface file"))
            << "'" << name << "'";
    }

    Ptr<Scene> twins = GetFactory()->createScene("twins");
    // Two models sharing a name are refused even when one has no surface, and again nothing is
    // written.
    twins->addObject(twins->createModel("Twin", Cube()));
    twins->addObject(twins->createModel("Twin", Ptr<Surface>()));
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { twins->save("kept.xml"); },
                                             "More than one model of the scene is named 'Twin'"));
    EXPECT_EQ(ReadText("kept.xml"), "<SCENE/>");
}

TEST_F(SceneTest, ModelForms)
{
    Ptr<Model> bare = m_scene->createModel("bare", Ptr<Surface>());
    bare->disableShadowCasting();
    // A model without a surface is written with no SURFACE element, and no side file is created.
    const std::string text = Written(*bare);
    EXPECT_TRUE(Contains(text, "CASTSHADOW=\"false\"")) << text;
    EXPECT_FALSE(Contains(text, "SURFACE")) << text;
    EXPECT_FALSE(Exists("bare.surf"));
    EXPECT_TRUE(Contains(LogText(), "[CORE] Serializing model bare\n[CORE] Serializing scene node bare\n"));

    // Reading into a model constructed with an empty name takes the name from the text.
    Model back(m_scene.dumb(), "");
    Read(text, back);
    EXPECT_EQ(back.getName(), "bare");
    EXPECT_TRUE(back.castsShadow());
    EXPECT_FALSE(back.hasSurface());

    Model missing(m_scene.dumb(), "");
    EXPECT_TRUE(ThrowsWith<GeneralException>(
        [&] {
            // A model element naming a surface whose side file does not exist makes reading throw
            // the enforcement error from the model code.
            Read("<NODE NAME=\"nowhere\" TYPE=\"model\"><SURFACE NAME=\"s\" TYPE=\"triangle_list\"/></NODE>", missing);
        },
        "Enforcement 'fileIn.good()' failed with message 'Unable to open surface' in file 'Scene/V3D_Model.cpp'"));

    Ptr<Model> box = m_scene->createModel("box", Cube());
    Ptr<Node> copy = box->clone();
    EXPECT_TRUE(Contains(LogText(), "[CORE] Cloning model : box\n"));
    // The clone refers to the same surface object as the original; the surface is not copied.
    EXPECT_EQ(static_cast<Model&>(*copy).getSurface().dumb(), box->getSurface().dumb());
}

TEST_F(SceneTest, LightForms)
{
    Ptr<SpotLight> spot = m_scene->createSpotLight("spot");
    spot->setPosition(1, 2, 3);
    spot->setAmbientColor(0.1f, 0.2f, 0.3f, 0.4f);
    spot->setRange(9);
    spot->setLinearAttenuation(0.5f);
    spot->setSquaredAttenuation(0.25f);
    spot->setExponentialAttenuation(2);
    spot->setFalloff(3);
    spot->setInnerAngle(0.2f);
    spot->setOuterAngle(0.4f);
    const std::string text = Written(*spot);
    // A spot light writes its own data and then its point-light data, so POSITION appears twice in
    // the text.
    EXPECT_EQ(CountOf(text, "<POSITION "), 2) << text;
    EXPECT_TRUE(Contains(LogText(), "[CORE] Serializing spot light spot\n[CORE] Serializing point lightspot\n"));

    SpotLight back(m_scene.dumb(), "");
    Read(text, back);
    EXPECT_EQ(back.getType(), NODETYPE_SPOTLIGHT);
    ExpectVector(back.getPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(back.getAmbientColor(), Color4(0.1f, 0.2f, 0.3f, 0.4f));
    // The diffuse colour was never set and comes back as the default white.
    EXPECT_EQ(back.getDiffuseColor(), Color4(1, 1, 1, 1));
    EXPECT_EQ(back.getRange(), 9.0f);
    EXPECT_EQ(back.getLinearAttenuation(), 0.5f);
    EXPECT_EQ(back.getSquaredAttenuation(), 0.25f);
    EXPECT_EQ(back.getExponentialAttenuation(), 2.0f);
    EXPECT_EQ(back.getFalloff(), 3.0f);
    EXPECT_EQ(back.getInnerAngle(), 0.2f);
    EXPECT_EQ(back.getOuterAngle(), 0.4f);

    // Absent keys keep what the light had.
    PointLight point(m_scene.dumb(), "p");
    point.setRange(4);
    // The element has no attributes, so the range of 4 set beforehand survives, and the other
    // fields keep the constructor's defaults: linear attenuation 1 and ambient (0, 0, 0, 1).
    Read("<NODE NAME=\"p\" TYPE=\"point_light\"/>", point);
    EXPECT_EQ(point.getRange(), 4.0f);
    EXPECT_EQ(point.getLinearAttenuation(), 1.0f);
    EXPECT_EQ(point.getAmbientColor(), Color4(0, 0, 0, 1));

    Ptr<DirectionalLight> sun = m_scene->createDirectionalLight("sun");
    sun->setDirection(0, -1, 0);
    sun->disableShadows();
    DirectionalLight sunBack(m_scene.dumb(), "");
    Read(Written(*sun), sunBack);
    ExpectVector(sunBack.getDirection(), Vector3(0, -1, 0));
    EXPECT_TRUE(sunBack.hasShadows());
    EXPECT_TRUE(Contains(LogText(), "[CORE] Serializing directional lightsun\n"));

    // The point light handle is converted to Ptr<Node> so clone is called through the node
    // interface, as it is for the other two rows.
    const struct {
        Ptr<Node> clone;
        const char* line;
    } clones[] = {{spot->clone(), "Cloning spotlight : spot"},
                  {sun->clone(), "Cloning directional light: sun"},
                  {Ptr<Node>(m_scene->createPointLight("lamp"))->clone(), "Cloning point light : lamp"}};
    for (const auto& row : clones)
        EXPECT_TRUE(Contains(LogText(), std::string("[CORE] ") + row.line + "\n")) << row.line;
    SpotLight& spotCopy = static_cast<SpotLight&>(*clones[0].clone);
    EXPECT_EQ(spotCopy.getOuterAngle(), 0.4f);
    // The directional light's clone keeps the shadows that were disabled on the original.
    EXPECT_FALSE(static_cast<Light&>(*clones[1].clone).hasShadows());
    // Changing the copy's outer angle leaves the original's 0.4 alone, so the clone holds its own
    // spot settings.
    spotCopy.setOuterAngle(1);
    EXPECT_EQ(spot->getOuterAngle(), 0.4f);
}
