#pragma once
// Root of the engine's polymorphic objects; counters delete objects through deleteSelf.

namespace Vantor3D {

class SharedObject {
public:
    SharedObject() = default;
    SharedObject(const SharedObject&) = default;
    SharedObject& operator=(const SharedObject&) = default;
    virtual ~SharedObject() = default;

    virtual void deleteSelf() { delete this; }
};

}
