/*
 * Checks scene nodes and cameras under a TestEngine, with the working directory moved into a
 * scratch directory so the engine's log.txt can be read back. A node builds its world matrix as
 * parent times translation, rotation and scale, links its children into a sibling ring that runs
 * through itself, renders its children depth first before itself, and serializes under a NODE
 * element. Cameras add a perspective projection and a view matrix that comes either from a target
 * or from yaw, pitch and roll. RecordingNode captures render order in the global g_rendered.
 */
#include "EngineTestAccess.h"
#include "ScratchDirectory.h"
#include "V3D_Camera.h"
#include "V3D_Serialization.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace Vantor3D;
using ::testing::HasSubstr;

namespace {

const float PI = 3.1415927f;

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Treats p as a point (w = 1) and drops w from the result.
Vector3 Apply(const Matrix4& m, const Vector3& p)
{
    const Vector4 v = m.transform(Vector4(p.x(), p.y(), p.z(), 1));
    return Vector3(v.x(), v.y(), v.z());
}

// Element i is reported as row i / 4 and column i % 4, matching the row-by-row layout of begin().
void ExpectMatrix(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-6f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.begin()[i], expected.begin()[i], tolerance) << "element [" << i / 4 << "][" << i % 4 << "]";
}

void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// RecordingNode::render fills this, and each test that checks it clears it first.
std::vector<std::string> g_rendered;

struct RecordingNode : Node {
    RecordingNode(const std::string& name) : Node(nullptr, name, NODETYPE_DUMMY) {}
    void render() override { g_rendered.push_back(m_name); }
};

// Each test program writes its own "log.txt" in a directory of its own.
class Nodes : public ::testing::Test {
protected:
    // Runs once before the suite; entering the scratch directory makes the relative log.txt read
    // here the one this program writes.
    static void SetUpTestSuite()
    {
        s_scratch.reset(new ScratchDirectory("v3d_node"));
        s_scratch->enter();
    }
    static void TearDownTestSuite() { s_scratch.reset(); }
    inline static std::unique_ptr<ScratchDirectory> s_scratch;
    TestEngine m_engine;
};

template <typename T> std::string Written(T& object)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.writeObject("NODE", object);
    serializer.writeDocument();
    return out.str();
}

template <typename T> void Read(const std::string& text, T& object)
{
    std::istringstream in(text);
    Deserializer deserializer(in);
    ASSERT_TRUE(deserializer.readObject("NODE", object));
}

}

TEST(NodeType, NamesBothWays)
{
    const struct {
        int code;
        const char* name;
    } names[] = {{0, "dummy"}, {1, "model"}, {2, "camera"}, {4, "directional_light"},
                 {5, "point_light"}, {6, "spot_light"}, {7, "particle_system"}};
    for (const auto& n : names) {
        // The mapping goes both ways for every named code, and code 3 has no name.
        EXPECT_EQ(NodeTypeToString(NodeType(n.code)), n.name);
        EXPECT_EQ(StringToNodeType(n.name), n.code);
    }
    // Codes without a name come back as "dummy", and names match only exactly, case and spaces
    // included, otherwise giving NODETYPE_DUMMY.
    for (int code : {3, 8, 9, -1})
        EXPECT_EQ(NodeTypeToString(NodeType(code)), "dummy") << code;
    for (const char* name : {"Model", "", "lights", "camera "})
        EXPECT_EQ(StringToNodeType(name), NODETYPE_DUMMY) << name;
}

TEST_F(Nodes, LocalTransformScalesRotatesThenTranslates)
{
    Node node(nullptr, "n", NODETYPE_DUMMY);
    node.setPosition(1, 2, 3);
    node.setScale(2);
    node.update(Matrix4());
    // Matrix4's constructor takes rows, so scale 2 sits on the diagonal and the position (1, 2, 3)
    // in the last column.
    ExpectMatrix(node.getWorldTransform(), Matrix4(2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1));

    // Each positive quarter turn takes one axis to the next: z sends x to y, x sends y to z, and y
    // sends z to x.
    struct Case {
        Vector3 rotation, point, expected;
    } cases[] = {
        {Vector3(0, 0, PI / 2), Vector3(1, 0, 0), Vector3(0, 1, 0)},
        {Vector3(PI / 2, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)},
        {Vector3(0, PI / 2, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)},
        // z acts first, then x: (1, 0, 0) -> (0, 1, 0) -> (0, 0, 1)
        {Vector3(PI / 2, 0, PI / 2), Vector3(1, 0, 0), Vector3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        Node rotated(nullptr, "r", NODETYPE_DUMMY);
        rotated.setRotation(c.rotation);
        rotated.update(Matrix4());
        ExpectVector(Apply(rotated.getWorldTransform(), c.point), c.expected);
    }

    // Scale, then rotation, then translation; the parent's matrix acts last.
    Node full(nullptr, "f", NODETYPE_DUMMY);
    full.setScale(1, 2, 3);
    full.setRotation(0, 0, PI / 2);
    full.setPosition(10, 0, 0);
    // translate adds to the position, making it (10, 0, 1), and rotate by zero leaves the rotation
    // as set.
    full.translate(0, 0, 1);
    full.rotate(0, 0, 0);
    Matrix4 parent;
    parent.setTranslation(0, 100, 0);
    full.update(parent);
    // Trace for (0, 1, 0): the scale gives (0, 2, 0), the z quarter turn gives (-2, 0, 0), the
    // translation gives (8, 0, 1) and the parent gives (8, 100, 1).
    ExpectVector(Apply(full.getWorldTransform(), Vector3(0, 1, 0)), Vector3(8, 100, 1), 1e-5f);
}

TEST_F(Nodes, UpdateReachesCamerasAndChildren)
{
    Ptr<Node> root(new Node(nullptr, "root", NODETYPE_DUMMY));
    Ptr<Node> child(new Node(nullptr, "child", NODETYPE_DUMMY));
    Ptr<Camera> camera(new Camera(nullptr, "cam"));
    root->setPosition(1, 0, 0);
    child->setPosition(0, 2, 0);
    camera->setPosition(0, 0, 3);
    root->addChild(child);
    root->addCamera(camera);
    // update passes the world matrix down to children and attached cameras, so each adds its own
    // position to the root's (1, 0, 0).
    root->update(Matrix4());
    ExpectVector(child->getWorldTransform().getTranslation(), Vector3(1, 2, 0));
    ExpectVector(camera->getWorldTransform().getTranslation(), Vector3(1, 0, 3));
    EXPECT_EQ(root->getNumCameras(), 1u);
    EXPECT_TRUE(root->hasCameras());
    EXPECT_FALSE(root->hasLights());
}

TEST_F(Nodes, ChildrenAreLinkedThroughTheParent)
{
    Ptr<Node> parent(new Node(nullptr, "p", NODETYPE_DUMMY));
    Ptr<Node> a(new Node(nullptr, "a", NODETYPE_DUMMY));
    Ptr<Node> b(new Node(nullptr, "b", NODETYPE_DUMMY));
    Ptr<Node> c(new Node(nullptr, "c", NODETYPE_DUMMY));
    // Siblings form a ring that runs through the parent: with one child, parent and child point at
    // each other both ways.
    parent->addChild(a);
    EXPECT_EQ(parent->getNextSibling(), a.dumb());
    EXPECT_EQ(a->getPrevSibling(), parent.dumb());
    EXPECT_EQ(a->getNextSibling(), parent.dumb());
    EXPECT_EQ(parent->getPrevSibling(), a.dumb());
    // New children go in just before the parent, so the ring runs parent, a, b, c and back to the
    // parent.
    parent->addChild(b);
    parent->addChild(c);
    EXPECT_EQ(a->getNextSibling(), b.dumb());
    EXPECT_EQ(b->getNextSibling(), c.dumb());
    EXPECT_EQ(c->getNextSibling(), parent.dumb());
    EXPECT_EQ(parent->getPrevSibling(), c.dumb());
    EXPECT_EQ(parent->getNumChildren(), 3u);

    // Children are removed by index; index 1 is b, and its two neighbours are linked to each
    // other.
    parent->removeChild(1);
    EXPECT_EQ(a->getNextSibling(), c.dumb());
    EXPECT_EQ(c->getPrevSibling(), a.dumb());
    EXPECT_EQ(parent->getNumChildren(), 2u);
    EXPECT_EQ(*(parent->childrenBegin() + 1), c);
}

TEST_F(Nodes, HiddenNodesRenderNothing)
{
    g_rendered.clear();
    Ptr<Node> root(new RecordingNode("root"));
    Ptr<Node> a(new RecordingNode("a"));
    Ptr<Node> b(new RecordingNode("b"));
    Ptr<Node> grandchild(new RecordingNode("a1"));
    a->addChild(grandchild);
    root->addChild(a);
    root->addChild(b);
    // Each node renders its children, depth first, before itself.
    root->renderHierarchy();
    EXPECT_EQ(g_rendered, (std::vector<std::string>{"a1", "a", "b", "root"}));

    g_rendered.clear();
    a->hide();
    // A hidden node skips itself and its whole subtree.
    root->renderHierarchy();
    EXPECT_EQ(g_rendered, (std::vector<std::string>{"b", "root"}));
    a->show();
    root->hide();
    EXPECT_FALSE(root->isVisible());
    root->renderHierarchy();
    // g_rendered is not cleared here, so a size of 2 means the hidden root rendered nothing at
    // all.
    EXPECT_TRUE(g_rendered.size() == 2u);
}

TEST_F(Nodes, CopiesShareChildrenButNotLinks)
{
    Ptr<Node> parent(new Node(nullptr, "p", NODETYPE_MODEL));
    Ptr<Node> child(new Node(nullptr, "c", NODETYPE_DUMMY));
    parent->addChild(child);
    parent->setPosition(1, 2, 3);
    parent->hide();
    parent->update(Matrix4());
    // The copy keeps the name, type, visibility and the same child pointers, but gets no sibling
    // links.
    Node copy(*parent);
    EXPECT_EQ(copy.getName(), "p");
    EXPECT_EQ(copy.getType(), NODETYPE_MODEL);
    EXPECT_FALSE(copy.isVisible());
    EXPECT_EQ(*copy.childrenBegin(), child);
    EXPECT_EQ(copy.getNextSibling(), nullptr);
    EXPECT_EQ(copy.getPrevSibling(), nullptr);
    ExpectVector(copy.getWorldTransform().getTranslation(), Vector3());  // world starts afresh
    // clone on a plain Node returns null, while a Camera returns a copy.
    EXPECT_EQ(parent->clone().dumb(), nullptr);
}

TEST_F(Nodes, DestroyingLogsTheName)
{
    {
        Ptr<Node> node(new Node(nullptr, "Box01", NODETYPE_DUMMY));
        Ptr<Node> copy = node;
    }
    // Leaving the block releases both references and destroys the node, which writes its name to
    // the log.
    EXPECT_THAT(ReadFile("log.txt"), HasSubstr("[CORE] Destroying node: Box01\n"));
}

TEST_F(Nodes, XMLForm)
{
    Node node(nullptr, "Box01", NODETYPE_MODEL);
    node.setPosition(1, 2, 3);
    node.setRotation(0.5f, 0, 0);
    node.setScale(2);
    const std::string text = Written(node);
    // The form is exact: a two-space indent and each vector as a self-closing element with X, Y
    // and Z attributes; the uniform setScale(2) writes 2 for all three.
    EXPECT_EQ(text, "<NODE NAME=\"Box01\" TYPE=\"model\">\n"
                    "  <POSITION X=\"1\" Y=\"2\" Z=\"3\"/>\n"
                    "  <ROTATION X=\"0.5\" Y=\"0\" Z=\"0\"/>\n"
                    "  <SCALE X=\"2\" Y=\"2\" Z=\"2\"/>\n"
                    "</NODE>\n");
    EXPECT_THAT(ReadFile("log.txt"), HasSubstr("[CORE] Serializing scene node Box01\n"));

    Node back(nullptr, "other", NODETYPE_DUMMY);
    // Reading takes NAME and TYPE from the element, overwriting the name "other" and the dummy
    // type.
    Read(text, back);
    EXPECT_EQ(back.getName(), "Box01");
    EXPECT_EQ(back.getType(), NODETYPE_MODEL);
    ExpectVector(back.getPosition(), Vector3(1, 2, 3));
    ExpectVector(back.getRotation(), Vector3(0.5f, 0, 0));
    ExpectVector(back.getScale(), Vector3(2, 2, 2));

    // Absent keys keep their values; an absent type is the dummy, even for a camera.
    Camera camera(nullptr, "cam");
    camera.setPosition(4, 5, 6);
    // Only Y is given, so (4, 5, 6) becomes (4, 9, 6).
    Read("<NODE><POSITION Y=\"9\"/></NODE>", camera);
    EXPECT_EQ(camera.getName(), "cam");
    ExpectVector(camera.getPosition(), Vector3(4, 9, 6));
    EXPECT_EQ(camera.getType(), NODETYPE_DUMMY);
}

TEST_F(Nodes, CameraDefaultsAndProjection)
{
    Camera camera(nullptr, "cam");
    EXPECT_EQ(camera.getType(), NODETYPE_CAMERA);
    EXPECT_TRUE(camera.isTargetCamera());
    EXPECT_FALSE(camera.isFreeCamera());
    ExpectVector(camera.getUp(), Vector3(0, 1, 0));
    // The default field of view is π/4 radians.
    EXPECT_FLOAT_EQ(camera.getFieldOfView(), 0.7853982f);
    EXPECT_EQ(camera.getAspectRatio(), 1);
    EXPECT_EQ(camera.getNearPlane(), 1);
    EXPECT_EQ(camera.getFarPlane(), 5000);
    // Before any update the view matrix is the identity.
    ExpectMatrix(camera.getViewMatrix(), Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));

    // A default camera, at its own target, still has a finite view.
    camera.updateMatrices();
    for (float element : camera.getViewMatrix())
        EXPECT_TRUE(std::isfinite(element));

    // f is 1 / tan(fov / 2). Row 2 holds far / (far - near) and -near * far / (far - near), here
    // 5000/4999 and -5000/4999, and row 3 copies z into w.
    const float f = 1 / std::tan(PI / 8);
    ExpectMatrix(camera.getProjectionMatrix(),
                 Matrix4(f, 0, 0, 0, 0, f, 0, 0, 0, 0, 5000.f / 4999, -5000.f / 4999, 0, 0, 1, 0), 1e-5f);

    // The vertical term takes the field of view times the aspect ratio.
    camera.setAspectRatio(0.5f);
    camera.setNearPlane(2);
    camera.setFarPlane(10);
    // Only the vertical term sees the aspect ratio. With near 2 and far 10, row 2 holds 10 / 8 =
    // 1.25 and -20 / 8 = -2.5; a quarter-turn field of view gives 1 / tan(π/4) = 1 in [0][0].
    EXPECT_FLOAT_EQ(camera.getProjectionMatrix()[1][1], 1 / std::tan(0.7853982f * 0.5f / 2));
    EXPECT_FLOAT_EQ(camera.getProjectionMatrix()[0][0], f);
    EXPECT_FLOAT_EQ(camera.getProjectionMatrix()[2][2], 1.25f);
    EXPECT_FLOAT_EQ(camera.getProjectionMatrix()[2][3], -2.5f);
    camera.setFieldOfView(PI / 2);
    EXPECT_FLOAT_EQ(camera.getProjectionMatrix()[0][0], 1);
}

TEST_F(Nodes, TargetCameraView)
{
    Camera camera(nullptr, "cam");
    camera.setPosition(0, 0, -10);
    camera.setTarget(0, 0, 0);
    // Looking from z = -10 toward the origin, the axes stay put and the view adds 10 to z; the
    // direction is target minus position and is not normalized.
    ExpectMatrix(camera.getViewMatrix(), Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 10, 0, 0, 0, 1));
    ExpectVector(camera.getDirection(), Vector3(0, 0, 10));

    // Looking down -x from (5, 0, 0): right is +z, the target lands on the view axis.
    camera.setPosition(5, 0, 0);
    camera.updateView();
    // The rows read x' = z, y' = y and z' = 5 - x, so the camera's own point (5, 0, 0) maps to the
    // view origin.
    ExpectMatrix(camera.getViewMatrix(), Matrix4(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 5, 0, 0, 0, 1));
    ExpectVector(Apply(camera.getViewMatrix(), Vector3(0, 0, 0)), Vector3(0, 0, 5));

    // Rolling a target camera turns its up vector.
    camera.setRoll(PI / 2);
    // A quarter-turn roll turns up from (0, 1, 0) to (-1, 0, 0).
    ExpectVector(camera.getUp(), Vector3(-1, 0, 0), 1e-6f);
    EXPECT_FLOAT_EQ(camera.getRoll(), PI / 2);

    // Up parallel to the view direction gives a degenerate but finite view.
    camera.setUp(1, 0, 0);
    // The view direction here is -x, so the up vector (1, 0, 0) lies along it.
    for (float element : camera.getViewMatrix())
        EXPECT_TRUE(std::isfinite(element));
}

TEST_F(Nodes, FreeCameraAndAngles)
{
    Camera camera(nullptr, "cam");
    camera.setMode(CAMERAMODE_FREE);
    EXPECT_TRUE(camera.isFreeCamera());
    camera.setPosition(1, 2, 3);
    camera.setYaw(PI / 2);
    // Rotation by yaw about y; the translation column is the negated position, unrotated.
    const float c = std::cos(PI / 2), s = std::sin(PI / 2);
    // With a yaw of π/2, c is about 0 and s is 1; the last column is -(1, 2, 3).
    ExpectMatrix(camera.getViewMatrix(), Matrix4(c, 0, s, -1, 0, 1, 0, -2, -s, 0, c, -3, 0, 0, 0, 1));
    ExpectVector(camera.getUp(), Vector3(0, 1, 0));  // only a target camera's roll moves up
    camera.setRoll(0.25f);
    ExpectVector(camera.getUp(), Vector3(0, 1, 0));

    // Angles of 2π or more are reduced by whole turns until they fall below 2π, while negative
    // angles are kept: 7 becomes about 0.717, 20 about 1.150, and 2π becomes 0.
    const struct {
        float angle, stored;
    } angles[] = {{7.0f, 7.0f - 6.2831855f}, {-1.0f, -1.0f}, {6.2831855f, 0}, {1.5f, 1.5f}, {20.0f, 20.0f - 3 * 6.2831855f}};
    for (const auto& a : angles) {
        camera.setYaw(a.angle);
        EXPECT_NEAR(camera.getYaw(), a.stored, 1e-5f) << a.angle;
        camera.setPitch(a.angle);
        EXPECT_NEAR(camera.getPitch(), a.stored, 1e-5f) << a.angle;
        camera.setRoll(a.angle);
        EXPECT_NEAR(camera.getRoll(), a.stored, 1e-5f) << a.angle;
    }
    camera.setYaw(INFINITY);  // comes back at once
    EXPECT_FALSE(std::isfinite(camera.getYaw()));

    // A zero delta recomputes nothing; any other adds to the angle and recomputes.
    camera.setYaw(0);
    camera.setPitch(0);
    camera.setRoll(0);
    const Matrix4 before = camera.getViewMatrix();
    // The position moves to (9, 9, 9), yet the view stays as it was because the zero deltas do not
    // rebuild it.
    camera.setPosition(9, 9, 9);
    camera.roll(0);
    camera.pitch(0);
    camera.yaw(0);
    ExpectMatrix(camera.getViewMatrix(), before);
    camera.yaw(0.5f);
    camera.yaw(0.25f);
    // Deltas add up, 0.5 + 0.25 = 0.75, and the rebuilt view now picks up the new position: -9 in
    // the last column of row 0.
    EXPECT_FLOAT_EQ(camera.getYaw(), 0.75f);
    EXPECT_FLOAT_EQ(camera.getViewMatrix()[0][3], -9);
}

TEST_F(Nodes, CameraCloneAndXMLForm)
{
    Camera camera(nullptr, "cam01");
    camera.setPosition(1, 2, 3);
    camera.setTarget(4, 5, 6);
    camera.setFieldOfView(1.5f);
    camera.setFarPlane(100);
    camera.setMode(CAMERAMODE_FREE);
    camera.setPitch(0.5f);

    // Cloning logs the name and carries over the mode, pitch, far plane, target and matrices.
    Ptr<Node> clone = camera.clone();
    EXPECT_THAT(ReadFile("log.txt"), HasSubstr("[CORE] Cloning camera: cam01\n"));
    Camera* copy = static_cast<Camera*>(clone.dumb());
    EXPECT_EQ(copy->getType(), NODETYPE_CAMERA);
    EXPECT_TRUE(copy->isFreeCamera());
    EXPECT_EQ(copy->getPitch(), 0.5f);
    EXPECT_EQ(copy->getFarPlane(), 100);
    ExpectVector(copy->getTarget(), Vector3(4, 5, 6));
    EXPECT_EQ(copy->getViewMatrix()[0][3], camera.getViewMatrix()[0][3]);
    EXPECT_EQ(copy->getProjectionMatrix()[0][0], camera.getProjectionMatrix()[0][0]);

    const std::string text = Written(camera);
    // Camera attributes follow NAME and TYPE on the root element, and TARGET comes after the
    // node's vectors; both the camera and the node serializers log, the camera first.
    EXPECT_EQ(text, "<NODE NAME=\"cam01\" TYPE=\"camera\" FIELDOFVIEW=\"1.5\" ASPECTRATIO=\"1\" NEARPLANE=\"1\" "
                    "FARPLANE=\"100\">\n"
                    "  <POSITION X=\"1\" Y=\"2\" Z=\"3\"/>\n"
                    "  <ROTATION X=\"0\" Y=\"0\" Z=\"0\"/>\n"
                    "  <SCALE X=\"1\" Y=\"1\" Z=\"1\"/>\n"
                    "  <TARGET X=\"4\" Y=\"5\" Z=\"6\"/>\n"
                    "</NODE>\n");
    EXPECT_THAT(ReadFile("log.txt"), HasSubstr("[CORE] Serializing camera cam01\n[CORE] Serializing scene node cam01\n"));

    // Mode, up and angles are not part of the form; reading does not recompute the matrices.
    Camera back(nullptr, "x");
    // The projection is kept from before the read, and reading a new field of view leaves the
    // matrix as it was.
    const Matrix4 projection = back.getProjectionMatrix();
    Read(text, back);
    EXPECT_EQ(back.getName(), "cam01");
    EXPECT_TRUE(back.isTargetCamera());
    EXPECT_EQ(back.getPitch(), 0);
    EXPECT_EQ(back.getFieldOfView(), 1.5f);
    EXPECT_EQ(back.getFarPlane(), 100);
    ExpectVector(back.getTarget(), Vector3(4, 5, 6));
    EXPECT_EQ(back.getProjectionMatrix()[0][0], projection[0][0]);
}

TEST(MatrixRotationAxis, RotatesAboutTheGivenAxis)
{
    // A positive angle turns counter-clockwise seen from the axis tip: about z, x goes to y, and
    // about x, y goes to z.
    ExpectVector(Apply(MatrixRotationAxis(Vector3(0, 0, 1), PI / 2), Vector3(1, 0, 0)), Vector3(0, 1, 0));
    ExpectVector(Apply(MatrixRotationAxis(Vector3(1, 0, 0), PI / 2), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    const float r = 1 / std::sqrt(3.f);
    // A third of a turn about the diagonal cycles the axes.
    ExpectVector(Apply(MatrixRotationAxis(Vector3(r, r, r), 2 * PI / 3), Vector3(1, 0, 0)), Vector3(0, 1, 0), 1e-5f);
    const Matrix4 m = MatrixRotationAxis(Vector3(0, 1, 0), 1);
    // The translation and bottom row stay zero and m33 stays 1.
    EXPECT_EQ(m[3][3], 1);
    EXPECT_EQ(m[0][3], 0);
    EXPECT_EQ(m[3][0], 0);
}
