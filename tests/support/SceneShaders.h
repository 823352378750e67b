#pragma once
// Small HLSL programs for the ambient, lighting and stencil shadow passes of a lit scene.
#include "V3D_FragmentShaderBase.h"
#include "V3D_Ptr.h"
#include "V3D_RenderPassManager.h"
#include "V3D_VertexShaderBase.h"

#include <string>

// Position only, transformed by "transform".
extern const char* const kAmbientVertexSource;
// "Kd" times "lightAmbient".
extern const char* const kAmbientFragmentSource;
// "Kd" times "lightDiffuse", times the colour the vertex program passes on.
extern const char* const kLightFragmentSource;
// Shadow-stream vertices of w 0 move away from "osLightPosition" by "extrusionFactor".
extern const char* const kShadowVertexSource;
// A faint blue, seen only where the volumes' colour is written.
extern const char* const kShadowFragmentSource;

// Direct3D HLSL shaders compiled from a file of their name written in the working directory.
Vantor3D::Ptr<Vantor3D::VertexShaderBase> CompiledVertexShader(const std::string& name, const char* source);
Vantor3D::Ptr<Vantor3D::FragmentShaderBase> CompiledFragmentShader(const std::string& name, const char* source);

// A pass drawing both windings without depth, stencil or blending.
Vantor3D::Ptr<Vantor3D::RenderPass> FlatPass(const std::string& name, const char* vertexSource,
                                             const char* fragmentSource);

// Gives the manager's "Ambient", "PointPhong" and "PointShadowZPass" passes these programs;
// the lighting pass takes lightVertexSource as its vertex program.
void UseSceneShaders(Vantor3D::RenderPassManager& passes, const char* lightVertexSource = kAmbientVertexSource);
