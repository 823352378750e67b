/*
 * Declares the element-stack XML writer and reader that objects use to save and load themselves.
 * Both keep their open elements and the document handle in ElementStack. The writer's beginElement
 * creates an element, the reader's finds one, and each is paired with endElement. Generic
 * templates go through toString and fromString. Non-template overloads for bool and the math types
 * win over the templates on exact matches. Template bodies come from the inline file included at
 * the end.
 */
#pragma once
// Objects as XML elements: scalars as attributes or element text, composite values as child
// elements with one attribute per component, nested objects as child elements.
#include "V3D_Math.h"
#include "V3D_ScopedPtr.h"
#include "V3D_XMLParser.h"

#include <cstdint>
#include <deque>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace Vantor3D {

// An exact match on unsigned or std::string picks the non-template overloads below over this
// template.
template <typename T> std::string toString(const T& value);
std::string toString(unsigned value);
std::string toString(const std::string& value);

// Exactly one value of type T, optionally followed by blanks; anything else throws.
template <typename T> T fromString(const std::string& text);

std::istream& operator>>(std::istream& in, TexCoord2& coord);

namespace Detail {
// Puts the fallback in a non-deduced context, so T comes from out alone. Example: reading into a
// float with fallback 0 deduces float, with no clash with int.
template <typename T> struct NonDeduced {
    typedef T Type;
};
}

class ElementStack {
public:
    ElementStack() = default;
    ElementStack(const ElementStack&) = delete;
    ElementStack& operator=(const ElementStack&) = delete;
    ~ElementStack() = default;

    bool endElement();
    XMLElement* currentElement() const;
    XMLAttribute* findAttribute(const std::string& name) const;
    XMLCDATA* getCDATA() const;
    void releaseDocument();

protected:
    // Raw pointers into m_document. The back element is the current one.
    std::deque<XMLElement*> m_elementStack;
    // Shared handle that keeps the elements above alive.
    Ptr<XMLDocument> m_document;
};

class Serializer : public ElementStack {
public:
    explicit Serializer(std::ostream& stream);
    virtual ~Serializer();

    void beginElement(const std::string& name);

    template <typename T> void setAttribute(const std::string& name, const T& value)
    {
        currentElement()->addAttribute(name, toString(value));
    }
    void setAttribute(const std::string& name, bool value);

    template <typename T> void writeValue(const std::string& name, const T& value)
    {
        // A scalar becomes a child element holding the value as text.
        currentElement()->addChild(name)->addText(toString(value));
    }
    void writeValue(const std::string& name, const Vector3& value);
    void writeValue(const std::string& name, const Vector4& value);
    void writeValue(const std::string& name, const Color3& value);
    void writeValue(const std::string& name, const Color4& value);
    void writeValue(const std::string& name, const TexCoord2& value);
    void writeValue(const std::string& name, const TexCoord3& value);
    void writeValue(const std::string& name, const Matrix3& value);
    void writeValue(const std::string& name, const Matrix4& value);

    // The object writes itself through its serialize member into the new element.
    template <typename T> void writeObject(const std::string& name, T& object);

    void writeCDATA(const std::string& text);
    void writeCDATA(const std::vector<uint8_t>& data);
    // Call once, after every element has been added.
    void writeDocument();

private:
    void writeComponents(const std::string& name, const char* const* keys, const float* values, int count);

    ScopedPtr<XMLParser> m_parser;
};

class Deserializer : public ElementStack {
public:
    explicit Deserializer(std::istream& stream);
    virtual ~Deserializer();

    bool beginElement(const std::string& name, int32_t index = 0);
    bool hasElement(const std::string& name);

    template <typename T> bool getAttribute(const std::string& name, T& out);
    template <typename T>
    bool getAttribute(const std::string& name, T& out, const typename Detail::NonDeduced<T>::Type& fallback);

    template <typename T> bool readValue(const std::string& name, T& out);
    template <typename T>
    bool readValue(const std::string& name, T& out, const typename Detail::NonDeduced<T>::Type& fallback);
    bool readValue(const std::string& name, Vector3& value);
    bool readValue(const std::string& name, Vector4& value);
    bool readValue(const std::string& name, Color3& value);
    bool readValue(const std::string& name, Color4& value);
    bool readValue(const std::string& name, TexCoord2& value);
    bool readValue(const std::string& name, TexCoord3& value);
    bool readValue(const std::string& name, Matrix3& value);
    bool readValue(const std::string& name, Matrix4& value);

    // The object reads itself through its deserialize member from the element.
    template <typename T> bool readObject(const std::string& name, T& object);

    bool readCDATA(std::string& text);
    bool readCDATA(std::vector<uint8_t>& data);

private:
    // The first text token of child name, or null when there is no such child.
    const std::string* valueText(const std::string& name);
    // keys and values are parallel arrays of count entries.
    bool readComponents(const std::string& name, const char* const* keys, float* const* values, int count);

    ScopedPtr<XMLParser> m_parser;
};

}

#include "V3D_Serialization.inl"
