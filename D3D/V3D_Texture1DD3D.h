/*
 * Direct3D-side one-dimensional texture whose create and upload do nothing, so it holds only the
 * base texture's state.
 */
#pragma once
#include "V3D_Texture1DBase.h"

namespace Vantor3D {

// One-dimensional textures have no device side.
class Texture1DD3D : public Texture1DBase {
public:
    explicit Texture1DD3D(const std::string& name) : Texture1DBase(name) {}
    ~Texture1DD3D() override = default;

    void create() override {}
    void upload() override {}
};

}
