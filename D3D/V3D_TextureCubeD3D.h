/*
 * Direct3D cube texture behind TextureCubeBase, reachable through getInterface once it is created.
 */
#pragma once
#include "V3D_TextureCubeBase.h"

struct IDirect3DCubeTexture9;

namespace Vantor3D {

class TextureCubeD3D : public TextureCubeBase {
public:
    explicit TextureCubeD3D(const std::string& name);
    ~TextureCubeD3D() override;

    void create() override;
    // Fills the six faces of level 0, once.
    void upload() override;

    IDirect3DCubeTexture9* getInterface() const { return m_texture; }

private:
    // Null until create; both create and the destructor release it.
    IDirect3DCubeTexture9* m_texture;
};

}
