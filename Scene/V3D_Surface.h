/*
 * Declares the surface together with its primitive kinds, the flags createArrays reads and the
 * chunk identifiers of the binary form. The counts set each array's size at the moment it is
 * created, and every array pointer stays empty until then. The getters dereference without
 * checking, so a has-check or a create call must come first. Sub-surfaces are owned raw pointers,
 * and the virtual geometry operations do nothing in this base class.
 */
#pragma once
// Geometry resource: the vertex data of one mesh, its index arrays, primitive kind, material,
// bounding volumes and sub-surfaces. Subclasses do the primitive-specific work.
#include "V3D_BoundingBox.h"
#include "V3D_BoundingSphere.h"
#include "V3D_DataArray.h"
#include "V3D_Edge.h"
#include "V3D_Ptr.h"
#include "V3D_Resource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor3D {

class Material;
class Scene;
class SubSurface;

// Values index the file-name table; SURFACETYPE_TOTAL counts the kinds and has no name.
enum SurfaceType : int32_t {
    SURFACETYPE_TRIANGLELIST = 0,
    SURFACETYPE_TRIANGLESTRIP = 1,
    SURFACETYPE_TRIANGLEFAN = 2,
    SURFACETYPE_LINELIST = 3,
    SURFACETYPE_LINESTRIP = 4,
    SURFACETYPE_POINTLIST = 5,
    SURFACETYPE_TOTAL = 6,
};

// The name used in files, or "" for a value outside the table.
std::string SurfaceTypeToString(SurfaceType type);
// Exact match against the names; anything else is the triangle list.
SurfaceType StringToSurfaceType(const std::string& name);

// Single bits meant to be combined; createArrays reads exactly these seven.
enum SurfaceArrayFlags : uint32_t {
    SURFACEARRAY_INDICES = 0x1,
    SURFACEARRAY_VERTICES = 0x2,
    SURFACEARRAY_NORMALS = 0x4,
    SURFACEARRAY_TANGENTS = 0x8,
    SURFACEARRAY_BINORMALS = 0x10,
    SURFACEARRAY_UVCOORDS = 0x80,
    SURFACEARRAY_TRANSVERTICES = 0x200,
};

// Chunk identifiers of the ".surf" side file.
enum SurfaceChunk : uint32_t {
    SURFACECHUNK_SURFACE = 0xDEADBEEF,
    SURFACECHUNK_INDICES = 0xE0000001,
    SURFACECHUNK_TEXINDICES = 0xE0000002,
    SURFACECHUNK_AUXINDICES = 0xE0000003,
    SURFACECHUNK_VERTICES = 0xE0000004,
    SURFACECHUNK_NORMALS = 0xE0000005,
    SURFACECHUNK_TANGENTS = 0xE0000006,
    SURFACECHUNK_BINORMALS = 0xE0000007,
    SURFACECHUNK_UVCOORDS0 = 0xE000000A,
};

// Copying is disabled because the surface owns its sub-surfaces and deletes them in its
// destructor.
class Surface : public Resource {
public:
    // Number of UV, blend weight and blend index sets; any set argument must be below it.
    static const uint32_t NUM_SETS = 8;
    // Walks the owned sub-surface pointers in the order they were added.
    typedef std::vector<SubSurface*>::iterator SubSurfaceIterator;

    Surface(const std::string& name, uint32_t numVertices, uint32_t numIndices, SurfaceType type);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() override;

    uint32_t getNumVertices() const { return m_numVertices; }
    // Setting a count changes only the number; an existing array keeps its size until its create
    // call runs again with the new count.
    void setNumVertices(uint32_t n) { m_numVertices = n; }
    uint32_t getNumUsedVertices() const { return m_numUsedVertices; }
    // Starts equal to the vertex count given to the constructor.
    void setNumUsedVertices(uint32_t n) { m_numUsedVertices = n; }
    uint32_t getNumIndices() const { return m_numIndices; }
    // After an XML read, this count does not include the indices appended from sub-surfaces.
    void setNumIndices(uint32_t n) { m_numIndices = n; }

    // Takes a combination of SurfaceArrayFlags.
    void createArrays(uint32_t flags);

    void createIndices();
    // Call getIndices only after this returns true.
    bool hasIndices() const { return !!m_indices; }
    IndexArray& getIndices() { return *m_indices; }
    void createTexIndices();
    bool hasTexIndices() const { return !!m_texIndices; }
    IndexArray& getTexIndices() { return *m_texIndices; }
    // Drops the texture index array, so hasTexIndices is false afterwards.
    void clearTexIndices() { m_texIndices = Ptr<IndexArray>(); }
    void createAuxIndices();
    bool hasAuxIndices() const { return !!m_auxIndices; }
    IndexArray& getAuxIndices() { return *m_auxIndices; }

    void createVertices();
    bool hasVertices() const { return !!m_vertices; }
    VertexArray& getVertices() { return *m_vertices; }
    void createTransVertices();
    bool hasTransVertices() const { return !!m_transVertices; }
    TransVertexArray& getTransVertices() { return *m_transVertices; }
    void createNormals();
    bool hasNormals() const { return !!m_normals; }
    // Like the other count getters, this reads the array's size and needs the array to exist.
    uint32_t getNumNormals() const { return m_normals->getSize(); }
    NormalArray& getNormals() { return *m_normals; }
    void createTangents();
    bool hasTangents() const { return !!m_tangents; }
    uint32_t getNumTangents() const { return m_tangents->getSize(); }
    TangentArray& getTangents() { return *m_tangents; }
    void createBinormals();
    bool hasBinormals() const { return !!m_binormals; }
    uint32_t getNumBinormals() const { return m_binormals->getSize(); }
    BinormalArray& getBinormals() { return *m_binormals; }
    void createUVCoords(uint32_t set);
    // Each set has its own array, so set 3 can exist while set 0 does not.
    bool hasUVCoords(uint32_t set) const { return !!m_uvCoords[set]; }
    uint32_t getNumUVCoords(uint32_t set) const { return m_uvCoords[set]->getSize(); }
    UVCoordArray& getUVCoords(uint32_t set) { return *m_uvCoords[set]; }
    void createBlendWeights(uint32_t set);
    bool hasBlendWeights(uint32_t set) const { return !!m_blendWeights[set]; }
    BlendWeightArray& getBlendWeights(uint32_t set) { return *m_blendWeights[set]; }
    void createBlendIndices(uint32_t set);
    bool hasBlendIndices(uint32_t set) const { return !!m_blendIndices[set]; }
    BlendIndexArray& getBlendIndices(uint32_t set) { return *m_blendIndices[set]; }

    // Iterator pairs over each array, with the same existence requirement as the getters.
    IndexArray::Iterator indicesBegin() { return getIndices().begin(); }
    IndexArray::Iterator indicesEnd() { return getIndices().end(); }
    IndexArray::Iterator texIndicesBegin() { return getTexIndices().begin(); }
    IndexArray::Iterator texIndicesEnd() { return getTexIndices().end(); }
    IndexArray::Iterator auxIndicesBegin() { return getAuxIndices().begin(); }
    IndexArray::Iterator auxIndicesEnd() { return getAuxIndices().end(); }
    VertexArray::Iterator verticesBegin() { return getVertices().begin(); }
    VertexArray::Iterator verticesEnd() { return getVertices().end(); }
    TransVertexArray::Iterator transVerticesBegin() { return getTransVertices().begin(); }
    TransVertexArray::Iterator transVerticesEnd() { return getTransVertices().end(); }
    NormalArray::Iterator normalsBegin() { return getNormals().begin(); }
    NormalArray::Iterator normalsEnd() { return getNormals().end(); }
    TangentArray::Iterator tangentsBegin() { return getTangents().begin(); }
    TangentArray::Iterator tangentsEnd() { return getTangents().end(); }
    BinormalArray::Iterator binormalsBegin() { return getBinormals().begin(); }
    BinormalArray::Iterator binormalsEnd() { return getBinormals().end(); }
    UVCoordArray::Iterator uvCoordsBegin(uint32_t set) { return getUVCoords(set).begin(); }
    UVCoordArray::Iterator uvCoordsEnd(uint32_t set) { return getUVCoords(set).end(); }
    BlendWeightArray::Iterator blendWeightsBegin(uint32_t set) { return getBlendWeights(set).begin(); }
    BlendWeightArray::Iterator blendWeightsEnd(uint32_t set) { return getBlendWeights(set).end(); }
    BlendIndexArray::Iterator blendIndicesBegin(uint32_t set) { return getBlendIndices(set).begin(); }
    BlendIndexArray::Iterator blendIndicesEnd(uint32_t set) { return getBlendIndices(set).end(); }

    // Appends a new sub-surface owned by this surface and returns it.
    SubSurface* addSubSurface();
    SubSurfaceIterator subSurfacesBegin() { return m_subSurfaces.begin(); }
    SubSurfaceIterator subSurfacesEnd() { return m_subSurfaces.end(); }
    bool hasSubSurfaces() const { return !m_subSurfaces.empty(); }

    void setMaterial(Ptr<Material> material) { m_material = material; }
    Ptr<Material> getMaterial() const { return m_material; }
    // There is no public setter for the primitive kind.
    SurfaceType getSurfaceType() const { return m_type; }

    void setBoundingBox(const BoundingBox& box) { m_boundingBox = box; }
    BoundingBox getBoundingBox() const { return m_boundingBox; }
    void setBoundingSphere(const BoundingSphere& sphere) { m_boundingSphere = sphere; }
    BoundingSphere getBoundingSphere() const { return m_boundingSphere; }

    // The binary form stores arrays only and writes only the surface's own indices.
    void serializeBinary(BinSerializer& serializer) override;
    // The XML form stores the name, type, counts, material name, bounds and each sub-surface.
    void serialize(Serializer& serializer) override;
    void deserializeBinary(BinDeserializer& deserializer) override;

    // These hooks do nothing in the base class and getNumPrimitives returns zero; overrides give
    // them meaning.
    virtual uint32_t getNumPrimitives() const { return 0; }
    virtual void computeNormals() {}
    virtual void computeTangents() {}
    virtual void generateSphereTexCoords(uint32_t) {}
    virtual void generateCylindricalTexCoords(uint32_t, float, float) {}
    // In the base class the edge vector is left untouched, whatever the position.
    virtual void computeSilhouette(std::vector<Edge>&, const Vector3&) {}
    virtual void prepare() {}
    virtual void boundingBoxHook() {}
    virtual void computeBoundingSphere() {}
    virtual void boundingSphereHook() {}
    // Reads the XML form; material names are resolved through the scene.
    virtual void deserializeWithScene(Scene* scene, Deserializer& deserializer);

protected:
    // After an XML read, this array ends with every sub-surface's indices, whose number is kept in
    // m_numSubSurfaceIndices.
    Ptr<IndexArray> m_indices;
    Ptr<IndexArray> m_texIndices;
    Ptr<IndexArray> m_auxIndices;
    // Each per-vertex array below is sized from m_numVertices when created.
    Ptr<TransVertexArray> m_transVertices;
    Ptr<VertexArray> m_vertices;
    Ptr<NormalArray> m_normals;
    Ptr<TangentArray> m_tangents;
    Ptr<BinormalArray> m_binormals;
    // Indexed by set; each entry stays empty until it is created for that set.
    Ptr<UVCoordArray> m_uvCoords[NUM_SETS];
    Ptr<BlendWeightArray> m_blendWeights[NUM_SETS];
    Ptr<BlendIndexArray> m_blendIndices[NUM_SETS];
    // The vertex count from the constructor or the file, used to size arrays and as the bound for
    // every stored index.
    uint32_t m_numVertices;
    uint32_t m_numUsedVertices;
    // Sizes the index arrays; checkLoadedGeometry requires the stored index array to hold at least
    // this many indices.
    uint32_t m_numIndices;
    // Bounds are only stored and returned here; the base hooks compute nothing.
    BoundingBox m_boundingBox;
    BoundingSphere m_boundingSphere;
    Ptr<Material> m_material;
    // Raw pointers owned by this surface; the destructor deletes each one.
    std::vector<SubSurface*> m_subSurfaces;
    SurfaceType m_type;

private:
    // Refuses counts beyond the loaded arrays and indices beyond the vertices they address.
    void checkLoadedGeometry();

    // How many indices at the end of the index array were taken over from the sub-surfaces
    // while reading; the side file keeps only the surface's own indices.
    uint32_t m_numSubSurfaceIndices;
};

}
