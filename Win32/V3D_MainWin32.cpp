#include "V3D_MainWin32.h"

#include "V3D_AdapterBase.h"
#include "V3D_Camera.h"
#include "V3D_EngineBase.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Factory.h"
#include "V3D_FileProblem.h"
#include "V3D_Image.h"
#include "V3D_ImageManager.h"
#include "V3D_InputEvent.h"
#include "V3D_Log.h"
#include "V3D_Material.h"
#include "V3D_Path.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererBase.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"
#include "V3D_TimerBase.h"
#include "V3D_TriangleList.h"
#include "VDS_Bloem.h"
#include "VDS_EffectLayer.h"
#include "VDS_EnormBot.h"
#include "VDS_Greeble.h"
#include "VDS_IetsMinderBot.h"
#include "VDS_Outtro.h"
#include "VDS_PercussionFlits.h"
#include "VDS_Player.h"
#include "VDS_Smerlap.h"
#include "VDS_Spikes.h"
#include "VDS_Timeline.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>

using namespace Vantor3D;

Config LoadConfig(const char* fileName)
{
    Config config;
    ReadingFile(fileName, [&] {
        std::ifstream file(fileName);
        Deserializer deserializer(file);
        deserializer.readObject("CONFIG", config);
    });
    return config;
}

void ShowLoadingScreen()
{
    Ptr<TriangleList> quad = CreateQuad(1, 1, true);
    Ptr<Texture> texture = GetTextureManager()->getTexture("loading.jpg");
    Ptr<Material> material = GetFactory()->createMaterial("LoadingScreen");
    material->setTexture(0, texture);
    material->setPassName("Overlay");
    material->setVar("lightAmbient", Color4(1, 1, 1, 1));
    quad->setMaterial(material);

    RendererBase* renderer = GetRenderer();
    renderer->clear();
    renderer->beginScene();
    renderer->renderWithMaterialPass(*quad);
    renderer->endScene();
    renderer->present();
}

namespace {

void Report(const std::string& text, const std::function<void()>& showBox)
{
    // Without an engine there is no log; the box still tells.
    try {
        LogMessage(text);
    } catch (const ExceptionBase&) {
    }
    showBox();
}

void ShowBox(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), "VANTOR Exception", MB_OK | MB_ICONERROR);
}

}

bool RunCovered(const std::function<void()>& stretch)
{
    try {
        stretch();
        return true;
    } catch (ExceptionBase& e) {
        Report(e.what(), [&e] { e.showMessageBox(); });
    } catch (const std::bad_alloc&) {
        Report("Out of memory", [] { ShowBox("Out of memory"); });
    } catch (const std::exception& e) {
        const std::string text = std::string("Unexpected exception: ") + e.what();
        Report(text, [&text] { ShowBox(text); });
    } catch (...) {
        Report("Unknown exception", [] { ShowBox("Unknown exception"); });
    }
    return false;
}

void TestImageRoundTrip()
{
    ImageManager& images = ImageManager::getInstance();
    Ptr<Image> image(new Image(256, 256, 2));
    uint8_t* pixels = image->getData();
    for (uint32_t r = 0; r < 256; ++r)
        for (uint32_t c = 0; c < 256; ++c) {
            const uint32_t value = (r * 256 + c) << 8;
            std::memcpy(pixels + 4 * (r * 256 + c), &value, 4);
        }
    images.writeImage(image, "../TestData/pattern.png");
    Ptr<Image> loaded = images.loadImage("../TestData/pattern.png");
    V3D_ENFORCE(loaded, "Unable to read the pattern back");
    // The pixel buffers are allocated for any type, so they may be read as words.
    [[maybe_unused]] const uint32_t* buffer = reinterpret_cast<const uint32_t*>(loaded->getData());
    [[maybe_unused]] const uint32_t* target = reinterpret_cast<const uint32_t*>(image->getData());
    const size_t count = size_t(std::min(image->getSize(), loaded->getSize())) / 4;
    for (size_t index = 0; index < count; ++index)
        V3D_ASSERT(buffer[index] == target[index]);
    images.writeImage(image, "../TestData/pattern_copy.png");
}

FreeLookCameraController::FreeLookCameraController(Ptr<Camera> camera) : m_axis(0, 0, 0), m_camera(camera) {}

void FreeLookCameraController::onInput(const InputEvent& event)
{
    if (event.type != INPUTEVENT_JOYMOVE)
        return;
    if (event.index == 0)
        m_axis.x() = event.value;
    else if (event.index == 1)
        m_axis.y() = event.value;
    else if (event.index == 2)
        m_axis.z() = event.value;
}

void FreeLookCameraController::update(float amount)
{
    m_camera->setMode(0);
    m_camera->yaw(-m_axis.x() * amount);
    m_camera->pitch(m_axis.y() * amount);
}

namespace {

bool HasDisplaySize(const Config& config)
{
    return config.getDisplayMode().getWidth() > 0 && config.getDisplayMode().getHeight() > 0;
}

// The defaults that a file without "CONFIG" or without a display mode leaves open no window.
Config LoadWindowConfig(const char* fileName)
{
    const Config config = LoadConfig(fileName);
    ReadingFile(fileName, [&] { V3D_ENFORCE(HasDisplaySize(config), "The configuration gives no display mode"); });
    return config;
}

void StartEngine()
{
    EngineBase::Create("VANTOR", 1);
    Music& music = Player::getInstance().getMusic();
    music.load("track.ogg");
    EnsureMusicLastsTheTimeline(music);
    ImageManager& images = ImageManager::getInstance();
    images.addSearchPath(Path("./textures", '/'));
    images.addSearchPath(Path("./maps", '/'));
}

// Called after an update that saw the music's last position: nothing moves any more, so a
// run that has not been asked to quit by now (in this turn's message or one waiting) would
// wait for ever.
void EnsureAQuitIsAsked(const MSG& taken)
{
    MSG waiting;
    const bool quitAsked =
        taken.message == WM_QUIT || PeekMessageA(&waiting, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    V3D_ENFORCE(quitAsked, "The music stopped before the end of the production");
}

// From engine initialisation to the end of the loop. The effects are locals, so an exception
// destroys those made so far in reverse order of construction.
void Play(MSG& message)
{
    GetEngine().initialize();
    EngineBase::Adapters::const_iterator firstAdapter = GetEngine().adapterBegin();
    V3D_ENFORCE(firstAdapter != GetEngine().adapterEnd(), "No adapters found!");
    GetEngine().configure(*firstAdapter, LoadWindowConfig("config.xml"));
    GetEngine().getRenderWindow()->setTitle("-[ RIDE THE SIGNAL (Party version) ]-");
    SetCursor(nullptr);
    ShowLoadingScreen();

    Player& player = Player::getInstance();
    PercussionFlits percussionFlits;
    player.registerEffect(&percussionFlits);
    Smerlap smerlap;
    player.registerEffect(&smerlap);
    Bloem bloem;
    player.registerEffect(&bloem);
    EnormBot enormBot;
    player.registerEffect(&enormBot);
    IetsMinderBot ietsMinderBot;
    player.registerEffect(&ietsMinderBot);
    Spikes spikes;
    player.registerEffect(&spikes);
    Greeble greeble;
    player.registerEffect(&greeble);

    // Each heavy effect draws once while the loading screen stays up: nothing is presented.
    RendererBase* renderer = GetRenderer();
    bloem.update(0);
    enormBot.update(0);
    greeble.update(0);
    ietsMinderBot.update(0);
    renderer->clear();

    Outtro outtro;
    player.registerEffect(&outtro);

    LayOutTimeline();

    renderer->setAmbientPass(true);
    renderer->setLighting(true);
    renderer->setShadows(true);
    renderer->setRenderFlag4(false);
    renderer->setShadowVolumeColorWrite(true);
    GetTimer()->start();

    // The music is not playing yet: only the events at 0 fire.
    player.update();
    player.getMusic().play();

    // One message per turn; the turn that takes the quit message still draws.
    while (message.message != WM_QUIT) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Asked before the update, so that the update has seen the last position.
        const bool musicStopped = player.getMusic().hasStopped();
        player.update();
        if (musicStopped)
            EnsureAQuitIsAsked(message);
        renderer->present();
        renderer->clear();
        SetCursor(nullptr);
    }
}

}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (!RunCovered(StartEngine))
        return 1;
    MSG message = {};
    if (!RunCovered([&message] { Play(message); }))
        return 1;
    return int(message.wParam);
}
