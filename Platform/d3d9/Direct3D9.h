/*
 * Declares the adapter object the program gets instead of the Direct3D 9 runtime's: it answers
 * adapter, mode and capability queries and creates devices, with reference counting from
 * CountedObject. It keeps the renderer and version strings, capability limits that start at the
 * values below, and a display-mode list with a flag for whether queryModes has filled it.
 */
#pragma once
// The one adapter: the GL driver the devices run on.
#include "CountedObject.h"
#include "d3d9.h"

#include <string>
#include <vector>

class Direct3D9 final : public CountedObject<IDirect3D9> {
public:
    Direct3D9();

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

private:
    // Private, so code outside the class hierarchy cannot delete the object directly.
    ~Direct3D9() override = default;
    void queryModes();

    std::string m_renderer;
    std::string m_version;
    DWORD m_maxTextureSize = 8192;
    DWORD m_max3DTextureSize = 2048;
    DWORD m_maxTextureUnits = 16;
    DWORD m_maxClipDistances = 8;
    DWORD m_maxStride = 2048;
    float m_maxPointSize = 64.0f;
    bool m_modesQueried = false;
    std::vector<D3DDISPLAYMODE> m_modes;
};
