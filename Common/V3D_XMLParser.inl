#pragma once
// The reader's per-character steps, kept inline for the parser's inner loops.

namespace Vantor3D {

namespace Detail {
// Bit 1: whitespace, bit 2: name character. Bytes 0x80-0xFF belong to no class.
extern const unsigned char XMLCharClass[256];
}

inline bool IsWhitespace(char c)
{
    return (Detail::XMLCharClass[static_cast<unsigned char>(c)] & 1) != 0;
}

inline bool IsNameChar(char c)
{
    return (Detail::XMLCharClass[static_cast<unsigned char>(c)] & 2) != 0;
}

inline bool IsLetter(char c)
{
    return c >= 'A' && c <= 'z';
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The buffer holds the input and, at m_bufferSize - 1, the slot of the end marker.
inline void XMLParser::nextChar()
{
    V3D_ENFORCE(m_position < m_bufferSize, "End of document reached.");
    if (m_position == m_bufferSize - 1) {
        m_lookAhead = EndOfInput;
        ++m_position;
        return;
    }
    const char c = m_buffer.get()[m_position++];
    m_lookAhead = static_cast<unsigned char>(c);
    if (c == '\n')
        ++m_line;
}

inline void XMLParser::skipWhitespace()
{
    if (m_lookAhead == EndOfInput || !IsWhitespace(char(m_lookAhead)))
        return;
    const char* buffer = m_buffer.get();
    const int32_t end = m_bufferSize - 1;
    int32_t p = m_position;
    while (p < end && IsWhitespace(buffer[p])) {
        if (buffer[p] == '\n')
            ++m_line;
        ++p;
    }
    m_position = p;
    nextChar();
}

// The look-ahead is the first name character; afterwards it is the character after the name.
inline void XMLParser::readName(const char*& begin, size_t& length)
{
    const char* buffer = m_buffer.get();
    const int32_t start = m_position - 1;
    const int32_t end = m_bufferSize - 1;
    int32_t p = m_position;
    while (p < end && IsNameChar(buffer[p]))
        ++p;
    begin = buffer + start;
    length = size_t(p - start);
    m_position = p;
    nextChar();
}

}
