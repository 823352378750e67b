/*
 * Implements D3DXCompileShaderFromFileA on top of ShaderCompiler. It checks the arguments, takes
 * the stage from the profile prefix, reads the whole file and looks the compile up in a
 * process-wide cache. The cache is keyed on file name, source text, entry point, profile and
 * flags. A miss runs ShaderCompiler::Compile outside the lock and stores the shared result; hits
 * and misses both hand out new buffer and constant-table objects built from it. Failures put a
 * NUL-terminated message in the optional error buffer and return an HRESULT.
 */
#include "ShaderCompiler.h"
#include "d3dx9.h"

#include <fstream>
#include <map>
#include <tuple>
#include <mutex>
#include <sstream>

namespace {

// Results by everything that decides them, so compiling the same source again (the shader
// manager compiles every shader twice) costs a lookup.
struct CacheKey {
    std::string fileName;
    std::string source;
    std::string entryPoint;
    std::string profile;
    // Flags are part of the key although Compile never receives them, so calls that differ only in
    // flags compile separately.
    DWORD flags;
    bool operator<(const CacheKey& other) const
    {
        // std::tie compares in order, so the long source text is compared only when name, entry
        // point, profile and flags all match.
        return std::tie(fileName, entryPoint, profile, flags, source) <
               std::tie(other.fileName, other.entryPoint, other.profile, other.flags, other.source);
    }
};

// Function-local statics are built on first use, and the standard makes that thread-safe, so the
// lock and the cache exist whenever a caller first needs them.
std::mutex& CacheLock()
{
    static std::mutex lock;
    return lock;
}

std::map<CacheKey, std::shared_ptr<const ShaderCompiler::Result>>& Cache()
{
    static std::map<CacheKey, std::shared_ptr<const ShaderCompiler::Result>> cache;
    return cache;
}

void SetErrors(LPD3DXBUFFER* errorMessages, const std::string& text)
{
    // The size includes the terminating NUL so the buffer reads as a C string; a null
    // errorMessages drops the text.
    if (errorMessages)
        *errorMessages = ShaderCompiler::CreateBuffer(text.c_str(), text.size() + 1);
}

}

HRESULT D3DXCompileShaderFromFileA(LPCSTR sourceFile, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                                   LPCSTR functionName, LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader,
                                   LPD3DXBUFFER* errorMessages, LPD3DXCONSTANTTABLE* constantTable)
{
    // Outputs are cleared first so every early return leaves them null unless an error message is
    // stored.
    if (shader)
        *shader = nullptr;
    if (errorMessages)
        *errorMessages = nullptr;
    if (constantTable)
        *constantTable = nullptr;
    if (!sourceFile || !functionName || !profile)
        return E_INVALIDARG;
    const std::string fileName(sourceFile);
    // Compile receives only the raw file text, so neither macros nor an include handler could take
    // effect.
    if (defines || include) {
        SetErrors(errorMessages, fileName + ": error: macros and include handlers are not supported\n");
        return E_NOTIMPL;
    }
    const std::string profileName(profile);
    ShaderCompiler::Stage stage;
    // rfind at position 0 tests a prefix: 'vs_3_0' gives Vertex and 'ps_2_0' gives Pixel, whatever
    // version follows.
    if (profileName.rfind("vs_", 0) == 0)
        stage = ShaderCompiler::Stage::Vertex;
    else if (profileName.rfind("ps_", 0) == 0)
        stage = ShaderCompiler::Stage::Pixel;
    else {
        SetErrors(errorMessages, fileName + ": error: unknown profile '" + profileName + "'\n");
        return E_INVALIDARG;
    }
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        SetErrors(errorMessages, fileName + ": error: cannot open file\n");
        return E_FAIL;
    }
    std::ostringstream text;
    // A folder opens as a file and fails at the first read.
    if (file.peek() != std::ifstream::traits_type::eof())
        text << file.rdbuf();
    // An empty file skips the copy and compiles as empty text; only badbit, a real read error,
    // counts as failure.
    if (file.bad()) {
        SetErrors(errorMessages, fileName + ": error: cannot read file\n");
        return E_FAIL;
    }

    CacheKey key{fileName, text.str(), functionName, profileName, flags};
    std::shared_ptr<const ShaderCompiler::Result> result;
    {
        std::lock_guard<std::mutex> guard(CacheLock());
        auto found = Cache().find(key);
        if (found != Cache().end())
            result = found->second;
    }
    // Compile runs unlocked so other lookups proceed meanwhile; if another thread stored the same
    // key first, emplace keeps that entry and this call returns its own result.
    if (!result) {
        result = ShaderCompiler::Compile(key.source, fileName, key.entryPoint, stage);
        std::lock_guard<std::mutex> guard(CacheLock());
        Cache().emplace(std::move(key), result);
    }
    // Failed results are cached too, so repeating a bad compile returns the same errors without
    // compiling again.
    if (!result->succeeded) {
        SetErrors(errorMessages, result->errors);
        return E_FAIL;
    }
    // Every call gets new objects; the constant table shares the cached result instead of copying
    // its constants.
    if (shader)
        *shader = ShaderCompiler::CreateBuffer(result->code.data(), result->code.size());
    if (constantTable)
        *constantTable = ShaderCompiler::CreateConstantTable(result);
    return S_OK;
}
