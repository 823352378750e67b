/*
 * Implements the renderer state shared by back ends: the current material, five on/off switches
 * and running statistics. Each statistic array has one slot per type plus a TOTAL slot, and every
 * add call updates both the type's slot and TOTAL. The reset calls zero a whole array, TOTAL
 * included. ReleaseRendererData lets a resource hand data back to the current renderer without
 * failing when there is no engine or no renderer.
 */
#include "V3D_RendererBase.h"

#include "V3D_EngineBase.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Material.h"
#include "V3D_RenderTarget.h"

#include <algorithm>

namespace Vantor3D {

RendererBase::RendererBase(AdapterBase* adapter)
    : m_adapter(adapter),
      m_switches{1, 1, 1, 0, 0},
      m_objectCounts{},
      m_vertexCounts{},
      m_polygonCounts{},
      m_lineCount(0),
      m_pointCount(0)
{
}

RendererBase::~RendererBase() = default;

void RendererBase::setRenderTarget(Ptr<RenderTarget>)
{
}

void RendererBase::setMaterial(Ptr<Material> material)
{
    m_material = material;
}

Ptr<Material> RendererBase::getMaterial() const
{
    return m_material;
}

Ptr<RenderTarget> RendererBase::getRenderTarget() const
{
    return m_renderTarget;
}

void RendererBase::addObjects(ObjectType objectType, int32_t n)
{
    V3D_ASSERT(objectType != OBJECTTYPE_TOTAL);
    // A value below 0 or above TOTAL is ignored, which keeps the array index in range when the
    // assertion is compiled out.
    if (objectType < 0 || objectType > OBJECTTYPE_TOTAL)
        return;
    // On zeroed counts, addObjects(OBJECTTYPE_LIGHT, 3) gives LIGHT 3 and TOTAL 3, and a later
    // addObjects(OBJECTTYPE_SHADOWVOLUME, 2) makes TOTAL 5.
    m_objectCounts[objectType] += n;
    m_objectCounts[OBJECTTYPE_TOTAL] += n;
}

void RendererBase::addVertices(VertexType vertexType, int32_t n)
{
    V3D_ASSERT(vertexType != VERTEXTYPE_TOTAL);
    if (vertexType < 0 || vertexType > VERTEXTYPE_TOTAL)
        return;
    m_vertexCounts[vertexType] += n;
    m_vertexCounts[VERTEXTYPE_TOTAL] += n;
}

void RendererBase::addPolygons(PolygonType polygonType, int32_t n)
{
    V3D_ASSERT(polygonType != POLYGONTYPE_TOTAL);
    if (polygonType < 0 || polygonType > POLYGONTYPE_TOTAL)
        return;
    m_polygonCounts[polygonType] += n;
    m_polygonCounts[POLYGONTYPE_TOTAL] += n;
}

void RendererBase::resetObjectCounts()
{
    std::fill(std::begin(m_objectCounts), std::end(m_objectCounts), 0);
}

void RendererBase::resetVertexCounts()
{
    std::fill(std::begin(m_vertexCounts), std::end(m_vertexCounts), 0);
}

void RendererBase::resetPolygonCounts()
{
    std::fill(std::begin(m_polygonCounts), std::end(m_polygonCounts), 0);
}

void ReleaseRendererData(const std::function<void(RendererBase&)>& release)
{
    RendererBase* renderer = nullptr;
    // GetRenderer throws NullPointerException when no engine exists; that case, like a null
    // renderer, leaves nothing to release, so the call returns quietly, while any other exception
    // still propagates.
    try {
        renderer = GetRenderer();
    } catch (const NullPointerException&) {
        return;
    }
    if (renderer)
        release(*renderer);
}

}
