/*
 * Tests the XML form of the data arrays through Serializer and Deserializer. Each array is written
 * as an element E whose attributes hold the dynamic and write-only flags; some kinds also write a
 * count and CDATA text listing their elements. Written and Read wrap a single object in a
 * document, and Element builds such text by hand. ReadFailure turns a thrown GeneralException into
 * its message, so the tests can check how reading handles a count that disagrees with the text,
 * bad values and loose separators.
 */
#include "V3D_DataArray.h"
#include "V3D_Serialization.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Vantor3D;
using ::testing::HasSubstr;

namespace {

// Writes object as the single element E of a document and returns the text.
template <typename T> std::string Written(T& object)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.writeObject("E", object);
    serializer.writeDocument();
    return out.str();
}

// ASSERT_TRUE in a void helper: a false readObject fails the test but returns only from this
// helper.
template <typename T> void Read(const std::string& text, T& object)
{
    std::istringstream in(text);
    Deserializer deserializer(in);
    ASSERT_TRUE(deserializer.readObject("E", object));
}

// Returns the exception message, or "no error" if reading ended without a GeneralException.
template <typename T> std::string ReadFailure(const std::string& text, T& object)
{
    try {
        Read(text, object);
    } catch (const GeneralException& e) {
        return e.what();
    }
    return "no error";
}

// The newline after the CDATA opening is part of the text, so the values always follow white
// space.
std::string Element(const std::string& attributes, const std::string& cdata)
{
    return "<E" + attributes + "><![CDATA[\n" + cdata + "]]>\n</E>\n";
}

}

TEST(DataArray, FlagsStartStaticAndWriteOnly)
{
    TangentArray tangents(2);
    EXPECT_TRUE(tangents.isActive());
    EXPECT_TRUE(tangents.isStatic());
    EXPECT_FALSE(tangents.isDynamic());
    EXPECT_TRUE(tangents.isWriteOnly());
    EXPECT_FALSE(tangents.isTagged());
    tangents.setDynamic(true);
    // For a tangent array only the flags are written; its two elements do not appear.
    EXPECT_EQ(Written(tangents), "<E DYNAMIC=\"true\" WRITEONLY=\"true\"/>\n");
    EXPECT_EQ(tangents.getSize(), 2u);
    // getData(i) points at the same element as begin() + i.
    EXPECT_EQ(tangents.getData(1), &*(tangents.begin() + 1));
}

TEST(DataArray, FormsWithoutElementsHoldOnlyTheFlags)
{
    const std::string flags = "<E DYNAMIC=\"false\" WRITEONLY=\"true\"/>\n";
    IndexArray indices;
    TransVertexArray transformed(2);
    TangentArray tangents(1);
    BlendWeightArray weights(1);
    BlendIndexArray blendIndices(1);
    BinormalArray binormals(3);
    EXPECT_EQ(Written(indices), flags);
    EXPECT_EQ(Written(transformed), flags);
    EXPECT_EQ(Written(tangents), flags);
    EXPECT_EQ(Written(weights), flags);
    EXPECT_EQ(Written(blendIndices), flags);
    // A binormal array writes neither flags nor elements.
    EXPECT_EQ(Written(binormals), "<E/>\n");

    IndexArray back(4);
    Read(flags, back);
    // Reading text that holds only flags leaves the index array empty.
    EXPECT_TRUE(back.isEmpty());
}

TEST(DataArray, IndexTextRoundTrip)
{
    IndexArray indices;
    // 65535 is the largest 16-bit index.
    for (uint16_t index : {0, 1, 2, 65535})
        indices.add(index);
    const std::string text = Written(indices);
    EXPECT_EQ(text, Element(" DYNAMIC=\"false\" WRITEONLY=\"true\" NUMINDICES=\"4\"", " 0 1 2 65535"));
    IndexArray back;
    // The stale value is replaced, not appended to, so the result holds exactly the four indices
    // read.
    back.add(9);
    Read(text, back);
    ASSERT_EQ(back.getSize(), 4u);
    EXPECT_EQ(back[3], 65535);
    EXPECT_EQ(back[2], 2);

    IndexArray copy;
    copy = back;
    EXPECT_EQ(copy.getSize(), 4u);
    EXPECT_EQ(copy[1], 1);
}

TEST(DataArray, IndexTextAgainstItsCount)
{
    struct Case {
        const char* count;
        const char* cdata;
        size_t size;  // indices read; 0 with an error
        bool fails;
    } cases[] = {
        {"3", " 0 1 2 3", 4, false},
        {"3", " 0 1", 2, true},
        {"0", " 7\t8\n9 ", 3, false},
        {"2", " 4 x 5", 1, true},          // reading stops at the first value that is no index
        {"1", " 65536 1", 0, true},        // not a 16-bit index
        {"4000000000", " 1 2", 2, true},   // a huge count neither allocates nor passes
    };
    // NUMINDICES acts as a lower bound. More values than the count pass (4 with a count of 3),
    // fewer fail with both messages, and a count of 0 accepts any number. Values read before an
    // error stay in the array, so the size is checked in both outcomes.
    for (const Case& c : cases) {
        IndexArray indices;
        const std::string failure =
            ReadFailure(Element(std::string(" NUMINDICES=\"") + c.count + "\"", c.cdata), indices);
        if (c.fails) {
            EXPECT_THAT(failure, HasSubstr("getSize() >= numIndices")) << c.cdata;
            EXPECT_THAT(failure, HasSubstr("Input file is corrupt")) << c.cdata;
        } else {
            EXPECT_EQ(failure, "no error") << c.cdata;
        }
        EXPECT_EQ(indices.getSize(), c.size) << c.cdata;
    }
    IndexArray bad;
    // A count that is not a number fails with only the bare general message.
    EXPECT_EQ(ReadFailure("<E NUMINDICES=\"three\"/>", bad), "General exception");
}

TEST(DataArray, VectorTexts)
{
    VertexArray vertices(2);
    vertices[0] = Vector3(1, 0, 0.5f);
    vertices[1] = Vector3(2, 1, 0);
    EXPECT_EQ(Written(vertices),
              Element(" DYNAMIC=\"false\" WRITEONLY=\"true\" CLIPPING=\"false\" POINTS=\"false\" NUMVERTICES=\"2\"",
                      " 1,0,0.5 2,1,0"));

    // Separators are not checked; white space before numbers and separators is skipped.
    VertexArray read;
    // "7,8" lacks a third value, so two vertices are read, and a NUMVERTICES of 9 raises no error
    // for vertices.
    Read(Element(" NUMVERTICES=\"9\"", " 1,2,3  4 ; 5;6 7,8"), read);
    ASSERT_EQ(read.getSize(), 2u);
    EXPECT_EQ(read[1].y(), 5);
    // Without text the positions stay as they were.
    Read("<E NUMVERTICES=\"5\"/>", read);
    EXPECT_EQ(read.getSize(), 2u);

    NormalArray normals(1);
    normals[0] = Vector3(0, -1, 0.25f);
    NormalArray normalsBack;
    Read(Written(normals), normalsBack);
    ASSERT_EQ(normalsBack.getSize(), 1u);
    EXPECT_EQ(normalsBack[0].z(), 0.25f);
    // Normals, unlike vertices, fail when fewer are read than NUMNORMALS says.
    EXPECT_THAT(ReadFailure(Element(" NUMNORMALS=\"2\"", " 1,2,3"), normalsBack),
                HasSubstr("The input file is corrupt"));

    UVCoordArray uv(2);
    uv[1] = TexCoord2(0.5f, 1);
    EXPECT_THAT(Written(uv), HasSubstr(" 0,0 0.5,1"));
    UVCoordArray uvBack;
    Read(Written(uv), uvBack);
    ASSERT_EQ(uvBack.getSize(), 2u);
    EXPECT_EQ(uvBack[1].u(), 0.5f);
    // The lone trailing 5 is not a whole coordinate, so fewer than three coordinates are read and
    // the count check fails.
    const std::string failure = ReadFailure(Element(" NUMCOORDS=\"3\"", " 1,2 3,4 5"), uvBack);
    EXPECT_THAT(failure, HasSubstr("m_uvCoords.size() >= numCoords"));
    EXPECT_EQ(uvBack.getSize(), 2u);
}
