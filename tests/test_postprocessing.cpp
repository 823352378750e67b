/*
 * Runs post-processing filter chains frame by frame against a recording renderer and checks the
 * passes they draw, the shader values they set, and how they borrow and return the texture
 * manager's temporary buffers. Chain wires a start operator, filters and a final operator
 * together; frame renders the scene into a borrowed buffer, hands it to the start operator and
 * executes the final operator, which pulls every filter. trace turns the recorded draws into
 * lines, and lent counts buffers out of the pool, which must be back at zero after each frame.
 */
#include "ExpectThrow.h"
#include "RecordingRenderer.h"
#include "ResourceTest.h"
#include "V3D_AddFilter.h"
#include "V3D_Assert.h"
#include "V3D_BlurFilter.h"
#include "V3D_BrightnessFilter.h"
#include "V3D_FinalOperator.h"
#include "V3D_GlowFilter.h"
#include "V3D_MosaicFilter.h"
#include "V3D_RadialBlurFilter.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_StartOperator.h"
#include "V3D_TextureLayer.h"
#include "V3D_TextureManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

using namespace Vantor3D;
using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::Pointwise;

namespace {

// Operators of one chain, owned as an effect owns them.
struct Chain {
    // Members are destroyed in reverse order, so update, final and the filters all go before
    // start.
    ScopedPtr<StartOperator> start{new StartOperator};
    std::vector<std::unique_ptr<SourceOperator>> filters;
    ScopedPtr<FinalOperator> final{new FinalOperator(GetEngine().getRenderWindow())};
    // Per-frame parameter changes, as the effect makes them.
    std::function<void(float)> update = [](float) {};

    // Appends the filter behind the newest one, or behind start for the first, and points final at
    // it, so final always reads the last filter added; the Chain owns it from then on, and the raw
    // pointer is returned for setting parameters.
    template <typename F> F* add(F* filter)
    {
        filter->setInput(filters.empty() ? static_cast<SourceOperator*>(start) : filters.back().get());
        filters.emplace_back(filter);
        final->setInput(filter);
        return filter;
    }
};

class PostProcessingTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        SetDisplayMode(640, 480);
        m_renderer = &InstallRecordingRenderer();
    }

    PostRecordingRenderer& renderer() { return *m_renderer; }
    TextureManager& pool() { return *GetTextureManager(); }
    // Buffers out on loan: all temporary buffers the pool has made, minus the free ones.
    int lent() { return pool().getTemporaryBufferCount() - pool().getFreeTemporaryBufferCount(); }

    // One effect frame: the scene into a borrowed buffer, then the chain into the window.
    void frame(Chain& chain, float t = 0)
    {
        // update runs first, so parameter changes for time t reach this frame's draws.
        chain.update(t);
        Ptr<RenderTexture2D> buffer = pool().getTemporaryBuffer();
        renderer().setRenderTarget(buffer);
        renderer().clear();
        renderer().beginScene();
        renderer().renderScene(nullptr);
        // frame never gives the scene buffer back itself: lent() is zero afterwards, so the chain
        // returns it.
        chain.start->setBuffer(buffer);
        chain.final->execute();
        renderer().endScene();
    }

    // "pass texture -> target", with "+clear" when the target was cleared first.
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        for (const DrawRecord& draw : m_renderer->draws())
            lines.push_back(draw.pass + " " + draw.texture() + " -> " + draw.target + (draw.cleared ? " +clear" : ""));
        return lines;
    }

    PostRecordingRenderer* m_renderer = nullptr;
};

std::vector<float> Offset(float u, float v)
{
    return {u, v};
}

std::vector<float> Values(const Color4& color)
{
    // Flattens a colour into its floats so it can be compared channel by channel.
    return std::vector<float>(color.begin(), color.end());
}

// Wraps the statement in a lambda so it can be handed to ThrowsWith along with the exception type
// and the expected text.
#define EXPECT_THROW_MESSAGE(statement, E, text) EXPECT_TRUE(ThrowsWith<E>([&] { statement; }, text))

}

TEST_F(PostProcessingTest, GlowReadsTheStartTwiceAndGivesItsBufferBackOnce)
{
    Chain chain;
    GlowFilter* glow = chain.add(new GlowFilter(1));
    glow->setBlurScale(3);
    frame(chain);

    // With one pass, the subtract pass reads the start buffer Temp0 into Temp2, blurs run along v
    // into Temp1 and along u into the window, and Temp0 is then overlaid on the window.
    EXPECT_THAT(trace(), ElementsAre("Subtract Temp0 -> Temp2", "Blur Temp2 -> Temp1", "Blur Temp1 -> window",
                                     "Overlay Temp0 -> window"));
    const std::vector<DrawRecord>& draws = renderer().draws();
    // The subtract pass uses 1 minus the threshold as its ambient: the default threshold 0.7 gives
    // 0.3.
    EXPECT_THAT(Values(draws[0].ambient), Pointwise(FloatEq(), Values(Color4(0.3f, 0.3f, 0.3f, 1))));
    EXPECT_FLOAT_EQ(glow->getThreshold(), 0.7f);
    // Scale 3: taps from -4 to +3 steps of 0.015, along v and then along u.
    EXPECT_THAT(draws[1].var("offset0"), Pointwise(FloatEq(), Offset(0, -0.06f)));
    EXPECT_THAT(draws[1].var("offset7"), Pointwise(FloatEq(), Offset(0, 0.045f)));
    EXPECT_THAT(draws[2].var("offset0"), Pointwise(FloatEq(), Offset(-0.06f, 0)));
    EXPECT_THAT(draws[3].var("lightAmbient"), Pointwise(FloatEq(), Values(Color4(1, 1, 1, 1))));
    EXPECT_EQ(lent(), 0);
    // Temp0 to Temp2 were made, and all three are free again after the frame.
    EXPECT_EQ(pool().getFreeTemporaryBufferCount(), 3);

    // The pool hands the same buffers out again, each once.
    renderer().forget();
    frame(chain);
    EXPECT_THAT(trace(), ElementsAre("Subtract Temp0 -> Temp2", "Blur Temp2 -> Temp1", "Blur Temp1 -> window",
                                     "Overlay Temp0 -> window"));
    EXPECT_EQ(pool().getTemporaryBufferCount(), 3);
}

TEST_F(PostProcessingTest, GlowStagesFollowPassesAndBlurScale)
{
    Chain chain;
    GlowFilter* glow = chain.add(new GlowFilter(2));
    glow->setBlurScale(3);
    glow->setThreshold(0.8f);
    // Only 1 to 7 passes are accepted; 8 and 0 throw and leave the count at 2.
    EXPECT_THROW_MESSAGE(glow->setNumPasses(8), GeneralException,
                         "Enforcement 'numPasses < 8' failed with message 'Maximum number of passes exceeded' in file "
                         "'Scene/V3D_GlowFilter.cpp'");
    EXPECT_THROW_MESSAGE(glow->setNumPasses(0), GeneralException,
                         "Enforcement 'numPasses > 0' failed with message 'Must have at least one pass' in file "
                         "'Scene/V3D_GlowFilter.cpp'");
    EXPECT_EQ(glow->getNumPasses(), 2);
    frame(chain);

    // Two passes need five buffers: the subtract into Temp4, then four blurs stepping down to
    // Temp1 and on into the window.
    EXPECT_THAT(trace(), ElementsAre("Subtract Temp0 -> Temp4", "Blur Temp4 -> Temp3", "Blur Temp3 -> Temp2",
                                     "Blur Temp2 -> Temp1", "Blur Temp1 -> window", "Overlay Temp0 -> window"));
    const std::vector<DrawRecord>& draws = renderer().draws();
    EXPECT_THAT(Values(draws[0].ambient), Pointwise(FloatEq(), Values(Color4(0.2f, 0.2f, 0.2f, 1))));
    EXPECT_THAT(draws[1].var("offset0"), Pointwise(FloatEq(), Offset(0, -0.06f)));
    // The second pass doubles the step to 2 × 3 × 0.005 = 0.03, so offset0 is -4 × 0.03 = -0.12.
    EXPECT_THAT(draws[3].var("offset0"), Pointwise(FloatEq(), Offset(0, -0.12f)));
    EXPECT_THAT(draws[4].var("offset0"), Pointwise(FloatEq(), Offset(-0.12f, 0)));
    EXPECT_EQ(lent(), 0);

    glow->setNumPasses(7);
    EXPECT_EQ(glow->getNumPasses(), 7);
}

TEST_F(PostProcessingTest, AChainTooDeepForThePoolFailsAndGivesEveryBufferBack)
{
    // Start and glow (n) need 2n + 1 buffers at once: seven passes need fifteen.
    Chain chain;
    chain.add(new GlowFilter(7));
    EXPECT_THROW_MESSAGE(frame(chain), GeneralException,
                         "Exception 'Maximum number of temporary buffers exceeded' occured in file "
                         "'Scene/V3D_TextureManager.cpp'");
    EXPECT_EQ(lent(), 0);
    // The pool stops at ten buffers, short of the fifteen needed, and every buffer it made is free
    // again after the throw.
    EXPECT_EQ(pool().getTemporaryBufferCount(), 10);
}

TEST_F(PostProcessingTest, RadialBlurDoublesItsZoomAndAlternatesItsBuffers)
{
    Chain chain;
    RadialBlurFilter* radial = chain.add(new RadialBlurFilter);
    radial->setCenter(0.25f, -0.5f);
    frame(chain);

    // Four passes by default, two draws each: the target is cleared, then drawn twice. Targets
    // alternate between Temp1 and Temp2, each pass reads the previous pass's target, and the last
    // pass draws into the window without a clear.
    EXPECT_THAT(trace(), ElementsAre("Radial Temp0 -> Temp1 +clear", "Radial Temp0 -> Temp1",  //
                                     "Radial Temp1 -> Temp2 +clear", "Radial Temp1 -> Temp2",  //
                                     "Radial Temp2 -> Temp1 +clear", "Radial Temp2 -> Temp1",  //
                                     "Radial Temp1 -> window", "Radial Temp1 -> window"));
    std::vector<float> zooms;
    for (const DrawRecord& draw : renderer().draws()) {
        zooms.push_back(draw.var("zoom").at(0));
        EXPECT_THAT(draw.var("center"), Pointwise(FloatEq(), Offset(0.25f, -0.5f)));
        EXPECT_THAT(draw.var("lightAmbient"), Pointwise(FloatEq(), Values(Color4(0.5f, 0.5f, 0.5f, 0.5f))));
    }
    // The second draw of pass k zooms by 1 + zoom × 2^k, with the zoom at 0.03 here: 1.03, 1.06,
    // 1.12, 1.24; the first draw stays at 1.
    EXPECT_THAT(zooms, Pointwise(FloatEq(), std::vector<float>{1, 1.03f, 1, 1.06f, 1, 1.12f, 1, 1.24f}));
    EXPECT_EQ(lent(), 0);

    // One pass draws straight into the window; the clear flag it raises sits on a buffer it
    // does not draw into.
    EXPECT_THROW_MESSAGE(radial->setNumPasses(0), GeneralException,
                         "Enforcement 'numPasses > 0' failed with message 'Radial blur must have at least one render "
                         "pass' in file 'Scene/V3D_RadialBlurFilter.cpp'");
    EXPECT_EQ(radial->getNumPasses(), 4);
    radial->setNumPasses(1);
    radial->setZoom(0.5f);
    renderer().forget();
    frame(chain);
    EXPECT_THAT(trace(), ElementsAre("Radial Temp0 -> window", "Radial Temp0 -> window"));
    // One pass at zoom 0.5 gives 1 + 0.5 × 2^0 = 1.5.
    EXPECT_FLOAT_EQ(renderer().draws()[1].var("zoom").at(0), 1.5f);
    EXPECT_EQ(lent(), 0);
}

TEST_F(PostProcessingTest, MosaicReducesThenStretches)
{
    Chain chain;
    MosaicFilter* mosaic = chain.add(new MosaicFilter);
    struct Case {
        float x, y;
        float sizeX, sizeY;
    } cases[] = {{1.5f, -0.2f, 1, 0}, {0.25f, 0.75f, 0.25f, 0.75f}};
    for (const Case& c : cases) {
        // setSize clamps each axis into [0, 1], so 1.5 becomes 1 and -0.2 becomes 0.
        mosaic->setSize(c.x, c.y);
        EXPECT_FLOAT_EQ(mosaic->getSizeX(), c.sizeX);
        EXPECT_FLOAT_EQ(mosaic->getSizeY(), c.sizeY);
        renderer().forget();
        frame(chain);
        EXPECT_THAT(trace(), ElementsAre("Mosaic1 Temp0 -> Temp1", "Mosaic Temp1 -> window"));
        // The reducing draw's scaleFactor and the stretching draw's texScaleFactor are both 1 -
        // size: (0.75, 0.25) for size (0.25, 0.75).
        const std::vector<float> scale = Offset(1 - c.sizeX, 1 - c.sizeY);
        EXPECT_THAT(renderer().draws()[0].var("scaleFactor"), Pointwise(FloatEq(), scale));
        EXPECT_THAT(renderer().draws()[1].var("texScaleFactor"), Pointwise(FloatEq(), scale));
        EXPECT_EQ(lent(), 0);
    }
    Ptr<TextureLayer> layer = mosaic->getMaterial()->getLayer(0);
    // Point magnification keeps each enlarged cell one colour, and clamping stops samples at the
    // border from wrapping round.
    EXPECT_EQ(layer->getMagFilter(), FILTER_POINT);
    EXPECT_EQ(layer->getAddressU(), ADDRESS_CLAMP);
    EXPECT_EQ(layer->getAddressV(), ADDRESS_CLAMP);
}

TEST_F(PostProcessingTest, BlurTapsForAScale)
{
    Chain chain;
    BlurFilter* blur = chain.add(new BlurFilter);
    struct Case {
        float scale;
        float first, centre, last;
    } cases[] = {{1, -0.02f, 0, 0.015f}, {2.5f, -0.05f, 0, 0.0375f}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        blur->setScale(c.scale);
        EXPECT_FLOAT_EQ(blur->getScale(), c.scale);
        renderer().forget();
        frame(chain);
        // Every scale, 0 included, draws the same two passes: along v into Temp1, then along u
        // into the window.
        EXPECT_THAT(trace(), ElementsAre("Blur Temp0 -> Temp1", "Blur Temp1 -> window"));
        for (int direction = 0; direction < 2; ++direction) {
            const DrawRecord& draw = renderer().draws()[direction];
            for (int i = 0; i < 8; ++i) {
                // Tap i sits at (i - 4) × scale × 0.005: scale 2.5 puts tap 0 at -0.05 and tap 7
                // at 0.0375, and scale 0 stacks all eight on the centre.
                const float d = (i - 4) * c.scale * 0.005f;
                const std::vector<float> expected = direction == 0 ? Offset(0, d) : Offset(d, 0);
                EXPECT_THAT(draw.var("offset" + std::to_string(i)), Pointwise(FloatEq(), expected)) << i;
            }
            const int along = direction == 0 ? 1 : 0;
            EXPECT_FLOAT_EQ(draw.var("offset0")[along], c.first);
            EXPECT_FLOAT_EQ(draw.var("offset4")[along], c.centre);
            EXPECT_FLOAT_EQ(draw.var("offset7")[along], c.last);
        }
    }
}

TEST_F(PostProcessingTest, ProductionChainsKeepThePoolSoundOverTwentyFrames)
{
    // Every chain the production's effects build, with the changes they make per frame.
    std::vector<std::pair<std::string, std::unique_ptr<Chain>>> chains;
    // Each Chain lives behind a unique_ptr, so the reference make returns stays valid as the
    // vector grows.
    auto make = [&chains](const std::string& name) -> Chain& {
        chains.emplace_back(name, std::make_unique<Chain>());
        return *chains.back().second;
    };
    {
        Chain& spikes = make("Spikes");
        GlowFilter* glow = spikes.add(new GlowFilter(1));
        glow->setThreshold(0.8f);
        glow->setBlurScale(3);
        RadialBlurFilter* radial = spikes.add(new RadialBlurFilter);
        spikes.update = [radial](float t) {
            radial->setCenter(0.5f * std::cos(1.2f * t), 0.5f * std::sin(1.5f * t));
            // The zoom falls from 0.008 to 0 over the first second and stays 0 after that.
            radial->setZoom(0.008f - 0.008f * std::fmin(t, 1));
        };
    }
    {
        Chain& bot = make("IetsMinderBot");
        GlowFilter* glow = bot.add(new GlowFilter(1));
        glow->setThreshold(0.65f);
        MosaicFilter* mosaic = bot.add(new MosaicFilter);
        bot.update = [glow, mosaic](float t) {
            mosaic->setSize(t < 1 ? 1 - t : 0);
            glow->setBlurScale(1.5f);
            glow->setThreshold(0.65f);
        };
    }
    {
        Chain& bot = make("EnormBot");
        GlowFilter* glow = bot.add(new GlowFilter(1));
        glow->setThreshold(0.7f);
        BlurFilter* blur = bot.add(new BlurFilter);
        bot.update = [glow, blur](float t) {
            blur->setScale(2 * t < 1 ? 1 - 2 * t : 0);
            glow->setBlurScale(1.5f);
            glow->setThreshold(0.65f);
        };
    }
    {
        Chain& bloem = make("Bloem");
        BlurFilter* blur = bloem.add(new BlurFilter);
        bloem.update = [blur](float t) { blur->setScale(0.6f + 0.4f * std::cos(t)); };
    }
    {
        Chain& greeble = make("Greeble");
        RadialBlurFilter* radial = greeble.add(new RadialBlurFilter);
        greeble.update = [radial](float t) {
            radial->setCenter(std::cos(0.84f * t), std::sin(0.78f * t));
            radial->setZoom(0.015f);
        };
    }
    {
        Chain& outtro = make("Outtro");
        BlurFilter* blur = outtro.add(new BlurFilter);
        blur->setScale(0);
        outtro.update = [blur](float t) {
            // At 0.35 per frame, the scale first leaves 0 at frame 9, where t = 3.15.
            if (t > 3)
                blur->setScale(t - 3);
        };
    }

    // Taken before the frames, so only reports raised while they run are counted.
    const int reports = AssertionReportCount();
    for (auto& named : chains) {
        SCOPED_TRACE(named.first);
        Chain& chain = *named.second;
        for (int i = 0; i < 20; ++i) {
            renderer().forget();
            const int before = lent();
            // Twenty frames span t = 0 to 6.65, past each switch the updates make at t = 0.5, 1
            // and 3.
            frame(chain, i * 0.35f);
            // Every frame must give back each buffer it borrows, including the scene buffer that
            // frame() takes.
            EXPECT_EQ(lent(), before) << "frame " << i;
            ASSERT_FALSE(renderer().draws().empty());
            for (const DrawRecord& draw : renderer().draws()) {
                EXPECT_NE(draw.texture(), draw.target) << draw.pass << " frame " << i;
                EXPECT_FALSE(draw.sampledFree) << draw.pass << " samples a free buffer, frame " << i;
                EXPECT_FALSE(draw.targetFree) << draw.pass << " draws into a free buffer, frame " << i;
            }
            EXPECT_EQ(renderer().draws().back().target, "window");
        }
    }
    EXPECT_EQ(AssertionReportCount(), reports);  // no buffer was given back twice
    EXPECT_EQ(lent(), 0);
    EXPECT_LE(pool().getTemporaryBufferCount(), 10);
    chains.clear();
    EXPECT_EQ(lent(), 0);
}
