/*
 * Builds a real RendererD3D offscreen inside a TestEngine, after emptying a folder and making it
 * the working directory until destruction. The engine owns the renderer. This object keeps its own
 * Direct3D object and releases it only after the engine is gone.
 */
#include "OffscreenRenderer.h"

#include "V3D_Config.h"
#include "V3D_DisplayMode.h"

#include <stdexcept>

using namespace Vantor3D;

OffscreenRenderer::OffscreenRenderer(const std::filesystem::path& folder, UINT width, UINT height)
    : m_home(std::filesystem::current_path())
{
    // Removing the folder and creating it again leaves it empty, even when an earlier run left
    // files in it.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    m_engine.reset(new TestEngine());
    GetEngine().setConfig(Config("TEST", "default", DisplayMode(width, height, 2, 60), nullptr, 1, true));
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_d3d)
        throw std::runtime_error("no Direct3D object");
    m_renderer = new RendererD3D(nullptr, m_d3d);
    EngineTestAccess::setRenderer(m_renderer);
    m_renderer->initialize();
}

OffscreenRenderer::~OffscreenRenderer()
{
    // The engine, and with it the renderer, is deleted before the Direct3D object the renderer was
    // given is released.
    endEngine();
    if (m_d3d)
        m_d3d->Release();
    // Goes back to the directory recorded before the constructor changed it.
    std::filesystem::current_path(m_home);
}

void OffscreenRenderer::endEngine()
{
    m_engine.reset();
    m_renderer = nullptr;
}
