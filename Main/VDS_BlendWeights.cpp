/*
 * Gives each vertex of a surface two weights summing to 1, from its distance to a centre, through
 * a clamped linear ramp. It also swaps the two weight sets and sets a material's per-frame morph
 * variables.
 */
#include "VDS_BlendWeights.h"

#include "V3D_Material.h"
#include "V3D_Surface.h"

#include <algorithm>
#include <utility>

namespace Vantor3D {

namespace {

// x = distance x scale + offset, clamped to [0, 1]; weight 0 = 1 - x, weight 1 = x.
void DistanceWeights(Surface& surface, const Vector3& centre, float scale, float offset)
{
    // Both sets are created before references to them are taken.
    surface.createBlendWeights(0);
    surface.createBlendWeights(1);
    BlendWeightArray& first = surface.getBlendWeights(0);
    BlendWeightArray& second = surface.getBlendWeights(1);
    VertexArray& vertices = surface.getVertices();
    for (uint32_t i = 0; i < surface.getNumVertices(); ++i) {
        // ComputeBlendWeights: d = 160 gives 160 x 0.005 - 0.3 = 0.5, so weights 0.5/0.5. The
        // linear variant gives 0.5 at d = 250.
        const float x = std::clamp((vertices[i] - centre).length() * scale + offset, 0.0f, 1.0f);
        first[i] = 1 - x;
        second[i] = x;
    }
}

}

void ComputeBlendWeights(Surface& surface, const Vector3& centre)
{
    DistanceWeights(surface, centre, 0.005f, -0.3f);
}

void ComputeBlendWeightsLinear(Surface& surface, const Vector3& centre)
{
    DistanceWeights(surface, centre, 0.002f, 0.0f);
}

// Assumes both weight sets already exist, as one of the functions above creates them.
void SwapBlendWeights(Surface& surface)
{
    BlendWeightArray& first = surface.getBlendWeights(0);
    BlendWeightArray& second = surface.getBlendWeights(1);
    for (uint32_t i = 0; i < surface.getNumVertices(); ++i)
        std::swap(first[i], second[i]);
}

void SetBlendTransforms(Material& material, const Matrix4& blendTransform)
{
    material.setVar("blendTransform", blendTransform);
    // Identity, so vertices weighted towards set 1 stay in place.
    material.setVar("blendTransform2", Matrix4());
    material.setAmbientColor(0.2f, 0.2f, 0.2f, 0.2f);
}

}
