/*
 * Decodes a JPEG from the bound input stream with the IJL library. The whole stream is read into a
 * buffer and the header is parsed for size and channel count. The image is then created as
 * three-byte R G B and decoded straight into its pixel buffer, and the result is converted to R G
 * B A.
 */
#include "V3D_JPEGHandler.h"

#include "V3D_ArrayPtr.h"
#include "V3D_ExceptionBase.h"

#include "ijl.h"

namespace Vantor3D {

namespace {

// The library state is released however reading ends.
class JPEGProperties {
public:
    // If ijlInit fails, the constructor throws and the destructor never runs, so ijlFree is called
    // only after a successful init.
    JPEGProperties() { V3D_ENFORCE(ijlInit(&m_properties) == IJL_OK, "IJL failed to initialize"); }
    JPEGProperties(const JPEGProperties&) = delete;
    JPEGProperties& operator=(const JPEGProperties&) = delete;
    ~JPEGProperties() { ijlFree(&m_properties); }

    JPEG_CORE_PROPERTIES* operator->() { return &m_properties; }
    JPEG_CORE_PROPERTIES* get() { return &m_properties; }

private:
    JPEG_CORE_PROPERTIES m_properties;
};

}

bool JPEGHandler::canHandle(const std::string& extension) const
{
    return extension == "jpg" || extension == "jpeg";
}

void JPEGHandler::readImage(Image& image)
{
    JPEGProperties properties;

    V3D_ENFORCE(m_inputStream, "No valid input stream");
    // The length comes from seeking to the end. tellg gives -1 on failure, which the check
    // rejects, along with sizes too large for the library's 32-bit byte count.
    m_inputStream->seekg(0, std::ios::end);
    const std::streamoff length = m_inputStream->tellg();
    m_inputStream->seekg(0, std::ios::beg);
    V3D_ENFORCE(length >= 0 && length <= std::streamoff(UINT32_MAX) && !m_inputStream->fail(),
                "Unable to read JPEG file");
    ArrayPtr<uint8_t> buffer(new uint8_t[size_t(length)]);
    m_inputStream->read(reinterpret_cast<char*>(buffer.get()), length);

    properties->JPGBytes = buffer.get();
    // Uses the count actually read, which can be below length if the stream ends early.
    properties->JPGSizeBytes = uint32_t(m_inputStream->gcount());
    // The first pass reads only the header, filling the JPGWidth, JPGHeight and JPGChannels read
    // below.
    V3D_ENFORCE(ijlRead(properties.get(), IJL_JBUFF_READPARAMS) == IJL_OK, "Unable to read JPEG file");

    // Type 4 (R G B, 3 bytes per pixel) matches DIBChannels = 3 in IJL_RGB order with no row
    // padding, so the library writes directly into the image's buffer.
    image.create(properties->JPGWidth, properties->JPGHeight, 4, 0);
    properties->DIBWidth = image.getWidth();
    properties->DIBHeight = image.getHeight();
    properties->DIBChannels = 3;
    properties->DIBColor = IJL_RGB;
    properties->DIBPadBytes = 0;
    properties->DIBBytes = image.getData();

    // Only three-channel files are accepted, with a separate message for one-channel files.
    if (properties->JPGChannels == 1)
        V3D_THROW(GeneralException, "JPEG must have 3 channels");
    if (properties->JPGChannels != 3)
        V3D_THROW(GeneralException, "Wrong JPEG format");

    properties->JPGColor = IJL_YCBCR;
    V3D_ENFORCE(ijlRead(properties.get(), IJL_JBUFF_READWHOLEIMAGE) == IJL_OK, "Unable to load image");

    // The final layout is type 2, R G B A, with alpha 0 because R G B has no alpha channel.
    image.convert(2);
}

}
