/*
 * Tests the renderer and timer base classes through minimal subclasses: Renderer fills in only the
 * three matrix setters, and Timer adds 0.5 per update and sets 0 on reset. The renderer checks
 * cover its starting switches and counters, per-type counters that add into their total and reset
 * to zero, and an out-of-range object type that is dropped. The timer check follows the running
 * flag through start and stop.
 */
#include "V3D_Material.h"
#include "V3D_RenderTarget.h"
#include "V3D_RendererBase.h"
#include "V3D_TimerBase.h"

#include <gtest/gtest.h>

using namespace Vantor3D;

namespace {

struct Renderer : RendererBase {
    explicit Renderer(AdapterBase* adapter) : RendererBase(adapter) {}
    void setWorldMatrix(const Matrix4&) override {}
    void setViewMatrix(const Matrix4&) override {}
    void setProjectionMatrix(const Matrix4&) override {}
};

struct Timer : TimerBase {
    void update() override { m_time += 0.5f; }
    void reset() override { m_time = 0; }
};

}

TEST(RendererBase, StartsEmptyWithTheFirstThreeSwitchesOn)
{
    // getAdapter must give back the very pointer the constructor received.
    AdapterBase* adapter = reinterpret_cast<AdapterBase*>(0x10);
    Renderer renderer(adapter);
    EXPECT_EQ(renderer.getAdapter(), adapter);
    EXPECT_TRUE(!renderer.getMaterial());
    EXPECT_TRUE(!renderer.getRenderTarget());
    EXPECT_TRUE(renderer.getAmbientPass());
    EXPECT_TRUE(renderer.getLighting());
    EXPECT_TRUE(renderer.getShadows());
    EXPECT_FALSE(renderer.getShadowVolumeColorWrite());
    EXPECT_FALSE(renderer.getRenderFlag4());
    for (ObjectType type : {OBJECTTYPE_NONE, OBJECTTYPE_SHADOWVOLUME, OBJECTTYPE_LIGHT, OBJECTTYPE_TOTAL})
        EXPECT_EQ(renderer.getObjectCount(type), 0);
    EXPECT_EQ(renderer.getVertexCount(VERTEXTYPE_TOTAL), 0);
    EXPECT_EQ(renderer.getPolygonCount(POLYGONTYPE_TOTAL), 0);
    EXPECT_EQ(renderer.getLineCount(), 0);
    EXPECT_EQ(renderer.getPointCount(), 0);

    Ptr<RenderTarget> target(new RenderTarget);
    // Setting a target on this base renderer leaves it unset, and no strong reference is taken:
    // the test's Ptr stays the only one.
    renderer.setRenderTarget(target);
    EXPECT_TRUE(!renderer.getRenderTarget());
    EXPECT_EQ(target.getStrongCount(), 1);

    renderer.setShadows(false);
    renderer.setRenderFlag4(true);
    EXPECT_FALSE(renderer.getShadows());
    EXPECT_TRUE(renderer.getRenderFlag4());
}

TEST(RendererBase, CountersAddToTheirTotal)
{
    Renderer renderer(nullptr);
    renderer.addObjects(OBJECTTYPE_LIGHT, 1);
    renderer.addObjects(OBJECTTYPE_LIGHT, 1);
    renderer.addObjects(OBJECTTYPE_SHADOWVOLUME, 3);
    EXPECT_EQ(renderer.getObjectCount(OBJECTTYPE_LIGHT), 2);
    // The total 5 is the two lights plus the three shadow volumes.
    EXPECT_EQ(renderer.getObjectCount(OBJECTTYPE_TOTAL), 5);
    renderer.addPolygons(POLYGONTYPE_SURFACE, 10);
    renderer.addPolygons(POLYGONTYPE_SHADOW, 4);
    // 14 is the 10 surface polygons plus the 4 shadow polygons.
    EXPECT_EQ(renderer.getPolygonCount(POLYGONTYPE_TOTAL), 14);
    renderer.addVertices(VERTEXTYPE_SURFACE, 6);
    EXPECT_EQ(renderer.getVertexCount(VERTEXTYPE_TOTAL), 6);
    renderer.addLines(2);
    renderer.addPoints(7);
    EXPECT_EQ(renderer.getLineCount(), 2);
    EXPECT_EQ(renderer.getPointCount(), 7);

    // Each counter family has its own reset; all five are called before everything is checked as
    // zero.
    renderer.resetObjectCounts();
    renderer.resetPolygonCounts();
    renderer.resetVertexCounts();
    renderer.resetLineCount();
    renderer.resetPointCount();
    EXPECT_EQ(renderer.getObjectCount(OBJECTTYPE_TOTAL), 0);
    EXPECT_EQ(renderer.getObjectCount(OBJECTTYPE_LIGHT), 0);
    EXPECT_EQ(renderer.getPolygonCount(POLYGONTYPE_SHADOW), 0);
    EXPECT_EQ(renderer.getVertexCount(VERTEXTYPE_SURFACE), 0);
    EXPECT_EQ(renderer.getLineCount() + renderer.getPointCount(), 0);

    // Counting into the total itself is a programming error; out-of-range types are dropped.
    renderer.addObjects(ObjectType(7), 1);
    EXPECT_EQ(renderer.getObjectCount(OBJECTTYPE_TOTAL), 0);
}

TEST(TimerBase, RunsBetweenStartAndStop)
{
    // Timer's update adds 0.5 on each call, so one update after start reads 0.5; stop clears the
    // running flag and reset sets the time back to 0.
    Timer timer;
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.getTime(), 0);
    timer.start();
    EXPECT_TRUE(timer.isRunning());
    timer.update();
    EXPECT_EQ(timer.getTime(), 0.5f);
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    timer.reset();
    EXPECT_EQ(timer.getTime(), 0);
}
