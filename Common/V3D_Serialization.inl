#pragma once

namespace Vantor3D {

template <typename T> std::string toString(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename T> T fromString(const std::string& text)
{
    std::istringstream in(text);
    in >> std::noskipws;
    T value{};
    in >> value;
    bool converted = !in.fail();
    if (converted) {
        if (!in.eof())
            in >> std::ws;
        converted = in.eof();
    }
    V3D_ENFORCE_SILENT(converted);
    return value;
}

namespace Detail {
template <typename T> inline T AttributeValue(const std::string& text)
{
    return fromString<T>(text);
}
template <> inline std::string AttributeValue<std::string>(const std::string& text)
{
    return text;
}
template <> inline bool AttributeValue<bool>(const std::string& text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return fromString<bool>(text);
}
}

template <typename T> void Serializer::writeObject(const std::string& name, T& object)
{
    beginElement(name);
    object.serialize(*this);
    endElement();
}

template <typename T> bool Deserializer::getAttribute(const std::string& name, T& out)
{
    const XMLAttribute* attribute = currentElement()->findAttribute(name);
    if (!attribute)
        return false;
    out = Detail::AttributeValue<T>(attribute->value());
    return true;
}

template <typename T>
bool Deserializer::getAttribute(const std::string& name, T& out, const typename Detail::NonDeduced<T>::Type& fallback)
{
    if (getAttribute(name, out))
        return true;
    out = fallback;
    return false;
}

template <typename T> bool Deserializer::readValue(const std::string& name, T& out)
{
    const std::string* text = valueText(name);
    if (!text)
        return false;
    out = Detail::AttributeValue<T>(*text);
    endElement();
    return true;
}

template <> inline bool Deserializer::readValue<bool>(const std::string& name, bool& out)
{
    const std::string* text = valueText(name);
    if (!text)
        return false;
    out = fromString<bool>(*text);
    endElement();
    return true;
}

template <typename T>
bool Deserializer::readValue(const std::string& name, T& out, const typename Detail::NonDeduced<T>::Type& fallback)
{
    if (readValue(name, out))
        return true;
    out = fallback;
    return false;
}

template <typename T> bool Deserializer::readObject(const std::string& name, T& object)
{
    if (!beginElement(name, 0))
        return false;
    object.deserialize(*this);
    return endElement();
}

}
