#pragma once
// Drives one production effect with a recording renderer: a type-0 engine whose log stays
// in a scratch directory, the run directory the content generator writes as the working
// directory (scenes, materials, textures as the production reads them), a 640 x 480 window
// and the texture manager's pool of temporary buffers.
#include "EngineTestAccess.h"
#include "FrameRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vantor3D {

class Effect;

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

    FrameRecorder& renderer() const { return *m_renderer; }
    // Temporary buffers lent out and not yet given back.
    int lentBuffers() const;
    // "pass texture0 -> target" per draw of the last frame.
    std::vector<std::string> trace() const;

    static std::filesystem::path RunDirectory();

private:
    std::filesystem::path m_home;
    std::filesystem::path m_scratch;  // the engine's log
    std::unique_ptr<TestEngine> m_engine;
    FrameRecorder* m_renderer = nullptr;
};

}
