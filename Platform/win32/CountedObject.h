#pragma once
// A stand-in's object that goes with its last reference.
#include "ReferenceCount.h"

template <class Interface>
class CountedObject : public Interface {
public:
    ULONG AddRef() override { return m_references.add(); }

    ULONG Release() override
    {
        if (!m_references.release())
            return m_references.count();
        delete this;
        return 0;
    }

protected:
    ~CountedObject() override = default;

private:
    ReferenceCount m_references;
};
