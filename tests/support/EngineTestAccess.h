#pragma once
// Test seam of the engine singleton: install subsystems in a type-0 engine, end it afterwards.
#include "V3D_EngineBase.h"

namespace Vantor3D {

class EngineTestAccess {
public:
    // Deletes the engine as program exit does; a new one may be created afterwards.
    static void destroy();

    // The engine takes ownership; a subsystem already installed is deleted first.
    static void setTimer(TimerBase* timer);
    static void setRenderer(RendererBase* renderer);
    static void setInputManager(InputManagerBase* inputManager);
    static void setTextureManager(TextureManager* textureManager);
    static void setShaderManager(ShaderManager* shaderManager);
    static void setRenderPassManager(RenderPassManager* renderPassManager);
    static void setFactory(Factory* factory);
    static void setRenderWindow(const Ptr<RenderWindowBase>& window);
    // The engine does not own adapters; the first one added becomes the primary adapter.
    static void addAdapter(AdapterBase* adapter);
};

// A type-0 engine for the lifetime of this object.
class TestEngine {
public:
    explicit TestEngine(const char* name = "TEST");
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;
    ~TestEngine();

    EngineBase& engine() const { return GetEngine(); }
};

}
