#pragma once
// A Direct3D renderer on the real device, offscreen, in a type-0 engine that owns it, working
// in a scratch folder of its own.
#include "EngineTestAccess.h"
#include "V3D_RendererD3D.h"
#include "V3D_ScopedPtr.h"
#include "d3d9.h"

#include <filesystem>

class OffscreenRenderer {
public:
    // The folder is made empty and becomes the working directory until destruction.
    OffscreenRenderer(const std::filesystem::path& folder, UINT width, UINT height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    Vantor3D::RendererD3D* renderer() const { return m_renderer; }
    IDirect3D9* d3d() const { return m_d3d; }
    // Deletes the engine, and the renderer with it.
    void endEngine();

private:
    std::filesystem::path m_home;
    Vantor3D::ScopedPtr<Vantor3D::TestEngine> m_engine;
    IDirect3D9* m_d3d = nullptr;
    Vantor3D::RendererD3D* m_renderer = nullptr;
};
