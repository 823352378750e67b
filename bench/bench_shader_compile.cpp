// Compile time of HLSL shaders through the D3DX stand-in: one vertex and one pixel shader,
// a set of twenty shaders like the production's, and a repeated compile answered by the cache.
#include "ShaderCompiler.h"
#include "d3dx9.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ShaderCompiler::Stage;

struct Source {
    const char* name;
    Stage stage;
    std::string text;
};

const char* const kLitVertex = R"(
float4x4 transform;
float4x4 worldTransform;
float4 osLightPosition;
float4 osViewPosition;
struct Out { float4 position : POSITION; float2 uv : TEXCOORD0; float3 light : TEXCOORD1; float3 view : TEXCOORD2; };
Out main(float4 p : POSITION, float3 n : NORMAL, float3 t : TANGENT, float3 b : BINORMAL, float2 uv : TEXCOORD0)
{
    Out o;
    o.position = mul(transform, p);
    float3x3 tbn = float3x3(t, b, n);
    o.light = mul(tbn, osLightPosition.xyz - p.xyz);
    o.view = mul(tbn, osViewPosition.xyz - p.xyz);
    o.uv = uv;
    return o;
}
)";

const char* const kLitPixel = R"(
sampler2D diffuseMap;
sampler2D normalMap;
samplerCUBE normalizer;
sampler3D attenuationMap;
float4 lightDiffuse;
float4 lightSpecular;
float4 Kd;
float4 Ks;
float shininess;
float4 main(float2 uv : TEXCOORD0, float3 light : TEXCOORD1, float3 view : TEXCOORD2) : COLOR
{
    float3 n = tex2D(normalMap, uv).xyz * 2 - 1;
    float3 l = texCUBE(normalizer, light).xyz * 2 - 1;
    float3 v = normalize(view);
    float3 h = normalize(l + v);
    float diffuse = saturate(dot(n, l));
    float specular = pow(saturate(dot(n, h)), shininess);
    float attenuation = tex3D(attenuationMap, light * 0.01 + 0.5).r;
    return attenuation * (tex2D(diffuseMap, uv) * Kd * lightDiffuse * diffuse + Ks * lightSpecular * specular);
}
)";

std::vector<Source> TypicalShaders()
{
    std::vector<Source> set;
    set.push_back({"lit.vsh", Stage::Vertex, kLitVertex});
    set.push_back({"lit.psh", Stage::Pixel, kLitPixel});
    set.push_back({"ambient.vsh", Stage::Vertex, R"(
float4x4 transform;
struct Out { float4 position : POSITION; float2 uv : TEXCOORD0; };
Out main(float4 p : POSITION, float2 uv : TEXCOORD0) { Out o; o.position = mul(transform, p); o.uv = uv; return o; }
)"});
    set.push_back({"ambient.psh", Stage::Pixel, R"(
sampler2D ambientMap;
float4 Ka;
float4 lightAmbient;
float4 main(float2 uv : TEXCOORD0) : COLOR { return tex2D(ambientMap, uv) * Ka * lightAmbient; }
)"});
    set.push_back({"shadow.vsh", Stage::Vertex, R"(
float4x4 projViewTransform;
float4x4 worldTransform;
float3 lightPosition;
float extrusionFactor;
float4 main(float4 p : POSITION, float w : BLENDWEIGHT) : POSITION
{
    float4 world = mul(worldTransform, p);
    float3 away = world.xyz - lightPosition;
    world.xyz += normalize(away) * extrusionFactor * w;
    return mul(projViewTransform, world);
}
)"});
    set.push_back({"shadow.psh", Stage::Pixel, "float4 main() : COLOR { return float4(0, 0, 0, 0); }\n"});
    set.push_back({"overlay.vsh", Stage::Vertex, R"(
struct Out { float4 position : POSITION; float2 uv : TEXCOORD0; float4 colour : COLOR0; };
Out main(float4 p : POSITION, float2 uv : TEXCOORD0, float4 c : COLOR0) { Out o; o.position = p; o.uv = uv; o.colour = c; return o; }
)"});
    set.push_back({"overlay.psh", Stage::Pixel, R"(
sampler2D diffuseMap;
float4 main(float2 uv : TEXCOORD0, float4 c : COLOR0) : COLOR { return tex2D(diffuseMap, uv) * c; }
)"});
    set.push_back({"blur.psh", Stage::Pixel, R"(
sampler2D diffuseMap;
float2 texelSize;
float4 main(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = -3; i <= 3; ++i)
        sum += tex2D(diffuseMap, uv + float2(i, 0) * texelSize) * (4 - abs(i));
    return sum / 16;
}
)"});
    set.push_back({"glow.psh", Stage::Pixel, R"(
sampler2D diffuseMap;
sampler2D ambientMap;
float intensity;
float threshold;
float4 main(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(diffuseMap, uv);
    float4 g = max(tex2D(ambientMap, uv) - threshold, 0);
    return c + g * intensity;
}
)"});
    set.push_back({"reflect.vsh", Stage::Vertex, R"(
float4x4 transform;
float4x4 worldTransform;
float3 viewPosition;
struct Out { float4 position : POSITION; float3 reflected : TEXCOORD0; float fresnel : TEXCOORD1; };
Out main(float4 p : POSITION, float3 n : NORMAL)
{
    Out o;
    o.position = mul(transform, p);
    float3 world = mul(worldTransform, p).xyz;
    float3 wn = normalize(mul((float3x3)worldTransform, n));
    float3 eye = normalize(world - viewPosition);
    o.reflected = reflect(eye, wn);
    o.fresnel = pow(1 - saturate(dot(-eye, wn)), 3);
    return o;
}
)"});
    set.push_back({"reflect.psh", Stage::Pixel, R"(
samplerCUBE reflectionMap;
float4 Kd;
float4 main(float3 r : TEXCOORD0, float fresnel : TEXCOORD1) : COLOR { return lerp(Kd, texCUBE(reflectionMap, r), fresnel); }
)"});
    set.push_back({"morph.vsh", Stage::Vertex, R"(
float4x4 transform;
float blend;
float time;
struct Out { float4 position : POSITION; float4 colour : COLOR0; };
Out main(float4 p : POSITION, float3 target : NORMAL, float4 c : COLOR0)
{
    Out o;
    float3 q = lerp(p.xyz, target, blend);
    q += sin(q.yzx * 3 + time) * 0.05;
    o.position = mul(transform, float4(q, 1));
    o.colour = c;
    return o;
}
)"});
    set.push_back({"colour.psh", Stage::Pixel, "float4 main(float4 c : COLOR0) : COLOR { return c; }\n"});
    set.push_back({"flower.vsh", Stage::Vertex, R"(
float4x4 transform;
float4x4 viewWorldTransform;
float3 petals[4];
struct Out { float4 position : POSITION; float2 uv : TEXCOORD0; float depth : TEXCOORD1; };
Out main(float4 p : POSITION, float2 uv : TEXCOORD0, float w : BLENDWEIGHT)
{
    Out o;
    float3 bend = petals[0] * w + petals[1] * w * w + petals[2] * (1 - w) + petals[3];
    o.position = mul(transform, p + float4(bend, 0));
    o.depth = mul(viewWorldTransform, p).z;
    o.uv = uv;
    return o;
}
)"});
    set.push_back({"fog.psh", Stage::Pixel, R"(
sampler2D diffuseMap;
float4 fogColour;
float fogDensity;
float4 main(float2 uv : TEXCOORD0, float depth : TEXCOORD1) : COLOR
{
    return lerp(tex2D(diffuseMap, uv), fogColour, saturate(1 - exp(-depth * fogDensity)));
}
)"});
    set.push_back({"greeble.vsh", Stage::Vertex, R"(
float4x4 transform;
float4x4 worldTransform;
float3 lightPosition;
struct Out { float4 position : POSITION; float4 colour : COLOR0; };
Out main(float4 p : POSITION, float3 n : NORMAL, float4 c : COLOR0)
{
    Out o;
    o.position = mul(transform, p);
    float3 wn = normalize(mul((float3x3)worldTransform, n));
    float3 l = normalize(lightPosition - mul(worldTransform, p).xyz);
    o.colour = c * saturate(dot(wn, l));
    return o;
}
)"});
    set.push_back({"specular.psh", Stage::Pixel, R"(
sampler2D diffuseMap;
sampler2D specularMap;
float4 Kd;
float4 Ks;
float4 main(float2 uv : TEXCOORD0, float4 c : COLOR0) : COLOR { return tex2D(diffuseMap, uv) * Kd * c + tex2D(specularMap, uv) * Ks; }
)"});
    set.push_back({"lines.vsh", Stage::Vertex, R"(
float4x4 transform;
float4 main(float4 p : POSITION) : POSITION { return mul(transform, p); }
)"});
    set.push_back({"closing.psh", Stage::Pixel, R"(
sampler2D diffuseMap;
float fade;
bool invert;
float4 main(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(diffuseMap, uv);
    if (invert)
        c.rgb = 1 - c.rgb;
    return c * fade;
}
)"});
    return set;
}

void CompileOne(benchmark::State& state, const char* text, Stage stage)
{
    for (auto _ : state) {
        auto result = ShaderCompiler::Compile(text, "bench.hlsl", "main", stage);
        if (!result->succeeded)
            state.SkipWithError(result->errors.c_str());
        benchmark::DoNotOptimize(result);
    }
}

void CompileVertexShader(benchmark::State& state) { CompileOne(state, kLitVertex, Stage::Vertex); }
void CompilePixelShader(benchmark::State& state) { CompileOne(state, kLitPixel, Stage::Pixel); }

void CompileTwentyShaders(benchmark::State& state)
{
    const std::vector<Source> set = TypicalShaders();
    for (auto _ : state) {
        for (const Source& source : set) {
            auto result = ShaderCompiler::Compile(source.text, source.name, "main", source.stage);
            if (!result->succeeded) {
                state.SkipWithError(result->errors.c_str());
                return;
            }
        }
    }
    state.counters["shaders"] = double(set.size());
}

// What the shader manager's second compile of a member costs: file read and cache lookup.
void CompileAgainFromCache(benchmark::State& state)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("v3d-bench-" + std::to_string(getpid()) + ".psh")).string();
    std::ofstream(path) << kLitPixel;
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
    std::filesystem::remove(path);
}

}

BENCHMARK(CompileVertexShader)->Unit(benchmark::kMillisecond);
BENCHMARK(CompilePixelShader)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileTwentyShaders)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileAgainFromCache)->Unit(benchmark::kMicrosecond);
