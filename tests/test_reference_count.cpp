/*
 * Tests a bare reference count and an object counted by it. The count starts at one; a release
 * that reaches zero reports that it was the last, and a release with none left leaves the count at
 * zero and, with debug assertions on, prints a failed assertion on stderr. Tracked sets a bool it
 * refers to when destroyed, so the test sees the last Release delete it.
 */
#include "CountedObject.h"
#include "DebugAssertions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A COM-style interface whose protected destructor keeps code holding a Probe* from deleting it
// directly.
struct Probe {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~Probe() = default;
};

class Tracked final : public CountedObject<Probe> {
public:
    explicit Tracked(bool& gone) : m_gone(gone) {}

private:
    // Private, so the object goes only through Release; it sets the flag the test watches.
    ~Tracked() override { m_gone = true; }

    bool& m_gone;
};

}

TEST(ReferenceCount, AReleaseWithNoneLeftIsReportedAndStaysAtZero)
{
    struct Step {
        bool add;
        ULONG count;
        bool last;
        bool reported;
    };
    // The fourth and fifth releases find none left: each is reported and the count stays 0, and an
    // add afterwards brings it back to 1.
    const Step steps[] = {
        {true, 2, false, false},
        {false, 1, false, false},
        {false, 0, true, false},
        {false, 0, false, true},
        {false, 0, false, true},
        {true, 1, false, false},
    };
    ReferenceCount count;
    for (const Step& step : steps) {
        testing::internal::CaptureStderr();
        bool last = false;
        if (step.add)
            count.add();
        else
            last = count.release();
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count.count(), step.count);
        EXPECT_EQ(last, step.last);
        // Without debug assertions the release below zero prints nothing, so the report must then
        // be empty.
        if (step.reported && kDebugAssertions) {
            EXPECT_NE(report.find("Assertion failed: 'm_count > 0' in file '"), std::string::npos) << report;
            EXPECT_NE(report.find("ReferenceCount.h' at line "), std::string::npos) << report;
        } else {
            EXPECT_EQ(report, "");
        }
    }
}

TEST(ReferenceCount, AnObjectGoesWithItsLastReference)
{
    bool gone = false;
    Probe* object = new Tracked(gone);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_FALSE(gone);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_TRUE(gone);
}
