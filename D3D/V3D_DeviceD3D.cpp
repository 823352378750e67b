/*
 * Keeps the lent device in one file-level pointer; lending null makes GetDeviceD3D throw again.
 */
#include "V3D_DeviceD3D.h"

#include "V3D_ExceptionBase.h"

namespace Vantor3D {

namespace {
IDirect3DDevice9* g_device = nullptr;
}

IDirect3DDevice9* GetDeviceD3D()
{
    V3D_ENFORCE(g_device != nullptr, "No Direct3D device");
    return g_device;
}

void SetDeviceD3D(IDirect3DDevice9* device)
{
    g_device = device;
}

}
