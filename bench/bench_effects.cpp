// The production's nine effects drawn through the Direct3D engine into its window (on a
// private X server when there is no display), at both resolutions of the production: frames
// per second from the median frame, the slowest frame, and the polygons a frame drew. Each
// effect plays its stretch of the timeline with the cues its layer fires; the overlays draw
// only for a moment after their cues, and only the frames that drew are timed. Also the time
// from the program's start to its first presented frame (the loading screen) and to the
// timeline's first frame.
#include "EngineTestAccess.h"
#include "ProductionEngine.h"
#include "ProductionRun.h"
#include "V3D_AdapterBase.h"
#include "V3D_EngineBase.h"
#include "V3D_RendererD3D.h"
#include "V3D_TimerBase.h"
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
#include "XvfbDisplay.h"
#include "d3d9.h"

#include <windows.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>
#include <thread>
#include <utility>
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
        m_drawn = m_time;
        m_time += STEP;
        if (m_time > m_entry.duration)
            rewind();
    }

    // The frame advance drew, once more.
    void redraw() { m_effect.update(m_drawn); }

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
    float m_drawn = 0;
    size_t m_next = 0;
};

// One engine at a time, made again when the size changes. As in the program, the effects
// live as long as the engine: its renderer keeps pointing to the camera last set.
class BenchEngine {
public:
    static BenchEngine& use(uint32_t width, uint32_t height)
    {
        static BenchEngine engine;
        engine.configure(width, height);
        return engine;
    }

    Effect& keep(Effect* effect)
    {
        m_effects.emplace_back(effect);
        return *effect;
    }

private:
    BenchEngine()
    {
        if (!std::getenv("DISPLAY") && !m_xvfb.start())
            std::fprintf(stderr, "no display: %s\n", m_xvfb.error().c_str());
        // The engine's log goes to the run directory.
        if (chdir(V3D_RUN_DIR) != 0)
            std::fprintf(stderr, "cannot enter %s\n", V3D_RUN_DIR);
        // llvmpipe allocates and frees its scene memory every frame. By default the C library
        // hands freed heap back to the system at a threshold that follows the allocations so
        // far, and a frame drawn in the window leaves a history that makes the next frames
        // drawn without the savings fault their memory in again; a fixed threshold lets the
        // two ways of drawing be timed side by side.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }

    void configure(uint32_t width, uint32_t height)
    {
        if (width == m_width && height == m_height)
            return;
        m_effects.clear();
        if (m_width != 0)
            EngineTestAccess::destroy();
        StartProductionEngine("BENCH", width, height);
        GetTimer()->start();
        m_width = width;
        m_height = height;
    }

    XvfbDisplay m_xvfb;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<std::unique_ptr<Effect>> m_effects;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Where the frame goes, after the timed frames: the device stand-in times its GL work kind by
// kind over a few frames more, and each kind's share of those frames' time is reported; what
// is left ("share_engine") is the engine's own work and the waits between.
void ReportWorkShares(benchmark::State& state, IDirect3DDevice9* device, const std::function<int()>& frame)
{
    SetDeviceWorkTiming(device, TRUE);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 24; ++i)
        frame();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    D3D9_WORK_TIMES times{};
    GetDeviceWorkTimes(device, &times);
    SetDeviceWorkTiming(device, FALSE);
    const std::pair<const char*, D3D9_WORK> kinds[] = {
        {"share_scene", D3D9_WORK_SCENE},   {"share_shadows", D3D9_WORK_STENCIL_WRITES},
        {"share_screen", D3D9_WORK_SCREEN}, {"share_clears", D3D9_WORK_CLEARS},
        {"share_present", D3D9_WORK_PRESENT},
    };
    double engine = 1.0;
    for (const auto& [name, kind] : kinds) {
        state.counters[name] = times.seconds[kind] / total;
        engine -= times.seconds[kind] / total;
    }
    state.counters["share_engine"] = engine;
}

// Each timed frame is drawn twice, with the device stand-in's savings and without them, the
// two in turns, so that the machine's load falls on both alike. fps and the slowest frame are
// those with the savings; "vs_no_savings" is their median frame time over the median without.
void BM_Effect(benchmark::State& state)
{
    const EffectEntry& entry = EFFECTS[state.range(0)];
    Effect& effect = BenchEngine::use(uint32_t(state.range(1)), uint32_t(state.range(2))).keep(entry.make());
    state.SetLabel(entry.name);
    effect.init();
    RendererBase* renderer = GetRenderer();
    IDirect3DDevice9* device = static_cast<RendererD3D*>(renderer)->getDevice();
    LayerPlay play(effect, entry);
    // A frame as the program draws it: the clear that follows the previous Present, the
    // update and Present. Returns the polygons drawn; a frame that drew nothing is not presented.
    auto frame = [&](DWORD savings, bool presentEmpty, const std::function<void()>& update) {
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        SetDeviceSavings(device, savings);
        renderer->clear();
        update();
        const int polygons = renderer->getPolygonCount(POLYGONTYPE_TOTAL);
        if (polygons > 0 || presentEmpty)
            renderer->present();
        return polygons;
    };
    auto timed = [](double& seconds, const std::function<int()>& draw) {
        const auto start = std::chrono::steady_clock::now();
        const int polygons = draw();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return polygons;
    };
    for (int i = 0; i < 10; ++i)
        frame(D3D9_SAVINGS_ALL, true, [&] { play.advance(); });
    std::vector<double> saved, unsaved;
    double polygons = 0;
    int skipped = 0;
    for (auto _ : state) {
        for (int empty = 0;; ++empty) {
            if (empty > play.framesInStretch()) {
                state.SkipWithError("no frame of its whole stretch drew anything");
                return;
            }
            const DWORD first = saved.size() % 2 == 0 ? DWORD(D3D9_SAVINGS_ALL) : 0;
            double firstSeconds = 0, secondSeconds = 0;
            const int drawn = timed(firstSeconds, [&] { return frame(first, false, [&] { play.advance(); }); });
            if (drawn == 0) {
                ++skipped;
                continue;
            }
            timed(secondSeconds, [&] { return frame(first ^ D3D9_SAVINGS_ALL, false, [&] { play.redraw(); }); });
            saved.push_back(first ? firstSeconds : secondSeconds);
            unsaved.push_back(first ? secondSeconds : firstSeconds);
            state.SetIterationTime(saved.back());
            polygons += drawn;
            break;
        }
    }
    ReportWorkShares(state, device, [&] { return frame(D3D9_SAVINGS_ALL, false, [&] { play.advance(); }); });
    state.counters["fps_median"] = 1.0 / Median(saved);
    state.counters["slowest_ms"] = *std::max_element(saved.begin(), saved.end()) * 1000.0;
    state.counters["vs_no_savings"] = Median(saved) / Median(unsaved);
    state.counters["polygons"] = polygons / double(saved.size());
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
