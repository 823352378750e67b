/*
 * Builds the cube mesh the scene tests draw and implements the recording renderer. Each recording
 * method appends one line to m_calls, so a test can compare the order in which a scene asked for
 * cameras, lights, world matrices and surfaces.
 */
#include "SceneFixtures.h"

#include "V3D_Camera.h"
#include "V3D_Light.h"
#include "V3D_Scene.h"

namespace Vantor3D {

Ptr<TriangleList> Cube(const std::string& name)
{
    Ptr<TriangleList> cube(new TriangleList(name, 8, 12));
    cube->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES);
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 6 (binary 110) gives (-0.5, 0.5, 0.5),
    // and i = 7 the corner (0.5, 0.5, 0.5).
    for (uint16_t i = 0; i < 8; ++i)
        cube->getVertices()[i] = Vector3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    // Each face lists its four corners in one winding; the loop below splits it into (q0, q1, q2)
    // and (q0, q2, q3), which keeps that winding, so 6 faces give 12 triangles and 36 indices.
    const uint16_t quads[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    IndexArray& indices = cube->getIndices();
    uint32_t k = 0;
    for (const auto& q : quads)
        for (uint16_t corner : {q[0], q[1], q[2], q[0], q[2], q[3]})
            indices[k++] = corner;
    cube->prepare();
    return cube;
}

void SceneRecordingRenderer::setWorldMatrix(const Matrix4& matrix)
{
    // The last matrix is kept so a test can check the transform a surface was drawn with, as well
    // as the call.
    m_world = matrix;
    m_calls.push_back("world");
}

void SceneRecordingRenderer::setCamera(Camera* camera)
{
    // The camera is dereferenced for its name, so a null camera is not allowed here.
    m_calls.push_back("camera " + camera->getName());
}

void SceneRecordingRenderer::addLight(Light* light) { m_calls.push_back("add light " + light->getName()); }
void SceneRecordingRenderer::removeLight(Light* light) { m_calls.push_back("remove light " + light->getName()); }
void SceneRecordingRenderer::drawSurface(Surface& surface) { m_calls.push_back("draw " + surface.getName()); }
void SceneRecordingRenderer::renderScene(Scene* scene) { m_calls.push_back("scene " + scene->getName()); }

}
