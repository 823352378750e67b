#pragma once
// The production's music: a track synthesized around the cue list, so every hit the
// effects react to is a hit the audience hears.
#include "CueTable.h"
#include "Synth.h"

#include <string>
#include <vector>

namespace Content {

class MusicGenerator {
public:
    static constexpr double Length = 152.0;
    static constexpr int BeatsPerSection = 64;

    explicit MusicGenerator(std::vector<Cue> cues);

    // The whole mix, normalised, peaking at `peak`.
    StereoBuffer render(float peak = 0.8f);

    // Seconds of a (fractional) beat; the beats follow the kick and snare cues.
    double beatTime(double beat) const;

private:
    void buildClock();
    void buildGrooves();
    void buildGains();
    bool inGroove(double seconds) const;
    double snapToHit(double seconds) const;
    double sweepRise(double seconds) const;
    int sectionOfBeat(double beat) const { return static_cast<int>(beat) / BeatsPerSection; }
    size_t frameAt(double seconds) const;

    void renderDrums();
    void renderAccents();
    void renderHats();
    void renderPads();
    void renderBass();
    void renderArpeggio();
    void renderLead();

    void kick(double t, float gain);
    void clap(double t, float gain);
    void hat(double t, float gain, float decay, float pan);
    void cowbell(double t);
    void crash(double t);
    void gatedEcho(double t);
    void sweep(double peak, double rise);
    void cutOff(double t);
    void stab(double t);
    void tom(double t, int position);
    void glitch(double t);
    void padNote(double start, double end, int note, float gain, float cutoffStart, float cutoffEnd, float pan);
    void bassNote(double start, double length, int note, float gain, float cutoff);
    void pluck(double t, int note, float gain, float pan);
    void leadNote(double start, double length, int note, float gain);

    std::vector<Cue> m_cues;
    std::vector<double> m_beats;
    std::vector<double> m_hits;
    std::vector<std::pair<double, double>> m_grooves;
    StereoBuffer m_dry, m_reverbSend, m_delaySend;
    std::vector<float> m_duck, m_cut;
    Noise m_noise;
};

// Renders the track and writes it as Ogg Vorbis.
void WriteMusic(const std::string& fileName, const std::vector<Cue>& cues);

} // namespace Content
