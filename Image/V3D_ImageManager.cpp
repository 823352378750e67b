/*
 * Implements the process-wide image manager behind getInstance. The constructor registers the
 * JPEG, TARGA and PNG handlers in that order, and findHandler returns the first one whose
 * canHandle accepts the lower-cased extension, so earlier handlers win on overlaps. Loading opens
 * the file, binds the open stream to the chosen handler only while readImage runs, and names the
 * result after the requested file name; writing encodes into memory before touching the file. The
 * name cache is filled only through addImage; loading and creating neither consult nor fill it.
 */
#include "V3D_ImageManager.h"

#include "V3D_DeletePointer.h"
#include "V3D_ExceptionBase.h"
#include "V3D_FileProblem.h"
#include "V3D_ImageHandler.h"
#include "V3D_JPEGHandler.h"
#include "V3D_Log.h"
#include "V3D_PNGHandler.h"
#include "V3D_TARGAHandler.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace Vantor3D {

// State owned by the manager: cached images by name, the handlers, which it deletes on
// destruction, and the search paths, tried in insertion order.
class ImageManagerData {
public:
    std::map<std::string, Ptr<Image>> m_cache;
    std::vector<ImageHandler*> m_handlers;
    std::vector<Path> m_searchPaths;
};

namespace {

// The manager points a handler at a stream only for the one call.
class StreamBinding {
public:
    StreamBinding(ImageHandler* handler, std::istream* input, std::ostream* output) : m_handler(handler)
    {
        m_handler->setInputStream(input);
        m_handler->setOutputStream(output);
    }
    StreamBinding(const StreamBinding&) = delete;
    StreamBinding& operator=(const StreamBinding&) = delete;
    // Clears both pointers even when the handler throws, so no handler keeps a pointer to a stream
    // that is a local of loadImage or writeImage.
    ~StreamBinding()
    {
        m_handler->setInputStream(nullptr);
        m_handler->setOutputStream(nullptr);
    }

private:
    ImageHandler* m_handler;
};

}

ImageManager& ImageManager::getInstance()
{
    // Function-local static, created on the first call.
    static ImageManager instance;
    return instance;
}

ImageManager::ImageManager() : m_data(new ImageManagerData())
{
    LogMessage("Creating image manager");
    addHandler(new JPEGHandler());
    addHandler(new TARGAHandler());
    addHandler(new PNGHandler());
}

ImageManager::~ImageManager()
{
    std::for_each(m_data->m_handlers.begin(), m_data->m_handlers.end(), DeletePointer<ImageHandler>);
    delete m_data;
}

Ptr<Image> ImageManager::loadImage(const std::string& fileName)
{
    LogMessage("Loading image " + fileName);
    // The name is tried as given first, then under each search path in order; path ends as the
    // last attempt, which is the opened file on success.
    std::string path = fileName;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    for (size_t i = 0; !file.is_open() && i < m_data->m_searchPaths.size(); ++i) {
        // Joined by plain concatenation: no separator is inserted between the search path text and
        // the file name.
        path = m_data->m_searchPaths[i].toString() + fileName;
        file.open(path, std::ios::in | std::ios::binary);
    }
    if (!file.is_open()) {
        LogMessage("Unable to open file " + fileName);
        return Ptr<Image>();
    }
    // Opening comes before the handler lookup, so a missing file with an unsupported extension
    // logs only the open failure.
    ImageHandler* handler = findHandler(fileName);
    if (!handler) {
        LogMessage("Unable to load image " + fileName);
        return Ptr<Image>();
    }
    Ptr<Image> image(new Image());
    {
        // Scoped so the handler's stream pointer is cleared before the file closes.
        StreamBinding binding(handler, &file, nullptr);
        ReadingFile(path, [&] { handler->readImage(*image); });
    }
    file.close();
    // Named after the requested file name, not the resolved path.
    image->setName(fileName);
    return image;
}

Ptr<Image> ImageManager::loadImageAs(const std::string& fileName, int32_t type)
{
    Ptr<Image> image = loadImage(fileName);
    // Conversion errors, such as asking for the palette type, propagate as exceptions, while a
    // missing file still gives an empty Ptr.
    if (image)
        image->convert(type);
    return image;
}

Ptr<Image> ImageManager::createImage(const std::string& name, int32_t width, int32_t height, int32_t type)
{
    LogMessage("Creating image " + name + " dimensions: " + std::to_string(width) + "x" + std::to_string(height));
    Ptr<Image> image(new Image(width, height, type));
    image->setName(name);
    return image;
}

bool ImageManager::writeImage(Ptr<Image> image, const std::string& fileName)
{
    // Checked before anything is created, so an unsupported extension never touches the file
    // system.
    ImageHandler* handler = findHandler(fileName);
    if (!handler) {
        LogMessage("Cannot handle image " + fileName);
        return false;
    }
    LogMessage("Writing image to file " + fileName);
    // Encoded in memory first: a handler that fails leaves no truncated file behind.
    std::ostringstream encoded(std::ios::out | std::ios::binary);
    {
        StreamBinding binding(handler, nullptr, &encoded);
        // A throw from the handler propagates from here, before the target file is opened.
        handler->writeImage(*image);
    }
    std::ofstream file(fileName, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        LogMessage("Unable to create file " + fileName);
        return false;
    }
    const std::string bytes = encoded.str();
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    // fail() after close catches both a short write and a failing close.
    if (file.fail()) {
        LogMessage("Unable to write file " + fileName);
        return false;
    }
    return true;
}

void ImageManager::addImage(Ptr<Image> image)
{
    const std::string name = image->getName();
    // Requires a name not yet cached; lookup gives an empty Ptr for absent names.
    V3D_ENFORCE(!lookup(name), "The image name is not unique");
    LogMessage("Adding image " + name + " to the image cache");
    m_data->m_cache[name] = image;
}

Ptr<Image> ImageManager::lookup(const std::string& name) const
{
    const auto found = m_data->m_cache.find(name);
    // Uses find rather than operator[], which would insert an empty entry for an absent name.
    return found == m_data->m_cache.end() ? Ptr<Image>() : found->second;
}

void ImageManager::clearCache()
{
    LogMessage("Clearing image cache");
    m_data->m_cache.clear();
}

void ImageManager::addSearchPath(const Path& path)
{
    m_data->m_searchPaths.push_back(path);
}

void ImageManager::clearSearchPaths()
{
    m_data->m_searchPaths.clear();
}

void ImageManager::addHandler(ImageHandler* handler)
{
    m_data->m_handlers.push_back(handler);
}

ImageHandler* ImageManager::findHandler(const std::string& fileName) const
{
    // The extension is the text after the last dot, or the whole name when there is none, then
    // lower-cased; "Textures/Wall.PNG" gives "png" and "archive.tar.gz" gives "gz".
    const std::string::size_type dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The first match in registration order wins.
    for (ImageHandler* handler : m_data->m_handlers)
        if (handler->canHandle(extension))
            return handler;
    return nullptr;
}

}
