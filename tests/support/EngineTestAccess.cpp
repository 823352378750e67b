/*
 * Lets tests swap subsystems of the engine singleton by writing straight into its member slots,
 * and end the singleton by resetting its instance. TestEngine creates a type-0 engine in its
 * constructor and destroys it in its destructor, so a fixture that holds one per test gets a fresh
 * engine each time. Every setter goes through GetEngine(), so it must be called while an engine
 * exists.
 */
#include "EngineTestAccess.h"

#include "V3D_Factory.h"
#include "V3D_InputManagerBase.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererBase.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureManager.h"
#include "V3D_TimerBase.h"

namespace Vantor3D {

namespace {
template <typename T> void Install(T*& slot, T* object)
{
    // Without this check, installing the object already in the slot would delete it and leave the
    // slot pointing at freed memory.
    if (slot == object)
        return;
    // Any raw pointer a test kept to the old subsystem now dangles. Passing null empties the slot
    // after deleting its occupant.
    delete slot;
    slot = object;
}
}

void EngineTestAccess::destroy()
{
    EngineBase::m_SingletonInstance.reset();
}

void EngineTestAccess::setTimer(TimerBase* timer)
{
    Install(GetEngine().m_timer, timer);
}

void EngineTestAccess::setRenderer(RendererBase* renderer)
{
    Install(GetEngine().m_renderer, renderer);
}

void EngineTestAccess::setInputManager(InputManagerBase* inputManager)
{
    Install(GetEngine().m_inputManager, inputManager);
}

void EngineTestAccess::setTextureManager(TextureManager* textureManager)
{
    Install(GetEngine().m_textureManager, textureManager);
}

void EngineTestAccess::setShaderManager(ShaderManager* shaderManager)
{
    Install(GetEngine().m_shaderManager, shaderManager);
}

void EngineTestAccess::setRenderPassManager(RenderPassManager* renderPassManager)
{
    Install(GetEngine().m_renderPassManager, renderPassManager);
}

void EngineTestAccess::setFactory(Factory* factory)
{
    Install(GetEngine().m_factory, factory);
}

void EngineTestAccess::setRenderWindow(const Ptr<RenderWindowBase>& window)
{
    // The window is shared through Ptr, so the previous one is released rather than deleted here.
    GetEngine().m_renderWindow = window;
}

void EngineTestAccess::addAdapter(AdapterBase* adapter)
{
    EngineBase& engine = GetEngine();
    engine.m_adapters.push_back(adapter);
    // Only the first adapter becomes primary; later ones are just appended.
    if (!engine.m_primaryAdapter)
        engine.m_primaryAdapter = adapter;
}

TestEngine::TestEngine(const char* name)
{
    // The 0 passed here is the engine type that the fixtures' comments call type-0.
    EngineBase::Create(name, 0);
}

TestEngine::~TestEngine()
{
    EngineTestAccess::destroy();
}

}
