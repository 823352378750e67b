/*
 * Declares the engine singleton and its global accessors. EngineBase owns its subsystems through
 * raw pointers that its destructor deletes, shares the render window through Ptr and keeps a list
 * of adapters. The virtual initialize, configure, update and messageBox are hooks that a back-end
 * engine overrides. The free functions reach every subsystem through the single stored instance.
 */
#pragma once
// The running engine: one instance, made by EngineBase::Create, reached through the getters.
#include "V3D_Log.h"
#include "V3D_Ptr.h"
#include "V3D_ScopedPtr.h"
#include "V3D_SharedObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor3D {

class AdapterBase;
class Config;
class Factory;
class InputManagerBase;
class RendererBase;
class RenderPassManager;
class RenderWindowBase;
class ShaderManager;
class TextureManager;
class TimerBase;

class EngineBase : public SharedObject {
public:
    // Raw adapter pointers; the destructor empties this list without deleting them.
    typedef std::vector<AdapterBase*> Adapters;

    // Type 0 is the engine without a back end, type 1 the Direct3D engine.
    static void Create(const char* name, int32_t type);
    static EngineBase& GetInstance();

    // The global getters reach only the engine stored by Create, not one built directly with this
    // constructor.
    EngineBase(const char* name, int32_t type);
    EngineBase(const EngineBase&) = delete;
    EngineBase& operator=(const EngineBase&) = delete;
    ~EngineBase() override;

    virtual void initialize();
    virtual void configure(AdapterBase* adapter, const Config& config);
    virtual void update();
    virtual void messageBox(const std::string& text, const std::string& caption);

    // Builds a new std::string from the stored pointer on each call.
    std::string getName() const { return m_name; }
    int32_t getType() const { return m_type; }
    Log* getLog() const { return m_log; }
    Config* getConfig() const { return m_config; }
    TimerBase* getTimer() const { return m_timer; }
    RendererBase* getRenderer() const { return m_renderer; }
    InputManagerBase* getInputManager() const { return m_inputManager; }
    TextureManager* getTextureManager() const { return m_textureManager; }
    ShaderManager* getShaderManager() const { return m_shaderManager; }
    RenderPassManager* getRenderPassManager() const { return m_renderPassManager; }
    Factory* getFactory() const { return m_factory; }
    Ptr<RenderWindowBase> getRenderWindow() const { return m_renderWindow; }
    Adapters::const_iterator adapterBegin() const { return m_adapters.begin(); }
    Adapters::const_iterator adapterEnd() const { return m_adapters.end(); }

    void setConfig(const Config& config);

protected:
    // Holds the caller's pointer without copying the text, so the name passed to Create must
    // outlive the engine.
    const char* m_name;
    int32_t m_type;
    // The log, timer, renderer, managers, factory and config pointers are owned: the destructor
    // clears each one to null and then deletes it.
    Log* m_log;
    TimerBase* m_timer;
    Ptr<RenderWindowBase> m_renderWindow;
    RendererBase* m_renderer;
    InputManagerBase* m_inputManager;
    TextureManager* m_textureManager;
    ShaderManager* m_shaderManager;
    RenderPassManager* m_renderPassManager;
    Factory* m_factory;
    Adapters m_adapters;
    // Not deleted by the engine; the destructor only clears it.
    AdapterBase* m_primaryAdapter;
    Config* m_config;

private:
    // Lets tests install subsystems in a type-0 engine and end it between tests.
    friend class EngineTestAccess;

    // Empty until Create succeeds; GetInstance dereferences it with no check of its own.
    static ScopedPtr<EngineBase> m_SingletonInstance;
};

// Each throws NullPointerException before EngineBase::Create; a subsystem not made yet is null.
EngineBase& GetEngine();
Factory* GetFactory();
RendererBase* GetRenderer();
TimerBase* GetTimer();
InputManagerBase* GetInputManager();
TextureManager* GetTextureManager();
ShaderManager* GetShaderManager();
RenderPassManager* GetRenderPassManager();
Config* GetConfig();

}
