/*
 * Tests the bounding box and bounding sphere: how they grow to take in points, the order of a
 * box's corners, how the predicates decide at exactly touching distances, and their XML form
 * through Serializer and Deserializer. It also tests a SubSurface's XML form with and without
 * indices. Helpers build volumes from explicit corners, or from a centre and radius, and write any
 * serializable object as one element named E, so whole strings can be compared. The reading tests
 * take several elements from one stream in order, and each read consumes exactly its own element.
 */
#include "V3D_BoundingBox.h"
#include "V3D_BoundingSphere.h"
#include "V3D_Serialization.h"
#include "V3D_SubSurface.h"
#include "V3D_TriangleList.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vantor3D;

namespace {

BoundingBox Box(const Vector3& min, const Vector3& max)
{
    BoundingBox box;
    box.setMin(min);
    box.setMax(max);
    return box;
}

BoundingSphere Sphere(const Vector3& center, float radius)
{
    BoundingSphere sphere;
    sphere.setCenter(center);
    sphere.setRadius(radius);
    return sphere;
}

// Tests compare this text byte for byte, so the expected strings carry the two-space indentation
// and a newline after each element.
template <typename T> std::string Written(T& object)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.writeObject("E", object);
    serializer.writeDocument();
    return out.str();
}

}

TEST(BoundingBox, ExtendAndCorners)
{
    // A default box has both corners at the origin, so extending by (2, 3, 4) keeps min at (0, 0,
    // 0). Extending by (-1, 1, 5) then lowers only min x and raises only max z.
    BoundingBox box;
    box.extend(Vector3(2, 3, 4));
    EXPECT_EQ(box, Box(Vector3(0, 0, 0), Vector3(2, 3, 4)));
    box.extend(Vector3(-1, 1, 5));
    EXPECT_EQ(box, Box(Vector3(-1, 0, 0), Vector3(2, 3, 5)));
    EXPECT_NE(box, BoundingBox());

    Vector3 corners[8];
    Box(Vector3(1, 2, 3), Vector3(4, 5, 6)).getCorners(corners);
    // Corner k takes max x when bit 2 of k is set, max y for bit 1 and max z for bit 0; k = 5,
    // binary 101, is (4, 2, 6).
    const float expected[8][3] = {{1, 2, 3}, {1, 2, 6}, {1, 5, 3}, {1, 5, 6},
                                  {4, 2, 3}, {4, 2, 6}, {4, 5, 3}, {4, 5, 6}};
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(corners[k][i], expected[k][i]) << k;
}

TEST(BoundingBox, PredicatesAtTouchingDistances)
{
    const BoundingBox box = Box(Vector3(0, 0, 0), Vector3(2, 2, 2));
    // The box's nearest point to each centre is that centre clamped into [0, 2]³. From (-3, -4, 1)
    // it is (0, 0, 1), at √(9 + 16) = 5; from (3, 3, 3) it is the corner, at √3. A radius equal to
    // that distance counts as intersecting.
    struct SphereCase {
        Vector3 center;
        float radius;
        bool intersects;
    } spheres[] = {
        {Vector3(3, 1, 1), 1, true},       // touches the +x face
        {Vector3(3, 1, 1), 0.99f, false},  // just short of it
        {Vector3(1, 1, 1), 0.1f, true},    // inside
        {Vector3(-3, -4, 1), 5, true},     // touches the edge x = y = 0 at distance 5
        {Vector3(-3, -4, 1), 4.99f, false},
        {Vector3(3, 3, 3), 1.7320508f, true},  // reaches the corner (2, 2, 2)
        {Vector3(3, 3, 3), 1.7f, false},
    };
    for (const SphereCase& c : spheres)
        EXPECT_EQ(box.intersectsSphere(Sphere(c.center, c.radius)), c.intersects)
            << c.center.x() << " " << c.center.y() << " " << c.center.z() << " r " << c.radius;

    // Touching counts as overlap: a shared face or one shared corner overlaps, while a gap of
    // 0.001 does not. Both orders are checked below, so the answer must not depend on which box
    // asks.
    struct BoxCase {
        Vector3 min, max;
        bool overlaps;
    } boxes[] = {
        {Vector3(2, 0, 0), Vector3(3, 1, 1), true},  // shares the face x = 2
        {Vector3(2.001f, 0, 0), Vector3(3, 1, 1), false},
        {Vector3(-1, -1, 2), Vector3(0, 0, 3), true},  // touches one corner
        {Vector3(0.5f, 0.5f, -5), Vector3(1, 1, -0.001f), false},
        {Vector3(-1, -1, -1), Vector3(3, 3, 3), true},  // contains the box
    };
    for (const BoxCase& c : boxes) {
        const BoundingBox other = Box(c.min, c.max);
        EXPECT_EQ(box.overlaps(other), c.overlaps) << c.min.x() << " " << c.min.z();
        EXPECT_EQ(other.overlaps(box), c.overlaps) << c.min.x() << " " << c.min.z();
    }
}

TEST(BoundingSphere, ExtendContainAndIntersect)
{
    BoundingSphere sphere;
    // The radius becomes the point's distance, √(9 + 16) = 5. The point (1, 0, 0) already lies
    // inside, so neither the radius nor centre x changes.
    sphere.extend(Vector3(3, 4, 0));
    EXPECT_FLOAT_EQ(sphere.getRadius(), 5);
    sphere.extend(Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(sphere.getRadius(), 5);
    EXPECT_EQ(sphere.getCenter()[0], 0);

    // Unlike the box predicates these are strict: a point on the surface is outside, and unit
    // spheres 2 apart touch without intersecting.
    const BoundingSphere unit = Sphere(Vector3(1, 1, 1), 1);
    EXPECT_TRUE(unit.containsPoint(Vector3(1.5f, 1, 1)));
    EXPECT_FALSE(unit.containsPoint(Vector3(2, 1, 1)));  // exactly on the surface
    EXPECT_FALSE(unit.intersects(Sphere(Vector3(3, 1, 1), 1)));  // touching at one point
    EXPECT_TRUE(unit.intersects(Sphere(Vector3(3, 1, 1), 1.01f)));
    EXPECT_TRUE(unit.intersects(Sphere(Vector3(1, 1, 1), 0)));
}

TEST(BoundingVolumes, XMLForms)
{
    BoundingBox box = Box(Vector3(-1, 0, 0.5f), Vector3(2, 3, 4));
    const std::string boxText = Written(box);
    EXPECT_EQ(boxText, "<E>\n  <MIN X=\"-1\" Y=\"0\" Z=\"0.5\"/>\n  <MAX X=\"2\" Y=\"3\" Z=\"4\"/>\n</E>\n");
    BoundingSphere sphere = Sphere(Vector3(1, 2, 3), 0.25f);
    EXPECT_EQ(Written(sphere), "<E RADIUS=\"0.25\">\n  <CENTER X=\"1\" Y=\"2\" Z=\"3\"/>\n</E>\n");

    std::istringstream in(boxText + "<F><MIN X=\"7\"/></F>\n<G RADIUS=\"2\"/>\n");
    Deserializer deserializer(in);
    BoundingBox back;
    ASSERT_TRUE(deserializer.readObject("E", back));
    EXPECT_EQ(back, box);
    // Absent elements and attributes leave their values.
    ASSERT_TRUE(deserializer.readObject("F", back));
    // Only min x became 7; min y, min z and all of max remain from E.
    EXPECT_EQ(back, Box(Vector3(7, 0, 0.5f), Vector3(2, 3, 4)));
    // Starting from a copy of the written sphere lets centre z = 3 show that G, which has no
    // CENTER, left the centre alone.
    BoundingSphere sphereBack = sphere;
    ASSERT_TRUE(deserializer.readObject("G", sphereBack));
    EXPECT_EQ(sphereBack.getRadius(), 2);
    EXPECT_EQ(sphereBack.getCenter()[2], 3);
}

TEST(SubSurface, XMLForm)
{
    TriangleList mesh("mesh", 4, 2);
    SubSurface* sub = mesh.addSubSurface();
    sub->setType(SURFACETYPE_LINESTRIP);
    EXPECT_EQ(Written(*sub), "<E TYPE=\"line_strip\"/>\n");
    sub->createIndices();
    for (uint16_t index : {0, 1, 2})
        sub->getIndices().add(index);
    const std::string text = Written(*sub);
    EXPECT_EQ(text.find("<E TYPE=\"line_strip\">\n  <INDICES DYNAMIC=\"false\" WRITEONLY=\"true\" NUMINDICES=\"3\">"), 0u)
        << text;
    EXPECT_NE(text.find("<![CDATA[\n 0 1 2]]>"), std::string::npos) << text;

    std::istringstream in(text + "<F/>\n<G TYPE=\"no_such_type\"/>\n");
    Deserializer deserializer(in);
    // Built as a point list so that reading TYPE visibly changes it. The read happens between
    // beginElement and endElement, which must pair up before the next element is opened.
    SubSurface back(&mesh, SURFACETYPE_POINTLIST);
    ASSERT_TRUE(deserializer.beginElement("E"));
    back.deserializeWithScene(nullptr, deserializer);
    deserializer.endElement();
    EXPECT_EQ(back.getType(), SURFACETYPE_LINESTRIP);
    ASSERT_EQ(back.getIndices().getSize(), 3u);
    EXPECT_EQ(back.getIndices()[2], 2);

    // Without "TYPE" or with an unknown one the type is the triangle list; without "INDICES"
    // there is no index array.
    for (const char* name : {"F", "G"}) {
        // A fresh SubSurface each time: a missing or unknown TYPE gives the triangle list instead
        // of keeping the constructed type, unlike the volumes above, whose absent values stay.
        SubSurface other(&mesh, SURFACETYPE_POINTLIST);
        ASSERT_TRUE(deserializer.beginElement(name));
        other.deserializeWithScene(nullptr, deserializer);
        deserializer.endElement();
        EXPECT_EQ(other.getType(), SURFACETYPE_TRIANGLELIST);
        EXPECT_FALSE(other.hasIndices());
    }
}
