/*
 * Two-dimensional texture with one image per mip level. deserialize loads the image named after
 * the texture, resizes it to power-of-two sides and appends it as a level. buildMipChain then
 * derives the lower levels from it. updateDimensions resyncs width and height from level 0, and
 * the per-level accessors read straight from the image list.
 */
#include "V3D_Texture2DBase.h"

#include "V3D_ImageManager.h"
#include "V3D_Log.h"
#include "V3D_Serialization.h"

namespace Vantor3D {

// Example: a 256-wide image with 4 channels gives 1024.
int ImagePitch(const Image& image)
{
    return image.getWidth() * image.getChannelCount();
}

Texture2DBase::Texture2DBase(const std::string& name) : Texture(name, TEXTURETYPE_2D), m_width(256), m_height(256)
{
}

void Texture2DBase::setDimensions(int width, int height)
{
    m_width = width;
    m_height = height;
}

uint8_t* Texture2DBase::getImageData(int level) const
{
    // at() throws std::out_of_range for a level past the end of the list.
    return m_imageList.at(level)->getData();
}

PixelFormat Texture2DBase::getImageFormat(int level) const
{
    return GetImagePixelFormat(m_imageList.at(level)->getFormat());
}

int Texture2DBase::getImagePitch(int level) const
{
    return ImagePitch(*m_imageList.at(level));
}

void Texture2DBase::updateDimensions()
{
    // With no level-0 image the stored sizes stay as they were.
    if (m_imageList.empty() || !m_imageList[0])
        return;
    m_width = m_imageList[0]->getWidth();
    m_height = m_imageList[0]->getHeight();
}

void Texture2DBase::buildMipChain()
{
    // Runs only when exactly one level exists. An empty list or a chain already built is left
    // alone, so a second call adds nothing.
    if (m_imageList.size() != 1)
        return;
    size_t currentLevel = 0;
    V3D_ASSERT(m_imageList[currentLevel]);
    if (!m_imageList[currentLevel])
        return;
    // Indexing by currentLevel rather than holding a reference keeps this valid when push_back
    // reallocates the vector. The loop stops only once the newest level is 1 in both sides.
    while (m_imageList[currentLevel]->getWidth() > 1 || m_imageList[currentLevel]->getHeight() > 1) {
        m_imageList.push_back(m_imageList[currentLevel]->createMipmap());
        ++currentLevel;
    }
}

void Texture2DBase::serialize(Serializer& s)
{
    Texture::serialize(s);
    s.setAttribute("WIDTH", m_width);
    s.setAttribute("HEIGHT", m_height);
}

void Texture2DBase::deserialize(Deserializer& d)
{
    Texture::deserialize(d);
    // These values stay only if the image fails to load. Otherwise the image's own size replaces
    // them below.
    d.getAttribute("WIDTH", m_width, 256);
    d.getAttribute("HEIGHT", m_height, 256);

    const std::string name = getName();
    LogMessage("Loading image " + name);
    // The image is looked up by the texture's own name.
    Ptr<Image> image = ImageManager::getInstance().loadImage(name);
    if (!image) {
        LogMessage("Unable to load image " + name);
        return;
    }
    // The old size is kept so a message is logged only when the resize actually changed it.
    const int oldWidth = image->getWidth();
    const int oldHeight = image->getHeight();
    image->resizeToPowerOfTwo();
    if (image->getWidth() != oldWidth || image->getHeight() != oldHeight)
        LogMessage("Resized image " + name + "from " + std::to_string(oldWidth) + "x" + std::to_string(oldHeight) +
                   " to " + std::to_string(image->getWidth()) + "x" + std::to_string(image->getHeight()));
    m_width = image->getWidth();
    m_height = image->getHeight();
    // Appends, so deserializing a texture that already holds images adds another level instead of
    // replacing level 0.
    addImage(image);
}

}
