#pragma once
// Fills a texture's level-0 images procedurally; the back end runs it before the upload.
#include "V3D_Math.h"
#include "V3D_SharedObject.h"

namespace Vantor3D {

class Texture3DBase;
class Texture2DBase;
class TextureCubeBase;

class TextureGenerator : public SharedObject {
public:
    ~TextureGenerator() override = default;

    virtual void generate(Texture3DBase&) {}
    virtual void generate(TextureCubeBase&) {}
    virtual void generate(Texture2DBase&) {}
};

class SolidTextureGenerator : public TextureGenerator {
public:
    explicit SolidTextureGenerator(const TemplateColor4<int>& color) : m_color(color) {}

    using TextureGenerator::generate;
    void generate(Texture2DBase& texture) override;
    TemplateColor4<int> getColor() const { return m_color; }

private:
    TemplateColor4<int> m_color;
};

class NormalizationMapGenerator : public TextureGenerator {
public:
    using TextureGenerator::generate;
    void generate(TextureCubeBase& cube) override;
};

// Light falling off with the distance from the volume's centre: full at the centre,
// none from half the edge length outwards.
class AttenuationMapGenerator : public TextureGenerator {
public:
    using TextureGenerator::generate;
    void generate(Texture3DBase& volume) override;
};

TemplateColor3<int> VectorToColor(const Vector3& direction);

}
