/*
 * Declares the one-dimensional texture, whose only size is a width that starts at 0.
 */
#pragma once
#include "V3D_Image.h"
#include "V3D_Texture.h"

#include <vector>

namespace Vantor3D {

class Texture1DBase : public Texture {
public:
    explicit Texture1DBase(const std::string& name);
    ~Texture1DBase() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

    // Only records the width. No image data is touched.
    void setWidth(int width) { m_width = width; }
    int getWidth() const { return m_width; }
    // One-dimensional textures keep no images.
    void setImage(Ptr<Image>) {}
    Ptr<Image> getImage() const { return Ptr<Image>(); }

private:
    int m_width;
    std::vector<Ptr<Image>> m_imageList;
};

}
