/*
 * Declared inside Vantor3D so that argument-dependent lookup finds them when an expectation
 * compares or prints a TemplateColor4 or TemplateColor3. Equality is exact == on every channel
 * with no tolerance, and printing writes "(r, g, b, a)" or "(r, g, b)".
 */
#pragma once
// Component-wise equality and printing of colours for test expectations.
#include "V3D_Math.h"

#include <ostream>

namespace Vantor3D {

template <typename T> bool operator==(const TemplateColor4<T>& a, const TemplateColor4<T>& b)
{
    return a.r() == b.r() && a.g() == b.g() && a.b() == b.b() && a.a() == b.a();
}

template <typename T> std::ostream& operator<<(std::ostream& out, const TemplateColor4<T>& c)
{
    return out << "(" << c.r() << ", " << c.g() << ", " << c.b() << ", " << c.a() << ")";
}

}

namespace Vantor3D {

template <typename T> bool operator==(const TemplateColor3<T>& a, const TemplateColor3<T>& b)
{
    return a.r() == b.r() && a.g() == b.g() && a.b() == b.b();
}

template <typename T> std::ostream& operator<<(std::ostream& out, const TemplateColor3<T>& c)
{
    return out << "(" << c.r() << ", " << c.g() << ", " << c.b() << ")";
}

}
