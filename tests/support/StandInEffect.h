#pragma once
// An effect under one of the production's names that draws nothing: it keeps where it last
// started and the effect time of its last update.
#include "VDS_Effect.h"

namespace Vantor3D {

class StandInEffect : public Effect {
public:
    explicit StandInEffect(const char* name) : Effect(name) {}

    void start() override;
    void update(float time) override;

    // As before its first start.
    void forget();
    bool hasStarted() const { return m_started; }
    // The music position of its last start.
    float startTime() const { return m_startTime; }
    // Negative before its first update since its last start.
    float lastUpdate() const { return m_lastUpdate; }

private:
    bool m_started = false;
    float m_lastUpdate = -1.0f;
};

}
