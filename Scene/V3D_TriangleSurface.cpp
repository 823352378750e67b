/*
 * Saves and restores a triangle surface: Surface handles its own fields first, then the triangle
 * count follows under "NUMTRIANGLES", in the same order both ways.
 */
#include "V3D_TriangleSurface.h"
#include "V3D_Serialization.h"

namespace Vantor3D {

void TriangleSurface::serialize(Serializer& serializer)
{
    Surface::serialize(serializer);
    serializer.setAttribute("NUMTRIANGLES", m_numTriangles);
}

void TriangleSurface::deserializeWithScene(Scene* scene, Deserializer& deserializer)
{
    Surface::deserializeWithScene(scene, deserializer);
    deserializer.getAttribute("NUMTRIANGLES", m_numTriangles);
}

}
