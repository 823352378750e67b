/*
 * Sets up each test in this order: create a unique scratch directory, build the engine in it, swap
 * in a texture manager, recorder, window and timer, then move into the run directory and point the
 * image manager at its folders. TearDown undoes this in reverse. The engine owns the recorder and
 * timer, so the fixture's raw pointers to them are valid only between SetUp and TearDown.
 */
#include "EffectFixture.h"

#include "EngineTestAccess.h"
#include "ResourceTest.h"
#include "V3D_ImageManager.h"
#include "V3D_Path.h"
#include "V3D_TextureManager.h"
#include "VDS_Effect.h"

#include <stdlib.h>

namespace Vantor3D {

std::filesystem::path EffectRunDirectory()
{
    // The static is resolved once, on the first call, against the working directory at that
    // moment. SetUp makes that call before it changes directory, so later directory changes do not
    // move it.
    static const std::filesystem::path directory = std::filesystem::absolute(V3D_RUN_DIR);
    return directory;
}

void EffectFixture::SetUp()
{
    m_home = std::filesystem::current_path();
    const std::filesystem::path run = EffectRunDirectory();
    // A failed ASSERT returns from SetUp early. TearDown still runs, and at that point m_scratch
    // is still empty.
    ASSERT_TRUE(std::filesystem::exists(run / "scenes")) << "no data set in " << run;
    // mkdtemp rewrites the six X's in place, so the template must be a writable array rather than
    // a string literal.
    char scratch[] = "/tmp/v3d_effect_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    m_scratch = scratch;
    std::filesystem::current_path(m_scratch);
    m_engine.reset(new TestEngine("VANTOR"));
    GetEngine().initialize();
    EngineTestAccess::setTextureManager(new TextureManager);
    SetDisplayMode(640, 480);
    m_renderer = new EffectRecorder;
    EngineTestAccess::setRenderer(m_renderer);
    EngineTestAccess::setRenderWindow(Ptr<RenderWindowBase>(new RecordingWindow(640, 480)));
    m_timer = new DrivenTimer;
    EngineTestAccess::setTimer(m_timer);
    std::filesystem::current_path(run);
    ImageManager& images = ImageManager::getInstance();
    images.clearSearchPaths();
    images.clearCache();
    images.addSearchPath(Path("./textures", '/'));
    images.addSearchPath(Path("./maps", '/'));
}

void EffectFixture::TearDown()
{
    ImageManager::getInstance().clearSearchPaths();
    ImageManager::getInstance().clearCache();
    m_engine.reset();
    std::filesystem::current_path(m_home);
    // The directory is empty when mkdtemp failed or SetUp stopped before creating it, and then
    // nothing is removed.
    if (!m_scratch.empty())
        std::filesystem::remove_all(m_scratch);
}

const std::vector<DrawRecord>& EffectFixture::frame(Effect& effect, float t)
{
    m_renderer->forget();
    effect.update(t);
    // EXPECT rather than ASSERT, so the frame's draws are still returned after a leak is reported.
    EXPECT_EQ(lentBuffers(), 0) << effect.getName() << " at t = " << t;
    return m_renderer->draws();
}

int EffectFixture::lentBuffers() const
{
    const TextureManager& pool = *GetTextureManager();
    return pool.getTemporaryBufferCount() - pool.getFreeTemporaryBufferCount();
}

void EffectFixture::expectPoolWhole() const
{
    EXPECT_EQ(lentBuffers(), 0);
    for (const DrawRecord& draw : m_renderer->draws())
        EXPECT_FALSE(draw.sampledFree || draw.targetFree) << draw.pass << " " << draw.texture() << " -> " << draw.target;
}

}
