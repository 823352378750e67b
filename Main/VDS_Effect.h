#pragma once
// Base of the production's effects: a name the player finds it by and the music time of
// its last start.

namespace Vantor3D {

class EffectLayer;

class Effect {
public:
    explicit Effect(const char* name);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;
    virtual ~Effect();

    // Once, when the effect is registered with the player.
    virtual void init();
    // When a start event of the effect fires.
    virtual void start();
    // Every frame while the effect is current on an active layer; time is the seconds
    // since it started.
    virtual void update(float time);
    // When a cue fires while the effect is current.
    virtual void sync(unsigned char code, float time);

    const char* getName() const { return m_name; }

protected:
    const char* m_name;  // not owned: effects pass literals
    float m_startTime = 0.0f;

    friend class EffectLayer;  // writes m_startTime when a start event fires
};

}
