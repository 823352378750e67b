/*
 * Tests for the binary side file of a triangle surface. Files are built by hand from little-endian
 * chunks (id, content size, child count, then content, with children nested inside the parent's
 * content). Save writes a surface through BinSerializer so it can be compared with golden bytes.
 * Load mirrors how a model is read: the binary chunk first, then the XML SURFACE element, whose
 * counts and sub-surfaces adjust what the chunk supplied. Other tests check round trips, and check
 * that every truncation or malformed count ends in an exception whose text contains "Input file is
 * corrupt".
 */
#include "V3D_BinSerialization.h"
#include "V3D_Serialization.h"
#include "V3D_SubSurface.h"
#include "V3D_TriangleList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace Vantor3D;
using ::testing::HasSubstr;

namespace {

typedef std::vector<uint8_t> Bytes;

// Little-endian building blocks of a hand-made file.
void U32(Bytes& bytes, uint32_t value)
{
    // Least significant byte first, so 0xE0000001 is pushed as 01 00 00 E0.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}
void U16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}
void F32(Bytes& bytes, float value)
{
    // memcpy moves the float's bit pattern into an integer without aliasing, so the float is
    // written exactly as stored in memory, low byte first.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    U32(bytes, bits);
}
// The chunk header is always 12 bytes (id, size of content, child count), so a chunk takes 12 +
// content.size() bytes. numChilds only records a count; the children themselves must already be
// inside content.
void AddChunk(Bytes& bytes, uint32_t id, const Bytes& content, uint32_t numChilds = 0)
{
    U32(bytes, id);
    U32(bytes, uint32_t(content.size()));
    U32(bytes, numChilds);
    bytes.insert(bytes.end(), content.begin(), content.end());
}
// Takes 4 bytes for the count plus 2 per index, so six indices give 16 bytes.
Bytes IndexContent(std::initializer_list<uint16_t> indices)
{
    Bytes content;
    U32(content, uint32_t(indices.size()));
    for (uint16_t index : indices)
        U16(content, index);
    return content;
}
// Takes 4 bytes for the count plus 12 per vector, so four positions give 52 bytes.
Bytes VectorContent(std::initializer_list<Vector3> vectors)
{
    Bytes content;
    U32(content, uint32_t(vectors.size()));
    for (const Vector3& v : vectors) {
        F32(content, v.x());
        F32(content, v.y());
        F32(content, v.z());
    }
    return content;
}

// P3 has z = 0.5, so the quad is not flat and a stored z can be told apart from a computed one.
const Vector3 P0(0, 0, 0), P1(1, 0, 0), P2(0, 1, 0), P3(1, 1, 0.5f);

// A quad of two triangles with indices and positions only.
Bytes QuadFile()
{
    // Layout: file header at bytes 0..11 (byte 8 is the low byte of the child count), index chunk
    // header at 12..23 (byte 16 is the low byte of its size), 16 bytes of indices, then a 64-byte
    // position chunk, for 104 bytes in total.
    Bytes children;
    AddChunk(children, 0xE0000001, IndexContent({0, 1, 2, 2, 1, 3}));
    AddChunk(children, 0xE0000004, VectorContent({P0, P1, P2, P3}));
    Bytes file;
    AddChunk(file, 0xDEADBEEF, children, 2);
    return file;
}

Bytes Save(Surface& surface)
{
    // The serializer lives in its own block, so it is destroyed before the stream's contents are
    // taken.
    std::ostringstream out(std::ios::binary);
    {
        BinSerializer serializer(out);
        serializer.writeChunk(0xDEADBEEF, surface);
    }
    const std::string text = out.str();
    return Bytes(text.begin(), text.end());
}

std::string SaveXML(Surface& surface)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.writeObject("SURFACE", surface);
    serializer.writeDocument();
    return out.str();
}

// As a model loads its surface: the side file first, then the XML form.
Ptr<TriangleList> Load(const Bytes& file, const std::string& xml = "<SURFACE/>")
{
    // The surface starts with no vertices or triangles, so everything comes from the chunk and
    // then the XML. beginElement must succeed before deserializeWithScene, which here gets a null
    // scene.
    Ptr<TriangleList> surface(new TriangleList("quad", 0, 0));
    std::istringstream in(std::string(file.begin(), file.end()), std::ios::binary);
    BinDeserializer deserializer(in);
    deserializer.readChunk(0xDEADBEEF, *surface);
    std::istringstream xmlIn(xml);
    Deserializer xmlDeserializer(xmlIn);
    EXPECT_TRUE(xmlDeserializer.beginElement("SURFACE"));
    surface->deserializeWithScene(nullptr, xmlDeserializer);
    return surface;
}

// Copies the whole index array, which can be longer than getNumIndices() once sub-surface indices
// are appended.
std::vector<uint16_t> Indices(IndexArray& indices) { return std::vector<uint16_t>(indices.begin(), indices.end()); }

// Returns the exception text so HasSubstr checks can show the actual message, or "no error" when
// loading succeeds.
std::string LoadFailure(const Bytes& file, const std::string& xml = "<SURFACE/>")
{
    try {
        Load(file, xml);
    } catch (const ExceptionBase& e) {
        return e.what();
    }
    return "no error";
}

}

TEST(SurfaceFile, GoldenLayout)
{
    TriangleList surface("quad", 4, 2);
    surface.createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES | SURFACEARRAY_NORMALS | SURFACEARRAY_UVCOORDS |
                         SURFACEARRAY_TANGENTS | SURFACEARRAY_BINORMALS | SURFACEARRAY_TRANSVERTICES);
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    std::copy(indices, indices + 6, surface.indicesBegin());
    const Vector3 positions[] = {P0, P1, P2, P3};
    std::copy(positions, positions + 4, surface.verticesBegin());
    surface.getNormals()[3] = Vector3(0, 0, -1);
    surface.getUVCoords(0)[1] = TexCoord2(1, 0.25f);
    surface.createTexIndices();
    surface.getTexIndices()[5] = 3;
    surface.createAuxIndices();
    surface.getAuxIndices().resize(1);
    surface.getAuxIndices()[0] = 65535;
    // Set 1 exists after this call, yet the golden file below has a single coordinate chunk.
    surface.createUVCoords(1);  // only set 0 goes to the file

    Bytes children;
    AddChunk(children, 0xE0000001, IndexContent({0, 1, 2, 2, 1, 3}));
    // Texture indices start at zero and only [5] was set to 3.
    AddChunk(children, 0xE0000002, IndexContent({0, 0, 0, 0, 0, 3}));
    AddChunk(children, 0xE0000003, IndexContent({65535}));
    AddChunk(children, 0xE0000004, VectorContent({P0, P1, P2, P3}));
    AddChunk(children, 0xE0000005, VectorContent({Vector3(), Vector3(), Vector3(), Vector3(0, 0, -1)}));
    // The coordinate chunk is a count of 4 followed by four (u, v) float pairs. Only vertex 1
    // holds (1, 0.25).
    Bytes uv;
    U32(uv, 4);
    for (float value : {0.f, 0.f, 1.f, 0.25f, 0.f, 0.f, 0.f, 0.f})
        F32(uv, value);
    AddChunk(children, 0xE000000A, uv);
    Bytes golden;
    // Six children: indices, texture indices, aux indices, positions, normals and coordinates.
    // Tangents, binormals and transformed vertices are not written.
    AddChunk(golden, 0xDEADBEEF, children, 6);
    EXPECT_EQ(Save(surface), golden);
    // 12 file header + 6 × 12 child headers + 16 indices + 16 texture indices + 6 aux (4 + 2) + 52
    // positions + 52 normals + 36 coordinates (4 + 4 × 8) = 262 bytes.
    EXPECT_EQ(golden.size(), 12u + 6 * 12 + 16 + 16 + 6 + 52 + 52 + 36);

    // Reading takes indices, texture indices and positions; normals and coordinates are made.
    Ptr<TriangleList> back = Load(golden, "<SURFACE/>");
    EXPECT_EQ(Indices(back->getIndices()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(Indices(back->getTexIndices()), (std::vector<uint16_t>{0, 0, 0, 0, 0, 3}));
    // The aux chunk is in the file but is not turned into an array on reading.
    EXPECT_FALSE(back->hasAuxIndices());
    EXPECT_EQ(back->getNumVertices(), 4u);
    EXPECT_EQ(back->getNumIndices(), 6u);
    EXPECT_EQ(back->getNumTriangles(), 2u);
    EXPECT_EQ(back->getVertices()[3].z(), 0.5f);
    EXPECT_GT(back->getNormals()[3].z(), 0);  // computed, not the stored (0, 0, -1)
    EXPECT_EQ(back->getUVCoords(0)[1].u(), 1);  // cylindrical: x at the box's max
    EXPECT_EQ(back->getUVCoords(0)[1].v(), 0);
    // Neither array is in the file, and loading does not create them.
    EXPECT_FALSE(back->hasTransVertices());
    EXPECT_FALSE(back->hasBinormals());
}

TEST(SurfaceFile, PositionsOnlyAndStoredTangents)
{
    // Two vertices, no triangles and only a position array, so the file holds one chunk of two
    // zero vectors (P0 is the origin).
    TriangleList surface("points", 2, 0);
    surface.createVertices();
    const Bytes file = Save(surface);
    Bytes golden;
    Bytes child;
    AddChunk(child, 0xE0000004, VectorContent({P0, P0}));
    AddChunk(golden, 0xDEADBEEF, child, 1);
    EXPECT_EQ(file, golden);
    Ptr<TriangleList> back = Load(file);
    // With no index chunk, an index array still exists after loading, but it is empty.
    EXPECT_TRUE(back->hasIndices());
    EXPECT_TRUE(back->getIndices().isEmpty());
    EXPECT_EQ(back->getNumVertices(), 2u);

    // Tangent and binormal chunks only create their arrays, zero per vertex.
    Bytes children;
    AddChunk(children, 0xE0000001, IndexContent({0, 1, 2}));
    AddChunk(children, 0xE0000004, VectorContent({P0, P1, P2}));
    AddChunk(children, 0xE0000006, VectorContent({P1, P1, P1}));
    // A binormal chunk with no content at all is still accepted, and its array is sized by the
    // vertex count (3 here).
    AddChunk(children, 0xE0000007, Bytes());
    Bytes withTangents;
    AddChunk(withTangents, 0xDEADBEEF, children, 4);
    back = Load(withTangents);
    ASSERT_EQ(back->getNumTangents(), 3u);
    EXPECT_EQ(back->getTangents()[0].x(), 0);
    EXPECT_EQ(back->getNumBinormals(), 3u);
}

TEST(SurfaceFile, CountsAndSubSurfacesFromTheXML)
{
    const std::string subSurfaces = "<SUBSURFACE><INDICES><![CDATA[ 0 1 2]]></INDICES></SUBSURFACE>"
                                    "<SUBSURFACE TYPE=\"triangle_list\"><INDICES><![CDATA[ 2 3 0]]></INDICES></SUBSURFACE>";
    Bytes children;
    AddChunk(children, 0xE0000001, IndexContent({0, 1, 2}));
    AddChunk(children, 0xE0000004, VectorContent({P0, P1, P2, P3}));
    Bytes file;
    AddChunk(file, 0xDEADBEEF, children, 2);

    Ptr<TriangleList> surface = Load(file, "<SURFACE NUMTRIANGLES=\"7\">" + subSurfaces + "</SURFACE>");
    // Each sub-surface's indices are appended after the surface's own three, giving 3 + 3 + 3 = 9
    // stored indices. Both forms count, with or without TYPE.
    EXPECT_EQ(Indices(surface->getIndices()), (std::vector<uint16_t>{0, 1, 2, 0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(surface->getNumIndices(), 3u);
    EXPECT_EQ(surface->getNumTriangles(), 1u);  // from the index count, whatever NUMTRIANGLES says
    EXPECT_EQ(std::distance(surface->subSurfacesBegin(), surface->subSurfacesEnd()), 2);

    // MAXINDICES=9 brings all nine indices into use: 3 triangles, whatever NUMTRIANGLES says.
    surface = Load(file, "<SURFACE MAXINDICES=\"9\" NUMTRIANGLES=\"1\">" + subSurfaces + "</SURFACE>");
    EXPECT_EQ(surface->getNumTriangles(), 3u);
    // The triangles are (0,1,2), (0,1,2) and (2,3,0). Their distinct edges are 0-1, 1-2, 2-0, 2-3
    // and 3-0, which makes 5.
    EXPECT_EQ(surface->edgesEnd() - surface->edgesBegin(), 5);

    // MAXVERTICES=3 uses only three of the four stored positions, and the computed normals follow
    // that count.
    surface = Load(file, "<SURFACE MAXVERTICES=\"3\"/>");
    EXPECT_EQ(surface->getNumVertices(), 3u);
    EXPECT_EQ(surface->getNormals().getSize(), 3u);

    // The bounding volumes are read, and the triangles grow them from there.
    surface = Load(file, "<SURFACE><BOUNDBOX><MIN X=\"-5\" Y=\"0\" Z=\"0\"/></BOUNDBOX>"
                         "<BOUNDSPHERE RADIUS=\"10\"/></SURFACE>");
    EXPECT_EQ(surface->getBoundingBox().getMin().x(), -5);
    // The max z of 0.5 belongs to P3, although no index names vertex 3 in this file.
    EXPECT_EQ(surface->getBoundingBox().getMax().z(), 0.5f);
    EXPECT_EQ(surface->getBoundingSphere().getRadius(), 10);

    // A sub-surface without indices cannot be taken over.
    EXPECT_THAT(LoadFailure(file, "<SURFACE><SUBSURFACE/></SURFACE>"), HasSubstr("null-pointer"));
}

TEST(SurfaceFile, RoundTripsAreLossless)
{
    Bytes children;
    AddChunk(children, 0xE0000001, IndexContent({0, 1, 2}));
    AddChunk(children, 0xE0000004, VectorContent({P0, P1, P2, P3}));
    Bytes file;
    AddChunk(file, 0xDEADBEEF, children, 2);
    const std::string xml = "<SURFACE NAME=\"quad\" TYPE=\"triangle_list\" MAXINDICES=\"6\">"
                            "<SUBSURFACE><INDICES><![CDATA[ 2 1 3]]></INDICES></SUBSURFACE></SURFACE>";

    // Three indices come from the chunk and three from the sub-surface, and MAXINDICES=6 makes all
    // six count: two triangles.
    Ptr<TriangleList> first = Load(file, xml);
    const Bytes firstFile = Save(*first);
    const std::string firstXML = SaveXML(*first);
    // The side file keeps only the surface's own indices (its first chunk, 22 bytes).
    EXPECT_EQ(Bytes(firstFile.begin() + 12, firstFile.begin() + 34), Bytes(file.begin() + 12, file.begin() + 34));
    // The XML carries the counts that the side file's shorter index chunk cannot.
    EXPECT_THAT(firstXML, HasSubstr("MAXVERTICES=\"4\" MAXINDICES=\"6\""));
    EXPECT_THAT(firstXML, HasSubstr("NUMTRIANGLES=\"2\""));

    // Loading the saved pair must rebuild the same six indices. Saving it again must then
    // reproduce both outputs byte for byte, so a second round trip changes nothing.
    Ptr<TriangleList> second = Load(firstFile, firstXML);
    EXPECT_EQ(Indices(second->getIndices()), Indices(first->getIndices()));
    EXPECT_EQ(Indices(second->getIndices()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(second->getNumIndices(), first->getNumIndices());
    EXPECT_EQ(second->getNumVertices(), first->getNumVertices());
    EXPECT_EQ(second->getNumTriangles(), 2u);
    EXPECT_EQ(Save(*second), firstFile);
    EXPECT_EQ(SaveXML(*second), firstXML);
}

TEST(SurfaceFile, TruncationAtEveryByteThrows)
{
    const Bytes file = QuadFile();
    // The full 104-byte file loads, so any failure below is caused only by the missing bytes.
    ASSERT_EQ(Indices(Load(file)->getIndices()).size(), 6u);
    // Every prefix from 0 to 103 bytes is tried, which covers cuts inside headers, counts and
    // values.
    for (size_t size = 0; size < file.size(); ++size) {
        const Bytes truncated(file.begin(), file.begin() + size);
        EXPECT_THAT(LoadFailure(truncated), HasSubstr("Input file is corrupt")) << "truncated to " << size << " bytes";
    }
}

TEST(SurfaceFile, MalformedInputsThrow)
{
    const auto quadWith = [](const Bytes& indices, const Bytes& positions) {
        Bytes children;
        AddChunk(children, 0xE0000001, indices);
        AddChunk(children, 0xE0000004, positions);
        Bytes file;
        AddChunk(file, 0xDEADBEEF, children, 2);
        return file;
    };
    const Bytes positions = VectorContent({P0, P1, P2, P3});
    // Declares 0xFFFFFFFF indices, but only one follows.
    Bytes hugeCount;
    U32(hugeCount, 0xFFFFFFFF);
    U16(hugeCount, 1);
    Bytes countPastChunk = IndexContent({0, 1, 2});
    // The count's low byte becomes 4, but only three indices (6 bytes) follow.
    countPastChunk[0] = 4;
    Bytes hugeVectorCount;
    // 0x40000000 × 12 bytes is 0x300000000, which does not fit in 32 bits. The content holds only
    // the count.
    U32(hugeVectorCount, 0x40000000);
    Bytes texPastCoords;
    {
        Bytes children;
        AddChunk(children, 0xE0000001, IndexContent({0, 1, 2}));
        // Texture index 4 with only four coordinate slots (0..3).
        AddChunk(children, 0xE0000002, IndexContent({0, 1, 4}));
        AddChunk(children, 0xE0000004, VectorContent({P0, P1, P2, P3}));
        AddChunk(texPastCoords, 0xDEADBEEF, children, 3);
    }
    Bytes shortTexIndices;
    {
        Bytes children;
        AddChunk(children, 0xE0000001, IndexContent({0, 1, 2, 2, 1, 3}));
        // Three texture indices against six indices.
        AddChunk(children, 0xE0000002, IndexContent({0, 1, 2}));
        AddChunk(children, 0xE0000004, VectorContent({P0, P1, P2, P3}));
        AddChunk(shortTexIndices, 0xDEADBEEF, children, 3);
    }
    Bytes childPastParent = QuadFile();
    // The size goes from 16 to 255, past the parent's 92 content bytes (12 + 16 + 12 + 52).
    childPastParent[16] = 0xFF;  // the index chunk's size
    Bytes tooManyChildren = QuadFile();
    // The child count goes from 2 to 3, but the parent's bytes end after two children.
    tooManyChildren[8] = 3;

    // The XML in each case matters too. MAXVERTICES=3 rules out index 3, MAXVERTICES=5 exceeds the
    // 4 positions, MAXINDICES=7 exceeds the 6 indices, and sub-surface index 9 exceeds the 4
    // vertices.
    const struct {
        const char* name;
        Bytes file;
        std::string xml;
    } cases[] = {
        {"huge index count", quadWith(hugeCount, positions), "<SURFACE/>"},
        {"index count past its chunk", quadWith(countPastChunk, positions), "<SURFACE/>"},
        {"huge vector count", quadWith(IndexContent({0, 1, 2}), hugeVectorCount), "<SURFACE/>"},
        {"child past its parent", childPastParent, "<SURFACE/>"},
        {"more children than bytes", tooManyChildren, "<SURFACE/>"},
        {"index past the vertices", quadWith(IndexContent({0, 1, 4}), positions), "<SURFACE/>"},
        {"index past MAXVERTICES", quadWith(IndexContent({0, 1, 3}), positions), "<SURFACE MAXVERTICES=\"3\"/>"},
        {"MAXVERTICES past the positions", QuadFile(), "<SURFACE MAXVERTICES=\"5\"/>"},
        {"MAXINDICES past the indices", QuadFile(), "<SURFACE MAXINDICES=\"7\"/>"},
        {"huge MAXINDICES", QuadFile(), "<SURFACE MAXINDICES=\"4294967295\"/>"},
        {"texture index past the coordinates", texPastCoords, "<SURFACE/>"},
        {"fewer texture indices than indices", shortTexIndices, "<SURFACE/>"},
        {"sub-surface index past the vertices", QuadFile(),
         "<SURFACE><SUBSURFACE><INDICES><![CDATA[ 0 9 1]]></INDICES></SUBSURFACE></SURFACE>"},
    };
    // The case name is streamed into the failure message so a mismatch shows which input did not
    // throw.
    for (const auto& c : cases) {
        const std::string failure = LoadFailure(c.file, c.xml);
        EXPECT_THAT(failure, HasSubstr("Input file is corrupt")) << c.name;
    }
}
