#pragma once
// Where each vertex attribute of an upload lives on the device: static attributes interleaved
// on stream 0, dynamic ones on streams of their own. The one list of elements gives the
// stride of stream 0, its packing and the vertex declaration.
#include "V3D_SurfaceArraysD3D.h"
#include "d3d9.h"

#include <cstdint>
#include <vector>

namespace Vantor3D {

class VertexLayoutD3D {
public:
    struct Element {
        WORD stream;
        // Bytes into a stream-0 vertex; 0 on a stream of its own.
        WORD offset;
        D3DDECLTYPE type;
        D3DDECLUSAGE usage;
        BYTE usageIndex;
        // The array's floats, components per vertex, and its vertex count.
        const float* data;
        uint32_t components;
        uint32_t vertexCount;
    };

    // Elements in declaration order: position (or transformed position), transformed position,
    // normal, tangent, binormal, texture channels, all blend weights, all blend indices.
    // Throws for dynamic transformed positions or blend data and for no positions at all.
    explicit VertexLayoutD3D(const SurfaceArraysD3D& arrays);

    const std::vector<Element>& getElements() const { return m_elements; }
    // Bytes per stream-0 vertex; 0 when no attribute is static.
    UINT getStride() const { return m_stride; }
    // Stream 0 for the first vertexCount vertices; throws when an array has fewer.
    std::vector<float> packStaticStream(uint32_t vertexCount) const;
    // The elements closed by the end marker.
    std::vector<D3DVERTEXELEMENT9> getDeclaration() const;

private:
    static void requireStatic(const SurfaceArraysD3D& arrays);
    void addPositions(const SurfaceArraysD3D& arrays);
    template <typename Array> void addBlendChannels(Array* const (&channels)[8], D3DDECLUSAGE usage);
    // Static arrays go on stream 0, dynamic ones on their own stream.
    template <typename Array> void add(Array& array, WORD ownStream, D3DDECLUSAGE usage, BYTE usageIndex);

    std::vector<Element> m_elements;
    UINT m_stride;
};

}
