#pragma once
// Pieces the production's effects share: the overlay quad, the scene lights and the frame
// that renders a scene through a post-processing chain into the window.
#include "V3D_Math.h"
#include "V3D_Ptr.h"

#include <string>

namespace Vantor3D {

class Camera;
class Filter;
class FinalOperator;
class GlowFilter;
class Material;
class Model;
class PointLight;
class Scene;
class StartOperator;
class Surface;

constexpr float PI = 3.14159265358979f;

// A material drawn with the given pass, its maps 0 and 1 textured by file name (no map 1
// when it is null).
Ptr<Material> CreateOverlayMaterial(const std::string& name, const std::string& passName, const char* map0,
                                    const char* map1 = nullptr);

// A quad with texture coordinates spanning x from -halfWidth to halfWidth (1 is full screen).
Ptr<Surface> CreateOverlayQuad(float halfWidth, Ptr<Material> material);

// A full-screen quad with a material "Test" (shininess 15, ambient 0.5, identity
// "overlayTransform") drawn with the given pass.
Ptr<Surface> CreateTestOverlay(const std::string& passName, const char* map0, const char* map1 = nullptr);

// A point light "light1" without shadows, shown and added to the scene.
Ptr<PointLight> AddPointLight(Scene& scene, const Vector3& position, const Color4& ambient, const Color4& diffuse);

// Adds a camera "camera" to the scene read from sceneFile and returns the file's own "cam01".
Ptr<Camera> FindSceneCamera(Scene& scene, const std::string& sceneFile);

// The node of that name that the effect needs from the scene read from sceneFile; one the
// file lacks ends the start with a message naming the node and the file.
Ptr<Camera> RequireCamera(const Scene& scene, const std::string& sceneFile, const std::string& name);
Ptr<Model> RequireModel(const Scene& scene, const std::string& sceneFile, const std::string& name);

// The material of a material file the production ships; a file without one ends the start.
Ptr<Material> LoadRequiredMaterial(const std::string& fileName);

// Connects start -> glow -> filter -> a new final operator on the engine's render window.
FinalOperator* ConnectGlowChain(StartOperator& start, GlowFilter& glow, Filter& filter);

// The scene's model of that name, which must have a surface, drawn with the pass "Blend",
// its blend weights computed about the origin.
Ptr<Model> PrepareBlendModel(Scene& scene, const std::string& sceneFile, const std::string& name);

// Brings the camera's matrices up to date and makes it the scene's active camera.
void ActivateCamera(Scene& scene, Ptr<Camera> camera);

// Updates the scene, renders it into a borrowed buffer and runs the chain into the window;
// an overlay, when given, is drawn over the chain's result. The buffer goes back to the pool
// when the chain has read it.
void RenderSceneFrame(Scene& scene, StartOperator& start, FinalOperator& final, Surface* overlay = nullptr);

}
