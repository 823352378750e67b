#pragma once
// Small meshes and a renderer that records what it is asked to do.
#include "V3D_RendererBase.h"
#include "V3D_TriangleList.h"

#include <string>
#include <vector>

namespace Vantor3D {

// A prepared unit cube about the origin, wound so that every face normal points outwards.
// Vertex i has x, y and z positive where bits 0, 1 and 2 of i are set.
Ptr<TriangleList> Cube(const std::string& name = "cube");

// One line per call: "world", "draw <surface>", "camera <name>", "add light <name>",
// "scene <name>", "remove light <name>".
class SceneRecordingRenderer : public RendererBase {
public:
    SceneRecordingRenderer() : RendererBase(nullptr) {}
    void setWorldMatrix(const Matrix4& matrix) override;
    void setViewMatrix(const Matrix4&) override {}
    void setProjectionMatrix(const Matrix4&) override {}
    void setCamera(Camera* camera) override;
    void addLight(Light* light) override;
    void removeLight(Light* light) override;
    void drawSurface(Surface& surface) override;
    void renderScene(Scene* scene) override;

    std::vector<std::string> m_calls;
    Matrix4 m_world;
};

}
