/*
 * Shader variable that keeps small values in four 32-bit words and a matrix in a separate heap
 * block of sixteen floats. Every typed constructor delegates to the (name, type) one. That
 * constructor zeroes the words and allocates the block only for matrices, and the typed
 * constructor then stores its value bit for bit. The getters reinterpret the same words through
 * memcpy, so a getter that does not match the stored type returns the raw bits read as another
 * type.
 */
#include "V3D_Var.h"

#include "V3D_ExceptionBase.h"

#include <algorithm>
#include <cstring>

namespace Vantor3D {

const std::string VARNAME_BOOL("Bool");
const std::string VARNAME_INT("Int");
const std::string VARNAME_FLOAT("Float");
const std::string VARNAME_VECTOR3("Vector3");
const std::string VARNAME_VECTOR4("Vector4");
const std::string VARNAME_MATRIX4("Matrix4");

Var::Var(const std::string& name, VarType type)
    : m_type(type), m_name(name), m_flags(0), m_value{}, m_matrix(nullptr)
{
    // A matrix variable always owns its block, so reading it is defined.
    if (type == VARTYPE_MATRIX4)
        m_matrix = new float[16]();
}

Var::Var(const std::string& name, bool value) : Var(name, VARTYPE_BOOL)
{
    // A bool is stored as the word 1 or 0. getBool tests only the low byte.
    m_value[0] = value ? 1 : 0;
}

Var::Var(const std::string& name, int value) : Var(name, VARTYPE_INT)
{
    // memcpy keeps the int's exact bits without type punning.
    std::memcpy(m_value, &value, sizeof(value));
}

Var::Var(const std::string& name, float value) : Var(name, VARTYPE_FLOAT)
{
    setFloats(&value, 1);
}

// Words 2 and 3 stay zero from the delegated constructor. Color3 and Color4 map to the same types
// as Vector3 and Vector4, so the Var cannot tell them apart.
Var::Var(const std::string& name, const TexCoord2& value) : Var(name, VARTYPE_VECTOR2)
{
    setFloats(value.begin(), 2);
}

Var::Var(const std::string& name, const Vector3& value) : Var(name, VARTYPE_VECTOR3)
{
    setFloats(value.begin(), 3);
}

Var::Var(const std::string& name, const Color3& value) : Var(name, VARTYPE_VECTOR3)
{
    setFloats(value.begin(), 3);
}

Var::Var(const std::string& name, const Vector4& value) : Var(name, VARTYPE_VECTOR4)
{
    setFloats(value.begin(), 4);
}

Var::Var(const std::string& name, const Color4& value) : Var(name, VARTYPE_VECTOR4)
{
    setFloats(value.begin(), 4);
}

Var::Var(const std::string& name, const Matrix4& value) : Var(name, VARTYPE_MATRIX4)
{
    // The block already exists because the delegated constructor allocates it for VARTYPE_MATRIX4.
    std::copy(value.begin(), value.end(), m_matrix);
}

Var::Var(const std::string& name, const Ptr<SharedObject>& object) : Var(name, VARTYPE_SAMPLER)
{
    m_object = object;
}

// m_matrix starts null so that copyValueFrom's delete[] of the old pointer does nothing.
Var::Var(const Var& other) : m_type(other.m_type), m_name(other.m_name), m_flags(other.m_flags), m_matrix(nullptr)
{
    copyValueFrom(other);
}

Var& Var::operator=(const Var& other)
{
    if (this == &other)
        return *this;
    m_type = other.m_type;
    m_name = other.m_name;
    m_flags = other.m_flags;
    copyValueFrom(other);
    return *this;
}

Var::~Var()
{
    delete[] m_matrix;
}

void Var::copyValueFrom(const Var& other)
{
    std::memcpy(m_value, other.m_value, sizeof(m_value));
    // The new block is built before the old one is freed, so a throwing new leaves the old matrix
    // in place. A source with no block leaves this Var with none.
    float* block = nullptr;
    if (other.m_matrix) {
        block = new float[16];
        std::copy(other.m_matrix, other.m_matrix + 16, block);
    }
    delete[] m_matrix;
    m_matrix = block;
}

void Var::setFloats(const float* values, int count)
{
    std::memcpy(m_value, values, sizeof(float) * count);
}

bool Var::getBool() const
{
    // Only the low byte counts, matching the 1 or 0 the bool constructor writes.
    return (m_value[0] & 0xFF) != 0;
}

int Var::getInt() const
{
    int value;
    std::memcpy(&value, m_value, sizeof(value));
    return value;
}

float Var::getFloat() const
{
    float value;
    std::memcpy(&value, m_value, sizeof(value));
    return value;
}

void Var::getValues(void* destination, int count) const
{
    // count is clamped to 0..4 words. Example: count 6 copies 16 bytes, and count -2 copies
    // nothing.
    std::memcpy(destination, m_value, sizeof(uint32_t) * std::max(0, std::min(count, 4)));
}

void Var::setValue(uint32_t w0)
{
    // The setValue overloads write raw words without checking the type. Words not passed keep
    // their old values, so setValue(a, b) on a vector of four leaves words 2 and 3 as they were.
    m_value[0] = w0;
}

void Var::setValue(uint32_t w0, uint32_t w1)
{
    m_value[0] = w0;
    m_value[1] = w1;
}

void Var::setValue(uint32_t w0, uint32_t w1, uint32_t w2)
{
    setValue(w0, w1);
    m_value[2] = w2;
}

void Var::setValue(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    setValue(w0, w1, w2);
    m_value[3] = w3;
}

void Var::getMatrix(float* destination) const
{
    // The type is checked before the block is read. A VARTYPE_MATRIX4 Var always has a block from
    // its constructor or from copyValueFrom.
    V3D_ENFORCE(getType() == VARTYPE_MATRIX4, "Shader variable is not of matrix type");
    std::copy(m_matrix, m_matrix + 16, destination);
}

void Var::setMatrix(const float* elements)
{
    V3D_ENFORCE(getType() == VARTYPE_MATRIX4, "Shader variable is not of matrix type");
    // Allocating before freeing keeps the old matrix valid if new throws.
    float* block = new float[16];
    std::copy(elements, elements + 16, block);
    delete[] m_matrix;
    m_matrix = block;
}

}
