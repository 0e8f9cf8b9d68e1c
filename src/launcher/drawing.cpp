/*
 * Turns the embedded font and pictures into SDL textures and draws the launcher's text, buttons
 * and shared backdrop. A font has to be baked before text is measured or drawn: measuring needs
 * only the glyph records, drawing needs the atlas texture too. Button rows start from text widths,
 * so they can be laid out without a renderer. Textures belong to whoever asked for them and have
 * to be destroyed before their renderer.
 */
#include "launcher/drawing.hpp"

#include <stb/stb_image.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <memory>

extern const unsigned char launcher_font_ttf[];
extern const unsigned long launcher_font_ttf_size;
extern const unsigned char launcher_icon_png[];
extern const unsigned long launcher_icon_png_size;
extern const unsigned char launcher_background_png[];
extern const unsigned long launcher_background_png_size;

namespace vlm::launcher {
namespace {

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};
using Pixels = std::unique_ptr<unsigned char, StbFree>;

// Asks for four channels whatever the PNG holds, so a row is w * 4 bytes of RGBA for both callers.
// The result is null when decoding fails, and w and h count only when it is not.
Pixels decode_png(const unsigned char* data, unsigned long size, int& w, int& h) {
    int channels = 0;
    return Pixels(stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4));
}

// Fills glyph records and, when wanted, the single-channel coverage bitmap.
void bake(BakedFont& font, float pixel_height, std::vector<unsigned char>& coverage) {
    font.size = pixel_height;
    coverage.assign(static_cast<size_t>(font_atlas_size) * font_atlas_size, 0);
    stbtt_bakedchar chars[96];
    // The simple baker scales by height / (ascent - descent), so cells span ascender to descender.
    stbtt_BakeFontBitmap(launcher_font_ttf, 0, pixel_height, coverage.data(), font_atlas_size, font_atlas_size, 32,
                         96, chars);
    for (int i = 0; i < 96; i++) {
        font.glyphs[i] = {chars[i].x0, chars[i].y0, chars[i].x1, chars[i].y1, chars[i].xoff, chars[i].yoff,
                          chars[i].xadvance};
    }
}

bool drawable(unsigned char c) { return c >= 32 && c <= 127; }

} // namespace

void bake_font_metrics(BakedFont& font, float pixel_height) {
    std::vector<unsigned char> coverage;
    bake(font, pixel_height, coverage);
}

void bake_font_atlas(BakedFont& font, SDL_Renderer* renderer, float pixel_height) {
    // The reset drops an earlier texture pointer without destroying the texture, so a font that
    // already has one goes through destroy_font first.
    font = BakedFont{};
    std::vector<unsigned char> coverage;
    bake(font, pixel_height, coverage);
    std::vector<uint32_t> argb(coverage.size());
    for (size_t i = 0; i < coverage.size(); i++) {
        // Coverage becomes alpha over plain white, so a coverage of 128 gives 0x80FFFFFF. White
        // lets the colour mod in draw_text_centered tint the glyphs to any colour from one atlas.
        argb[i] = (static_cast<uint32_t>(coverage[i]) << 24) | 0x00FFFFFFu;
    }
    font.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, font_atlas_size,
                                     font_atlas_size);
    if (font.texture != nullptr) {
        SDL_UpdateTexture(font.texture, nullptr, argb.data(), font_atlas_size * 4);
        SDL_SetTextureBlendMode(font.texture, SDL_BLENDMODE_BLEND);
    }
}

void destroy_font(BakedFont& font) {
    if (font.texture != nullptr) {
        SDL_DestroyTexture(font.texture);
    }
    font.texture = nullptr;
}

float text_width(const BakedFont& font, const std::string& text) {
    float w = 0;
    for (unsigned char c : text) {
        if (drawable(c)) {
            w += font.glyphs[c - 32].advance;
        }
    }
    return w;
}

void draw_text_centered(SDL_Renderer* r, BakedFont& font, const std::string& text, Color color, float center_x,
                        float top_y) {
    const float w = text_width(font, text);
    if (font.texture != nullptr) {
        SDL_SetTextureColorMod(font.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(font.texture, 255);
    }
    if (text.empty() || font.texture == nullptr) {
        return;
    }
    float pen = center_x - w / 2;
    // Glyph offsets are measured from the baseline, taken here as 0.8 of the font height below the
    // top: at 22 pixels that is 17.6.
    const float baseline = top_y + 0.8f * font.size;
    for (unsigned char c : text) {
        if (!drawable(c)) {
            continue;
        }
        const Glyph& g = font.glyphs[c - 32];
        // Each glyph lands on a whole unit, while pen keeps its fraction so that rounding errors
        // do not add up along the line.
        SDL_FRect dst{std::floor(pen + g.xoff + 0.5f), std::floor(baseline + g.yoff + 0.5f),
                      static_cast<float>(g.x1 - g.x0), static_cast<float>(g.y1 - g.y0)};
        SDL_Rect src{g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0};
        SDL_RenderCopyF(r, font.texture, &src, &dst);
        pen += g.advance;
    }
}

void fill_rect(SDL_Renderer* r, const Rect& rect, Color color) {
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    SDL_FRect f{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(r, &f);
}

void draw_rect_outline(SDL_Renderer* r, const Rect& rect, Color color, float t) {
    fill_rect(r, {rect.x, rect.y, rect.w, t}, color);
    fill_rect(r, {rect.x, rect.y + rect.h - t, rect.w, t}, color);
    fill_rect(r, {rect.x, rect.y, t, rect.h}, color);
    fill_rect(r, {rect.x + rect.w - t, rect.y, t, rect.h}, color);
}

void set_window_icon(SDL_Window* window) {
    int w = 0, h = 0;
    Pixels px = decode_png(launcher_icon_png, launcher_icon_png_size, w, h);
    if (!px) {
        return;
    }
    // The surface borrows px instead of copying it, so px has to outlive s. SDL_SetWindowIcon
    // makes its own copy, which is why both can go afterwards.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.get(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (s != nullptr) {
        SDL_SetWindowIcon(window, s);
        SDL_FreeSurface(s);
    }
}

// The caller owns the texture. A null result, from a failed decode or a failed creation, only
// leaves the picture out of draw_common_frame.
SDL_Texture* load_background(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    Pixels px = decode_png(launcher_background_png, launcher_background_png_size, w, h);
    if (!px) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t != nullptr) {
        SDL_UpdateTexture(t, nullptr, px.get(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return t;
}

Rect background_placement(float iw, float ih, float W, float H) {
    float width, height;
    // hw is the height the picture gets at the full allowed width; when that exceeds 0.72 H, the
    // height sets the size instead. A 1600 x 900 picture in 1280 x 720 gives hw = 662.4 against
    // 518.4, so it becomes 921.6 x 518.4 at x 179.2 and y -7.2, its top edge just outside the
    // window.
    const float hw = 0.92f * W * ih / iw;
    if (0.72f * H < hw) {
        height = 0.72f * H;
        width = iw * 0.72f * H / ih;
    } else {
        width = 0.92f * W;
        height = hw;
    }
    return {(W - width) / 2, 0.35f * H - height / 2, width, height};
}

std::vector<Rect> row_layout(const BakedFont& medium, const std::vector<std::string>& labels, float padding,
                             float min_width, float gap, float top, float height, float W) {
    std::vector<Rect> rects;
    float total = 0;
    for (size_t i = 0; i < labels.size(); i++) {
        float w = std::max(text_width(medium, labels[i]) + padding, min_width);
        rects.push_back({0, top, w, height});
        total += w + (i > 0 ? gap : 0);
    }
    // Positions wait until the total is known. Widths 115 and 150 with a gap of 11 total 276, so
    // in W = 1280 the row starts at 502, the second button at 628, and the row ends at 778.
    float x = W / 2 - total / 2;
    for (Rect& r : rects) {
        r.x = x;
        x += r.w + gap;
    }
    return rects;
}

void draw_common_frame(SDL_Renderer* r, Fonts& fonts, SDL_Texture* background, float W, float H) {
    SDL_SetRenderDrawColor(r, 6, 8, 16, 255);
    SDL_RenderClear(r);
    if (background != nullptr) {
        int iw = 0, ih = 0;
        SDL_QueryTexture(background, nullptr, nullptr, &iw, &ih);
        Rect p = background_placement(static_cast<float>(iw), static_cast<float>(ih), W, H);
        SDL_SetTextureColorMod(background, 95, 95, 100);
        SDL_FRect dst{p.x, p.y, p.w, p.h};
        SDL_RenderCopyF(r, background, nullptr, &dst);
    }
    fill_rect(r, {0, H - 330, W, 330}, {0, 0, 0, 195});
    draw_text_centered(r, fonts.large, "Orvell Velmora", {255, 255, 255}, W / 2, H - 315);
}

void draw_button(SDL_Renderer* r, Fonts& fonts, ButtonStyle style, const Rect& rect, const std::string& label,
                 Color color, bool enabled, bool selected) {
    const bool highlighted = selected && enabled;
    Color fill;
    // The first match wins: the highlight beats the style, Online buttons keep their own colour
    // even when disabled, and a disabled main-menu button loses its own. Alpha 0 in the last case
    // means that no colour was given.
    if (highlighted) {
        fill = {235, 130, 20, 245};
    } else if (style == ButtonStyle::Online) {
        fill = color;
    } else if (!enabled) {
        fill = {40, 40, 48, 200};
    } else {
        fill = color.a == 0 ? Color{25, 55, 140, 230} : color;
    }
    fill_rect(r, rect, fill);
    if (highlighted) {
        draw_rect_outline(r, rect, {255, 230, 90, 255}, 3);
    } else {
        draw_rect_outline(r, rect, style == ButtonStyle::Online ? Color{140, 170, 255, 160} : Color{130, 160, 255, 140},
                          1.5f);
    }
    const Color text = (style == ButtonStyle::Online || enabled) ? Color{255, 255, 255} : Color{130, 130, 140};
    // 22 is the height the launcher bakes the medium font at. In a button 52 high the text starts
    // 15 + 1 = 16 below the top edge.
    draw_text_centered(r, fonts.medium, label, text, rect.x + rect.w / 2, rect.y + (rect.h - 22) / 2 + 1);
}

} // namespace vlm::launcher
