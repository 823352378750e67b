// Decoding the same 1024 x 1024 PNG and JPEG through the image manager and through the plain
// libraries, side by side; prints the ratio of the two times for each format.
#include "ImageFixtures.h"
#include "V3D_EngineBase.h"
#include "V3D_ImageManager.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <map>
#include <vector>

using namespace Vantor3D;

namespace {

// Width and height of both test pictures; at three bytes a pixel, each decode yields 1024 x 1024 x
// 3 = 3,145,728 bytes.
const int SIDE = 1024;
const char* const PNG_FILE = "bench_1024.png";
const char* const JPEG_FILE = "bench_1024.jpg";

// A texture-like picture: smooth gradients with a little deterministic grain.
Fixtures::Bytes TexturePixels()
{
    Fixtures::Bytes pixels = Fixtures::Gradient(SIDE, SIDE, 3);
    // A xorshift generator with a fixed seed, so every run writes the same files; each byte gains
    // 0 to 7 from the low three bits, and the uint8_t cast wraps, e.g. 253 + 5 becomes 2.
    uint32_t state = 2463534242u;
    for (uint8_t& p : pixels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        p = uint8_t(p + (state & 7));
    }
    return pixels;
}

// Called once from main before any benchmark runs; main deletes both files after the run.
void MakeFiles()
{
    const Fixtures::Bytes pixels = TexturePixels();
    Fixtures::WriteFile(PNG_FILE, Fixtures::EncodePNG(SIDE, SIDE, {PNG_COLOR_TYPE_RGB}, pixels));
    Fixtures::WriteFile(JPEG_FILE, Fixtures::EncodeJPEG(SIDE, SIDE, 3, pixels, 90));
}

// The image's data pointer goes to DoNotOptimize so the load cannot be dropped as unused.
void ImageManagerPNG(benchmark::State& state)
{
    for (auto _ : state) {
        Ptr<Image> image = ImageManager::getInstance().loadImage(PNG_FILE);
        benchmark::DoNotOptimize(image->getData());
    }
}

// Reads the PNG with no transforms set, so the buffer holds the file's own row format, one
// contiguous block with a row pointer per line.
void PlainLibpng(benchmark::State& state)
{
    for (auto _ : state) {
        FILE* file = std::fopen(PNG_FILE, "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * height]);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 i = 0; i < height; ++i)
            rows[i] = pixels.get() + i * rowBytes;
        png_read_image(png, rows.data());
        // png_read_end finishes the stream before the structures are destroyed, and the file is
        // closed only after libpng is done with it.
        png_read_end(png, info);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.get());
    }
}

void ImageManagerJPEG(benchmark::State& state)
{
    for (auto _ : state) {
        Ptr<Image> image = ImageManager::getInstance().loadImage(JPEG_FILE);
        benchmark::DoNotOptimize(image->getData());
    }
}

void PlainLibjpeg(benchmark::State& state)
{
    for (auto _ : state) {
        FILE* file = std::fopen(JPEG_FILE, "rb");
        jpeg_decompress_struct decoder;
        jpeg_error_mgr errors;
        // The error manager must be attached before jpeg_create_decompress, which reports through
        // it.
        decoder.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&decoder);
        jpeg_stdio_src(&decoder, file);
        jpeg_read_header(&decoder, TRUE);
        // The output colour space only takes effect when set between reading the header and
        // starting decompression; RGB fixes three bytes a pixel, which is the stride below.
        decoder.out_color_space = JCS_RGB;
        jpeg_start_decompress(&decoder);
        const size_t stride = size_t(decoder.output_width) * 3;
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * decoder.output_height]);
        // output_scanline counts the lines already read, so it is also the row index where the
        // next line goes.
        while (decoder.output_scanline < decoder.output_height) {
            JSAMPROW row = pixels.get() + decoder.output_scanline * stride;
            jpeg_read_scanlines(&decoder, &row, 1);
        }
        jpeg_finish_decompress(&decoder);
        jpeg_destroy_decompress(&decoder);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.get());
    }
}

// Five repetitions each; RatioReporter keeps the fastest one per name.
BENCHMARK(ImageManagerPNG)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PlainLibpng)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(ImageManagerJPEG)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PlainLibjpeg)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps each benchmark's best time per iteration over its repetitions (the machine is shared,
// so the best run is the one least disturbed) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregate rows such as the mean of repetitions are skipped, as are runs with no
            // iterations, which would divide by zero.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            // Keyed by function name alone, so all five repetitions share one entry and the
            // smaller per-iteration time wins.
            const std::string name = run.run_name.function_name;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const auto known = m_seconds.find(name);
            if (known == m_seconds.end() || seconds < known->second)
                m_seconds[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const std::string& engine, const std::string& plain, const char* format) const
    {
        // Prints nothing when either name has no timing, e.g. when a filter excluded it; 12 ms
        // against 10 ms prints a ratio of 1.200.
        const auto a = m_seconds.find(engine), b = m_seconds.find(plain);
        if (a == m_seconds.end() || b == m_seconds.end())
            return;
        std::printf("%s: image manager %.2f ms, plain library %.2f ms, ratio %.3f (target 1.15, best of each)\n", format,
                    a->second * 1e3, b->second * 1e3, a->second / b->second);
    }

private:
    std::map<std::string, double> m_seconds;
};

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Any command-line flag the library did not consume ends the program with status 1 before the
    // files are written.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MakeFiles();
    EngineBase::Create("BENCH", 0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Flushed so the ratio lines follow the whole results table.
    std::fflush(stdout);
    reporter.printRatio("ImageManagerPNG", "PlainLibpng", "PNG");
    reporter.printRatio("ImageManagerJPEG", "PlainLibjpeg", "JPEG");
    benchmark::Shutdown();
    std::remove(PNG_FILE);
    std::remove(JPEG_FILE);
    return 0;
}
