// The vertex layout of an upload: elements, stride, stream-0 packing and declaration.
#include "ExpectThrow.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Surface.h"
#include "V3D_VertexLayoutD3D.h"
#include "V3D_WeldSurface.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Vantor3D;

namespace {

// Arrays of two vertices for every attribute; a case picks some of them.
struct Arrays {
    // Every array holds two vertices, and the UV, blend-weight and blend-index lists each have
    // eight channels.
    Arrays()
        : positions(2), transformed(2), normals(2), tangents(2), binormals(2), uvCoords(8, UVCoordArray(2)),
          blendWeights(8, BlendWeightArray(2)), blendIndices(8, BlendIndexArray(2))
    {
    }

    // Words such as "P", "T" (transformed), "N", "Tg", "B", "uv3", "w1" (weights), "i0"
    // (blend indices); a leading "d" makes the array dynamic.
    SurfaceArraysD3D pick(const std::string& words)
    {
        SurfaceArraysD3D picked;
        std::istringstream in(words);
        for (std::string word; in >> word;) {
            const bool dynamic = word[0] == 'd';
            const std::string name = dynamic ? word.substr(1) : word;
            DataArray* array = find(picked, name);
            // An unknown word fails the test, but the remaining words are still picked.
            EXPECT_NE(array, nullptr) << word;
            // The flag is set either way, so a word without "d" makes its array static even if an
            // earlier pick made it dynamic.
            if (array)
                array->setDynamic(dynamic);
        }
        return picked;
    }

    DataArray* find(SurfaceArraysD3D& picked, const std::string& name)
    {
        // The channel is the last character read as a digit, so "uv3" gives 3 and "w1" gives 1,
        // while one-letter names get 0.
        const uint32_t c = name.size() > 1 ? uint32_t(name.back() - '0') : 0;
        if (name == "P")
            return picked.positions = &positions;
        if (name == "T")
            return picked.transformed = &transformed;
        if (name == "N")
            return picked.normals = &normals;
        if (name == "Tg")
            return picked.tangents = &tangents;
        if (name == "B")
            return picked.binormals = &binormals;
        // The uv, w and i words are reached only after every exact attribute name has failed to
        // match.
        if (name.compare(0, 2, "uv") == 0)
            return picked.uvCoords[c] = &uvCoords[c];
        if (name[0] == 'w')
            return picked.blendWeights[c] = &blendWeights[c];
        if (name[0] == 'i')
            return picked.blendIndices[c] = &blendIndices[c];
        return nullptr;
    }

    VertexArray positions;
    TransVertexArray transformed;
    NormalArray normals;
    TangentArray tangents;
    BinormalArray binormals;
    std::vector<UVCoordArray> uvCoords;
    std::vector<BlendWeightArray> blendWeights;
    std::vector<BlendIndexArray> blendIndices;
};

// One expected declaration element; the method is D3DDECLMETHOD_DEFAULT in every case, so it is
// not stored here.
struct Expected {
    WORD stream;
    WORD offset;
    D3DDECLTYPE type;
    D3DDECLUSAGE usage;
    BYTE usageIndex;
};

// Prints every field, so a mismatch shows both elements in full and the check needs no operator==
// for the Direct3D struct.
std::string Describe(const D3DVERTEXELEMENT9& e)
{
    std::ostringstream out;
    out << "stream " << e.Stream << " offset " << e.Offset << " type " << int(e.Type) << " method " << int(e.Method)
        << " usage " << int(e.Usage) << " index " << int(e.UsageIndex);
    return out.str();
}

}

TEST(VertexLayoutD3D, StaticAttributesShareStreamZeroAndDynamicOnesHaveTheirOwn)
{
    const D3DDECLTYPE F1 = D3DDECLTYPE_FLOAT1, F2 = D3DDECLTYPE_FLOAT2, F3 = D3DDECLTYPE_FLOAT3,
                      F4 = D3DDECLTYPE_FLOAT4;
    const D3DDECLUSAGE POS = D3DDECLUSAGE_POSITION, NRM = D3DDECLUSAGE_NORMAL, TAN = D3DDECLUSAGE_TANGENT,
                       BIN = D3DDECLUSAGE_BINORMAL, TEX = D3DDECLUSAGE_TEXCOORD, BW = D3DDECLUSAGE_BLENDWEIGHT,
                       BI = D3DDECLUSAGE_BLENDINDICES;
    // Static arrays share stream 0 in a fixed order that does not follow the word order, and the
    // stride counts only stream 0. In the second case that is 12 + 16 + 12 + 12 + 8 + 8 + 4 + 4 +
    // 4 = 80. Each dynamic array sits at offset 0 of its own stream: position 1, normal 2, tangent
    // 3, binormal 4 and UV channel c at 7 + c, so duv1 is stream 8 and duv7 stream 14.
    const struct {
        const char* arrays;
        UINT stride;
        std::vector<Expected> elements;
    } cases[] = {
        {"P N uv0", 32, {{0, 0, F3, POS, 0}, {0, 12, F3, NRM, 0}, {0, 24, F2, TEX, 0}}},
        {"uv3 i0 w1 B w0 Tg T P uv0",
         80,
         {{0, 0, F3, POS, 0},
          {0, 12, F4, POS, 1},
          {0, 28, F3, TAN, 0},
          {0, 40, F3, BIN, 0},
          {0, 52, F2, TEX, 0},
          {0, 60, F2, TEX, 3},
          {0, 68, F1, BW, 0},
          {0, 72, F1, BW, 1},
          {0, 76, F1, BI, 0}}},
        {"dP N duv1 uv0", 20, {{1, 0, F3, POS, 0}, {0, 0, F3, NRM, 0}, {0, 12, F2, TEX, 0}, {8, 0, F2, TEX, 1}}},
        {"P dN dTg dB duv7",
         12,
         {{0, 0, F3, POS, 0}, {2, 0, F3, NRM, 0}, {3, 0, F3, TAN, 0}, {4, 0, F3, BIN, 0}, {14, 0, F2, TEX, 7}}},
        {"T uv0", 24, {{0, 0, F4, POS, 0}, {0, 16, F2, TEX, 0}}},
        {"dP T", 16, {{1, 0, F3, POS, 0}, {0, 0, F4, POS, 1}}},
        {"dP", 0, {{1, 0, F3, POS, 0}}},
        // Blend channels are numbered in order, whichever channels they are.
        {"P w3 w1 i5", 24, {{0, 0, F3, POS, 0}, {0, 12, F1, BW, 0}, {0, 16, F1, BW, 1}, {0, 20, F1, BI, 0}}},
    };
    // Transformed vertices take POSITION index 1 beside positions ("dP T") and index 0 alone ("T
    // uv0"). With only a dynamic position, the stride is 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrays);
        Arrays arrays;
        const VertexLayoutD3D layout(arrays.pick(c.arrays));
        EXPECT_EQ(layout.getStride(), c.stride);
        const std::vector<D3DVERTEXELEMENT9> declaration = layout.getDeclaration();
        // The declaration ends with one extra D3DDECL_END element, hence the + 1.
        ASSERT_EQ(declaration.size(), c.elements.size() + 1);
        for (size_t i = 0; i < c.elements.size(); ++i) {
            const Expected& e = c.elements[i];
            const D3DVERTEXELEMENT9 expected = {
                e.stream, e.offset, e.type, D3DDECLMETHOD_DEFAULT, e.usage, e.usageIndex};
            EXPECT_EQ(Describe(declaration[i]), Describe(expected)) << "element " << i;
        }
        const D3DVERTEXELEMENT9 end = D3DDECL_END();
        EXPECT_EQ(Describe(declaration.back()), Describe(end));
    }
}

TEST(VertexLayoutD3D, StreamZeroHoldsEachVertexsStaticFloatsInDeclarationOrder)
{
    Arrays arrays;
    // Attribute values are numbered 1 to 15, with 100 added for the second vertex, so the expected
    // floats read straight off the packing order.
    for (uint32_t k = 0; k < 2; ++k) {
        const float base = 100.0f * float(k);
        arrays.positions[k] = Vector3(base + 1, base + 2, base + 3);
        arrays.transformed[k] = Vector4(base + 4, base + 5, base + 6, base + 7);
        arrays.normals[k] = Vector3(base + 8, base + 9, base + 10);
        arrays.uvCoords[2][k] = TexCoord2(base + 11, base + 12);
        arrays.blendWeights[0][k] = base + 13;
        arrays.blendWeights[1][k] = base + 14;
        arrays.blendIndices[0][k] = base + 15;
    }
    // Dynamic normals stay out of stream 0.
    const VertexLayoutD3D layout(arrays.pick("i0 w1 dN uv2 w0 T P"));
    // Each vertex packs 3 position, 4 transformed and 2 uv2 floats, then weights 0 and 1 and index
    // 0, making 12 floats. The dynamic normals, values 8 to 10, are absent.
    const std::vector<float> expected = {1,   2,   3,   4,   5,   6,   7,   11,  12,  13,  14,  15,
                                         101, 102, 103, 104, 105, 106, 107, 111, 112, 113, 114, 115};
    // 12 floats of 4 bytes make a 48-byte stride.
    EXPECT_EQ(layout.getStride(), 12 * sizeof(float));
    EXPECT_EQ(layout.packStaticStream(2), expected);
    // Packing one vertex yields only the first 12 floats.
    EXPECT_EQ(layout.packStaticStream(1), std::vector<float>(expected.begin(), expected.begin() + 12));
}

TEST(VertexLayoutD3D, RefusesWhatTheStreamsCannotCarry)
{
    // Construction throws in each case. Without positions or transformed vertices there is nothing
    // to upload, and transformed vertices, blend weights and blend indices are accepted only as
    // static arrays.
    const struct {
        const char* arrays;
        const char* message;
    } cases[] = {
        {"N uv0", "No vertices to upload"},
        {"P dT", "Dynamic transformed vertices are not supported"},
        {"P w0 dw1", "Only static blend weights supported"},
        {"P di0", "Only static blend indices supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrays);
        Arrays arrays;
        const SurfaceArraysD3D picked = arrays.pick(c.arrays);
        // The layout is built inside the lambda, so the expected message has to come from the
        // constructor.
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { VertexLayoutD3D layout(picked); }, c.message));
    }
}

TEST(VertexLayoutD3D, PackingRefusesArraysShorterThanTheVertices)
{
    Arrays arrays;
    // The two-element static arrays cannot fill three vertices, so packing fails instead of
    // reading past them.
    const VertexLayoutD3D layout(arrays.pick("P dN uv0"));
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { layout.packStaticStream(3); },
                                             "Surface arrays are shorter than its vertices"));
    // A dynamic array has a stream of its own, whatever its length.
    arrays.uvCoords[0] = UVCoordArray(3);
    arrays.positions = VertexArray(3);
    const VertexLayoutD3D longer(arrays.pick("P dN uv0"));
    // 3 vertices × (3 position + 2 UV floats) = 15; the two-element dynamic normals are not
    // measured against the vertex count.
    EXPECT_EQ(longer.packStaticStream(3).size(), 15u);
}

TEST(SurfaceArraysD3D, AWeldedUploadReadsTheWeldedArraysWhereWeldingRenumbered)
{
    // UV has channels 0 and 1 here, while blend weights and blend indices exist only at channel 0.
    Surface surface("welded", 4, 3, SURFACETYPE_TRIANGLELIST);
    surface.createIndices();
    surface.createTexIndices();
    surface.createVertices();
    surface.createTransVertices();
    surface.createNormals();
    surface.createTangents();
    surface.createBinormals();
    surface.createUVCoords(0);
    surface.createUVCoords(1);
    surface.createBlendWeights(0);
    surface.createBlendIndices(0);
    // The welded surface stays empty, since the test checks only which array each pointer names.
    WeldedSurface welded;

    // Without a weld, every pointer names the surface's own array, and channels the surface lacks
    // stay null.
    const SurfaceArraysD3D own(surface, nullptr);
    EXPECT_EQ(own.indices, &surface.getIndices());
    EXPECT_EQ(own.positions, &surface.getVertices());
    EXPECT_EQ(own.uvCoords[0], &surface.getUVCoords(0));
    EXPECT_EQ(own.blendWeights[0], &surface.getBlendWeights(0));
    EXPECT_EQ(own.uvCoords[2], nullptr);

    // With a weld, the arrays that welding renumbers come from the welded result, whose single UV
    // array stands for channel 0.
    const SurfaceArraysD3D arrays(surface, &welded);
    EXPECT_EQ(arrays.indices, &welded.indices);
    EXPECT_EQ(arrays.positions, &welded.positions);
    EXPECT_EQ(arrays.normals, &welded.normals);
    EXPECT_EQ(arrays.tangents, &welded.tangents);
    EXPECT_EQ(arrays.uvCoords[0], &welded.uvCoords);
    EXPECT_EQ(arrays.blendWeights[0], &welded.blendWeights[0]);
    EXPECT_EQ(arrays.blendIndices[0], &welded.blendIndices[0]);
    // Welding leaves these in the surface's numbering.
    EXPECT_EQ(arrays.transformed, &surface.getTransVertices());
    EXPECT_EQ(arrays.binormals, &surface.getBinormals());
    EXPECT_EQ(arrays.uvCoords[1], &surface.getUVCoords(1));
    // Blend-weight channel 1 was never created, so it stays null.
    EXPECT_EQ(arrays.blendWeights[1], nullptr);
}
