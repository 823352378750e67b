#pragma once
// The production's one window, sized so that its client area has the requested size.
#include "V3D_RenderWindowBase.h"
#include "windows.h"

#include <string>

namespace Vantor3D {

class RenderWindowWin32 : public RenderWindowBase {
public:
    RenderWindowWin32(const std::string& title, int width, int height, bool fullscreen);
    ~RenderWindowWin32() override;

    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    void setVisible(bool visible) override;
    // Changes the caption only; the stored title stays.
    void setTitle(const std::string& text) override;
    void drawText(int x, int y, const std::string& text) override;
    // Stores the size and works out the outer rectangle for it; the window keeps its size.
    void resize(int width, int height);

    HWND getHandle() const { return m_handle; }

private:
    void createWindow();

    int m_width;
    int m_height;
    bool m_visible;
    bool m_fullscreen;
    std::string m_title;
    HWND m_handle;
    RECT m_clientRect;
    RECT m_windowRect;
};

}
