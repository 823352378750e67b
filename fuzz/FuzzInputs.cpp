/*
 * Writes a surface as its ".surf" side file, a single surface chunk, whose serializer is destroyed
 * by scope before the bytes are taken.
 */
#include "FuzzInputs.h"

#include "SceneFixtures.h"
#include "V3D_BinSerialization.h"

#include <sstream>

namespace Fuzz {

std::string SurfaceFile(Vantor3D::Surface& surface)
{
    std::ostringstream out(std::ios::binary);
    {
        Vantor3D::BinSerializer serializer(out);
        serializer.writeChunk(Vantor3D::SURFACECHUNK_SURFACE, surface);
    }
    return out.str();
}

std::string BoxSurfaceFile()
{
    return SurfaceFile(*Vantor3D::Cube("boxSurface"));
}

}
