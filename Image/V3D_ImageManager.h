#pragma once
// The single entry point for image files: finds a file directly or under the search paths and
// lets the handler chosen by the file name's extension read or write it.
#include "V3D_Image.h"
#include "V3D_Path.h"
#include "V3D_Ptr.h"

#include <cstdint>
#include <string>

namespace Vantor3D {

class ImageHandler;
class ImageManagerData;

class ImageManager {
public:
    static ImageManager& getInstance();

    ImageManager();
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;
    ~ImageManager();

    // An empty Ptr when the file cannot be opened or has no handler; decoder errors throw.
    Ptr<Image> loadImage(const std::string& fileName);
    Ptr<Image> loadImageAs(const std::string& fileName, int32_t type);
    Ptr<Image> createImage(const std::string& name, int32_t width, int32_t height, int32_t type);
    // False when no handler fits or the file cannot be written; an existing file is left
    // untouched unless the whole image was encoded.
    bool writeImage(Ptr<Image> image, const std::string& fileName);

    void addImage(Ptr<Image> image);
    Ptr<Image> lookup(const std::string& name) const;
    void clearCache();

    void addSearchPath(const Path& path);
    void clearSearchPaths();
    // Takes ownership.
    void addHandler(ImageHandler* handler);
    ImageHandler* findHandler(const std::string& fileName) const;

private:
    ImageManagerData* m_data;
};

}
