#include "FuzzSupport.h"

#include "EngineTestAccess.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace Fuzz {

void EnterScratchDirectory()
{
    char dir[] = "/tmp/v3d-fuzz-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        std::perror("scratch directory");
        std::abort();
    }
}

Engine::Engine()
{
    Vantor3D::EngineBase::Create("FUZZ", 0);
    Vantor3D::EngineTestAccess::setFactory(new Vantor3D::Factory);
    Vantor3D::EngineTestAccess::setTextureManager(new Vantor3D::TextureManager);
    Vantor3D::EngineTestAccess::setShaderManager(new Vantor3D::ShaderManager);
}

Engine::~Engine()
{
    Vantor3D::EngineTestAccess::destroy();
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) {
        std::perror(name.c_str());
        std::abort();
    }
}

void WriteFile(const std::string& name, const std::string& bytes)
{
    WriteFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}
