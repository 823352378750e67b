/*
 * Gives each fuzz process one scratch working directory, removed at exit, and each input its own
 * engine: the constructor creates a type-0 engine and installs a fresh factory, texture manager
 * and shader manager, and the destructor tears it all down through the test access helper. File
 * writes abort the process on failure rather than let a target go on without its file.
 */
#include "FuzzSupport.h"

#include "EngineTestAccess.h"
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_ShaderManager.h"
#include "V3D_TextureManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Fuzz {

namespace {

std::string g_scratch;

void RemoveScratchDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_scratch, ignored);
}

}

void EnterScratchDirectory()
{
    // Memory-backed where the system has it: files written per input cost no disk writes.
    std::error_code ignored;
    const char* root = std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : "/tmp";
    std::string dir = std::string(root) + "/v3d-fuzz-XXXXXX";
    // The engine made for each input logs every line with a flush; none of it is read here.
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0 || symlink("/dev/null", "log.txt") != 0) {
        std::perror("scratch directory");
        std::abort();
    }
    g_scratch = dir;
    std::atexit(RemoveScratchDirectory);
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
    // Checked after the write, so a file that could not be opened and a short write both abort.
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
