/*
 * Exercises the XML reader and writer through string streams: Parse feeds text to a fresh
 * XMLParser and returns its document, Write serializes a document, and ParseError turns a thrown
 * ExceptionBase into its text. The cases fix the dialect's grammar (texts split on whitespace,
 * CDATA framing, no declaration or comment outside an element), exact error messages with their
 * line numbers, the writer's indentation and its refusal of content it could not read back, and
 * that documents survive write-read cycles, later changes and the parser they came from.
 */
#include "V3D_XMLParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Vantor3D;
using ::testing::HasSubstr;

namespace {

// The parser gets only a pointer to the stream, so it is set before parse and kept alive by this
// frame until parse returns.
Ptr<XMLDocument> Parse(const std::string& text)
{
    std::istringstream in(text);
    XMLParser parser;
    parser.setInputStream(&in);
    return parser.parse();
}

// Write either puts out the whole document or throws before writing anything, as
// WriterRefusesWhatCannotBeReadBack checks.
std::string Write(const Ptr<XMLDocument>& document)
{
    std::ostringstream out;
    XMLParser parser;
    parser.setOutputStream(&out);
    parser.write(document);
    return out.str();
}

// Gives "no error" when nothing throws, so a HasSubstr check fails with readable text.
std::string ParseError(const std::string& text)
{
    try {
        Parse(text);
    } catch (const ExceptionBase& e) {
        return e.what();
    }
    return "no error";
}

// The string stops at the first zero byte, so it relies on the zero byte the reader appends after
// CDATA data.
std::string CDATAText(const XMLElement* element)
{
    const std::vector<uint8_t>& data = element->getCDATA()->getData();
    return std::string(reinterpret_cast<const char*>(data.data()));
}

}

TEST(XMLParser, ReadsElementsAttributesTextAndCDATA)
{
    // Two top-level elements make two roots; "1.5 -2,7 abc" splits on whitespace into three texts
    // and keeps the comma.
    Ptr<XMLDocument> doc = Parse(
        "<SCENE NAME=\"a b\" EMPTY=\"\">\n"
        "  <NODE TYPE=\"model\"/>\n"
        "  <NODE TYPE=\"camera\">1.5 -2,7 abc</NODE>\n"
        "  <!-- remark -->\n"
        "  <INDICES><![CDATA[\n0 1 2 a[i] ]]></INDICES>\n"
        "</SCENE>\n"
        "<SCENE/>");
    ASSERT_EQ(doc->getRoots().size(), 2u);
    XMLElement* scene = doc->findElement("SCENE");
    EXPECT_EQ(scene->findAttribute("NAME")->getValue(), "a b");
    EXPECT_EQ(scene->findAttribute("EMPTY")->getValue(), "");
    // Attribute names are matched case-sensitively.
    EXPECT_EQ(scene->findAttribute("name"), nullptr);
    EXPECT_EQ(scene->findChild("NODE", 0)->findAttribute("TYPE")->getValue(), "model");
    XMLElement* camera = scene->findChild("NODE", 1);
    ASSERT_EQ(camera->getNumTexts(), 3);
    EXPECT_EQ(camera->getText(0), "1.5");
    EXPECT_EQ(camera->getText(1), "-2,7");
    EXPECT_EQ(camera->getText(2), "abc");
    // The index counts only children with that name; there are two NODE children, so index 2 finds
    // none.
    EXPECT_EQ(scene->findChild("NODE", 2), nullptr);
    ASSERT_EQ(scene->getComments().size(), 1u);
    // A comment's text keeps the spaces inside its delimiters.
    EXPECT_EQ(scene->getComments()[0]->getText(), " remark ");
    // The newline after "<![CDATA[" is the writer's, the zero byte the reader's.
    const std::vector<uint8_t>& data = scene->findChild("INDICES")->getCDATA()->getData();
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("0 1 2 a[i] ") + '\0');
    EXPECT_EQ(doc->getRoots()[1]->getChildren().size(), 0u);
}

TEST(XMLParser, EndOfBufferEndsTheDocument)
{
    // Each input ends right at the end of the buffer, so parsing must stop cleanly there; empty or
    // whitespace-only input gives zero roots rather than an error.
    for (const char* text : {"<A/>", "<A></A>", "<A/><B/>", "<A></A><B x=\"1\"/>", "<R><A/><B/></R>",
                             "<R><A></A><B>t</B></R>", "  \n\t<A/>  "}) {
        SCOPED_TRACE(text);
        Ptr<XMLDocument> doc;
        ASSERT_NO_THROW(doc = Parse(text));
        EXPECT_FALSE(doc->getRoots().empty());
    }
    EXPECT_EQ(Parse("<A/><B/>")->getRoots()[1]->getName(), "B");
    EXPECT_EQ(Parse("<R><A/><B/></R>")->findElement("R")->getChildren().size(), 2u);
    EXPECT_EQ(Parse("")->getRoots().size(), 0u);
    EXPECT_EQ(Parse(" \r\n\t ")->getRoots().size(), 0u);
}

TEST(XMLParser, QuirksOfTheDialect)
{
    // The closing character of an end tag is taken as it comes.
    EXPECT_EQ(Parse("<A>1</A  x")->findElement("A")->getText(0), "1");
    // Whitespace before "/>" is allowed.
    EXPECT_EQ(Parse("<A x=\"1\" />")->findElement("A")->getAttributes().size(), 1u);
    // In "]]]>" the last "]]>" ends the section, so the data is the single "]".
    EXPECT_EQ(CDATAText(Parse("<A><![CDATA[]]]></A>")->findElement("A")), "]");
    // Attribute values keep a raw newline, and a repeated attribute name is kept twice, with
    // findAttribute returning the first.
    Ptr<XMLDocument> doc = Parse("<A v=\"line\nbreak\" v=\"2\"/>");
    EXPECT_EQ(doc->findElement("A")->findAttribute("v")->getValue(), "line\nbreak");
    EXPECT_EQ(doc->findElement("A")->getAttributes().size(), 2u);
}

TEST(XMLParser, ErrorTexts)
{
    // Declarations and comments outside an element fail because '?' and '!' are not name
    // characters; line numbers count from 0, so ten newlines give line '10'.
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"<?xml version=\"1.0\"?><A/>", "Parse error: Element does not begin with a name character."},
        {"<!-- c --><A/>", "Parse error: Element does not begin with a name character."},
        {"<A x=\"1\" >", "Parse error: Only '>' and '/' allowed here."},
        {"<A//>", "Parse error: Only '>' and '/' allowed here."},
        {"<A>a+b</A>", "Parse error: expected '<' or name character."},
        {"<A>", "Parse error: expected '<' or name character."},
        {"<A>\xff</A>", "Parse error: expected '<' or name character."},
        {"<A/>\xff", "Parse error: Expected '<'"},
        {"\xff", "Parse error: Expected '<'"},
        {"x<A/>", "Parse error: Expected '<'"},
        {"<A></ >", "Parse error: expected name character."},
        {"<A></B>", "Parse error: Element tag 'B' does not match with tag 'A'."},
        {"<A><!x></A>", "Parse error: expected '-' or '['."},
        {"<A><!-x--></A>", "Expected '-' after <!-"},
        {"<A><![CDATX[x]]></A>", "CDATX["},
        {"<A x \"1\"/>", "Parse error: Expected '=' token at line '0'."},
        {"\n\n\n\n\n\n\n\n\n\n<A x=1/>", "Parse error: Expected '\"' token after '=' at line '10'."},
        {"<A x=\"1", "End of document reached."},
        {"<A><!-- open", "End of document reached."},
        {"<A><![CDATA[ open", "End of document reached."},
        {"<A></A", "End of document reached."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // The message is expected between single quotes inside what(), while the text around it
        // may vary.
        EXPECT_THAT(ParseError(c.input), HasSubstr(std::string("'") + c.message + "'"));
    }
    EXPECT_THAT(ParseError("<A x=\"1\"\n/>\n<B\ny\n=\n1/>"), HasSubstr("at line '5'"));
}

TEST(XMLParser, NoStreamAndSecondParse)
{
    XMLParser parser;
    // Parsing with no input stream set throws NullPointerException.
    EXPECT_THROW(parser.parse(), NullPointerException);
    std::istringstream in("<A/>");
    XMLParser once;
    once.setInputStream(&in);
    Ptr<XMLDocument> doc = once.parse();
    // A parser keeps the document it made, so a second parse throws, and the first document stays
    // whole.
    try {
        once.parse();
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_THAT(e.what(), HasSubstr("Pointee already exists"));
    }
    EXPECT_EQ(doc->getRoots().size(), 1u);
}

// A stream whose read fails (a folder opened as a file) is no empty document.
TEST(XMLParser, AFailedReadIsAnError)
{
    // Opening "." succeeds but reading from it fails, and parse must report that rather than
    // return the empty document that "" gives.
    std::ifstream folder(".");
    ASSERT_TRUE(folder.is_open());
    XMLParser parser;
    parser.setInputStream(&folder);
    try {
        parser.parse();
        FAIL() << "a folder read as a document";
    } catch (const GeneralException& e) {
        EXPECT_THAT(e.what(), HasSubstr("Exception 'Unable to read the XML input' occured in file"));
    }
}

TEST(XMLParser, WritesExactIndentation)
{
    // Nesting indents by two spaces; a lone text goes right after its tag ("20"), several texts
    // each get a trailing space ("1 2 "), and CDATA gets "  <![CDATA[\n" before its data with the
    // closing tag at column 0.
    Ptr<XMLDocument> doc(new XMLDocument());
    XMLElement* root = doc->addElement("MATERIAL");
    root->addAttribute("NAME", "Chrome");
    root->addChild("SHININESS")->addText("20");
    XMLElement* pair = root->addChild("PAIR");
    pair->addText("1");
    pair->addText("2");
    root->addChild("FLAG")->addAttribute("ON", "true");
    XMLElement* group = root->addChild("GROUP");
    group->addChild("LEAF");
    const std::string cdata = "0 1 2";
    root->addChild("INDICES")->setCDATA(std::vector<uint8_t>(cdata.begin(), cdata.end()));
    XMLElement* mixed = root->addChild("MIXED");
    mixed->addText("t");
    mixed->addChild("C");
    doc->addElement("SECOND");
    EXPECT_EQ(Write(doc),
              "<MATERIAL NAME=\"Chrome\">\n"
              "  <SHININESS>20</SHININESS>\n"
              "  <PAIR>1 2 </PAIR>\n"
              "  <FLAG ON=\"true\"/>\n"
              "  <GROUP>\n"
              "    <LEAF/>\n"
              "  </GROUP>\n"
              "  <INDICES>  <![CDATA[\n0 1 2]]>\n"
              "</INDICES>\n"
              "  <MIXED>t\n"
              "    <C/>\n"
              "  </MIXED>\n"
              "</MATERIAL>\n"
              "<SECOND/>\n");

    std::ostringstream out;
    XMLParser parser;
    parser.setOutputStream(&out);
    // The header comes without a newline, and Parse rejects such a declaration, as ErrorTexts
    // shows.
    parser.writeHeader();
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\"?>");
}

TEST(XMLParser, WriterRefusesWhatCannotBeReadBack)
{
    // Each case builds a child B under A and expects write to throw with the stream still empty: a
    // quote inside an attribute, a text with a space (it would come back as two texts), an empty
    // text, '<' in a text, and "]]>" inside CDATA.
    const auto refuses = [](void (*build)(XMLElement*)) {
        Ptr<XMLDocument> doc(new XMLDocument());
        build(doc->addElement("A")->addChild("B"));
        std::ostringstream out;
        XMLParser parser;
        parser.setOutputStream(&out);
        EXPECT_THROW(parser.write(doc), GeneralException);
        EXPECT_EQ(out.str(), "");  // nothing half written
    };
    refuses([](XMLElement* e) { e->addAttribute("V", "say \"hi\""); });
    refuses([](XMLElement* e) { e->addText("two words"); });
    refuses([](XMLElement* e) { e->addText(""); });
    refuses([](XMLElement* e) { e->addText("a<b"); });
    refuses([](XMLElement* e) {
        const std::string text = "x]]>y";
        e->setCDATA(std::vector<uint8_t>(text.begin(), text.end()));
    });
}

// The attribute's newline, angle brackets and single quotes, and the CDATA's leading newline, must
// survive each of three cycles, and the rebuilt document must write byte for byte the same text.
TEST(XMLParser, WriteReadCyclesKeepTheDocument)
{
    Ptr<XMLDocument> doc(new XMLDocument());
    XMLElement* root = doc->addElement("R");
    root->addAttribute("V", "a\nb <c> 'd'");
    root->addText("1.5");
    const std::string text = "\nfirst line\n  a[i] ]] ] >\n";
    root->addChild("S")->setCDATA(std::vector<uint8_t>(text.begin(), text.end()));
    std::string written = Write(doc);
    for (int cycle = 0; cycle < 3; ++cycle) {
        Ptr<XMLDocument> read = Parse(written);
        XMLElement* r = read->findElement("R");
        EXPECT_EQ(r->findAttribute("V")->getValue(), "a\nb <c> 'd'");
        EXPECT_EQ(r->getText(0), "1.5");
        EXPECT_EQ(CDATAText(r->findChild("S")), text);
        // Rebuild from what was read, as the serializer does.
        Ptr<XMLDocument> again(new XMLDocument());
        XMLElement* copy = again->addElement("R");
        copy->addAttribute("V", r->findAttribute("V")->getValue());
        copy->addText(r->getText(0));
        const std::string read_text = CDATAText(r->findChild("S"));
        copy->addChild("S")->setCDATA(std::vector<uint8_t>(read_text.begin(), read_text.end()));
        EXPECT_EQ(Write(again), written);
        written = Write(again);
    }
}

TEST(XMLParser, ParsedDocumentsCanBeChangedAndOutliveTheParser)
{
    // 10000 A children plus C make 10001 children, and index 9999 is the last A.
    std::string text = "<R>";
    for (int i = 0; i < 10000; ++i)
        text += "<A V=\"" + std::to_string(i) + "\"/>";
    text += "<C><![CDATA[old]]></C></R>";
    Ptr<XMLDocument> doc = Parse(text);
    XMLElement* root = doc->findElement("R");
    ASSERT_EQ(root->getChildren().size(), 10001u);
    EXPECT_EQ(root->findChild("A", 9999)->findAttribute("V")->getValue(), "9999");
    const std::string fresh = "new";
    root->findChild("C")->setCDATA(std::vector<uint8_t>(fresh.begin(), fresh.end()));
    root->addChild("D")->addAttribute("K", "v");
    root->findChild("A", 0)->addText("t");
    const std::string written = Write(doc);
    // A text added to a parsed element is written inline, the new CDATA replaces the old, and the
    // added D comes last before the closing R.
    EXPECT_THAT(written, HasSubstr("  <A V=\"0\">t</A>\n"));
    EXPECT_THAT(written, HasSubstr("<![CDATA[\nnew]]>"));
    EXPECT_THAT(written, HasSubstr("  <D K=\"v\"/>\n</R>\n"));
    // A failed parse leaves nothing behind either.
    EXPECT_THROW(Parse(text.substr(0, text.size() - 2)), GeneralException);
}
