#pragma once
// CPU-side picture: rows top to bottom, pixels left to right, no padding.
// Types: 0 palette index, 1 A R G B, 2 R G B A, 3 B G R A, 4 R G B, 5 B G R, 6 and 7 one value.
#include "V3D_Ptr.h"
#include "V3D_Serializable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vantor3D {

class Image : public Serializable {
public:
    Image();
    Image(int32_t width, int32_t height, int32_t type);
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    ~Image() override;

    void deleteSelf() override { delete this; }
    // Only the name travels; pixel data is never serialized.
    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

    void setName(const std::string& name) { m_name = name; }
    std::string getName() const { return m_name; }
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    int32_t getFormat() const { return m_type; }
    int32_t getBitsPerPixel() const { return m_bitsPerPixel; }
    int32_t getBytesPerPixel() const { return m_bitsPerPixel / 8; }
    int32_t getSize() const { return m_size; }
    uint8_t* getData() const { return m_data.get(); }
    uint8_t* getData(int32_t offset) const { return m_data.get() + offset; }
    uint8_t* getPalette() const { return m_palette.get(); }
    int32_t getChannelCount() const;

    // Re-initialises in place; the pixel bytes are left undefined.
    void create(int32_t width, int32_t height, int32_t type, int32_t paletteSize);
    void convert(int32_t type);
    void resize(int32_t width, int32_t height);
    void resizeToPowerOfTwo();
    Ptr<Image> createMipmap() const;
    void brighten(int32_t amount);
    void darken(int32_t amount);

private:
    std::string m_name;
    int32_t m_width;
    int32_t m_height;
    int32_t m_type;
    int32_t m_bitsPerPixel;
    int32_t m_size;
    int32_t m_paletteSize;
    std::unique_ptr<uint8_t[]> m_data;
    std::unique_ptr<uint8_t[]> m_palette;
};

int32_t NearestPowerOfTwo(int32_t n);

}
