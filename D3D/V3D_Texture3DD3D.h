/*
 * Direct3D volume texture behind Texture3DBase, reachable through getInterface once it is created.
 */
#pragma once
#include "V3D_Texture3DBase.h"

struct IDirect3DVolumeTexture9;

namespace Vantor3D {

class Texture3DD3D : public Texture3DBase {
public:
    explicit Texture3DD3D(const std::string& name);
    ~Texture3DD3D() override;

    void create() override;
    // Copies the slices of level 0, once.
    void upload() override;

    IDirect3DVolumeTexture9* getInterface() const { return m_texture; }

private:
    // Null until create; both create and the destructor release it.
    IDirect3DVolumeTexture9* m_texture;
};

}
