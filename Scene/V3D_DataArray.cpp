/*
 * Saves and loads the surface arrays in two forms: binary, as an element count followed by raw
 * bytes, and text, as a count attribute plus a CDATA block of space-led values. Text loading
 * parses until the text ends or a value fails, reserving from the count but capped by the text
 * length; index, normal and UV loads then enforce that at least the counted elements arrived. The
 * base flags are written, but none of the loaders here read them back.
 */
#include "V3D_DataArray.h"
#include "V3D_BinSerialization.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Serialization.h"

#include <algorithm>
#include <sstream>

namespace Vantor3D {

namespace {

// Counted vector: u32 element count, then the elements' raw bytes.
template <typename T> void WriteCounted(BinSerializer& serializer, const std::vector<T>& elements)
{
    // An empty vector writes only the count; the bytes are the elements' in-memory layout, so
    // sizeof(T) must match on the reading side.
    serializer.writeInt32(uint32_t(elements.size()));
    if (!elements.empty())
        serializer.writeBytes(elements.data(), uint32_t(elements.size() * sizeof(T)));
}

void WriteVectorText(Serializer& serializer, const std::vector<Vector3>& elements)
{
    std::string text;
    for (const Vector3& v : elements)
        text += " " + toString(v.x()) + "," + toString(v.y()) + "," + toString(v.z());
    serializer.writeCDATA(text);
}

// Reads separated groups of N floats until the text ends or a value does not read.
template <int N, typename T> void ReadGroups(const std::string& text, std::vector<T>& out)
{
    std::istringstream in(text);
    for (;;) {
        float values[N];
        for (int i = 0; i < N; ++i) {
            char separator;
            // The first value of a group needs no separator because >> skips the space; any other
            // single character counts as one. Input ' 1,2,3 4,5' yields one vector, and the
            // partial group is dropped.
            if ((i > 0 && !(in >> separator)) || !(in >> values[i]))
                return;
        }
        if constexpr (N == 3)
            out.push_back(T(values[0], values[1], values[2]));
        else
            out.push_back(T(values[0], values[1]));
    }
}

// The vector forms read only when there is text; the count reserves and, where given, checks.
template <int N, typename T>
bool ReadVectorText(Deserializer& deserializer, const char* countKey, std::vector<T>& out, uint32_t& count)
{
    std::string text;
    // Without CDATA, out keeps its old contents and the caller skips its count check.
    if (!deserializer.readCDATA(text))
        return false;
    count = 0;
    deserializer.getAttribute(countKey, count);
    out.clear();
    // The cap keeps a large count from reserving more than the text could ever fill.
    out.reserve(std::min<size_t>(count, text.size()));
    ReadGroups<N>(text, out);
    return true;
}

}

void DataArray::serialize(Serializer& serializer)
{
    // Active and tagged are not saved.
    serializer.setAttribute("DYNAMIC", m_dynamic);
    serializer.setAttribute("WRITEONLY", m_writeOnly);
}

IndexArray& IndexArray::operator=(const IndexArray& other)
{
    // Copies the elements only, keeping this array's flags; the defaulted copy constructor copies
    // the flags as well.
    m_elements = other.m_elements;
    return *this;
}

void IndexArray::serializeBinary(BinSerializer& serializer) { WriteCounted(serializer, m_elements); }
void IndexArray::deserializeBinary(BinDeserializer& deserializer) { deserializer.readVector(m_elements); }

void IndexArray::serialize(Serializer& serializer)
{
    DataArray::serialize(serializer);
    // An empty array writes no count and no text, which the loader reads back as empty.
    if (m_elements.empty())
        return;
    serializer.setAttribute("NUMINDICES", getSize());
    std::string text;
    text.reserve(m_elements.size() * 6);
    // Eight characters hold any uint16_t, at most five digits; they are written backwards from the
    // buffer's end.
    char digits[8];
    for (uint16_t index : m_elements) {
        char* p = digits + sizeof(digits);
        uint32_t value = index;
        // Example: 305 yields '5', '0', '3' leftwards and appends ' 305'; the do-while makes 0
        // give '0'.
        do {
            *--p = char('0' + value % 10);
            value /= 10;
        } while (value);
        text += ' ';
        text.append(p, digits + sizeof(digits));
    }
    serializer.writeCDATA(text);
}

void IndexArray::deserialize(Deserializer& deserializer)
{
    uint32_t numIndices = 0;
    deserializer.getAttribute("NUMINDICES", numIndices);
    m_elements.clear();
    std::string text;
    if (!deserializer.readCDATA(text))
        return;
    // Every index takes at least two characters of text, so the count cannot reserve more.
    m_elements.reserve(std::min<size_t>(numIndices, text.size() / 2 + 1));
    const char* p = text.c_str();
    for (;;) {
        // Skips space and tab through carriage return, the C-locale whitespace set.
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        // One leading plus is allowed; a minus or any other character ends parsing without error,
        // so '12,13' keeps only 12.
        if (*p == '+')
            ++p;
        if (*p < '0' || *p > '9')
            break;
        uint32_t value = 0;
        // Stops once the value passes 0xFFFF, so uint32 never overflows; '70000' stops at 70000,
        // and the break drops it and everything after.
        while (*p >= '0' && *p <= '9' && value <= 0xFFFF)
            value = value * 10 + uint32_t(*p++ - '0');
        if (value > 0xFFFF)
            break;
        m_elements.push_back(uint16_t(value));
    }
    // Indices past NUMINDICES are kept; only a shortfall fails enforcement.
    V3D_ENFORCE(getSize() >= numIndices, "Input file is corrupt");
}

void VertexArray::serializeBinary(BinSerializer& serializer) { WriteCounted(serializer, m_elements); }
void VertexArray::deserializeBinary(BinDeserializer& deserializer) { deserializer.readVector(m_elements); }

void VertexArray::serialize(Serializer& serializer)
{
    DataArray::serialize(serializer);
    serializer.setAttribute("CLIPPING", m_clipping);
    serializer.setAttribute("POINTS", m_points);
    if (m_elements.empty())
        return;
    serializer.setAttribute("NUMVERTICES", getSize());
    WriteVectorText(serializer, m_elements);
}

void VertexArray::deserialize(Deserializer& deserializer)
{
    uint32_t numVertices = 0;
    // Unlike normals and UVs, the parsed count is not checked against NUMVERTICES.
    ReadVectorText<3>(deserializer, "NUMVERTICES", m_elements, numVertices);
}

void NormalArray::serializeBinary(BinSerializer& serializer) { WriteCounted(serializer, m_elements); }
void NormalArray::deserializeBinary(BinDeserializer& deserializer) { deserializer.readVector(m_elements); }

void NormalArray::serialize(Serializer& serializer)
{
    DataArray::serialize(serializer);
    if (m_elements.empty())
        return;
    serializer.setAttribute("NUMNORMALS", getSize());
    WriteVectorText(serializer, m_elements);
}

void NormalArray::deserialize(Deserializer& deserializer)
{
    uint32_t numNormals = 0;
    if (ReadVectorText<3>(deserializer, "NUMNORMALS", m_elements, numNormals))
        V3D_ENFORCE(getSize() >= numNormals, "The input file is corrupt");
}

void UVCoordArray::serializeBinary(BinSerializer& serializer) { WriteCounted(serializer, m_elements); }
void UVCoordArray::deserializeBinary(BinDeserializer& deserializer) { deserializer.readVector(m_elements); }

void UVCoordArray::serialize(Serializer& serializer)
{
    DataArray::serialize(serializer);
    if (m_elements.empty())
        return;
    serializer.setAttribute("NUMCOORDS", getSize());
    std::string text;
    for (const TexCoord2& uv : m_elements)
        text += " " + toString(uv.u()) + "," + toString(uv.v());
    serializer.writeCDATA(text);
}

void UVCoordArray::deserialize(Deserializer& deserializer)
{
    uint32_t numCoords = 0;
    std::vector<TexCoord2>& m_uvCoords = m_elements;
    if (ReadVectorText<2>(deserializer, "NUMCOORDS", m_uvCoords, numCoords))
        V3D_ENFORCE(m_uvCoords.size() >= numCoords, "The input file is corrupt");
}

}
