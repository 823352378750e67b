/*
 * Picks, for each array a surface has, either the welded replacement or the surface's own array;
 * arrays the surface lacks stay null. Whether an array is present is decided by the surface's
 * has-queries, even when welded data is used. The result holds only pointers, so the surface and
 * welded data must outlive it.
 */
#include "V3D_SurfaceArraysD3D.h"

#include "V3D_Surface.h"
#include "V3D_WeldSurface.h"

namespace Vantor3D {

SurfaceArraysD3D::SurfaceArraysD3D(Surface& surface, WeldedSurface* welded)
{
    if (surface.hasIndices())
        indices = welded ? &welded->indices : &surface.getIndices();
    if (surface.hasVertices())
        positions = welded ? &welded->positions : &surface.getVertices();
    if (surface.hasTransVertices())
        transformed = &surface.getTransVertices();
    if (surface.hasNormals())
        normals = welded ? &welded->normals : &surface.getNormals();
    if (surface.hasTangents())
        tangents = welded ? &welded->tangents : &surface.getTangents();
    if (surface.hasBinormals())
        binormals = &surface.getBinormals();
    for (uint32_t c = 0; c < 8; ++c) {
        if (surface.hasUVCoords(c))
            uvCoords[c] = welded && c == 0 ? &welded->uvCoords : &surface.getUVCoords(c);
        if (surface.hasBlendWeights(c))
            blendWeights[c] = welded ? &welded->blendWeights[c] : &surface.getBlendWeights(c);
        if (surface.hasBlendIndices(c))
            blendIndices[c] = welded ? &welded->blendIndices[c] : &surface.getBlendIndices(c);
    }
}

}
