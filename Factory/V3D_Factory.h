#pragma once

namespace Vantor3D {

// Owned and deleted by the engine singleton.
class Factory {
public:
    Factory() = default;
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;
    virtual ~Factory() = default;
};

}
