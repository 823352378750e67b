// The render window and its window procedure, in a real window on a private Xvfb server.
#include "EngineTestAccess.h"
#include "ScratchEnvironment.h"
#include "SdlWindow.h"
#include "V3D_RenderWindowWin32.h"
#include "V3D_RendererBase.h"
#include "V3D_WindowProc.h"
#include "XvfbEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace Vantor3D;

namespace {

// Each run in a scratch folder of its own, under an X server of its own.
[[maybe_unused]] ::testing::Environment* const g_scratch =
    ::testing::AddGlobalTestEnvironment(new ScratchEnvironment("v3d_render_window"));
// Registered after the scratch environment; gtest sets environments up in registration order and
// tears them down in reverse, so the scratch folder exists before the X server starts and outlasts
// it.
[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Counts screenshot requests so the window procedure's F1 handling can be seen; the matrix setters
// do nothing and the renderer has no adapter.
class ScreenshotRenderer : public RendererBase {
public:
    ScreenshotRenderer() : RendererBase(nullptr) {}
    void setWorldMatrix(const Matrix4&) override {}
    void setViewMatrix(const Matrix4&) override {}
    void setProjectionMatrix(const Matrix4&) override {}
    void requestScreenshot() override { ++requests; }
    int requests = 0;
};

// Every waiting message; the quit code when WM_QUIT was among them, else -1.
int Drain(int* quits = nullptr)
{
    MSG message{};
    int code = -1;
    // A fixed 200 turns, not a stop at the first empty queue, so messages posted while dispatching
    // still arrive; a second WM_QUIT overwrites the code and counts again.
    for (int turn = 0; turn < 200; ++turn) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            continue;
        // WM_QUIT is never dispatched; only its wParam, the exit code, is kept.
        if (message.message == WM_QUIT) {
            code = int(message.wParam);
            if (quits)
                ++*quits;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return code;
}

}

TEST(RenderWindow, ClientAreaTitleAndVisibility)
{
    TestEngine engine;
    RenderWindowWin32 window("first", 640, 480, false);
    ASSERT_NE(window.getHandle(), nullptr);
    EXPECT_EQ(window.getWidth(), 640);
    EXPECT_EQ(window.getHeight(), 480);
    RECT client{}, outer{};
    ASSERT_TRUE(GetClientRect(window.getHandle(), &client));
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    ASSERT_TRUE(GetWindowRect(window.getHandle(), &outer));
    // GetWindowRect measures the outer frame, so a captioned window is larger than its 640 x 480
    // client area.
    EXPECT_GT(outer.right - outer.left, 640) << "the caption and border come on top";
    EXPECT_GT(outer.bottom - outer.top, 480);
    // A non-popup window has caption and system menu only, without resize border or minimise and
    // maximise boxes.
    EXPECT_EQ(DWORD(GetWindowLongA(window.getHandle(), GWL_STYLE)), WS_CAPTION | WS_SYSMENU);

    // The HWND maps to an SDL window, through which the title and visibility are checked.
    SDL_Window* sdl = GetSdlWindow(window.getHandle());
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "first");
    window.setTitle("-[ RIDE THE SIGNAL (Party version) ]-");
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "-[ RIDE THE SIGNAL (Party version) ]-");

    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) << "shown at once";
    window.hide();
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    window.show();
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);

    // The surface slot starts empty and returns the pointer it was given; an int's address serves
    // because only the pointer is compared.
    EXPECT_EQ(window.getSurface(), nullptr);
    int surface = 0;
    window.setSurface(&surface);
    EXPECT_EQ(window.getSurface(), &surface);

    // With true as last argument the window is a popup at the origin without a frame, so its outer
    // rectangle equals its size.
    RenderWindowWin32 popup("second", 320, 200, true);
    RECT placed{};
    ASSERT_TRUE(GetWindowRect(popup.getHandle(), &placed));
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right, 320) << "a popup has no frame";
    EXPECT_EQ(placed.bottom, 200);
    EXPECT_EQ(DWORD(GetWindowLongA(popup.getHandle(), GWL_STYLE)), WS_POPUP);

    popup.resize(400, 300);
    EXPECT_EQ(popup.getWidth(), 400);
    ASSERT_TRUE(GetWindowRect(popup.getHandle(), &placed));
    // resize changes the stored width only; the window's rectangle stays 320 wide.
    EXPECT_EQ(placed.right, 320) << "resize moves no window";
    // Takes out whatever the two windows queued, so none of it is left for a later test.
    Drain();
}

TEST(RenderWindow, EscapeAndDestroyPostOneQuitAndF1RequestsScreenshots)
{
    TestEngine engine;
    ScreenshotRenderer* renderer = new ScreenshotRenderer();
    // The test keeps a raw pointer to read the request count after handing the renderer to the
    // engine.
    EngineTestAccess::setRenderer(renderer);
    RenderWindowWin32 window("keys", 320, 240, false);
    HWND handle = window.getHandle();
    // Empties the queue first so the later Drain calls see only what the key messages post.
    Drain();

    WindowProc(handle, WM_KEYDOWN, VK_F1, 0);
    // Bit 30 of lParam marks a key already down; the repeated F1 still requests a shot, which
    // makes two requests.
    WindowProc(handle, WM_KEYDOWN, VK_F1, 1 << 30);  // auto-repeated
    WindowProc(handle, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(renderer->requests, 2);
    int quits = 0;
    EXPECT_EQ(Drain(&quits), -1) << "F1 and other keys do not quit";

    // Escape alone posts the quit, with code 0.
    WindowProc(handle, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(Drain(&quits), 0);
    EXPECT_EQ(quits, 1);
    EXPECT_NE(GetSdlWindow(handle), nullptr) << "Escape does not destroy the window";

    quits = 0;
    // Destroying the window posts one more quit, also with code 0.
    ASSERT_TRUE(DestroyWindow(handle));
    EXPECT_EQ(Drain(&quits), 0);
    EXPECT_EQ(quits, 1);
}
