#pragma once
// Base of every object that is written to or read from files.
#include "V3D_SharedObject.h"

namespace Vantor3D {

class BinSerializer;
class Serializer;
class BinDeserializer;
class Deserializer;

class Serializable : public SharedObject {
public:
    Serializable() = default;
    Serializable(const Serializable&) = default;
    Serializable& operator=(const Serializable&) = default;
    ~Serializable() override = default;

    virtual void serializeBinary(BinSerializer&) {}
    virtual void serialize(Serializer&) {}
    virtual void deserializeBinary(BinDeserializer&) {}
    virtual void deserialize(Deserializer&) {}
};

}
