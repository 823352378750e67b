#pragma once
// Chunked binary files: a tree of chunks, each a 12-byte header (identifier, content size,
// number of direct children; little-endian u32) followed by raw data or by its children.
#include "V3D_ExceptionBase.h"

#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>
#include <vector>

namespace Vantor3D {

const uint32_t ChunkSize = 12;

struct Chunk {
    uint32_t m_id = 0;
    int32_t m_position = 0;
    uint32_t m_size = 0;
    uint32_t m_numChilds = 0;
    Chunk* m_parent = nullptr;
    Chunk* m_child = nullptr;
    Chunk* m_next = nullptr;
};

class BinSerializer {
public:
    explicit BinSerializer(std::ostream& stream);
    BinSerializer(const BinSerializer&) = delete;
    BinSerializer& operator=(const BinSerializer&) = delete;
    ~BinSerializer();

    void writeInt32(uint32_t value);
    void writeInt16(uint16_t value);
    void writeInt8(uint8_t value);
    void writeBytes(const void* data, size_t size);
    template <typename T> void writeVector(const std::vector<T>& vector);
    template <typename T> void writeArray(const T* data, size_t count);

    // The object writes the chunk's content through its serializeBinary member.
    template <typename T> void writeChunk(uint32_t id, T& object);

    void pushChunk(uint32_t id);
    void writeChunkPlaceholder();
    void finishChunk();
    void popChunk();

    void setPosition(int32_t offset);
    int32_t getPosition() const { return m_position; }
    std::ostream& getStream() { return *m_stream; }

private:
    std::ostream* m_stream;
    int32_t m_position;
    Chunk* m_current;
};

// Reads what it is given with suspicion: every header, size and count is checked against the
// bytes left in its chunk before anything is read or allocated ("Input file is corrupt").
class BinDeserializer {
public:
    explicit BinDeserializer(std::istream& stream);
    BinDeserializer(const BinDeserializer&) = delete;
    BinDeserializer& operator=(const BinDeserializer&) = delete;
    ~BinDeserializer();

    bool hasChunk(uint32_t id) const { return findChunk(id) != nullptr; }
    Chunk* findChunk(uint32_t id) const;
    bool enterChunk(uint32_t id);
    void leaveChunk();

    // The object reads the chunk's content through its deserializeBinary member.
    template <typename T> void readChunk(uint32_t id, T& object);

    void readInt32(uint32_t& value);
    void readInt32(int32_t& value);
    void readInt16(uint16_t& value);
    void readInt16(int16_t& value);
    void readInt8(uint8_t& value);
    void readInt8(int8_t& value);
    void readBytes(void* data, size_t size);
    template <typename T> void readVector(std::vector<T>& vector);
    template <typename T> void readArray(T* data, size_t count);

    void setPosition(int32_t offset);
    int32_t getPosition() const { return m_position; }

private:
    void scanChildren();
    static void freeChildren(Chunk* chunk);
    // Bytes from the read position to the end of the current chunk's content.
    int64_t bytesLeft() const;
    void read(void* data, size_t size, int64_t end);
    void seek(int64_t offset);

    std::istream* m_stream;
    int32_t m_position;
    Chunk* m_current;
    Chunk* m_root;
    int64_t m_fileSize;
};

}

#include "V3D_BinSerialization.inl"
