// Start-up work of the built-in textures (the normalization cube map and the attenuation
// volume the renderer binds on every lit pass) and the mip chain of a large texture.
#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Texture2DBase.h"
#include "V3D_Texture3DBase.h"
#include "V3D_TextureCubeBase.h"
#include "V3D_TextureGenerator.h"
#include "V3D_TextureManager.h"

#include <benchmark/benchmark.h>

using namespace Vantor3D;

namespace {

// The cube gets its size and a single level before timing starts, so each timed round only reruns
// the generator over faces that already exist.
void NormalizationCube256(benchmark::State& state)
{
    TextureCubeBase cube("NormalizationMap");
    cube.setSize(256);
    Ptr<CubeImage> level(new CubeImage);
    level->create(256, 4);
    cube.addLevel(level);
    NormalizationMapGenerator generator;
    for (auto _ : state)
        generator.generate(cube);
    // Six faces of 256 by 256 texels, so each round counts 393,216 items.
    state.SetItemsProcessed(state.iterations() * 6 * 256 * 256);
}
BENCHMARK(NormalizationCube256)->Unit(benchmark::kMillisecond);

// As with the cube, the single 32-cubed level is made once outside the loop and each round
// regenerates it in place.
void AttenuationVolume32(benchmark::State& state)
{
    Texture3DBase volume("AttenuationMap");
    volume.setDimensions(32, 32, 32);
    volume.addLevel(Ptr<VolumeImage>(new VolumeImage(32, 32, 32)));
    AttenuationMapGenerator generator;
    for (auto _ : state)
        generator.generate(volume);
    // 32 × 32 × 32 gives 32,768 voxels per round.
    state.SetItemsProcessed(state.iterations() * 32 * 32 * 32);
}
BENCHMARK(AttenuationVolume32)->Unit(benchmark::kMicrosecond);

// What a material's constructor costs once the identity textures exist.
void TextureManagerBuiltIns(benchmark::State& state)
{
    for (auto _ : state) {
        // A new manager each round, so no texture asked for in an earlier round is still held by
        // it; map number 3 is not requested.
        TextureManager manager;
        for (int mapNr : {0, 1, 2, 4, 5, 6, 7})
            benchmark::DoNotOptimize(manager.getIdentityTexture(mapNr).dumb());
        benchmark::DoNotOptimize(manager.getErrorTexture().dumb());
    }
}
BENCHMARK(TextureManagerBuiltIns)->Unit(benchmark::kMicrosecond);

void MipChain1024(benchmark::State& state)
{
    // The base image is filled once with bytes of i * 7 wrapping at 256 (i = 37 gives 259, stored
    // as 3), so the mip filter works on varied data rather than zeros.
    Ptr<Image> base(new Image(1024, 1024, 2));
    for (int i = 0; i < base->getSize(); ++i)
        base->getData()[i] = uint8_t(i * 7);
    // Each round builds a new texture from the same shared base image, so the mip chain is always
    // rebuilt from a single level.
    for (auto _ : state) {
        Texture2DBase texture("mip");
        texture.addImage(base);
        texture.buildMipChain();
        benchmark::DoNotOptimize(texture.getNumImages());
    }
    // Only the base image's bytes are counted per round; the smaller levels built from it are not.
    state.SetBytesProcessed(state.iterations() * int64_t(base->getSize()));
}
BENCHMARK(MipChain1024)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The engine is created and initialized once, after the arguments are checked and before any
    // benchmark body runs.
    EngineBase::Create("BENCH", 0);
    GetEngine().initialize();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
