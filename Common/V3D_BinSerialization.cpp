/*
 * Reads and writes a chunked binary format. Each chunk starts with a header of three little-endian
 * 32-bit words (id, content size and child count), followed by content that may hold child chunks.
 * The writer keeps a stack of open chunks, writes a placeholder header on entry and patches it in
 * finishChunk once the size is known, so its stream must be seekable. The reader keeps, for the
 * current chunk only, a list of its direct children built from their headers, and moves through
 * the tree with enterChunk and leaveChunk. It checks every seek and read against the file and
 * chunk bounds and throws a corrupt-input exception when one fails.
 */
#include "V3D_BinSerialization.h"

namespace Vantor3D {

namespace {
// writeChunkPlaceholder writes these to reserve header space, and finishChunk overwrites all
// three.
const uint32_t kPlaceholderId = 0xBABE;
const uint32_t kPlaceholderSize = 0xCAFE;
const uint32_t kPlaceholderChilds = 0xDEAD;

// Example: value 0x01020304 with size 4 gives the bytes 04 03 02 01. With size 2, only the low two
// bytes are written.
void EncodeLittleEndian(uint8_t* bytes, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

uint32_t DecodeLittleEndian(const uint8_t* bytes, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

// line is the failing check's line, carried in the exception.
[[noreturn]] void Corrupt(int32_t line)
{
    throw GeneralException(ThrownErrorText("Input file is corrupt", __FILE__), line);
}
}

// The do-while(0) makes the macro one statement, so it behaves correctly after an unbraced if.
#define V3D_CHECK_INPUT(condition) \
    do {                           \
        if (!(condition))          \
            Corrupt(__LINE__);     \
    } while (0)

// ---- writer ----

BinSerializer::BinSerializer(std::ostream& stream) : m_stream(&stream), m_position(0), m_current(nullptr)
{
    // Offsets are counted from the start of the stream, as finishChunk's seeks assume.
    m_stream->seekp(0);
}

BinSerializer::~BinSerializer()
{
    // Frees any chunks still open if the writer goes away before each popChunk. Their headers are
    // not patched.
    while (m_current) {
        Chunk* parent = m_current->m_parent;
        delete m_current;
        m_current = parent;
    }
}

void BinSerializer::writeBytes(const void* data, size_t size)
{
    m_stream->write(static_cast<const char*>(data), std::streamsize(size));
    // m_position mirrors the put position, so finishChunk knows offsets without calling tellp.
    m_position += int32_t(size);
}

void BinSerializer::writeInt32(uint32_t value)
{
    uint8_t bytes[4];
    EncodeLittleEndian(bytes, value, 4);
    writeBytes(bytes, 4);
}

void BinSerializer::writeInt16(uint16_t value)
{
    uint8_t bytes[2];
    EncodeLittleEndian(bytes, value, 2);
    writeBytes(bytes, 2);
}

void BinSerializer::writeInt8(uint8_t value)
{
    writeBytes(&value, 1);
}

// Records where the header will go. The caller must next write the placeholder so the content
// starts ChunkSize bytes later. The parent's child count rises here, so children must be pushed
// before the parent is finished.
void BinSerializer::pushChunk(uint32_t id)
{
    Chunk* chunk = new Chunk();
    chunk->m_id = id;
    chunk->m_position = m_position;
    chunk->m_parent = m_current;
    if (m_current)
        ++m_current->m_numChilds;
    m_current = chunk;
}

void BinSerializer::writeChunkPlaceholder()
{
    writeInt32(kPlaceholderId);
    writeInt32(kPlaceholderSize);
    writeInt32(kPlaceholderChilds);
}

void BinSerializer::finishChunk()
{
    V3D_ASSERT(m_current);
    const int32_t end = m_position;
    // Example: a chunk pushed at 100 whose content ends at 150 gets size 50 minus ChunkSize.
    m_current->m_size = uint32_t(end - m_current->m_position - int32_t(ChunkSize));
    setPosition(m_current->m_position);
    writeInt32(m_current->m_id);
    writeInt32(m_current->m_size);
    writeInt32(m_current->m_numChilds);
    // Returning to the end lets later writes append after this chunk's content.
    setPosition(end);
}

// Call this after finishChunk. Popping alone leaves the placeholder words in the file.
void BinSerializer::popChunk()
{
    V3D_ASSERT(m_current);
    Chunk* finished = m_current;
    m_current = finished->m_parent;
    delete finished;
}

void BinSerializer::setPosition(int32_t offset)
{
    m_stream->seekp(offset);
    m_position = offset;
}

// ---- reader ----

BinDeserializer::BinDeserializer(std::istream& stream)
    : m_stream(&stream), m_position(0), m_current(nullptr), m_root(new Chunk()), m_fileSize(0)
{
    m_stream->seekg(0, std::ios::end);
    const std::streamoff size = m_stream->tellg();
    // tellg reports -1 on failure. The upper cap holds because positions are kept as int32_t.
    if (size < 0 || size > INT32_MAX) {
        // A constructor that throws never runs its destructor, so the root is freed here by hand.
        delete m_root;
        Corrupt(__LINE__);
    }
    m_fileSize = size;
    // The virtual root: its content is the whole file, holding the one top-level chunk.
    m_root->m_id = 0xFFFFFFFF;
    // Placing the root one header before 0 puts its content start, position plus ChunkSize, at
    // offset 0.
    m_root->m_position = -int32_t(ChunkSize);
    m_root->m_size = uint32_t(m_fileSize);
    m_root->m_numChilds = 1;
    m_current = m_root;
    // For the same reason, anything built before a failed scan is freed before rethrowing.
    try {
        scanChildren();
    } catch (...) {
        freeChildren(m_root);
        delete m_root;
        throw;
    }
}

BinDeserializer::~BinDeserializer()
{
    freeChildren(m_root);
    delete m_root;
}

// The list is detached first, then deleted depth first. Recursion depth equals the chunk nesting
// depth.
void BinDeserializer::freeChildren(Chunk* chunk)
{
    Chunk* child = chunk->m_child;
    chunk->m_child = nullptr;
    while (child) {
        Chunk* next = child->m_next;
        freeChildren(child);
        delete child;
        child = next;
    }
}

int64_t BinDeserializer::bytesLeft() const
{
    // Computed in 64 bits because a position plus a 32-bit size can exceed int32_t.
    const int64_t end = int64_t(m_current->m_position) + ChunkSize + m_current->m_size;
    return end > m_position ? end - m_position : 0;
}

void BinDeserializer::seek(int64_t offset)
{
    V3D_CHECK_INPUT(offset >= 0 && offset <= m_fileSize);
    // Clearing first keeps an earlier end-of-file state from blocking the seek.
    m_stream->clear();
    m_stream->seekg(std::streamoff(offset));
    m_position = int32_t(offset);
}

void BinDeserializer::read(void* data, size_t size, int64_t end)
{
    // A read must end within both the given chunk end and the file.
    V3D_CHECK_INPUT(int64_t(m_position) + int64_t(size) <= end && int64_t(m_position) + int64_t(size) <= m_fileSize);
    m_stream->read(static_cast<char*>(data), std::streamsize(size));
    // A short read from the stream also counts as corrupt input.
    V3D_CHECK_INPUT(m_stream->gcount() == std::streamsize(size));
    m_position += int32_t(size);
}

void BinDeserializer::scanChildren()
{
    // The old list is freed before rebuilding, so a rescan leaves no earlier chunks allocated.
    freeChildren(m_current);
    const uint32_t count = m_current->m_numChilds;
    const int64_t start = int64_t(m_current->m_position) + ChunkSize;
    const int64_t end = start + m_current->m_size;
    // Rejects a child count whose headers alone cannot fit, before anything is allocated. The
    // 64-bit product cannot wrap. Example: size 20 with 3 children fails whenever 3 times
    // ChunkSize exceeds 20.
    V3D_CHECK_INPUT(uint64_t(count) * ChunkSize <= m_current->m_size);
    // With no children, the stream is left here at the content start, so reads after entering a
    // leaf chunk begin at its first content byte.
    seek(start);
    V3D_ASSERT(m_position == m_current->m_position + int32_t(ChunkSize));

    // Appending through link keeps file order, so findChunk returns the first matching id in the
    // file.
    Chunk** link = &m_current->m_child;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t position = m_position;
        uint8_t header[ChunkSize];
        read(header, ChunkSize, end);
        Chunk* child = new Chunk();
        child->m_id = DecodeLittleEndian(header, 4);
        child->m_position = position;
        child->m_size = DecodeLittleEndian(header + 4, 4);
        child->m_numChilds = DecodeLittleEndian(header + 8, 4);
        child->m_parent = m_current;
        *link = child;
        link = &child->m_next;
        // The child's content must end before the parent's content does.
        V3D_CHECK_INPUT(int64_t(child->m_size) <= end - m_position);
        // Skips the child's content to reach the next header. After the last child, the stream
        // stays just past that child's header.
        if (i + 1 < count)
            seek(int64_t(m_position) + child->m_size);
    }
}

Chunk* BinDeserializer::findChunk(uint32_t id) const
{
    for (Chunk* child = m_current->m_child; child; child = child->m_next)
        if (child->m_id == id)
            return child;
    return nullptr;
}

bool BinDeserializer::enterChunk(uint32_t id)
{
    const Chunk* found = findChunk(id);
    if (!found)
        return false;
    // A copy is needed because freeChildren below deletes the chunk that was found.
    Chunk* entered = new Chunk(*found);
    entered->m_parent = m_current;
    entered->m_child = nullptr;
    entered->m_next = nullptr;
    freeChildren(m_current);
    // The parent keeps only the entered chunk as a child until leaveChunk rescans it.
    m_current->m_child = entered;
    m_current = entered;
    scanChildren();
    return true;
}

void BinDeserializer::leaveChunk()
{
    // Only the root has no parent.
    V3D_ENFORCE(m_current->m_parent, "Cannot remove the root chunk");
    m_current = m_current->m_parent;
    // The rescan frees the chunk just left and rebuilds the full sibling list. The stream then
    // sits after the parent's last child header, not after the chunk that was left.
    scanChildren();
}

void BinDeserializer::readBytes(void* data, size_t size)
{
    // Reads can never cross the end of the current chunk.
    read(data, size, int64_t(m_position) + bytesLeft());
}

void BinDeserializer::readInt32(uint32_t& value)
{
    uint8_t bytes[4];
    readBytes(bytes, 4);
    value = DecodeLittleEndian(bytes, 4);
}

void BinDeserializer::readInt32(int32_t& value)
{
    uint32_t raw;
    readInt32(raw);
    // The bits are reinterpreted, so the bytes FF FF FF FF give -1.
    value = int32_t(raw);
}

void BinDeserializer::readInt16(uint16_t& value)
{
    uint8_t bytes[2];
    readBytes(bytes, 2);
    value = uint16_t(DecodeLittleEndian(bytes, 2));
}

void BinDeserializer::readInt16(int16_t& value)
{
    uint16_t raw;
    readInt16(raw);
    value = int16_t(raw);
}

void BinDeserializer::readInt8(uint8_t& value)
{
    readBytes(&value, 1);
}

void BinDeserializer::readInt8(int8_t& value)
{
    uint8_t raw;
    readInt8(raw);
    value = int8_t(raw);
}

void BinDeserializer::setPosition(int32_t offset)
{
    // This checks only the file bounds. Later reads are still limited to the current chunk.
    seek(offset);
}

}
