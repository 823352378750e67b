// Frames of the generated scenes through the Direct3D renderer, and viewable copies of the
// run directory's pictures, for looking at the data set as the audience sees it.
// Usage: content_look <run directory> <shader directory> <output directory> [ietsminderbot]
// With "ietsminderbot" it plays only that effect over its stretch of the timeline.
#include "EngineTestAccess.h"

#include "V3D_Camera.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Factory.h"
#include "V3D_FactoryD3D.h"
#include "V3D_Image.h"
#include "V3D_ImageManager.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_RenderPassManager.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererD3D.h"
#include "V3D_Scene.h"
#include "V3D_ShaderManager.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"
#include "V3D_TriangleList.h"
#include "V3D_Viewport.h"
#include "VDS_CueList.h"
#include "VDS_EffectLayer.h"
#include "VDS_IetsMinderBot.h"
#include "d3d9.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <vector>

using namespace Vantor3D;
namespace fs = std::filesystem;

namespace {

// The back buffer's size; ReadFrame and FrameBrightness assume exactly these dimensions.
const int Width = 800, Height = 600;
const float Pi = 3.14159265f;

// A window that reports the fixed frame size to the engine.
class LookWindow : public RenderWindowBase {
public:
    int getWidth() const override { return Width; }
    int getHeight() const override { return Height; }
};

// Calls `pixel` once per pixel, row by row, with x, y and a pointer into the image's data that the
// callback fills with red, green and blue, then has the image manager write the result to `file`.
void WritePicture(const std::string& file, int width, int height, const std::function<void(int, int, uint8_t*)>& pixel)
{
    Ptr<Image> image(new Image(width, height, 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixel(x, y, image->getData((y * width + x) * 3));
    V3D_ENFORCE(ImageManager::getInstance().writeImage(image, file), "Unable to write a picture");
}

// The window's back buffer as it stands, as 32-bit pixels row by row from the top.
std::vector<uint32_t> ReadFrame(IDirect3DDevice9* device)
{
    IDirect3DSurface9* target = nullptr;
    V3D_ENFORCE(device->GetRenderTarget(0, &target), "No render target");
    D3DLOCKED_RECT locked{};
    // Rows are copied one at a time below because Pitch, the byte distance between rows, can be
    // larger than Width * 4.
    const HRESULT result = target->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(result) || !locked.pBits) {
        // The reference GetRenderTarget added is released before throwing, so a failed lock does
        // not keep the surface alive.
        target->Release();
        V3D_THROW(GeneralException, "Unable to read the frame");
    }
    std::vector<uint32_t> pixels(size_t(Width) * Height);
    for (int y = 0; y < Height; ++y)
        std::memcpy(&pixels[size_t(y) * Width], static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, Width * 4);
    target->UnlockRect();
    target->Release();
    return pixels;
}

void SaveFrame(IDirect3DDevice9* device, const std::string& file)
{
    const std::vector<uint32_t> pixels = ReadFrame(device);
    WritePicture(file, Width, Height, [&](int x, int y, uint8_t* p) {
        // Each pixel is 32-bit ARGB; the output takes red, green and blue in that order and drops
        // alpha.
        const uint32_t argb = pixels[size_t(y) * Width + x];
        p[0] = uint8_t(argb >> 16);
        p[1] = uint8_t(argb >> 8);
        p[2] = uint8_t(argb);
    });
}

// A picture of the run directory as RGB: masks over a checkerboard, beside their alpha.
void SaveViewable(const std::string& name, const std::string& file)
{
    Ptr<Image> image = ImageManager::getInstance().loadImage(name);
    V3D_ENFORCE(!!image, "Unable to load a picture");
    const int w = image->getWidth(), h = image->getHeight(), channels = image->getChannelCount();
    // Only masks carry alpha that means anything; other pictures load with alpha 0.
    const bool alpha = channels == 4 && name.rfind("a_", 0) == 0;
    // Masks get a picture twice as wide as the source.
    WritePicture(file, alpha ? 2 * w : w, h, [&](int x, int y, uint8_t* p) {
        // x % w maps the right half back onto the same source pixel, so both halves read one
        // source pixel.
        const uint8_t* s = image->getData(((y * w) + (x % w)) * image->getBytesPerPixel());
        if (!alpha) {
            for (int c = 0; c < 3; ++c)
                p[c] = s[channels >= 3 ? c : 0];
            return;
        }
        if (x >= w) {
            p[0] = p[1] = p[2] = s[3];
            return;
        }
        // 32-pixel squares alternate between two greys. A pixel of colour 200 with alpha 128 over
        // the 0.35 square gives 200 * 0.502 + 255 * 0.35 * 0.498 ≈ 145.
        const float checker = ((x / 32 + y / 32) % 2) ? 0.55f : 0.35f;
        const float a = s[3] / 255.0f;
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(std::lround(s[c] * a + 255.0f * checker * (1 - a)));
    });
}

// Adds a shown point light with grey ambient, white specular and a very small squared attenuation.
// Every light gets the name "light1", so scenes with two lights hold two lights of that name.
Ptr<PointLight> AddLight(Scene& scene, float x, float y, float z, float ambient, Color4 diffuse, bool shadows)
{
    Ptr<PointLight> light = scene.createPointLight("light1");
    light->setPosition(x, y, z);
    light->setAmbientColor(ambient, ambient, ambient, 0);
    light->setDiffuseColor(diffuse);
    light->setSpecularColor(1, 1, 1, 0);
    light->setSquaredAttenuation(0.0000001f);
    if (!shadows)
        light->disableShadows();
    light->show();
    scene.addLight(light);
    return light;
}

// Creates the camera, registers it with the scene, sets the field of view in radians and a far
// plane of 50000 units, and makes it the active camera.
Ptr<Camera> AddCamera(Scene& scene, float fieldOfView)
{
    Ptr<Camera> camera = scene.createCamera("camera");
    scene.addCamera(camera);
    // The effects' own cameras keep the default aspect ratio, as the production draws them.
    camera->setFieldOfView(fieldOfView);
    camera->setFarPlane(50000);
    scene.setActiveCamera(camera);
    return camera;
}

// The core follows the first transform, what lies beyond 260 units the second.
void BlendWeights(Surface& surface)
{
    // Two weight channels per vertex that always sum to 1. A vertex 100 units from the origin gets
    // x = 0.5 - 0.3 = 0.2, so weights 0.8 and 0.2; at 60 units or nearer x clamps to 0, and at 260
    // or further to 1.
    surface.createBlendWeights(0);
    surface.createBlendWeights(1);
    for (uint32_t i = 0; i < surface.getNumVertices(); ++i) {
        const float x = std::clamp(surface.getVertices()[i].length() * 0.005f - 0.3f, 0.0f, 1.0f);
        surface.getBlendWeights(0)[i] = 1 - x;
        surface.getBlendWeights(1)[i] = x;
    }
}

// What each test needs to draw and save a frame: the renderer, the window it draws into and the
// output directory.
struct Frames {
    RendererD3D* renderer;
    Ptr<RenderWindowBase> window;
    std::string out;

    // Updates and draws the scene, runs `overlays` inside the same beginScene/endScene pair after
    // the scene so they land on top, then saves the back buffer as out/name.png and prints that
    // path.
    void render(Scene& scene, const std::string& name, const std::function<void()>& overlays = {})
    {
        scene.update();
        renderer->setRenderTarget(window);
        renderer->clear();
        renderer->beginScene();
        scene.render();
        if (overlays)
            overlays();
        renderer->endScene();
        SaveFrame(renderer->getDevice(), out + "/" + name + ".png");
        std::cout << out + "/" + name + ".png" << std::endl;
    }
};

// A 4x4 transform that holds only the rotation built from the three angles.
Matrix4 Rotation(float x, float y, float z)
{
    Matrix3 r;
    r.setRotation(x, y, z);
    Matrix4 m;
    m.setRotation(r);
    return m;
}

// The three morphing models, drawn both with their own material's pass and blended.
void Bots(Frames& frames)
{
    // The scene file, the name of the morphing model in it and the prefix of its saved frames.
    struct Bot {
        const char* file;
        const char* model;
        const char* name;
    };
    const Bot bots[] = {{"./scenes/spike/spike.xml", "Hedra01", "spike"},
                        {"./scenes/testmesh/test.xml", "Hedra02", "testmesh"},
                        {"./scenes/bot/bot.xml", "GeoSphere02", "bot"}};
    // 3 models × 2 passes × 3 times give 18 frames, each from a freshly loaded scene, so no light,
    // weight or pass change carries over to the next one.
    for (const Bot& bot : bots)
        for (bool blend : {false, true})
            for (float t : {0.0f, 2.5f, 6.0f}) {
                Ptr<Scene> scene = GetFactory()->loadScene(bot.file);
                Ptr<Camera> camera = scene->findCamera("cam01");
                V3D_ENFORCE(!!camera, "No camera cam01");
                // Field of view and aspect ratio are the scene file's, but for the cut that sets them.
                camera->setFarPlane(50000);
                scene->setActiveCamera(camera);
                Ptr<Model> model = scene->getModel(bot.model);
                Ptr<Material> material = model->getSurface()->getMaterial();
                const std::string name = bot.name;
                // The spike stands before a floor grid with the plaat material that moves away
                // from the camera as t grows, lit by one light whose green varies with t.
                if (name == "spike") {
                    Ptr<Model> grid = scene->createGrid(5, 5, 2500, 2500);
                    scene->addObject(grid);
                    // The grid's depth is -400 - 30t: -400 at t = 0 and -580 at t = 6.
                    grid->setPosition(100, 0, -400 - 30 * t);
                    grid->disableShadowCasting();
                    grid->getSurface()->setMaterial(GetFactory()->loadMaterial("./materials/plaat.xml"));
                    model->setPosition(100 * std::cos(1.2f * t), 80 * std::sin(t), -60 * std::cos(0.8f * t + 23));
                    camera->setPosition(0, 0, 400);
                    camera->setTarget(0, 0, -200);
                    const float c = 0.7f * t;
                    model->setRotation(2.8f * std::cos(0.2f * c), 2 * std::sin(0.3f * c + 1), 3.6f * Pi * std::sin(0.3f * c));
                    AddLight(*scene, 100 * std::sin(0.67f * t), 100 * std::cos(0.75f * t), 360 + 50 * std::cos(0.85f * t),
                             0.2f, Color4(1, 0.8f + 0.2f * std::cos(t), 1, 0), false);
                    const float a = 0.6f * t;
                    material->setVar("blendTransform", Rotation(std::cos(1.6f * a), 0.7f * std::sin(1.2f * a), 1.2f * std::cos(1.3f * a)));
                } else {
                    camera->setPosition(0, 0, -350);
                    camera->setTarget(0, 0, 0);
                    if (name == "testmesh")
                        camera->setFieldOfView(1.4f);
                    // The second light follows the first light's path, evaluated at 1.6t + 1
                    // instead of t.
                    const float f = 1.6f * t + 1;
                    // Only the bot gets the extra white light, and its second light is brownish
                    // instead of near white.
                    const bool enorm = name == "bot";
                    if (enorm)
                        AddLight(*scene, 150 * std::sin(0.67f * t), 150 * std::cos(0.75f * t), 160 * std::cos(0.85f * t),
                                 0.2f, Color4(1, 1, 1, 0), false);
                    AddLight(*scene, 150 * std::sin(0.67f * f), 150 * std::cos(0.75f * f), 160 * std::cos(0.85f * f), 0.1f,
                             enorm ? Color4(0.7f, 0.4f, 0.2f, 0) : Color4(1, 0.95f, 0.95f, 0), false);
                    const float b = enorm ? 0.6f * t : 0.8f * t, k = 1.2f * t;
                    Matrix4 r = enorm ? Rotation(1.4f * std::cos(1.6f * b), 0.7f * std::sin(1.2f * b), 1.5f * std::cos(1.3f * b))
                                      : Rotation(0.7f * std::cos(0.9f * b), 0.7f * std::sin(0.8f * b), 0.9f * std::cos(1.1f * b));
                    if (enorm)
                        r.setTranslation(50 * std::cos(k), 63 * std::sin(0.7f * k), -43 * std::cos(0.85f * k));
                    else
                        r.setTranslation(60 * std::cos(k), 63 * std::sin(0.7f * k), -53 * std::cos(0.85f * k));
                    material->setVar("blendTransform", r);
                    model->setRotation(0.5f * std::cos(0.2f * b), 0, (Pi / 2) * std::sin(0.1f * b));
                }
                // Every variant sets blendTransform2 to identity.
                material->setVar("blendTransform2", Matrix4());
                // The blend variant switches the material to its Blend pass and fills the weights
                // from BlendWeights, so each vertex's share of the two transforms depends on its
                // distance from the origin.
                if (blend) {
                    material->setPassName("Blend");
                    material->setAmbientColor(0.2f, 0.2f, 0.2f, 0.2f);
                    BlendWeights(*model->getSurface());
                }
                // The time is given in tenths: t = 2.5 gives spike_blend_t25.
                frames.render(*scene, name + (blend ? "_blend_t" : "_own_t") + std::to_string(int(t * 10)));
            }
}

// A screen quad with a material of its own, as the effects draw their overlays.
Ptr<TriangleList> Overlay(const std::string& mask, const std::string& colour, float halfWidth)
{
    // Without a colour picture the quad draws `mask` alone through the Overlay pass; with one,
    // texture 0 is the mask and texture 1 the colour, drawn through Overlay3. halfWidth is passed
    // to CreateQuad: the scrolling bands use 4, the full-screen pictures 1.
    Ptr<Material> material = GetFactory()->createMaterial(mask);
    material->setShininess(15);
    material->setAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
    material->setTexture(0, GetTextureManager()->getTexture(mask));
    if (colour.empty()) {
        material->setPassName("Overlay");
        material->setVar("lightAmbient", Color4(1, 1, 1, 1));
    } else {
        material->setTexture(1, GetTextureManager()->getTexture(colour));
        material->setPassName("Overlay3");
        material->setVar("kA", Color4(1, 1, 1, 1));
    }
    // Identity until a caller scrolls or rotates the overlay.
    material->setVar("overlayTransform", Matrix4());
    Ptr<TriangleList> quad = CreateQuad(halfWidth, 1, true);
    quad->setMaterial(material);
    return quad;
}

void Flowers(Frames& frames)
{
    // The five flower models, each swung about x with its own phase from `phase` below.
    const char* names[] = {"NGon03", "NGon050", "NGon04", "NGon02", "NGon05"};
    for (int view = 0; view < 7; ++view) {
        Ptr<Scene> scene = GetFactory()->loadScene("./scenes/bloem2/bloem.xml");
        Ptr<Camera> camera = AddCamera(*scene, Pi / 4);
        // Views along the effect's path, then one that shows all five.
        const float t = view * 4.5f;
        // Views 0 to 5 move along x: view 2 has t = 9 and x = -850 + 585 = -265. View 6 stands
        // back at depth 1500 over x = 25.
        const float x = view < 6 ? -850 + 65 * t : 25;
        camera->setPosition(x, 500, view < 6 ? 400 : 1500);
        camera->setTarget(x, 500, 0);
        AddLight(*scene, 0, 500, 600, 0.2f, Color4(1, 1, 1, 0), false);
        const float a = 0.8f * t;
        const float phase[] = {0, 2, 3, 4, 5};
        for (int i = 0; i < 5; ++i)
            scene->getModel(names[i])->setRotation(0.5f * std::cos(a + phase[i]), 0, 0);
        // The background and the two bands are built anew for every view.
        Ptr<TriangleList> background = Overlay("background.jpg", "", 1);
        Ptr<TriangleList> shadow = Overlay("a_ds_overlay.png", "ds_overlay.png", 4);
        Ptr<TriangleList> front = Overlay("a_loeigroot.png", "loeigroot.png", 4);
        Matrix4 scroll;
        // Both bands scroll together: view 0 is at -5 and view 6 at -5 + 0.4 * 27 = 5.8.
        scroll.setTranslation(-5 + 0.4f * t, 0, 0);
        shadow->getMaterial()->setVar("overlayTransform", scroll);
        front->getMaterial()->setVar("overlayTransform", scroll);
        // The effect draws the background and the shadow band before the scene.
        scene->update();
        frames.renderer->setRenderTarget(frames.window);
        frames.renderer->clear();
        frames.renderer->beginScene();
        // The renderer keeps the last scene's camera without a reference: that scene is gone.
        frames.renderer->setCamera(camera.dumb());
        frames.renderer->renderWithMaterialPass(*background);
        frames.renderer->renderWithMaterialPass(*shadow);
        // The scene comes between the shadow band and the front band, so the front band covers it.
        scene->render();
        frames.renderer->renderWithMaterialPass(*front);
        frames.renderer->endScene();
        const std::string file = frames.out + "/bloem_view" + std::to_string(view) + ".png";
        SaveFrame(frames.renderer->getDevice(), file);
        std::cout << file << std::endl;
        // The same view once more without overlays, through Frames::render, for comparison.
        frames.render(*scene, "bloem_plain_view" + std::to_string(view));
    }
}

void Greebles(Frames& frames)
{
    // Four times; the camera swings on a sphere of radius 240 around the origin with u = 1.2 cos
    // t, so t = 0 gives u = 1.2.
    for (float t : {0.0f, 1.3f, 2.6f, 4.0f}) {
        Ptr<Scene> scene = GetFactory()->loadScene("./scenes/greeble2/greeble.xml");
        Ptr<Camera> camera = AddCamera(*scene, 1.5f);
        const float u = 1.2f * std::cos(t);
        camera->setPosition(240 * std::sin(u), 240 * std::sin(0.5f * u), 240 * std::cos(u));
        camera->setTarget(0, 0, 0);
        camera->setRoll(0.2f);
        scene->getModel("Sphere02")->setRotation(0, -t, 0);
        scene->getModel("Tube01")->setRotation(t, 0, 0);
        scene->getModel("Tube02")->setRotation(0, 0, t);
        scene->getModel("Tube03")->setRotation(0, t, 0);
        // The only light in these frames that casts shadows.
        AddLight(*scene, 150 * std::sin(0.67f * t), 150 * std::cos(0.75f * t), 160, 0.4f, Color4(1, 1, 1, 0), true);
        // The frame overlay is drawn after the scene through the overlays callback.
        Ptr<TriangleList> frame = Overlay("a_o01.png", "o01.png", 1);
        frames.render(*scene, "greeble_t" + std::to_string(int(t * 10)),
                      [&] { frames.renderer->renderWithMaterialPass(*frame); });
    }
}

// The overlays without a scene: the closing picture, the splats and the flash over the sky.
void Screens(Frames& frames)
{
    // This background uses the Overlay2 pass instead of the Overlay pass.
    Ptr<TriangleList> background = Overlay("background.jpg", "", 1);
    background->getMaterial()->setPassName("Overlay2");
    Ptr<TriangleList> credits = Overlay("a_credits.png", "bruin.png", 1);
    Ptr<TriangleList> sun = Overlay("a_solar.png", "solar.jpg", 1);
    sun->getMaterial()->setVar("overlayTransform", Rotation(0, 0, -0.7f));
    Ptr<TriangleList> flash = Overlay("kahki.png", "", 1);
    struct Screen {
        const char* name;
        std::vector<TriangleList*> quads;
    };
    // The list keeps raw pointers; the Ptr variables above hold those quads until the function
    // returns.
    std::vector<Screen> screens = {{"closing", {background.dumb(), credits.dumb(), sun.dumb()}},
                                   {"flash", {background.dumb(), flash.dumb()}}};
    // Holds each splat quad for the rest of the function, since its screen keeps only a raw
    // pointer.
    std::vector<Ptr<TriangleList>> splats;
    for (const char* mask : {"a_splat01.png", "a_splat02.png", "a_splat03.png"}) {
        splats.push_back(Overlay(mask, "rood.png", 1));
        screens.push_back({mask, {background.dumb(), splats.back().dumb()}});
    }
    // The renderer keeps the last scene's camera without a reference: that scene is gone.
    Ptr<Camera> camera(new Camera(nullptr, "screen"));
    for (const Screen& screen : screens) {
        frames.renderer->setRenderTarget(frames.window);
        frames.renderer->clear();
        frames.renderer->beginScene();
        frames.renderer->setCamera(camera.dumb());
        for (TriangleList* quad : screen.quads)
            frames.renderer->renderWithMaterialPass(*quad);
        frames.renderer->endScene();
        // stem drops the extension, so a_splat01.png is saved as screen_a_splat01.png.
        const std::string file = frames.out + "/screen_" + fs::path(screen.name).stem().string() + ".png";
        SaveFrame(frames.renderer->getDevice(), file);
        std::cout << file << std::endl;
    }
}

// The mean brightness of the window's back buffer, 0 to 255.
double FrameBrightness(IDirect3DDevice9* device)
{
    // Per-pixel luma with weights 0.299, 0.587 and 0.114, averaged over all 480000 pixels.
    double sum = 0;
    for (uint32_t argb : ReadFrame(device))
        sum += 0.299 * ((argb >> 16) & 255) + 0.587 * ((argb >> 8) & 255) + 0.114 * (argb & 255);
    return sum / (double(Width) * Height);
}

// The real IetsMinderBot over its stretch of the timeline, cues and all: one line per frame
// with its cut count and brightness, and a picture every half second.
void IetsMinderBotTimeline(Frames& frames)
{
    // Times in seconds; steps of 0.05 s give about 546 frames between start and end.
    const float start = 81.731f, end = 109.0f, step = 0.05f;
    EffectLayer cues("cues");
    // Fills the layer with the program's cue events; `next` walks them in list order.
    AddSyncEvents(&cues);
    // The renderer's state as the program sets it before the timeline.
    frames.renderer->setAmbientPass(true);
    frames.renderer->setLighting(true);
    frames.renderer->setShadows(true);
    frames.renderer->setRenderFlag4(false);
    frames.renderer->setShadowVolumeColorWrite(true);
    IetsMinderBot bot;
    bot.init();
    int cutCount = 0;
    float kick = -100;
    size_t next = 0;
    const std::vector<Event>& events = cues.getEvents();
    int index = 0;
    for (float now = start; now <= end; now += step, ++index) {
        const float t = now - start;
        // As the player does: a cue reaches the effect with the time of the frame it fires in.
        for (; next < events.size() && events[next].getTime() <= now; ++next) {
            const Event& cue = events[next];
            // Cues before the effect starts are consumed without being passed on, so the first
            // frame does not receive every earlier cue.
            if (cue.getTime() < start)
                continue;
            bot.sync(cue.getSyncParam(), t);
            // Cue 1 counts cuts modulo 8. kick holds the effect time of the last cue 3; it starts
            // at -100, so "since cue 3" stays large until one fires.
            if (cue.getSyncParam() == 1)
                cutCount = (cutCount + 1) % 8;
            if (cue.getSyncParam() == 3)
                kick = t;
        }
        // The target is cleared before the effect draws, and the brightness is read after its
        // update.
        frames.renderer->setRenderTarget(frames.window);
        frames.renderer->clear();
        bot.update(t);
        const double brightness = FrameBrightness(frames.renderer->getDevice());
        std::cout << std::fixed << std::setprecision(2) << "ietsminderbot " << now << " s  t " << t << "  cut "
                  << cutCount << "  since cue 3 " << t - kick << "  brightness " << brightness << std::endl;
        // Every tenth frame, half a second apart, is saved and named by the time in hundredths:
        // 81.731 s gives ietsminderbot_8173.png.
        if (index % 10 == 0)
            SaveFrame(frames.renderer->getDevice(), frames.out + "/ietsminderbot_" + std::to_string(int(now * 100)) + ".png");
    }
}

void Pictures(const std::string& out)
{
    // Relative to the working directory, which main sets to the scratch directory with links to
    // the run directory's textures and maps; SaveViewable gets only the file name, which the image
    // manager looks up through the search paths main adds.
    for (const char* directory : {"textures", "maps"})
        for (const auto& entry : fs::directory_iterator(directory)) {
            const std::string name = entry.path().filename().string();
            const std::string file = out + "/" + directory + "_" + entry.path().stem().string() + ".png";
            SaveViewable(name, file);
            std::cout << file << std::endl;
        }
}

}

int main(int argc, char** argv)
{
    // Exactly three arguments, or four when the fourth is ietsminderbot; anything else prints the
    // usage and exits with 2.
    const bool timelineOnly = argc == 5 && std::string(argv[4]) == "ietsminderbot";
    if (argc != 4 && !timelineOnly) {
        std::cerr << "usage: content_look <run directory> <shader directory> <output directory> [ietsminderbot]\n";
        return 2;
    }
    try {
        // Made absolute because the working directory changes below.
        const fs::path run = fs::absolute(argv[1]), shaders = fs::absolute(argv[2]), out = fs::absolute(argv[3]);
        // The engine reads everything relative to the working directory: a scratch one that
        // shows the run directory and the shaders side by side.
        const fs::path work = out / "work";
        // The scratch directory is emptied each run, so links left by an earlier run cannot clash
        // with the new ones.
        fs::remove_all(work);
        fs::create_directories(work);
        for (const char* name : {"scenes", "materials", "textures", "maps"})
            fs::create_directory_symlink(run / name, work / name);
        fs::create_directory_symlink(shaders, work / "DX9Shaders");
        fs::current_path(work);

        // This object is handed to the renderer and released only after the inner block has
        // destroyed the engine.
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        V3D_ENFORCE(d3d != nullptr, "No Direct3D object");
        {
        // Setup in order: config, image search paths, factory, texture, shader and render-pass
        // managers, a window with one full-size viewport, then the renderer. Shaders are loaded
        // before the renderer exists but compiled only after renderer->initialize().
        TestEngine engine("LOOK");
        GetEngine().setConfig(Config("LOOK", "default", DisplayMode(Width, Height, 3, 60), nullptr, 1, true));
        ImageManager::getInstance().addSearchPath(Path("./textures"));
        ImageManager::getInstance().addSearchPath(Path("./maps"));
        EngineTestAccess::setFactory(new FactoryD3D());
        EngineTestAccess::setTextureManager(new TextureManager());
        EngineTestAccess::setShaderManager(new ShaderManager());
        GetShaderManager()->loadShaders();
        EngineTestAccess::setRenderPassManager(new RenderPassManager());
        Ptr<RenderWindowBase> window(new LookWindow());
        window->addViewport(Viewport(window.dumb(), 0, 0, 1, 1));
        window->setActiveViewport(0);
        EngineTestAccess::setRenderWindow(window);
        RendererD3D* renderer = new RendererD3D(nullptr, d3d);
        EngineTestAccess::setRenderer(renderer);
        renderer->initialize();
        GetShaderManager()->compileShaders();

        // Either the timeline alone, or the pictures and every still frame.
        Frames frames{renderer, window, out.string()};
        if (timelineOnly) {
            IetsMinderBotTimeline(frames);
        } else {
            Pictures(out.string());
            Bots(frames);
            Flowers(frames);
            Greebles(frames);
            Screens(frames);
        }
        }
        // The engine's renderer goes first: its device came from this object.
        d3d->Release();
    } catch (const std::exception& error) {
        // Any failure is reported with exit code 1.
        std::cerr << "content_look: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
