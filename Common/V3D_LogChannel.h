#pragma once
#include <string>

namespace Vantor3D {

// A named channel; its name prefixes each log entry in square brackets.
class LogChannel {
public:
    explicit LogChannel(const std::string& name) : m_name(name) {}
    std::string getName() const { return m_name; }

private:
    std::string m_name;
};

}
