/*
 * Brings the Direct3D 9 engine up in two calls. initialize creates the Direct3D object, one
 * AdapterD3D per adapter and the subsystems, and loads the shaders. configure then checks the
 * chosen adapter against minimum requirements, opens the render window, creates the renderer,
 * compiles the shaders and makes the window the render target. update advances the timer and
 * passes its time to input. The destructor deletes the subsystems and adapters it frees before it
 * releases the Direct3D object.
 */
#include "V3D_Log.h"

#include "V3D_EngineD3D.h"

#include "V3D_AdapterD3D.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_ExceptionBase.h"
#include "V3D_FactoryD3D.h"
#include "V3D_InputManagerD3D.h"
#include "V3D_PixelFormat.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RenderWindowWin32.h"
#include "V3D_RendererD3D.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureManager.h"
#include "V3D_TimerWin32.h"
#include "V3D_Viewport.h"
#include "d3d9.h"
#include "windows.h"

#include <sstream>

namespace Vantor3D {

// The Direct3D object stays null until initialize runs createD3D.
EngineD3D::EngineD3D(const char* name) : EngineBase(name, 1), m_d3d(nullptr) {}

EngineD3D::~EngineD3D()
{
    // The subsystems go first: the renderer's device was made from the Direct3D object.
    delete m_timer;
    m_timer = nullptr;
    delete m_factory;
    m_factory = nullptr;
    delete m_inputManager;
    m_inputManager = nullptr;
    delete m_renderer;
    m_renderer = nullptr;
    // The adapters hold the Direct3D pointer without a reference, so they are deleted before it is
    // released.
    for (AdapterBase* adapter : m_adapters)
        delete adapter;
    m_adapters.clear();
    m_primaryAdapter = nullptr;
    // Null when initialize never ran, so destroying an unused engine releases nothing.
    if (m_d3d)
        m_d3d->Release();
    m_d3d = nullptr;
}

void EngineD3D::initialize()
{
    LogMessage("Initializing engine");
    // Must come before detectAdapters, because each AdapterD3D takes the Direct3D object from the
    // engine.
    createD3D();
    detectAdapters();
    LogMessage("Creating object factory");
    delete m_factory;
    m_factory = new FactoryD3D();
    LogMessage("Creating input manager");
    m_inputManager = new InputManagerD3D();
    LogMessage("Creating texture manager");
    m_textureManager = new TextureManager();
    LogMessage("Creating shader manager");
    m_shaderManager = new ShaderManager();
    LogMessage("Loading NV30 shaders");
    // Shaders are only loaded here; configure compiles them once the renderer exists.
    m_shaderManager->loadShaders();
    LogMessage("Creating render pass manager");
    m_renderPassManager = new RenderPassManager();
    LogMessage("Starting high-precision timer");
    m_timer = new TimerWin32();
    m_timer->start();
    LogMessage("Enumerating input devices");
    m_inputManager->enumerateDevices();
}

void EngineD3D::createD3D()
{
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    V3D_ENFORCE(m_d3d != 0, "Unable to create Direct3D COM object");
    LogMessage("Creating Direct3D COM object");
}

void EngineD3D::detectAdapters()
{
    LogMessage("Detecting available display adapters");
    // Adapter 0 becomes the primary adapter. With no adapters, none is set here.
    const UINT count = m_d3d->GetAdapterCount();
    std::ostringstream found;
    found << "Found " << count << " display adapters";
    LogMessage(found.str());
    for (UINT i = 0; i < count; ++i) {
        LogMessage("Detected display adapter");
        // The constructor queries the adapter and throws on failure, before the pointer is stored.
        AdapterD3D* adapter = new AdapterD3D(i);
        m_adapters.push_back(adapter);
        adapter->printInformation();
        if (i == 0)
            m_primaryAdapter = adapter;
    }
}

void EngineD3D::configure(AdapterBase* adapter, const Config& config)
{
    LogMessage("Configuring engine");
    // The config is stored before the adapter is checked, so a null adapter still leaves the
    // config set.
    setConfig(config);
    V3D_ENFORCE(adapter != 0, "Invalid adapter");
    LogMessage("Evaluating adapter");
    evaluateAdapter(adapter);
    LogMessage("Creating render window");
    createRenderWindow(config);
    LogMessage("Creating renderer");
    createRenderer(adapter, config);
    // Shaders are compiled only after the renderer is initialized. The window becomes the render
    // target last, when both the window and the renderer exist.
    m_shaderManager->compileShaders();
    m_renderer->setRenderTarget(m_renderWindow);
}

void EngineD3D::evaluateAdapter(AdapterBase* adapter)
{
    LogMessage("Evaluating adapter: " + adapter->getName());
    const uint32_t pixelShaderVersion = adapter->getPixelShaderVersion();
    const uint32_t vertexShaderVersion = adapter->getVertexShaderVersion();
    // The minimums are shader version 2 for both pixel and vertex shaders, 15 streams and a stream
    // stride of 176. For example, an adapter with 16 streams but a stride of 128 throws.
    if (pixelShaderVersion < 2)
        V3D_THROW(GeneralException, "Device doesn't meet minimum requirements!");
    V3D_ENFORCE(vertexShaderVersion >= 2, "Device doesn't meet minimum requirements!");
    V3D_ENFORCE(adapter->getMaxStreams() >= 15, "Renderer doesn't meet minimum requirements!");
    V3D_ENFORCE(adapter->getMaxStreamStride() >= 176, "Renderer doesn't meet minimum requirements!");
}

void EngineD3D::createRenderWindow(const Config& config)
{
    const DisplayMode& mode = config.getDisplayMode();
    const bool fullscreen = !config.isWindowed();
    RenderWindowWin32* window =
        new RenderWindowWin32(m_name, static_cast<int>(mode.getWidth()), static_cast<int>(mode.getHeight()), fullscreen);
    m_renderWindow = Ptr<RenderWindowBase>(window);
    std::ostringstream dimensions;
    dimensions << "Dimensions: " << mode.getWidth() << "x" << mode.getHeight() << " "
               << (fullscreen ? "Fullscreen" : "Windowed");
    LogMessage(dimensions.str());
    // A viewport with a grey clear color, the first one added here, made active as index 0.
    Viewport grey(window, 0, 0, 1, 1);
    grey.setClearColor(0.5f, 0.5f, 0.5f, 0.0f);
    window->addViewport(grey);
    window->setActiveViewport(0);
}

void EngineD3D::createRenderer(AdapterBase* adapter, const Config& config)
{
    LogMessage("Initializing renderer");
    const DisplayMode& mode = config.getDisplayMode();
    std::ostringstream setting;
    setting << "Setting display mode to:" << mode.getWidth() << "x" << mode.getHeight() << "x"
            << GetPixelFormat(mode.getFormat()).getBitsPerPixel() << " " << (config.isWindowed() ? "Windowed" : "Fullscreen");
    LogMessage(setting.str());
    // Reconfiguring replaces any earlier renderer.
    delete m_renderer;
    m_renderer = new RendererD3D(adapter);
    m_renderer->initialize();
}

void EngineD3D::update()
{
    m_timer->update();
    // Input is updated after the timer, so it gets this frame's time.
    m_inputManager->update(m_timer->getTime());
}

void EngineD3D::messageBox(const std::string& text, const std::string& caption)
{
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

}
