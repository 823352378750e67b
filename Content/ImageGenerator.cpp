#include "ImageGenerator.h"

#include "Font.h"
#include "Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>

namespace Content {

namespace {

const float Pi = 3.14159265f;
// Full-screen pictures are square and shown at 4:3: x is drawn narrower to look round.
const float ScreenAspect = 0.75f;

// Calls paint(x, y, u, v) for every pixel.
void Paint(Canvas& canvas, const std::function<void(int, int, float, float)>& paint)
{
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            paint(x, y, canvas.u(x), canvas.v(y));
}

// Angle of (x, y) in [0, 1).
float Turn(float x, float y)
{
    float a = std::atan2(y, x) / (2 * Pi);
    return a < 0 ? a + 1 : a;
}

// Periodic bumps around a circle: an outline wobble for organic shapes.
float Wobble(float turn, uint32_t seed, float amount)
{
    return amount * (ValueNoise(turn * 12, 0.5f, 12, seed) - 0.5f) * 2 +
           0.5f * amount * (ValueNoise(turn * 40, 3.5f, 40, seed + 1) - 0.5f) * 2;
}

float Capsule(float px, float py, float ax, float ay, float bx, float by, float r0, float r1)
{
    const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    const float h = std::clamp((pax * bax + pay * bay) / (bax * bax + bay * bay), 0.0f, 1.0f);
    const float dx = pax - bax * h, dy = pay - bay * h;
    return std::sqrt(dx * dx + dy * dy) - (r0 + (r1 - r0) * h);
}

void DrawCentredText(Canvas& canvas, const std::string& text, float top, TextStyle style,
                     const std::function<void(int, int, float)>& plot)
{
    const float left = (canvas.width() - TextWidth(text, style)) * 0.5f;
    DrawText(canvas, text, left, top, style, plot);
}

// Lettering with a soft glow and a drop shadow, in the colour channels.
void Lettering(Canvas& canvas, const std::string& text, float top, TextStyle style, Rgb colour, Rgb glow)
{
    Canvas mask(canvas.width(), canvas.height());
    DrawCentredText(canvas, text, top, style, [&](int x, int y, float c) { mask.alphaAt(x, y) = c; });
    // A cheap blur of the mask for the glow.
    const int radius = int(style.cell * 1.5f);
    std::vector<float> row(size_t(canvas.width()) * canvas.height(), 0.0f), blurred(row.size(), 0.0f);
    const int y0 = std::max(0, int(top) - radius * 2), y1 = std::min(canvas.height(), int(top + 7 * style.cell) + radius * 2);
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += mask.alphaAt(std::clamp(x + k, 0, canvas.width() - 1), y);
            row[size_t(y) * canvas.width() + x] = sum / (2 * radius + 1);
        }
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += row[size_t(std::clamp(y + k, y0, y1 - 1)) * canvas.width() + x];
            blurred[size_t(y) * canvas.width() + x] = sum / (2 * radius + 1);
        }
    const int shadow = std::max(2, int(style.cell * 0.4f));
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const float g = blurred[size_t(y) * canvas.width() + x];
            canvas.at(x, y) = canvas.at(x, y) + glow * (0.8f * g);
            if (x >= shadow && y >= shadow)
                canvas.blend(x, y, Rgb{0, 0, 0}, 0.6f * mask.alphaAt(x - shadow, y - shadow));
        }
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const float c = mask.alphaAt(x, y);
            if (c > 0) {
                // A little vertical sheen across each line.
                const float sheen = 0.85f + 0.3f * (1 - Clamp01((y - top) / (7 * style.cell)));
                canvas.blend(x, y, colour * sheen, c);
            }
        }
}

// --- Screens ---------------------------------------------------------------------------

void Loading(const std::string& file)
{
    Canvas c(1024, 1024);
    Paint(c, [&](int x, int y, float u, float v) {
        const float dx = (u - 0.5f) / ScreenAspect, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float haze = Fbm(u * 4, v * 4, 4, 5, 11);
        Rgb base = Mix(Hex(0x1a0f24), Hex(0x040308), Clamp01(r * 1.6f));
        base = base + Hex(0x2a1030) * (0.35f * haze * (1 - Clamp01(r * 1.4f)));
        // Faint scanlines, as on a screen of its day.
        base = base * (0.92f + 0.08f * float((y / 2) % 2));
        c.at(x, y) = base + Rgb{1, 1, 1} * (0.012f * Grain(x, y, 3));
    });
    TextStyle big{10.0f, 1.0f, ScreenAspect};
    TextStyle small{6.0f, 1.0f, ScreenAspect};
    Lettering(c, "-[ RIDE THE SIGNAL ]-", 400, big, Hex(0xffe0a0), Hex(0xff7a20));
    Lettering(c, "PARTY VERSION", 530, small, Hex(0xd8c8ff), Hex(0x6040c0));
    Lettering(c, "LOADING...", 900, TextStyle{4.0f, 1.0f, ScreenAspect}, Hex(0x9088a0), Hex(0x302848));
    c.writeJPEG(file);
}

// Deep blue overhead fading into a warm haze low down, with soft clouds.
void Background(const std::string& file)
{
    Canvas c(1024, 1024);
    Paint(c, [&](int x, int y, float u, float v) {
        Rgb sky = Mix(Hex(0x1c2a6e), Hex(0x5b78c8), SmoothStep(0.0f, 0.55f, v));
        sky = Mix(sky, Hex(0xf3b58a), SmoothStep(0.45f, 0.85f, v));
        sky = Mix(sky, Hex(0xffd9a0), SmoothStep(0.8f, 1.0f, v));
        const float cloud = Fbm(u * 3, v * 8, 3, 6, 5);
        const float cover = SmoothStep(0.5f, 0.8f, cloud) * (0.3f + 0.7f * SmoothStep(0.2f, 0.8f, v));
        sky = Mix(sky, Mix(Hex(0xfff0e8), Hex(0xffc8a0), v), 0.45f * cover);
        c.at(x, y) = sky + Rgb{1, 1, 1} * (0.015f * Grain(x, y, 9));
    });
    c.writeJPEG(file);
}

// --- Overlays --------------------------------------------------------------------------

// A khaki flash drawn additively: bright centre, streaks, dark rim adds little.
void Kahki(const std::string& file)
{
    Canvas c(512, 512);
    Paint(c, [&](int x, int y, float u, float v) {
        const float dx = (u - 0.5f) / ScreenAspect, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float rays = 0.5f + 0.5f * ValueNoise(Turn(dx, dy) * 48, 0.5f, 48, 21);
        const float glow = std::exp(-r * r * 6.0f) * (0.75f + 0.25f * rays);
        c.at(x, y) = Mix(Hex(0x2e2a14), Hex(0xd9cf8e), glow) + Hex(0xfff6c8) * (0.35f * std::exp(-r * r * 30)) +
                     Rgb{1, 1, 1} * (0.01f * Grain(x, y, 4));
    });
    c.writePNG(file, false);
}

// Paint colour for the splats: deep reds with wet highlights.
void Rood(const std::string& file)
{
    Canvas c(512, 512);
    Paint(c, [&](int x, int y, float u, float v) {
        const float n = Fbm(u * 4, v * 4, 4, 5, 31);
        // Thin wet sheens along the contours of the paint's thickness.
        const float contour = (Fbm(u * 3, v * 3, 3, 4, 37) - 0.55f) * 30;
        const float gloss = std::exp(-contour * contour);
        c.at(x, y) = Mix(Hex(0x5a0008), Hex(0xd81020), n) + Hex(0xff9090) * (0.22f * gloss);
    });
    c.writePNG(file, false);
}

void Splat(const std::string& file, uint32_t seed)
{
    Canvas c(512, 512);
    struct Drop {
        float x, y, r;
    };
    std::vector<Drop> drops;
    std::vector<std::array<float, 6>> streaks;
    for (int i = 0; i < 26; ++i) {
        const float a = 2 * Pi * ValueNoise(i * 1.7f + 0.3f, 0.2f, 256, seed + 5);
        const float d = 0.2f + 0.22f * ValueNoise(i * 2.3f + 0.1f, 1.2f, 256, seed + 6);
        const float r = 0.006f + 0.028f * std::pow(ValueNoise(i * 3.1f + 0.7f, 2.2f, 256, seed + 7), 2.0f);
        drops.push_back({0.5f + d * std::cos(a), 0.5f + d * std::sin(a), r});
        if (i % 3 == 0)
            streaks.push_back({0.5f, 0.5f, 0.5f + (d + 0.05f) * std::cos(a), 0.5f + (d + 0.05f) * std::sin(a), 0.05f, 0.008f});
    }
    const float core = 0.15f + 0.03f * (seed % 3);
    Paint(c, [&](int x, int y, float u, float v) {
        const float px = 0.5f + (u - 0.5f) / ScreenAspect, py = v;
        const float dx = px - 0.5f, dy = py - 0.5f;
        float d = std::sqrt(dx * dx + dy * dy) - core * (1 + Wobble(Turn(dx, dy), seed, 0.25f));
        for (const Drop& drop : drops)
            d = std::min(d, std::hypot(px - drop.x, py - drop.y) - drop.r);
        for (const auto& s : streaks)
            d = std::min(d, Capsule(px, py, s[0], s[1], s[2], s[3], s[4], s[5]));
        // Distances are in picture widths; the x squeeze makes them a little short.
        c.alphaAt(x, y) = Coverage(d * 512 * ScreenAspect);
    });
    c.maskToColour();
    c.writePNG(file, true);
}

// A screen frame: a bevelled border with corner brackets, the picture showing through.
void ScreenFrame(const std::string& maskFile, const std::string& colourFile)
{
    const int size = 1024;
    Canvas mask(size, size), colour(size, size);
    const float border = 0.055f, radius = 0.07f;
    Paint(mask, [&](int x, int y, float u, float v) {
        // Distance to the inner rounded rectangle (negative inside the picture).
        const float hx = 0.5f - border, hy = 0.5f - border * ScreenAspect * 1.1f;
        const float qx = std::fabs(u - 0.5f) - hx + radius * ScreenAspect, qy = std::fabs(v - 0.5f) - hy + radius;
        const float ox = std::max(qx / ScreenAspect, 0.0f), oy = std::max(qy, 0.0f);
        const float inner = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx / ScreenAspect, qy), 0.0f) - radius;
        const float frame = Coverage(-inner * size);
        // Corner brackets and a thin inner line inside the picture.
        const float line = Coverage((std::fabs(inner + 0.012f) - 0.0015f) * size) * 0.8f;
        const float cornerX = std::fabs(u - 0.5f) > 0.36f, cornerY = std::fabs(v - 0.5f) > 0.34f;
        const float bracket = line * cornerX * cornerY;
        // Scanlines over the picture, faint, and a vignette.
        const float scan = 0.08f * float((y / 2) % 2);
        const float vignette = 0.35f * SmoothStep(0.25f, 0.75f, std::hypot((u - 0.5f) * 1.2f, v - 0.5f) * 1.4f);
        mask.alphaAt(x, y) = std::max({frame, bracket, line * 0.25f, Clamp01(scan + vignette)});
        const float bevel = Clamp01(inner * size / 40.0f);
        Rgb metal = Mix(Hex(0x2a2e38), Hex(0x5a6272), 0.5f + 0.5f * (1 - v) * bevel);
        metal = metal * (0.85f + 0.3f * Fbm(u * 16, v * 2, 16, 3, 51));
        // A lit edge right at the picture's border, falling off to both sides: inside the
        // picture a one-sided fall-off would overflow and leave no colour at all.
        metal = metal + Hex(0x80b0ff) * (0.6f * std::exp(-std::fabs(inner) * size / 3.0f) * frame);
        Rgb inside = Mix(Hex(0x0a0c14), Hex(0x9fd8ff), Clamp01(bracket / 0.8f));
        colour.at(x, y) = Mix(inside, metal, frame) + Rgb{1, 1, 1} * (0.01f * Grain(x, y, 8));
    });
    // The engine's name, small, on the lower frame.
    DrawCentredText(colour, "VANTOR3D", size - 48, TextStyle{3.0f, 1.0f, ScreenAspect}, [&](int x, int y, float cov) {
        colour.blend(x, y, Hex(0xffb040), cov);
    });
    mask.maskToColour();
    mask.writePNG(maskFile, true);
    colour.writePNG(colourFile, false);
}

// The flower scene's 4:1 bands: the shadow under the flowers and the bright band over them.
float Band(float u, float v, float centre, float width, uint32_t seed)
{
    const float wave = 0.06f * std::sin(2 * Pi * 2 * u) + 0.04f * (ValueNoise(u * 8, 0.5f, 8, seed) - 0.5f);
    const float thickness = width * (0.75f + 0.5f * ValueNoise(u * 4, 2.5f, 4, seed + 1));
    const float d = (v - centre - wave) / thickness;
    return std::exp(-d * d * 2.5f);
}

void Bands(const std::string& directory)
{
    Canvas shadowMask(1024, 256), shadow(1024, 256), frontMask(1024, 256), front(1024, 256);
    Paint(shadowMask, [&](int x, int y, float u, float v) {
        // The strips are drawn once, not tiled: their ends fade out rather than cut off on screen.
        const float ends = SmoothStep(0.0f, 0.12f, u) * SmoothStep(1.0f, 0.88f, u);
        const float band = ends * Band(u, v, 0.58f, 0.22f, 61);
        shadowMask.alphaAt(x, y) = 0.65f * band;
        shadow.at(x, y) = Mix(Hex(0x3a1830), Hex(0x120810), band) + Rgb{1, 1, 1} * (0.01f * Grain(x, y, 62));
        // The bright band: a glare with fine streaks along it.
        const float glare = ends * Band(u, v, 0.22f, 0.18f, 71);
        const float streaks = 0.6f + 0.4f * ValueNoise(u * 64, v * 3, 64, 73);
        frontMask.alphaAt(x, y) = Clamp01(0.8f * glare * streaks + 0.25f * std::pow(glare, 6.0f));
        front.at(x, y) = Mix(Hex(0xffc890), Hex(0xfffbe8), glare) + Rgb{1, 1, 1} * (0.01f * Grain(x, y, 74));
    });
    frontMask.maskToColour();
    shadowMask.maskToColour();
    shadowMask.writePNG(directory + "/a_ds_overlay.png", true);
    shadow.writePNG(directory + "/ds_overlay.png", false);
    frontMask.writePNG(directory + "/a_loeigroot.png", true);
    front.writePNG(directory + "/loeigroot.png", false);
}

// The closing sun: a disk with a corona and rays that show when it turns.
void Sun(const std::string& maskFile, const std::string& colourFile)
{
    Canvas mask(1024, 1024);
    Canvas colour(1024, 1024);
    Paint(mask, [&](int x, int y, float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float turn = Turn(dx, dy);
        const float disk = Coverage((r - 0.17f) * 1024);
        const float ray = std::pow(std::fabs(std::cos(turn * Pi * 12)), 12.0f) * SmoothStep(0.46f, 0.18f, r);
        const float corona = std::exp(-std::pow(std::max(r - 0.17f, 0.0f) * 18, 1.5f));
        mask.alphaAt(x, y) = Clamp01(std::max(disk, 0.7f * corona + 0.5f * ray * (r > 0.17f)));
        // Granulation on the orange, a white-hot middle and a darker limb.
        const float cells = Fbm(u * 24, v * 24, 24, 3, 81);
        Rgb surface = Mix(Hex(0xff6a08), Hex(0xffb030), cells);
        Rgb hot = Mix(surface, Hex(0xfff4c0), Clamp01(1.0f - r * 7));
        colour.at(x, y) = Mix(hot, Hex(0xc83000), 0.5f * SmoothStep(0.1f, 0.17f, r));
    });
    mask.maskToColour();
    mask.writePNG(maskFile, true);
    colour.writeJPEG(colourFile);
}

void Credits(const std::string& maskFile)
{
    Canvas c(1024, 1024);
    auto plot = [&](int x, int y, float cov) { c.alphaAt(x, y) = std::max(c.alphaAt(x, y), cov); };
    DrawCentredText(c, "RIDE THE SIGNAL", 70, TextStyle{11.0f, 1.0f, ScreenAspect}, plot);
    DrawCentredText(c, "PARTY VERSION", 170, TextStyle{5.0f, 1.0f, ScreenAspect}, plot);
    const char* lines[] = {"CODE  VANTOR3D", "GRAPHICS  VANTOR3D", "MUSIC  VANTOR3D"};
    for (int i = 0; i < 3; ++i)
        DrawCentredText(c, lines[i], 760 + i * 62.0f, TextStyle{6.0f, 1.0f, ScreenAspect}, plot);
    c.maskToColour();
    c.writePNG(maskFile, true);
}

// The lettering's colour: brown, lighter at the top of each line band.
void Bruin(const std::string& file)
{
    Canvas c(512, 512);
    Paint(c, [&](int x, int y, float u, float v) {
        const float grain = Fbm(u * 2, v * 24, 2, 4, 91);
        c.at(x, y) = Mix(Hex(0xd8a868), Hex(0x6a3a18), 0.3f + 0.5f * grain);
    });
    c.writePNG(file, false);
}

// --- Maps of the scenes ----------------------------------------------------------------

// Tileable floor plates: four by four with grooves, rivets and wear.
void Plaat(const std::string& file)
{
    const int size = 512;
    Canvas c(size, size);
    Paint(c, [&](int x, int y, float u, float v) {
        const float fu = u * 4 - std::floor(u * 4), fv = v * 4 - std::floor(v * 4);
        const float edge = std::min({fu, 1 - fu, fv, 1 - fv}) * size / 4;
        const int tile = int(u * 4) + 4 * int(v * 4);
        const float wear = Fbm(u * 8, v * 8, 8, 5, 101);
        Rgb plate = Mix(Hex(0x3c4048), Hex(0x6e7480), 0.35f + 0.4f * wear + 0.08f * float(tile % 3));
        // Brushed lines along each plate, turned on every other one.
        const float brush = ValueNoise(((tile % 2) ? u : v) * 256, ((tile % 2) ? v : u) * 4, 256, 103);
        plate = plate * (0.9f + 0.15f * brush);
        const float groove = Coverage(edge - 3.0f);
        const float bevel = Clamp01((edge - 3) / 4);
        plate = Mix(Hex(0x101216), plate * (0.8f + 0.2f * bevel), 1 - groove);
        // Rivets near each corner.
        for (float cx : {0.12f, 0.88f})
            for (float cy : {0.12f, 0.88f}) {
                const float d = std::hypot(fu - cx, fv - cy) * size / 4 - 4.5f;
                const float lit = Clamp01(0.5f + (cy - fv + cx - fu) * 20);
                plate = Mix(plate, Mix(Hex(0x2a2c30), Hex(0xb8bcc4), lit), Coverage(d));
            }
        c.at(x, y) = plate;
    });
    c.writeJPEG(file);
}

// Chrome-like bands for the morphing bots: a bright sky, a lit horizon and a warm ground.
// The engine maps these models cylindrically: u runs across the model, v around it with a
// seam facing the camera, so the bands run along u and v changes almost nothing. The
// lighting multiplies the picture in twice, so even the ground stays light.
void Chroom(const std::string& file, Rgb sky, Rgb ground, uint32_t seed)
{
    Canvas c(512, 512);
    Paint(c, [&](int x, int y, float u, float v) {
        const float horizon = 0.5f + 0.03f * (Fbm(v * 2, 0.3f, 2, 2, seed) - 0.5f);
        const Rgb above = Mix(Mix(sky, Rgb{1, 1, 1}, 0.55f), sky, SmoothStep(0.0f, horizon, u));
        const Rgb below = Mix(ground, ground * 0.75f, SmoothStep(horizon, 1.0f, u));
        Rgb colour = Mix(above, below, SmoothStep(horizon - 0.04f, horizon + 0.04f, u));
        colour = Mix(colour, Rgb{1, 1, 1}, 0.8f * std::exp(-std::pow((u - horizon) * 14, 2.0f)));
        const float streak = SmoothStep(0.55f, 0.8f, Fbm(u * 6, v * 2, 6, 3, seed + 2));
        colour = Mix(colour, Rgb{1, 1, 1}, 0.25f * streak);
        c.at(x, y) = colour + Rgb{1, 1, 1} * (0.01f * Grain(x, y, seed + 3));
    });
    c.writeJPEG(file);
}

// Petal colour laid flat over a flower: veins running out from the heart, a deeper blush
// towards the middle and a light rim.
void Bloemblad(const std::string& file)
{
    Canvas c(512, 512);
    Paint(c, [&](int x, int y, float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy) * 2;
        const float turn = Turn(dx, dy);
        const float veins = std::pow(std::fabs(std::sin(Pi * (turn * 48 + 0.15f * Fbm(u * 4, v * 4, 4, 3, 111)))), 0.4f);
        const float blush = Fbm(u * 6, v * 6, 6, 4, 113);
        Rgb petal = Mix(Hex(0xffb070), Hex(0xfff2d8), SmoothStep(0.05f, 0.9f, r) * (0.7f + 0.3f * blush));
        petal = Mix(Hex(0xe86a30), petal, SmoothStep(0.0f, 0.25f, r));
        petal = petal * (0.86f + 0.14f * (veins + (1 - veins) * SmoothStep(0.2f, 0.05f, r)));
        c.at(x, y) = petal + Rgb{1, 1, 1} * (0.01f * Grain(x, y, 115));
    });
    c.writeJPEG(file);
}

// Mechanical plating with panel lines and small lit windows, tileable. Light, as the lighting
// multiplies the picture in twice.
void Greeble(const std::string& file)
{
    const int size = 512;
    Canvas c(size, size);
    Paint(c, [&](int x, int y, float u, float v) {
        // Panels of uneven sizes from nested cells.
        const float cu = u * 8, cv = v * 8;
        const int iu = int(cu), iv = int(cv);
        const bool split = ValueNoise(iu + 0.5f, iv + 0.5f, 8, 121) > 0.5f;
        const float fu = cu - iu, fv = cv - iv;
        float edge = std::min({fu, 1 - fu, fv, 1 - fv});
        if (split)
            edge = std::min(edge, std::fabs(fu - 0.5f));
        edge *= size / 8.0f;
        const float shade = ValueNoise(iu + (split && fu > 0.5f ? 0.7f : 0.2f), iv + 0.5f, 8, 123);
        Rgb panel = Mix(Hex(0x868c96), Hex(0xd2d8e0), shade) * (0.9f + 0.2f * Fbm(u * 16, v * 16, 16, 3, 125));
        panel = Mix(Hex(0x18191c), panel, 1 - Coverage(edge - 1.5f));
        const bool window = ValueNoise(iu * 3.1f + 0.5f, iv * 1.7f + 0.5f, 64, 127) > 0.8f;
        if (window) {
            const float d = std::max(std::fabs(fu - 0.5f) - 0.3f, std::fabs(fv - 0.5f) - 0.08f) * size / 8;
            panel = Mix(panel, Hex(0xffd080), Coverage(d));
        }
        c.at(x, y) = panel;
    });
    c.writeJPEG(file);
}

}

void WriteImages(const std::string& runDirectory)
{
    const std::string textures = runDirectory + "/textures";
    const std::string maps = runDirectory + "/maps";
    std::filesystem::create_directories(textures);
    std::filesystem::create_directories(maps);

    Background(textures + "/background.jpg");
    Kahki(textures + "/kahki.png");
    Rood(textures + "/rood.png");
    Splat(textures + "/a_splat01.png", 1);
    Splat(textures + "/a_splat02.png", 2);
    Splat(textures + "/a_splat03.png", 3);
    ScreenFrame(textures + "/a_o01.png", textures + "/o01.png");
    Bands(textures);
    Sun(textures + "/a_solar.png", textures + "/solar.jpg");
    Credits(textures + "/a_credits.png");
    Bruin(textures + "/bruin.png");

    Plaat(maps + "/plaat.jpg");
    Chroom(maps + "/chroom.jpg", Hex(0x90a8ff), Hex(0xb08a68), 131);
    Chroom(maps + "/chroom_rood.jpg", Hex(0xff9070), Hex(0xa06878), 133);
    Chroom(maps + "/chroom_groen.jpg", Hex(0xa0ffc0), Hex(0x80a070), 135);
    Bloemblad(maps + "/bloemblad.jpg");
    Greeble(maps + "/greeble.jpg");

    // Last: the build takes this file as the step's stamp.
    Loading(textures + "/loading.jpg");
}

} // namespace Content
