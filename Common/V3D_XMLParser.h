/*
 * Declares the XML document model, its node memory, and XMLParser, which reads a stream into an
 * XMLDocument and writes one back out. Nodes and the vectors inside XMLElement take memory through
 * Detail::PoolAllocate, which the parser points at the document's arena while parsing. A document
 * owns its root elements, and each element owns its attributes, children, comments and CDATA, so
 * deleting the document deletes the whole tree. One parser holds one input buffer, the last parsed
 * document and the writer's indent state.
 */
#pragma once
// The engine's XML dialect: elements with attributes, name-character text tokens, CDATA and
// comments; no declaration, no entities, double-quoted literal attribute values.
#include "V3D_ArrayPtr.h"
#include "V3D_Ptr.h"
#include "V3D_SharedObject.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace Vantor3D {

namespace Detail {
// A document holds one only when it came from parse.
class XMLArena;

// Small blocks for the document model, kept on free lists by size; larger ones go to the heap.
void* PoolAllocate(size_t size);
// Reads the kind word in front of block to decide where it goes; null is ignored.
void PoolRelease(void* block, size_t size);

// Stateless allocator routing std::vector storage through PoolAllocate, so element vectors share
// the arena while parsing.
template <typename T> struct PoolAllocator {
    typedef T value_type;
    PoolAllocator() = default;
    template <typename U> PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(PoolAllocate(count * sizeof(T))); }
    void deallocate(T* block, size_t count) { PoolRelease(block, count * sizeof(T)); }
    // Every instance compares equal, so any instance may free what another allocated and vectors
    // can exchange storage freely.
    template <typename U> bool operator==(const PoolAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const PoolAllocator<U>&) const { return false; }
};
}

// Base of every node: the virtual destructor lets owners delete through the base, and the
// class-level new and delete route every derived node through the pool.
class XMLNode {
public:
    virtual ~XMLNode() = default;

    // Nodes come from a pool of their own: a parsed file makes and frees very many of them.
    static void* operator new(size_t size);
    // The size passed here is not used by PoolRelease.
    static void operator delete(void* node, size_t size);
};

class XMLAttribute : public XMLNode {
public:
    XMLAttribute(const std::string& name, const std::string& value) : m_name(name), m_value(value) {}
    // The reader's form copies from a pointer and length, so the input needs no terminator at the
    // name or value's end.
    XMLAttribute(const char* name, size_t nameLength, const char* value, size_t valueLength)
        : m_name(name, nameLength), m_value(value, valueLength)
    {
    }

    const std::string& getName() const { return m_name; }
    // Returns a copy; value() gives the same string by reference.
    std::string getValue() const { return m_value; }
    // Direct access for the writer and the serializer's lookups.
    const std::string& value() const { return m_value; }

private:
    std::string m_name;
    std::string m_value;
};

class XMLCDATA : public XMLNode {
public:
    explicit XMLCDATA(const std::vector<uint8_t>& data) : m_data(data) {}
    // The reader's form: the bytes and a terminating zero byte.
    XMLCDATA(const char* data, size_t size) : m_data(size + 1, 0) { std::memcpy(m_data.data(), data, size); }

    const std::vector<uint8_t>& getData() const { return m_data; }

private:
    friend class XMLParser;

    std::vector<uint8_t> m_data;
};

class XMLComment : public XMLNode {
public:
    explicit XMLComment(const std::string& text) : m_text(text) {}
    const std::string& getText() const { return m_text; }

private:
    std::string m_text;
};

class XMLElement : public XMLNode {
public:
    // All four vectors use the pool allocator, so their storage follows the same arena-or-pool
    // rule as the nodes.
    typedef std::vector<std::string, Detail::PoolAllocator<std::string>> Texts;
    typedef std::vector<XMLAttribute*, Detail::PoolAllocator<XMLAttribute*>> Attributes;
    typedef std::vector<XMLElement*, Detail::PoolAllocator<XMLElement*>> Children;
    typedef std::vector<XMLComment*, Detail::PoolAllocator<XMLComment*>> Comments;

    explicit XMLElement(const std::string& name) : m_name(name), m_cdata(nullptr) {}
    XMLElement(const char* name, size_t length) : m_name(name, length), m_cdata(nullptr) {}
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;
    ~XMLElement() override;

    XMLAttribute* addAttribute(const std::string& name, const std::string& value);
    XMLAttribute* findAttribute(const std::string& name) const;
    XMLElement* addChild(const std::string& name);
    // index picks among the children with this name, counting from 0.
    XMLElement* findChild(const std::string& name, int32_t index = 0) const;
    void addText(const std::string& text) { m_text.push_back(text); }
    // No bounds check: index must be below getNumTexts().
    const std::string& getText(int32_t index) const { return m_text[index]; }
    int32_t getNumTexts() const { return int32_t(m_text.size()); }
    void setCDATA(const std::vector<uint8_t>& data);
    XMLCDATA* getCDATA() const { return m_cdata; }
    bool hasCDATA() const { return m_cdata != nullptr; }
    XMLComment* addComment(const std::string& text);
    // Returns a copy; getNameRef avoids it.
    std::string getName() const { return m_name; }
    const std::string& getNameRef() const { return m_name; }

    const Texts& getTexts() const { return m_text; }
    const Attributes& getAttributes() const { return m_attributes; }
    const Children& getChildren() const { return m_children; }
    const Comments& getComments() const { return m_comments; }

private:
    friend class XMLParser;

    std::string m_name;
    // Text tokens in read order; texts, attributes, children, comments and CDATA are kept in
    // separate lists, so their interleaving is not recorded.
    Texts m_text;
    Attributes m_attributes;
    Children m_children;
    Comments m_comments;
    // Owned; null when the element has no CDATA.
    XMLCDATA* m_cdata;
};

class XMLDocument : public SharedObject {
public:
    // Uses the standard allocator, so this list is not placed in the arena.
    typedef std::vector<XMLElement*> Roots;

    XMLDocument();
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;
    ~XMLDocument() override;

    XMLElement* addElement(const std::string& name);
    XMLElement* findElement(const std::string& name) const;
    const Roots& getRoots() const { return m_roots; }

private:
    friend class XMLParser;

    Roots m_roots;
    // Home of the nodes the parser made; freed after them.
    Detail::XMLArena* m_arena;
};

class XMLParser {
public:
    XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;
    ~XMLParser();

    void setInputStream(std::istream* stream) { m_inputStream = stream; }
    void setOutputStream(std::ostream* stream) { m_outputStream = stream; }

    // Needs an input stream; throws on a missing stream, an unreadable or oversized input, or a
    // parse error, and after a parse error getDocument returns the partly built tree.
    Ptr<XMLDocument> parse();
    // Needs an output stream; checks the whole tree first and throws without writing if any part
    // could not be read back.
    void write(const Ptr<XMLDocument>& document);
    void writeHeader();
    void writeComment(const char* comment);

    Ptr<XMLDocument> getDocument() const { return m_document; }
    // Line counter, reset to 0 by parse and advanced as newlines are passed.
    int32_t getLine() const { return m_line; }
    int32_t getPosition() const { return m_position; }
    // Adjust the level writeComment and writeElement indent at; writeElement also raises and
    // lowers it around children.
    void incrementIndent() { ++m_indentLevel; }
    void decrementIndent() { --m_indentLevel; }

private:
    // The look-ahead once the input is used up; no byte of the input has this value.
    static const int EndOfInput = -1;

    void readInput();
    inline void nextChar();
    inline void skipWhitespace();
    inline void readName(const char*& begin, size_t& length);
    void readQuoted(const char*& begin, size_t& length);
    void skipTo(const char* terminator, size_t terminatorLength, const char*& begin, size_t& length);

    void parseDocument();
    void parseElement();
    void parseNode();
    void parseAttribute();
    void parseComment();
    void parseCDATA();
    void pushElement(const char* name, size_t length);
    void addAttribute(const std::string& name, const std::string& value);
    void addText(const std::string& text);
    void addComment(const std::string& text);
    void setCDATA(const char* data, size_t length);
    XMLElement* top() const;

    void checkElement(const XMLElement& element) const;
    void writeElement(const XMLElement& element);
    void writeAttribute(const XMLAttribute& attribute);
    void writeCDATA(const XMLCDATA& cdata);
    void writeIndent();
    void writeData(const char* data, size_t size);
    void writeString(const std::string& text);

    std::istream* m_inputStream;
    std::ostream* m_outputStream;
    Ptr<XMLDocument> m_document;
    // Open elements, innermost at the back; empty between top-level elements.
    std::deque<XMLElement*> m_parseStack;
    // The current character as an int, so EndOfInput stays distinct from every byte.
    int m_lookAhead;
    // Index just past the look-ahead in m_buffer.
    int32_t m_position;
    int32_t m_line;
    // The whole input plus a zero end slot.
    ArrayPtr<char> m_buffer;
    int32_t m_bufferSize;
    // Whether writeCDATA puts a newline after the opening marker; starts true.
    bool m_cdataNewline;
    int32_t m_indentWidth;
    int32_t m_indentLevel;
    // Indent unit string, rebuilt by each write from m_indentWidth.
    char m_indentUnit[16];
};

bool IsWhitespace(char c);
bool IsLetter(char c);
bool IsDigit(char c);
bool IsNameChar(char c);

}

#include "V3D_XMLParser.inl"
