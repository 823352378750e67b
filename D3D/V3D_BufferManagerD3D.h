#pragma once
// The pool of every device buffer the renderer uploads into. A buffer handed out stays
// available until the caller marks it used; markFree gives it back for reuse.
#include "V3D_IndexBufferDynamicD3D.h"
#include "V3D_IndexBufferStaticD3D.h"
#include "V3D_Math.h"
#include "V3D_VertexBufferDynamicD3D.h"
#include "V3D_VertexBufferStaticD3D.h"

#include <cstdint>
#include <vector>

namespace Vantor3D {

class EngineBase;

class BufferManagerD3D {
public:
    typedef IndexBufferStaticD3D<uint16_t> IndexBufferStatic;
    typedef IndexBufferDynamicD3D<uint16_t> IndexBufferDynamic;
    typedef VertexBufferStaticD3D<float> VertexBufferStatic;
    typedef VertexBufferDynamicD3D<TemplateVector3<float>> Vector3Buffer;
    typedef VertexBufferDynamicD3D<TemplateVector4<float>> Vector4Buffer;
    typedef VertexBufferDynamicD3D<TemplateColor4<unsigned char>> ColorBuffer;
    typedef VertexBufferDynamicD3D<TemplateTexCoord2<float>> TexCoord2Buffer;
    typedef VertexBufferDynamicD3D<TemplateTexCoord3<float>> TexCoord3Buffer;

    BufferManagerD3D(EngineBase* engine, UINT minimumSize);
    BufferManagerD3D(const BufferManagerD3D&) = delete;
    BufferManagerD3D& operator=(const BufferManagerD3D&) = delete;
    virtual ~BufferManagerD3D();

    // Each returns the first free buffer of at least count elements, or a new one of
    // max(count, minimum size) elements.
    IndexBufferStatic* getIndexBufferStatic(UINT count);
    IndexBufferDynamic* getIndexBufferDynamic(UINT count);
    VertexBufferStatic* getVertexBufferStatic(UINT count);
    Vector3Buffer* getVector3Buffer(UINT count);
    Vector4Buffer* getVector4Buffer(UINT count);
    Vector3Buffer* getNormalBuffer(UINT count);
    Vector3Buffer* getTangentBuffer(UINT count);
    Vector3Buffer* getBinormalBuffer(UINT count);
    ColorBuffer* getColorBuffer(UINT count);
    ColorBuffer* getSpecularColorBuffer(UINT count);
    TexCoord2Buffer* getTexCoord2Buffer(UINT count);
    TexCoord3Buffer* getTexCoord3Buffer(UINT count);

    UINT getMinimumSize() const { return m_minimumSize; }
    // Buffers of every pool: all of them, and those marked used.
    UINT getBufferCount() const;
    UINT getUsedBufferCount() const;

private:
    template <typename Buffer> Buffer* find(std::vector<Buffer*>& pool, UINT count);
    // Visits the pools of a manager, const or not.
    template <typename Self, typename Visit> static void forEachPool(Self& self, Visit visit);

    EngineBase* m_engine;
    UINT m_minimumSize;
    std::vector<IndexBufferStatic*> m_indexBuffersStatic;
    std::vector<IndexBufferDynamic*> m_indexBuffersDynamic;
    std::vector<VertexBufferStatic*> m_vertexBuffersStatic;
    std::vector<Vector3Buffer*> m_positionBuffers;
    std::vector<Vector4Buffer*> m_vector4Buffers;
    std::vector<Vector3Buffer*> m_normalBuffers;
    std::vector<Vector3Buffer*> m_tangentBuffers;
    std::vector<Vector3Buffer*> m_binormalBuffers;
    std::vector<ColorBuffer*> m_colorBuffers;
    std::vector<ColorBuffer*> m_specularColorBuffers;
    std::vector<TexCoord2Buffer*> m_texCoord2Buffers;
    std::vector<TexCoord3Buffer*> m_texCoord3Buffers;
};

}
