// Compile time of the production's own HLSL shaders (DX9Shaders/) through the D3DX stand-in:
// the lighting pass's vertex and pixel shader alone, the whole set of vertex and pixel
// shaders against the goal of under 1 s for all of them, and a repeated compile answered by
// the cache.
#include "ShaderCompiler.h"
#include "d3dx9.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ShaderCompiler::Stage;

struct Source {
    std::string name;
    Stage stage;
    std::string text;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every vertex (.vsh) and pixel (.psh) shader of the production, in name order.
const std::vector<Source>& ProductionShaders()
{
    static const std::vector<Source> set = [] {
        std::vector<Source> sources;
        for (const fs::directory_entry& entry : fs::directory_iterator(V3D_SHADER_DIR)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".vsh" || extension == ".psh")
                sources.push_back({entry.path().filename().string(), extension == ".vsh" ? Stage::Vertex : Stage::Pixel,
                                   ReadText(entry.path())});
        }
        std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
        return sources;
    }();
    return set;
}

const Source* FindShader(const std::string& name)
{
    for (const Source& source : ProductionShaders())
        if (source.name == name)
            return &source;
    return nullptr;
}

bool CompileSource(benchmark::State& state, const Source& source)
{
    auto result = ShaderCompiler::Compile(source.text, source.name, "main", source.stage);
    if (!result->succeeded) {
        state.SkipWithError((source.name + ": " + result->errors).c_str());
        return false;
    }
    benchmark::DoNotOptimize(result);
    return true;
}

void CompileOne(benchmark::State& state, const char* name)
{
    const Source* source = FindShader(name);
    if (!source) {
        state.SkipWithError((std::string("no ") + name + " in " + V3D_SHADER_DIR).c_str());
        return;
    }
    for (auto _ : state)
        if (!CompileSource(state, *source))
            return;
}

void CompileLightingVertexShader(benchmark::State& state) { CompileOne(state, "PointPhong.vsh"); }
void CompileLightingPixelShader(benchmark::State& state) { CompileOne(state, "PointPhong.psh"); }

void CompileProductionShaders(benchmark::State& state)
{
    const std::vector<Source>& set = ProductionShaders();
    if (set.empty()) {
        state.SkipWithError((std::string("no shaders in ") + V3D_SHADER_DIR).c_str());
        return;
    }
    for (auto _ : state)
        for (const Source& source : set)
            if (!CompileSource(state, source))
                return;
    const auto vertex = std::count_if(set.begin(), set.end(), [](const Source& s) { return s.stage == Stage::Vertex; });
    state.counters["vertex_shaders"] = double(vertex);
    state.counters["pixel_shaders"] = double(set.size() - size_t(vertex));
    // The whole set's compile time per round, beside its goal.
    state.counters["set_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
    state.counters["goal_s"] = 1.0;
}

// What the shader manager's second compile of a member costs: file read and cache lookup.
void CompileAgainFromCache(benchmark::State& state)
{
    const std::string path = (fs::path(V3D_SHADER_DIR) / "PointPhong.psh").string();
    for (auto _ : state) {
        LPD3DXBUFFER code = nullptr;
        LPD3DXCONSTANTTABLE table = nullptr;
        if (FAILED(D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, "main", "ps_2_0", 0, &code, nullptr,
                                              &table))) {
            state.SkipWithError("compile failed");
            break;
        }
        code->Release();
        table->Release();
    }
}

}

BENCHMARK(CompileLightingVertexShader)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileLightingPixelShader)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileProductionShaders)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CompileAgainFromCache)->Unit(benchmark::kMicrosecond);
