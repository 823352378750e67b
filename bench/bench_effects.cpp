// The production's nine effects drawn through the Direct3D engine into its window (on a
// private X server when there is no display), at both resolutions of the production: frames
// per second from the median frame, and the slowest frame. Also the time from the program's
// start to its first presented frame (the loading screen) and to the timeline's first frame.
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
    // Seconds the effect plays on the timeline; the frames cycle through them.
    float duration;
};

const EffectEntry EFFECTS[] = {
    {"PercussionFlits", [] { return new PercussionFlits; }, 142.0f},
    {"Smerlap", [] { return new Smerlap; }, 142.0f},
    {"Bloem", [] { return new Bloem; }, 27.0f},
    {"EnormBot", [] { return new EnormBot; }, 27.4f},
    {"Greeble", [] { return new Greeble; }, 27.2f},
    {"IetsMinderBot", [] { return new IetsMinderBot; }, 27.2f},
    {"Spikes", [] { return new Spikes; }, 27.1f},
    {"Solar", [] { return new Solar; }, 6.0f},
    // Past 6 s it asks the program to quit.
    {"Outtro", [] { return new Outtro; }, 5.9f},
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
    const float step = 1.0f / 60.0f;
    float t = 0;
    auto frame = [&] {
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        effect->update(t);
        renderer->present();
        renderer->clear();
        t += step;
        if (t > entry.duration)
            t = 0;
    };
    for (int i = 0; i < 10; ++i)
        frame();
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["fps_median"] = 1.0 / seconds[seconds.size() / 2];
    state.counters["slowest_ms"] = seconds.back() * 1000.0;
}

void EffectArguments(benchmark::internal::Benchmark* benchmark)
{
    for (int size : {0, 1})
        for (int effect = 0; effect < int(std::size(EFFECTS)); ++effect)
            benchmark->Args({effect, size ? 800 : 640, size ? 600 : 480});
}
BENCHMARK(BM_Effect)->Apply(EffectArguments)->Iterations(240)->Unit(benchmark::kMillisecond);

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
        x.waitForPictureOtherThan(loading, 120);
        timeline = program.secondsSinceStart();
        program.signal(SIGTERM);
        program.wait(30);
    }
    state.counters["first_frame_s"] = first;
    state.counters["timeline_s"] = timeline;
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kSecond);

}
