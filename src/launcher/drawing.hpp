#pragma once
// The launcher draws everything itself with SDL's 2D renderer: rectangles, one background picture
// and text from a font baked into a texture atlas at start.
#include <SDL.h>

#include <array>
#include <string>
#include <vector>

namespace vlm::launcher {

struct Color {
    uint8_t r, g, b, a = 255;
};

struct Rect {
    float x, y, w, h;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Glyph {
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, advance;
};

struct BakedFont {
    SDL_Texture* texture = nullptr;
    std::array<Glyph, 96> glyphs{};
    float size = 0;
};

constexpr int font_atlas_size = 1024;

// Bakes characters 32-127 of the embedded font at a pixel height (ascender to descender).
void bake_font_atlas(BakedFont& font, SDL_Renderer* renderer, float pixel_height);
// Glyph records only, without a texture (for layout without a renderer).
void bake_font_metrics(BakedFont& font, float pixel_height);
void destroy_font(BakedFont& font);

// Sum of the advances of the bytes 32-127; other bytes count nothing.
float text_width(const BakedFont& font, const std::string& text);
void draw_text_centered(SDL_Renderer* r, BakedFont& font, const std::string& text, Color color, float center_x,
                        float top_y);
void draw_rect_outline(SDL_Renderer* r, const Rect& rect, Color color, float thickness);
void fill_rect(SDL_Renderer* r, const Rect& rect, Color color);

void set_window_icon(SDL_Window* window);
SDL_Texture* load_background(SDL_Renderer* renderer);

// Where the background goes: fitted into 0.92 W x 0.72 H keeping its aspect, centred on 0.35 H.
Rect background_placement(float image_w, float image_h, float W, float H);

// A centred row of buttons: each max(label width + padding, min_width) wide, gap apart.
std::vector<Rect> row_layout(const BakedFont& medium, const std::vector<std::string>& labels, float padding,
                             float min_width, float gap, float top, float height, float W);

struct Fonts {
    BakedFont large, medium, small;
};

// Clear, background, bottom panel and title: drawn before every screen's own content.
void draw_common_frame(SDL_Renderer* r, Fonts& fonts, SDL_Texture* background, float W, float H);

enum class ButtonStyle { MainMenu, Online };
void draw_button(SDL_Renderer* r, Fonts& fonts, ButtonStyle style, const Rect& rect, const std::string& label,
                 Color color, bool enabled, bool selected);

} // namespace vlm::launcher
