#pragma once
// The reference count of a stand-in's COM-style object; it starts with the creator's
// reference. A release with none left is the caller's fault: it is reported, and the count
// stays at zero rather than wrapping.
#include "StandInAssert.h"
#include "wintypes.h"

class ReferenceCount {
public:
    ULONG add() { return ++m_count; }

    // True when this took the last reference.
    bool release()
    {
        STAND_IN_ASSERT(m_count > 0);
        if (m_count == 0)
            return false;
        return --m_count == 0;
    }

    ULONG count() const { return m_count; }

private:
    ULONG m_count = 1;
};
