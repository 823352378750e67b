/*
 * Checks that Serializer and Deserializer carry values through XML text and back. Writing goes
 * through an element stack opened with beginElement, and the text is taken after writeDocument. A
 * Deserializer parses its stream when built and is walked the same way, with beginElement and
 * endElement moving a current element. Readers return false for an absent key, either leaving the
 * target alone or storing a given default, and throw GeneralException for text that does not
 * convert strictly. Serializable objects pass through writeObject and readObject, which call their
 * own serialize and deserialize.
 */
#include "V3D_Serializable.h"
#include "V3D_Serialization.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Vantor3D;
using ::testing::HasSubstr;

namespace {

// Written and read as its integer value: MODE_C becomes "2" and MODE_B becomes "1".
enum Mode { MODE_A, MODE_B, MODE_C };

// Covers each form once: name and count as attributes, position as a child element, script as
// CDATA. On reading, a missing NAME leaves "unset" and a missing COUNT becomes 7; the last test
// relies on both.
struct Item : Serializable {
    std::string name = "unset";
    int count = 0;
    Vector3 position;
    std::string script;
    void serialize(Serializer& s) override
    {
        s.setAttribute("NAME", name);
        s.setAttribute("COUNT", count);
        s.writeValue("POSITION", position);
        s.writeCDATA(script);
    }
    void deserialize(Deserializer& d) override
    {
        d.getAttribute("NAME", name);
        d.getAttribute("COUNT", count, 7);
        d.readValue("POSITION", position);
        d.readCDATA(script);
    }
};

// Wraps whatever build writes in a root element E and returns the finished text. build runs
// between beginElement and endElement, so any attributes it sets land on E.
template <typename Build> std::string Written(Build build)
{
    std::ostringstream out;
    Serializer s(out);
    s.beginElement("E");
    build(s);
    s.endElement();
    s.writeDocument();
    return out.str();
}

// Turns a thrown ExceptionBase into its message so tests can match substrings. Any other exception
// propagates, and no throw at all gives "no error".
std::string Failure(void (*action)())
{
    try {
        action();
    } catch (const ExceptionBase& e) {
        return e.what();
    }
    return "no error";
}

}

TEST(Serialization, AttributeAndTextForms)
{
    const char* cString = "c string";
    const std::string text = Written([&](Serializer& s) {
        s.setAttribute("F1", 0.1f);
        s.setAttribute("F2", 100.0f);
        s.setAttribute("F3", 1234567.0f);
        s.setAttribute("F4", 0.5f);
        s.setAttribute("I", -3);
        s.setAttribute("U", 4294967295u);
        s.setAttribute("UL", 5000000000ul);
        s.setAttribute("C", char(65));
        s.setAttribute("B1", true);
        s.setAttribute("B0", false);
        s.setAttribute("S", std::string("a b"));
        s.setAttribute("L", "literal");
        s.setAttribute("P", cString);
        s.setAttribute("EN", MODE_C);
        s.writeValue("VF", 2.5f);
        s.writeValue("VB", true);
        s.writeValue("VS", std::string("word"));
        s.writeValue("VU", 42ul);
        s.writeValue("VE", MODE_B);
    });
    // Floats keep six significant digits, so 1234567 becomes 1.23457e+06. A char is written as the
    // character. Bool attributes read true/false, but bool values read 1/0. 4294967295u is written
    // as -1 yet reads back into an unsigned as 4294967295.
    EXPECT_EQ(text,
              "<E F1=\"0.1\" F2=\"100\" F3=\"1.23457e+06\" F4=\"0.5\" I=\"-3\" U=\"-1\" UL=\"5000000000\" C=\"A\" "
              "B1=\"true\" B0=\"false\" S=\"a b\" L=\"literal\" P=\"c string\" EN=\"2\">\n"
              "  <VF>2.5</VF>\n"
              "  <VB>1</VB>\n"
              "  <VS>word</VS>\n"
              "  <VU>42</VU>\n"
              "  <VE>1</VE>\n"
              "</E>\n");

    std::istringstream in(text);
    Deserializer d(in);
    // Index 0 at the root. Attributes may then be read in any order, and not all of them need be
    // read.
    ASSERT_TRUE(d.beginElement("E", 0));
    float f = 0;
    int i = 0;
    unsigned u = 0;
    unsigned long ul = 0;
    bool b = false;
    std::string s;
    EXPECT_TRUE(d.getAttribute("F1", f));
    EXPECT_FLOAT_EQ(f, 0.1f);
    EXPECT_TRUE(d.getAttribute("I", i));
    EXPECT_EQ(i, -3);
    EXPECT_TRUE(d.getAttribute("U", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_TRUE(d.getAttribute("UL", ul));
    EXPECT_EQ(ul, 5000000000ul);
    EXPECT_TRUE(d.getAttribute("B1", b));
    EXPECT_TRUE(b);
    // The default true is ignored because B0 is present.
    EXPECT_TRUE(d.getAttribute("B0", b, true));
    EXPECT_FALSE(b);
    EXPECT_TRUE(d.getAttribute("S", s));
    EXPECT_EQ(s, "a b");
    EXPECT_TRUE(d.readValue("VF", f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(d.readValue("VB", b, false));
    EXPECT_TRUE(b);
    EXPECT_TRUE(d.readValue("VS", s, std::string("x")));
    EXPECT_EQ(s, "word");
    EXPECT_TRUE(d.readValue("VU", ul, 0ul));
    EXPECT_EQ(ul, 42ul);
    // The first endElement closes E; with the stack now empty, the second returns false.
    EXPECT_TRUE(d.endElement());
    EXPECT_FALSE(d.endElement());
}

TEST(Serialization, MissingKeysAndDefaults)
{
    std::istringstream in("<E><V/></E>");
    Deserializer d(in);
    ASSERT_TRUE(d.beginElement("E"));
    int i = 9;
    float f = 1.5f;
    bool b = false;
    unsigned long ul = 3;
    std::string s = "keep";
    // Without a default, a missing key returns false and leaves the target as it was.
    EXPECT_FALSE(d.getAttribute("NONE", i));
    EXPECT_EQ(i, 9);
    EXPECT_FALSE(d.getAttribute("NONE", s));
    EXPECT_EQ(s, "keep");
    // With a default, the target takes that default and the call still returns false. The int
    // default 2 becomes 2.0f.
    EXPECT_FALSE(d.getAttribute("NONE", i, 4));
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(d.getAttribute("NONE", f, 2));
    EXPECT_EQ(f, 2.0f);
    EXPECT_FALSE(d.getAttribute("NONE", b, true));
    EXPECT_TRUE(b);
    EXPECT_FALSE(d.getAttribute("NONE", ul, 8ul));
    EXPECT_EQ(ul, 8ul);
    EXPECT_FALSE(d.readValue("NONE", f));
    EXPECT_EQ(f, 2.0f);
    EXPECT_FALSE(d.readValue("NONE", s, std::string("dflt")));
    EXPECT_EQ(s, "dflt");
    EXPECT_FALSE(d.readValue("NONE", b, false));
    EXPECT_FALSE(b);
    EXPECT_FALSE(d.readValue("NONE", ul, 11ul));
    EXPECT_EQ(ul, 11ul);
    Vector3 v(1, 2, 3);
    EXPECT_FALSE(d.readValue("NONE", v));
    EXPECT_EQ(v.y(), 2.0f);
    // hasElement looks among E's children: V exists and W does not.
    EXPECT_TRUE(d.hasElement("V"));
    EXPECT_FALSE(d.hasElement("W"));
    // An element without text has no value to give.
    EXPECT_THROW(d.readValue("V", f), GeneralException);
    EXPECT_THROW(d.readValue("V", s, std::string()), GeneralException);
    // A failed read leaves E current, so later calls still work.
    EXPECT_EQ(d.currentElement()->getName(), "E");
    std::string cdata = "unchanged";
    // E has no CDATA, so the call returns false and the string keeps its value.
    EXPECT_FALSE(d.readCDATA(cdata));
    EXPECT_EQ(cdata, "unchanged");
}

// Conversions accept trailing whitespace ("5  " gives 5) but reject leading whitespace, trailing
// junk, a second number and empty text. Bools accept only "1" or "0".
TEST(Serialization, FromStringIsStrict)
{
    EXPECT_FLOAT_EQ(fromString<float>("1.5"), 1.5f);
    EXPECT_EQ(fromString<int>("-3"), -3);
    EXPECT_EQ(fromString<int>("5  "), 5);
    EXPECT_EQ(fromString<unsigned long>("12"), 12ul);
    EXPECT_TRUE(fromString<bool>("1"));
    EXPECT_FALSE(fromString<bool>("0"));
    EXPECT_EQ(toString(char(65)), "A");
    for (const char* bad : {" 5", "", "abc", "1.5x", "1 2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(fromString<float>(bad), GeneralException);
    }
    EXPECT_THROW(fromString<int>("1.5"), GeneralException);
    EXPECT_THROW(fromString<bool>("true"), GeneralException);
    EXPECT_THROW(fromString<bool>("2"), GeneralException);
    try {
        fromString<int>(" 5");
    } catch (const GeneralException& e) {
        EXPECT_STREQ(e.what(), "General exception");
    }
    std::istringstream in("<E I=\" 5\"/>");
    Deserializer d(in);
    d.beginElement("E");
    int i = 0;
    // The same rule holds through getAttribute, which throws instead of returning false and leaves
    // i at 0.
    EXPECT_THROW(d.getAttribute("I", i), GeneralException);
    EXPECT_EQ(i, 0);
}

// Composite values become empty elements with one attribute per component. Matrix entries are
// named M<row><col>, and set(1, ..., 9) fills them in that order, so M01=2 and M10=4.
TEST(Serialization, CompositeValues)
{
    Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16.5f);
    Matrix3 m3;
    m3.set(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const std::string text = Written([&](Serializer& s) {
        s.writeValue("V3", Vector3(1, 2, 3));
        s.writeValue("V4", Vector4(1, 2, 3, 4));
        s.writeValue("C3", Color3(0.1f, 0.2f, 0.3f));
        s.writeValue("C4", Color4(0.1f, 0.2f, 0.3f, 1));
        s.writeValue("T2", TexCoord2(0.5f, 1));
        s.writeValue("T3", TexCoord3(1, 2, 3));
        s.writeValue("M3", m3);
        s.writeValue("M4", m);
    });
    EXPECT_THAT(text, HasSubstr("  <V3 X=\"1\" Y=\"2\" Z=\"3\"/>\n"));
    EXPECT_THAT(text, HasSubstr("  <V4 X=\"1\" Y=\"2\" Z=\"3\" W=\"4\"/>\n"));
    EXPECT_THAT(text, HasSubstr("  <C3 R=\"0.1\" G=\"0.2\" B=\"0.3\"/>\n"));
    EXPECT_THAT(text, HasSubstr("  <C4 R=\"0.1\" G=\"0.2\" B=\"0.3\" A=\"1\"/>\n"));
    EXPECT_THAT(text, HasSubstr("  <T2 U=\"0.5\" V=\"1\"/>\n"));
    EXPECT_THAT(text, HasSubstr("  <T3 U=\"1\" V=\"2\" W=\"3\"/>\n"));
    EXPECT_THAT(text, HasSubstr("<M3 M00=\"1\" M01=\"2\" M02=\"3\" M10=\"4\" M11=\"5\" M12=\"6\" M20=\"7\" M21=\"8\" "
                                "M22=\"9\"/>"));
    EXPECT_THAT(text, HasSubstr("<M4 M00=\"1\" M01=\"2\" M02=\"3\" M03=\"4\" M10=\"5\" M11=\"6\" M12=\"7\" M13=\"8\" "
                                "M20=\"9\" M21=\"10\" M22=\"11\" M23=\"12\" M30=\"13\" M31=\"14\" M32=\"15\" "
                                "M33=\"16.5\"/>"));

    std::istringstream in(text);
    Deserializer d(in);
    d.beginElement("E");
    Vector4 v4;
    Color3 c3;
    Color4 c4;
    TexCoord2 t2;
    TexCoord3 t3;
    Matrix3 r3;
    Matrix4 r4;
    EXPECT_TRUE(d.readValue("V4", v4));
    EXPECT_TRUE(d.readValue("C3", c3));
    EXPECT_TRUE(d.readValue("C4", c4));
    EXPECT_TRUE(d.readValue("T2", t2));
    EXPECT_TRUE(d.readValue("T3", t3));
    EXPECT_TRUE(d.readValue("M3", r3));
    EXPECT_TRUE(d.readValue("M4", r4));
    EXPECT_EQ(v4.w(), 4.0f);
    EXPECT_FLOAT_EQ(c3.b(), 0.3f);
    EXPECT_FLOAT_EQ(c4.g(), 0.2f);
    EXPECT_EQ(t2.u(), 0.5f);
    EXPECT_EQ(t3.w(), 3.0f);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(r3.begin()[k], m3.begin()[k]);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(r4.begin()[k], m.begin()[k]);

    // Components missing from the element keep their old values: y stays 2 while x and z are
    // replaced.
    std::istringstream partial("<E><P X=\"5\" Z=\"6\"/></E>");
    Deserializer p(partial);
    p.beginElement("E");
    Vector3 v(1, 2, 3);
    EXPECT_TRUE(p.readValue("P", v));
    EXPECT_EQ(v.x(), 5.0f);
    EXPECT_EQ(v.y(), 2.0f);
    EXPECT_EQ(v.z(), 6.0f);
}

// beginElement(name, index) enters the index-th child with that name, skipping others such as X.
// If it fails, the current element stays where it was.
TEST(Serialization, ElementNavigation)
{
    std::istringstream in("<SCENE I=\"0\"><NODE I=\"0\"/><X/><NODE I=\"1\"/><NODE I=\"2\"/><NODE I=\"3\"/></SCENE>"
                          "<SCENE I=\"1\"/>");
    Deserializer d(in);
    // Before any beginElement the stack is empty, so currentElement throws.
    EXPECT_THROW(d.currentElement(), GeneralException);
    int i = -1;
    ASSERT_TRUE(d.beginElement("SCENE", 1));  // the index does not count at the root
    d.getAttribute("I", i);
    EXPECT_EQ(i, 0);
    // Index 3 counts only NODE children, skipping X, and lands on I=3.
    ASSERT_TRUE(d.beginElement("NODE", 3));
    d.getAttribute("I", i);
    EXPECT_EQ(i, 3);
    d.endElement();
    EXPECT_FALSE(d.beginElement("NODE", 4));
    EXPECT_EQ(d.currentElement()->getName(), "SCENE");
    int visited = 0;
    // Entering and leaving each NODE in turn counts all four of them.
    while (d.beginElement("NODE", visited)) {
        ++visited;
        d.endElement();
    }
    EXPECT_EQ(visited, 4);
}

// Each misuse is matched by a substring of its message. The cases are reading or writing with an
// empty element stack, a stream that has already failed when the reader or writer is built, and
// unbalanced input, which fails inside the constructor.
TEST(Serialization, EmptyStackAndStreamErrors)
{
    EXPECT_THAT(Failure([] {
                    std::istringstream in("<A/>");
                    Deserializer d(in);
                    std::string text;
                    d.readCDATA(text);
                }),
                HasSubstr("'Element stack is empty. Unable to deserialize.'"));
    EXPECT_THAT(Failure([] {
                    std::istringstream in("<A/>");
                    Deserializer d(in);
                    std::vector<uint8_t> bytes;
                    d.readCDATA(bytes);
                }),
                HasSubstr("'Element stack is empty. Unable to deserialize.'"));
    EXPECT_THAT(Failure([] {
                    std::ostringstream out;
                    Serializer s(out);
                    s.setAttribute("A", 1);
                }),
                HasSubstr("'Element stack is empty. Unable to deserialize.'"));
    EXPECT_THAT(Failure([] {
                    // Opening a file that does not exist leaves the stream failed, and the
                    // constructor checks for that.
                    std::ifstream missing("no/such/file.xml");
                    Deserializer d(missing);
                }),
                HasSubstr("failed with message 'Invalid input stream state'"));
    EXPECT_THAT(Failure([] {
                    std::ostringstream out;
                    out.setstate(std::ios::badbit);
                    Serializer s(out);
                }),
                HasSubstr("failed with message 'Invalid output stream state'"));
    EXPECT_THAT(Failure([] {
                    std::istringstream in("<A>");
                    Deserializer d(in);
                }),
                HasSubstr("Parse error"));
    // Text of more than one word cannot come back as one value: the writer refuses it.
    EXPECT_THROW(Written([](Serializer& s) { s.writeValue("S", std::string("two words")); }), GeneralException);
}

// Writes an Item, then three times reads it back, checks its fields and writes it again, expecting
// identical text each time. The script holds "]]", ">" and newlines to exercise CDATA.
TEST(Serialization, ObjectsAndCDATASurviveCycles)
{
    Item item;
    item.name = "first";
    item.count = 3;
    item.position = Vector3(1, -2, 0.25f);
    item.script = "line one\n  a[i] = b[j] ]] >\n";
    std::string text;
    {
        std::ostringstream out;
        Serializer s(out);
        s.writeObject("ITEM", item);
        s.writeDocument();
        text = out.str();
    }
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::istringstream in(text);
        Deserializer d(in);
        Item back;
        ASSERT_TRUE(d.readObject("ITEM", back));
        // After ITEM there is no OTHER element, so readObject returns false.
        EXPECT_FALSE(d.readObject("OTHER", back));
        EXPECT_EQ(back.name, "first");
        EXPECT_EQ(back.count, 3);
        EXPECT_EQ(back.position.z(), 0.25f);
        EXPECT_EQ(back.script, item.script);
        std::ostringstream out;
        Serializer s(out);
        s.writeObject("ITEM", back);
        s.writeDocument();
        EXPECT_EQ(out.str(), text);
    }
    // An empty ITEM still reads, and its fields fall back to Item's own defaults.
    std::istringstream defaults("<ITEM/>");
    Deserializer d(defaults);
    Item fresh;
    ASSERT_TRUE(d.readObject("ITEM", fresh));
    EXPECT_EQ(fresh.name, "unset");
    EXPECT_EQ(fresh.count, 7);
}
