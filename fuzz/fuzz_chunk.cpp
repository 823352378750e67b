// The chunk reader walking a tree of the surface file's identifiers, reading every kind of
// value from each chunk it enters.
#include "FuzzSupport.h"
#include "V3D_BinSerialization.h"

#include <sstream>

using namespace Vantor3D;

namespace {

// Nesting is bounded at four levels below the root, each probing the 16 identifiers 0xE0000000 to
// 0xE000000F, which keeps recursion shallow whatever the input.
struct Walker {
    int depth = 0;

    void deserializeBinary(BinDeserializer& deserializer)
    {
        if (depth < 4)
            for (uint32_t id = 0xE0000000; id < 0xE0000010; ++id)
                if (deserializer.hasChunk(id)) {
                    Walker child{depth + 1};
                    deserializer.readChunk(id, child);
                }
        // After any children, it reads each kind of value the deserializer offers; a read past the
        // data is refused through an engine exception caught by Refusable.
        std::vector<uint16_t> shorts;
        deserializer.readVector(shorts);
        std::vector<float> floats;
        deserializer.readVector(floats);
        uint32_t word;
        uint16_t half;
        uint8_t byte;
        deserializer.readInt32(word);
        deserializer.readInt16(half);
        deserializer.readInt8(byte);
        // Rewinds to position 0 and reads 64 raw bytes, so bytes already consumed are read a
        // second time.
        deserializer.setPosition(0);
        uint8_t bytes[64];
        deserializer.readBytes(bytes, sizeof bytes);
    }
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Refusable([&] {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
        BinDeserializer deserializer(in);
        Walker root;
        // The whole input is read as one outer chunk with this identifier.
        deserializer.readChunk(0xDEADBEEF, root);
    });
    return 0;
}
