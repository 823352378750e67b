#pragma once
// A renderer that draws nothing and records what it is asked to do: render targets made
// current, clears, scenes, and every material-pass draw with its pass, textures, target,
// whether the target was cleared first and the material's values. Install it with
// InstallFrameRecorder; the test engine owns it.
#include "V3D_Math.h"
#include "V3D_RenderWindowBase.h"
#include "V3D_RendererBase.h"

#include <map>
#include <string>
#include <vector>

namespace Vantor3D {

class Camera;
class Surface;

struct DrawRecord {
    std::string pass;
    // Name of the texture bound to each map that has one, by map number.
    std::map<int, std::string> textures;
    std::string target;
    // The target was cleared after it was last made current.
    bool cleared = false;
    // A sampled texture or the target sat in the texture manager's free list at the draw.
    bool sampledFree = false;
    bool targetFree = false;
    Color4 ambient;
    // Float and vector variables of the material, by name.
    std::map<std::string, std::vector<float>> vars;

    std::string texture(int mapNr = 0) const;
    std::vector<float> var(const std::string& name) const;
};

// The camera a scene was rendered with, as it stood at the draw.
struct CameraRecord {
    Vector3 position;
    Vector3 target;
    float fieldOfView = 0;
    float roll = 0;
};

class FrameRecorder : public RendererBase {
public:
    FrameRecorder() : RendererBase(nullptr) {}

    void setRenderTarget(Ptr<RenderTarget> renderTarget) override;
    void clear() override;
    void beginScene() override { m_calls.push_back("begin"); }
    void endScene() override { m_calls.push_back("end"); }
    void present() override { m_calls.push_back("present"); }
    void setWorldMatrix(const Matrix4&) override {}
    void setViewMatrix(const Matrix4&) override {}
    void setProjectionMatrix(const Matrix4&) override {}
    void drawSurface(Surface& surface) override;
    void setCamera(Camera* camera) override { m_camera = camera; }
    void renderScene(Scene*) override;
    void renderWithMaterialPass(Surface& surface) override;

    // "target Temp0", "clear Temp0", "begin", "scene Temp0", "draw Blur Temp1 -> window", ...
    const std::vector<std::string>& calls() const { return m_calls; }
    const std::vector<DrawRecord>& draws() const { return m_draws; }
    // One record per scene rendered; the last camera set, null before any.
    const std::vector<CameraRecord>& sceneCameras() const { return m_sceneCameras; }
    Camera* camera() const { return m_camera; }
    void forget();

private:
    std::string currentTarget() const;

    std::vector<std::string> m_calls;
    std::vector<DrawRecord> m_draws;
    std::vector<CameraRecord> m_sceneCameras;
    Camera* m_camera = nullptr;
    bool m_cleared = false;
};

// A window of a fixed size, named "window" in the records.
class RecordingWindow : public RenderWindowBase {
public:
    RecordingWindow(int width, int height) : m_width(width), m_height(height) {}
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }

private:
    int m_width;
    int m_height;
};

// "window" for a render window, the texture's name for a render texture, "" for none.
std::string TargetName(const RenderTarget* target);

// Installs a new recording renderer and a 640 x 480 window in the current test engine.
FrameRecorder& InstallFrameRecorder();

}
