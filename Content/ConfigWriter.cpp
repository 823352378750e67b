/*
 * Writes a fixed default configuration to the named file through Serializer, replacing any earlier
 * contents, and throws if the file cannot be created or written.
 */
#include "ConfigWriter.h"

#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_ExceptionBase.h"
#include "V3D_Serialization.h"

#include <fstream>

namespace Content {

void WriteConfig(const std::string& fileName)
{
    using namespace Vantor3D;
    // Format 3 is A8R8G8B8, written as DEPTH 32.
    Config config("RIDE THE SIGNAL", "party", DisplayMode(800, 600, 3, 60), nullptr, 1, true);
    // trunc discards whatever the file held before.
    std::ofstream file(fileName, std::ios::out | std::ios::trunc);
    V3D_ENFORCE(file.good(), "Unable to create the configuration file");
    Serializer serializer(file);
    serializer.writeObject("CONFIG", config);
    serializer.writeDocument();
    // Closing flushes, so checking fail afterwards also catches errors from that last flush.
    file.close();
    V3D_ENFORCE(!file.fail(), "Unable to write the configuration file");
}

} // namespace Content
