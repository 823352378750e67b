#pragma once
// Reference counting of the objects a device makes.
#include "d3d9.h"

class Device;
void DeviceAddRef(Device& device);
void DeviceRelease(Device& device);

// What the device holds of an object it has bound (render target, texture, buffer...): the
// binding keeps the object, not the device, so the device can go while objects are bound.
class Bindable {
public:
    virtual void bind() = 0;
    virtual void unbind() = 0;

protected:
    ~Bindable() = default;
};

// Every public reference to a child also holds its device; the object goes when neither a
// reference nor a binding remains.
template <class Interface>
class DeviceChild : public Interface, public Bindable {
public:
    explicit DeviceChild(Device& device) : m_device(device) { DeviceAddRef(m_device); }

    ULONG AddRef() override
    {
        if (m_refs++ == 0)
            DeviceAddRef(m_device);
        return m_refs;
    }

    ULONG Release() override
    {
        if (m_refs == 0)
            return 0;
        const ULONG refs = --m_refs;
        if (refs == 0) {
            Device& device = m_device;
            if (m_binds == 0)
                delete this;
            DeviceRelease(device);
        }
        return refs;
    }

    void bind() override { ++m_binds; }
    void unbind() override
    {
        if (m_binds > 0 && --m_binds == 0 && m_refs == 0)
            delete this;
    }

    Device& device() const { return m_device; }

    // For objects the device itself owns (back buffer, automatic depth-stencil): the creation
    // reference becomes the device's binding and stops holding the device.
    void makeDeviceOwned()
    {
        m_refs = 0;
        m_binds = 1;
        DeviceRelease(m_device);
    }

protected:
    ~DeviceChild() override = default;

private:
    Device& m_device;
    ULONG m_refs = 1;
    ULONG m_binds = 0;
};

// Holds a binding on an object for as long as it is set.
template <class T>
class Binding {
public:
    Binding() = default;
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    ~Binding() { reset(nullptr); }

    void reset(T* object)
    {
        if (object == m_object)
            return;
        if (object)
            object->bind();
        T* old = m_object;
        m_object = object;
        if (old)
            old->unbind();
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
