#pragma once
// The music stream and the player: the timeline's clock, its effects and its layers.
#include "V3D_ScopedPtr.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Vantor3D {

class Effect;
class EffectLayer;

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

    // Test seam: while set, the position comes from here instead of the stream.
    using PositionSource = std::function<float()>;
    void setPositionSource(PositionSource source);

private:
    uint32_t m_handle;  // 0: no stream
    PositionSource m_positionSource;
};

class Player {
public:
    static Player& getInstance();

    Music& getMusic() { return *m_music; }

    // Calls the effect's init, then registers it.
    void registerEffect(Effect* effect);
    EffectLayer* addLayer(const char* name);
    EffectLayer* getLayer(const char* name);
    Effect* getEffect(const char* name);
    float getTime();
    // Each layer in order of creation fires its due event and updates its effect.
    void update();

private:
    Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player();

    std::vector<EffectLayer*> m_layers;  // owned
    std::vector<Effect*> m_effects;      // not owned
    ScopedPtr<Music> m_music;
};

}
