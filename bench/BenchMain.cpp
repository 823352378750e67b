// The main of every benchmark program: it runs in a scratch directory of its own, removed
// with all it wrote when it is done.
#include "ScratchDirectory.h"

#include <benchmark/benchmark.h>

#include <filesystem>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ScratchDirectory scratch(std::filesystem::path(argv[0]).filename().string());
    scratch.enter();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
