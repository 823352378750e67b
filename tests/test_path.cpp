/*
 * Checks how Path splits text on its separator and joins it back: empty components are kept,
 * toString ends every component with the separator, the extension runs from the first dot, and an
 * empty Path throws where a last component is needed.
 */
#include "V3D_ExceptionBase.h"
#include "V3D_Path.h"

#include <gtest/gtest.h>

using namespace Vantor3D;

TEST(Path, ParsingTable)
{
    const struct {
        const char* text;
        std::vector<std::string> components;
        const char* joined;
    } cases[] = {
        {"./scenes/spike/spike.xml", {".", "scenes", "spike", "spike.xml"}, "./scenes/spike/spike.xml/"},
        {"", {""}, "/"},
        {"/data/x", {"", "data", "x"}, "/data/x/"},
        {"a//b", {"a", "", "b"}, "a//b/"},
        {"dir/", {"dir", ""}, "dir//"},
    };
    // Leading, doubled and trailing separators all become empty components, and even empty text
    // gives one, which toString writes back as a bare separator.
    for (const auto& c : cases) {
        Path path(c.text);
        EXPECT_EQ(path.getComponents(), c.components) << c.text;
        EXPECT_EQ(path.toString(), c.joined) << c.text;
    }
}

TEST(Path, DirectoryTextTakesFileNames)
{
    Path scene("./scenes/bot/bot.xml");
    // Dropping the file name leaves text ending in '/', so a sibling file name can be appended as
    // is.
    scene.removeLastComponent();
    EXPECT_EQ(scene.toString() + "GeoSphere02.surf", "./scenes/bot/GeoSphere02.surf");
    Path textures("./textures");
    EXPECT_EQ(textures.toString(), "./textures/");
    Path reparsed(textures.toString());
    // The trailing separator parses back as a third, empty component.
    EXPECT_EQ(reparsed.getComponents().size(), 3u);
    EXPECT_EQ(reparsed.getLastComponent(), "");
}

TEST(Path, ExtensionStartsAtFirstDot)
{
    Path archive("x/archive.tar.gz");
    // "archive.tar.gz" gives "tar.gz", not "gz", and removeExtension cuts at that same dot.
    EXPECT_EQ(archive.getExtension(), "tar.gz");
    archive.removeExtension();
    EXPECT_EQ(archive.getLastComponent(), "archive");
    Path plain("x/readme");
    EXPECT_EQ(plain.getExtension(), "");
    plain.removeExtension();
    EXPECT_EQ(plain.getLastComponent(), "readme");
}

TEST(Path, EmptyPathRefusesLastComponent)
{
    // Built from the separator alone, the path has no components at all.
    Path empty('/');
    EXPECT_EQ(empty.toString(), "");
    EXPECT_NO_THROW(empty.removeLastComponent());
    try {
        empty.getLastComponent();
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_NE(std::string(e.what()).find("Enforcement '!m_components.empty()' failed with message "
                                              "'No path components'"),
                  std::string::npos);
    }
    EXPECT_THROW(empty.setLastComponent("x"), GeneralException);
    EXPECT_THROW(empty.getExtension(), GeneralException);
}

TEST(Path, AppendAssignAndParse)
{
    Path path("a/b");
    path.append("c");
    path.append(Path("d/e"));
    EXPECT_EQ(path.toString(), "a/b/c/d/e/");
    EXPECT_EQ((Path("x") + Path("y")).toString(), "x/y/");
    path.parse("f");
    // parse adds to the existing components, making six, while assign replaces them.
    EXPECT_EQ(path.getComponents().size(), 6u);
    path.assign("g");
    EXPECT_EQ(path.toString(), "g/");
    path.setLastComponent("h");
    EXPECT_EQ(path.toString(), "h/");
    Path backslash("c:\\dir\\file", '\\');
    EXPECT_EQ(backslash.toString(), "c:\\dir\\file\\");
}
