/*
 * Declares the statistic categories and the RendererBase interface. Most drawing and scene calls
 * are virtual with empty bodies, so a back end overrides only what it supports, while the three
 * matrix setters must be implemented. Non-virtual members handle the material, the render target
 * lookup, five boolean switches stored as bytes, and object, vertex, polygon, line and point
 * counters that callers add to and reset. The renderer keeps its adapter pointer but never deletes
 * it.
 */
#pragma once
// The abstract renderer: the state every back end shares and the drawing interface.
#include "V3D_Math.h"
#include "V3D_Ptr.h"
#include "V3D_SharedObject.h"

#include <cstdint>
#include <functional>

namespace Vantor3D {

class AdapterBase;
class Camera;
class Light;
class Material;
class RenderTarget;
class Scene;
class SubSurface;
class Surface;

// Each enum ends in a TOTAL value that both holds the sum and sits one below the array size, so a
// new type must go before TOTAL and TOTAL must be renumbered.
enum ObjectType : int32_t {
    OBJECTTYPE_NONE = 0,
    OBJECTTYPE_SHADOWVOLUME = 1,
    OBJECTTYPE_LIGHT = 2,
    OBJECTTYPE_TOTAL = 3,
};

enum VertexType : int32_t {
    VERTEXTYPE_SURFACE = 0,
    VERTEXTYPE_SHADOW = 1,
    VERTEXTYPE_TOTAL = 2,
};

enum PolygonType : int32_t {
    POLYGONTYPE_SURFACE = 0,
    POLYGONTYPE_SHADOW = 1,
    POLYGONTYPE_TOTAL = 2,
};

class RendererBase : public SharedObject {
public:
    explicit RendererBase(AdapterBase* adapter);
    RendererBase(const RendererBase&) = delete;
    RendererBase& operator=(const RendererBase&) = delete;
    ~RendererBase() override;

    // The base version ignores the argument and stores nothing; getRenderTarget returns whatever a
    // derived class keeps in m_renderTarget.
    virtual void setRenderTarget(Ptr<RenderTarget> renderTarget);
    virtual void initialize() {}
    virtual void clear() {}
    virtual void beginScene() {}
    virtual void endScene() {}
    virtual void present() {}
    virtual void addLight(Light*) {}
    virtual void removeLight(Light*) {}
    virtual void setCamera(Camera*) {}
    virtual void requestScreenshot() {}
    // The only pure virtual members, so every concrete renderer must implement these three.
    virtual void setWorldMatrix(const Matrix4& matrix) = 0;
    virtual void setViewMatrix(const Matrix4& matrix) = 0;
    virtual void setProjectionMatrix(const Matrix4& matrix) = 0;
    virtual void renderSubSurface(SubSurface&) {}
    virtual void drawSurface(Surface&) {}
    virtual void renderScene(Scene*) {}
    virtual void renderWithMaterialPass(Surface&) {}
    virtual void releaseSubSurfaceBuffers(SubSurface&) {}
    virtual void releaseSurfaceBuffers(Surface&) {}

    void setMaterial(Ptr<Material> material);
    Ptr<Material> getMaterial() const;
    Ptr<RenderTarget> getRenderTarget() const;
    AdapterBase* getAdapter() const { return m_adapter; }

    // The switches map to bytes 0 to 4 of m_switches, and each getter turns a nonzero byte into
    // true.
    void setAmbientPass(bool enabled) { m_switches[0] = enabled; }
    bool getAmbientPass() const { return m_switches[0] != 0; }
    void setLighting(bool enabled) { m_switches[1] = enabled; }
    bool getLighting() const { return m_switches[1] != 0; }
    void setShadows(bool enabled) { m_switches[2] = enabled; }
    bool getShadows() const { return m_switches[2] != 0; }
    void setShadowVolumeColorWrite(bool enabled) { m_switches[3] = enabled; }
    bool getShadowVolumeColorWrite() const { return m_switches[3] != 0; }
    void setRenderFlag4(bool enabled) { m_switches[4] = enabled; }
    bool getRenderFlag4() const { return m_switches[4] != 0; }

    void addObjects(ObjectType objectType, int32_t n);
    void addVertices(VertexType vertexType, int32_t n);
    void addPolygons(PolygonType polygonType, int32_t n);
    // No range check here: the type must be a valid enum value, and passing TOTAL returns the sum.
    int32_t getObjectCount(ObjectType objectType) const { return m_objectCounts[objectType]; }
    int32_t getVertexCount(VertexType vertexType) const { return m_vertexCounts[vertexType]; }
    int32_t getPolygonCount(PolygonType polygonType) const { return m_polygonCounts[polygonType]; }
    void resetObjectCounts();
    void resetVertexCounts();
    void resetPolygonCounts();
    // Lines and points each have a single counter, with no per-type split and no TOTAL.
    void addLines(int32_t n) { m_lineCount += n; }
    void addPoints(int32_t n) { m_pointCount += n; }
    int32_t getLineCount() const { return m_lineCount; }
    int32_t getPointCount() const { return m_pointCount; }
    void resetLineCount() { m_lineCount = 0; }
    void resetPointCount() { m_pointCount = 0; }

protected:
    // Not deleted by the renderer; getAdapter returns it as given.
    AdapterBase* m_adapter;
    Ptr<Material> m_material;
    Ptr<RenderTarget> m_renderTarget;

private:
    uint8_t m_switches[5];
    // Sized TOTAL + 1 so that index TOTAL holds the sum; every slot starts at zero.
    int32_t m_objectCounts[OBJECTTYPE_TOTAL + 1];
    int32_t m_vertexCounts[VERTEXTYPE_TOTAL + 1];
    int32_t m_polygonCounts[POLYGONTYPE_TOTAL + 1];
    int32_t m_lineCount;
    int32_t m_pointCount;
};

// Hands a resource's renderer data back to the engine's renderer. Without an engine or a
// renderer there is nothing to give back: a renderer detaches its data when it goes.
void ReleaseRendererData(const std::function<void(RendererBase&)>& release);

}
