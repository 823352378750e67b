#pragma once
// Drives one production effect with a recording renderer: a type-0 engine whose log stays
// in a scratch directory, the run directory the content generator writes as the working
// directory (scenes, materials, textures as the production reads them), a 640 x 480 window,
// an engine clock the test drives and the texture manager's pool of temporary buffers.
#include "EffectRecorder.h"
#include "EngineTestAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vantor3D {

class Effect;

// The run directory the content generator writes, as an absolute path.
std::filesystem::path EffectRunDirectory();

class EffectFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Constructs the effect and calls its init, as registration with the player does.
    template <typename E> std::unique_ptr<E> make()
    {
        std::unique_ptr<E> effect(new E);
        effect->init();
        return effect;
    }

    // One frame at effect time t: forgets the previous records, updates the effect and
    // checks that every borrowed temporary buffer is back in the pool.
    const std::vector<DrawRecord>& frame(Effect& effect, float t);

    EffectRecorder& renderer() const { return *m_renderer; }
    DrivenTimer& timer() const { return *m_timer; }
    // Temporary buffers lent out and not yet given back.
    int lentBuffers() const;
    // Every buffer is back in the pool and no draw read or wrote a buffer while it sat there.
    void expectPoolWhole() const;

private:
    std::filesystem::path m_home;
    std::filesystem::path m_scratch;  // the engine's log
    std::unique_ptr<TestEngine> m_engine;
    EffectRecorder* m_renderer = nullptr;
    DrivenTimer* m_timer = nullptr;
};

}
