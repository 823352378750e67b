/*
 * Reads and writes the engine's XML dialect and supplies the memory its nodes live in. parse pulls
 * the whole stream into one zero-terminated buffer, then walks it by recursive descent on a single
 * look-ahead character. The open elements sit on m_parseStack, so each new element, attribute,
 * text token, comment or CDATA section attaches to the innermost one. While parseDocument runs, an
 * ArenaScope points g_activeArena at the document's arena, so nodes and their vectors are
 * bump-allocated there and freed with the document; otherwise they come from size-class free
 * lists. write checks the whole tree before emitting anything.
 */
#include "V3D_XMLParser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Vantor3D {

// Bit 1: whitespace, bit 2: name character.
const unsigned char Detail::XMLCharClass[256] = {
#define V3D_W(c) ((c) == ' ' || (c) == '\t' || (c) == '\r' || (c) == '\n' ? 1 : 0)
#define V3D_N(c) (((c) >= 'A' && (c) <= 'z') || ((c) >= '0' && (c) <= '9') || (c) == '_' || (c) == '-' || \
                  (c) == '.' || (c) == ',' || (c) == ':' ? 2 : 0)
#define V3D_C(c) (V3D_W(c) | V3D_N(c))
#define V3D_C4(c) V3D_C(c), V3D_C(c + 1), V3D_C(c + 2), V3D_C(c + 3)
#define V3D_C16(c) V3D_C4(c), V3D_C4(c + 4), V3D_C4(c + 8), V3D_C4(c + 12)
    V3D_C16(0), V3D_C16(16), V3D_C16(32), V3D_C16(48), V3D_C16(64), V3D_C16(80), V3D_C16(96), V3D_C16(112)
#undef V3D_C16
#undef V3D_C4
#undef V3D_C
#undef V3D_N
#undef V3D_W
};

// ---- node memory ----
//
// A parsed file makes and frees very many small nodes. While the parser builds a document
// they come from that document's arena (bump allocation in slabs, all given back with the
// document); otherwise from free lists by size. Each block starts with a word telling which,
// so that deleting a node works whatever made it. Everything runs on one thread.

namespace Detail {

// Bump allocator behind one parsed document: blocks are cut from 64 KiB slabs in order and never
// given back one by one; the destructor returns all its slabs together.
class XMLArena {
public:
    XMLArena() : m_cursor(nullptr), m_end(nullptr) {}
    XMLArena(const XMLArena&) = delete;
    XMLArena& operator=(const XMLArena&) = delete;
    ~XMLArena();

    // Null when the block does not fit in a slab.
    void* allocate(size_t size);

private:
    // Every slab this arena has taken, so the destructor can return each one.
    std::vector<char*> m_slabs;
    // m_cursor to m_end is the unused tail of the newest slab; both start null, so the first
    // allocate always takes a slab.
    char* m_cursor;
    char* m_end;
};

}

namespace {

// Size of the kind word in front of each block; the caller's pointer starts right after it, which
// keeps blocks carved at multiples of 8 aligned to 8.
const size_t kHeader = 8;
const size_t kPoolStep = 16;
// Pool blocks are whole multiples of 16 bytes in classes 1 to 16, that is 16 to 256 bytes with the
// header. Class 0 never occurs, because a total always includes the 8-byte header, which leaves
// the value 0 free to mark arena blocks.
const size_t kPoolClasses = 17;
const size_t kSlabSize = 64 * 1024;
// At most this many returned arena slabs are kept for reuse; any further ones are deleted.
const size_t kCachedSlabs = 32;
const uint64_t kArenaBlock = 0;
// Marks a block taken straight from ::operator new; it lies above every size class, so the three
// kinds of block never share a value.
const uint64_t kHeapBlock = 0xFFFF;

// Overlays a released pool block, header included, to chain it into its class's free list.
struct FreeBlock {
    FreeBlock* next;
};

// Free-list heads indexed by size class; as globals they start null.
FreeBlock* g_freeLists[kPoolClasses];
// Bump range in the newest pool slab, used when a class's free list is empty.
char* g_poolCursor;
char* g_poolEnd;
std::vector<char*>* g_poolSlabs;   // slabs of the free lists, kept for the program's life
std::vector<char*>* g_spareSlabs;  // arena slabs given back, kept for the next document
// The arena PoolAllocate tries first; null outside an ArenaScope.
Detail::XMLArena* g_activeArena;

// Prefers a cached slab over a fresh allocation, so repeated parses reuse memory.
char* NewSlab()
{
    if (g_spareSlabs && !g_spareSlabs->empty()) {
        char* slab = g_spareSlabs->back();
        g_spareSlabs->pop_back();
        return slab;
    }
    return static_cast<char*>(::operator new(kSlabSize));
}

// Takes back an arena slab into the cache, creating the cache on first use.
void ReleaseSlab(char* slab)
{
    if (!g_spareSlabs)
        g_spareSlabs = new std::vector<char*>();
    if (g_spareSlabs->size() < kCachedSlabs)
        g_spareSlabs->push_back(slab);
    else
        ::operator delete(slab);
}

// Writes the kind word at the block's start and hands out the memory after it; PoolRelease reads
// the word back at the node pointer minus kHeader.
void* Tag(void* block, uint64_t kind)
{
    *static_cast<uint64_t*>(block) = kind;
    return static_cast<char*>(block) + kHeader;
}

// Serves a request of total bytes, header included, from its size class: a recycled block if the
// list has one, otherwise the next slice of the pool slab. Example: total 48 gives class 3 and a
// 48-byte block; total 257 gives class 17, past the table, so it goes to the heap tagged
// kHeapBlock.
void* PoolBlock(size_t total)
{
    const size_t sizeClass = (total + kPoolStep - 1) / kPoolStep;
    if (sizeClass >= kPoolClasses)
        return Tag(::operator new(total), kHeapBlock);
    if (FreeBlock* block = g_freeLists[sizeClass]) {
        g_freeLists[sizeClass] = block->next;
        return Tag(block, sizeClass);
    }
    const size_t blockSize = sizeClass * kPoolStep;
    // A new slab is started when the current one cannot hold the block; the leftover tail is
    // abandoned, and pool slabs stay allocated.
    if (size_t(g_poolEnd - g_poolCursor) < blockSize) {
        if (!g_poolSlabs)
            g_poolSlabs = new std::vector<char*>();
        g_poolCursor = static_cast<char*>(::operator new(kSlabSize));
        g_poolEnd = g_poolCursor + kSlabSize;
        g_poolSlabs->push_back(g_poolCursor);
    }
    void* block = g_poolCursor;
    g_poolCursor += blockSize;
    return Tag(block, sizeClass);
}

// Makes the parser's document the home of every node made meanwhile.
class ArenaScope {
public:
    // Saves the previous arena and restores it in the destructor, so nesting and exceptions both
    // leave g_activeArena as it was.
    explicit ArenaScope(Detail::XMLArena* arena) : m_previous(g_activeArena) { g_activeArena = arena; }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;
    ~ArenaScope() { g_activeArena = m_previous; }

private:
    Detail::XMLArena* m_previous;
};

}

// Slabs go to the spare cache rather than the heap unless the cache is full; the nodes in them
// must already be destroyed.
Detail::XMLArena::~XMLArena()
{
    for (char* slab : m_slabs)
        ReleaseSlab(slab);
}

void* Detail::XMLArena::allocate(size_t size)
{
    // Rounds header plus size up to a multiple of 8 so the next block stays aligned: size 20 gives
    // 20 + 8 + 7 = 35, masked to 32.
    const size_t total = (size + kHeader + 7) & ~size_t(7);
    // A block larger than a slab gets null here, so PoolAllocate falls back to the pool or the
    // heap.
    if (total > kSlabSize)
        return nullptr;
    // The rest of the current slab is left unused when the block does not fit.
    if (size_t(m_end - m_cursor) < total) {
        m_cursor = NewSlab();
        m_end = m_cursor + kSlabSize;
        m_slabs.push_back(m_cursor);
    }
    void* block = m_cursor;
    m_cursor += total;
    return Tag(block, kArenaBlock);
}

// Tries the active arena first; the pool path adds kHeader itself because PoolBlock sizes by total
// bytes.
void* Detail::PoolAllocate(size_t size)
{
    if (g_activeArena)
        if (void* block = g_activeArena->allocate(size))
            return block;
    return PoolBlock(size + kHeader);
}

// Dispatches on the kind word: arena blocks are left for their arena, heap blocks are deleted, and
// pool blocks are pushed onto their class's free list for the next PoolBlock of that size. The
// size argument is not used; the word alone decides.
void Detail::PoolRelease(void* node, size_t)
{
    if (!node)
        return;
    char* block = static_cast<char*>(node) - kHeader;
    const uint64_t kind = *reinterpret_cast<uint64_t*>(block);
    if (kind == kArenaBlock)
        return;  // given back with its document
    if (kind == kHeapBlock) {
        ::operator delete(block);
        return;
    }
    FreeBlock* free = reinterpret_cast<FreeBlock*>(block);
    free->next = g_freeLists[kind];
    g_freeLists[kind] = free;
}

// Every node, and through PoolAllocator every node vector, takes memory from this one allocator,
// so whatever is made during parsing lands in the document's arena.
void* XMLNode::operator new(size_t size)
{
    return Detail::PoolAllocate(size);
}

void XMLNode::operator delete(void* node, size_t size)
{
    Detail::PoolRelease(node, size);
}

// ---- document model ----

XMLElement::~XMLElement()
{
    // Deleting owned children recurses through the whole subtree; for arena nodes this only runs
    // destructors, and the memory returns with the arena.
    for (XMLElement* child : m_children)
        delete child;
    for (XMLAttribute* attribute : m_attributes)
        delete attribute;
    delete m_cdata;
    for (XMLComment* comment : m_comments)
        delete comment;
}

XMLAttribute* XMLElement::addAttribute(const std::string& name, const std::string& value)
{
    m_attributes.push_back(new XMLAttribute(name, value));
    return m_attributes.back();
}

XMLAttribute* XMLElement::findAttribute(const std::string& name) const
{
    for (XMLAttribute* attribute : m_attributes)
        if (attribute->getName() == name)
            return attribute;
    return nullptr;
}

XMLElement* XMLElement::addChild(const std::string& name)
{
    m_children.push_back(new XMLElement(name));
    return m_children.back();
}

XMLElement* XMLElement::findChild(const std::string& name, int32_t index) const
{
    for (XMLElement* child : m_children)
        if (child->m_name == name && index-- == 0)
            return child;
    return nullptr;
}

void XMLElement::setCDATA(const std::vector<uint8_t>& data)
{
    // Any earlier section is deleted and replaced, not appended to.
    delete m_cdata;
    m_cdata = nullptr;
    m_cdata = new XMLCDATA(data);
}

XMLComment* XMLElement::addComment(const std::string& text)
{
    m_comments.push_back(new XMLComment(text));
    return m_comments.back();
}

XMLDocument::XMLDocument() : m_arena(nullptr) {}

XMLDocument::~XMLDocument()
{
    // Nodes are destroyed before the arena, because their release reads each block's kind word and
    // their member vectors live in the arena's slabs.
    for (XMLElement* root : m_roots)
        delete root;
    // Swapping with an empty vector frees the roots' storage here, before the arena goes.
    Roots().swap(m_roots);
    delete m_arena;
}

XMLElement* XMLDocument::addElement(const std::string& name)
{
    m_roots.push_back(new XMLElement(name));
    return m_roots.back();
}

XMLElement* XMLDocument::findElement(const std::string& name) const
{
    for (XMLElement* root : m_roots)
        if (root->getNameRef() == name)
            return root;
    return nullptr;
}

// ---- reader ----

XMLParser::XMLParser()
    : m_inputStream(nullptr), m_outputStream(nullptr), m_lookAhead(0), m_position(0), m_line(0),
      m_bufferSize(0), m_cdataNewline(true), m_indentWidth(2), m_indentLevel(0), m_indentUnit{}
{
}

XMLParser::~XMLParser() = default;

Ptr<XMLDocument> XMLParser::parse()
{
    m_line = 0;
    if (!m_inputStream)
        V3D_THROW(NullPointerException, "No input stream assigned to the XML parser");
    // A new document for each call; the input is read before the arena scope starts, so the buffer
    // uses ordinary memory.
    m_document = Ptr<XMLDocument>(new XMLDocument());

    readInput();
    // The document owns the arena; the scope ends on return or throw, and the nodes made meanwhile
    // stay with the document.
    m_document->m_arena = new Detail::XMLArena();
    ArenaScope scope(m_document->m_arena);
    parseDocument();
    return m_document;
}

// The whole input in one buffer, with one slot more for the end marker.
void XMLParser::readInput()
{
    std::istream& in = *m_inputStream;
    std::streamoff expected = 0;
    // When the stream can seek, its remaining length sizes the buffer so the usual case needs one
    // read and no copy. An unseekable stream or a length out of range leaves expected at 0, and
    // everything then arrives through the chunk loop.
    const std::istream::pos_type start = in.tellg();
    if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        expected = in.tellg() - start;
        in.seekg(start);
    }
    if (expected < 0 || expected >= INT32_MAX)
        expected = 0;

    // Read straight into the buffer when the stream tells its length; gather pieces otherwise.
    std::vector<char> rest;
    char* buffer = new char[size_t(expected) + 1];
    in.read(buffer, expected);
    size_t size = size_t(in.gcount());
    // A short read sets failbit; clearing only that bit lets the chunk loop try again while eofbit
    // and badbit stay for the checks below.
    in.clear(in.rdstate() & ~std::ios::failbit);
    char chunk[65536];
    // Gathers whatever the stream holds past the expected length, 64 KiB at a time.
    while (in.read(chunk, sizeof chunk), in.gcount() > 0)
        rest.insert(rest.end(), chunk, chunk + in.gcount());
    if (!rest.empty()) {
        char* whole = new char[size + rest.size() + 1];
        std::memcpy(whole, buffer, size);
        std::memcpy(whole + size, rest.data(), rest.size());
        delete[] buffer;
        buffer = whole;
        size += rest.size();
    }
    // Positions are int32_t and the end marker needs one more slot.
    if (size >= size_t(INT32_MAX)) {
        delete[] buffer;
        V3D_THROW(GeneralException, "Input is too large for the XML parser");
    }
    // A read that failed (a folder opened as a file, say) is not the end of the document.
    if (in.bad()) {
        delete[] buffer;
        V3D_THROW(GeneralException, "Unable to read the XML input");
    }
    buffer[size] = 0;
    try {
        m_buffer.set(buffer);  // a second parse on one parser fails here, keeping the first input
    } catch (...) {
        delete[] buffer;
        throw;
    }
    // m_bufferSize counts that end slot, so m_bufferSize - 1 is the input length that readQuoted
    // and skipTo search up to.
    m_bufferSize = int32_t(size) + 1;
    m_position = 0;
}

XMLElement* XMLParser::top() const
{
    return m_parseStack.back();
}

void XMLParser::pushElement(const char* name, size_t length)
{
    // The name bytes are copied out of the buffer into the element.
    XMLElement* element = new XMLElement(name, length);
    // With no open element the new one becomes a top-level root; otherwise it becomes a child of
    // the innermost open element. It is then pushed, so it stays the target until its end tag pops
    // it.
    if (m_parseStack.empty()) {
        m_document->m_roots.push_back(element);
    } else {
        XMLElement::Children& children = top()->m_children;
        // The first growth reserves four slots at once: arena blocks are never reused, so each
        // smaller buffer discarded on growth stays allocated until the document goes.
        if (children.empty())
            children.reserve(4);
        children.push_back(element);
    }
    m_parseStack.push_back(element);
}

void XMLParser::addAttribute(const std::string& name, const std::string& value)
{
    top()->addAttribute(name, value);
}

void XMLParser::addText(const std::string& text)
{
    top()->addText(text);
}

void XMLParser::addComment(const std::string& text)
{
    top()->addComment(text);
}

void XMLParser::setCDATA(const char* data, size_t length)
{
    // Replaces any earlier section of the innermost element; the reader's constructor appends a
    // zero byte.
    XMLElement* element = top();
    delete element->m_cdata;
    element->m_cdata = nullptr;
    element->m_cdata = new XMLCDATA(data, length);
}

void XMLParser::parseDocument()
{
    // Loads the first look-ahead. At the top level only elements are accepted: after '<' control
    // goes straight to parseElement, so a comment or CDATA there fails as a non-name character.
    nextChar();
    for (;;) {
        skipWhitespace();
        if (m_lookAhead == EndOfInput)
            return;
        if (m_lookAhead != '<')
            V3D_THROW(GeneralException, "Parse error: Expected '<'");
        nextChar();
        parseElement();
    }
}

// Entered on the character after "<"; returns on the character after the element's last ">".
void XMLParser::parseElement()
{
    skipWhitespace();
    if (m_lookAhead == EndOfInput || !IsNameChar(char(m_lookAhead)))
        V3D_THROW(GeneralException, "Parse error: Element does not begin with a name character.");
    const char* name;
    size_t nameLength;
    readName(name, nameLength);
    // pushElement makes this the innermost open element; element keeps it for the end-tag check
    // after nested elements have been pushed and popped.
    pushElement(name, nameLength);
    XMLElement* element = top();

    bool selfClosing = false;
    // Attributes are read until '>'. A '/' pops the element at once and the loop then ends on the
    // required '>'.
    while (m_lookAhead != '>') {
        skipWhitespace();
        if (m_lookAhead != EndOfInput && IsNameChar(char(m_lookAhead))) {
            parseAttribute();
        } else if (m_lookAhead == '/') {
            nextChar();
            // A second "/" would close an element that is not this one.
            if (m_lookAhead != '>')
                V3D_THROW(GeneralException, "Parse error: Only '>' and '/' allowed here.");
            m_parseStack.pop_back();
            selfClosing = true;
        } else {
            V3D_THROW(GeneralException, "Parse error: Only '>' and '/' allowed here.");
        }
    }
    // Step past '>'; a self-closing element is already off the stack.
    nextChar();
    if (selfClosing)
        return;

    // Content: a child node after '<', a bare run of name characters as one text token (whitespace
    // between runs is dropped), and '</' ends it.
    for (;;) {
        skipWhitespace();
        if (m_lookAhead == '<') {
            nextChar();
            if (m_lookAhead == '/')
                break;
            parseNode();
        } else if (m_lookAhead != EndOfInput && IsNameChar(char(m_lookAhead))) {
            const char* token;
            size_t tokenLength;
            readName(token, tokenLength);
            top()->m_text.emplace_back(token, tokenLength);
        } else {
            V3D_THROW(GeneralException, "Parse error: expected '<' or name character.");
        }
    }

    // Step past '/'; the name read next must equal the one this call pushed, so <a></b> throws.
    nextChar();
    skipWhitespace();
    if (m_lookAhead == EndOfInput || !IsNameChar(char(m_lookAhead)))
        V3D_THROW(GeneralException, "Parse error: expected name character.");
    const char* endName;
    size_t endNameLength;
    readName(endName, endNameLength);
    if (std::string_view(endName, endNameLength) != element->m_name)
        V3D_THROW(GeneralException, "Parse error: Element tag '" + std::string(endName, endNameLength) +
                                        "' does not match with tag '" + element->m_name + "'.");
    skipWhitespace();
    // The character here closes the tag whatever it is.
    nextChar();
    // Closes the element so later content goes to its parent.
    m_parseStack.pop_back();
}

void XMLParser::parseNode()
{
    // Entered with the look-ahead on the character after '<', which is known not to be '/'.
    if (m_lookAhead != '!') {
        parseElement();
        return;
    }
    nextChar();
    if (m_lookAhead == '-')
        parseComment();
    else if (m_lookAhead == '[')
        parseCDATA();
    else
        V3D_THROW(GeneralException, "Parse error: expected '-' or '['.");
}

void XMLParser::parseAttribute()
{
    const char* name;
    size_t nameLength;
    // The name is at the look-ahead; whitespace around '=' is allowed, and the value must be
    // double-quoted and is kept literally, with no entity handling.
    readName(name, nameLength);
    skipWhitespace();
    if (m_lookAhead != '=')
        V3D_THROW(GeneralException, "Parse error: Expected '=' token at line '" + std::to_string(m_line) + "'.");
    nextChar();
    skipWhitespace();
    if (m_lookAhead != '"')
        V3D_THROW(GeneralException,
                  "Parse error: Expected '\"' token after '=' at line '" + std::to_string(m_line) + "'.");
    nextChar();
    const char* value;
    size_t valueLength;
    readQuoted(value, valueLength);
    // Steps past the closing quote that readQuoted leaves as the look-ahead.
    nextChar();
    XMLElement::Attributes& attributes = top()->m_attributes;
    if (attributes.empty())
        attributes.reserve(4);
    attributes.push_back(new XMLAttribute(name, nameLength, value, valueLength));
}

// The look-ahead is the first character of the value; afterwards it is the closing quote.
void XMLParser::readQuoted(const char*& begin, size_t& length)
{
    // An empty value, or one cut off by the end of input, gets length 0 with no search.
    if (m_lookAhead == '"' || m_lookAhead == EndOfInput) {
        begin = m_buffer.get() + m_position - 1;
        length = 0;
        return;
    }
    const char* buffer = m_buffer.get();
    // The look-ahead sits at m_position - 1, so the value starts there and the search runs up to
    // the end slot. Example: for a buffer holding ab" with the look-ahead on a at index 0, the
    // quote is found at 2, the value is ab with length 2, and m_position becomes 2 so nextChar
    // reloads the quote.
    const int32_t start = m_position - 1;
    const int32_t end = m_bufferSize - 1;
    const void* quote = std::memchr(buffer + start, '"', size_t(end - start));
    const int32_t stop = quote ? int32_t(static_cast<const char*>(quote) - buffer) : end;
    // The newlines jumped over are added at once, since nextChar is not called for each character
    // of the value.
    m_line += int32_t(std::count(buffer + m_position, buffer + stop, '\n'));
    begin = buffer + start;
    length = size_t(stop - start);
    m_position = stop;
    nextChar();
}

// Collects from the look-ahead up to the terminator and moves past it.
void XMLParser::skipTo(const char* terminator, size_t terminatorLength, const char*& begin, size_t& length)
{
    if (m_lookAhead == EndOfInput)
        nextChar();  // fails: the input ended inside the construct
    const char* buffer = m_buffer.get();
    // Same position rule as readQuoted. Example: look-ahead on x of x-->y at index 0 with
    // terminator -->: found is 1, stop 1, resume 4, the text is x, and reading continues at y.
    const int32_t start = m_position - 1;
    const int32_t end = m_bufferSize - 1;
    const std::string_view rest(buffer + start, size_t(end - start));
    const size_t found = rest.find(std::string_view(terminator, terminatorLength));
    const int32_t stop = found == std::string_view::npos ? end : start + int32_t(found);
    const int32_t resume = found == std::string_view::npos ? end : stop + int32_t(terminatorLength);
    m_line += int32_t(std::count(buffer + m_position, buffer + resume, '\n'));
    begin = buffer + start;
    length = size_t(stop - start);
    m_position = resume;
    nextChar();
    if (found == std::string_view::npos)
        nextChar();
}

void XMLParser::parseComment()
{
    // Entered on the first '-' of <!--; two steps reach the first character of the comment text.
    nextChar();
    if (m_lookAhead != '-')
        V3D_THROW(GeneralException, "Expected '-' after <!-");
    nextChar();
    const char* text;
    size_t length;
    skipTo("-->", 3, text, length);
    // Comments go to the innermost element's own list, so their place among its other content is
    // not kept.
    addComment(std::string(text, length));
}

void XMLParser::parseCDATA()
{
    std::string start;
    // Entered on '['; the next six characters must spell CDATA[ and otherwise become the error
    // message.
    for (int i = 0; i < 6; ++i) {
        nextChar();
        start += char(m_lookAhead);
    }
    if (start != "CDATA[")
        V3D_THROW(GeneralException, start);
    nextChar();
    // The writer starts every section with a newline of its own.
    if (m_lookAhead == '\n')
        nextChar();
    const char* data;
    size_t length;
    // The data ends at the first ]]>, which is why checkElement refuses CDATA that holds it.
    skipTo("]]>", 3, data, length);
    setCDATA(data, length);
}

// ---- writer ----

namespace {
// Text tokens are written bare, so the reader gets one back as a single token only if it is a
// nonempty run of name characters.
bool IsToken(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!IsNameChar(c))
            return false;
    return true;
}
}

// What the reader could not give back as it was is refused before anything is written.
void XMLParser::checkElement(const XMLElement& element) const
{
    // Values are written between double quotes with no escaping, so a quote inside would end the
    // value early.
    for (const XMLAttribute* attribute : element.m_attributes)
        if (attribute->value().find('"') != std::string::npos)
            V3D_THROW(GeneralException, "Attribute '" + attribute->getName() + "' of element '" + element.m_name +
                                            "' holds a double quote");
    for (const std::string& text : element.m_text)
        if (!IsToken(text))
            V3D_THROW(GeneralException, "Text '" + text + "' of element '" + element.m_name +
                                            "' is not made of name characters");
    if (element.m_cdata) {
        const std::vector<uint8_t>& data = element.m_cdata->getData();
        const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
        if (bytes.find("]]>") != std::string_view::npos)
            V3D_THROW(GeneralException, "CDATA of element '" + element.m_name + "' holds ']]>'");
    }
    for (const XMLElement* child : element.m_children)
        checkElement(*child);
}

void XMLParser::write(const Ptr<XMLDocument>& document)
{
    // Builds the indent unit from m_indentWidth, clamped to 15 spaces so the 16-byte array keeps
    // its terminator; width 2 gives two spaces per level.
    const int32_t width = std::min<int32_t>(m_indentWidth, int32_t(sizeof m_indentUnit) - 1);
    std::memset(m_indentUnit, ' ', size_t(width));
    m_indentUnit[width] = 0;
    // Every root is checked before the first byte goes out, so a refused document leaves the
    // stream untouched.
    for (const XMLElement* root : document->m_roots)
        checkElement(*root);
    for (const XMLElement* root : document->m_roots)
        writeElement(*root);
}

void XMLParser::writeHeader()
{
    writeString("<?xml version=\"1.0\"?>");
}

void XMLParser::writeComment(const char* comment)
{
    // Writes a comment on its own line at the current indent level.
    writeIndent();
    writeString("<!--");
    writeString(comment);
    writeString("-->\n");
}

void XMLParser::writeElement(const XMLElement& element)
{
    writeIndent();
    writeString("<");
    writeString(element.m_name);
    for (const XMLAttribute* attribute : element.m_attributes) {
        writeString(" ");
        writeAttribute(*attribute);
    }
    // With no text, children or CDATA the element is written self-closing; attributes alone don't
    // prevent that.
    if (element.m_text.empty() && element.m_children.empty() && !element.m_cdata) {
        writeString("/>\n");
        return;
    }
    writeString(">");
    // With two or more tokens each one gets a trailing space so the reader splits them again:
    // tokens a and b come out as "a b "; a single token sits tight against the tags.
    const bool separate = element.m_text.size() >= 2;
    for (const std::string& text : element.m_text) {
        writeString(text);
        if (separate)
            writeString(" ");
    }
    // CDATA follows the text; its indent and the newline after it are whitespace the reader skips.
    if (element.m_cdata)
        writeCDATA(*element.m_cdata);
    // Children start on a new line one level deeper, and the closing tag is then indented back to
    // this element's level.
    if (!element.m_children.empty()) {
        writeString("\n");
        ++m_indentLevel;
        for (const XMLElement* child : element.m_children)
            writeElement(*child);
        --m_indentLevel;
        writeIndent();
    }
    writeString("</");
    writeString(element.m_name);
    writeString(">\n");
}

void XMLParser::writeAttribute(const XMLAttribute& attribute)
{
    writeString(attribute.getName());
    writeString("=\"");
    writeString(attribute.value());
    writeString("\"");
}

void XMLParser::writeCDATA(const XMLCDATA& cdata)
{
    writeIndent();
    writeString("<![CDATA[");
    // This newline is the one parseCDATA drops after the opening marker.
    if (m_cdataNewline)
        writeString("\n");
    writeData(reinterpret_cast<const char*>(cdata.getData().data()), cdata.getData().size());
    writeString("]]>\n");
}

void XMLParser::writeIndent()
{
    for (int32_t i = 0; i < m_indentLevel; ++i)
        writeString(m_indentUnit);
}

// Every write path ends here, so a missing output stream is reported on the first write, after
// checking has passed.
void XMLParser::writeData(const char* data, size_t size)
{
    if (!m_outputStream)
        V3D_THROW(NullPointerException, "No output stream assigned to the XML parser");
    m_outputStream->write(data, std::streamsize(size));
}

void XMLParser::writeString(const std::string& text)
{
    writeData(text.data(), text.size());
}

}
