#pragma once
// Pictures drawn in floating point: coverage from signed distances for smooth edges, value
// noise against banding, and the writers (PNG through the engine's image manager, JPEG
// through libjpeg).
#include <cstdint>
#include <string>
#include <vector>

namespace Content {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Hex(uint32_t rgb);

float Clamp01(float x);
float SmoothStep(float edge0, float edge1, float x);
// Coverage of a shape at signed distance d (negative inside), in pixels: a one-pixel ramp.
float Coverage(float distanceInPixels);

// Tileable value noise in [0, 1] with the given period in cells; fractal sums of it.
float ValueNoise(float x, float y, int period, uint32_t seed);
float Fbm(float x, float y, int period, int octaves, uint32_t seed);
// Uniform in [-1, 1], fixed by the arguments: dither against banding.
float Grain(int x, int y, uint32_t seed);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb& at(int x, int y) { return m_colour[size_t(y) * m_width + x]; }
    float& alphaAt(int x, int y) { return m_alpha[size_t(y) * m_width + x]; }

    // Normalised coordinates of a pixel centre: u, v in [0, 1], v down.
    float u(int x) const { return (x + 0.5f) / m_width; }
    float v(int y) const { return (y + 0.5f) / m_height; }

    // Paints colour over the picture with the given coverage in [0, 1].
    void blend(int x, int y, Rgb colour, float coverage);

    // A mask picture: alpha and all three colour channels carry the mask.
    void maskToColour();

    // Writes through the engine's image manager: RGBA when withAlpha, else RGB.
    void writePNG(const std::string& fileName, bool withAlpha) const;
    void writeJPEG(const std::string& fileName, int quality = 92) const;

private:
    int m_width, m_height;
    std::vector<Rgb> m_colour;
    std::vector<float> m_alpha;
};

} // namespace Content
