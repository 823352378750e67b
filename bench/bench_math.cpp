/*
 * Times chained matrix products and point transforms, where each iteration's result feeds the
 * next, so the work cannot be hoisted out of the loop.
 */
#include "V3D_Math.h"

#include <benchmark/benchmark.h>

using namespace Vantor3D;

static void MatrixProduct(benchmark::State& state)
{
    Matrix3 rotation;
    rotation.setRotation(0.1f, 0.2f, 0.3f);
    Matrix4 a;
    a = rotation;
    a.setTranslation(1, 2, 3);
    Matrix4 b = a.transposed();
    for (auto _ : state) {
        a = a * b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(MatrixProduct);

static void TransformPoints(benchmark::State& state)
{
    Matrix4 m;
    m.setTranslation(1, 2, 3);
    Vector4 v(1, 2, 3, 1);
    for (auto _ : state) {
        v = m.transform(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(TransformPoints);
