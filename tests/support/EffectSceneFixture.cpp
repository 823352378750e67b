/*
 * Does the same work as the effect fixture, with two differences: the run directory comes from the
 * subclass constructor, and no scratch directory is made, so the engine is created in the test's
 * own working directory. It also defines the EffectRecorder members declared alongside this
 * fixture; they record a material-pass draw's material name and overlayTransform, and count
 * scenes.
 */
#include "EffectSceneFixture.h"

#include "EngineTestAccess.h"
#include "ResourceTest.h"
#include "V3D_ImageManager.h"
#include "V3D_Material.h"
#include "V3D_Path.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"

namespace Vantor3D {

void EffectRecorder::renderWithMaterialPass(Surface& surface)
{
    FrameRecorder::renderWithMaterialPass(surface);
    MaterialDraw draw;
    Ptr<Material> material = surface.getMaterial();
    draw.material = material->getName();
    for (Material::VarIterator var = material->varsBegin(); var != material->varsEnd(); ++var) {
        if (var->getName() == "overlayTransform" && var->getType() == VARTYPE_MATRIX4) {
            var->getMatrix(draw.overlayTransform.begin());
            draw.hasOverlayTransform = true;
        }
    }
    m_materialDraws.push_back(draw);
}

// The scene pointer is only stored, not owned. lastScene() can therefore outlive the scene it
// points to.
void EffectRecorder::renderScene(Scene* scene)
{
    FrameRecorder::renderScene(scene);
    m_lastScene = scene;
    ++m_scenes;
}

std::vector<MaterialDraw> EffectRecorder::drawsOf(const std::string& material) const
{
    std::vector<MaterialDraw> found;
    for (const MaterialDraw& draw : m_materialDraws)
        if (draw.material == material)
            found.push_back(draw);
    return found;
}

void EffectRecorder::forgetAll()
{
    forget();
    m_materialDraws.clear();
    m_scenes = 0;
}

void EffectSceneTest::SetUp()
{
    m_home = std::filesystem::current_path();
    // The engine is created in the directory the test started in, since the working directory only
    // changes further down.
    m_engine.reset(new TestEngine("VANTOR"));
    GetEngine().initialize();
    // Replacing the texture manager after initialize() deletes the one the engine already held, so
    // the pool starts empty for each test.
    EngineTestAccess::setTextureManager(new TextureManager);
    SetDisplayMode(640, 480);
    m_renderer = new EffectRecorder;
    EngineTestAccess::setRenderer(m_renderer);
    EngineTestAccess::setRenderWindow(Ptr<RenderWindowBase>(new RecordingWindow(640, 480)));
    m_timer = new DrivenTimer;
    EngineTestAccess::setTimer(m_timer);
    // A relative m_runDirectory resolves against m_home, because this is the first change of
    // directory.
    std::filesystem::current_path(m_runDirectory);
    ImageManager& images = ImageManager::getInstance();
    images.clearSearchPaths();
    images.clearCache();
    images.addSearchPath(Path("./textures", '/'));
    images.addSearchPath(Path("./maps", '/'));
}

void EffectSceneTest::TearDown()
{
    ImageManager::getInstance().clearSearchPaths();
    ImageManager::getInstance().clearCache();
    // Destroying the engine deletes the recorder and timer it owns, so renderer() and timer() must
    // not be used after this.
    m_engine.reset();
    std::filesystem::current_path(m_home);
}

int EffectSceneTest::lent() const
{
    const TextureManager& pool = *GetTextureManager();
    // For example, 5 temporary buffers with 3 free gives 2 lent.
    return pool.getTemporaryBufferCount() - pool.getFreeTemporaryBufferCount();
}

void EffectSceneTest::expectPoolWhole() const
{
    EXPECT_EQ(lent(), 0);
    for (const DrawRecord& draw : m_renderer->draws())
        EXPECT_FALSE(draw.sampledFree || draw.targetFree) << draw.pass << " " << draw.texture() << " -> " << draw.target;
}

}
