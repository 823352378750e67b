/*
 * Tests a viewport's default region and clear settings, and the pixel rectangle a render target
 * computes from relative coordinates when it updates. It also covers which target owns a viewport
 * added to it, the target's frame-rate smoothing, and serialization of viewports, targets and
 * configurations. SizedTarget gives update a chosen size to scale by, and PixelsOf gathers the
 * four pixel edges for one comparison. WriteViewport and ReadViewport wrap a viewport in a
 * VIEWPORT element so its keys can be written and parsed on their own.
 */
#include "support/ColorCompare.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_RenderTarget.h"
#include "V3D_Serialization.h"
#include "V3D_Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace Vantor3D;

namespace {

// The base RenderTarget reports a width of 0, so overriding the size is what gives update
// something to scale by.
class SizedTarget : public RenderTarget {
public:
    SizedTarget(int width, int height) : m_width(width), m_height(height) {}
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }

private:
    int m_width, m_height;
};

struct PixelRect {
    int left, top, right, bottom;
    bool operator==(const PixelRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const PixelRect& r)
{
    return out << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

PixelRect PixelsOf(const Viewport& v)
{
    return {v.getPixelLeft(), v.getPixelTop(), v.getPixelRight(), v.getPixelBottom()};
}

std::string WriteViewport(Viewport& viewport)
{
    std::ostringstream out;
    {
        // The serializer's scope closes before the text is taken out of the stream.
        Serializer s(out);
        s.beginElement("VIEWPORT");
        viewport.serialize(s);
        s.endElement();
        s.writeDocument();
    }
    return out.str();
}

void ReadViewport(const std::string& text, Viewport& viewport)
{
    std::istringstream in(text);
    Deserializer d(in);
    // A failed ASSERT here returns only from this helper, and the calling test keeps running.
    ASSERT_TRUE(d.beginElement("VIEWPORT", 0));
    viewport.deserialize(d);
    d.endElement();
}

}

TEST(Viewport, DefaultsCoverTheWholeTarget)
{
    const Viewport v(nullptr);
    EXPECT_TRUE(v.getClearColorBuffer());
    EXPECT_TRUE(v.getClearDepthBuffer());
    EXPECT_TRUE(v.getClearStencilBuffer());
    EXPECT_TRUE(v.isRelative());
    EXPECT_EQ(v.getClearColor(), Color4(0, 0, 0, 0));
    EXPECT_EQ(v.getClearDepth(), 1.0f);
    EXPECT_EQ(v.getClearStencil(), 0u);
    EXPECT_EQ(v.getLeft(), 0);
    // Top is 1 and bottom 0, so the default region spans the whole target with y counting upward.
    EXPECT_EQ(v.getTop(), 1);
    EXPECT_EQ(v.getRight(), 1);
    EXPECT_EQ(v.getBottom(), 0);
}

TEST(Viewport, PixelRectangleTable)
{
    // Pixel edges are the target size times each fraction, truncated: 640 × 0.3333 = 213.3 gives
    // 213, and 600 × 0.75 = 450 gives the top in the third case.
    struct Case {
        int width, height;
        float left, top, right, bottom;
        PixelRect expected;
    } cases[] = {
        {640, 480, 0, 1, 1, 0, {0, 480, 640, 0}},
        {640, 480, 0.3333f, 1, 1, 0, {213, 480, 640, 0}},  // truncation, not rounding
        {800, 600, 0.25f, 0.75f, 0.75f, 0.25f, {200, 450, 600, 150}},
        {640, 480, 0, 0, 1, 1, {0, 0, 640, 480}},  // top below bottom: a negative height
        {0, 0, 0, 1, 1, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SizedTarget target(c.width, c.height);
        target.setViewport(0, Viewport(nullptr, c.left, c.top, c.right, c.bottom));
        // update computes the pixel rectangle even when the elapsed time is zero.
        target.update(0);
        EXPECT_EQ(PixelsOf(*target.getActiveViewportPtr()), c.expected) << c.width << " " << c.left;
    }
}

TEST(Viewport, AbsoluteViewportKeepsItsPixels)
{
    SizedTarget target(640, 480);
    target.update(0);
    Viewport* active = target.getActiveViewportPtr();
    // An absolute viewport keeps the pixels from the previous update, so moving its left edge to
    // 0.5 afterwards changes nothing.
    active->setRelative(false);
    active->setLeft(0.5f);
    target.update(0);
    EXPECT_EQ(PixelsOf(*active), (PixelRect{0, 480, 640, 0}));
}

TEST(RenderTarget, StartsWithOneOwnedViewport)
{
    RenderTarget base;
    EXPECT_EQ(base.getNumViewports(), 1);
    EXPECT_EQ(base.getActiveViewportPtr()->getRenderTarget(), &base);
    EXPECT_FALSE(base.hasDepthBuffer());
    EXPECT_EQ(base.getWidth(), 0);
    // The base target has no size, so update leaves every pixel edge at 0.
    base.update(0.1f);
    EXPECT_EQ(PixelsOf(base.getActiveViewport()), (PixelRect{0, 0, 0, 0}));

    // addViewport keeps the owner the copy had; setViewport makes the target its owner.
    const Viewport free(nullptr, 0, 0.5f, 0.5f, 0);
    base.addViewport(free);
    EXPECT_EQ(base.getNumViewports(), 2);
    EXPECT_EQ(base.getViewport(1).getRenderTarget(), nullptr);
    base.setViewport(1, free);
    EXPECT_EQ(base.getViewport(1).getRenderTarget(), &base);
    base.setActiveViewport(1);
    EXPECT_EQ(base.getActiveViewport().getRight(), 0.5f);
}

TEST(RenderTarget, FrameRateIsSmoothed)
{
    SizedTarget target(640, 480);
    // Zero, negative and NaN elapsed times count no frame and leave the rate at 0, yet the pixels
    // below are still computed.
    for (float skipped : {0.0f, -1.0f, std::nanf("")})
        target.update(skipped);
    EXPECT_EQ(target.getFrameCount(), 0);
    EXPECT_EQ(target.getFrameRate(), 0);
    EXPECT_EQ(PixelsOf(target.getActiveViewport()), (PixelRect{0, 480, 640, 0}));

    target.update(0.5f);
    // The rate is 1 / 0.5 = 2. The expected values fit smoothed = 0.9 × old + 0.1 × rate: 0.1 × 2
    // = 0.2, and then 0.9 × 0.2 + 0.1 × 4 = 0.58.
    EXPECT_FLOAT_EQ(target.getSmoothedFrameRate(), 0.2f);
    target.update(0.25f);
    EXPECT_EQ(target.getFrameCount(), 2);
    EXPECT_FLOAT_EQ(target.getFrameRate(), 4);
    EXPECT_FLOAT_EQ(target.getPreviousFrameRate(), 2);
    EXPECT_FLOAT_EQ(target.getSmoothedFrameRate(), 0.58f);
}

TEST(Viewport, WritesItsKeysAndReadsThemBack)
{
    Viewport v(nullptr);
    const std::string text = WriteViewport(v);
    // The clear flags and the region are attributes of VIEWPORT, while the clear colour is a child
    // element with R, G, B and A.
    for (const char* key : {"CLEARCOLORBUFFER=\"true\"", "CLEARDEPTHBUFFER=\"true\"", "CLEARSTENCILBUFFER=\"true\"",
                            "CLEARDEPTH=\"1\"", "CLEARSTENCIL=\"0\"", "LEFT=\"0\"", "TOP=\"1\"", "RIGHT=\"1\"",
                            "BOTTOM=\"0\"", "<CLEARCOLOR R=\"0\" G=\"0\" B=\"0\" A=\"0\""})
        EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;

    Viewport changed(nullptr, 0.1f, 0.9f, 0.8f, 0.2f);
    changed.setClearColorBuffer(false);
    changed.setClearColor(0.5f, 0.25f, 1, 0.75f);
    changed.setClearDepth(0.5f);
    changed.setClearStencil(7);
    Viewport back(nullptr);
    // A full round trip through text restores every changed setting.
    ReadViewport(WriteViewport(changed), back);
    EXPECT_FALSE(back.getClearColorBuffer());
    EXPECT_TRUE(back.getClearDepthBuffer());
    EXPECT_EQ(back.getClearColor(), Color4(0.5f, 0.25f, 1, 0.75f));
    EXPECT_EQ(back.getClearDepth(), 0.5f);
    EXPECT_EQ(back.getClearStencil(), 7u);
    EXPECT_FLOAT_EQ(back.getLeft(), 0.1f);
    EXPECT_FLOAT_EQ(back.getTop(), 0.9f);
    EXPECT_FLOAT_EQ(back.getRight(), 0.8f);
    EXPECT_FLOAT_EQ(back.getBottom(), 0.2f);
}

TEST(Viewport, AbsentKeysReadAsAZeroRegion)
{
    Viewport v(nullptr);
    v.setClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    v.setClearDepthBuffer(false);
    // Absent keys read three ways: the missing clear-depth flag comes back true, the absent colour
    // components keep their earlier 0.5, and the missing edges become 0.
    ReadViewport("<VIEWPORT CLEARDEPTH=\"0.25\"><CLEARCOLOR G=\"1\"/></VIEWPORT>", v);
    EXPECT_TRUE(v.getClearDepthBuffer());
    EXPECT_EQ(v.getClearDepth(), 0.25f);
    EXPECT_EQ(v.getClearColor(), Color4(0.5f, 1, 0.5f, 0.5f));
    EXPECT_EQ(v.getLeft(), 0);
    EXPECT_EQ(v.getTop(), 0);
    EXPECT_EQ(v.getRight(), 0);
    EXPECT_EQ(v.getBottom(), 0);
}

TEST(RenderTarget, WritesActiveIndexAndReadsOnlyTheDepthFlag)
{
    RenderTarget target;
    std::ostringstream out;
    {
        Serializer s(out);
        s.beginElement("TARGET");
        target.serialize(s);
        s.endElement();
        s.writeDocument();
    }
    EXPECT_NE(out.str().find("ACTIVEVIEWPORT=\"0\""), std::string::npos);
    EXPECT_NE(out.str().find("HASDEPTHBUFFER=\"false\""), std::string::npos);

    // Only the depth flag is taken from this element, and the active viewport stays the target's
    // own one even though the text names index 3.
    std::istringstream in("<TARGET ACTIVEVIEWPORT=\"3\" HASDEPTHBUFFER=\"true\"/>");
    Deserializer d(in);
    ASSERT_TRUE(d.beginElement("TARGET", 0));
    target.deserialize(d);
    EXPECT_TRUE(target.hasDepthBuffer());
    EXPECT_EQ(target.getActiveViewport().getRenderTarget(), &target);
}

TEST(Viewport, ConfigurationWritesItsViewportButDoesNotReadIt)
{
    Viewport viewport(nullptr, 0.25f, 1, 1, 0);
    // A configuration given a viewport writes it as a nested VIEWPORT element.
    Config config("demo", "default", DisplayMode(640, 480, 3, 60), &viewport, 2, false);
    std::ostringstream out;
    {
        Serializer s(out);
        s.writeObject("CONFIG", config);
        s.writeDocument();
    }
    EXPECT_NE(out.str().find("<VIEWPORT CLEARCOLORBUFFER=\"true\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("LEFT=\"0.25\""), std::string::npos);

    Config back;
    std::istringstream in(out.str());
    Deserializer d(in);
    ASSERT_TRUE(d.readObject("CONFIG", back));
    // Reading back restores the display mode but no viewport.
    EXPECT_EQ(back.getViewport(), nullptr);
    EXPECT_EQ(back.getDisplayMode().getWidth(), 640u);

    // A configuration without a viewport writes no VIEWPORT element at all.
    Config without;
    std::ostringstream plain;
    {
        Serializer s(plain);
        s.writeObject("CONFIG", without);
        s.writeDocument();
    }
    EXPECT_EQ(plain.str().find("VIEWPORT"), std::string::npos);
}
