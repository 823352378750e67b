#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace Content {

template <typename Plot>
void DrawText(const Canvas& canvas, const std::string& text, float left, float top, const TextStyle& style, Plot plot)
{
    const int x0 = std::max(0, int(std::floor(left - 2)));
    const int x1 = std::min(canvas.width() - 1, int(std::ceil(left + TextWidth(text, style) + 2)));
    const int y0 = std::max(0, int(std::floor(top - 2)));
    const int y1 = std::min(canvas.height() - 1, int(std::ceil(top + 7 * style.cell + 2)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float c = TextCoverage(text, left, top, style, x + 0.5f, y + 0.5f);
            if (c > 0)
                plot(x, y, c);
        }
}

} // namespace Content
