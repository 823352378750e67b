/*
 * Declares the capability converters, which turn Direct3D flags into engine bit masks, and the
 * adapter class, which reads all its values once during construction. The one-argument constructor
 * takes the Direct3D object from the running engine; the other takes it from the caller.
 */
#pragma once
// A Direct3D 9 display adapter: its identifier, capabilities and display modes.
#include "V3D_AdapterBase.h"
#include "d3d9.h"

#include <cstdint>

namespace Vantor3D {

uint32_t ConvertStencilCaps(DWORD caps);
uint32_t ConvertTextureCaps(DWORD caps);
uint32_t ConvertFilterCaps(DWORD caps);
uint32_t ConvertCompareCaps(DWORD caps);

class AdapterD3D : public AdapterBase {
public:
    // Queries the engine's Direct3D object.
    explicit AdapterD3D(UINT ordinal);
    AdapterD3D(UINT ordinal, IDirect3D9* d3d);
    ~AdapterD3D() override = default;

    void printInformation() override;
    void enumerateDisplayModes();
    void printTextureFormats();

    UINT getOrdinal() const { return m_ordinal; }

    static D3DFORMAT GetD3DPixelFormat(int32_t code);
    static int32_t GetPixelFormat(D3DFORMAT format);

private:
    void queryCapabilities();

    UINT m_ordinal;
    // Borrowed, not released by the adapter, so its owner must keep it alive for as long as the
    // adapter exists.
    IDirect3D9* m_d3d;
};

}
