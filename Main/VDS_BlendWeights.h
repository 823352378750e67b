#pragma once
// Blend weights of a morphing surface: weight 0 follows "blendTransform", weight 1
// "blendTransform2", chosen by each vertex's distance to a centre.
#include "V3D_Math.h"

namespace Vantor3D {

class Material;
class Surface;

// Creates weight sets 0 and 1: within 60 units of the centre a vertex follows the first
// transform alone, beyond 260 units the second alone, linear in between.
void ComputeBlendWeights(Surface& surface, const Vector3& centre);
// As above with no offset: the second transform takes over fully at 500 units.
void ComputeBlendWeightsLinear(Surface& surface, const Vector3& centre);
// Exchanges weight 0 and weight 1 of every vertex.
void SwapBlendWeights(Surface& surface);

// The per-frame morph of a model's material: "blendTransform" moves the core,
// "blendTransform2" (identity) keeps the far parts, and the ambient colour is 0.2.
void SetBlendTransforms(Material& material, const Matrix4& blendTransform);

}
