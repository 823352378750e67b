#pragma once
// A fresh type-0 engine per test, in a scratch directory, with a recording factory, a texture
// manager and a shader manager installed.
#include "ColorCompare.h"
#include "ScratchDirectory.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_FragmentShaderBase.h"
#include "V3D_Texture2DBase.h"
#include "V3D_VertexShaderBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantor3D {

// "vertex hlsl name", "fragment name", ...: one entry per shader made by the factory.
std::vector<std::string>& CreatedShaders();
// "vertex name" / "fragment name": one entry per compile.
std::vector<std::string>& CompiledShaders();

class RecordingVertexShader : public VertexShaderBase {
public:
    using VertexShaderBase::VertexShaderBase;
    void compile() override { CompiledShaders().push_back("vertex " + getName()); }
};

class RecordingFragmentShader : public FragmentShaderBase {
public:
    using FragmentShaderBase::FragmentShaderBase;
    void compile() override { CompiledShaders().push_back("fragment " + getName()); }
};

class RecordingTexture2D : public Texture2DBase {
public:
    using Texture2DBase::Texture2DBase;
    void create() override { ++m_creates; }
    void upload() override { ++m_uploads; }
    int m_creates = 0;
    int m_uploads = 0;
};

class RecordingFactory : public Factory {
public:
    Ptr<Texture2DBase> createTexture2D(const std::string& name) override;
    Ptr<VertexShaderBase> createVertexShader(const std::string& name) override;
    Ptr<VertexShaderBase> createVertexShaderHLSL(const std::string& name) override;
    Ptr<FragmentShaderBase> createFragmentShader(const std::string& name) override;
    Ptr<FragmentShaderBase> createFragmentShaderHLSL(const std::string& name) override;
};

class ResourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

private:
    static std::unique_ptr<ScratchDirectory> s_scratch;
};

// Everything the engine has logged so far.
std::string LogText();
bool Contains(const std::string& text, const std::string& part);
int CountOf(const std::string& text, const std::string& part);
void SetDisplayMode(uint32_t width, uint32_t height);

}
