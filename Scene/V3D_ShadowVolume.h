#pragma once
// The stencil shadow volume of one caster for one light: the side quads over the caster's
// silhouette as indices into the doubled position stream (copy with w = 1, then w = 0) that
// the shadow vertex shader extrudes.
#include "V3D_Edge.h"
#include "V3D_Ptr.h"
#include "V3D_SharedObject.h"
#include "V3D_Surface.h"

#include <cstdint>
#include <vector>

namespace Vantor3D {

class Light;
class LineList;
class Model;
class Node;
class Scene;
class SubSurface;

class ShadowVolume : public SharedObject {
public:
    // 16-bit indices address both copies of the caster's positions.
    static const uint32_t MAX_CASTER_VERTICES = 32768;
    static bool FitsShadowStream(uint32_t numVertices) { return numVertices <= MAX_CASTER_VERTICES; }

    ShadowVolume(Scene* scene, Model* caster, Light* light);
    ShadowVolume(const ShadowVolume&) = delete;
    ShadowVolume& operator=(const ShadowVolume&) = delete;
    ~ShadowVolume() override;

    // Rebuilds on the first, third, fifth... call; in between the last indices are drawn.
    void update();

    SubSurface* getSubSurface() const { return m_sides; }
    Model* getCaster() const { return m_caster; }
    Light* getLight() const { return m_light; }
    const std::vector<Edge>& getSilhouette() const { return m_silhouette; }

    SubSurface* createSubSurface(SurfaceType type);
    void buildSides();
    void buildFrontCap();
    void buildBackCap();
    Ptr<LineList> getDebugLines();

    ShadowVolume* getPrevInLight() const { return m_lightPrev; }
    ShadowVolume* getNextInLight() const { return m_lightNext; }
    ShadowVolume* getPrevInCaster() const { return m_casterPrev; }
    ShadowVolume* getNextInCaster() const { return m_casterNext; }
    // The light's list grows at its end, the caster's at its front.
    void appendToLight(ShadowVolume* last);
    void pushToCaster();
    // Each joins the neighbours in that list and moves the list's head on when needed.
    void unlinkFromLight();
    void unlinkFromCaster();

private:
    // A sub-surface made for an earlier surface of the caster is made again.
    void prepareSubSurface(SubSurface*& subSurface, Surface* surface);

    Scene* m_scene;
    std::vector<Edge> m_silhouette;
    Model* m_caster;
    Light* m_light;
    SubSurface* m_sides;
    SubSurface* m_backCap;
    SubSurface* m_frontCap;
    Ptr<LineList> m_debugLines;
    uint32_t m_updateCount;
    ShadowVolume* m_lightPrev;
    ShadowVolume* m_lightNext;
    ShadowVolume* m_casterNext;
    ShadowVolume* m_casterPrev;
};

// Deletes every volume a model casts, taking each out of its light's list as well.
void DeleteCastVolumes(Node& caster);
// Deletes every volume a light lights, taking each out of its caster's list as well.
void DeleteLitVolumes(Node& light);

}
