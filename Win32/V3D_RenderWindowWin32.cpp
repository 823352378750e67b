/*
 * Registers a window class whose procedure is WindowProc, creates one window whose outer size is
 * grown so that its client area has the requested width and height, and shows it; later calls act
 * on that handle, and the destructor unregisters the class.
 */
#include "V3D_RenderWindowWin32.h"

#include "V3D_ExceptionBase.h"
#include "V3D_LastError.h"
#include "V3D_WindowProc.h"

namespace Vantor3D {

RenderWindowWin32::RenderWindowWin32(const std::string& title, int width, int height, bool fullscreen)
    : m_width(width), m_height(height), m_visible(false), m_fullscreen(fullscreen), m_title(title),
      m_handle(nullptr), m_clientRect{0, 0, 0, 0}, m_windowRect{0, 0, 0, 0}
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = 0;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = "V3D_MENUNAME";
    windowClass.lpszClassName = "V3D_WNDCLASS";
    // A second window finds the class registered already.
    RegisterClassExA(&windowClass);
    // Must follow the registration, because CreateWindowExA looks the class up by its name.
    createWindow();
    ShowWindow(m_handle, SW_SHOW);
    UpdateWindow(m_handle);
}

RenderWindowWin32::~RenderWindowWin32()
{
    UnregisterClassA("V3D_WNDCLASS", GetModuleHandleA(nullptr));
}

void RenderWindowWin32::createWindow()
{
    // The windowed style has a caption and system menu but no sizing frame; the popup style has
    // neither, so its outer size equals the client size.
    const DWORD wndStyle = m_fullscreen ? WS_POPUP : (WS_CAPTION | WS_SYSMENU);
    RECT rect = {0, 0, m_width, m_height};
    V3D_ENFORCE(AdjustWindowRectEx(&rect, wndStyle, FALSE, 0), "Unable to adjust window rectangle");
    const int outerWidth = rect.right - rect.left;
    const int outerHeight = rect.bottom - rect.top;
    // The window is placed at the screen's top-left corner, and this object is passed as the
    // creation parameter.
    m_handle = CreateWindowExA(0, "V3D_WNDCLASS", m_title.c_str(), wndStyle, 0, 0, outerWidth, outerHeight, nullptr,
                               nullptr, GetModuleHandleA(nullptr), this);
    // Without a display there is no window, and nothing to play in.
    V3D_ENFORCE_WITH_REASON(m_handle, "Unable to create window", GetLastErrorText());
}

void RenderWindowWin32::setVisible(bool visible)
{
    m_visible = visible;
    ShowWindow(m_handle, visible ? SW_SHOW : SW_HIDE);
}

void RenderWindowWin32::setTitle(const std::string& text)
{
    SetWindowTextA(m_handle, text.c_str());
    UpdateWindow(m_handle);
}

void RenderWindowWin32::drawText(int x, int y, const std::string& text)
{
    // A device context is taken and released on each call rather than kept.
    HDC dc = GetDC(m_handle);
    TextOutA(dc, x, y, text.c_str(), int(text.size()));
    ReleaseDC(m_handle, dc);
}

void RenderWindowWin32::resize(int width, int height)
{
    m_width = width;
    m_height = height;
    m_clientRect = {0, 0, width, height};
    m_windowRect = m_clientRect;
    // The adjustment uses the window's actual styles, so it matches whichever style createWindow
    // chose.
    AdjustWindowRectEx(&m_windowRect, DWORD(GetWindowLongA(m_handle, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongA(m_handle, GWL_EXSTYLE)));
    RECT screen{};
    GetWindowRect(m_handle, &screen);
    const LONG outerWidth = m_windowRect.right - m_windowRect.left;
    const LONG outerHeight = m_windowRect.bottom - m_windowRect.top;
    // The outer rectangle keeps the window's current screen position and takes the outer size
    // needed for the new client size.
    m_windowRect = {screen.left, screen.top, screen.left + outerWidth, screen.top + outerHeight};
}

}
