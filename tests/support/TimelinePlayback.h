#pragma once
// The production's timeline as the program lays it out, on the production's music and on
// stand-in effects under the production's names, played by a music position stepped frame by
// frame at a steady rate: no drawing and no real time.
#include "StandInEffect.h"
#include "VDS_EffectLayer.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantor3D {

class TimelinePlayback {
public:
    // The stretch of music in which one effect is current on "layer": from its start to the
    // next start there, the last to the music's end.
    struct Span {
        std::string effect;
        float from;
        float to;
        float lastCue;  // negative without one
    };

    // Loads the run directory's music into the player and checks it as the program does,
    // registers the stand-ins and lays the timeline out. The player keeps all of it for the
    // rest of the program: one playback per program, alive to its end.
    TimelinePlayback();
    ~TimelinePlayback();
    TimelinePlayback(const TimelinePlayback&) = delete;
    TimelinePlayback& operator=(const TimelinePlayback&) = delete;

    float musicLength() const { return m_musicLength; }
    const std::vector<Span>& spans() const { return m_spans; }
    size_t spanOf(const char* effect) const;

    // Plays the timeline afresh from the music's start as the program's loop does, a frame
    // every 1/rate s, the last one at the music's end.
    void play(double rate);
    // The same, but at 10 frames a second, which keeps up everywhere, up to the span's start.
    void playSpan(size_t span, double rate);

    // After a play: whether "layer" had fired every event up to the span's last cue before
    // the music reached the span's end (the stops that mark an end may come later); for a
    // span without cues, the closing effect's, whether the program was asked to quit.
    bool keptUp(size_t span) const { return m_keptUp[span]; }
    bool keptUpEverywhere() const;
    // Whether the closing effect asked the program to quit by the frame that saw the music
    // stop, so that the run ended by itself.
    bool quitAsked() const;
    // The music position at which the effect started, negative when it did not.
    float startOf(const char* effect) const;

private:
    void findSpans();
    void play(double rate, double from, double leadRate);
    const StandInEffect& standIn(const char* effect) const;
    void rewind();
    void judgeSpansEndedBy(float now);
    bool layerHoldsEventUpTo(float time) const;

    float m_musicLength = 0.0f;
    float m_now = 0.0f;
    std::vector<std::unique_ptr<StandInEffect>> m_effects;
    std::vector<EffectLayer> m_laidOut;
    std::vector<EffectLayer*> m_layers;
    std::vector<Span> m_spans;
    std::vector<bool> m_keptUp;
    size_t m_spansJudged = 0;
};

}
