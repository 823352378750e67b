/*
 * Exercises the engine's counted handles by watching when objects are deleted. Ptr copies share
 * one counter, and the object is deleted only when the last strong handle goes. WeakPtr raises the
 * total count but not the strong count. ScopedPtr owns its object alone and can release or replace
 * it. ArrayPtr rejects a negative index and refuses a second buffer. Tracked raises an outside int
 * in its destructor, so each test reads that int after its handles leave scope, and a final test
 * checks that a Resource copy keeps every field.
 */
#include "V3D_ArrayPtr.h"
#include "V3D_Ptr.h"
#include "V3D_Resource.h"
#include "V3D_ScopedPtr.h"
#include "V3D_SharedObject.h"
#include "V3D_WeakPtr.h"

#include <gtest/gtest.h>

using namespace Vantor3D;

namespace {

// The int must outlive the object, so every test declares it before the handles that own a
// Tracked.
struct Tracked : SharedObject {
    explicit Tracked(int* deletions) : m_deletions(deletions) {}
    ~Tracked() override { ++*m_deletions; }
    int* m_deletions;
};

// Used to widen Ptr<Derived> into Ptr<Tracked> and to reset a ScopedPtr<Tracked> with a derived
// object; deletion is still counted by Tracked's destructor.
struct Derived : Tracked {
    using Tracked::Tracked;
};

}

TEST(Ptr, EmptyHandleThrowsWithBothTexts)
{
    Ptr<Tracked> empty;
    EXPECT_EQ(empty.dumb(), nullptr);
    EXPECT_TRUE(!empty);
    // An empty handle still reports counts of 1, so it carries a counter of its own.
    EXPECT_EQ(empty.getStrongCount(), 1);
    EXPECT_EQ(empty.getTotalCount(), 1);
    try {
        // The arrow operator and the star operator throw with different texts: this one is matched
        // exactly, file name included, while the star text is only searched for.
        empty->m_deletions = nullptr;
        FAIL();
    } catch (const NullPointerException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Exception 'Unable to dereference null-pointer' occured in file 'Common/V3D_PtrBase.h'");
        EXPECT_GT(e.getLine(), 0);
    }
    try {
        (void)*empty;
        FAIL();
    } catch (const NullPointerException& e) {
        EXPECT_NE(std::string(e.what()).find("'Unable to dereference a null-pointer'"), std::string::npos);
    }
}

TEST(Ptr, LastHandleDeletesOnce)
{
    int deletions = 0;
    {
        Ptr<Tracked> first(new Tracked(&deletions));
        {
            Ptr<Tracked> copy(first);
            EXPECT_EQ(first.getStrongCount(), 2);
        }
        EXPECT_EQ(deletions, 0);
        // Only the copy was destroyed, so the strong count drops back to 1 and nothing is deleted.
        EXPECT_EQ(first.getStrongCount(), 1);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(Ptr, SelfAssignmentAndSharedCopyKeepObject)
{
    int deletions = 0;
    Ptr<Tracked> handle(new Tracked(&deletions));
    Ptr<Tracked> copy(handle);
    Ptr<Tracked>& alias = handle;
    // Assigning to itself, then to a copy on the same counter, must neither delete the object nor
    // change the counts: still 2 strong and 2 total.
    handle = alias;
    handle = copy;
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(handle.getStrongCount(), 2);
    EXPECT_EQ(handle.getTotalCount(), 2);
}

TEST(Ptr, AssigningOverLastHandleDeletesOldObject)
{
    int first = 0, second = 0;
    Ptr<Tracked> handle(new Tracked(&first));
    handle = Ptr<Tracked>(new Tracked(&second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(Ptr, EmptyAssignedToEmptySharesSourceCounter)
{
    Ptr<Tracked> source;
    Ptr<Tracked> target;
    // Assignment joins the source's counter even with no object, so both empty handles then report
    // 2.
    target = source;
    EXPECT_EQ(source.getStrongCount(), 2);
    EXPECT_EQ(target.getTotalCount(), 2);
}

TEST(Ptr, WideningSharesCounter)
{
    int deletions = 0;
    Ptr<Tracked> base;
    {
        Ptr<Derived> derived(new Derived(&deletions));
        // base and derived now share one counter; the object outlives derived and is deleted only
        // when base takes an empty handle.
        base = derived;
        EXPECT_EQ(derived.getStrongCount(), 2);
    }
    EXPECT_EQ(deletions, 0);
    base = Ptr<Tracked>();
    EXPECT_EQ(deletions, 1);
}

TEST(Ptr, ResetReleasesOldAndKeepsHeldObject)
{
    int first = 0, second = 0;
    Ptr<Tracked> handle(new Tracked(&first));
    Ptr<Tracked> other(handle);
    handle.reset(new Tracked(&second));
    EXPECT_EQ(first, 0);  // other still holds it
    EXPECT_EQ(handle.getStrongCount(), 1);
    Tracked* held = handle.dumb();
    // Resetting to the pointer already held must keep the object alive and the pointer unchanged.
    handle.reset(held);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(handle.dumb(), held);
}

TEST(WeakPtr, KeepsCounterNotObject)
{
    int deletions = 0;
    WeakPtr<Tracked> weak;
    {
        Ptr<Tracked> strong(new Tracked(&deletions));
        // The weak handle adds to the total count only, so the object dies with strong while the
        // counter lives on in weak.
        weak = strong;
        EXPECT_EQ(strong.getTotalCount(), 2);
        EXPECT_EQ(strong.getStrongCount(), 1);
    }
    EXPECT_EQ(deletions, 1);
    // The counter is freed by the weak handle's destructor; ASan checks it is not leaked.
}

TEST(ScopedPtr, ReleaseAndReset)
{
    int deletions = 0;
    Tracked* raw = nullptr;
    {
        ScopedPtr<Tracked> owner(new Tracked(&deletions));
        // release gives up ownership: the emptied owner deletes nothing at scope end, so the test
        // deletes raw itself.
        raw = owner.release();
        EXPECT_TRUE(!owner);
    }
    EXPECT_EQ(deletions, 0);
    delete raw;
    EXPECT_EQ(deletions, 1);

    ScopedPtr<Tracked> owner(new Tracked(&deletions));
    // reset deletes the old object before holding the new one: deletions goes from 1 to 2 here and
    // to 3 on reset(nullptr).
    owner.reset(new Derived(&deletions));
    EXPECT_EQ(deletions, 2);
    owner.reset(nullptr);
    EXPECT_EQ(deletions, 3);
    EXPECT_TRUE(!owner);
    EXPECT_THROW(owner->m_deletions, NullPointerException);
}

TEST(ArrayPtr, BoundsAndSet)
{
    ArrayPtr<char> array(new char[4]{'a', 'b', 'c', 'd'});
    EXPECT_EQ(array[0], 'a');
    try {
        array[-1];
        FAIL();
    } catch (const OutOfBoundsException& e) {
        EXPECT_NE(std::string(e.what()).find("'The array is indexed outside the boundaries'"), std::string::npos);
    }
    char* second = new char[2];
    // set on an array that already holds a buffer throws and keeps the first buffer (array[3] is
    // still 'd'), so the test frees second itself.
    EXPECT_THROW(array.set(second), GeneralException);
    delete[] second;
    EXPECT_EQ(array[3], 'd');
    ArrayPtr<char> empty;
    // On an empty ArrayPtr set is accepted.
    empty.set(new char[1]{'x'});
    EXPECT_EQ(empty[0], 'x');
}

TEST(Resource, CopyKeepsEveryField)
{
    Resource original("stone", RESOURCETYPE_MATERIAL);
    int data = 0;
    original.setUploaded(true);
    original.setRenderData(&data);
    Resource copy(original);
    EXPECT_EQ(copy.getName(), "stone");
    EXPECT_EQ(copy.getResourceType(), RESOURCETYPE_MATERIAL);
    EXPECT_TRUE(copy.isUploaded());
    EXPECT_EQ(copy.getRenderData(), &data);
    // A fresh resource starts not uploaded and with no render data.
    Resource fresh("x", RESOURCETYPE_TEXTURE);
    EXPECT_FALSE(fresh.isUploaded());
    EXPECT_EQ(fresh.getRenderData(), nullptr);
}
