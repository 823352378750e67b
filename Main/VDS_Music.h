#pragma once
// The music stream: the production's only clock, played once by the audio library.
#include <cstdint>
#include <functional>

namespace Vantor3D {

class Music {
public:
    Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;
    ~Music();

    void load(const char* fileName);
    void play();
    // 0 to 1.
    void setVolume(float volume);
    // Seconds of the stream that have been played; 0 without a stream.
    float getPosition();
    // Seconds the whole stream lasts; negative without a stream or when the file does not tell.
    float getLength();
    // Not playing: before play, once played to its end, or without a stream.
    bool hasStopped();

    // Test seam: while set, the position comes from here instead of the stream.
    using PositionSource = std::function<float()>;
    void setPositionSource(PositionSource source);

private:
    uint32_t m_handle;  // 0: no stream
    PositionSource m_positionSource;
};

}
