/*
 * Creates, runs and tears down the single engine object and gives global access to its subsystems.
 * Create picks the concrete engine by type and stores it in a static ScopedPtr, and every free
 * getter reaches that object through GetInstance. The constructor makes only the log and the
 * config, and initialize adds the factory; the other subsystems stay null unless a derived engine
 * sets them. The destructor deletes the subsystems in a fixed order, clearing each pointer first,
 * with the log and config last.
 */
#include "V3D_Log.h"

#include "V3D_EngineBase.h"

#include "V3D_Config.h"
#include "V3D_EngineD3D.h"
#include "V3D_Factory.h"
#include "V3D_InputManagerBase.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererBase.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureManager.h"
#include "V3D_TimerBase.h"

namespace Vantor3D {

// Defined after the log channels (included first), so it is destroyed before them.
ScopedPtr<EngineBase> EngineBase::m_SingletonInstance;

void EngineBase::Create(const char* name, int32_t type)
{
    // While an engine exists, a second call throws here before anything new is built.
    V3D_ENFORCE(!m_SingletonInstance, "The singleton instance is already constructed");
    // A type other than 0 or 1 leaves the instance empty, so the check after the branch throws.
    if (type == 0)
        m_SingletonInstance.reset(new EngineBase(name, 0));
    else if (type == 1)
        m_SingletonInstance.reset(new EngineD3D(name));
    V3D_ENFORCE(!!m_SingletonInstance, "Unable to create an engine of the specified type");
    LogMessage("Engine created");
}

EngineBase& EngineBase::GetInstance()
{
    return *m_SingletonInstance;
}

// Only the log, written to log.txt, and a default Config are built here; every other subsystem
// pointer starts null.
EngineBase::EngineBase(const char* name, int32_t type)
    : m_name(name), m_type(type), m_log(new Log("log.txt")), m_timer(nullptr), m_renderer(nullptr),
      m_inputManager(nullptr), m_textureManager(nullptr), m_shaderManager(nullptr), m_renderPassManager(nullptr),
      m_factory(nullptr), m_primaryAdapter(nullptr), m_config(new Config())
{
}

namespace {
// Deletes an owned subsystem and clears its slot, so that getters called meanwhile see null.
template <typename T> void DeleteOwned(T*& owned)
{
    T* object = owned;
    owned = nullptr;
    delete object;
}
}

EngineBase::~EngineBase()
{
    // Logged first, while the log still exists.
    LogMessage("Shutting down engine");
    // The subsystems go before the log, so a subsystem destructor that calls GetLog still gets it;
    // once m_log is cleared, GetLog throws NullPointerException.
    DeleteOwned(m_timer);
    DeleteOwned(m_factory);
    DeleteOwned(m_inputManager);
    DeleteOwned(m_renderer);
    DeleteOwned(m_textureManager);
    DeleteOwned(m_shaderManager);
    DeleteOwned(m_renderPassManager);
    DeleteOwned(m_log);
    DeleteOwned(m_config);
    // Swapping with an empty temporary empties the list and frees its storage; this line does not
    // delete the AdapterBase objects themselves.
    Adapters().swap(m_adapters);
    m_primaryAdapter = nullptr;
    // The render window handle is dropped last of all.
    m_renderWindow = Ptr<RenderWindowBase>();
}

void EngineBase::initialize()
{
    LogMessage("Creating object factory");
    // A factory from an earlier initialize call is deleted first, so calling initialize again
    // replaces it instead of keeping two.
    DeleteOwned(m_factory);
    m_factory = new Factory();
}

// Without a back end, configure, update and messageBox do nothing.
void EngineBase::configure(AdapterBase*, const Config&) {}

void EngineBase::update() {}

void EngineBase::messageBox(const std::string&, const std::string&) {}

// Copies into the existing Config object, so pointers already taken through GetConfig stay valid
// and see the new values.
void EngineBase::setConfig(const Config& config)
{
    *m_config = config;
}

EngineBase& GetEngine()
{
    return EngineBase::GetInstance();
}

Factory* GetFactory()
{
    return GetEngine().getFactory();
}

RendererBase* GetRenderer()
{
    return GetEngine().getRenderer();
}

TimerBase* GetTimer()
{
    return GetEngine().getTimer();
}

InputManagerBase* GetInputManager()
{
    return GetEngine().getInputManager();
}

TextureManager* GetTextureManager()
{
    return GetEngine().getTextureManager();
}

ShaderManager* GetShaderManager()
{
    return GetEngine().getShaderManager();
}

RenderPassManager* GetRenderPassManager()
{
    return GetEngine().getRenderPassManager();
}

Config* GetConfig()
{
    return GetEngine().getConfig();
}

// Unlike the other getters, which may return null, this one throws once the destructor has cleared
// m_log, because callers receive a reference.
Log& GetLog()
{
    Log* log = GetEngine().getLog();
    if (!log)
        V3D_THROW(NullPointerException, "The engine's log is already closed");
    return *log;
}

}
