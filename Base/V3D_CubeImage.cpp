/*
 * Implements the six-face cube image and its helpers. Faces are Ptr<Image> handles in a fixed
 * array indexed 0 to 5. create fills them with fresh square images, setFace and getFace check the
 * index by assertion, and createHalfSize builds a new cube from each face's mipmap.
 */
#include "V3D_CubeImage.h"

namespace Vantor3D {

void NextCubeFace(int& face)
{
    // Steps 0 through 5 up by one, so 5 becomes 6, and wraps 6 back to 1.
    face = face == 6 ? 1 : face + 1;
}

Ptr<Image> CreateHalfSizeImage(const Ptr<Image>& image)
{
    return image->createMipmap();
}

CubeImage::CubeImage(const CubeImage& other) : SharedObject(other)
{
    for (int face = 0; face < 6; ++face)
        m_faces[face] = other.m_faces[face];
}

void CubeImage::create(int size, int imageType)
{
    for (int face = 0; face < 6; ++face)
        m_faces[face] = Ptr<Image>(new Image(size, size, imageType));
}

void CubeImage::setFace(int face, Ptr<Image> image)
{
    V3D_ASSERT(face >= 0 && face < 6);
    m_faces[face] = image;
}

Ptr<Image> CubeImage::getFace(int face) const
{
    V3D_ASSERT(face >= 0 && face < 6);
    return m_faces[face];
}

Ptr<CubeImage> CubeImage::createHalfSize() const
{
    Ptr<CubeImage> half(new CubeImage);
    for (int face = 0; face < 6; ++face)
        half->m_faces[face] = CreateHalfSizeImage(m_faces[face]);
    return half;
}

}
