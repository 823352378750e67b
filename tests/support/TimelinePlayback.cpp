#include "TimelinePlayback.h"

#include "VDS_Event.h"
#include "VDS_Outtro.h"
#include "VDS_Player.h"
#include "VDS_Timeline.h"
#include "V3D_ExceptionBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vantor3D {

namespace {

const char* const LAYERS[] = {"layer", "flits", "smerrig", "hulp"};
const char* const EFFECTS[] = {"PercussionFlits", "Smerlap", "Bloem",  "EnormBot",
                               "IetsMinderBot",   "Spikes",  "Greeble", "Outtro"};

}

TimelinePlayback::TimelinePlayback()
{
    // An overwrite of 0 keeps an audio driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Player& player = Player::getInstance();
    Music& music = player.getMusic();
    music.load(V3D_RUN_DIR "/track.ogg");
    EnsureMusicLastsTheTimeline(music);
    m_musicLength = music.getLength();
    // The lambda captures this, so the destructor clears it before the player, which lives on,
    // could call into a destroyed object.
    music.setPositionSource([this] { return m_now; });

    for (const char* name : EFFECTS) {
        m_effects.emplace_back(new StandInEffect(name));
        player.registerEffect(m_effects.back().get());
    }
    LayOutTimeline();
    for (const char* name : LAYERS) {
        m_layers.push_back(player.getLayer(name));
        // These copies are what rewind restores; layerHoldsEventUpTo treats an event still on a
        // layer as not yet fired.
        m_laidOut.push_back(*m_layers.back());
    }
    findSpans();
}

TimelinePlayback::~TimelinePlayback()
{
    Player::getInstance().getMusic().setPositionSource(nullptr);
}

void TimelinePlayback::findSpans()
{
    const std::vector<Event>& events = m_laidOut.front().getEvents();
    for (const Event& event : events) {
        if (event.getType() != StartEffect)
            continue;
        // Each StartEffect closes the previous span at its own time, and the last one runs to the
        // music's end: starts at 0, 30 and 50 on 60 s of music give the spans 0 to 30, 30 to 50
        // and 50 to 60.
        if (!m_spans.empty())
            m_spans.back().to = event.getTime();
        m_spans.push_back({event.getEffect()->getName(), event.getTime(), m_musicLength, -1.0f});
    }
    // lastCue becomes the latest Sync in the half-open stretch from <= t < to, and stays -1 when
    // there is none.
    for (Span& span : m_spans)
        for (const Event& event : events)
            if (event.getType() == Sync && event.getTime() >= span.from && event.getTime() < span.to)
                span.lastCue = std::max(span.lastCue, event.getTime());
    m_keptUp.assign(m_spans.size(), false);
}

size_t TimelinePlayback::spanOf(const char* effect) const
{
    for (size_t span = 0; span < m_spans.size(); ++span)
        if (m_spans[span].effect == effect)
            return span;
    V3D_THROW(GeneralException, "No span of that effect");
}

void TimelinePlayback::play(double rate)
{
    // The start is 0, so there are no lead frames and the lead rate has no effect.
    play(rate, 0.0, rate);
}

void TimelinePlayback::playSpan(size_t span, double rate)
{
    play(rate, m_spans[span].from, 10.0);
}

// A frame every 1/leadRate s up to `from`, then every 1/rate s.
void TimelinePlayback::play(double rate, double from, double leadRate)
{
    rewind();
    // With from 2.05 s and a lead rate of 10, ceil(20.5) = 21 lead frames fall at 0, 0.1, ... 2.0
    // s, and frame 21 is at exactly 2.05 s.
    const long leadFrames = from > 0.0 ? long(std::ceil(from * leadRate)) : 0;
    for (long frame = 0;; ++frame) {
        const double position = frame < leadFrames ? frame / leadRate : from + (frame - leadFrames) / rate;
        // Clamping puts the last frame exactly on the music's end, which is what ends the loop.
        m_now = float(std::min(position, double(m_musicLength)));
        judgeSpansEndedBy(m_now);
        Player::getInstance().update();
        if (m_now >= m_musicLength)
            break;
    }
    // judgeSpansEndedBy never judges the last span, so it is judged here from whether the Outtro
    // asked to quit.
    m_keptUp.back() = quitAsked();
}

bool TimelinePlayback::keptUpEverywhere() const
{
    // Also true when there are no spans.
    return std::find(m_keptUp.begin(), m_keptUp.end(), false) == m_keptUp.end();
}

bool TimelinePlayback::quitAsked() const
{
    const StandInEffect& closing = standIn("Outtro");
    return closing.hasStarted() && Outtro::hasRunItsCourse(closing.lastUpdate());
}

float TimelinePlayback::startOf(const char* effect) const
{
    const StandInEffect& started = standIn(effect);
    // Returns -1 when the effect never started.
    return started.hasStarted() ? started.startTime() : -1.0f;
}

const StandInEffect& TimelinePlayback::standIn(const char* effect) const
{
    for (const std::unique_ptr<StandInEffect>& each : m_effects)
        if (std::strcmp(each->getName(), effect) == 0)
            return *each;
    V3D_THROW(GeneralException, "No stand-in of that name");
}

void TimelinePlayback::rewind()
{
    for (size_t i = 0; i < m_layers.size(); ++i)
        *m_layers[i] = m_laidOut[i];
    for (const std::unique_ptr<StandInEffect>& each : m_effects)
        each->forget();
    m_keptUp.assign(m_spans.size(), false);
    m_spansJudged = 0;
}

// Before the frame's update, so that only the frames within the span count.
void TimelinePlayback::judgeSpansEndedBy(float now)
{
    // The `+ 1` leaves the last span to play; each other span is judged once, as soon as the
    // position reaches its end.
    while (m_spansJudged + 1 < m_spans.size() && m_spans[m_spansJudged].to <= now) {
        // A span with no cue has lastCue -1, so it counts as kept up unless an event sits at a
        // negative time.
        m_keptUp[m_spansJudged] = !layerHoldsEventUpTo(m_spans[m_spansJudged].lastCue);
        ++m_spansJudged;
    }
}

bool TimelinePlayback::layerHoldsEventUpTo(float time) const
{
    const std::vector<Event>& events = m_layers.front()->getEvents();
    return std::any_of(events.begin(), events.end(), [time](const Event& event) { return event.getTime() <= time; });
}

}
