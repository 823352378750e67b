#pragma once
// The player: the timeline's clock, its effects and its layers.
#include "VDS_Music.h"
#include "V3D_ScopedPtr.h"

#include <vector>

namespace Vantor3D {

class Effect;
class EffectLayer;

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
