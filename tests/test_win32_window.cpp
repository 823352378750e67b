// The Win32 window and message loop on SDL2, in a real window on a private Xvfb server.
#include "XvfbEnvironment.h"
#include "d3d9.h"
#include "windows.h"

// GL_GLEXT_PROTOTYPES makes glcorearb.h declare the GL functions as prototypes, so the device test
// can call glBindFramebuffer and glReadPixels directly to read back the presented frame.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Registering at namespace scope adds the environment during static initialization, before
// RUN_ALL_TESTS; gtest then owns it and runs its setup before the first test, so every window here
// opens on that server.
[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Received holds one record per call of Procedure, in call order; tests filter it by window and
// message.
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// g_received is shared by every test, so each test clears it, through DrainMessages or directly,
// before the messages it means to count.
std::vector<Received> g_received;

// Behaves as the engine's window procedure does with the messages it cares about.
LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every message is recorded before any handling, including the ones DefWindowProcA goes on to
    // act on.
    g_received.push_back({window, message, wParam, lParam});
    // WM_DESTROY and Escape both post WM_QUIT with code 0, which is why RunLoop returns 0 after a
    // window is destroyed or Escape is pressed; every other key is only recorded.
    if (message == WM_DESTROY || (message == WM_KEYDOWN && wParam == VK_ESCAPE))
        PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateTestWindow(const char* className, DWORD style, int width, int height)
{
    // Value-initialized, so every field not set below (style, icons, cursor, extra bytes) is zero.
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = "V3D_MENUNAME";
    windowClass.lpszClassName = className;
    // The result is not checked, so two calls with one class name, as in
    // ClientAreaIsTheRequestedSize, still reach CreateWindowExA with the class already registered.
    RegisterClassExA(&windowClass);
    // AdjustWindowRectEx grows the rectangle by the frame that the style adds, so the client area,
    // not the outer window, ends up width by height; for WS_POPUP the rectangle stays as given.
    RECT rect{0, 0, width, height};
    EXPECT_TRUE(AdjustWindowRectEx(&rect, style, FALSE, 0));
    HWND window = CreateWindowExA(0, className, "test", style, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

// windowId 0 stands for a key with no focused window; repeat sets key.repeat, which the keys test
// expects to see as bit 30 of the WM_KEYDOWN lParam.
void PushKeyDown(Uint32 windowId, SDL_Keycode sym, bool repeat = false)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = windowId;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = sym;
    SDL_PushEvent(&event);
}

// Removes queued messages without dispatching them, so Procedure never sees them, then drops
// whatever had already been recorded.
void DrainMessages()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        ;
    g_received.clear();
}

// Runs the production's loop: at most one message per turn, until WM_QUIT.
int RunLoop(int maxTurns)
{
    MSG message{};
    // The condition tests the message taken on the previous turn, so the loop stops just after
    // WM_QUIT is removed and never dispatches it; turns that find an empty queue also count,
    // because PeekMessageA does not wait.
    for (int turn = 0; turn < maxTurns && message.message != WM_QUIT; ++turn) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // -1 tells "no WM_QUIT within maxTurns" apart from any exit code; otherwise the result is the
    // quit's wParam, e.g. 3 after PostQuitMessage(3).
    return message.message == WM_QUIT ? int(message.wParam) : -1;
}

}

TEST(Win32Window, ClientAreaIsTheRequestedSize)
{
    const DWORD captionStyle = WS_CAPTION | WS_SYSMENU;
    HWND window = CreateTestWindow("V3D_WNDCLASS", captionStyle, 640, 480);
    ASSERT_NE(window, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    int drawableWidth = 0, drawableHeight = 0;
    // Reads the drawable of the window whose GL context is current, which must match the 640x480
    // client area rather than the larger outer rectangle checked below.
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow() ? SDL_GL_GetCurrentWindow() : nullptr, &drawableWidth,
                           &drawableHeight);
    EXPECT_EQ(drawableWidth, 640) << "the GL surface is the client area";
    EXPECT_EQ(drawableHeight, 480);
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_GT(outer.right - outer.left, 640);
    EXPECT_GT(outer.bottom - outer.top, 480);
    // The style read back must equal the requested bits exactly, even after ShowWindow.
    EXPECT_EQ(DWORD(GetWindowLongA(window, GWL_STYLE)), captionStyle);

    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    // Hiding and showing the HWND must switch the SDL window's SHOWN flag each way.
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN);
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN);

    // A popup's rectangle comes back unchanged from AdjustWindowRectEx, and the window created at
    // 0,0 then covers exactly 0,0 to 320,200.
    RECT popup{0, 0, 320, 200};
    AdjustWindowRectEx(&popup, WS_POPUP, FALSE, 0);
    EXPECT_EQ(popup.right - popup.left, 320) << "a popup has no frame";
    EXPECT_EQ(popup.bottom - popup.top, 200);
    HWND fullscreen = CreateTestWindow("V3D_WNDCLASS", WS_POPUP, 320, 200);
    RECT placed{};
    ASSERT_TRUE(GetWindowRect(fullscreen, &placed));
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right, 320);
    EXPECT_EQ(placed.bottom, 200);
    EXPECT_EQ(UnregisterClassA("V3D_WNDCLASS", GetModuleHandleA(nullptr)), TRUE);
}

TEST(Win32Window, KeysAndClosingReachTheWindowProcedure)
{
    HWND window = CreateTestWindow("V3D_KEYS", WS_CAPTION | WS_SYSMENU, 320, 240);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdlWindow = nullptr;
    // Finds the SDL window behind this HWND by trying ids 1 to 15 for one whose size is 320x240;
    // the windows of the earlier test have other sizes.
    for (Uint32 id = 1; id < 16 && !sdlWindow; ++id) {
        SDL_Window* candidate = SDL_GetWindowFromID(id);
        int w = 0, h = 0;
        if (candidate)
            SDL_GetWindowSize(candidate, &w, &h);
        if (w == 320 && h == 240)
            sdlWindow = candidate;
    }
    ASSERT_NE(sdlWindow, nullptr);
    const Uint32 id = SDL_GetWindowID(sdlWindow);

    DrainMessages();  // whatever the server sent at creation
    MSG message{};
    // An empty queue makes PeekMessageA return FALSE at once instead of waiting.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "an empty queue does not block";

    // Three F1 presses, the last two flagged as repeats, then 'a', which must arrive as the
    // upper-case virtual key 'A'.
    PushKeyDown(id, SDLK_F1);
    PushKeyDown(id, SDLK_F1, true);
    PushKeyDown(id, SDLK_F1, true);
    PushKeyDown(id, SDLK_a);
    // A close event for this window becomes WM_CLOSE; DefWindowProcA destroys the window, and the
    // WM_DESTROY that follows makes Procedure post the quit.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = id;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);  // as when the last window closes: still one WM_CLOSE

    EXPECT_EQ(RunLoop(100), 0) << "closing ends the loop with exit code 0";
    std::vector<Received> keys, others;
    for (const Received& r : g_received)
        if (r.window == window)  // the quit event also closes the windows of earlier tests
            (r.message == WM_KEYDOWN ? keys : others).push_back(r);
    ASSERT_EQ(keys.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(keys[i].wParam, VK_F1);
        // Bit 30 of lParam is the previous key state: 0 on the first F1, 1 on both repeats.
        EXPECT_EQ((keys[i].lParam >> 30) & 1, i == 0 ? 0 : 1) << "repeats carry the previous key state";
        EXPECT_EQ(keys[i].window, window);
    }
    EXPECT_EQ(keys[3].wParam, WPARAM('A'));
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].message, WM_CLOSE);
    EXPECT_EQ(others[1].message, WM_DESTROY) << "the default handling of WM_CLOSE destroys the window";
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "exactly one WM_QUIT";
}

// SDL names no window (id 0) while none holds its keyboard focus: under an X server without a
// window manager, and for keys pressed before the program first reads its events.
TEST(Win32Window, AKeyForNoWindowReachesTheOnlyWindow)
{
    // Starts SDL video even when this test runs alone, since the quit event below is pushed before
    // this test has made any window.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);  // closes the windows of earlier tests
    // The result is ignored: this only pumps until the earlier windows are closed and their quit
    // is taken, at most 1000 turns.
    RunLoop(1000);
    HWND only = CreateTestWindow("V3D_NOFOCUS", WS_POPUP, 48, 48);
    ASSERT_NE(only, nullptr);
    DrainMessages();
    // With one window, key events for window id 0 go to it, so F1 and then Escape reach only, and
    // Escape posts the quit.
    PushKeyDown(0, SDLK_F1);
    PushKeyDown(0, SDLK_ESCAPE);
    EXPECT_EQ(RunLoop(100), 0) << "Escape for no window quits";
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].window, only);
    EXPECT_EQ(g_received[0].wParam, VK_F1);
    EXPECT_EQ(g_received[1].wParam, VK_ESCAPE);

    HWND second = CreateTestWindow("V3D_NOFOCUS", WS_POPUP, 40, 40);
    ASSERT_NE(second, nullptr);
    DrainMessages();
    PushKeyDown(0, SDLK_ESCAPE);
    // With two windows an id-0 key has no single target, so nothing is dispatched, no quit is
    // posted and all 100 turns run out.
    EXPECT_EQ(RunLoop(100), -1) << "with two windows none is meant";
    EXPECT_TRUE(g_received.empty());
    DestroyWindow(second);
    DestroyWindow(only);
    // Each destroyed window's WM_DESTROY posts a quit with code 0.
    EXPECT_EQ(RunLoop(100), 0);
    EXPECT_TRUE(UnregisterClassA("V3D_NOFOCUS", GetModuleHandleA(nullptr)));
}

TEST(Win32Window, EscapeQuitsAfterTheMessagesBeforeIt)
{
    HWND window = CreateTestWindow("V3D_ESCAPE", WS_POPUP, 64, 64);
    ASSERT_NE(window, nullptr);
    MSG message{};
    // Empties the queue of whatever earlier tests and creation left behind.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        ;
    g_received.clear();
    // Posted straight to this window's queue rather than through SDL, so dispatch follows posting
    // order.
    PostMessageA(window, WM_KEYDOWN, VK_F1, 0);
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(window, WM_KEYDOWN, VK_F1, 0);
    EXPECT_EQ(RunLoop(100), 0);
    // The quit posted by Escape waits behind the F1 already queued.
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[2].wParam, VK_F1);
    // Only PostQuitMessage's argument sets the loop's result here.
    PostQuitMessage(3);
    EXPECT_EQ(RunLoop(10), 3) << "the quit message carries the exit code";
}

TEST(Win32Window, DevicePresentsIntoTheWindowAndOutlivesItsDestruction)
{
    HWND window = CreateTestWindow("V3D_DEVICE", WS_CAPTION | WS_SYSMENU, 160, 120);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // BackBufferWidth and BackBufferHeight stay 0, which a windowed device takes as the client
    // size, 160x120.
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                &parameters, &device),
              D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 160u) << "a windowed back buffer takes the client size";
    EXPECT_EQ(desc.Height, 120u);
    backBuffer->Release();

    // The colour is ARGB, so 0xFF336699 reads back as RGBA bytes 33 66 99; the second clear paints
    // D3D rows 0 to 9, which count from the top.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), D3D_OK);
    const D3DRECT top{0, 0, 160, 10};
    EXPECT_EQ(device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The window shows the frame the right way up (its GL origin is the bottom row). Mesa
    // keeps the back buffer through a swap, so the frame can be read there.
    uint8_t bottom[4] = {}, upper[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // GL rows count from the bottom: row 5 lies in the bottom part, still blue, and row 115 is D3D
    // row 120 - 1 - 115 = 4, inside the red band.
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    glReadPixels(5, 115, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, upper);
    EXPECT_EQ(bottom[0], 0x33);
    EXPECT_EQ(bottom[1], 0x66);
    EXPECT_EQ(bottom[2], 0x99);
    EXPECT_EQ(upper[0], 0xFF);
    EXPECT_EQ(upper[2], 0x00);
    // SetCursor returns the previous cursor, and none was set before.
    EXPECT_EQ(SetCursor(nullptr), nullptr);
    DestroyWindow(window);
    // The WM_DESTROY from DestroyWindow posts a quit with code 0, which this loop takes.
    EXPECT_EQ(RunLoop(10), 0);
    // One more frame after WM_DESTROY.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The device is released before the object that created it.
    device->Release();
    d3d->Release();
}

TEST(Win32Services, TextOutFailsForItDrawsNothing)
{
    HWND window = CreateTestWindow("V3D_TEXT", WS_POPUP, 32, 32);
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(TextOutA(dc, 2, 2, "text", 4));
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    DestroyWindow(window);
    // Takes the quit posted by WM_DESTROY so it does not end a later test's loop.
    EXPECT_EQ(RunLoop(10), 0);
}

TEST(Win32Services, PerformanceCounterIsMonotonic)
{
    LARGE_INTEGER frequency{}, first{}, second{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    QueryPerformanceCounter(&first);
    SDL_Delay(2);
    QueryPerformanceCounter(&second);
    // SDL_Delay waits at least 2 ms, so the counter must advance by at least one millisecond's
    // ticks; at a frequency of 1,000,000,000 that is 1,000,000.
    EXPECT_GE(second.QuadPart - first.QuadPart, frequency.QuadPart / 1000);
}
