// Every effect's frames, drawn through the real engine into its window on the real device,
// look the same with the device stand-in's savings as without them.
#include "EffectRecorder.h"
#include "EngineTestAccess.h"
#include "PixelCompare.h"
#include "ProductionEngine.h"
#include "ScratchDirectory.h"
#include "WindowDevice.h"
#include "XvfbEnvironment.h"

#include "V3D_EngineBase.h"
#include "V3D_ImageManager.h"
#include "V3D_RendererD3D.h"
#include "VDS_Bloem.h"
#include "VDS_CueList.h"
#include "VDS_EffectLayer.h"
#include "VDS_EnormBot.h"
#include "VDS_Greeble.h"
#include "VDS_IetsMinderBot.h"
#include "VDS_Outtro.h"
#include "VDS_PercussionFlits.h"
#include "VDS_Smerlap.h"
#include "VDS_Solar.h"
#include "VDS_Spikes.h"
#include "d3d9.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Vantor3D;

namespace {

[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

const int kWidth = 640, kHeight = 480;

struct EffectCase {
    const char* name;
    std::function<Effect*()> make;
    // Where the effect starts on the timeline and how long it plays, in seconds.
    float start;
    float duration;
};

const EffectCase EFFECTS[] = {
    {"PercussionFlits", [] { return new PercussionFlits; }, 0.0f, 142.0f},
    {"Smerlap", [] { return new Smerlap; }, 0.0f, 142.0f},
    {"Bloem", [] { return new Bloem; }, 0.0f, 27.0f},
    {"EnormBot", [] { return new EnormBot; }, 27.0f, 27.4f},
    {"Greeble", [] { return new Greeble; }, 54.479f, 27.2f},
    {"IetsMinderBot", [] { return new IetsMinderBot; }, 81.731f, 27.2f},
    {"Spikes", [] { return new Spikes; }, 108.96f, 27.1f},
    {"Solar", [] { return new Solar; }, 0.0f, 6.0f},
    // Past 6 s it asks the program to quit.
    {"Outtro", [] { return new Outtro; }, 136.1f, 5.9f},
};

// The production's engine with its window, as the program configures it, in the run directory
// the content generator writes; the log goes to a scratch directory.
class EffectsInTheWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_scratch = new ScratchDirectory("v3d_savings");
        s_scratch->enter();
        StartProductionEngine("TEST", kWidth, kHeight);
        // Some effects read the engine's clock: the same time must give the same frame.
        s_timer = new DrivenTimer;
        EngineTestAccess::setTimer(s_timer);
    }

    static void TearDownTestSuite()
    {
        ImageManager::getInstance().clearSearchPaths();
        ImageManager::getInstance().clearCache();
        EngineTestAccess::destroy();
        delete s_scratch;
    }

    static IDirect3DDevice9* device() { return static_cast<RendererD3D*>(GetRenderer())->getDevice(); }

    // One frame at effect time t as the program draws it (the clear that follows the previous
    // Present, the effect's update, Present), and what the window then shows.
    static std::vector<uint32_t> frame(const EffectCase& entry, Effect& effect, float t, DWORD savings)
    {
        EXPECT_EQ(SetDeviceSavings(device(), savings), D3D_OK);
        s_timer->set(entry.start + t);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        GetRenderer()->clear();
        effect.update(t);
        GetRenderer()->present();
        return ReadWindowPixels(kWidth, kHeight);
    }

    static ScratchDirectory* s_scratch;
    static DrivenTimer* s_timer;
};

ScratchDirectory* EffectsInTheWindow::s_scratch = nullptr;
DrivenTimer* EffectsInTheWindow::s_timer = nullptr;

// Effect times to look at: early, later on, and just after the first cues of the codes that
// flash, kick, zoom or open a mosaic.
std::vector<float> TimesToShow(const EffectCase& effect, const std::vector<Event>& cues)
{
    std::vector<float> times = {0.5f, 0.45f * effect.duration, 0.8f * effect.duration};
    for (unsigned char code : {0, 1, 3, 5}) {
        for (const Event& cue : cues) {
            const float t = cue.getTime() - effect.start;
            if (cue.getSyncParam() == code && t > 1.0f && t + 0.1f < effect.duration) {
                times.push_back(t + 1 / 60.0f);
                break;
            }
        }
    }
    std::sort(times.begin(), times.end());
    return times;
}

}

TEST_F(EffectsInTheWindow, EveryFrameIsTheSameWithTheSavingsAndWithout)
{
    EffectLayer layer("cues");
    AddSyncEvents(&layer);
    const std::vector<Event>& cues = layer.getEvents();
    // As in the program, every effect lives to the end: the renderer keeps the camera last set.
    std::vector<std::unique_ptr<Effect>> effects;
    for (const EffectCase& entry : EFFECTS) {
        effects.emplace_back(entry.make());
        Effect* effect = effects.back().get();
        effect->init();
        size_t next = 0;
        for (float t : TimesToShow(entry, cues)) {
            SCOPED_TRACE(std::string(entry.name) + " at t = " + std::to_string(t));
            for (; next < cues.size() && cues[next].getTime() - entry.start <= t; ++next)
                if (cues[next].getTime() >= entry.start)
                    effect->sync(cues[next].getSyncParam(), cues[next].getTime() - entry.start);
            const std::vector<uint32_t> without = frame(entry, *effect, t, 0);
            const std::vector<uint32_t> with = frame(entry, *effect, t, D3D9_SAVINGS_ALL);
            // llvmpipe interpolates in window coordinates, whose rows the window numbers from
            // the bottom: its rounding may differ by one.
            EXPECT_TRUE(PicturesMatch(with, without, kWidth, 1));
        }
    }
}
