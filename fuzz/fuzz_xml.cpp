// The XML parser on any bytes; a document it accepts is written and read once more.
#include "FuzzSupport.h"
#include "V3D_XMLParser.h"

#include <sstream>

using namespace Vantor3D;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Refusable([&] {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        XMLParser parser;
        parser.setInputStream(&in);
        Ptr<XMLDocument> document = parser.parse();
        std::ostringstream out;
        XMLParser writer;
        writer.setOutputStream(&out);
        writer.write(document);
        std::istringstream again(out.str());
        XMLParser reader;
        reader.setInputStream(&again);
        reader.parse();
    });
    return 0;
}
