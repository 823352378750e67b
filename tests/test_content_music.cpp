// The generated music: its format and length, its hits on the cue times, its sections.
#include "VDS_CueList.h"
#include "VDS_EffectLayer.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Vantor3D;

namespace {

struct Cue {
    unsigned char code;
    float time;
};

std::vector<Cue> EngineCues()
{
    EffectLayer layer("cues");
    AddSyncEvents(&layer);
    std::vector<Cue> cues;
    for (const Event& event : layer.getEvents())
        cues.push_back({event.getSyncParam(), event.getTime()});
    return cues;
}

struct Track {
    long rate = 0;
    int channels = 0;
    double seconds = 0.0;
    std::vector<float> mono;  // left + right
    float peak = 0.0f;
};

Track Decode(const std::string& fileName)
{
    Track track;
    OggVorbis_File file;
    if (ov_fopen(fileName.c_str(), &file) != 0)
        return track;
    const vorbis_info* info = ov_info(&file, -1);
    track.rate = info->rate;
    track.channels = info->channels;
    track.seconds = ov_time_total(&file, -1);
    float** pcm = nullptr;
    int section = 0;
    long count;
    while ((count = ov_read_float(&file, &pcm, 4096, &section)) > 0) {
        for (long i = 0; i < count; ++i) {
            float left = pcm[0][i], right = track.channels > 1 ? pcm[1][i] : left;
            track.peak = std::max(track.peak, std::max(std::fabs(left), std::fabs(right)));
            track.mono.push_back(left + right);
        }
    }
    ov_clear(&file);
    return track;
}

// Energy per millisecond in a low, a middle and a high band. An onset is where the energy
// just after a point most exceeds the energy just before it.
class OnsetDetector {
public:
    static constexpr int Hop = 44;  // about 1 ms at 44.1 kHz

    OnsetDetector(const std::vector<float>& signal, long rate) : m_rate(rate)
    {
        const size_t hops = signal.size() / Hop;
        auto coefficient = [rate](double hz) { return 1.0 - std::exp(-2.0 * M_PI * hz / rate); };
        const double low = coefficient(150.0), midLow = coefficient(300.0), midHigh = coefficient(4000.0),
                     high = coefficient(2500.0);
        double l1 = 0, l2 = 0, m1 = 0, m2 = 0, h1 = 0;
        for (auto& band : m_bands)
            band.assign(hops, 0.0);
        for (size_t i = 0; i < hops * Hop; ++i) {
            const double x = signal[i];
            l1 += low * (x - l1);
            l2 += low * (l1 - l2);
            m1 += midHigh * (x - m1);
            m2 += midLow * (m1 - m2);
            h1 += high * (x - h1);
            const double bands[3] = {l2, m1 - m2, x - h1};
            for (int b = 0; b < 3; ++b)
                m_bands[b][i / Hop] += bands[b] * bands[b];
        }
        for (int b = 0; b < 3; ++b) {
            double sum = 0;
            for (double e : m_bands[b])
                sum += e;
            m_floor[b] = 0.05 * sum / static_cast<double>(hops);
        }
    }

    struct Onset {
        double offset;  // seconds from the time asked for
        double rise;    // energy after over energy before
    };

    // The onset within 30 ms of `seconds`: the earliest band peak that rises at least
    // `minimumRise` times (the low band needs longer windows to see its slow waves).
    Onset find(double seconds, double minimumRise) const
    {
        const long centre = static_cast<long>(seconds * m_rate / Hop);
        Onset result{1.0, 0.0};
        long earliest = centre + 1000;
        for (int b = 0; b < 3; ++b) {
            const long after = b == 0 ? 20 : 6, before = 20;
            double bandRise = 0.0;
            long bandHop = centre;
            for (long k = centre - 30; k <= centre + 30; ++k) {
                if (k < before || k + after >= static_cast<long>(m_bands[b].size()))
                    continue;
                double post = 0, pre = 0;
                for (long j = 0; j < after; ++j)
                    post += m_bands[b][k + j];
                for (long j = 1; j <= before; ++j)
                    pre += m_bands[b][k - j];
                double rise = (post / after) / (pre / before + m_floor[b]);
                if (rise > bandRise) {
                    bandRise = rise;
                    bandHop = k;
                }
            }
            result.rise = std::max(result.rise, bandRise);
            if (bandRise >= minimumRise && bandHop < earliest)
                earliest = bandHop;
        }
        if (earliest <= centre + 30)
            result.offset = static_cast<double>(earliest * Hop) / m_rate - seconds;
        return result;
    }

private:
    long m_rate;
    std::vector<double> m_bands[3];
    double m_floor[3] = {0, 0, 0};
};

double Rms(const std::vector<float>& signal, long rate, double from, double to)
{
    size_t first = static_cast<size_t>(std::max(0.0, from) * rate);
    size_t last = std::min(signal.size(), static_cast<size_t>(to * rate));
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += double(signal[i]) * signal[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

class ContentMusic : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_track = new Track(Decode(V3D_RUN_DIR "/track.ogg")); }
    static void TearDownTestSuite()
    {
        delete s_track;
        s_track = nullptr;
    }
    static Track* s_track;
};

Track* ContentMusic::s_track = nullptr;

constexpr double MinimumRise = 3.0;
constexpr double Tolerance = 0.010;

} // namespace

TEST_F(ContentMusic, IsLongEnoughStereoAt44100WithHeadroom)
{
    ASSERT_EQ(s_track->rate, 44100) << "no readable " V3D_RUN_DIR "/track.ogg";
    EXPECT_EQ(s_track->channels, 2);
    EXPECT_GE(s_track->seconds, 145.0);
    EXPECT_GE(s_track->mono.size(), size_t(145 * 44100));
    EXPECT_LT(s_track->peak, 0.95f);  // below -0.45 dBFS after decoding
    EXPECT_GT(s_track->peak, 0.5f);   // normalised, not left quiet
}

// Every cue that is a hit (all but the sweep peaks and the cut-offs) starts a sound there.
TEST_F(ContentMusic, EveryHitStartsWithinTenMillisecondsOfItsCue)
{
    ASSERT_FALSE(s_track->mono.empty());
    const OnsetDetector detector(s_track->mono, s_track->rate);
    const std::vector<Cue> cues = EngineCues();
    ASSERT_EQ(cues.size(), 331u);
    double worst[9] = {0};
    int checked[9] = {0};
    for (const Cue& cue : cues) {
        if (cue.code == 5)
            continue;
        OnsetDetector::Onset onset = detector.find(cue.time, MinimumRise);
        EXPECT_GE(onset.rise, MinimumRise) << "code " << int(cue.code) << " at " << cue.time;
        EXPECT_LE(std::fabs(onset.offset), Tolerance) << "code " << int(cue.code) << " at " << cue.time;
        worst[cue.code] = std::max(worst[cue.code], std::fabs(onset.offset));
        ++checked[cue.code];
    }
    for (int code : {0, 1, 3, 7, 8})
        EXPECT_GT(checked[code], 0) << code;
    for (int code = 0; code < 9; ++code)
        if (checked[code])
            std::printf("code %d: %3d hits, worst onset %.1f ms\n", code, checked[code], 1000.0 * worst[code]);
}

// The detector finds nothing where the intro only holds its pads.
TEST_F(ContentMusic, NoOnsetWhereNoHitIs)
{
    ASSERT_FALSE(s_track->mono.empty());
    const OnsetDetector detector(s_track->mono, s_track->rate);
    for (double t : {4.0, 7.5, 10.0})
        EXPECT_LT(detector.find(t, MinimumRise).rise, MinimumRise) << t;
}

TEST_F(ContentMusic, SectionsBuildBreakAndFadeOut)
{
    ASSERT_FALSE(s_track->mono.empty());
    const std::vector<float>& x = s_track->mono;
    const long rate = s_track->rate;
    const double intro = Rms(x, rate, 2.0, 12.0);
    const double beat = Rms(x, rate, 30.0, 50.0);
    EXPECT_GT(beat, 2.0 * intro);
    // Each cut-off stops the beat and the bass: the low end falls silent for a moment.
    std::vector<float> low(x.size());
    const double a = 1.0 - std::exp(-2.0 * M_PI * 120.0 / rate);
    double l1 = 0, l2 = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        l1 += a * (x[i] - l1);
        l2 += a * (l1 - l2);
        low[i] = static_cast<float>(l2);
    }
    for (const Cue& cue : EngineCues()) {
        if (cue.code == 6) {
            EXPECT_LT(Rms(low, rate, cue.time + 0.3, cue.time + 0.7), 0.25 * Rms(low, rate, cue.time - 2.0, cue.time))
                << cue.time;
        }
    }
    // Each sweep rises to its cue: over the kick period before it the top end is far louder
    // than over one three kick periods earlier (both hold the same hits).
    std::vector<float> high(x.size());
    const double h = 1.0 - std::exp(-2.0 * M_PI * 2500.0 / rate);
    double h1 = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        h1 += h * (x[i] - h1);
        high[i] = static_cast<float>(x[i] - h1);
    }
    for (const Cue& cue : EngineCues()) {
        if (cue.code == 5) {
            const double kickPeriod = 0.85;
            EXPECT_GT(Rms(high, rate, cue.time - kickPeriod, cue.time),
                      2.0 * Rms(high, rate, cue.time - 4.0 * kickPeriod, cue.time - 3.0 * kickPeriod))
                << cue.time;
        }
    }
    // The outro fades to silence.
    EXPECT_LT(Rms(x, rate, 137.0, 140.0), 0.5 * beat);
    EXPECT_LT(Rms(x, rate, s_track->seconds - 1.0, s_track->seconds), 0.01 * beat);
}
