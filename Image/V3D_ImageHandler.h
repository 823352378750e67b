#pragma once
// Reads or writes one image file format through the streams the image manager hands it.
#include "V3D_Image.h"

#include <istream>
#include <ostream>
#include <string>

namespace Vantor3D {

class ImageHandler {
public:
    ImageHandler() : m_inputStream(nullptr), m_outputStream(nullptr) {}
    ImageHandler(const ImageHandler&) = delete;
    ImageHandler& operator=(const ImageHandler&) = delete;
    virtual ~ImageHandler() = default;

    // Exact, case-sensitive match of a file-name extension.
    virtual bool canHandle(const std::string& extension) const = 0;
    // Re-creates the image from the input stream.
    virtual void readImage(Image& image);
    virtual void writeImage(const Image& image);

    void setInputStream(std::istream* stream) { m_inputStream = stream; }
    std::istream* getInputStream() const { return m_inputStream; }
    void setOutputStream(std::ostream* stream) { m_outputStream = stream; }
    std::ostream* getOutputStream() const { return m_outputStream; }

protected:
    std::istream* m_inputStream;
    std::ostream* m_outputStream;
};

}
