#pragma once
// The six faces of one cube-map level: 0 -X, 1 +X, 2 -Y, 3 +Y, 4 -Z, 5 +Z.
#include "V3D_Image.h"
#include "V3D_Ptr.h"
#include "V3D_SharedObject.h"

namespace Vantor3D {

class CubeImage : public SharedObject {
public:
    typedef Ptr<Image>* FaceIterator;

    CubeImage() = default;
    CubeImage(const CubeImage& other);
    CubeImage& operator=(const CubeImage&) = delete;
    ~CubeImage() override = default;

    // Fills all six faces with new size x size images of the image type.
    void create(int size, int imageType);
    void setFace(int face, Ptr<Image> image);
    Ptr<Image> getFace(int face) const;
    FaceIterator begin() { return m_faces; }
    FaceIterator end() { return m_faces + 6; }
    Ptr<CubeImage> createHalfSize() const;

private:
    Ptr<Image> m_faces[6];
};

// Advances a face index; loops over the faces stop when it reaches 6.
void NextCubeFace(int& face);
Ptr<Image> CreateHalfSizeImage(const Ptr<Image>& image);

}
