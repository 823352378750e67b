#pragma once
// A file path as a list of components and a separator. Its text puts the separator after
// every component, so a directory's text ends with it and a file name appends directly.
#include <string>
#include <vector>

namespace Vantor3D {

// Every component followed by the separator.
std::string Join(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last,
                 char separator);

class Path {
public:
    explicit Path(char separator = '/');
    Path(const std::string& text, char separator = '/');

    void parse(const std::string& text);
    void assign(const std::string& text);
    std::string toString() const;

    std::string getLastComponent() const;
    void setLastComponent(const std::string& component);
    std::string getExtension() const;
    void removeExtension();
    void removeLastComponent();

    void append(const std::string& component);
    void append(const Path& path);
    Path operator+(const Path& path) const;

    const std::vector<std::string>& getComponents() const { return m_components; }

private:
    void requireComponents() const;

    std::vector<std::string> m_components;
    char m_separator;
};

}
