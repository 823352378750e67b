#pragma once

namespace Vantor3D {

// Owned and deleted by the engine singleton.
class InputManagerBase {
public:
    InputManagerBase() = default;
    InputManagerBase(const InputManagerBase&) = delete;
    InputManagerBase& operator=(const InputManagerBase&) = delete;
    virtual ~InputManagerBase() = default;
};

}
