/*
 * Splits text at the separator into components and joins them back with a separator after each
 * one, so a round trip adds a trailing separator: "a/b" parses to {"a","b"} and prints as "a/b/".
 * Text ending in the separator parses with a final empty component, so "a/" gives {"a",""} and
 * prints as "a//".
 */
#include "V3D_Path.h"

#include "V3D_ExceptionBase.h"

namespace Vantor3D {

std::string Join(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last,
                 char separator)
{
    std::string text;
    for (; first != last; ++first) {
        text += *first;
        text += separator;
    }
    return text;
}

Path::Path(char separator) : m_separator(separator) {}

Path::Path(const std::string& text, char separator) : m_separator(separator)
{
    parse(text);
}

void Path::parse(const std::string& text)
{
    std::string piece;
    piece.reserve(256);
    for (char c : text) {
        if (c == m_separator) {
            m_components.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece is always pushed, so empty text gives one empty component and the list is
    // never empty right after parse.
    m_components.push_back(piece);
}

void Path::assign(const std::string& text)
{
    m_components.clear();
    parse(text);
}

std::string Path::toString() const
{
    return Join(m_components.begin(), m_components.end(), m_separator);
}

void Path::requireComponents() const
{
    // removeLastComponent can leave the list empty; the last-component getters and setters then
    // throw instead of touching back().
    V3D_ENFORCE(!m_components.empty(), "No path components");
}

std::string Path::getLastComponent() const
{
    requireComponents();
    return m_components.back();
}

void Path::setLastComponent(const std::string& component)
{
    requireComponents();
    m_components.back() = component;
}

// Text after the first '.'; empty when the last component has none.
std::string Path::getExtension() const
{
    const std::string last = getLastComponent();
    // This is the first dot, so "a.tar.gz" gives "tar.gz".
    const std::string::size_type dot = last.find('.');
    return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

void Path::removeExtension()
{
    const std::string last = getLastComponent();
    const std::string::size_type dot = last.find('.');
    if (dot != std::string::npos)
        setLastComponent(last.substr(0, dot));
}

void Path::removeLastComponent()
{
    if (!m_components.empty())
        m_components.pop_back();
}

void Path::append(const std::string& component)
{
    m_components.push_back(component);
}

void Path::append(const Path& path)
{
    m_components.insert(m_components.end(), path.m_components.begin(), path.m_components.end());
}

Path Path::operator+(const Path& path) const
{
    Path result(*this);
    result.append(path);
    return result;
}

}
