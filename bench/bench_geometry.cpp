// Loading and preparing a closed model from its scene XML and ".surf" side file, and the
// silhouette search the shadow volumes run every frame.
#include "V3D_BinSerialization.h"
#include "V3D_Serialization.h"
#include "V3D_SubSurface.h"
#include "V3D_TriangleList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <malloc.h>
#include <string>

using namespace Vantor3D;

namespace {

// A closed UV sphere: two poles and (stacks - 1) rings of slices vertices, the seam shared.
Ptr<TriangleList> MakeSphere(uint32_t slices, uint32_t stacks)
{
    const uint32_t numVertices = (stacks - 1) * slices + 2;
    const uint32_t numTriangles = 2 * slices * (stacks - 1);
    Ptr<TriangleList> sphere(new TriangleList("Sphere01", numVertices, numTriangles));
    sphere->createArrays(SURFACEARRAY_INDICES | SURFACEARRAY_VERTICES);
    VertexArray& p = sphere->getVertices();
    const float pi = 3.1415927f;
    p[0] = Vector3(0, 1, 0);
    p[numVertices - 1] = Vector3(0, -1, 0);
    for (uint32_t ring = 1; ring < stacks; ++ring)
        for (uint32_t s = 0; s < slices; ++s) {
            const float theta = pi * ring / stacks, phi = 2 * pi * s / slices;
            p[1 + (ring - 1) * slices + s] =
                Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        }
    IndexArray& indices = sphere->getIndices();
    uint32_t n = 0;
    const auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        indices[n++] = uint16_t(a);
        indices[n++] = uint16_t(b);
        indices[n++] = uint16_t(c);
    };
    const auto vertex = [&](uint32_t ring, uint32_t s) { return 1 + (ring - 1) * slices + s % slices; };
    for (uint32_t s = 0; s < slices; ++s) {
        add(0, vertex(1, s + 1), vertex(1, s));
        add(numVertices - 1, vertex(stacks - 1, s), vertex(stacks - 1, s + 1));
        for (uint32_t ring = 1; ring + 1 < stacks; ++ring) {
            add(vertex(ring, s), vertex(ring, s + 1), vertex(ring + 1, s));
            add(vertex(ring + 1, s), vertex(ring, s + 1), vertex(ring + 1, s + 1));
        }
    }
    return sphere;
}

struct SphereSize {
    uint32_t slices, stacks;
};
SphereSize SizeFor(int64_t vertices)
{
    if (vertices <= 1000)
        return {32, 32};  // 994 vertices
    if (vertices <= 8000)
        return {128, 64};  // 8066
    return {256, 128};  // 32514
}

// The scene file and side file a model with this surface is saved as; the indices either
// in the side file or in one material's sub-surface.
std::string WriteModel(bool inSubSurface)
{
    Ptr<TriangleList> sphere = MakeSphere(256, 128);
    sphere->prepare();
    if (inSubSurface) {
        SubSurface* sub = sphere->addSubSurface();
        sub->createIndices();
        sub->getIndices() = sphere->getIndices();
        sphere->getIndices().clear();
    }
    const std::string scene = inSubSurface ? "sub.xml" : "scene.xml";
    {
        std::ofstream out(inSubSurface ? "SphereSub.surf" : "Sphere01.surf", std::ios::binary);
        BinSerializer serializer(out);
        serializer.writeChunk(SURFACECHUNK_SURFACE, *sphere);
    }
    std::ofstream out(scene);
    Serializer serializer(out);
    serializer.beginElement("SCENE");
    serializer.beginElement("NODE");
    serializer.setAttribute("NAME", std::string(inSubSurface ? "SphereSub" : "Sphere01"));
    serializer.setAttribute("TYPE", std::string("model"));
    serializer.writeObject("SURFACE", *sphere);
    serializer.endElement();
    serializer.endElement();
    serializer.writeDocument();
    return scene;
}

// As a model reads itself: scene element, then the side file, then the surface's XML form,
// which prepares the triangle list.
Ptr<TriangleList> LoadModel(const std::string& sceneFile)
{
    std::ifstream in(sceneFile);
    Deserializer deserializer(in);
    deserializer.beginElement("SCENE");
    deserializer.beginElement("NODE", 0);
    std::string name;
    deserializer.getAttribute("NAME", name);
    deserializer.beginElement("SURFACE", 0);
    Ptr<TriangleList> surface(new TriangleList(name, 0, 0));
    const std::string dir = sceneFile.substr(0, sceneFile.rfind('/') + 1);
    std::ifstream side(dir + name + ".surf", std::ios::binary);
    BinDeserializer binary(side);
    binary.readChunk(SURFACECHUNK_SURFACE, *surface);
    surface->deserializeWithScene(nullptr, deserializer);
    return surface;
}

void LoadAndPrepare(benchmark::State& state, bool inSubSurface)
{
    const std::string scene = WriteModel(inSubSurface);
    uint32_t vertices = 0;
    for (auto _ : state) {
        Ptr<TriangleList> surface = LoadModel(scene);
        vertices = surface->getNumVertices();
        benchmark::DoNotOptimize(surface->edgesBegin());
    }
    state.counters["vertices"] = vertices;
    state.counters["vertices/s"] = benchmark::Counter(vertices, benchmark::Counter::kIsIterationInvariantRate);
}

void LoadAndPrepareModel(benchmark::State& state) { LoadAndPrepare(state, false); }
void LoadAndPrepareModelWithSubSurface(benchmark::State& state) { LoadAndPrepare(state, true); }

// Each load above gets its ~6 MB from the system afresh, since the allocator hands the last
// load's memory back, and touching fresh pages is most of its time on a virtual machine. A
// program that keeps its heap (as one loading a whole production does) sees this figure.
void LoadAndPrepareModelWarmHeap(benchmark::State& state)
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    LoadAndPrepare(state, false);
}

void ComputeSilhouette(benchmark::State& state)
{
    const SphereSize size = SizeFor(state.range(0));
    Ptr<TriangleList> sphere = MakeSphere(size.slices, size.stacks);
    sphere->prepare();
    std::vector<Edge> silhouette;
    float angle = 0;
    for (auto _ : state) {
        angle += 0.01f;
        sphere->computeSilhouette(silhouette, Vector3(5 * std::cos(angle), 3, 5 * std::sin(angle)));
        benchmark::DoNotOptimize(silhouette.data());
    }
    state.counters["vertices"] = sphere->getNumVertices();
    state.counters["edges"] = double(silhouette.size());
    state.counters["vertices/s"] =
        benchmark::Counter(sphere->getNumVertices(), benchmark::Counter::kIsIterationInvariantRate);
}

}

BENCHMARK(LoadAndPrepareModel)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndPrepareModelWithSubSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(ComputeSilhouette)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);
// Last: it changes the allocator for the rest of the run.
BENCHMARK(LoadAndPrepareModelWarmHeap)->Unit(benchmark::kMillisecond);
