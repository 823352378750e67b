// Welding a surface whose texture coordinates have indices of their own.
#include "ExpectThrow.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Surface.h"
#include "V3D_WeldSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Vantor3D;

namespace {

// Each value encodes the old vertex p, texture index t or channel c, as in Position(3) = (3, 13,
// 23), so a welded value shows which source entry it came from.
Vector3 Position(uint32_t p) { return Vector3(float(p), 10.0f + float(p), 20.0f + float(p)); }
Vector3 Normal(uint32_t p) { return Vector3(0, float(p), 1); }
Vector3 Tangent(uint32_t p) { return Vector3(1, 0, float(p)); }
TexCoord2 UV(uint32_t t) { return TexCoord2(0.1f * float(t), 1.0f - 0.1f * float(t)); }
float Weight(uint32_t c, uint32_t p) { return 0.5f * float(c) + 0.01f * float(p); }
// BlendIndex(1, 3) is 13: ten per channel plus the vertex number.
float BlendIndex(uint32_t c, uint32_t p) { return float(10 * c + p); }

// Eight vertices and eight texture coordinates, each value telling its number; the two
// triangles (0 1 2) (0 2 3) use vertex 0 with texture indices 5 and 7 and vertex 1 with 6.
std::unique_ptr<Surface> TexturedQuad()
{
    // The surface has 8 vertices and 6 indices. Vertices 4 to 7 and texture coordinates 0, 1 and 4
    // are never referenced, so they must not appear in the result.
    std::unique_ptr<Surface> surface(new Surface("quad", 8, 6, SURFACETYPE_TRIANGLELIST));
    surface->createIndices();
    surface->createTexIndices();
    surface->createVertices();
    surface->createNormals();
    surface->createTangents();
    surface->createUVCoords(0);
    // There are two blend channels, so the test can also check that channel 2 stays empty.
    for (uint32_t c = 0; c < 2; ++c) {
        surface->createBlendWeights(c);
        surface->createBlendIndices(c);
    }
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    // The position and texture pairs are (0,5) (1,6) (2,2) (0,7) (2,2) (3,3): five distinct pairs,
    // with (2,2) shared by both triangles.
    const uint16_t texIndices[] = {5, 6, 2, 7, 2, 3};
    for (uint32_t i = 0; i < 6; ++i) {
        surface->getIndices()[i] = indices[i];
        surface->getTexIndices()[i] = texIndices[i];
    }
    for (uint32_t v = 0; v < 8; ++v) {
        surface->getVertices()[v] = Position(v);
        surface->getNormals()[v] = Normal(v);
        surface->getTangents()[v] = Tangent(v);
        surface->getUVCoords(0)[v] = UV(v);
        for (uint32_t c = 0; c < 2; ++c) {
            surface->getBlendWeights(c)[v] = Weight(c, v);
            surface->getBlendIndices(c)[v] = BlendIndex(c, v);
        }
    }
    return surface;
}

void ExpectEqual(const Vector3& actual, const Vector3& expected, uint32_t n, const char* what)
{
    // Compares exactly, as the test expects welded values to be the source values unchanged.
    EXPECT_TRUE(actual.x() == expected.x() && actual.y() == expected.y() && actual.z() == expected.z())
        << what << " of vertex " << n;
}

}

TEST(WeldSurface, EachPositionAndTextureIndexPairBecomesOneVertex)
{
    std::unique_ptr<Surface> surface = TexturedQuad();
    const WeldedSurface welded = WeldSurface(*surface);

    // Old vertex and texture index of each new vertex: per old vertex, the latest use first.
    const struct {
        uint32_t p;
        uint32_t t;
    } vertices[] = {{0, 7}, {0, 5}, {1, 6}, {2, 2}, {3, 3}};
    // New vertices follow the old vertex number, and for vertex 0 texture index 7 (used at index
    // 3) comes before 5 (used at index 0).
    ASSERT_EQ(welded.vertexCount, 5u);
    ASSERT_EQ(welded.positions.getSize(), 5u);
    ASSERT_EQ(welded.normals.getSize(), 5u);
    ASSERT_EQ(welded.tangents.getSize(), 5u);
    ASSERT_EQ(welded.uvCoords.getSize(), 5u);
    for (uint32_t n = 0; n < 5; ++n) {
        // Normals, tangents and blend values follow the old vertex p, and only the UV follows the
        // texture index t.
        const uint32_t p = vertices[n].p;
        const uint32_t t = vertices[n].t;
        ExpectEqual(welded.positions[n], Position(p), n, "position");
        ExpectEqual(welded.normals[n], Normal(p), n, "normal");
        ExpectEqual(welded.tangents[n], Tangent(p), n, "tangent");
        EXPECT_EQ(welded.uvCoords[n].u(), UV(t).u()) << "u of vertex " << n;
        EXPECT_EQ(welded.uvCoords[n].v(), UV(t).v()) << "v of vertex " << n;
        for (uint32_t c = 0; c < 2; ++c) {
            ASSERT_EQ(welded.blendWeights[c].getSize(), 5u);
            ASSERT_EQ(welded.blendIndices[c].getSize(), 5u);
            EXPECT_EQ(welded.blendWeights[c][n], Weight(c, p)) << "weight " << c << " of vertex " << n;
            EXPECT_EQ(welded.blendIndices[c][n], BlendIndex(c, p)) << "blend index " << c << " of vertex " << n;
        }
    }
    const std::vector<uint16_t> indices(welded.indices.begin(), welded.indices.end());
    // Pair (0,5) became vertex 1, (1,6) became 2, (2,2) became 3, (0,7) became 0 and (3,3) became
    // 4, which gives 1 2 3 0 3 4.
    EXPECT_EQ(indices, (std::vector<uint16_t>{1, 2, 3, 0, 3, 4}));
    EXPECT_EQ(welded.blendWeights[2].getSize(), 0u) << "channels the surface lacks stay empty";
}

TEST(WeldSurface, AnEmptyTextureIndexArrayWeldsWithTheIndices)
{
    Surface surface("plain", 4, 6, SURFACETYPE_TRIANGLELIST);
    surface.createIndices();
    surface.createTexIndices();
    // With the texture indices emptied, each index serves as its own texture index, so the pairs
    // are (v, v) and the numbering is kept.
    surface.getTexIndices().clear();
    surface.createVertices();
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i = 0; i < 6; ++i)
        surface.getIndices()[i] = indices[i];
    for (uint32_t v = 0; v < 4; ++v)
        surface.getVertices()[v] = Position(v);

    const WeldedSurface welded = WeldSurface(surface);
    EXPECT_EQ(welded.vertexCount, 4u);
    const std::vector<uint16_t> weldedIndices(welded.indices.begin(), welded.indices.end());
    EXPECT_EQ(weldedIndices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    for (uint32_t n = 0; n < 4; ++n)
        ExpectEqual(welded.positions[n], Position(n), n, "position");
    // The surface has no UV array, so the welded result has none.
    EXPECT_EQ(welded.uvCoords.getSize(), 0u);
    // Welding wrote to the surface itself, and its texture index array now holds all six entries.
    EXPECT_EQ(surface.getTexIndices().getSize(), 6u) << "the texture indices became a copy of the indices";
}

TEST(WeldSurface, RefusesWhatItCannotWeld)
{
    // Three vertices, each with a texture coordinate, drawn as (0 1 2) with texture indices (0 1 2).
    auto triangle = [] {
        std::unique_ptr<Surface> surface(new Surface("triangle", 3, 3, SURFACETYPE_TRIANGLELIST));
        surface->createIndices();
        surface->createTexIndices();
        surface->createUVCoords(0);
        for (uint16_t i = 0; i < 3; ++i) {
            surface->getIndices()[i] = i;
            surface->getTexIndices()[i] = i;
        }
        return surface;
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<Surface>()> make;
        const char* message;
    } cases[] = {
        {"index beyond the vertices",
         [&] {
             auto surface = triangle();
             // Index 3 on a three-vertex surface is one past the end.
             surface->getIndices()[2] = 3;
             return surface;
         },
         "Index beyond the surface's vertices"},
        {"texture index beyond the coordinates",
         [&] {
             auto surface = triangle();
             surface->getTexIndices()[2] = 3;
             return surface;
         },
         "Texture index beyond the texture coordinates"},
        {"texture indices of another count",
         [&] {
             auto surface = triangle();
             // This leaves two texture indices for three indices.
             surface->getTexIndices().resize(2);
             return surface;
         },
         "Texture indices do not match the indices"},
        {"more welded vertices than 16-bit indices reach",
         [] {
             // 257 vertices, each used with 256 texture indices: 65792 pairs.
             std::unique_ptr<Surface> surface(new Surface("many", 257, 257 * 256, SURFACETYPE_POINTLIST));
             surface->createIndices();
             surface->createTexIndices();
             for (uint32_t i = 0; i < 257 * 256; ++i) {
                 // Vertex i / 256 runs from 0 to 256 and texture index i % 256 from 0 to 255. All
                 // 65792 pairs are distinct, which is more than the 65536 vertices that 16-bit
                 // indices can number.
                 surface->getIndices()[i] = uint16_t(i / 256);
                 surface->getTexIndices()[i] = uint16_t(i % 256);
             }
             return surface;
         },
         "Welded surface has too many vertices for 16-bit indices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Surface> surface = c.make();
        // Each case's surface must make WeldSurface throw a GeneralException carrying the listed
        // message.
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { WeldSurface(*surface); }, c.message));
    }
}
