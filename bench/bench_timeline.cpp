// The frame rate the production's timeline needs. Each layer fires at most one due event a
// frame, so below some steady rate it falls behind its music. For each span of "layer"
// (entered on time, at 10 frames a second before it, then played at a steady rate): the
// lowest rate from which every rate up to 10 fires all of the span's events up to its last
// cue before the span ends (the closing effect's, which has no cues, only needs a frame 6 s
// after its start). For the whole run at one steady rate: the lowest from which every
// span keeps up, and the lowest from which the closing effect still asks to quit before the
// music stops. Rates step by 0.01 frames a second; "kept_below" counts the rates under the
// figure that kept up anyway, where the frames happened to fall well. The runs are
// simulated: no real time.
#include "TimelinePlayback.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace Vantor3D;

namespace {

constexpr int TOP_HUNDREDTHS = 1000;

TimelinePlayback& Playback()
{
    static TimelinePlayback* playback = new TimelinePlayback;  // the player keeps its pieces
    return *playback;
}

void ReportLowestRate(benchmark::State& state, const std::function<bool(double)>& keepsUp)
{
    for (auto _ : state) {
        int figure = TOP_HUNDREDTHS;
        if (!keepsUp(figure / 100.0)) {
            state.SkipWithError("falls behind at the top rate");
            return;
        }
        while (figure > 1 && keepsUp((figure - 1) / 100.0))
            --figure;
        int keptBelow = 0;
        for (int hundredths = figure - 2; hundredths >= 1; --hundredths)
            keptBelow += keepsUp(hundredths / 100.0);
        state.counters["fps_needed"] = figure / 100.0;
        state.counters["kept_below"] = keptBelow;
    }
}

void SpanKeepsUp(benchmark::State& state, const char* effect)
{
    TimelinePlayback& playback = Playback();
    const size_t span = playback.spanOf(effect);
    ReportLowestRate(state, [&](double rate) {
        playback.playSpan(span, rate);
        return playback.keptUp(span);
    });
}

void WholeRunKeepsUp(benchmark::State& state)
{
    TimelinePlayback& playback = Playback();
    ReportLowestRate(state, [&](double rate) {
        playback.play(rate);
        return playback.keptUpEverywhere();
    });
}

void WholeRunEndsByItself(benchmark::State& state)
{
    TimelinePlayback& playback = Playback();
    ReportLowestRate(state, [&](double rate) {
        playback.play(rate);
        return playback.quitAsked();
    });
}

}

BENCHMARK_CAPTURE(SpanKeepsUp, Bloem, "Bloem")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SpanKeepsUp, EnormBot, "EnormBot")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SpanKeepsUp, Greeble, "Greeble")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SpanKeepsUp, IetsMinderBot, "IetsMinderBot")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SpanKeepsUp, Spikes, "Spikes")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SpanKeepsUp, Outtro, "Outtro")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeRunKeepsUp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeRunEndsByItself)->Iterations(1)->Unit(benchmark::kMillisecond);
