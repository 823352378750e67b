/*
 * Declares Var, the value type for shader constants. It holds a type tag, a name, a shared object
 * for samplers, flags, four value words and an owned matrix block. Copying allocates a new matrix
 * block, so two Vars never share one.
 */
#pragma once
// A named, typed value handed to shaders as a constant.
#include "V3D_Math.h"
#include "V3D_Ptr.h"
#include "V3D_SharedObject.h"

#include <cstdint>
#include <string>

namespace Vantor3D {

// VARTYPE_SAMPLER carries its payload in the shared object rather than in the value words.
enum VarType : int32_t {
    VARTYPE_BOOL = 0,
    VARTYPE_INT = 1,
    VARTYPE_FLOAT = 2,
    VARTYPE_VECTOR2 = 3,
    VARTYPE_VECTOR3 = 4,
    VARTYPE_VECTOR4 = 5,
    VARTYPE_MATRIX4 = 6,
    VARTYPE_SAMPLER = 7,
};

extern const std::string VARNAME_BOOL;
extern const std::string VARNAME_INT;
extern const std::string VARNAME_FLOAT;
extern const std::string VARNAME_VECTOR3;
extern const std::string VARNAME_VECTOR4;
extern const std::string VARNAME_MATRIX4;

class Var {
public:
    Var(const std::string& name, VarType type);
    Var(const std::string& name, bool value);
    Var(const std::string& name, int value);
    Var(const std::string& name, float value);
    Var(const std::string& name, const TexCoord2& value);
    Var(const std::string& name, const Vector3& value);
    Var(const std::string& name, const Color3& value);
    Var(const std::string& name, const Vector4& value);
    Var(const std::string& name, const Color4& value);
    Var(const std::string& name, const Matrix4& value);
    Var(const std::string& name, const Ptr<SharedObject>& object);
    Var(const Var& other);
    Var& operator=(const Var& other);
    ~Var();

    std::string getName() const { return m_name; }
    VarType getType() const { return m_type; }
    bool getBool() const;
    int getInt() const;
    float getFloat() const;
    // Set only by the SharedObject constructor, and otherwise empty.
    Ptr<SharedObject> getObject() const { return m_object; }
    // Copies the first count (at most four) value words.
    void getValues(void* destination, int count) const;
    void setValue(uint32_t w0);
    void setValue(uint32_t w0, uint32_t w1);
    void setValue(uint32_t w0, uint32_t w1, uint32_t w2);
    void setValue(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);

    void getMatrix(float* destination) const;
    void setMatrix(const float* elements);

    void setFlags(int value) { m_flags = value; }
    void clearFlags() { m_flags = 0; }
    // True for any nonzero value set through setFlags.
    bool hasFlags() const { return m_flags != 0; }

private:
    void setFloats(const float* values, int count);
    void copyValueFrom(const Var& other);

    VarType m_type;
    std::string m_name;
    Ptr<SharedObject> m_object;
    int m_flags;
    // Holds the bool, int, float or vector components. Unused words stay zero unless setValue
    // writes them.
    uint32_t m_value[4];
    // The sixteen floats of a matrix variable, owned.
    float* m_matrix;
};

}
