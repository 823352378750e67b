#pragma once
#include "V3D_Texture2DBase.h"

struct IDirect3DTexture9;

namespace Vantor3D {

class Texture2DD3D : public Texture2DBase {
public:
    explicit Texture2DD3D(const std::string& name);
    ~Texture2DD3D() override;

    void create() override;
    // Fills every device level from image 0 and its halvings, once.
    void upload() override;

    IDirect3DTexture9* getInterface() const { return m_texture; }

private:
    IDirect3DTexture9* m_texture;
};

}
