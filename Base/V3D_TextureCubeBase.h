/*
 * Declares the cube texture, with one edge size, a list of cube-image levels and per-face
 * accessors for data, format and pitch.
 */
#pragma once
#include "V3D_CubeImage.h"
#include "V3D_Texture.h"

#include <cstdint>
#include <vector>

namespace Vantor3D {

class TextureCubeBase : public Texture {
public:
    typedef std::vector<Ptr<CubeImage>>::iterator LevelIterator;

    explicit TextureCubeBase(const std::string& name);
    ~TextureCubeBase() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    void updateDimensions() override;

    /* Refused once isUploaded() reports true, unlike the 2D and 3D dimension setters. */
    void setSize(int size);
    int getSize() const { return m_size; }
    void addLevel(Ptr<CubeImage> level) { m_levels.push_back(level); }
    int getNumLevelImages() const { return static_cast<int>(m_levels.size()); }
    Ptr<CubeImage> getLevel(int level) const { return m_levels.at(level); }

    uint8_t* getFaceData(int face, int level) const;
    PixelFormat getFaceFormat(int face, int level) const;
    int getFacePitch(int face, int level) const;

    LevelIterator begin() { return m_levels.begin(); }
    LevelIterator end() { return m_levels.end(); }

private:
    Ptr<Image> face(int face, int level) const;

    /* Only the width of face 0 feeds this, and the height is never read. */
    int m_size;
    std::vector<Ptr<CubeImage>> m_levels;
};

}
