/*
 * Implements the two stereo effects declared in the header: a ping-pong echo and a reverb with
 * eight damped comb filters feeding four all-pass stages per channel. Both add their wet signal
 * into `out` rather than replacing it, so several effects can be mixed into one output buffer;
 * `out` needs at least as many frames as `in`.
 */
#include "Synth.h"

#include <algorithm>

namespace Content {

void PingPongDelay(const StereoBuffer& in, StereoBuffer& out, float delaySeconds, float feedback, float damping)
{
    // The delay length in frames at the fixed sample rate: 0.25 s gives 11025 frames, so each echo
    // returns that many frames after the sound that fed it.
    const size_t length = static_cast<size_t>(delaySeconds * SampleRate);
    std::vector<float> lineL(length, 0.0f), lineR(length, 0.0f);
    float toneL = 0.0f, toneR = 0.0f;
    size_t pos = 0;
    for (size_t i = 0; i < in.frames(); ++i) {
        float echoL = lineL[pos];
        float echoR = lineR[pos];
        // A one-pole low-pass on each echo: damping 0 passes the echo unchanged, and damping near
        // 1 dulls every repeat more than the one before.
        toneL += (1.0f - damping) * (echoL - toneL);
        toneR += (1.0f - damping) * (echoR - toneR);
        // The left input starts on the left; each repeat crosses over.
        lineL[pos] = in.left[i] + toneR * feedback;
        lineR[pos] = in.right[i] + toneL * feedback;
        out.left[i] += echoL;
        out.right[i] += echoR;
        if (++pos == length)
            pos = 0;
    }
}

namespace {

class Comb {
public:
    explicit Comb(size_t length) : m_buffer(length, 0.0f) {}
    float process(float x, float feedback, float damping)
    {
        float y = m_buffer[m_pos];
        // The delayed sample is low-passed before it is fed back, so high frequencies die away
        // faster than low ones, as in a real room.
        m_store = y * (1.0f - damping) + m_store * damping;
        m_buffer[m_pos] = x + m_store * feedback;
        if (++m_pos == m_buffer.size())
            m_pos = 0;
        return y;
    }

private:
    std::vector<float> m_buffer;
    size_t m_pos = 0;
    float m_store = 0.0f;
};

class AllPass {
public:
    explicit AllPass(size_t length) : m_buffer(length, 0.0f) {}
    float process(float x)
    {
        float delayed = m_buffer[m_pos];
        m_buffer[m_pos] = x + delayed * 0.5f;
        if (++m_pos == m_buffer.size())
            m_pos = 0;
        return delayed - x;
    }

private:
    std::vector<float> m_buffer;
    size_t m_pos = 0;
};

void ReverbChannel(const std::vector<float>& in, std::vector<float>& out, size_t spread, float roomSize, float damping)
{
    // Delay lengths in frames at the fixed sample rate; adding `spread` to every one of them
    // decorrelates the right channel from the left.
    static const size_t combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const size_t allPassLengths[] = {556, 441, 341, 225};
    std::vector<Comb> combs;
    for (size_t length : combLengths)
        combs.emplace_back(length + spread);
    std::vector<AllPass> allPasses;
    for (size_t length : allPassLengths)
        allPasses.emplace_back(length + spread);
    // roomSize 0..1 maps feedback to 0.7..0.98, so roomSize 1 gives a long tail that still decays.
    const float feedback = 0.7f + 0.28f * roomSize;
    for (size_t i = 0; i < in.size(); ++i) {
        // The input is scaled down because the outputs of eight combs are summed.
        float x = in[i] * 0.03f;
        float y = 0.0f;
        for (Comb& comb : combs)
            y += comb.process(x, feedback, damping);
        for (AllPass& allPass : allPasses)
            y = allPass.process(y);
        out[i] += y;
    }
}

} // namespace

void Reverb(const StereoBuffer& in, StereoBuffer& out, float roomSize, float damping)
{
    ReverbChannel(in.left, out.left, 0, roomSize, damping);
    ReverbChannel(in.right, out.right, 23, roomSize, damping);
}

} // namespace Content
