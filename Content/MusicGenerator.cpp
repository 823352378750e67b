/*
 * Synthesizes a stereo music track timed to a list of cues and writes it out as Ogg Vorbis. The
 * constructor sorts the cues, fits a beat grid to the kick and snare cues, and builds the groove
 * spans plus the per-frame ducking and cut-off gain curves. render then mixes pads, bass,
 * arpeggio, lead, hats, drums and accents into a dry buffer and two effect sends. It runs the
 * delay and reverb, fades the outro, blocks DC, soft-compresses and scales to the requested peak.
 * Musical positions are given in beats and turned into seconds through beatTime, so every part
 * follows the cues' timing.
 */
#include "MusicGenerator.h"

#include "VorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Content {

namespace {

// Each chord lasts this many beats; ChordAtBeat and renderPads both step through the progressions
// by it.
constexpr int ChordBeats = 8;
// renderAccents and sweepRise both use this length, so the hats dip over exactly the span a sweep
// rises.
constexpr double SweepBeats = 8.0;

// Chords of A minor, voiced around middle C, with the bass root an octave and more below.
enum ChordName { Am, F, C, G, Em, Dm, E, Bb, ChordCount };

// root is the bass MIDI note and notes are the four pad voices; all of them go through MidiToHz.
struct ChordVoicing {
    int root;
    int notes[4];
};

// Indexed by ChordName, so the order of rows must match the enum.
const ChordVoicing Voicings[ChordCount] = {
    {33, {57, 60, 64, 69}}, // Am
    {29, {53, 57, 60, 65}}, // F
    {36, {55, 60, 64, 67}}, // C
    {31, {55, 59, 62, 67}}, // G
    {28, {52, 55, 59, 64}}, // Em
    {38, {50, 57, 62, 65}}, // Dm
    {28, {52, 56, 59, 64}}, // E
    {34, {53, 58, 62, 65}}, // Bb
};

// Eight chords of eight beats per section; the last row is the outro.
const ChordName Progressions[6][8] = {
    {Am, F, C, G, Am, F, C, Em},
    {Am, F, C, G, Am, F, C, G},
    {Dm, Am, F, E, Dm, Am, Bb, E},
    {F, G, Am, Am, F, G, C, E},
    {Am, F, C, G, Am, F, C, G},
    {Am, F, G, Am, Am, Am, Am, Am}, // only the first four play
};

// beat is the offset from the section start, length is in beats, and note is a MIDI number.
struct MelodyNote {
    double beat;
    double length;
    int note;
};

// The second theme's lead and the peak's lead, in beats from the section start.
const MelodyNote SecondTheme[] = {
    {0, 2, 74},  {2, 1, 77},  {3, 1, 76},  {4, 2, 74},  {6, 2, 69},  {8, 2, 72},  {10, 2, 76}, {12, 3, 81},
    {15, 1, 79}, {16, 2, 77}, {18, 1, 76}, {19, 1, 74}, {20, 2, 72}, {22, 2, 69}, {24, 2, 71}, {26, 2, 68},
    {28, 4, 76}, {32, 2, 74}, {34, 1, 77}, {35, 1, 81}, {36, 2, 79}, {38, 2, 77}, {40, 2, 76}, {42, 2, 72},
    {44, 4, 69}, {48, 2, 74}, {50, 2, 77}, {52, 2, 82}, {54, 2, 81}, {56, 8, 80},
};

const MelodyNote PeakTheme[] = {
    {0, 1.5, 81},  {1.5, 0.5, 79}, {2, 2, 76},  {4, 2, 72},  {6, 2, 76},  {8, 1.5, 77},  {9.5, 0.5, 76},
    {10, 2, 72},   {12, 4, 69},    {16, 1.5, 79}, {17.5, 0.5, 76}, {18, 2, 72}, {20, 2, 76}, {22, 2, 79},
    {24, 2, 83},   {26, 1, 81},    {27, 1, 79}, {28, 4, 74},  {32, 2, 81},  {34, 2, 84},   {36, 2, 83},
    {38, 2, 81},   {40, 2, 77},    {42, 2, 81}, {44, 4, 84},  {48, 2, 88},  {50, 1, 86},   {51, 1, 84},
    {52, 4, 79},   {56, 8, 81},
};

// The section is the beat divided by BeatsPerSection, clamped to the six rows; the slot is the
// offset within that section divided by ChordBeats, clamped to 0–7. An offset of 20 beats gives
// slot 2. Negative beats read the first chord, and beats past the last section reuse the outro
// row.
const ChordVoicing& ChordAtBeat(double beat)
{
    const int perSection = MusicGenerator::BeatsPerSection;
    int section = std::min(5, std::max(0, static_cast<int>(beat) / perSection));
    int slot = std::min(7, std::max(0, static_cast<int>(beat - section * perSection) / ChordBeats));
    return Voicings[Progressions[section][slot]];
}

// Returns zero before t = 0, rises linearly over attack, then decays exponentially with time
// constant decay. For example, with attack 0.004 and decay 0.11, the value at t = 0.114 is e^-1 ≈
// 0.37.
inline float Envelope(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0f;
    if (t < attack)
        return static_cast<float>(t / attack);
    return std::exp(static_cast<float>(-(t - attack) / decay));
}

// Used for the normalized progress values in the gain curves and ramps.
inline float Clamp01(double x) { return static_cast<float>(std::min(1.0, std::max(0.0, x))); }

// The six partials of a metallic hat or cymbal.
class Metal {
public:
    // The six fixed partials are scaled together, so scale moves the pitch of the whole cluster
    // without changing its inharmonic ratios.
    explicit Metal(float scale)
    {
        static const float partials[] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
        for (int i = 0; i < 6; ++i)
            m_oscillators[i].setFrequency(partials[i] * scale);
    }
    // Averages the six square waves so that adding partials does not raise the level.
    float next()
    {
        float sum = 0.0f;
        for (Oscillator& oscillator : m_oscillators)
            sum += oscillator.square();
        return sum / 6.0f;
    }

private:
    Oscillator m_oscillators[6];
};

} // namespace

// The buffers are sized to Length seconds of frames, and the duck and cut curves start at 1, which
// means no attenuation. A stable sort keeps cues with equal times in their given order. m_hits
// therefore comes out sorted, which the lower_bound and upper_bound lookups need. Sweeps (5) and
// cut-offs (6) are left out of m_hits. buildClock must run first, because buildGrooves and
// buildGains both call beatTime.
MusicGenerator::MusicGenerator(std::vector<Cue> cues)
    : m_cues(std::move(cues)), m_dry(static_cast<size_t>(Length * SampleRate)), m_reverbSend(m_dry.frames()),
      m_delaySend(m_dry.frames()), m_duck(m_dry.frames(), 1.0f), m_cut(m_dry.frames(), 1.0f)
{
    std::stable_sort(m_cues.begin(), m_cues.end(), [](const Cue& a, const Cue& b) { return a.time < b.time; });
    for (const Cue& cue : m_cues)
        if (cue.code != 5 && cue.code != 6)
            m_hits.push_back(cue.time);
    buildClock();
    buildGrooves();
    buildGains();
}

size_t MusicGenerator::frameAt(double seconds) const
{
    // Rounds to the nearest frame; times at or before zero land on frame 0 rather than converting
    // a negative value to size_t.
    return seconds <= 0.0 ? 0 : static_cast<size_t>(std::lround(seconds * SampleRate));
}

// A straight line through the kicks and snares gives the beat; beats that carry a hit take the
// hit's own time, so whatever plays on a beat plays with the hit.
void MusicGenerator::buildClock()
{
    // Only kicks (1) and claps (3) define the beat.
    std::vector<double> hits;
    for (const Cue& cue : m_cues)
        if (cue.code == 1 || cue.code == 3)
            hits.push_back(cue.time);
    if (hits.size() < 8)
        throw std::runtime_error("Too few kick and snare cues to find the beat");
    std::vector<double> gaps;
    // Gaps of 0.6 s or more are pauses rather than beats, so they are left out of the rough
    // estimate.
    for (size_t i = 1; i < hits.size(); ++i)
        if (hits[i] - hits[i - 1] < 0.6)
            gaps.push_back(hits[i] - hits[i - 1]);
    // The median gap is the rough period, so a few doubled or missing hits do not skew it.
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double rough = gaps[gaps.size() / 2];

    double sn = 0, st = 0, snn = 0, snt = 0;
    for (double t : hits) {
        // Each hit gets a whole beat index counted from the first hit. For example, hits at 1.0,
        // 1.5 and 2.0 with a rough period of 0.5 get indices 0, 1 and 2. A least-squares line t =
        // origin + period·n then refines both values.
        double n = std::round((t - hits.front()) / rough);
        sn += n;
        st += t;
        snn += n * n;
        snt += n * t;
    }
    const double count = static_cast<double>(hits.size());
    // The slope of the fit, (N·Σnt − Σn·Σt) / (N·Σn² − (Σn)²), where N is the hit count.
    const double period = (count * snt - sn * st) / (count * snn - sn * sn);
    double origin = (st - period * sn) / count;
    // Moves the origin back by whole periods into [0, period) so that beat 0 is the first grid
    // beat at or after time zero. For example, origin 1.3 with period 0.5 becomes 0.3.
    origin -= std::floor(origin / period) * period;

    // The two extra beats let beatTime interpolate a little past the track's end.
    const size_t beats = static_cast<size_t>((Length - origin) / period) + 2;
    m_beats.resize(beats);
    for (size_t n = 0; n < beats; ++n)
        m_beats[n] = origin + period * static_cast<double>(n);
    // Crash, kick, clap and gated-echo cues within 60 ms of a grid beat replace that beat's time.
    // Anything played on that beat then lands exactly on the cue.
    for (const Cue& cue : m_cues) {
        if (cue.code != 0 && cue.code != 1 && cue.code != 3 && cue.code != 8)
            continue;
        double n = std::round((cue.time - origin) / period);
        if (n < 0 || n >= static_cast<double>(beats))
            continue;
        double nominal = origin + period * n;
        if (std::fabs(cue.time - nominal) < 0.06)
            m_beats[static_cast<size_t>(n)] = cue.time;
    }
}

double MusicGenerator::beatTime(double beat) const
{
    // The average period comes from the first and last grid beats and is only used to extrapolate
    // outside the grid.
    const double period = (m_beats.back() - m_beats.front()) / static_cast<double>(m_beats.size() - 1);
    if (beat <= 0.0)
        return m_beats.front() + beat * period;
    // Inside the grid, the result interpolates linearly between neighbouring beat times. For
    // example, with beat 4 at 2.30 s and beat 5 at 2.82 s, beat 4.5 gives 2.56 s. Elsewhere,
    // beatTime(1.0) − beatTime(0.0) serves as the beat length, which is the first grid step.
    size_t n = static_cast<size_t>(beat);
    if (n + 1 >= m_beats.size())
        return m_beats.back() + (beat - static_cast<double>(m_beats.size() - 1)) * period;
    double frac = beat - static_cast<double>(n);
    return m_beats[n] + frac * (m_beats[n + 1] - m_beats[n]);
}

// A groove runs from the first kick of a run of kicks to a kick period after its last, or to
// an earlier cut-off.
void MusicGenerator::buildGrooves()
{
    // Kicks are taken to fall every two beats.
    const double kickPeriod = 2.0 * (beatTime(1.0) - beatTime(0.0));
    for (const Cue& cue : m_cues) {
        if (cue.code != 1)
            continue;
        // A kick that comes less than half a kick period after the current groove's end extends
        // that groove. For example, with a 1.0 s kick period and a groove ending at 3.0 s, a kick
        // at 3.4 s extends it to 4.4 s, while a kick at 3.6 s starts a new groove. Kicks inside
        // the groove also extend it.
        if (!m_grooves.empty() && cue.time - m_grooves.back().second < 0.5 * kickPeriod)
            m_grooves.back().second = cue.time + kickPeriod;
        else
            m_grooves.emplace_back(cue.time, cue.time + kickPeriod);
    }
    // Any cut-off cue (6) inside a groove ends the groove at the cut.
    for (auto& groove : m_grooves)
        for (const Cue& cue : m_cues)
            if (cue.code == 6 && cue.time > groove.first && cue.time < groove.second)
                groove.second = cue.time;
}

// Each groove is half-open: its start counts and its end does not.
bool MusicGenerator::inGroove(double seconds) const
{
    for (const auto& groove : m_grooves)
        if (seconds >= groove.first && seconds < groove.second)
            return true;
    return false;
}

// A note starting just off a hit starts with it, so nothing blurs the hit's attack.
double MusicGenerator::snapToHit(double seconds) const
{
    // next is the first hit at or after the time, and the hit before it is the other candidate.
    // Only hits within 45 ms count, and the closer one wins, with ties going to the later hit. For
    // example, at 10.00 s with hits at 9.98 s and 10.03 s, the result is 9.98 s.
    auto next = std::lower_bound(m_hits.begin(), m_hits.end(), seconds);
    double best = seconds, distance = 0.045;
    if (next != m_hits.end() && *next - seconds < distance)
        best = *next, distance = *next - seconds;
    if (next != m_hits.begin() && seconds - *(next - 1) < distance)
        best = *(next - 1);
    return best;
}

// The kick ducks bass and pads; a cut-off silences the music and lets it swell back in
// for the next part.
void MusicGenerator::buildGains()
{
    // Each kick pulls the duck gain down to 0.4 within 4 ms, and it recovers with a 0.11 s time
    // constant over 0.4 s. Overlapping kicks take the lower gain instead of multiplying, so the
    // dip never goes deeper than 0.4.
    for (const Cue& cue : m_cues) {
        if (cue.code != 1)
            continue;
        size_t start = frameAt(cue.time);
        size_t end = std::min(m_duck.size(), start + static_cast<size_t>(0.4 * SampleRate));
        for (size_t i = start; i < end; ++i) {
            double t = static_cast<double>(i - start) / SampleRate;
            float gain = 1.0f - 0.6f * Envelope(t, 0.004, 0.11);
            m_duck[i] = std::min(m_duck[i], gain);
        }
    }
    // The length of the first grid beat; the silence after each cut lasts this long.
    const double beat = beatTime(1.0) - beatTime(0.0);
    for (const Cue& cut : m_cues) {
        if (cut.code != 6)
            continue;
        // The swell back ends at the first kick after the cut, or 4 s later if no kick follows.
        double next = cut.time + 4.0;
        for (const Cue& cue : m_cues)
            if (cue.code == 1 && cue.time > cut.time) {
                next = cue.time;
                break;
            }
        const double silentEnd = cut.time + beat;
        size_t start = frameAt(cut.time);
        size_t end = std::min(m_cut.size(), frameAt(next));
        for (size_t i = start; i < end; ++i) {
            double t = static_cast<double>(i) / SampleRate;
            float gain;
            // The gain fades to zero over 15 ms and stays silent until one beat after the cut. It
            // then rises as the square of the progress toward the next kick, so halfway through
            // the swell the gain is 0.25.
            if (t < cut.time + 0.015)
                gain = 1.0f - Clamp01((t - cut.time) / 0.015);
            else if (t < silentEnd)
                gain = 0.0f;
            else {
                float x = Clamp01((t - silentEnd) / (next - silentEnd));
                gain = x * x;
            }
            // Taking the minimum lets overlapping cut-offs combine without raising the gain.
            m_cut[i] = std::min(m_cut[i], gain);
        }
    }
}

// ---------------------------------------------------------------- drums

void MusicGenerator::kick(double t, float gain)
{
    // The pitch falls from 231 Hz toward 46 Hz. The phase is accumulated per sample so the sine
    // stays continuous while the frequency moves.
    const size_t start = frameAt(t);
    const size_t length = static_cast<size_t>(0.55 * SampleRate);
    Filter click;
    click.set(3000.0f, 0.2f);
    double phase = 0.0;
    for (size_t k = 0; k < length; ++k) {
        double tt = static_cast<double>(k) / SampleRate;
        double freq = 46.0 + 125.0 * std::exp(-tt / 0.028) + 60.0 * std::exp(-tt / 0.004);
        phase += freq / SampleRate;
        // The decay speeds up after 0.22 s, and the tail starts from the level reached at that
        // point so there is no jump.
        float amp = tt < 0.22 ? std::exp(static_cast<float>(-tt / 0.2))
                              : std::exp(-0.22f / 0.2f) * std::exp(static_cast<float>(-(tt - 0.22) / 0.04));
        float body = std::sin(static_cast<float>(2.0 * Pi * phase)) * amp;
        float transient = click.bandPass(m_noise.next()) * Envelope(tt, 0.0002, 0.002) * 0.8f;
        // tanh saturation adds weight, and the kick goes to the dry buffer only, identical in both
        // channels.
        float x = std::tanh(1.8f * (body + transient)) * 0.8f * gain;
        m_dry.add(start + k, x, x);
    }
}

// A clap of three bursts over a snare's body and wires.
void MusicGenerator::clap(double t, float gain)
{
    const size_t start = frameAt(t);
    const size_t length = static_cast<size_t>(0.6 * SampleRate);
    Filter bandL, bandR, wiresL, wiresR;
    bandL.set(1250.0f, 0.35f);
    bandR.set(1150.0f, 0.35f);
    wiresL.set(3500.0f, 0.1f);
    wiresR.set(3700.0f, 0.1f);
    // The left channel uses the shared noise and the right uses a generator seeded from the start
    // frame, so the two channels differ.
    Noise noiseR(0x1234567u + static_cast<uint32_t>(start));
    double phase = 0.0;
    for (size_t k = 0; k < length; ++k) {
        double tt = static_cast<double>(k) / SampleRate;
        // The envelope is the maximum of three short bursts at 0, 10 and 20 ms and a longer tail
        // from 26 ms. Using the maximum keeps overlapping bursts from adding up.
        float env = Envelope(tt, 0.0003, 0.005);
        env = std::max(env, 0.8f * Envelope(tt - 0.010, 0.0003, 0.0035));
        env = std::max(env, 0.65f * Envelope(tt - 0.020, 0.0003, 0.0035));
        env = std::max(env, 0.55f * Envelope(tt - 0.026, 0.001, 0.12));
        float nl = m_noise.next(), nr = noiseR.next();
        float l = bandL.bandPass(nl) * env * 2.2f;
        float r = bandR.bandPass(nr) * env * 2.2f;
        double freq = 180.0 + 40.0 * std::exp(-tt / 0.02);
        phase += freq / SampleRate;
        float body = std::sin(static_cast<float>(2.0 * Pi * phase)) * Envelope(tt, 0.0005, 0.06) * 0.55f;
        float wireEnv = Envelope(tt, 0.0005, 0.15) * 0.35f;
        l += body + wiresL.highPass(nl) * wireEnv;
        r += body + wiresR.highPass(nr) * wireEnv;
        m_dry.add(start + k, l * gain, r * gain);
        m_reverbSend.add(start + k, l * gain * 0.4f, r * gain * 0.4f);
    }
}

void MusicGenerator::hat(double t, float gain, float decay, float pan)
{
    // The hats make room for a rising sweep.
    const double rise = sweepRise(t);
    // For example, halfway up a rise the gain scales by 0.8, and at the top of the rise by 0.2.
    gain *= static_cast<float>(1.0 - 0.8 * rise * rise);
    const size_t start = frameAt(t);
    // The tail lasts seven decay constants, capped at 1 s. For example, a decay of 0.02 gives 0.14
    // s, by which point the envelope is about 0.001.
    const size_t length = static_cast<size_t>(std::min(1.0f, decay * 7.0f) * SampleRate);
    Metal metal(1.9f);
    Filter high;
    high.set(7200.0f, 0.2f);
    float gl, gr;
    PanGains(pan, gl, gr);
    for (size_t k = 0; k < length; ++k) {
        double tt = static_cast<double>(k) / SampleRate;
        float x = high.highPass(0.6f * metal.next() + 0.7f * m_noise.next()) * Envelope(tt, 0.0004, decay) * gain;
        m_dry.add(start + k, x * gl, x * gr);
        m_reverbSend.add(start + k, x * gl * 0.1f, x * gr * 0.1f);
    }
}

void MusicGenerator::cowbell(double t)
{
    const size_t start = frameAt(t);
    const size_t length = static_cast<size_t>(0.5 * SampleRate);
    Oscillator low, high;
    low.setFrequency(587.0f);
    high.setFrequency(845.0f);
    Filter body, rim;
    body.set(760.0f, 0.55f);
    rim.set(1800.0f, 0.5f);
    float gl, gr;
    PanGains(0.35f, gl, gr);
    for (size_t k = 0; k < length; ++k) {
        double tt = static_cast<double>(k) / SampleRate;
        // Two square tones through a band-pass give the bell; a short noise click gives the
        // strike.
        float bell = body.bandPass(low.square() + high.square()) * Envelope(tt, 0.0005, 0.07);
        float click = rim.bandPass(m_noise.next()) * Envelope(tt, 0.0002, 0.008) * 2.0f;
        float x = (bell + click) * 0.35f;
        m_dry.add(start + k, x * gl, x * gr);
        m_delaySend.add(start + k, x * gl * 0.35f, x * gr * 0.35f);
    }
}

// Three toms falling in pitch, one per place in a fill.
void MusicGenerator::tom(double t, int position)
{
    static const float pitches[] = {240.0f, 190.0f, 150.0f};
    static const float pans[] = {-0.45f, 0.0f, 0.45f};
    // Fill positions past 2 keep the lowest tom.
    position = std::min(2, std::max(0, position));
    const size_t start = frameAt(t);
    const size_t length = static_cast<size_t>(0.5 * SampleRate);
    Filter stick;
    stick.set(1600.0f, 0.3f);
    float gl, gr;
    PanGains(pans[position], gl, gr);
    double phase = 0.0;
    for (size_t k = 0; k < length; ++k) {
        double tt = static_cast<double>(k) / SampleRate;
        // The pitch settles from the full value down to 80% of it.
        double freq = pitches[position] * (0.8 + 0.2 * std::exp(-tt / 0.04));
        phase += freq / SampleRate;
        float x = std::sin(static_cast<float>(2.0 * Pi * phase)) * Envelope(tt, 0.0005, 0.14) +
                  stick.bandPass(m_noise.next()) * Envelope(tt, 0.0002, 0.015) * 2.2f;
        x = std::tanh(1.8f * x) * 0.9f;
        m_dry.add(start + k, x * gl, x * gr);
        m_reverbSend.add(start + k, x * gl * 0.3f, x * gr * 0.3f);
    }
}

// Bit-crushed stutter: a few retriggered grains of one random tone.
void MusicGenerator::glitch(double t)
{
    const size_t start = frameAt(t);
    // Seeded from the start frame, so glitches at different times get different tones and pans.
    Noise random(0xabcdefu + static_cast<uint32_t>(start));
    const float pitch = 300.0f + 900.0f * random.uniform();
    const float pan = random.next() * 0.6f;
    float gl, gr;
    PanGains(pan, gl, gr);
    const double grain = 0.028, spacing = 0.042;
    Oscillator tone;
    tone.setFrequency(pitch);
    float held = 0.0f;
    // Four grains, 28 ms long and 42 ms apart, each at 0.7 times the level of the one before.
    for (int g = 0; g < 4; ++g) {
        size_t grainStart = start + static_cast<size_t>(g * spacing * SampleRate);
        size_t grainLength = static_cast<size_t>(grain * SampleRate);
        float level = 0.32f * std::pow(0.7f, static_cast<float>(g));
        for (size_t k = 0; k < grainLength; ++k) {
            // Sample-and-hold noise is refreshed every 10 samples.
            if (k % 10 == 0)
                held = random.next();
            float x = 0.7f * tone.square() + 0.5f * held;
            // Quantizing to steps of 0.25 gives the bit-crushed sound.
            x = std::round(x * 4.0f) / 4.0f;
            // Each grain fades in over 22 samples and out over 44, so its edges do not click.
            float edge = std::min(1.0f, std::min(static_cast<float>(k) / 22.0f, static_cast<float>(grainLength - k) / 44.0f));
            x *= edge * level;
            m_dry.add(grainStart + k, x * gl, x * gr);
            m_delaySend.add(grainStart + k, x * gl * 0.4f, x * gr * 0.4f);
        }
    }
}

void MusicGenerator::renderDrums()
{
    double previousFill = -10.0;
    int fillPosition = 0;
    for (const Cue& cue : m_cues) {
        const double t = cue.time;
        // Turns the cue time into a beat number using the first beat's length, with the + 0.5
        // rounding to the nearest beat, to find the section.
        const int section = sectionOfBeat((t - beatTime(0.0)) / (beatTime(1.0) - beatTime(0.0)) + 0.5);
        switch (cue.code) {
        case 1:
            kick(t, section == 3 ? 0.8f : 1.0f);
            break;
        case 3:
            clap(t, section == 3 ? 0.75f : 0.9f);
            break;
        case 2:
            cowbell(t);
            break;
        case 7:
            // Fills less than 0.5 s after the previous fill move to the next tom down; a longer
            // gap restarts the fill at the first tom.
            fillPosition = t - previousFill < 0.5 ? fillPosition + 1 : 0;
            previousFill = t;
            // Fills inside a groove play toms; outside a groove they play a glitch.
            if (inGroove(t))
                tom(t, fillPosition);
            else
                glitch(t);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------- accents

void MusicGenerator::crash(double t)
{
    const size_t start = frameAt(t);
    const size_t length = static_cast<size_t>(3.0 * SampleRate);
    Metal metal(2.3f);
    // The right channel gets its own seeded noise and a slightly different filter, so the cymbal
    // spreads across the stereo field.
    Noise noiseR(0x7777u + static_cast<uint32_t>(start));
    Filter highL, highR, thump;
    highL.set(3800.0f, 0.15f);
    highR.set(4100.0f, 0.15f);
    thump.set(180.0f, 0.2f);
    double phase = 0.0;
    for (size_t k = 0; k < length; ++k) {
        double tt = static_cast<double>(k) / SampleRate;
        float m = metal.next() * 0.5f;
        float env = Envelope(tt, 0.0005, 0.55);
        float l = highL.highPass(m + m_noise.next()) * env * 0.3f;
        float r = highR.highPass(m + noiseR.next()) * env * 0.3f;
        // A low boom glides from 66 Hz to 36 Hz under the cymbal, and a short low-passed noise
        // thump sits on top.
        double freq = 36.0 + 30.0 * std::exp(-tt / 0.15);
        phase += freq / SampleRate;
        float boom = std::sin(static_cast<float>(2.0 * Pi * phase)) * Envelope(tt, 0.002, 0.9) * 0.55f +
                     thump.lowPass(m_noise.next()) * Envelope(tt, 0.0005, 0.04) * 1.2f;
        m_dry.add(start + k, l + boom, r + boom);
        m_reverbSend.add(start + k, l * 0.5f + boom * 0.2f, r * 0.5f + boom * 0.2f);
    }
}

// The accent's echo: the same cymbal and boom through a hard gate.
void MusicGenerator::gatedEcho(double t)
{
    const size_t start = frameAt(t);
    double close = 0.17;
    // The + 1 ms skips a hit at the echo's own time. The gate closes after 0.17 s, or 4 ms before
    // the next hit if that comes sooner.
    auto next = std::upper_bound(m_hits.begin(), m_hits.end(), t + 0.001);
    if (next != m_hits.end())
        close = std::min(close, *next - t - 0.004);
    // The gate stays fully open until 30 ms before it closes, then ramps down linearly.
    const double open = close - 0.03;
    const size_t length = static_cast<size_t>(close * SampleRate);
    Metal metal(2.3f);
    Noise noiseR(0x3333u + static_cast<uint32_t>(start));
    Filter bandL, bandR;
    bandL.set(2600.0f, 0.3f);
    bandR.set(2300.0f, 0.3f);
    double phase = 0.0;
    for (size_t k = 0; k < length; ++k) {
        double tt = static_cast<double>(k) / SampleRate;
        float gate = tt < 0.0005 ? static_cast<float>(tt / 0.0005) : tt < open ? 1.0f : Clamp01((close - tt) / (close - open));
        float m = metal.next() * 0.5f;
        float l = bandL.bandPass(m + m_noise.next()) * 0.9f;
        float r = bandR.bandPass(m + noiseR.next()) * 0.9f;
        double freq = 50.0 + 90.0 * std::exp(-tt / 0.02);
        phase += freq / SampleRate;
        float boom = std::sin(static_cast<float>(2.0 * Pi * phase)) * 0.5f;
        // The level sinks linearly from 1 to 0.6 across the gated span.
        float decay = 1.0f - 0.4f * static_cast<float>(tt / close);
        m_dry.add(start + k, (l + boom) * gate * decay, (r + boom) * gate * decay);
        m_reverbSend.add(start + k, l * gate * 0.15f, r * gate * 0.15f);
    }
}

// Filtered noise and a saw rising together to the cue, then falling away.
void MusicGenerator::sweep(double peak, double rise)
{
    const double begin = peak - rise;
    const size_t start = frameAt(begin);
    // The sweep starts rise seconds before the peak and rings for 0.8 s after it.
    const size_t length = static_cast<size_t>((rise + 0.8) * SampleRate);
    Filter bandL, bandR, sawFilter;
    Noise noiseR(0x5555u + static_cast<uint32_t>(start));
    Oscillator saw;
    auto hit = std::lower_bound(m_hits.begin(), m_hits.end(), begin);
    double lastHit = -10.0;
    for (size_t k = 0; k < length; ++k) {
        double tt = static_cast<double>(k) / SampleRate;
        float x = Clamp01(tt / rise);
        // The filters and the saw are retuned every 32 samples. The cutoff goes from 250 Hz at the
        // start to 9 kHz at the peak (250·36), and the saw rises two octaves from MIDI note 45.
        if (k % 32 == 0) {
            float cutoff = 250.0f * std::pow(36.0f, x);
            bandL.set(cutoff, 0.55f);
            bandR.set(cutoff * 1.08f, 0.55f);
            sawFilter.set(cutoff * 0.5f + 200.0f, 0.3f);
            saw.setFrequency(MidiToHz(45.0f + 24.0f * x));
        }
        // The level grows as x^2.2 during the rise, then decays with a 0.12 s time constant.
        float level = tt < rise ? std::pow(x, 2.2f) : std::exp(static_cast<float>(-(tt - rise) / 0.12));
        // The rise opens a short gap at every hit under it, so the hit stands clear.
        const double now = begin + tt;
        // The hit iterator only moves forward, because now increases with every frame.
        while (hit != m_hits.end() && *hit <= now)
            lastHit = *hit++;
        const double toNext = hit != m_hits.end() ? *hit - now : 1.0;
        // The gap is full from 25 ms before each hit until 10 ms after it, with 5 ms ramps at each
        // side. lastHit starts at −10 s so that no gap appears at the start.
        const float gap = std::max(Clamp01((0.03 - toNext) / 0.005), Clamp01((0.015 - (now - lastHit)) / 0.005));
        level *= 1.0f - 0.85f * gap;
        // The pan swings with a 0.45 Hz sine.
        float swirl = static_cast<float>(std::sin(2.0 * Pi * 0.45 * tt)) * 0.6f;
        float gl, gr;
        PanGains(swirl, gl, gr);
        float riser = sawFilter.lowPass(saw.saw()) * 0.25f;
        float l = (bandL.bandPass(m_noise.next()) * 0.8f + riser) * level * gl * 1.0f;
        float r = (bandR.bandPass(noiseR.next()) * 0.8f + riser) * level * gr * 1.0f;
        m_dry.add(start + k, l, r);
        m_reverbSend.add(start + k, l * 0.6f, r * 0.6f);
    }
}

// A falling zap that echoes into the silence of the break.
void MusicGenerator::cutOff(double t)
{
    const size_t start = frameAt(t);
    const size_t length = static_cast<size_t>(0.6 * SampleRate);
    Filter high;
    high.set(2500.0f, 0.1f);
    double phase = 0.0;
    for (size_t k = 0; k < length; ++k) {
        double tt = static_cast<double>(k) / SampleRate;
        // The zap falls from 1600 Hz to 50 Hz, with a noise burst during the first 50 ms.
        double freq = 50.0 + 1550.0 * std::exp(-tt / 0.06);
        phase += freq / SampleRate;
        float x = std::sin(static_cast<float>(2.0 * Pi * phase)) * Envelope(tt, 0.001, 0.18) * 0.4f +
                  high.highPass(m_noise.next()) * (tt < 0.05 ? 0.25f : 0.0f);
        m_dry.add(start + k, x, x);
        // The delay send is three times louder on the left than on the right.
        m_delaySend.add(start + k, x * 0.6f, x * 0.2f);
        m_reverbSend.add(start + k, x * 0.3f, x * 0.3f);
    }
}

// One chord stab, left to ring in the echoes.
void MusicGenerator::stab(double t)
{
    static const int notes[] = {57, 60, 64, 69, 72};
    const size_t start = frameAt(t);
    const size_t length = static_cast<size_t>(0.9 * SampleRate);
    for (int n = 0; n < 5; ++n) {
        // Each of the five notes uses two saws detuned by ±0.46% and is panned evenly from −0.6 to
        // 0.6.
        Oscillator a(0.1f * n), b(0.37f + 0.1f * n);
        float hz = MidiToHz(static_cast<float>(notes[n]));
        a.setFrequency(hz * 0.9954f);
        b.setFrequency(hz * 1.0046f);
        Filter low;
        float gl, gr;
        PanGains(-0.6f + 0.3f * n, gl, gr);
        for (size_t k = 0; k < length; ++k) {
            double tt = static_cast<double>(k) / SampleRate;
            if (k % 16 == 0)
                low.set(static_cast<float>(500.0 + 5000.0 * std::exp(-tt / 0.1)), 0.4f);
            float x = low.lowPass(a.saw() + b.saw()) * Envelope(tt, 0.002, 0.22) * 0.085f;
            m_dry.add(start + k, x * gl, x * gr);
            m_delaySend.add(start + k, x * gl * 0.6f, x * gr * 0.6f);
            m_reverbSend.add(start + k, x * gl * 0.4f, x * gr * 0.4f);
        }
    }
}

void MusicGenerator::renderAccents()
{
    const double beat = beatTime(1.0) - beatTime(0.0);
    for (const Cue& cue : m_cues) {
        switch (cue.code) {
        case 0:
            crash(cue.time);
            break;
        case 8:
            gatedEcho(cue.time);
            break;
        case 5:
            // The sweep's rise ends exactly on its cue.
            sweep(cue.time, SweepBeats * beat);
            break;
        case 6:
            cutOff(cue.time);
            break;
        case 4:
            stab(cue.time);
            break;
        default:
            break;
        }
    }
}

// How far a sweep has risen at a time, 0 outside the rises.
double MusicGenerator::sweepRise(double seconds) const
{
    // Returns the elapsed fraction of a rise: near 0 at its start and near 1 at the cue. For
    // example, with a 4 s rise toward a cue at 20 s, 19 s gives 0.75. Overlapping sweeps take the
    // larger value.
    const double rise = SweepBeats * (beatTime(1.0) - beatTime(0.0));
    double result = 0.0;
    for (const Cue& cue : m_cues)
        if (cue.code == 5 && seconds < cue.time && seconds > cue.time - rise)
            result = std::max(result, 1.0 - (cue.time - seconds) / rise);
    return result;
}

void MusicGenerator::renderHats()
{
    // Sixteenth-note hats over beats 48–64 build in gain from 0.03 toward 0.12. The quarter-beat
    // steps are exact in binary, so frac == 0.5 comparisons reliably find the off-beats.
    for (double b = 48.0; b < 64.0; b += 0.25) {
        float build = static_cast<float>((b - 48.0) / 16.0);
        hat(snapToHit(beatTime(b)), 0.03f + 0.09f * build, 0.02f, b - std::floor(b) == 0.5 ? 0.2f : -0.2f);
    }
    for (double b = 64.0; b < 5.0 * BeatsPerSection; b += 0.25) {
        const double t = snapToHit(beatTime(b));
        // Hats are skipped outside grooves, which keeps them silent after cut-offs.
        if (!inGroove(t))
            continue;
        const double frac = b - std::floor(b);
        const int section = sectionOfBeat(b);
        const bool offBeat = frac == 0.5;
        switch (section) {
        case 1:
            // In section 1, off-beat hats begin at beat 72 and the other sixteenths join at beat
            // 96; before beat 72, nothing plays.
            if (offBeat && b >= 72.0)
                hat(t, 0.13f, 0.035f, 0.15f);
            else if (frac != 0.0 && b >= 96.0)
                hat(t, 0.035f, 0.018f, -0.3f);
            break;
        case 2:
            if (offBeat)
                hat(t, 0.11f, 0.13f, 0.1f);
            else if (frac != 0.0)
                hat(t, 0.045f, 0.02f, -0.3f);
            break;
        case 3:
            // Section 3 plays every sixteenth, with the off-beats louder and panned opposite the
            // rest.
            hat(t, offBeat ? 0.075f : 0.035f, frac == 0.0 ? 0.015f : 0.025f, offBeat ? 0.25f : -0.25f);
            break;
        case 4:
            if (offBeat)
                hat(t, 0.12f, 0.15f, 0.1f);
            else
                hat(t, 0.05f, 0.02f, -0.3f);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------- music

void MusicGenerator::padNote(double start, double end, int note, float gain, float cutoffStart, float cutoffEnd,
                             float pan)
{
    // Each side uses three saws detuned by fractions of a semitone, with different detunings on
    // each side so the pad spreads in stereo.
    static const float detuneL[] = {-0.09f, 0.0f, 0.08f};
    static const float detuneR[] = {-0.06f, 0.02f, 0.11f};
    const double release = 1.6;
    const size_t first = frameAt(start);
    // The note keeps rendering 1.6 s past its end to let the 0.45 s release die away.
    const size_t last = std::min(m_dry.frames(), frameAt(end + release));
    const float hz = MidiToHz(static_cast<float>(note));
    Oscillator left[3], right[3];
    for (int i = 0; i < 3; ++i) {
        left[i] = Oscillator(m_noise.uniform());
        right[i] = Oscillator(m_noise.uniform());
        left[i].setFrequency(hz * std::pow(2.0f, detuneL[i] / 12.0f));
        right[i].setFrequency(hz * std::pow(2.0f, detuneR[i] / 12.0f));
    }
    Filter filterL, filterR;
    float gl, gr;
    PanGains(pan, gl, gr);
    for (size_t i = first; i < last; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double tt = t - start;
        // The cutoff is recomputed every 64 frames. It glides linearly from cutoffStart to
        // cutoffEnd and wobbles by ±25% on a 0.15 Hz sine whose phase is offset by the note
        // number, so the voices do not move together.
        if ((i - first) % 64 == 0) {
            float progress = Clamp01(tt / (end - start));
            float cutoff = (cutoffStart + (cutoffEnd - cutoffStart) * progress) *
                           (1.0f + 0.25f * static_cast<float>(std::sin(2.0 * Pi * 0.15 * t + note)));
            filterL.set(cutoff, 0.25f);
            filterR.set(cutoff * 1.05f, 0.25f);
        }
        float env = 1.0f - std::exp(static_cast<float>(-tt / 0.25));
        if (t > end)
            env *= std::exp(static_cast<float>(-(t - end) / 0.45));
        // The pads follow both the kick ducking and the cut-off silences.
        float level = env * gain * m_duck[i] * m_cut[i];
        float l = filterL.lowPass(left[0].saw() + left[1].saw() + left[2].saw()) * level * gl;
        float r = filterR.lowPass(right[0].saw() + right[1].saw() + right[2].saw()) * level * gr;
        m_dry.add(i, l, r);
        m_reverbSend.add(i, l * 0.5f, r * 0.5f);
    }
}

void MusicGenerator::renderPads()
{
    static const float pans[] = {-0.55f, -0.2f, 0.2f, 0.55f};
    static const float gains[] = {0.05f, 0.04f, 0.04f, 0.042f, 0.04f, 0.05f};
    static const float cutoffs[] = {0.0f, 1800.0f, 2100.0f, 2900.0f, 3200.0f, 2200.0f};
    // The slot count runs through every chord of sections 0–4 plus the first four slots of the
    // outro row. The last chord is held until 2.5 s before the end.
    const int lastSlot = 5 * BeatsPerSection / ChordBeats + 3;
    for (int slot = 0; slot <= lastSlot; ++slot) {
        const double b = slot * ChordBeats;
        const int section = sectionOfBeat(b);
        const double start = beatTime(b);
        const double end = slot == lastSlot ? Length - 2.5 : beatTime(b + ChordBeats);
        float cutoffStart = cutoffs[section], cutoffEnd = cutoffs[section];
        // In section 0 the cutoff opens linearly from 700 Hz to 2600 Hz across the section; in the
        // outro it closes toward 500 Hz.
        if (section == 0) {
            cutoffStart = 700.0f + 1900.0f * static_cast<float>(b / BeatsPerSection);
            cutoffEnd = 700.0f + 1900.0f * static_cast<float>((b + ChordBeats) / BeatsPerSection);
        } else if (section == 5) {
            cutoffEnd = 500.0f;
        }
        const ChordVoicing& chord = ChordAtBeat(b);
        for (int n = 0; n < 4; ++n)
            padNote(start, end, chord.notes[n], gains[section], cutoffStart, cutoffEnd, pans[n]);
    }
}

void MusicGenerator::bassNote(double start, double length, int note, float gain, float cutoff)
{
    const size_t first = frameAt(start);
    // The 15 ms added to the length covers the release ramp below.
    const size_t last = std::min(m_dry.frames(), frameAt(start + length + 0.015));
    const float hz = MidiToHz(static_cast<float>(note));
    Oscillator saw, sub;
    saw.setFrequency(hz);
    sub.setFrequency(hz);
    Filter low;
    for (size_t i = first; i < last; ++i) {
        double tt = static_cast<double>(i - first) / SampleRate;
        // The filter starts 1600 Hz above cutoff and closes with a 0.07 s time constant, giving
        // each note a plucked edge.
        if ((i - first) % 16 == 0)
            low.set(static_cast<float>(cutoff + 1600.0 * std::exp(-tt / 0.07)), 0.35f);
        // A 2 ms attack leads to a sustain of 0.4 plus a part worth 0.6 that decays; the note then
        // ramps to zero over 15 ms past length.
        float env = Envelope(tt, 0.002, 0.35) * 0.6f + 0.4f * Clamp01(tt / 0.002);
        if (tt > length)
            env *= Clamp01(1.0 - (tt - length) / 0.015);
        float x = (low.lowPass(saw.saw()) * 0.7f + sub.sine() * 0.6f) * env * gain * m_duck[i] * m_cut[i];
        m_dry.add(i, x, x);
    }
}

void MusicGenerator::renderBass()
{
    const double beat = beatTime(1.0) - beatTime(0.0);
    // The intro's drone: the chord roots held an octave up.
    for (double b = 32.0; b < BeatsPerSection; b += ChordBeats) {
        const double start = beatTime(b);
        const size_t first = frameAt(start);
        const size_t last = frameAt(beatTime(b + ChordBeats) + 0.4);
        Oscillator tone;
        tone.setFrequency(MidiToHz(static_cast<float>(ChordAtBeat(b).root + 12)));
        const double end = beatTime(b + ChordBeats);
        // Each drone chord fades in over 1.2 s and fades out over 0.4 s, overlapping the start of
        // the next chord.
        for (size_t i = first; i < last && i < m_dry.frames(); ++i) {
            double t = static_cast<double>(i) / SampleRate;
            float env = Clamp01((t - start) / 1.2) * (t > end ? Clamp01(1.0 - (t - end) / 0.4) : 1.0f);
            float x = tone.sine() * env * 0.16f;
            m_dry.add(i, x, x);
        }
    }
    for (double b = BeatsPerSection; b < 5.0 * BeatsPerSection; b += 0.25) {
        const double t = snapToHit(beatTime(b));
        const int section = sectionOfBeat(b);
        // The position within a two-beat cycle decides which sixteenths play.
        const double inCycle = std::fmod(b, 2.0);
        const int root = ChordAtBeat(b).root;
        double length = 0.0;
        int note = root;
        float cutoff = 220.0f;
        switch (section) {
        case 1:
        case 2:
            // Sections 1 and 2 play on 0.5, 1.0 and 1.5 of each cycle; the octave jump falls on
            // 1.5 in section 1 and on 1.0 in section 2.
            if (inCycle == 0.5 || inCycle == 1.0 || inCycle == 1.5) {
                length = 0.42 * beat;
                note = root + ((section == 1 ? inCycle == 1.5 : inCycle == 1.0) ? 12 : 0);
            }
            break;
        case 3:
            if (inCycle == 0.5) {
                length = 1.3 * beat;
                cutoff = 140.0f;
            }
            break;
        case 4:
            // Section 4 plays every sixteenth except the cycle's downbeat, jumping an octave up on
            // 0.75 and 1.75.
            if (inCycle != 0.0) {
                length = 0.2 * beat;
                note = root + (inCycle == 0.75 || inCycle == 1.75 ? 12 : 0);
                cutoff = 300.0f;
            }
            break;
        default:
            break;
        }
        // A note plays only if both its start and its end fall inside a groove, so no bass note
        // runs into a cut.
        if (length <= 0.0 || !inGroove(t) || !inGroove(t + length))
            continue;
        bassNote(t, length, note, 0.34f, cutoff);
    }
}

void MusicGenerator::pluck(double t, int note, float gain, float pan)
{
    const size_t first = frameAt(t);
    const size_t length = static_cast<size_t>(0.9 * SampleRate);
    const float hz = MidiToHz(static_cast<float>(note));
    Oscillator fundamental, overtone;
    fundamental.setFrequency(hz);
    overtone.setFrequency(2.0f * hz);
    Filter low;
    low.set(3500.0f, 0.1f);
    float gl, gr;
    PanGains(pan, gl, gr);
    for (size_t k = 0; k < length; ++k) {
        size_t i = first + k;
        if (i >= m_dry.frames())
            break;
        double tt = static_cast<double>(k) / SampleRate;
        // Plucks follow the cut-off silences but not the kick ducking.
        float x = low.lowPass(fundamental.sine() + 0.35f * overtone.triangle()) * Envelope(tt, 0.001, 0.2) * gain *
                  m_cut[i];
        m_dry.add(i, x * gl * 0.7f, x * gr * 0.7f);
        m_delaySend.add(i, x * gl * 0.45f, x * gr * 0.45f);
        m_reverbSend.add(i, x * gl * 0.25f, x * gr * 0.25f);
    }
}

void MusicGenerator::renderArpeggio()
{
    // The pattern walks up and down the four chord notes, one octave above the pads.
    static const int pattern[] = {0, 1, 2, 3, 2, 1};
    struct Part {
        double from, to, step;
        float gain;
    };
    // Each part gives its beat range, its step in beats and its gain.
    const Part parts[] = {
        {16.0, 60.0, 1.0, 0.11f},  {72.0, 126.0, 0.5, 0.05f},  {192.0, 256.0, 0.5, 0.09f},
        {256.0, 312.0, 0.25, 0.035f}, {320.0, 336.0, 1.0, 0.07f},
    };
    // step carries on across parts, so the up-down pattern and the alternating pan continue
    // without restarting.
    int step = 0;
    for (const Part& part : parts) {
        for (double b = part.from; b < part.to; b += part.step, ++step) {
            const ChordVoicing& chord = ChordAtBeat(b);
            int note = chord.notes[pattern[step % 6]] + 12;
            pluck(snapToHit(beatTime(b)), note, part.gain, step % 2 ? 0.4f : -0.4f);
        }
    }
}

void MusicGenerator::leadNote(double start, double length, int note, float gain)
{
    const size_t first = frameAt(start);
    const size_t last = std::min(m_dry.frames(), frameAt(start + length + 0.2));
    const float hz = MidiToHz(static_cast<float>(note));
    Oscillator a, b(0.4f), sub(0.2f);
    Filter low;
    for (size_t i = first; i < last; ++i) {
        double tt = static_cast<double>(i - first) / SampleRate;
        // The pitch is updated every 16 frames. Vibrato of ±0.15 semitone at 5.5 Hz starts after
        // 0.3 s. Two saws detuned by ±0.6% and a square one octave down are summed, and the filter
        // closes from 3.5 kHz toward 900 Hz.
        if ((i - first) % 16 == 0) {
            float vibrato = tt > 0.3 ? 0.15f * std::sin(static_cast<float>(2.0 * Pi * 5.5 * tt)) : 0.0f;
            float f = hz * std::pow(2.0f, vibrato / 12.0f);
            a.setFrequency(f * 0.994f);
            b.setFrequency(f * 1.006f);
            sub.setFrequency(f * 0.5f);
            low.set(static_cast<float>(900.0 + 2600.0 * std::exp(-tt / 0.25)), 0.3f);
        }
        // A 6 ms attack settles to a 0.75 sustain; after length, a 0.05 s release decays within
        // the extra 0.2 s rendered.
        float env = Clamp01(tt / 0.006) * (0.75f + 0.25f * Envelope(tt, 0.006, 0.2));
        if (tt > length)
            env *= static_cast<float>(std::exp(-(tt - length) / 0.05));
        float x = low.lowPass(a.saw() + b.saw() + 0.4f * sub.square()) * env * gain * m_cut[i];
        m_dry.add(i, x, x);
        m_delaySend.add(i, x * 0.2f, x * 0.4f);
        m_reverbSend.add(i, x * 0.3f, x * 0.3f);
    }
}

void MusicGenerator::renderLead()
{
    for (const MelodyNote& n : SecondTheme) {
        // The second theme plays in section 2 and the peak theme in section 4.
        double b = 2 * BeatsPerSection + n.beat;
        double start = snapToHit(beatTime(b));
        // The length is measured from the snapped start and ends 30 ms before the next written
        // beat, so consecutive notes do not overlap.
        leadNote(start, beatTime(b + n.length) - start - 0.03, n.note, 0.07f);
    }
    for (const MelodyNote& n : PeakTheme) {
        double b = 4 * BeatsPerSection + n.beat;
        double start = snapToHit(beatTime(b));
        leadNote(start, beatTime(b + n.length) - start - 0.03, n.note, 0.07f);
    }
}

// ---------------------------------------------------------------- mix

StereoBuffer MusicGenerator::render(float peak)
{
    // Every instrument adds into m_dry and the two sends. The duck and cut curves are already
    // built by this point, so the order of these calls does not matter.
    renderPads();
    renderBass();
    renderArpeggio();
    renderLead();
    renderHats();
    renderDrums();
    renderAccents();

    const double beat = beatTime(1.0) - beatTime(0.0);
    // The delay time is three quarters of a beat.
    PingPongDelay(m_delaySend, m_dry, static_cast<float>(0.75 * beat), 0.42f, 0.45f);
    Reverb(m_reverbSend, m_dry, 0.8f, 0.4f);
    // The sends are freed once their effects have been mixed into m_dry.
    m_delaySend = StereoBuffer();
    m_reverbSend = StereoBuffer();

    // Fade the outro to silence a little before the end.
    const double fadeStart = beatTime(5.0 * BeatsPerSection), fadeEnd = Length - 1.5;
    for (size_t i = frameAt(fadeStart); i < m_dry.frames(); ++i) {
        double x = Clamp01((static_cast<double>(i) / SampleRate - fadeStart) / (fadeEnd - fadeStart));
        // A raised-cosine fade goes from 1 at the start of the outro to 0 at fadeEnd; every frame
        // after fadeEnd stays at 0.
        float gain = static_cast<float>(0.5 * (1.0 + std::cos(Pi * x)));
        m_dry.left[i] *= gain;
        m_dry.right[i] *= gain;
    }

    // No offset: the saturated drums are not quite symmetric.
    for (std::vector<float>* channel : {&m_dry.left, &m_dry.right}) {
        float previousIn = 0.0f, previousOut = 0.0f;
        for (float& sample : *channel) {
            // A DC-blocking high-pass: y[n] = x[n] − x[n−1] + 0.9995·y[n−1], run separately on
            // each channel.
            float out = sample - previousIn + 0.9995f * previousOut;
            previousIn = sample;
            previousOut = out;
            sample = out;
        }
    }

    // Bring the loudest hits down with a soft knee so the body of the mix can sit higher,
    // then leave headroom for the encoder.
    auto loudest = [this]() {
        float value = 0.0f;
        for (size_t i = 0; i < m_dry.frames(); ++i)
            value = std::max(value, std::max(std::fabs(m_dry.left[i]), std::fabs(m_dry.right[i])));
        return value;
    };
    const float before = loudest();
    // A silent mix would mean dividing by zero below.
    if (before <= 0.0f)
        throw std::runtime_error("The track is silent");
    const float knee = 0.3f;
    for (std::vector<float>* channel : {&m_dry.left, &m_dry.right}) {
        for (float& sample : *channel) {
            // Levels are normalized to the loudest sample first. Above 0.3 they bend along a tanh
            // curve, so a full-scale peak of 1.0 maps to 0.3 + 0.7·tanh(1.3) ≈ 0.90.
            float x = std::fabs(sample) / before;
            if (x > knee)
                x = knee + (1.0f - knee) * std::tanh((x - knee) / (1.0f - knee) * 1.3f);
            sample = std::copysign(x, sample);
        }
    }
    // A second measurement after the soft knee scales the true new peak to the requested value.
    const float scale = peak / loudest();
    for (size_t i = 0; i < m_dry.frames(); ++i) {
        m_dry.left[i] *= scale;
        m_dry.right[i] *= scale;
    }
    // m_dry is moved out, so the generator's buffers are emptied after render.
    return std::move(m_dry);
}

void WriteMusic(const std::string& fileName, const std::vector<Cue>& cues)
{
    // Construction throws if there are fewer than eight kick and clap cues.
    MusicGenerator generator(cues);
    WriteOggVorbis(fileName, generator.render(), 0.5f);
}

} // namespace Content
