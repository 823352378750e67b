/*
 * Builds the arrays in two layers: DataArray adds usage flags to Serializable, and ElementArray<T>
 * wraps a std::vector<T> with index and iterator access that every concrete array shares. Concrete
 * arrays add only what they need, such as add or resize, and only some override text and binary
 * saving; the rest fall back on the base versions.
 */
#pragma once
// Per-vertex data and index lists of a surface. Each array keeps its elements in one vector;
// the flags tell the renderer how the data is used.
#include "V3D_Math.h"
#include "V3D_Serializable.h"

#include <cstdint>
#include <vector>

namespace Vantor3D {

class DataArray : public Serializable {
public:
    // New arrays are active, static, write-only and untagged.
    DataArray() : m_active(true), m_dynamic(false), m_writeOnly(true), m_tagged(false) {}
    ~DataArray() override = default;

    void setActive() { m_active = true; }
    void clearActive() { m_active = false; }
    bool isActive() const { return m_active; }

    void setDynamic(bool dynamic) { m_dynamic = dynamic; }
    bool isDynamic() const { return m_dynamic; }
    bool isStatic() const { return !m_dynamic; }

    void setWriteOnly(bool writeOnly) { m_writeOnly = writeOnly; }
    bool isWriteOnly() const { return m_writeOnly; }

    void setTagged(bool tagged) { m_tagged = tagged; }
    bool isTagged() const { return m_tagged; }

    // Writes the flags; reads nothing back.
    void serialize(Serializer& serializer) override;

private:
    bool m_active;
    bool m_dynamic;
    bool m_writeOnly;
    bool m_tagged;
};

// The element vector and its access, shared by the concrete arrays.
template <typename T> class ElementArray : public DataArray {
public:
    typedef T Element;
    typedef typename std::vector<T>::iterator Iterator;
    typedef typename std::vector<T>::const_iterator ConstIterator;

    // std::vector(size) value-initialises each of the size elements.
    explicit ElementArray(uint32_t size) : m_elements(size) {}

    uint32_t getSize() const { return uint32_t(m_elements.size()); }
    // No bounds check; i must be below getSize().
    T& operator[](uint32_t i) { return m_elements[i]; }
    const T& operator[](uint32_t i) const { return m_elements[i]; }
    Iterator begin() { return m_elements.begin(); }
    Iterator end() { return m_elements.end(); }
    ConstIterator begin() const { return m_elements.begin(); }
    ConstIterator end() const { return m_elements.end(); }
    // The elements as a plain array; null when there are none.
    T* data() { return m_elements.empty() ? nullptr : m_elements.data(); }

protected:
    // Protected so each concrete array's own methods can refill it directly.
    std::vector<T> m_elements;
};

// uint16_t indices address at most 65536 vertices; the text loader stops at any larger value.
class IndexArray : public ElementArray<uint16_t> {
public:
    explicit IndexArray(uint32_t size = 0) : ElementArray(size) {}
    IndexArray(const IndexArray& other) = default;
    // Copies only the elements, while the defaulted copy constructor also copies the flags.
    IndexArray& operator=(const IndexArray& other);

    void clear() { m_elements.clear(); }
    void reserve(uint32_t n) { m_elements.reserve(n); }
    // Can reallocate, which invalidates iterators and any pointer from data() taken earlier.
    void add(uint16_t index) { m_elements.push_back(index); }
    void resize(uint32_t n) { m_elements.resize(n); }
    bool isEmpty() const { return m_elements.empty(); }

    void serializeBinary(BinSerializer& serializer) override;
    void serialize(Serializer& serializer) override;
    void deserializeBinary(BinDeserializer& deserializer) override;
    void deserialize(Deserializer& deserializer) override;
};

class VertexArray : public ElementArray<Vector3> {
public:
    // Clipping and points are saved as attributes, but the text loader does not read them back.
    explicit VertexArray(uint32_t size = 0) : ElementArray(size), m_clipping(false), m_points(false) {}

    void setClipping(bool clipping) { m_clipping = clipping; }
    bool isClipping() const { return m_clipping; }
    void setPoints(bool points) { m_points = points; }
    bool isPoints() const { return m_points; }

    void serializeBinary(BinSerializer& serializer) override;
    void serialize(Serializer& serializer) override;
    void deserializeBinary(BinDeserializer& deserializer) override;
    void deserialize(Deserializer& deserializer) override;

private:
    bool m_clipping;
    bool m_points;
};

// With no serialize override, text saving writes only the base flags.
class TransVertexArray : public ElementArray<Vector4> {
public:
    explicit TransVertexArray(uint32_t size = 0) : ElementArray(size) {}
};

class NormalArray : public ElementArray<Vector3> {
public:
    explicit NormalArray(uint32_t size = 0) : ElementArray(size) {}

    // New elements are value-initialised; shrinking drops the tail.
    void resize(uint32_t n) { m_elements.resize(n); }

    void serializeBinary(BinSerializer& serializer) override;
    void serialize(Serializer& serializer) override;
    void deserializeBinary(BinDeserializer& deserializer) override;
    void deserialize(Deserializer& deserializer) override;
};

class TangentArray : public ElementArray<Vector3> {
public:
    explicit TangentArray(uint32_t size = 0) : ElementArray(size) {}

    void resize(uint32_t n) { m_elements.resize(n); }
    // Points into the vector, so a later resize can invalidate it; i is not bounds-checked.
    Vector3* getData(uint32_t i) { return &m_elements[i]; }
};

class BinormalArray : public ElementArray<Vector3> {
public:
    explicit BinormalArray(uint32_t size = 0) : ElementArray(size) {}

    // Empty overrides mean binormals save and load nothing as text, not even the base flags.
    void serialize(Serializer&) override {}
    void deserialize(Deserializer&) override {}
};

class UVCoordArray : public ElementArray<TexCoord2> {
public:
    explicit UVCoordArray(uint32_t size = 0) : ElementArray(size) {}

    void serializeBinary(BinSerializer& serializer) override;
    void serialize(Serializer& serializer) override;
    void deserializeBinary(BinDeserializer& deserializer) override;
    void deserialize(Deserializer& deserializer) override;
};

class BlendWeightArray : public ElementArray<float> {
public:
    explicit BlendWeightArray(uint32_t size = 0) : ElementArray(size) {}
};

// Blend indices are stored as float, like the weights, and neither array saves more than the base
// flags as text.
class BlendIndexArray : public ElementArray<float> {
public:
    explicit BlendIndexArray(uint32_t size = 0) : ElementArray(size) {}
};

}
