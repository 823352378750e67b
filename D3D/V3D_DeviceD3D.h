#pragma once
// The device that the Direct3D resources (buffers, textures) are made on: the renderer's.
// The renderer lends it when it has created it; tests lend an offscreen device.
struct IDirect3DDevice9;

namespace Vantor3D {

// Throws when no device has been lent.
IDirect3DDevice9* GetDeviceD3D();
void SetDeviceD3D(IDirect3DDevice9* device);

}
