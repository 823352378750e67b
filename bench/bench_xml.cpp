// The engine's XML reader beside pugixml on the same scene-like document, and chunk files.
#include "V3D_BinSerialization.h"
#include "V3D_Math.h"
#include "V3D_Serializable.h"
#include "V3D_XMLParser.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace Vantor3D;

namespace {

// A scene file as the engine writes it: nodes with transforms, materials with colours and
// surfaces whose index lists sit in CDATA sections; a little over 1 MB.
const std::string& SceneDocument()
{
    // Built once on first use and shared by every benchmark below, so generation time is never
    // measured.
    static const std::string text = [] {
        std::ostringstream out;
        out << "<SCENE NAME=\"bench\" ACTIVECAMERA=\"cam01\">\n";
        int node = 0;
        // The size is checked only at the start of a pass, so the text ends past 1 MiB + 4096
        // bytes by at most one material, one node and the closing tag.
        while (out.tellp() < (1 << 20) + 4096) {
            out << "  <MATERIAL NAME=\"Material" << node << "\" SHADER=\"phong_shadow\" FLAGS=\"3\">\n"
                << "    <AMBIENT R=\"0.1\" G=\"0.1\" B=\"0.12\" A=\"1\"/>\n"
                << "    <DIFFUSE R=\"0.8\" G=\"0.7" << node % 10 << "\" B=\"0.6\" A=\"1\"/>\n"
                << "    <SHININESS>20</SHININESS>\n"
                << "  </MATERIAL>\n";
            out << "  <NODE NAME=\"Hedra" << node << "\" TYPE=\"model\" CASTSHADOW=\"true\" VISIBLE=\"true\">\n"
                << "    <POSITION X=\"" << node * 0.25f << "\" Y=\"-1.5\" Z=\"" << node % 17 << ".125\"/>\n"
                << "    <ROTATION X=\"0\" Y=\"1.5708\" Z=\"0.785398\"/>\n"
                << "    <SCALE X=\"1\" Y=\"1\" Z=\"1\"/>\n"
                << "    <SURFACE TYPE=\"triangle_list\" FILE=\"Hedra" << node << ".surf\">\n"
                << "      <SUBSURFACE MATERIAL=\"Material" << node << "\" START=\"0\" COUNT=\"96\">\n"
                << "        <INDICES>        <![CDATA[\n";
            // Ninety-six indices per node, all below 500, in lines of 16: i = 15, 31 and so on end
            // a line.
            for (int i = 0; i < 96; ++i)
                out << (i * 7 + node) % 500 << (i % 16 == 15 ? "\n" : " ");
            out << "]]>\n"
                << "</INDICES>\n"
                << "      </SUBSURFACE>\n"
                << "    </SURFACE>\n"
                << "  </NODE>\n";
            ++node;
        }
        out << "</SCENE>\n";
        return out.str();
    }();
    return text;
}

// Both parse helpers return the number of direct children of the root element, which is two per
// generator pass (one material, one node), so their results can be compared.
size_t ParseEngine(const std::string& text)
{
    std::istringstream in(text);
    XMLParser parser;
    parser.setInputStream(&in);
    Ptr<XMLDocument> doc = parser.parse();
    // Relies on the parsed document having at least one root.
    return doc->getRoots().front()->getChildren().size();
}

size_t ParsePugixml(const std::string& text)
{
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    // The root's children are counted by walking pugixml's child range from first to last.
    return size_t(std::distance(doc.first_child().begin(), doc.first_child().end()));
}

void EngineXMLParser(benchmark::State& state)
{
    const std::string& text = SceneDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseEngine(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(EngineXMLParser)->Unit(benchmark::kMillisecond);

void Pugixml(benchmark::State& state)
{
    const std::string& text = SceneDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParsePugixml(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(Pugixml)->Unit(benchmark::kMillisecond);

// Both parsers in turn, so that the ratio is taken under the same conditions.
void EngineToPugixmlRatio(benchmark::State& state)
{
    const std::string& text = SceneDocument();
    // A disagreement skips the benchmark before the timed loop, so no throughput is reported for
    // parsers that read the document differently.
    if (ParseEngine(text) != ParsePugixml(text))
        state.SkipWithError("the parsers disagree on the document");
    double engineSeconds = 0, pugiSeconds = 0;
    // Each round runs both parsers back to back and times each separately with a steady clock, so
    // both see the same machine state within a round.
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ParseEngine(text));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ParsePugixml(text));
        const auto t2 = std::chrono::steady_clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        pugiSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Total megabytes read by each parser over all rounds, divided below by that parser's own
    // summed time.
    const double megabytes = double(text.size()) * double(state.iterations()) / 1e6;
    state.counters["document_MB"] = double(text.size()) / 1e6;
    state.counters["engine_MB/s"] = megabytes / engineSeconds;
    state.counters["pugixml_MB/s"] = megabytes / pugiSeconds;
    // Pugixml's time over the engine's, so a value below 1 means the engine is slower: 20 ms
    // against 5 ms gives 0.25.
    state.counters["engine/pugixml"] = pugiSeconds / engineSeconds;
}
BENCHMARK(EngineToPugixmlRatio)->Unit(benchmark::kMillisecond);

// One chunk body: its vertex vector is written and read as a single vector value.
struct Block : Serializable {
    std::vector<Vector3> vertices;
    void serializeBinary(BinSerializer& out) override { out.writeVector(vertices); }
    void deserializeBinary(BinDeserializer& in) override { in.readVector(vertices); }
};

// A surface-like file of 40 chunks of 256 KB of vertices: 10 MB.
struct Surface : Serializable {
    std::vector<Block> blocks;
    // Always 40 blocks, so writer and reader agree on the chunk count; with fill false the vectors
    // stay empty, ready to be read into.
    explicit Surface(bool fill) : blocks(40)
    {
        for (size_t b = 0; fill && b < blocks.size(); ++b)
            blocks[b].vertices.assign(262144 / sizeof(Vector3), Vector3(float(b), 1, 2));
    }
    void serializeBinary(BinSerializer& out) override
    {
        // Chunk identifiers run from 0x100 for block 0 to 0x127 for block 39, and
        // deserializeBinary reads them with the same identifiers in the same order.
        for (size_t b = 0; b < blocks.size(); ++b)
            out.writeChunk(uint32_t(0x100 + b), blocks[b]);
    }
    void deserializeBinary(BinDeserializer& in) override
    {
        for (size_t b = 0; b < blocks.size(); ++b)
            in.readChunk(uint32_t(0x100 + b), blocks[b]);
    }
};

const char* const kChunkFile = "bench_chunks.surf";

void WriteChunkFile(Surface& surface)
{
    // Truncated so every round overwrites the file rather than appending; the serializer, declared
    // after the stream, is destroyed before it.
    std::ofstream file(kChunkFile, std::ios::binary | std::ios::trunc);
    BinSerializer out(file);
    // The whole surface sits inside one outer chunk, 0x5F5F, which the reader must ask for by the
    // same identifier.
    out.writeChunk(0x5F5F, surface);
}

void ChunkFileWrite(benchmark::State& state)
{
    Surface surface(true);
    for (auto _ : state)
        WriteChunkFile(surface);
    // Opened at its end, so tellg gives the size of the file the last round wrote.
    std::ifstream file(kChunkFile, std::ios::binary | std::ios::ate);
    state.counters["file_MB"] = double(file.tellg()) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.tellg()));
}
BENCHMARK(ChunkFileWrite)->UseRealTime()->Unit(benchmark::kMillisecond);

// Fresh objects each time, as a loader has them; on a virtual machine the first touch of the
// new memory can cost more than the reading.
void ChunkFileRead(benchmark::State& state)
{
    // The file is written once before timing, and every round reads that same file.
    Surface written(true);
    WriteChunkFile(written);
    std::ifstream probe(kChunkFile, std::ios::binary | std::ios::ate);
    const int64_t size = probe.tellg();
    // With reuse set, every round reads into the same Surface; otherwise a new empty Surface is
    // made inside the timed loop, so its construction and destruction are timed too.
    const bool reuse = state.range(0) != 0;
    Surface kept(false);
    for (auto _ : state) {
        std::ifstream file(kChunkFile, std::ios::binary);
        BinDeserializer in(file);
        Surface fresh(false);
        Surface& read = reuse ? kept : fresh;
        in.readChunk(0x5F5F, read);
        // Touches the last block's data so the read cannot be dropped as unused.
        benchmark::DoNotOptimize(read.blocks.back().vertices.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    // The file is removed after the reads.
    std::remove(kChunkFile);
}
BENCHMARK(ChunkFileRead)->ArgName("reuse")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}
