#pragma once
// The production's program entry: start-up, the loading screen and the main loop.
#include "V3D_Config.h"
#include "V3D_Math.h"
#include "V3D_Ptr.h"

#include <functional>

namespace Vantor3D {
class Camera;
struct InputEvent;
}

// The start-up configuration from an XML file with a "CONFIG" element; a file that cannot
// be read throws.
Vantor3D::Config LoadConfig(const char* fileName);

// Draws "loading.jpg" over the whole window and presents it.
void ShowLoadingScreen();

// Runs a stretch of the program. An exception leaving it is logged (when the engine has a
// log) and shown in a message box; the result is then false and the program must fail.
bool RunCovered(const std::function<void()>& stretch);

// Writes a 256 x 256 pattern to "../TestData/pattern.png", reads it back and compares.
void TestImageRoundTrip();

// Turns a free camera by the joystick's axes.
class FreeLookCameraController {
public:
    explicit FreeLookCameraController(Vantor3D::Ptr<Vantor3D::Camera> camera);

    void onInput(const Vantor3D::InputEvent& event);
    void update(float amount);

    const Vantor3D::Vector3& getAxis() const { return m_axis; }

private:
    Vantor3D::Vector3 m_axis;
    Vantor3D::Ptr<Vantor3D::Camera> m_camera;
};
