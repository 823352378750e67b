#pragma once
// Small building blocks of the track's synthesis: oscillators, noise, a filter, a delay and
// a reverb. Everything runs at one fixed sample rate and is deterministic.
#include <cmath>
#include <cstdint>
#include <vector>

namespace Content {

constexpr int SampleRate = 44100;
constexpr float Pi = 3.14159265358979f;

inline float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// xorshift32: the same noise on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9e3779b9u) : m_state(seed ? seed : 1u) {}
    float next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(static_cast<int32_t>(m_state)) * (1.0f / 2147483648.0f);
    }
    float uniform() { return 0.5f * (next() + 1.0f); }

private:
    uint32_t m_state;
};

// Band-limited saw and square (polyBLEP), a triangle and a sine from one phase accumulator.
class Oscillator {
public:
    explicit Oscillator(float phase = 0.0f) : m_phase(phase) {}
    void setFrequency(float hz) { m_increment = hz / SampleRate; }
    float sine()
    {
        float v = std::sin(2.0f * Pi * m_phase);
        advance();
        return v;
    }
    float saw()
    {
        float v = 2.0f * m_phase - 1.0f - blep(m_phase);
        advance();
        return v;
    }
    float square()
    {
        float half = m_phase + 0.5f;
        if (half >= 1.0f)
            half -= 1.0f;
        float v = (m_phase < 0.5f ? 1.0f : -1.0f) + blep(m_phase) - blep(half);
        advance();
        return v;
    }
    float triangle()
    {
        float v = 4.0f * std::fabs(m_phase - 0.5f) - 1.0f;
        advance();
        return v;
    }

private:
    void advance()
    {
        m_phase += m_increment;
        if (m_phase >= 1.0f)
            m_phase -= 1.0f;
    }
    float blep(float t) const
    {
        float dt = m_increment;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }

    float m_phase;
    float m_increment = 0.0f;
};

// Topology-preserving state-variable filter: low, band and high pass from one state.
class Filter {
public:
    void set(float cutoffHz, float resonance)
    {
        float fc = std::fmin(cutoffHz, 0.45f * SampleRate);
        m_g = std::tan(Pi * fc / SampleRate);
        m_k = 2.0f - 2.0f * std::fmin(resonance, 0.98f);
        m_a1 = 1.0f / (1.0f + m_g * (m_g + m_k));
    }
    void process(float x)
    {
        float v3 = x - m_ic2;
        float v1 = m_a1 * (m_ic1 + m_g * v3);
        float v2 = m_ic2 + m_g * v1;
        m_ic1 = 2.0f * v1 - m_ic1;
        m_ic2 = 2.0f * v2 - m_ic2;
        m_low = v2;
        m_band = v1;
        m_high = x - m_k * v1 - v2;
    }
    float lowPass(float x)
    {
        process(x);
        return m_low;
    }
    float bandPass(float x)
    {
        process(x);
        return m_band;
    }
    float highPass(float x)
    {
        process(x);
        return m_high;
    }

private:
    float m_g = 0.0f, m_k = 2.0f, m_a1 = 1.0f;
    float m_ic1 = 0.0f, m_ic2 = 0.0f;
    float m_low = 0.0f, m_band = 0.0f, m_high = 0.0f;
};

// A stereo buffer of float frames.
struct StereoBuffer {
    explicit StereoBuffer(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
    void add(size_t frame, float l, float r)
    {
        if (frame < left.size()) {
            left[frame] += l;
            right[frame] += r;
        }
    }
    std::vector<float> left;
    std::vector<float> right;
};

// Constant-power pan, -1 left to 1 right.
inline void PanGains(float pan, float& l, float& r)
{
    float angle = (pan + 1.0f) * 0.25f * Pi;
    l = std::cos(angle);
    r = std::sin(angle);
}

// Ping-pong echo with a darkened feedback path: adds the echoes of `in` to `out`.
void PingPongDelay(const StereoBuffer& in, StereoBuffer& out, float delaySeconds, float feedback, float damping);

// Comb and all-pass network with a slightly different tuning per channel: adds the wet
// signal of `in` to `out`.
void Reverb(const StereoBuffer& in, StereoBuffer& out, float roomSize, float damping);

} // namespace Content
