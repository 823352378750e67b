// Writes each target's seed corpus from valid files, made by the engine's own writers where
// it has them: make_seeds <corpus directory>.
#include "FuzzInputs.h"
#include "FuzzSupport.h"
#include "ImageFixtures.h"
#include "SceneFixtures.h"
#include "VorbisWriter.h"

#include "V3D_Camera.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Material.h"
#include "V3D_Model.h"
#include "V3D_PNGHandler.h"
#include "V3D_PointLight.h"
#include "V3D_RenderPass.h"
#include "V3D_RenderPassManager.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_SubSurface.h"
#include "V3D_TARGAHandler.h"

#include <cmath>
#include <cstdio>
#include <png.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vantor3D;

namespace {

// Absolute path of the corpus, fixed by main before the working directory moves to scratch, so
// every seed lands in the corpus.
std::string g_corpus;

// One subdirectory per target; mkdir's result is ignored so a directory made earlier is reused,
// while a failed write aborts in WriteFile.
void Seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::string dir = g_corpus + "/" + target;
    mkdir(dir.c_str(), 0755);
    Fuzz::WriteFile(dir + "/" + name, bytes);
}

// Writes the object as the named element, then emits the whole document, giving the text that
// target's reader takes.
template <typename T> std::string XML(const char* element, T& object)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.writeObject(element, object);
    serializer.writeDocument();
    return out.str();
}

// Reads back a file the engine wrote into the scratch directory.
std::string ReadBack(const std::string& name)
{
    return Fixtures::ReadFile(name);
}

void ImageSeeds()
{
    // The two layouts both writers take: 32-bit with alpha and 24-bit.
    for (int32_t type : {2, 4}) {
        // A 4 by 3 image filled with bytes of i * 37 wrapping at 256, so both formats encode
        // varied data.
        Image image(4, 3, type);
        for (int32_t i = 0; i < image.getSize(); ++i)
            image.getData()[i] = uint8_t(i * 37);
        for (const char* kind : {"targa", "png"}) {
            std::ostringstream out(std::ios::binary);
            TARGAHandler targa;
            PNGHandler png;
            // The handler is chosen by the first letter of the kind; both are built each pass but
            // only one writes.
            ImageHandler& handler = kind[0] == 't' ? static_cast<ImageHandler&>(targa) : png;
            handler.setOutputStream(&out);
            handler.writeImage(image);
            // Seeds come out as "written-2" and "written-4" in both the targa and png directories.
            Seed(kind, "written-" + std::to_string(type), out.str());
        }
    }
    // Hand-built colour-mapped TARGA, palette PNG and interlaced grey PNG cover layouts beyond
    // those two written ones, followed by colour and grey JPEGs.
    Seed("targa", "colormapped", Fixtures::TargaFile(1, 2, 2, 8, {0, 1, 1, 0, 255, 0, 0, 0, 255, 0}, 0x20, 0, 1, 2, 24));
    Seed("png", "palette", Fixtures::EncodePNG(3, 2, [] {
             Fixtures::PNGOptions options(PNG_COLOR_TYPE_PALETTE);
             options.palette = {255, 0, 0, 0, 255, 0};
             return options;
         }(), {0, 1, 0, 1, 0, 1}));
    Seed("png", "grey-interlaced", Fixtures::EncodePNG(9, 9, [] {
             Fixtures::PNGOptions options(PNG_COLOR_TYPE_GRAY);
             options.interlaced = true;
             options.fileGamma = 0.45;
             return options;
         }(), Fixtures::Gradient(9, 9, 1)));
    Seed("jpeg", "rgb", Fixtures::EncodeJPEG(16, 8, 3, Fixtures::Gradient(16, 8, 3), 80));
    Seed("jpeg", "grey", Fixtures::EncodeJPEG(8, 8, 1, Fixtures::Gradient(8, 8, 1), 50));
}

void OggSeed()
{
    // 4410 frames of two sines of different frequency, so the left and right channels differ.
    Content::StereoBuffer audio(4410);
    for (size_t i = 0; i < audio.frames(); ++i)
        audio.add(i, 0.5f * std::sin(0.05f * float(i)), 0.25f * std::sin(0.07f * float(i)));
    // Encoded to a scratch file, then read back as the seed bytes.
    Content::WriteOggVorbis("tone.ogg", audio, 0.1f);
    Seed("ogg", "tone", ReadBack("tone.ogg"));
}

void SceneSeeds()
{
    // The engine is needed for the factory and lives for the whole function, covering every object
    // made here.
    Fuzz::Engine engine;
    Config config("demo", "party", DisplayMode(800, 600, 6, 85), nullptr, 2, false);
    // The same config text seeds both the config target and the plain XML target.
    const std::string configText = XML("CONFIG", config);
    Seed("config", "config.xml", configText);
    Seed("xml", "config.xml", configText);

    Ptr<Material> red = GetFactory()->createMaterial("Red");
    red->setDiffuseColor(1, 0, 0, 1);
    red->setShininess(12);
    red->setVar("glow", 0.5f);
    red->setFlag(0, true);
    Seed("material", "red.xml", XML("MATERIAL", *red));

    RenderPassManager passes;
    // Three of the manager's passes, each seeded as its own file named after the pass.
    for (const Ptr<RenderPass>& pass : {passes.getAmbientPass(), passes.getPointPhongPass(),
                                        passes.getPointShadowZFailPass()})
        Seed("renderpass", pass->getName() + ".xml", XML("PASS", *pass));

    Ptr<Scene> scene = GetFactory()->createScene("world");
    Ptr<Material> blue = GetFactory()->createMaterial("Blue");
    blue->setShininess(7);
    // Red goes into the scene's material cache; blue is used only by the subsurface below.
    scene->addToMaterialCache(red);
    Ptr<TriangleList> surface = Cube("boxSurface");
    surface->setMaterial(scene->getDefaultMaterial());
    SubSurface* part = surface->addSubSurface();
    // A subsurface of indices 0, 1 and 2 with its own material, so the saved scene carries a
    // subsurface and a second material.
    part->createIndices();
    for (uint16_t index : {0, 1, 2})
        part->getIndices().add(index);
    part->setMaterial(blue);
    Ptr<Model> box = scene->createModel("box", surface);
    box->setPosition(1, 2, 3);
    scene->addObject(box);
    Ptr<Camera> camera = scene->createCamera("cam");
    camera->setTarget(0, 1, 0);
    scene->addCamera(camera);
    Ptr<PointLight> lamp = scene->createPointLight("lamp");
    lamp->setPosition(4, 5, 6);
    lamp->setRange(50);
    scene->addLight(lamp);
    // Saving writes the scene and also the box's side file, box.surf, which is read back further
    // down.
    scene->save("scene.xml");
    const std::string sceneText = ReadBack("scene.xml");
    Seed("scene", "scene.xml", sceneText);
    Seed("xml", "scene.xml", sceneText);

    // The same side file seeds the chunk walker and the surface loader.
    const std::string surf = ReadBack("box.surf");
    Seed("chunk", "box.surf", surf);
    Seed("surf", "box.surf", surf);
    // Side file, marker, then the SURFACE element: the layout the surf target splits its input by.
    Seed("surf", "box-with-element", surf + Fuzz::SurfaceXMLMarker + XML("SURFACE", *surface));
    Ptr<TriangleList> plain = Cube("plain");
    // A cube written directly as a side file, without going through a scene.
    Seed("chunk", "cube.surf", Fuzz::SurfaceFile(*plain));
}

}

int main(int argc, char** argv)
{
    // A wrong argument count exits with status 2 and a usage line.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <corpus directory>\n");
        return 2;
    }
    g_corpus = argv[1];
    mkdir(g_corpus.c_str(), 0755);
    // A relative corpus path is made absolute before the scratch directory becomes the working
    // directory; otherwise the seeds would be written into scratch and removed at exit.
    if (g_corpus[0] != '/') {
        char cwd[4096];
        g_corpus = std::string(getcwd(cwd, sizeof cwd)) + "/" + g_corpus;
    }
    Fuzz::EnterScratchDirectory();
    ImageSeeds();
    OggSeed();
    SceneSeeds();
    return 0;
}
