#pragma once
// The production's own 5x7 pixel font, drawn at any size with smooth edges.
#include <string>

namespace Content {

class Canvas;

struct TextStyle {
    float cell = 8.0f;      // pixels per font pixel
    float spacing = 1.0f;   // font pixels between letters
    float aspect = 1.0f;    // width of a font pixel over its height, for pictures stretched on screen
};

// Width in pixels of the text as drawn.
float TextWidth(const std::string& text, const TextStyle& style);

// Calls plot(x, y, coverage) for every pixel the text covers, the text's top-left corner at
// (left, top); unknown characters draw as blanks.
template <typename Plot>
void DrawText(const Canvas& canvas, const std::string& text, float left, float top, const TextStyle& style,
              Plot plot);

// Coverage of the text at a pixel centre.
float TextCoverage(const std::string& text, float left, float top, const TextStyle& style, float px, float py);

} // namespace Content

#include "Font.inl"
