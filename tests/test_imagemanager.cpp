/*
 * Checks ImageManager end to end through real files: choosing a decoder or encoder by extension,
 * loading from the working directory and then from search paths, writing images and reading them
 * back, how failures surface, and the named-image cache. Each test builds fixture files with the
 * shared helpers, calls the manager, then compares pixels and the engine's log text. Encoders and
 * decoders meet only through files on disk. The fixture gives each test an empty directory and its
 * own engine, so log.txt holds only that test's lines.
 */
#include "EngineTestAccess.h"
#include "ExpectThrow.h"
#include "ImageFixtures.h"
#include "V3D_ExceptionBase.h"
#include "V3D_ImageManager.h"
#include "V3D_JPEGHandler.h"
#include "V3D_PNGHandler.h"
#include "V3D_TARGAHandler.h"

#include <png.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vantor3D;
using namespace Fixtures;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

// Copies getSize() bytes from getData(), so images can be compared byte for byte with plain Bytes
// values.
Bytes Pixels(const Image& image)
{
    return Bytes(image.getData(), image.getData() + image.getSize());
}

// Each test runs in a directory of its own with a fresh engine (and so a fresh "log.txt"),
// since other test programs write their logs beside this one.
class ImageManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so TearDown can return to the starting directory; the next test's directory is
        // built relative to it.
        m_home = fs::current_path();
        const fs::path dir = m_home / "imagemanager_files" /
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes what an earlier run of the same test left, so stale files cannot satisfy a load.
        fs::remove_all(dir);
        fs::create_directories(dir / "textures");
        fs::create_directories(dir / "maps");
        // Must come before the engine is created, so the engine's log.txt is written inside the
        // per-test directory.
        fs::current_path(dir);
        m_engine.reset(new TestEngine());
        m_manager.reset(new ImageManager());
    }

    void TearDown() override
    {
        // Torn down in reverse order of creation, and only then is the working directory restored.
        m_manager.reset();
        m_engine.reset();
        fs::current_path(m_home);
    }

    std::string log() const { return ReadFile("log.txt"); }

    fs::path m_home;
    ScopedPtr<TestEngine> m_engine;
    ScopedPtr<ImageManager> m_manager;
};

// Twelve bytes hold a 2x2 image at three bytes per pixel; createImage with format 4 is filled from
// it below.
const Bytes RGB_2X2 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

}

TEST_F(ImageManagerTest, HandlersInOrderAndExtensionsLowerCased)
{
    EXPECT_THAT(log(), HasSubstr("[CORE] Creating image manager\n"));
    // The extension is what follows the last dot, lower-cased: "x.y.Targa" picks the TARGA handler
    // and "a.png." has an empty extension, so nothing matches. A name with no dot is matched as a
    // whole, so "ping" finds PNG while "archive" finds nothing.
    EXPECT_NE(dynamic_cast<JPEGHandler*>(m_manager->findHandler("a.jpg")), nullptr);
    EXPECT_NE(dynamic_cast<JPEGHandler*>(m_manager->findHandler("a.JPEG")), nullptr);
    EXPECT_NE(dynamic_cast<TARGAHandler*>(m_manager->findHandler("maps/x.y.Targa")), nullptr);
    EXPECT_NE(dynamic_cast<PNGHandler*>(m_manager->findHandler("Stone.PNG")), nullptr);
    EXPECT_NE(dynamic_cast<PNGHandler*>(m_manager->findHandler("ping")), nullptr);  // the whole name
    EXPECT_EQ(m_manager->findHandler("archive"), nullptr);
    EXPECT_EQ(m_manager->findHandler("a.gif"), nullptr);
    EXPECT_EQ(m_manager->findHandler("a.png."), nullptr);
    // getInstance returns the same object on every call.
    EXPECT_EQ(&ImageManager::getInstance(), &ImageManager::getInstance());
}

TEST_F(ImageManagerTest, LoadsFromTheWorkingDirectoryThenTheSearchPathsInOrder)
{
    WriteFile("Stone.PNG", EncodePNG(2, 2, {PNG_COLOR_TYPE_RGB}, RGB_2X2));
    Ptr<Image> stone = m_manager->loadImage("Stone.PNG");
    ASSERT_TRUE(stone);
    // The image's name is the name passed in, not the path at which the file was found.
    EXPECT_EQ(stone->getName(), "Stone.PNG");
    EXPECT_EQ(Pixels(*stone), RGB_2X2);

    m_manager->addSearchPath(Path("./textures"));
    m_manager->addSearchPath(Path("./maps"));
    WriteFile("maps/bump.tga", TargaFile(2, 1, 1, 24, {3, 2, 1}));
    Ptr<Image> bump = m_manager->loadImage("bump.tga");
    ASSERT_TRUE(bump);
    EXPECT_EQ(bump->getName(), "bump.tga");
    // The file holds 3,2,1 and the image holds 1,2,3, so each TARGA pixel's byte order is reversed
    // on load.
    EXPECT_EQ(Pixels(*bump), Bytes({1, 2, 3}));

    // The first search path wins over the second.
    WriteFile("textures/bump.tga", TargaFile(2, 1, 1, 24, {30, 20, 10}));
    EXPECT_EQ(Pixels(*m_manager->loadImage("bump.tga")), Bytes({10, 20, 30}));

    // A read-only file is loaded.
    WriteFile("maps/locked.jpg", EncodeJPEG(8, 8, 3, Gradient(8, 8, 3)));
    ::chmod("maps/locked.jpg", S_IRUSR);
    Ptr<Image> locked = m_manager->loadImage("locked.jpg");
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->getFormat(), 2);

    m_manager->clearSearchPaths();
    // With no search paths, only the working directory is tried, and bump.tga exists only under
    // maps and textures.
    EXPECT_FALSE(m_manager->loadImage("bump.tga"));
    EXPECT_THAT(log(), HasSubstr("[CORE] Loading image bump.tga\n[CORE] Unable to open file bump.tga\n"));
}

TEST_F(ImageManagerTest, FilesWithoutAHandlerGiveNothing)
{
    WriteFile("archive", "PK whatever");
    // The file exists but has no handler, which logs "Unable to load image"; a missing file logs
    // "Unable to open file" instead.
    EXPECT_FALSE(m_manager->loadImage("archive"));
    EXPECT_THAT(log(), HasSubstr("[CORE] Loading image archive\n[CORE] Unable to load image archive\n"));
    EXPECT_FALSE(m_manager->loadImage("missing.png"));
    EXPECT_THAT(log(), HasSubstr("[CORE] Unable to open file missing.png\n"));
    // Decoder errors reach the caller.
    WriteFile("broken.png", "\x89PNG\r\n\x1a\n");
    // Decoder failures are not turned into a null result; the exception propagates out of
    // loadImage.
    EXPECT_THROW(m_manager->loadImage("broken.png"), GeneralException);
    WriteFile("fake.png", "GIF89a");
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_manager->loadImage("fake.png"); }, "Not a PNG file"));
}

TEST_F(ImageManagerTest, WritesPNGAndTargaThatLoadBack)
{
    // createImage only allocates and names the image; the cache test shows it does not add the
    // image to the cache.
    Ptr<Image> shot = m_manager->createImage("shot", 2, 2, 4);
    EXPECT_EQ(shot->getName(), "shot");
    EXPECT_EQ(shot->getWidth(), 2);
    std::memcpy(shot->getData(), RGB_2X2.data(), RGB_2X2.size());
    EXPECT_THAT(log(), HasSubstr("[CORE] Creating image shot dimensions: 2x2\n"));

    ASSERT_TRUE(m_manager->writeImage(shot, "shot0.png"));
    EXPECT_THAT(log(), HasSubstr("[CORE] Writing image to file shot0.png\n"));
    EXPECT_EQ(Pixels(*m_manager->loadImage("shot0.png")), RGB_2X2);

    ASSERT_TRUE(m_manager->writeImage(shot, "shot0.TGA"));
    // Writing picks the handler from an upper-case ".TGA" too, and the TARGA round trip gives the
    // original RGB bytes back.
    EXPECT_EQ(Pixels(*m_manager->loadImage("shot0.TGA")), RGB_2X2);

    Ptr<Image> asBGRA = m_manager->loadImageAs("shot0.png", 3);
    EXPECT_EQ(asBGRA->getFormat(), 3);
    // Format 3 reorders each RGB pixel and adds a zero fourth byte: 1,2,3 becomes 3,2,1,0.
    EXPECT_EQ(Pixels(*asBGRA), Bytes({3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0, 12, 11, 10, 0}));
    EXPECT_FALSE(m_manager->loadImageAs("none.png", 3));
}

TEST_F(ImageManagerTest, FailedWritesLeaveExistingFilesAlone)
{
    Ptr<Image> rgb = m_manager->createImage("rgb", 2, 2, 4);
    WriteFile("photo.jpg", "old photo");
    // The JPEG handler refuses to write before the target file is touched, so the old content
    // survives and no new file is created.
    EXPECT_TRUE(ThrowsWith<NotImplementedException>([&] { m_manager->writeImage(rgb, "photo.jpg"); },
                                                    "does not support writing"));
    EXPECT_EQ(ReadFile("photo.jpg"), "old photo");
    EXPECT_THROW(m_manager->writeImage(rgb, "new.jpg"), NotImplementedException);
    EXPECT_FALSE(fs::exists("new.jpg"));
}

TEST_F(ImageManagerTest, WriteFailuresAreReportedNotSwallowed)
{
    Ptr<Image> rgb = m_manager->createImage("rgb", 2, 2, 4);
    Ptr<Image> bgra = m_manager->createImage("bgra", 2, 2, 3);
    Ptr<Image> grey = m_manager->createImage("grey", 2, 2, 6);
    WriteFile("keep.png", "old png");
    WriteFile("keep.tga", "old tga");
    // Pixel-format checks run before the file is opened, which is why keep.png and keep.tga still
    // hold their old content.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_manager->writeImage(bgra, "keep.png"); }, "Unsupported pixel format"));
    EXPECT_TRUE(ThrowsWith<NotImplementedException>([&] { m_manager->writeImage(grey, "keep.tga"); },
                                                    "Cannot write 8-bit targa image"));
    EXPECT_EQ(ReadFile("keep.png"), "old png");
    EXPECT_EQ(ReadFile("keep.tga"), "old tga");

    // Without a handler, writeImage returns false and logs before the "Writing image" line, so the
    // handler is looked up first.
    EXPECT_FALSE(m_manager->writeImage(rgb, "picture.bmp"));
    EXPECT_THAT(log(), HasSubstr("[CORE] Cannot handle image picture.bmp\n"));
    EXPECT_THAT(log(), Not(HasSubstr("Writing image to file picture.bmp")));
    // Here the handler is found, but creating the file fails, which gives false rather than an
    // exception.
    EXPECT_FALSE(m_manager->writeImage(rgb, "no/such/dir/out.png"));
    EXPECT_THAT(log(), HasSubstr("[CORE] Writing image to file no/such/dir/out.png\n"
                                 "[CORE] Unable to create file no/such/dir/out.png\n"));
}

TEST_F(ImageManagerTest, CacheOfNamedImages)
{
    Ptr<Image> a = m_manager->createImage("a", 1, 1, 4);
    EXPECT_FALSE(m_manager->lookup("a"));
    m_manager->addImage(a);
    // dumb() gives the raw pointer, so this checks that the very same object comes back.
    EXPECT_EQ(m_manager->lookup("a").dumb(), a.dumb());
    EXPECT_THAT(log(), HasSubstr("[CORE] Adding image a to the image cache\n"));
    // A second image with a name already in the cache is rejected by throwing.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_manager->addImage(m_manager->createImage("a", 2, 2, 4)); },
                                             "The image name is not unique"));
    m_manager->clearCache();
    EXPECT_FALSE(m_manager->lookup("a"));
    EXPECT_THAT(log(), HasSubstr("[CORE] Clearing image cache\n"));
    // loadImage does not fill the cache.
    WriteFile("c.tga", TargaFile(2, 1, 1, 24, {3, 2, 1}));
    m_manager->loadImage("c.tga");
    EXPECT_FALSE(m_manager->lookup("c.tga"));
}
