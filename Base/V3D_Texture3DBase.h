/*
 * Declares the volume texture. It holds sizes in three dimensions and a list of volume-image
 * levels, with per-slice accessors for the data, format and pitch of one slice. upload is
 * overridden with an empty body.
 */
#pragma once
#include "V3D_Texture.h"
#include "V3D_VolumeImage.h"

#include <cstdint>
#include <vector>

namespace Vantor3D {

class Texture3DBase : public Texture {
public:
    typedef std::vector<Ptr<VolumeImage>>::iterator LevelIterator;

    explicit Texture3DBase(const std::string& name);
    ~Texture3DBase() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    void upload() override {}
    void updateDimensions() override;

    /* Only records the numbers. No level or slice is created. */
    void setDimensions(int width, int height, int depth);
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getDepth() const { return m_depth; }
    /* Appends without checking the level's size and without updating the stored dimensions. */
    void addLevel(Ptr<VolumeImage> level) { m_levels.push_back(level); }
    int getNumLevelImages() const { return static_cast<int>(m_levels.size()); }
    Ptr<VolumeImage> getLevel(int level) const { return m_levels.at(level); }

    uint8_t* getSliceData(int slice, int level) const;
    PixelFormat getSliceFormat(int slice, int level) const;
    int getSlicePitch(int slice, int level) const;

    LevelIterator begin() { return m_levels.begin(); }
    LevelIterator end() { return m_levels.end(); }

private:
    /* Shared by the three public slice accessors, so their bounds checks are the same. */
    Ptr<Image> slice(int slice, int level) const;

    int m_width;
    int m_height;
    int m_depth;
    std::vector<Ptr<VolumeImage>> m_levels;
};

}
