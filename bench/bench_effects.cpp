// The production's nine effects drawn through the Direct3D engine into its window (on a
// private X server when there is no display), at both resolutions of the production: frames
// per second from the median frame, the slowest frame, and the polygons a frame drew. Each
// effect plays its stretch of the timeline with the cues its layer fires; the overlays draw
// only for a moment after their cues, and only the frames that drew are timed. Also the time
// from the program's start to its first presented frame (the loading screen) and to the
// timeline's first frame.
#include "EngineTestAccess.h"
#include "ProductionRun.h"
#include "V3D_AdapterBase.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_EngineBase.h"
#include "V3D_ImageManager.h"
#include "V3D_Path.h"
#include "V3D_RendererBase.h"
#include "V3D_TimerBase.h"
#include "VDS_Bloem.h"
#include "VDS_CueList.h"
#include "VDS_EffectLayer.h"
#include "VDS_EnormBot.h"
#include "VDS_Greeble.h"
#include "VDS_IetsMinderBot.h"
#include "VDS_Outtro.h"
#include "VDS_PercussionFlits.h"
#include "VDS_Player.h"
#include "VDS_Smerlap.h"
#include "VDS_Solar.h"
#include "VDS_Spikes.h"
#include "XvfbDisplay.h"

#include <windows.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Vantor3D;

namespace {

struct EffectEntry {
    const char* name;
    std::function<Effect*()> make;
    // Where the effect starts on the timeline and how long it stays current there, in seconds
    // of music; the frames cycle through that stretch.
    float start;
    float duration;
    // Cues reach it from its layer.
    bool onTimeline;
};

const EffectEntry EFFECTS[] = {
    {"PercussionFlits", [] { return new PercussionFlits; }, 0.0f, 142.0f, true},
    {"Smerlap", [] { return new Smerlap; }, 0.0f, 142.0f, true},
    {"Bloem", [] { return new Bloem; }, 0.0f, 27.0f, true},
    {"EnormBot", [] { return new EnormBot; }, 27.0f, 27.4f, true},
    {"Greeble", [] { return new Greeble; }, 54.479f, 27.2f, true},
    {"IetsMinderBot", [] { return new IetsMinderBot; }, 81.731f, 27.2f, true},
    {"Spikes", [] { return new Spikes; }, 108.96f, 27.1f, true},
    // Drawn by the closing effect, never on a layer of its own.
    {"Solar", [] { return new Solar; }, 0.0f, 6.0f, false},
    // Past 6 s it asks the program to quit.
    {"Outtro", [] { return new Outtro; }, 136.1f, 5.9f, true},
};

// The production's cue list, as every layer holds it.
const std::vector<Event>& Cues()
{
    static const std::vector<Event> cues = [] {
        EffectLayer layer("cues");
        AddSyncEvents(&layer);
        return layer.getEvents();
    }();
    return cues;
}

// One effect as its layer plays it at 60 frames a second: started once, then each frame at
// most one due cue and the update, as EffectLayer does; past its stretch the play begins again.
class LayerPlay {
public:
    LayerPlay(Effect& effect, const EffectEntry& entry) : m_effect(effect), m_entry(entry) { rewind(); }

    void advance()
    {
        if (!m_started) {
            m_effect.start();
            m_started = true;
        } else if (const Event* cue = dueCue()) {
            m_effect.sync(cue->getSyncParam(), m_time);
            ++m_next;
        }
        m_effect.update(m_time);
        m_time += STEP;
        if (m_time > m_entry.duration)
            rewind();
    }

    int framesInStretch() const { return int(m_entry.duration / STEP) + 1; }

private:
    static constexpr float STEP = 1.0f / 60.0f;

    // The stretch's next cue once the music has reached it, else null.
    const Event* dueCue() const
    {
        if (!m_entry.onTimeline || m_next >= Cues().size())
            return nullptr;
        const Event& cue = Cues()[m_next];
        const float music = m_entry.start + m_time;
        return cue.getTime() <= music && cue.getTime() < m_entry.start + m_entry.duration ? &cue : nullptr;
    }

    void rewind()
    {
        m_time = 0;
        m_next = 0;
        while (m_next < Cues().size() && Cues()[m_next].getTime() < m_entry.start)
            ++m_next;
    }

    Effect& m_effect;
    const EffectEntry& m_entry;
    bool m_started = false;
    float m_time = 0;
    size_t m_next = 0;
};

// One engine at a time, made again when the size changes.
class BenchEngine {
public:
    static void use(uint32_t width, uint32_t height)
    {
        static BenchEngine engine;
        engine.configure(width, height);
    }

private:
    BenchEngine()
    {
        if (!std::getenv("DISPLAY") && !m_xvfb.start())
            std::fprintf(stderr, "no display: %s\n", m_xvfb.error().c_str());
        if (chdir(V3D_RUN_DIR) != 0)
            std::fprintf(stderr, "cannot enter %s\n", V3D_RUN_DIR);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    void configure(uint32_t width, uint32_t height)
    {
        if (width == m_width && height == m_height)
            return;
        if (m_width != 0)
            EngineTestAccess::destroy();
        EngineBase::Create("VANTOR", 1);
        if (m_width == 0) {
            Player::getInstance().getMusic().load("track.ogg");
            ImageManager::getInstance().addSearchPath(Path("./textures", '/'));
            ImageManager::getInstance().addSearchPath(Path("./maps", '/'));
        }
        GetEngine().initialize();
        GetEngine().configure(*GetEngine().adapterBegin(),
                              Config("BENCH", "party", DisplayMode(width, height, 3, 60), nullptr, 1, true));
        RendererBase* renderer = GetRenderer();
        renderer->setAmbientPass(true);
        renderer->setLighting(true);
        renderer->setShadows(true);
        renderer->setRenderFlag4(false);
        renderer->setShadowVolumeColorWrite(true);
        GetTimer()->start();
        m_width = width;
        m_height = height;
    }

    XvfbDisplay m_xvfb;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

void BM_Effect(benchmark::State& state)
{
    const EffectEntry& entry = EFFECTS[state.range(0)];
    BenchEngine::use(uint32_t(state.range(1)), uint32_t(state.range(2)));
    state.SetLabel(entry.name);
    std::unique_ptr<Effect> effect(entry.make());
    effect->init();
    RendererBase* renderer = GetRenderer();
    LayerPlay play(*effect, entry);
    // Returns the polygons the frame drew; a frame that drew nothing is not presented.
    auto frame = [&](bool presentEmpty) {
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        play.advance();
        const int polygons = renderer->getPolygonCount(POLYGONTYPE_TOTAL);
        if (polygons > 0 || presentEmpty) {
            renderer->present();
            renderer->clear();
        }
        return polygons;
    };
    for (int i = 0; i < 10; ++i)
        frame(true);
    std::vector<double> seconds;
    double polygons = 0;
    int skipped = 0;
    for (auto _ : state) {
        for (int empty = 0;; ++empty) {
            if (empty > play.framesInStretch()) {
                state.SkipWithError("no frame of its whole stretch drew anything");
                return;
            }
            const auto start = std::chrono::steady_clock::now();
            const int drawn = frame(false);
            if (drawn == 0) {
                ++skipped;
                continue;
            }
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            state.SetIterationTime(seconds.back());
            polygons += drawn;
            break;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["fps_median"] = 1.0 / seconds[seconds.size() / 2];
    state.counters["slowest_ms"] = seconds.back() * 1000.0;
    state.counters["polygons"] = polygons / double(seconds.size());
    state.counters["empty_frames"] = skipped;
}

void EffectArguments(benchmark::internal::Benchmark* benchmark)
{
    for (int size : {0, 1})
        for (int effect = 0; effect < int(std::size(EFFECTS)); ++effect)
            benchmark->Args({effect, size ? 800 : 640, size ? 600 : 480});
}
BENCHMARK(BM_Effect)->Apply(EffectArguments)->Iterations(240)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program as played: from its start to the loading screen, and to the timeline's first
// frame (which follows the start of the music).
void BM_StartToFirstFrame(benchmark::State& state)
{
    BenchEngine::use(640, 480);  // a display for the program
    double first = 0;
    double timeline = 0;
    for (auto _ : state) {
        RunDirectoryCopy run(V3D_RUN_DIR);
        const Picture loading = LoadPicture(run.file("textures/loading.jpg"));
        ProductionProcess program;
        if (!program.start(V3D_PRODUCTION, run.path())) {
            state.SkipWithError("cannot start the program");
            return;
        }
        X11Session x;
        // A new window first shows what lay under it: wait for the loading picture itself.
        if (!x.findWindow("-[ RIDE THE SIGNAL (Party version) ]-", 60) || x.waitForPictureLike(loading, 60).empty()) {
            state.SkipWithError("no picture");
            return;
        }
        first = program.secondsSinceStart();
        if (x.waitForPictureOtherThan(loading, 120).empty()) {
            state.SkipWithError("the timeline's first frame did not come within 120 s");
            return;
        }
        timeline = program.secondsSinceStart();
        program.signal(SIGTERM);
        program.wait(30);
    }
    state.counters["first_frame_s"] = first;
    state.counters["timeline_s"] = timeline;
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kSecond);

}
