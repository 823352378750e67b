// Windows owned by objects with static lifetime, as the engine singleton's, close at exit.
// A program of its own: the exit of the death test's child must not touch other tests.
#include "PlainWindowClass.h"
#include "XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// The owner is made before the stand-in has made anything, so its destructor runs after the
// stand-in's statics would have gone at exit.
TEST(Win32ExitDeathTest, ObjectsWithStaticLifetimeCloseTheirWindowsAtExit)
{
    EXPECT_EXIT(
        {
            struct Owner {
                HWND window = nullptr;
                ~Owner()
                {
                    DestroyWindow(window);
                    UnregisterClassA("V3D_EXIT", GetModuleHandleA(nullptr));
                }
            };
            static Owner owner;
            RegisterPlainWindowClass("V3D_EXIT");
            owner.window = CreateWindowExA(0, "V3D_EXIT", "exit", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr,
                                           nullptr, GetModuleHandleA(nullptr), nullptr);
            std::exit(owner.window ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}
