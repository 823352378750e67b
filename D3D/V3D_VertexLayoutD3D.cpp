/*
 * Builds the element list that places each attribute of a surface's arrays on a Direct3D vertex
 * stream. The constructor checks the arrays, then adds elements in declaration order through add.
 * add puts static arrays one after another on stream 0 and grows the stride; dynamic arrays go at
 * offset 0 on their own stream. packStaticStream and getDeclaration both read this one list, so
 * the packed floats line up with the declared offsets.
 */
#include "V3D_VertexLayoutD3D.h"

#include "V3D_ExceptionBase.h"

namespace Vantor3D {

namespace {
const WORD kStaticStream = 0;

// components is 1 to 4, as the static_assert in add ensures, so the index stays inside the table.
D3DDECLTYPE FloatType(uint32_t components)
{
    static const D3DDECLTYPE types[] = {D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4};
    return types[components - 1];
}
}

VertexLayoutD3D::VertexLayoutD3D(const SurfaceArraysD3D& arrays) : m_stride(0)
{
    // This check runs first, so a rejected array throws before any element is added.
    requireStatic(arrays);
    addPositions(arrays);
    // When dynamic, each attribute has a fixed stream: positions 1, normals 2, tangents 3,
    // binormals 4, and texture channel c gets stream 7 + c.
    if (arrays.normals)
        add(*arrays.normals, 2, D3DDECLUSAGE_NORMAL, 0);
    if (arrays.tangents)
        add(*arrays.tangents, 3, D3DDECLUSAGE_TANGENT, 0);
    if (arrays.binormals)
        add(*arrays.binormals, 4, D3DDECLUSAGE_BINORMAL, 0);
    for (uint32_t c = 0; c < 8; ++c)
        if (arrays.uvCoords[c])
            add(*arrays.uvCoords[c], WORD(7 + c), D3DDECLUSAGE_TEXCOORD, BYTE(c));
    // Blend data has been checked static and names stream 0 as its own stream, so it always lands
    // on stream 0.
    addBlendChannels(arrays.blendWeights, D3DDECLUSAGE_BLENDWEIGHT);
    addBlendChannels(arrays.blendIndices, D3DDECLUSAGE_BLENDINDICES);
}

void VertexLayoutD3D::requireStatic(const SurfaceArraysD3D& arrays)
{
    if (const TransVertexArray* transformed = arrays.transformed)
        V3D_ENFORCE(transformed->isStatic(), "Dynamic transformed vertices are not supported");
    for (uint32_t c = 0; c < 8; ++c) {
        if (const BlendWeightArray* weights = arrays.blendWeights[c])
            V3D_ENFORCE(weights->isStatic(), "Only static blend weights supported");
        if (const BlendIndexArray* blendIndices = arrays.blendIndices[c])
            V3D_ENFORCE(blendIndices->isStatic(), "Only static blend indices supported");
    }
}

void VertexLayoutD3D::addPositions(const SurfaceArraysD3D& arrays)
{
    if (arrays.positions)
        add(*arrays.positions, 1, D3DDECLUSAGE_POSITION, 0);
    else if (arrays.transformed)
        add(*arrays.transformed, kStaticStream, D3DDECLUSAGE_POSITION, 0);
    else
        V3D_THROW(GeneralException, "No vertices to upload");
    // When both arrays are present, transformed positions become a second position with usage
    // index 1.
    if (arrays.positions && arrays.transformed)
        add(*arrays.transformed, kStaticStream, D3DDECLUSAGE_POSITION, 1);
}

// Blend channels take usage indices 0, 1, ... in channel order, whichever channels they are.
template <typename Array> void VertexLayoutD3D::addBlendChannels(Array* const (&channels)[8], D3DDECLUSAGE usage)
{
    BYTE usageIndex = 0;
    for (Array* channel : channels)
        if (channel)
            add(*channel, kStaticStream, usage, usageIndex++);
}

template <typename Array> void VertexLayoutD3D::add(Array& array, WORD ownStream, D3DDECLUSAGE usage, BYTE usageIndex)
{
    typedef typename Array::Element Value;
    const uint32_t components = uint32_t(sizeof(Value) / sizeof(float));
    static_assert(sizeof(Value) % sizeof(float) == 0 && sizeof(Value) <= 4 * sizeof(float),
                  "vertex data are 1 to 4 floats");
    const bool onStaticStream = array.isStatic();
    // Example: static positions of 3 floats sit at offset 0 and static normals at 12, bringing the
    // stride to 24; a dynamic normal would instead sit at offset 0 on stream 2.
    m_elements.push_back({onStaticStream ? kStaticStream : ownStream, onStaticStream ? WORD(m_stride) : WORD(0),
                          FloatType(components), usage, usageIndex, reinterpret_cast<const float*>(array.data()),
                          components, array.getSize()});
    if (onStaticStream)
        m_stride += UINT(sizeof(Value));
}

std::vector<float> VertexLayoutD3D::packStaticStream(uint32_t vertexCount) const
{
    std::vector<const Element*> packed;
    for (const Element& element : m_elements)
        if (element.stream == kStaticStream) {
            // Checked before packing, so the copy below never reads past the end of an array.
            V3D_ENFORCE(element.vertexCount >= vertexCount, "Surface arrays are shorter than its vertices");
            packed.push_back(&element);
        }
    std::vector<float> stream;
    stream.reserve(size_t(m_stride / sizeof(float)) * vertexCount);
    // Vertex-major order: each vertex gets every stream-0 element in element order, so a stride of
    // 24 with 100 vertices gives 600 floats.
    for (uint32_t k = 0; k < vertexCount; ++k)
        for (const Element* element : packed) {
            const float* first = element->data + size_t(k) * element->components;
            stream.insert(stream.end(), first, first + element->components);
        }
    return stream;
}

std::vector<D3DVERTEXELEMENT9> VertexLayoutD3D::getDeclaration() const
{
    std::vector<D3DVERTEXELEMENT9> declaration;
    for (const Element& element : m_elements)
        declaration.push_back(
            {element.stream, element.offset, element.type, D3DDECLMETHOD_DEFAULT, element.usage, element.usageIndex});
    declaration.push_back(D3DDECL_END());
    return declaration;
}

}
