/*
 * Implements the surface: conversion of the primitive kind to and from file names, creation of
 * each attribute array at the size the current counts give, ownership of sub-surfaces, and two
 * storage forms. The XML form holds counts, material, bounds and sub-surfaces; reading it appends
 * every sub-surface's indices to the surface's own index array, then validates counts and indices.
 * The binary side file holds the arrays, and its writer strips those appended indices so that only
 * the surface's own are stored.
 */
#include "V3D_Surface.h"
#include "V3D_BinSerialization.h"
#include "V3D_DeletePointer.h"
#include "V3D_EngineBase.h"
#include "V3D_Material.h"
#include "V3D_RendererBase.h"
#include "V3D_Scene.h"
#include "V3D_Serialization.h"
#include "V3D_SubSurface.h"

#include <algorithm>

namespace Vantor3D {

namespace {
// Ordered by SurfaceType value, because both conversions index this table with that value.
const std::string SURFACETYPE_NAMES[SURFACETYPE_TOTAL] = {"triangle_list", "triangle_strip", "triangle_fan",
                                                          "line_list",     "line_strip",     "point_list"};
}

std::string SurfaceTypeToString(SurfaceType type)
{
    // Values out of range, SURFACETYPE_TOTAL among them, give an empty name.
    if (type < 0 || type >= SURFACETYPE_TOTAL)
        return std::string();
    return SURFACETYPE_NAMES[type];
}

SurfaceType StringToSurfaceType(const std::string& name)
{
    // A linear search where only an exact match counts; "line_strips", for example, falls through
    // to the triangle list.
    for (int32_t type = 0; type < SURFACETYPE_TOTAL; ++type)
        if (name == SURFACETYPE_NAMES[type])
            return SurfaceType(type);
    return SURFACETYPE_TRIANGLELIST;
}

// The used-vertex count starts equal to the vertex count, and no arrays exist until they are
// created.
Surface::Surface(const std::string& name, uint32_t numVertices, uint32_t numIndices, SurfaceType type)
    : Resource(name, RESOURCETYPE_SURFACE),
      m_numVertices(numVertices),
      m_numUsedVertices(numVertices),
      m_numIndices(numIndices),
      m_type(type),
      m_numSubSurfaceIndices(0)
{
}

Surface::~Surface()
{
    if (getRenderData())
        ReleaseRendererData([this](RendererBase& renderer) { renderer.releaseSurfaceBuffers(*this); });
    // The surface owns its sub-surfaces and deletes them along with itself.
    std::for_each(m_subSurfaces.begin(), m_subSurfaces.end(), DeletePointer<SubSurface>);
}

// Each set bit creates its array and replaces any old one. UV coordinates are made only for set 0,
// and texture, auxiliary and blend arrays are never made here; for example, 0x3 makes the indices
// and the vertices.
void Surface::createArrays(uint32_t flags)
{
    if (flags & SURFACEARRAY_INDICES)
        createIndices();
    if (flags & SURFACEARRAY_VERTICES)
        createVertices();
    if (flags & SURFACEARRAY_TRANSVERTICES)
        createTransVertices();
    if (flags & SURFACEARRAY_NORMALS)
        createNormals();
    if (flags & SURFACEARRAY_TANGENTS)
        createTangents();
    if (flags & SURFACEARRAY_BINORMALS)
        createBinormals();
    if (flags & SURFACEARRAY_UVCOORDS)
        createUVCoords(0);
}

void Surface::createIndices()
{
    m_indices.reset(new IndexArray(m_numIndices));
    // The fresh array holds no appended sub-surface indices, so the appended count goes back to
    // zero.
    m_numSubSurfaceIndices = 0;
}

void Surface::createTexIndices() { m_texIndices.reset(new IndexArray(m_numIndices)); }
void Surface::createAuxIndices() { m_auxIndices.reset(new IndexArray(m_numIndices)); }
void Surface::createVertices() { m_vertices.reset(new VertexArray(m_numVertices)); }
void Surface::createTransVertices() { m_transVertices.reset(new TransVertexArray(m_numVertices)); }
void Surface::createNormals() { m_normals.reset(new NormalArray(m_numVertices)); }
void Surface::createTangents() { m_tangents.reset(new TangentArray(m_numVertices)); }
void Surface::createBinormals() { m_binormals.reset(new BinormalArray(m_numVertices)); }
// set must be below NUM_SETS.
void Surface::createUVCoords(uint32_t set) { m_uvCoords[set].reset(new UVCoordArray(m_numVertices)); }
void Surface::createBlendWeights(uint32_t set) { m_blendWeights[set].reset(new BlendWeightArray(m_numVertices)); }
void Surface::createBlendIndices(uint32_t set) { m_blendIndices[set].reset(new BlendIndexArray(m_numVertices)); }

SubSurface* Surface::addSubSurface()
{
    // The new sub-surface starts with the surface's primitive kind and is owned by the surface.
    SubSurface* subSurface = new SubSurface(this, m_type);
    m_subSurfaces.push_back(subSurface);
    return subSurface;
}

void Surface::serializeBinary(BinSerializer& serializer)
{
    if (hasIndices()) {
        // Only the leading part of the array, the surface's own indices, is written: with 300
        // indices of which 120 were appended from sub-surfaces, the first 180 go out. The min
        // keeps the count within the array.
        const uint32_t appended = std::min(m_numSubSurfaceIndices, m_indices->getSize());
        if (appended == 0) {
            serializer.writeChunk(SURFACECHUNK_INDICES, *m_indices);
        } else {
            IndexArray own(m_indices->getSize() - appended);
            std::copy(m_indices->begin(), m_indices->begin() + own.getSize(), own.begin());
            serializer.writeChunk(SURFACECHUNK_INDICES, own);
        }
    }
    if (hasTexIndices())
        serializer.writeChunk(SURFACECHUNK_TEXINDICES, *m_texIndices);
    if (hasAuxIndices())
        serializer.writeChunk(SURFACECHUNK_AUXINDICES, *m_auxIndices);
    if (hasVertices())
        serializer.writeChunk(SURFACECHUNK_VERTICES, *m_vertices);
    if (hasNormals())
        serializer.writeChunk(SURFACECHUNK_NORMALS, *m_normals);
    if (hasUVCoords(0))
        serializer.writeChunk(SURFACECHUNK_UVCOORDS0, *m_uvCoords[0]);
}

void Surface::deserializeBinary(BinDeserializer& deserializer)
{
    // Indices and vertices are always created first, at the current counts; if their chunk is
    // present, it fills the array and the resulting size becomes the new count.
    createIndices();
    if (deserializer.hasChunk(SURFACECHUNK_INDICES)) {
        deserializer.readChunk(SURFACECHUNK_INDICES, *m_indices);
        m_numIndices = m_indices->getSize();
    }
    if (deserializer.hasChunk(SURFACECHUNK_TEXINDICES)) {
        createTexIndices();
        deserializer.readChunk(SURFACECHUNK_TEXINDICES, *m_texIndices);
    }
    createVertices();
    if (deserializer.hasChunk(SURFACECHUNK_VERTICES)) {
        deserializer.readChunk(SURFACECHUNK_VERTICES, *m_vertices);
        m_numVertices = m_vertices->getSize();
    }
    if (deserializer.hasChunk(SURFACECHUNK_TANGENTS)) {
        createTangents();
        deserializer.readChunk(SURFACECHUNK_TANGENTS, *m_tangents);
    }
    if (deserializer.hasChunk(SURFACECHUNK_BINORMALS)) {
        createBinormals();
        deserializer.readChunk(SURFACECHUNK_BINORMALS, *m_binormals);
    }
}

void Surface::serialize(Serializer& serializer)
{
    serializer.setAttribute("NAME", getName());
    serializer.setAttribute("TYPE", SurfaceTypeToString(m_type));
    serializer.setAttribute("MAXVERTICES", m_numVertices);
    serializer.setAttribute("MAXINDICES", m_numIndices);
    if (m_material)
        serializer.setAttribute("MATERIAL", m_material->getName());
    serializer.writeObject("BOUNDBOX", m_boundingBox);
    serializer.writeObject("BOUNDSPHERE", m_boundingSphere);
    for (SubSurface* subSurface : m_subSurfaces)
        serializer.writeObject("SUBSURFACE", *subSurface);
}

void Surface::deserializeWithScene(Scene* scene, Deserializer& deserializer)
{
    // The counts are read before the checks at the end, so those checks compare them with whatever
    // arrays the surface already holds.
    deserializer.getAttribute("MAXVERTICES", m_numVertices);
    deserializer.getAttribute("MAXINDICES", m_numIndices);
    std::string material;
    deserializer.getAttribute("MATERIAL", material);
    if (!material.empty() && scene)
        m_material = scene->getMaterial(material);
    deserializer.readObject("BOUNDBOX", m_boundingBox);
    deserializer.readObject("BOUNDSPHERE", m_boundingSphere);
    // Reads SUBSURFACE elements by index until beginElement reports that none are left.
    for (uint32_t i = 0; deserializer.beginElement("SUBSURFACE", i); ++i) {
        addSubSurface()->deserializeWithScene(scene, deserializer);
        deserializer.endElement();
    }
    // Each sub-surface's indices are appended to the surface's array and counted, so
    // serializeBinary can leave them out; both arrays must already exist. With 180 own indices and
    // two sub-surfaces of 60 each, the array ends at 300 and the count at 120.
    for (SubSurface* subSurface : m_subSurfaces) {
        IndexArray& indices = subSurface->getIndices();
        IndexArray& all = getIndices();
        all.reserve(all.getSize() + indices.getSize());
        for (uint16_t index : indices)
            all.add(index);
        m_numSubSurfaceIndices += indices.getSize();
    }
    checkLoadedGeometry();
}

void Surface::checkLoadedGeometry()
{
    // A missing array counts as empty, so any nonzero count then fails.
    const uint32_t numPositions = hasVertices() ? m_vertices->getSize() : 0;
    const uint32_t numStoredIndices = hasIndices() ? m_indices->getSize() : 0;
    V3D_ENFORCE(m_numVertices <= numPositions, "Input file is corrupt");
    V3D_ENFORCE(m_numIndices <= numStoredIndices, "Input file is corrupt");
    if (hasIndices()) {
        // Every index, appended ones included, must address a counted vertex.
        const bool inRange = std::all_of(m_indices->begin(), m_indices->end(),
                                         [this](uint16_t index) { return index < m_numVertices; });
        V3D_ENFORCE(inRange, "Input file is corrupt");
    }
    if (hasTexIndices() && !m_texIndices->isEmpty()) {
        // Texture indices address UV set 0 when it exists and the vertices otherwise. An empty
        // array skips the check, and a non-empty one must cover every counted index.
        const uint32_t numCoords = hasUVCoords(0) ? m_uvCoords[0]->getSize() : m_numVertices;
        V3D_ENFORCE(m_texIndices->getSize() >= m_numIndices, "Input file is corrupt");
        const bool inRange = std::all_of(m_texIndices->begin(), m_texIndices->end(),
                                         [numCoords](uint16_t index) { return index < numCoords; });
        V3D_ENFORCE(inRange, "Input file is corrupt");
    }
}

}
