/*
 * Tests shadow volumes, the objects linking one light to one shadow-casting model. Each volume
 * sits in two linked lists: the light's, walked by next/prev-in-light, and the caster's, walked by
 * next/prev-in-caster. Adding a light searches the scene for casters and links a volume for each.
 * updateShadowVolumes computes a silhouette from the light position in the caster's space and
 * builds side triangles from it. Further tests check which casters get no volume or no sides, and
 * that removing, disabling or destroying a node unlinks its volumes from both lists.
 */
#include "ResourceTest.h"
#include "SceneFixtures.h"

#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_Scene.h"
#include "V3D_ShadowVolume.h"
#include "V3D_SubSurface.h"
#include "V3D_TriangleList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Vantor3D;
using ::testing::ElementsAre;

namespace {

// Copies the side triangle indices. The volume must already have a subsurface.
std::vector<uint16_t> SideIndices(ShadowVolume& volume)
{
    IndexArray& indices = volume.getSubSurface()->getIndices();
    return std::vector<uint16_t>(indices.begin(), indices.end());
}

// Follows the edges end to start; true when they form one directed cycle over all of them.
bool IsClosedLoop(const std::vector<Edge>& edges)
{
    // Maps each edge's start to its end. A repeated start can't be part of a single cycle, so it
    // returns false at once.
    std::map<uint16_t, uint16_t> next;
    for (const Edge& e : edges)
        if (!next.insert(std::make_pair(e.a, e.b)).second)
            return false;
    // edges must not be empty. For edges 1→2, 2→3 and 3→1, the walk visits 2, 3 and 1 and ends
    // where it began.
    uint16_t at = edges.front().a;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (!next.count(at))
            return false;
        at = next[at];
    }
    // Ending at the start after exactly edges.size() steps means one cycle uses every edge.
    return at == edges.front().a && next.size() == edges.size();
}

// Flattens the edges into their start and end vertices, in edge order, so two silhouettes can be
// compared.
std::vector<uint16_t> Ends(const std::vector<Edge>& edges)
{
    std::vector<uint16_t> ends;
    for (const Edge& e : edges) {
        ends.push_back(e.a);
        ends.push_back(e.b);
    }
    return ends;
}

// Positions without triangles.
Ptr<Surface> Points(uint32_t numVertices)
{
    // No triangles, so only the vertex count matters. That is all the size-limit test needs.
    Ptr<TriangleList> points(new TriangleList("points", numVertices, 0));
    points->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES);
    return points;
}

class ShadowVolumeTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // Each test gets a fresh scene, dropped again in TearDown before the base fixture's own
        // teardown runs.
        m_scene = GetFactory()->createScene("shadows");
    }
    void TearDown() override
    {
        m_scene = Ptr<Scene>();
        ResourceTest::TearDown();
    }

    // Creates the model and adds it to the scene. By default the surface is the fixture's cube.
    Ptr<Model> addCaster(const std::string& name, Ptr<Surface> surface = Cube())
    {
        Ptr<Model> model = m_scene->createModel(name, surface);
        m_scene->addObject(model);
        return model;
    }
    Ptr<PointLight> addLight(const std::string& name, const Vector3& position)
    {
        Ptr<PointLight> light = m_scene->createPointLight(name);
        light->setPosition(position);
        m_scene->addLight(light);
        return light;
    }
    // Walks from the light's first volume through the next-in-light links.
    static std::vector<ShadowVolume*> LightList(Node& light)
    {
        std::vector<ShadowVolume*> list;
        for (ShadowVolume* v = light.getShadowVolumes(); v; v = v->getNextInLight())
            list.push_back(v);
        return list;
    }
    // Walks from the caster's first volume through the next-in-caster links.
    static std::vector<ShadowVolume*> CasterList(Node& caster)
    {
        std::vector<ShadowVolume*> list;
        for (ShadowVolume* v = caster.getShadowVolumes(); v; v = v->getNextInCaster())
            list.push_back(v);
        return list;
    }

    Ptr<Scene> m_scene;
};

}

TEST_F(ShadowVolumeTest, CubeLitFromAboveClosesTheLoopOfItsTopEdges)
{
    Ptr<Model> cube = addCaster("cube");
    Ptr<PointLight> light = addLight("lamp", Vector3(0, 10, 0));
    // The identity parent transform puts the cube at the origin in world space.
    cube->update(Matrix4());
    ShadowVolume* volume = light->getShadowVolumes();
    ASSERT_NE(volume, nullptr);
    // Adding the light creates the volume, but its subsurface appears only on updateShadowVolumes.
    EXPECT_EQ(volume->getSubSurface(), nullptr);
    light->updateShadowVolumes();

    const std::vector<Edge>& silhouette = volume->getSilhouette();
    ASSERT_EQ(silhouette.size(), 4u);
    EXPECT_TRUE(IsClosedLoop(silhouette));
    // The test treats a vertex index with bit value 2 set as a vertex of the cube's top face.
    for (uint16_t end : Ends(silhouette))
        EXPECT_TRUE(end & 2) << "vertex " << end << " is not on the top face";

    const std::vector<uint16_t> sides = SideIndices(*volume);
    // Four silhouette edges times six indices gives 24.
    ASSERT_EQ(sides.size(), 24u);
    for (size_t i = 0; i < silhouette.size(); ++i) {
        const uint16_t a = silhouette[i].a, b = silhouette[i].b;
        // Each edge a→b gives two triangles, a, b, b+8 and a, b+8, a+8, reaching into a second set
        // of vertices eight further on. Hence every index stays below 16.
        EXPECT_THAT(std::vector<uint16_t>(sides.begin() + 6 * i, sides.begin() + 6 * i + 6),
                    ElementsAre(a, b, b + 8, a, b + 8, a + 8));
    }
    for (uint16_t index : sides)
        EXPECT_LT(index, 16);
    EXPECT_FALSE(volume->getSubSurface()->isUploaded());
    // The subsurface shares the caster's surface and is not uploaded when built.
    EXPECT_EQ(volume->getSubSurface()->getSurface(), cube->getSurface().dumb());
    EXPECT_EQ(volume->getCaster(), cube.dumb());
}

// The light is straight above the cube's new position, and the rotation is about y only. Taken
// into the cube's space by the inverse world matrix, the light is still above.
TEST_F(ShadowVolumeTest, MovedScaledAndTurnedCasterUsesTheInverseWorldMatrix)
{
    Ptr<Model> cube = addCaster("cube");
    cube->setPosition(10, -3, 4);
    cube->setScale(2, 3, 0.5f);
    cube->setRotation(0, 1.2f, 0);
    // Straight above the moved cube: in its own space the light is still above it.
    Ptr<PointLight> light = addLight("lamp", Vector3(10, 20, 4));
    cube->update(Matrix4());
    light->updateShadowVolumes();
    const std::vector<Edge>& silhouette = light->getShadowVolumes()->getSilhouette();
    ASSERT_EQ(silhouette.size(), 4u);
    for (uint16_t end : Ends(silhouette))
        EXPECT_TRUE(end & 2) << "vertex " << end << " is not on the top face";

    // The transposed world matrix would light it from elsewhere.
    const Vector4 wrong = cube->getWorldTransform().transposed().transform(Vector4(10, 20, 4, 1));
    std::vector<Edge> other;
    cube->getSurface()->computeSilhouette(other, Vector3(wrong.x(), wrong.y(), wrong.z()));
    EXPECT_NE(Ends(other), Ends(silhouette));
}

TEST_F(ShadowVolumeTest, RebuildsOnTheFirstThirdAndFifthCall)
{
    Ptr<Model> cube = addCaster("cube");
    Ptr<PointLight> light = addLight("lamp", Vector3(0, 10, 0));
    cube->update(Matrix4());
    ShadowVolume& volume = *light->getShadowVolumes();
    const Vector3 above(0, 10, 0), side(10, 0, 0);
    // Light position before each call, and whether that call sees it.
    const struct {
        Vector3 position;
        bool fromAbove;
    } calls[] = {{above, true}, {side, true}, {side, false}, {above, false}, {above, true}};
    for (const auto& call : calls) {
        light->setPosition(call.position);
        light->updateShadowVolumes();
        const std::vector<Edge>& silhouette = volume.getSilhouette();
        ASSERT_EQ(silhouette.size(), 4u);
        const int topEnds = int(std::count_if(silhouette.begin(), silhouette.end(),
                                              [](const Edge& e) { return (e.a & 2) && (e.b & 2); }));
        EXPECT_EQ(topEnds, call.fromAbove ? 4 : 1);  // lit from the side, one top edge stays
        EXPECT_EQ(SideIndices(volume).size(), 24u);
    }
}

TEST_F(ShadowVolumeTest, OpenTriangleAndSurfacelessCasterGiveNoSides)
{
    Ptr<TriangleList> triangle(new TriangleList("tri", 3, 1));
    triangle->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES);
    triangle->getVertices()[1] = Vector3(1, 0, 0);
    triangle->getVertices()[2] = Vector3(0, 1, 0);
    for (uint16_t i = 0; i < 3; ++i)
        triangle->getIndices()[i] = i;
    triangle->prepare();
    Ptr<Model> open = addCaster("open", triangle);
    Ptr<Model> empty = addCaster("empty", Ptr<Surface>());
    Ptr<PointLight> light = addLight("lamp", Vector3(0, 0, 5));
    // Volumes follow the order the casters were added: the open triangle first, then the caster
    // with no surface.
    light->updateShadowVolumes();
    const std::vector<ShadowVolume*> volumes = LightList(*light);
    ASSERT_EQ(volumes.size(), 2u);
    // A single open triangle yields no side indices.
    EXPECT_TRUE(SideIndices(*volumes[0]).empty());
    EXPECT_EQ(volumes[1]->getCaster(), empty.dumb());
    // A caster without a surface still gets a volume, but never a subsurface.
    EXPECT_EQ(volumes[1]->getSubSurface(), nullptr);
}

TEST_F(ShadowVolumeTest, LightInteractionsFollowTheObjectsAndTheShadowSwitches)
{
    Ptr<Model> a = addCaster("a");
    Ptr<Model> b = addCaster("b");
    Ptr<Model> quiet = addCaster("quiet");
    quiet->disableShadowCasting();
    Ptr<Model> c = addCaster("c");

    Ptr<PointLight> dark = m_scene->createPointLight("dark");
    // With shadows disabled, adding the light creates no volumes and logs no search.
    dark->disableShadows();
    m_scene->addLight(dark);
    EXPECT_EQ(dark->getShadowVolumes(), nullptr);
    EXPECT_FALSE(Contains(LogText(), "Finding light interactions for light dark"));

    Ptr<PointLight> first = addLight("first", Vector3(0, 5, 0));
    const std::vector<ShadowVolume*> lit = LightList(*first);
    // One volume per casting model in the order added. quiet, with casting disabled, is skipped.
    ASSERT_EQ(lit.size(), 3u);
    EXPECT_EQ(lit[0]->getCaster(), a.dumb());
    EXPECT_EQ(lit[1]->getCaster(), b.dumb());
    EXPECT_EQ(lit[2]->getCaster(), c.dumb());
    EXPECT_EQ(lit[0]->getPrevInLight(), nullptr);
    EXPECT_EQ(lit[2]->getPrevInLight(), lit[1]);
    EXPECT_TRUE(Contains(LogText(), "[CORE] Finding light interactions for light first\n"
                                    "[CORE] Found 3 light interactions\n"));
    EXPECT_EQ(quiet->getShadowVolumes(), nullptr);

    Ptr<PointLight> second = addLight("second", Vector3(0, -5, 0));
    // A caster's list has the newest light first, so second's volume comes before first's.
    const std::vector<ShadowVolume*> cast = CasterList(*b);
    ASSERT_EQ(cast.size(), 2u);
    EXPECT_EQ(cast[0]->getLight(), second.dumb());
    EXPECT_EQ(cast[1]->getLight(), first.dumb());
    EXPECT_EQ(cast[1]->getPrevInCaster(), cast[0]);

    // Searching again replaces the light's volumes instead of stranding them in the casters.
    first->findLightInteractions();
    EXPECT_EQ(LightList(*first).size(), 3u);
    EXPECT_EQ(CasterList(*b).size(), 2u);

    // Disabling casting unlinks a's volumes from the caster and from each light. The next volume
    // becomes the head, with a null previous link.
    a->disableShadowCasting();
    EXPECT_EQ(a->getShadowVolumes(), nullptr);
    EXPECT_EQ(LightList(*first).front()->getCaster(), b.dumb());
    EXPECT_EQ(LightList(*first).front()->getPrevInLight(), nullptr);
    EXPECT_EQ(LightList(*second).front()->getCaster(), b.dumb());
    a->enableShadowCasting();
    // Re-enabling casting creates no volume until a light searches again.
    EXPECT_EQ(a->getShadowVolumes(), nullptr);
}

TEST_F(ShadowVolumeTest, CastersTooLargeForSixteenBitShadowIndicesGetNoVolume)
{
    // 32768 is the largest count whose doubled indices, as with the cube's a + 8, still fit in 16
    // bits: 2 × 32768 − 1 = 65535.
    Ptr<Model> fits = addCaster("fits", Points(32768));
    Ptr<Model> big = addCaster("big", Points(32769));
    Ptr<PointLight> light = addLight("lamp", Vector3(0, 5, 0));
    const std::vector<ShadowVolume*> lit = LightList(*light);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0]->getCaster(), fits.dumb());
    EXPECT_EQ(big->getShadowVolumes(), nullptr);
    EXPECT_TRUE(Contains(LogText(), "[WARNING] Model 'big' has 32769 vertices, too many to cast a shadow\n"));
    EXPECT_TRUE(Contains(LogText(), "[CORE] Found 1 light interactions\n"));

    // A caster whose surface grows past the limit later keeps an empty volume.
    Ptr<Model> cube = addCaster("cube");
    Ptr<PointLight> second = addLight("second", Vector3(0, 5, 0));
    ShadowVolume* volume = CasterList(*cube).front();
    second->updateShadowVolumes();
    // The first call rebuilds and the second skips, so the sides exist before the surface grows.
    second->updateShadowVolumes();
    ASSERT_EQ(SideIndices(*volume).size(), 24u);
    cube->getSurface()->setNumVertices(40000);
    // The third call rebuilds. The surface now has 40000 vertices, too many, so the volume stays
    // but its side indices are emptied.
    second->updateShadowVolumes();
    EXPECT_TRUE(SideIndices(*volume).empty());
}

TEST_F(ShadowVolumeTest, RemovingNodesUnlinksTheirVolumesFromBothLists)
{
    Ptr<Model> a = addCaster("a");
    Ptr<Model> b = addCaster("b");
    Ptr<PointLight> first = addLight("first", Vector3(0, 5, 0));
    Ptr<PointLight> second = addLight("second", Vector3(0, -5, 0));

    // A light that is a child: removing it leaves no volume of it in the casters' lists.
    Node holder(m_scene.dumb(), "holder", NODETYPE_DUMMY);
    // Removing the child light drops all its volumes. Each caster is left with only second's
    // volume, now at the head with no previous link.
    holder.addChild(Ptr<Node>(first));
    holder.removeChild(0);
    EXPECT_EQ(first->getShadowVolumes(), nullptr);
    for (Model* caster : {a.dumb(), b.dumb()}) {
        const std::vector<ShadowVolume*> cast = CasterList(*caster);
        ASSERT_EQ(cast.size(), 1u);
        EXPECT_EQ(cast[0]->getLight(), second.dumb());
        EXPECT_EQ(cast[0]->getPrevInCaster(), nullptr);
    }

    // A model that is a child: its volumes leave the light's list.
    holder.addChild(Ptr<Node>(a));
    // Removing model a as a child takes its volume out of second's list, leaving only b's.
    holder.removeChild(0);
    EXPECT_EQ(a->getShadowVolumes(), nullptr);
    ASSERT_EQ(LightList(*second).size(), 1u);
    EXPECT_EQ(LightList(*second)[0]->getCaster(), b.dumb());

    // An attached light.
    holder.addLight(Ptr<Light>(second));
    // Removing an attached light unlinks its volumes too. b had only second's volume, so b ends
    // with none.
    holder.removeLight(0);
    EXPECT_EQ(second->getShadowVolumes(), nullptr);
    EXPECT_EQ(b->getShadowVolumes(), nullptr);
    EXPECT_EQ(holder.getNumLights(), 0u);
}

TEST_F(ShadowVolumeTest, VolumesDieWithTheirCasterOrLight)
{
    Ptr<Model> a = addCaster("a");
    Ptr<PointLight> light = addLight("lamp", Vector3(0, 5, 0));
    {
        Ptr<Model> loose = m_scene->createModel("loose", Cube());
        m_scene->addObject(loose);
        light->findLightInteractions();
        EXPECT_EQ(LightList(*light).size(), 2u);
    }
    // The scene held the last reference to loose. Dropping it destroys loose, and its volume
    // leaves the light's list.
    m_scene = Ptr<Scene>();  // the scene held "loose"; the light's list must forget it
    ASSERT_EQ(LightList(*light).size(), 1u);
    EXPECT_EQ(LightList(*light)[0]->getCaster(), a.dumb());
    light->updateShadowVolumes();
    // Releasing the light unlinks its volume from a, leaving a with none.
    light = Ptr<PointLight>();
    EXPECT_EQ(a->getShadowVolumes(), nullptr);
}
