/*
 * Declares the 2D texture and the ImagePitch helper. begin and end expose the image list, so
 * callers can walk the levels in order and modify the entries.
 */
#pragma once
#include "V3D_Image.h"
#include "V3D_Texture.h"

#include <cstdint>
#include <vector>

namespace Vantor3D {

// A 2D texture's CPU side: one image per mip level, level 0 first.
class Texture2DBase : public Texture {
public:
    typedef std::vector<Ptr<Image>>::iterator ImageIterator;

    explicit Texture2DBase(const std::string& name);
    ~Texture2DBase() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    void buildMipChain() override;
    void updateDimensions() override;

    // Appends without checking for null and without touching width or height. Call
    // updateDimensions to take them from level 0.
    void addImage(Ptr<Image> image) { m_imageList.push_back(image); }
    void setDimensions(int width, int height);
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getNumImages() const { return static_cast<int>(m_imageList.size()); }
    // Out-of-range levels throw std::out_of_range through at().
    Ptr<Image> getImage(int level) const { return m_imageList.at(level); }

    uint8_t* getImageData(int level) const;
    PixelFormat getImageFormat(int level) const;
    int getImagePitch(int level) const;

    ImageIterator begin() { return m_imageList.begin(); }
    ImageIterator end() { return m_imageList.end(); }

private:
    int m_width;
    int m_height;
    std::vector<Ptr<Image>> m_imageList;
};

// The pitch the texture code hands on: width times channel count.
int ImagePitch(const Image& image);

}
