#pragma once
// The device's programmable side: vertex and pixel shaders and their constant registers.
//
// The device forwards every shader method of IDirect3DDevice9 to it unchanged. Each draw,
// with the device's GL context current and after the framebuffer, render states, textures
// (sampler s on texture unit s) and vertex inputs (VertexInputLocation) are applied, calls
// bindProgram: the shader side binds the GL program of the current vertex and pixel shader
// and uploads their constant registers, and returns true; it returns false when it has no
// program to draw with, and the device then draws with its own fixed program. It must not
// change GL state other than the current program, its uniform buffers and uniforms.
//
// Shader objects are device children (DeviceChild.h): a shader the shader side makes holds
// its device like every other object. Device::halfPixelOffset and Device::renderState give
// what a program may need of the device's state (pixel centres, alpha test).
#include "d3d9.h"

#include <memory>

class Device;

class DeviceShaderSide {
public:
    virtual ~DeviceShaderSide() = default;

    virtual HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) = 0;

    virtual bool bindProgram() = 0;
    // The pixel shader set can only output zero (its compiled code says so); false without one.
    virtual bool pixelOutputsOnlyZero() const = 0;

    // Called while the device is being destroyed, its context current: drop bound shaders.
    virtual void releaseAll() = 0;
};

// Made once per device, with its context current. Defined by the shader side's own source.
std::unique_ptr<DeviceShaderSide> CreateDeviceShaderSide(Device& device);
