/*
 * Builds the index lists of a shadow volume for one caster model and one light. These are side
 * quads along the silhouette edges as seen from the light, a front cap of light-facing triangles
 * and a back cap over the extruded copies. Indices past the vertex count n address those extruded
 * copies, so vertex counts must stay below 65536. Each volume sits on two doubly linked lists at
 * once, one headed by its light and one by its caster, and the Delete functions unlink each volume
 * from both lists before freeing it.
 */
#include "V3D_ShadowVolume.h"

#include "V3D_LineList.h"
#include "V3D_Light.h"
#include "V3D_Model.h"
#include "V3D_SubSurface.h"
#include "V3D_TriangleList.h"

namespace Vantor3D {

ShadowVolume::ShadowVolume(Scene* scene, Model* caster, Light* light)
    : m_scene(scene),
      m_caster(caster),
      m_light(light),
      m_sides(nullptr),
      m_backCap(nullptr),
      m_frontCap(nullptr),
      m_updateCount(0),
      m_lightPrev(nullptr),
      m_lightNext(nullptr),
      m_casterNext(nullptr),
      m_casterPrev(nullptr)
{
}

// The volume owns its three sub-surfaces.
ShadowVolume::~ShadowVolume()
{
    delete m_sides;
    delete m_backCap;
    delete m_frontCap;
}

void ShadowVolume::update()
{
    if (!m_caster->hasSurface())
        return;
    // Only even-numbered calls rebuild: the first call (count 0) does the work, the second (count
    // 1) returns early, and so on.
    if (m_updateCount++ & 1)
        return;
    Surface* surface = m_caster->getSurface().dumb();
    if (!FitsShadowStream(surface->getNumVertices())) {
        // Past 16 bits the extruded copies would wrap onto the front ones.
        m_silhouette.clear();
        if (m_sides)
            m_sides->getIndices().clear();
        return;
    }
    const Vector3 light = m_light->getPosition();
    // The light's position becomes a point (w = 1) in the caster's object space, so the silhouette
    // is computed against untransformed vertices.
    const Vector4 objectSpace =
        m_caster->getWorldTransform().inverted().transform(Vector4(light.x(), light.y(), light.z(), 1.0f));
    surface->computeSilhouette(m_silhouette, Vector3(objectSpace.x(), objectSpace.y(), objectSpace.z()));
    buildSides();
}

SubSurface* ShadowVolume::createSubSurface(SurfaceType type)
{
    SubSurface* subSurface = new SubSurface(m_caster->getSurface().dumb(), type);
    subSurface->createIndices();
    return subSurface;
}

// A sub-surface built for a surface other than the caster's current one is deleted and rebuilt as
// a triangle list.
void ShadowVolume::prepareSubSurface(SubSurface*& subSurface, Surface* surface)
{
    if (subSurface && subSurface->getSurface() != surface) {
        delete subSurface;
        subSurface = nullptr;
    }
    if (!subSurface)
        subSurface = createSubSurface(SURFACETYPE_TRIANGLELIST);
}

void ShadowVolume::buildSides()
{
    Surface* surface = m_caster->getSurface().dumb();
    prepareSubSurface(m_sides, surface);
    V3D_ASSERT(m_caster->getSurface()->getNumVertices() < 65536);
    const uint16_t n = uint16_t(surface->getNumVertices());
    IndexArray& indices = m_sides->getIndices();
    indices.clear();
    indices.reserve(uint32_t(6 * m_silhouette.size()));
    // Each edge (a, b) becomes two triangles that join it to its extruded copy; with n = 100, edge
    // (3, 7) adds 3, 7, 107 and then 3, 107, 103.
    for (const Edge& e : m_silhouette) {
        indices.add(e.a);
        indices.add(e.b);
        indices.add(uint16_t(e.b + n));
        indices.add(e.a);
        indices.add(uint16_t(e.b + n));
        indices.add(uint16_t(e.a + n));
    }
    m_sides->setUploaded(false);
}

void ShadowVolume::buildFrontCap()
{
    Surface* surface = m_caster->getSurface().dumb();
    TriangleList* triangles = dynamic_cast<TriangleList*>(surface);
    if (!triangles)
        return;
    prepareSubSurface(m_frontCap, surface);
    IndexArray& indices = m_frontCap->getIndices();
    indices.clear();
    indices.reserve(surface->getNumIndices());
    const IndexArray& corners = surface->getIndices();
    uint32_t corner = 0;
    // Faces and corner triples advance together, and the loop stops early if the index array holds
    // fewer than three corners per face.
    for (TriangleList::FaceIterator face = triangles->facesBegin();
         face != triangles->facesEnd() && corner + 3 <= corners.getSize(); ++face, corner += 3)
        if (face->facing)
            for (uint32_t c = corner; c < corner + 3; ++c)
                indices.add(corners[c]);
    m_frontCap->setUploaded(false);
}

void ShadowVolume::buildBackCap()
{
    Surface* surface = m_caster->getSurface().dumb();
    prepareSubSurface(m_backCap, surface);
    IndexArray& indices = m_backCap->getIndices();
    indices.clear();
    indices.reserve(uint32_t(3 * m_silhouette.size()));
    const uint16_t n = uint16_t(surface->getNumVertices());
    // Fans out from the extruded start of the first edge over every extruded edge, in reversed
    // order; with n = 100 and edges (3, 7), (7, 9), it adds 103, 107, 103 and then 103, 109, 107.
    if (!m_silhouette.empty()) {
        const uint16_t first = uint16_t(m_silhouette.front().a + n);
        for (const Edge& e : m_silhouette) {
            indices.add(first);
            indices.add(uint16_t(e.b + n));
            indices.add(uint16_t(e.a + n));
        }
    }
    m_backCap->setUploaded(false);
}

Ptr<LineList> ShadowVolume::getDebugLines()
{
    return m_debugLines;
}

// Appends this volume after last on the light's list, or, when last is null, makes this volume the
// light's head.
void ShadowVolume::appendToLight(ShadowVolume* last)
{
    if (last) {
        last->m_lightNext = this;
        m_lightPrev = last;
    } else {
        m_light->setShadowVolumes(this);
    }
}

void ShadowVolume::pushToCaster()
{
    ShadowVolume* head = m_caster->getShadowVolumes();
    m_casterNext = head;
    if (head)
        head->m_casterPrev = this;
    m_caster->setShadowVolumes(this);
}

// Bridges the neighbours, moves the light's head on if it was this volume, and clears both links,
// so a second unlink leaves the list unchanged.
void ShadowVolume::unlinkFromLight()
{
    if (m_lightPrev)
        m_lightPrev->m_lightNext = m_lightNext;
    if (m_lightNext)
        m_lightNext->m_lightPrev = m_lightPrev;
    if (m_light->getShadowVolumes() == this)
        m_light->setShadowVolumes(m_lightNext);
    m_lightPrev = m_lightNext = nullptr;
}

void ShadowVolume::unlinkFromCaster()
{
    if (m_casterPrev)
        m_casterPrev->m_casterNext = m_casterNext;
    if (m_casterNext)
        m_casterNext->m_casterPrev = m_casterPrev;
    if (m_caster->getShadowVolumes() == this)
        m_caster->setShadowVolumes(m_casterNext);
    m_casterPrev = m_casterNext = nullptr;
}

void DeleteCastVolumes(Node& caster)
{
    // unlinkFromCaster moves the caster's head to the next volume, so the loop ends once every
    // volume has been unlinked and deleted.
    while (ShadowVolume* volume = caster.getShadowVolumes()) {
        volume->unlinkFromCaster();
        volume->unlinkFromLight();
        delete volume;
    }
}

void DeleteLitVolumes(Node& light)
{
    while (ShadowVolume* volume = light.getShadowVolumes()) {
        volume->unlinkFromLight();
        volume->unlinkFromCaster();
        delete volume;
    }
}

}
