/*
 * Tests the chunked binary format. Each chunk is a 12-byte header of three 32-bit words
 * (identifier, body size in bytes, child count) followed by raw data or by child chunks, whose
 * headers count toward the parent's size. The Serializable test types write through
 * BinSerializer::writeChunk and read back through BinDeserializer, which finds, enters and leaves
 * chunks by identifier. The tests cover the exact byte layout, the placeholder header an
 * interrupted write leaves, reading children in any order, and the rejection of malformed input
 * with "Input file is corrupt".
 */
#include "V3D_BinSerialization.h"
#include "V3D_Math.h"
#include "V3D_Serializable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace Vantor3D;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Writes raw bytes, or children of its own, into its chunk.
struct Node : Serializable {
    // Children are held by pointer, so they must outlive the write.
    std::vector<uint8_t> raw;
    std::vector<std::pair<uint32_t, Node*>> children;
    void serializeBinary(BinSerializer& out) override
    {
        if (!raw.empty())
            out.writeBytes(raw.data(), raw.size());
        for (auto& child : children)
            out.writeChunk(child.first, *child.second);
    }
};

struct Indices : Serializable {
    std::vector<uint16_t> indices;
    std::vector<Vector3> vertices;
    uint32_t tag = 0;
    void serializeBinary(BinSerializer& out) override
    {
        out.writeInt32(tag);
        out.writeVector(indices);
        out.writeVector(vertices);
    }
    // Reads the fields in the order serializeBinary writes them.
    void deserializeBinary(BinDeserializer& in) override
    {
        in.readInt32(tag);
        in.readVector(indices);
        in.readVector(vertices);
    }
};

struct Word : Serializable {
    uint32_t value = 0;
    void serializeBinary(BinSerializer& out) override { out.writeInt32(value); }
    void deserializeBinary(BinDeserializer& in) override { in.readInt32(value); }
};

struct Parent : Serializable {
    Word first, second;
    void serializeBinary(BinSerializer& out) override
    {
        out.writeChunk(0x10, first);
        out.writeChunk(0x20, second);
    }
};

std::vector<uint32_t> Words(const std::string& bytes)
{
    // Reads the bytes as host-order words, dropping a trailing partial word.
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Writes one top-level chunk into a string.
template <typename T> std::string Write(uint32_t id, T& object)
{
    std::stringstream out;
    BinSerializer writer(out);
    writer.writeChunk(id, object);
    return out.str();
}

// Builds the expected header bytes for comparison.
std::string Header(uint32_t id, uint32_t size, uint32_t childs)
{
    std::string bytes(12, '\0');
    const uint32_t words[] = {id, size, childs};
    std::memcpy(&bytes[0], words, 12);
    return bytes;
}

}

TEST(ChunkFiles, ByteLayout)
{
    Node empty;
    // An empty chunk is just its header: identifier 7, size 0, no children.
    EXPECT_THAT(Words(Write(7, empty)), ElementsAre(7u, 0u, 0u));

    Node a, b, parent;
    a.raw.assign(8, 0xAA);
    b.raw.assign(20, 0xBB);
    parent.children = {{1, &a}, {2, &b}};
    const std::string bytes = Write(0x1234, parent);
    ASSERT_EQ(bytes.size(), 64u);
    // Size 52 is the two child chunks with their headers: (12 + 8) + (12 + 20), with 2 children;
    // 12 + 52 makes the 64 bytes.
    EXPECT_EQ(bytes.substr(0, 12), Header(0x1234, 52, 2));
    EXPECT_EQ(bytes.substr(12, 12), Header(1, 8, 0));
    EXPECT_EQ(bytes.substr(24, 8), std::string(8, '\xAA'));
    EXPECT_EQ(bytes.substr(32, 12), Header(2, 20, 0));
    EXPECT_EQ(bytes.substr(44), std::string(20, '\xBB'));

    std::stringstream out;
    BinSerializer writer(out);
    writer.writeInt32(0x01020304);
    writer.writeInt16(0x0506);
    writer.writeInt8(0x07);
    writer.writeVector(std::vector<uint16_t>());
    writer.writeVector(std::vector<TexCoord2>{TexCoord2(1, 2)});
    // 4 + 2 + 1 for the integers, then a zero count for the empty vector, then a count of one and
    // two floats: 23 bytes.
    EXPECT_EQ(writer.getPosition(), 4 + 2 + 1 + 4 + 4 + 8);
    const std::string raw = out.str();
    // Integers are written little-endian, and an empty vector writes only its four-byte zero
    // count.
    EXPECT_EQ(raw.substr(0, 11), std::string("\x04\x03\x02\x01\x06\x05\x07\0\0\0\0", 11));
    EXPECT_EQ(raw.substr(11, 4), std::string("\x01\0\0\0", 4));
    float uv[2];
    std::memcpy(uv, raw.data() + 15, 8);
    EXPECT_EQ(uv[1], 2.0f);
}

TEST(ChunkFiles, InterruptedWriteLeavesPlaceholders)
{
    struct Failing : Serializable {
        void serializeBinary(BinSerializer& out) override
        {
            out.writeInt32(5);
            throw GeneralException("disk full");
        }
    } failing;
    std::stringstream out;
    {
        BinSerializer writer(out);
        EXPECT_THROW(writer.writeChunk(3, failing), GeneralException);
    }
    // The header stays as its three placeholder words when the chunk does not finish, followed by
    // the 5 already written.
    EXPECT_THAT(Words(out.str()), ElementsAre(0xBABEu, 0xCAFEu, 0xDEADu, 5u));
}

TEST(ChunkFiles, ReadBackInAnyOrder)
{
    Indices mesh;
    mesh.tag = 99;
    mesh.indices = {0, 1, 2, 65535};
    mesh.vertices = {Vector3(1, 2, 3), Vector3(-1, 0.5f, 8)};
    Indices none;
    Word w1, w2, dup;
    w1.value = 11;
    w2.value = 22;
    dup.value = 33;
    struct Root : Serializable {
        Indices* mesh;
        Indices* none;
        Parent parent;
        Word* dup;
        void serializeBinary(BinSerializer& out) override
        {
            out.writeChunk(0xA, *mesh);
            out.writeChunk(0xB, parent);
            out.writeChunk(0xC, *none);
            out.writeChunk(0xB, *dup);
        }
    } root;
    root.mesh = &mesh;
    root.none = &none;
    root.parent.first = w1;
    root.parent.second = w2;
    root.dup = &dup;
    // The root holds 0xA, 0xB, 0xC and a second 0xB, in that order.
    std::stringstream file(Write(0x5F5F, root));

    BinDeserializer in(file);
    EXPECT_TRUE(in.hasChunk(0x5F5F));
    EXPECT_FALSE(in.enterChunk(0x1));
    ASSERT_TRUE(in.enterChunk(0x5F5F));
    // After entering, lookups search only the entered chunk's children, so the root's own
    // identifier is not found.
    EXPECT_FALSE(in.hasChunk(0x5F5F));
    Indices back;
    ASSERT_TRUE(in.hasChunk(0xA));
    in.readChunk(0xA, back);
    EXPECT_EQ(back.tag, 99u);
    EXPECT_EQ(back.indices, mesh.indices);
    ASSERT_EQ(back.vertices.size(), 2u);
    EXPECT_EQ(back.vertices[1].y(), 0.5f);
    Indices empty;
    empty.indices = {7};
    in.readChunk(0xC, empty);
    // Reading an empty chunk replaces the vectors' contents, clearing the earlier {7}.
    EXPECT_TRUE(empty.indices.empty());
    EXPECT_TRUE(empty.vertices.empty());

    // The first of two chunks with the same identifier; children in any order, twice.
    ASSERT_TRUE(in.enterChunk(0xB));
    Word second, first, again;
    in.readChunk(0x20, second);
    in.readChunk(0x10, first);
    // Reads do not consume chunks, so 0x20 can be read again.
    in.readChunk(0x20, again);
    EXPECT_EQ(second.value, 22u);
    EXPECT_EQ(first.value, 11u);
    EXPECT_EQ(again.value, 22u);
    Word missing;
    missing.value = 5;
    in.readChunk(0x30, missing);
    // Reading an absent identifier leaves the object unchanged.
    EXPECT_EQ(missing.value, 5u);
    in.leaveChunk();
    Indices twice;
    in.readChunk(0xA, twice);
    EXPECT_EQ(twice.indices, mesh.indices);
    in.leaveChunk();
    try {
        // Leaving while back at the root chunk throws.
        in.leaveChunk();
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_THAT(e.what(), HasSubstr("failed with message 'Cannot remove the root chunk'"));
    }
}

TEST(ChunkFiles, MalformedInputThrows)
{
    Indices mesh;
    mesh.indices = {1, 2, 3};
    mesh.vertices = {Vector3(1, 2, 3)};
    // good is 42 bytes: a 12-byte header, the tag at 12, the index count at 16, six index bytes, a
    // vertex count, then 12 vertex bytes, so the header's size word is 30.
    const std::string good = Write(1, mesh);  // header, tag, 3 indices, 1 vertex
    auto patched = [&](size_t offset, uint32_t word) {
        std::string bytes = good;
        std::memcpy(&bytes[offset], &word, 4);
        return bytes;
    };
    // Chunk 1 holds a single child with no data, so reading an int32 from child 2 runs past its
    // empty body.
    const std::string nested = Header(1, 12, 1) + Header(2, 0, 0);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"short header", std::string("\x01\0\0\0\x04", 5)},
        {"size past the file", patched(4, uint32_t(good.size()))},
        {"huge size", patched(4, 0xFFFFFFFF)},
        {"child count without bytes", patched(8, 1)},
        {"huge child count", patched(8, 0x40000000)},
        {"placeholders", Header(0xBABE, 0xCAFE, 0xDEAD) + std::string(16, '\0')},
        {"child size past parent", Header(1, 12, 1) + Header(2, 1, 0) + "x"},
        {"second child header past parent", Header(1, 16, 2) + Header(2, 0, 0) + "abcd"},
        {"vector count past chunk", patched(16, 1000)},
        {"huge vector count", patched(16, 0xFFFFFFFF)},
        {"element bytes past chunk", patched(4, 12)},
        {"truncated data", good.substr(0, good.size() - 4)},
        {"raw read in a childless chunk", nested},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream file(c.bytes);
        try {
            BinDeserializer in(file);
            Indices back;
            if (!in.enterChunk(1))
                FAIL() << "no chunk";
            if (in.hasChunk(2)) {
                in.enterChunk(2);
                uint32_t word;
                in.readInt32(word);
            }
            // Reaching this read without a throw means the case was accepted.
            back.deserializeBinary(in);
            ADD_FAILURE() << "accepted";
        } catch (const GeneralException& e) {
            EXPECT_THAT(e.what(), HasSubstr("'Input file is corrupt'"));
        }
    }
    std::istringstream file(good);
    BinDeserializer in(file);
    ASSERT_TRUE(in.enterChunk(1));
    Indices back;
    back.deserializeBinary(in);
    EXPECT_EQ(back.indices, mesh.indices);
    uint8_t extra;
    // Reading even one byte past the chunk's data throws.
    EXPECT_THROW(in.readInt8(extra), GeneralException);
}
