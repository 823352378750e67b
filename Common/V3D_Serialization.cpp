/*
 * Implements the XML writer and reader, both driven by a stack of open elements. The writer adds
 * elements and attributes to a document it builds, and the reader looks elements up in a document
 * parsed in its constructor. Composite values pass through one helper per direction, which maps
 * each component to a named attribute from the key tables below. Because both directions use the
 * same tables, the writer and reader agree on names. Nothing reaches the output stream until
 * writeDocument.
 */
#include "V3D_Serialization.h"

namespace Vantor3D {

std::string toString(unsigned value)
{
    return toString(int(value));
}

std::string toString(const std::string& value)
{
    return value;
}

std::istream& operator>>(std::istream& in, TexCoord2& coord)
{
    char separator;
    // Reads u, then one non-blank separator character of any kind, then v. Example: "0.5,0.25"
    // gives u 0.5 and v 0.25. Errors show in the stream's state.
    return in >> coord.u() >> separator >> coord.v();
}

namespace {
// Attribute names in component storage order. The component helpers index them in step with the
// value arrays.
const char* const kVector3Keys[] = {"X", "Y", "Z"};
const char* const kVector4Keys[] = {"X", "Y", "Z", "W"};
const char* const kColor3Keys[] = {"R", "G", "B"};
const char* const kColor4Keys[] = {"R", "G", "B", "A"};
const char* const kTexCoord2Keys[] = {"U", "V"};
const char* const kTexCoord3Keys[] = {"U", "V", "W"};
// Row-major: M<row><column>, so index 5 is M12.
const char* const kMatrix3Keys[] = {"M00", "M01", "M02", "M10", "M11", "M12", "M20", "M21", "M22"};
const char* const kMatrix4Keys[] = {"M00", "M01", "M02", "M03", "M10", "M11", "M12", "M13",
                                    "M20", "M21", "M22", "M23", "M30", "M31", "M32", "M33"};
}

// ---- element stack ----

bool ElementStack::endElement()
{
    // Reports an unbalanced end to the caller by returning false rather than throwing.
    if (m_elementStack.empty())
        return false;
    m_elementStack.pop_back();
    return true;
}

XMLElement* ElementStack::currentElement() const
{
    // Every read and write goes through here, so using one outside a begun element throws.
    if (m_elementStack.empty())
        V3D_THROW(GeneralException, "Element stack is empty. Unable to deserialize.");
    return m_elementStack.back();
}

XMLAttribute* ElementStack::findAttribute(const std::string& name) const
{
    V3D_ASSERT(!m_elementStack.empty());
    return currentElement()->findAttribute(name);
}

XMLCDATA* ElementStack::getCDATA() const
{
    return currentElement()->getCDATA();
}

void ElementStack::releaseDocument()
{
    // Assigning an empty handle drops this stack's hold on the document.
    m_document = Ptr<XMLDocument>();
}

// ---- writer ----

Serializer::Serializer(std::ostream& stream) : m_parser(new XMLParser())
{
    // The stream must be good at construction. The parser is given its address, not a copy.
    V3D_ENFORCE(stream.good(), "Invalid output stream state");
    m_parser->setOutputStream(&stream);
    m_document = Ptr<XMLDocument>(new XMLDocument());
}

Serializer::~Serializer() = default;

void Serializer::beginElement(const std::string& name)
{
    // An empty stack adds a top-level element to the document. Otherwise the new element nests
    // under the current one. Either way it becomes the current element.
    XMLElement* element =
        m_elementStack.empty() ? m_document->addElement(name) : currentElement()->addChild(name);
    m_elementStack.push_back(element);
}

void Serializer::setAttribute(const std::string& name, bool value)
{
    // Bools are written as the words true and false rather than through toString.
    currentElement()->addAttribute(name, value ? "true" : "false");
}

void Serializer::writeComponents(const std::string& name, const char* const* keys, const float* values, int count)
{
    // One child element per value. Example: Vector3 (1, 2, 3) named Pos becomes a Pos element with
    // attributes X, Y and Z.
    XMLElement* element = currentElement()->addChild(name);
    for (int i = 0; i < count; ++i)
        element->addAttribute(keys[i], toString(values[i]));
}

void Serializer::writeValue(const std::string& name, const Vector3& value)
{
    writeComponents(name, kVector3Keys, value.begin(), 3);
}

void Serializer::writeValue(const std::string& name, const Vector4& value)
{
    writeComponents(name, kVector4Keys, value.begin(), 4);
}

void Serializer::writeValue(const std::string& name, const Color3& value)
{
    writeComponents(name, kColor3Keys, value.begin(), 3);
}

void Serializer::writeValue(const std::string& name, const Color4& value)
{
    writeComponents(name, kColor4Keys, value.begin(), 4);
}

void Serializer::writeValue(const std::string& name, const TexCoord2& value)
{
    writeComponents(name, kTexCoord2Keys, value.begin(), 2);
}

void Serializer::writeValue(const std::string& name, const TexCoord3& value)
{
    writeComponents(name, kTexCoord3Keys, value.begin(), 3);
}

void Serializer::writeValue(const std::string& name, const Matrix3& value)
{
    // begin yields the 9 floats in storage order, matched to M00 through M22.
    writeComponents(name, kMatrix3Keys, value.begin(), 9);
}

void Serializer::writeValue(const std::string& name, const Matrix4& value)
{
    writeComponents(name, kMatrix4Keys, value.begin(), 16);
}

void Serializer::writeCDATA(const std::string& text)
{
    // The string's bytes are copied without a terminating zero.
    currentElement()->setCDATA(std::vector<uint8_t>(text.begin(), text.end()));
}

void Serializer::writeCDATA(const std::vector<uint8_t>& data)
{
    currentElement()->setCDATA(data);
}

void Serializer::writeDocument()
{
    // The whole document is written in one call, so all elements must be complete before it.
    m_parser->write(m_document);
}

// ---- reader ----

Deserializer::Deserializer(std::istream& stream) : m_parser(new XMLParser())
{
    V3D_ENFORCE(stream.good(), "Invalid input stream state");
    m_parser->setInputStream(&stream);
    // The entire stream is parsed here. Later reads only walk the document.
    m_document = m_parser->parse();
}

Deserializer::~Deserializer() = default;

bool Deserializer::beginElement(const std::string& name, int32_t index)
{
    // The index is passed only to the child lookup. The top-level search uses the name alone.
    XMLElement* element =
        m_elementStack.empty() ? m_document->findElement(name) : currentElement()->findChild(name, index);
    // A missing element leaves the stack unchanged, so callers end an element only after a true
    // result.
    if (!element)
        return false;
    m_elementStack.push_back(element);
    return true;
}

bool Deserializer::hasElement(const std::string& name)
{
    // Opens the element and closes it at once, so the stack is left as it was.
    if (!beginElement(name, 0))
        return false;
    endElement();
    return true;
}

const std::string* Deserializer::valueText(const std::string& name)
{
    if (!beginElement(name, 0))
        return nullptr;
    const XMLElement* element = currentElement();
    // The element is closed before throwing, which keeps the stack balanced.
    if (element->getNumTexts() == 0) {
        endElement();
        V3D_THROW(GeneralException, "Element '" + name + "' holds no value");
    }
    // On success the element stays open. The caller must call endElement after using the text,
    // which lives inside the document.
    return &element->getText(0);
}

bool Deserializer::readComponents(const std::string& name, const char* const* keys, float* const* values, int count)
{
    if (!beginElement(name, 0))
        return false;
    const XMLElement* element = currentElement();
    // A missing attribute leaves that component as it was. Example: only X and Z present leaves y
    // unchanged.
    for (int i = 0; i < count; ++i)
        if (const XMLAttribute* attribute = element->findAttribute(keys[i]))
            *values[i] = fromString<float>(attribute->value());
    endElement();
    return true;
}

bool Deserializer::readValue(const std::string& name, Vector3& value)
{
    float* const values[] = {&value.x(), &value.y(), &value.z()};
    return readComponents(name, kVector3Keys, values, 3);
}

bool Deserializer::readValue(const std::string& name, Vector4& value)
{
    float* const values[] = {&value.x(), &value.y(), &value.z(), &value.w()};
    return readComponents(name, kVector4Keys, values, 4);
}

bool Deserializer::readValue(const std::string& name, Color3& value)
{
    float* const values[] = {&value.r(), &value.g(), &value.b()};
    return readComponents(name, kColor3Keys, values, 3);
}

bool Deserializer::readValue(const std::string& name, Color4& value)
{
    float* const values[] = {&value.r(), &value.g(), &value.b(), &value.a()};
    return readComponents(name, kColor4Keys, values, 4);
}

bool Deserializer::readValue(const std::string& name, TexCoord2& value)
{
    float* const values[] = {&value.u(), &value.v()};
    return readComponents(name, kTexCoord2Keys, values, 2);
}

bool Deserializer::readValue(const std::string& name, TexCoord3& value)
{
    float* const values[] = {&value.u(), &value.v(), &value.w()};
    return readComponents(name, kTexCoord3Keys, values, 3);
}

bool Deserializer::readValue(const std::string& name, Matrix3& value)
{
    // Row i/3, column i%3: i = 5 maps to [1][2], paired with M12.
    float* values[9];
    for (int i = 0; i < 9; ++i)
        values[i] = &value[i / 3][i % 3];
    return readComponents(name, kMatrix3Keys, values, 9);
}

bool Deserializer::readValue(const std::string& name, Matrix4& value)
{
    float* values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = value.begin() + i;
    return readComponents(name, kMatrix4Keys, values, 16);
}

bool Deserializer::readCDATA(std::string& text)
{
    // Reads from the current element, not a named child, so the caller must have begun the element
    // first.
    const XMLCDATA* cdata = currentElement()->getCDATA();
    if (!cdata)
        return false;
    const std::vector<uint8_t>& data = cdata->getData();
    size_t length = 0;
    // Stops at the first zero byte. Bytes a, b, 0, c, d give "ab".
    while (length < data.size() && data[length] != 0)
        ++length;
    text.assign(reinterpret_cast<const char*>(data.data()), length);
    return true;
}

bool Deserializer::readCDATA(std::vector<uint8_t>& data)
{
    const XMLCDATA* cdata = currentElement()->getCDATA();
    if (!cdata)
        return false;
    data = cdata->getData();
    return true;
}

}
