/*
 * Fills textures procedurally: a solid colour over a 2D image, a cube map whose texels encode the
 * unit direction through them, and a 3D map whose texels fade with squared distance from the
 * volume's centre. Each generator writes only the first image or level, clips to the images that
 * exist, and returns without writing when that level or image is missing.
 */
#include "V3D_TextureGenerator.h"

#include "V3D_Log.h"
#include "V3D_PixelWriter.h"
#include "V3D_Texture2DBase.h"
#include "V3D_Texture3DBase.h"
#include "V3D_TextureCubeBase.h"

#include <algorithm>
#include <cmath>

namespace Vantor3D {

// Maps each component of the normalized direction from the range -1..1 to 0..255, so (1,0,0) gives
// red 255 and a component of -1 gives 0.
TemplateColor3<int> VectorToColor(const Vector3& direction)
{
    Vector3 c = direction.normalized() * 0.5f + Vector3(0.5f, 0.5f, 0.5f);
    c *= 255.0f;
    return TemplateColor3<int>(RoundToInt(c.x()), RoundToInt(c.y()), RoundToInt(c.z()));
}

void SolidTextureGenerator::generate(Texture2DBase& texture)
{
    LogMessage("Generating solid texture " + texture.getName());
    if (texture.getNumImages() == 0 || !texture.getImage(0))
        return;
    // The texture's size may differ from its image's; only the image is written.
    Ptr<Image> image = texture.getImage(0);
    const int width = std::min(texture.getWidth(), image->getWidth());
    const int height = std::min(texture.getHeight(), image->getHeight());
    PixelWriter writer(texture.getImageData(0), texture.getImageFormat(0), texture.getImagePitch(0), 0, 0);
    for (int y = 0; y < height; ++y) {
        // Each row starts again from its own position, so the writer follows the image's pitch.
        writer.setPosition(0, y);
        for (int x = 0; x < width; ++x)
            writer.writeColor(m_color);
    }
}

void NormalizationMapGenerator::generate(TextureCubeBase& cube)
{
    LogMessage("Generating normalization cubemap " + cube.getName());
    if (cube.getNumLevelImages() == 0 || !cube.getLevel(0))
        return;
    // r is half the cube size, so each face lies at distance r from the centre. For size 64 on
    // face 1, texel (0,0) gives (32,32,32), which normalizes to about 0.577 per component and is
    // written as about 201.
    const int s = cube.getSize();
    const int h = s >> 1;
    const float r = static_cast<float>(h);
    static const int faceOrder[6] = {1, 0, 3, 2, 5, 4};
    for (int face : faceOrder) {
        Ptr<Image> image = cube.getLevel(0)->getFace(face);
        if (!image)
            continue;
        const int rows = std::min(s, image->getHeight());
        const int columns = std::min(s, image->getWidth());
        PixelWriter writer(cube.getFaceData(face, 0), cube.getFaceFormat(face, 0), cube.getFacePitch(face, 0), 0, 0);
        for (int i = 0; i < rows; ++i) {
            writer.setPosition(0, i);
            const float fi = static_cast<float>(i);
            for (int j = 0; j < columns; ++j) {
                const float fj = static_cast<float>(j);
                Vector3 d;
                switch (face) {
                // Face 1 holds x at +r and face 0 at -r, faces 3 and 2 hold y at +r and -r, and
                // faces 5 and 4 hold z at +r and -r; the other two coordinates follow row i and
                // column j.
                case 1: d = Vector3(r, r - fi, r - fj); break;
                case 0: d = Vector3(-r, r - fi, fj - r); break;
                case 3: d = Vector3(fj - r, r, fi - r); break;
                case 2: d = Vector3(fj - r, -r, r - fi); break;
                case 5: d = Vector3(fj - r, r - fi, r); break;
                default: d = Vector3(r - fj, r - fi, -r); break;
                }
                writer.writeColor(VectorToColor(d));
            }
        }
    }
}

void AttenuationMapGenerator::generate(Texture3DBase& volume)
{
    LogMessage("Generating 3D texture " + volume.getName());
    if (volume.getNumLevelImages() == 0 || !volume.getLevel(0))
        return;
    Ptr<VolumeImage> level = volume.getLevel(0);
    const int depth = level->getNumSlices();
    for (int z = 0; z < depth; ++z) {
        Ptr<Image> slice = level->getSlice(z);
        if (!slice)
            continue;
        const int width = slice->getWidth();
        const int height = slice->getHeight();
        // Distances are measured from texel centres, in units of half the edge length.
        const float halfX = width * 0.5f, halfY = height * 0.5f, halfZ = depth * 0.5f;
        // For a 4x4x4 volume, slice 1 gives dz = (1.5 - 2) / 2 = -0.25.
        const float dz = (z + 0.5f - halfZ) / halfZ;
        PixelWriter writer(volume.getSliceData(z, 0), volume.getSliceFormat(z, 0), volume.getSlicePitch(z, 0), 0, 0);
        for (int y = 0; y < height; ++y) {
            writer.setPosition(0, y);
            const float dy = (y + 0.5f - halfY) / halfY;
            for (int x = 0; x < width; ++x) {
                const float dx = (x + 0.5f - halfX) / halfX;
                // One minus the squared distance, clamped at zero. In that volume, texel (1,1,1)
                // gives 1 - 0.1875 = 0.8125, written as 207 in all four channels, while corner
                // (0,0,0) sums to 1.6875 and writes 0.
                const float falloff = std::max(0.0f, 1.0f - (dx * dx + dy * dy + dz * dz));
                const int value = RoundToInt(falloff * 255.0f);
                writer.writePixel(value, value, value, value);
            }
        }
    }
}

}
