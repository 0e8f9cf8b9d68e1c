// Section 13, the opening splash: two full-screen images that fade in, hold and fade out over
// a backdrop, skippable with START, drawn by the frame sequence while the splash is active.
#include "us_kernel/routines.hpp"

#include "boot_overlays.hpp"
#include "librecomp/display_list.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/sections.hpp"

namespace us::kernel::fn {
// The frame sequence reaches the splash's drawing under the front end's name list.
using frontend::fn::draw_boot_splash;
} // namespace us::kernel::fn

namespace us::kernel {
namespace {

using namespace boot_overlay;
namespace gfx = recomp::gfx;

// Two small state machines run side by side, one per image, stepped once per call by
// boot_splash_frame after it has applied START to their phases. Image 1 starts image 2 when its
// fade out ends, and image 2 raises the scene flag and clears splash_active when it is done.
// Drawing is a separate path: draw_boot_splash reads the visible and alpha values the steps left
// behind and changes no phase. Its helper appends to a display list whose head lives in a shared
// word, so the head must be stored before the first image is drawn.
constexpr uint32_t splash_section = 13;
constexpr uint32_t special_features = 6;
constexpr uint32_t splash_sound = 1;
constexpr uint8_t splash_clears_flags = 0x28;

// One image's state in the overlay's data.
struct splash_image : record_view<splash_image> {
    static constexpr uint32_t size = 16;
    using record_view::record_view;
    // Counts steps within a phase. The hold phases use it for their length, and image 1's also for
    // when START may skip it.
    mem_ref<int32_t> counter() const { return field<int32_t, 0x0>(); }
    mem_ref<int32_t> phase() const { return field<int32_t, 0x4>(); }
    // Decides whether the image is drawn at all; an alpha of 0 does not stop the drawing by
    // itself.
    mem_ref<int32_t> visible() const { return field<int32_t, 0x8>(); }
    mem_ref<uint8_t> alpha() const { return field<uint8_t, 0xC>(); }
};

// Image 1's phases and image 2's.
enum : int32_t { one_fade_in = 0, one_hold = 1, one_fade_out = 2, one_hidden = 3 };
// The same number means different things for the two images: 0 is fade in for image 1 but idle for
// image 2, so one reset to 0 starts the first and parks the second.
enum : int32_t { two_idle = 0, two_fade_in = 1, two_hold = 2, two_fade_out = 3, two_done = 4 };
// Compared with the hold counter before that frame's step, so START works once 21 hold steps have
// run.
constexpr int32_t image_1_skip_after = 21;
constexpr int32_t image_1_hold_frames = 169;
constexpr int32_t image_2_hold_above = 96;
constexpr uint8_t opaque_above = 240;

// The fade-out ends once the alpha's bits above the lowest fall below 10.
bool faded_out(uint8_t alpha) { return (alpha & 0xFE) < 10; }

void boot_splash_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s13::fn::boot_splash_entry);
    switch (state(r).scene_index(phase_level)) {
    case 0:
        r.call(fn::boot_splash_init);
        break;
    case 1:
        r.call(fn::boot_splash_frame);
        break;
    default:
        break;
    }
}

void boot_splash_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::boot_splash_init);
    r.call(os::fn::osViSetSpecialFeatures, special_features);
    r.call(sound::fn::request_sound, splash_sound);
    state(r).scheduler_running() = 0;
    ram::global_flags(rdram) &= static_cast<uint8_t>(~splash_clears_flags);
    r.call(engine::fn::stop_fade);
    // The state is reset before the phase advances, so the first boot_splash_frame call starts
    // from zeroed phases and alphas.
    r.call(fn::reset_splash_state);
    next_phase(r);
}

void reset_splash_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_splash_state);
    for (uint32_t image : {ram::splash_image_1, ram::splash_image_2}) {
        const splash_image s = r.view<splash_image>(image);
        s.counter() = 0;
        s.phase() = 0;
        s.alpha() = 0;
    }
    // Raised last, after both images' phases and alphas are back at 0.
    ram::splash_active(rdram) = 1;
}

// START acts by phase. In image 1's fade in it jumps to the hold; late enough in that hold it
// hides image 1 and puts image 2 straight into its own hold, with no fades; in image 2's hold it
// starts the fade out. During image 1's fade out and image 2's fade in it has no effect.
void boot_splash_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::boot_splash_frame);
    const splash_image one = r.view<splash_image>(ram::splash_image_1);
    const splash_image two = r.view<splash_image>(ram::splash_image_2);
    if (start_pressed(r)) {
        const int32_t phase = one.phase();
        if (phase < one_hold) {
            one.phase() = one_hold;
            two.phase() = two_idle;
        } else if (phase == one_hold) {
            // The fade in leaves the counter at 0, so after a press that cut the fade in, a
            // further press counts only once 21 hold steps have passed.
            if (one.counter() >= image_1_skip_after) {
                one.phase() = one_hidden;
                two.phase() = two_hold;
            }
        } else if (two.phase() == two_hold) {
            two.phase() = two_fade_out;
        }
    }
    // The steps run after START is applied, so a skip shows in the same frame. Image 1 goes first,
    // so when its fade out ends, image 2 takes its first fade-in step in the same call.
    r.call(fn::update_splash_image_1);
    r.call(fn::update_splash_image_2);
}

void update_splash_image_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_splash_image_1);
    const splash_image one = r.view<splash_image>(ram::splash_image_1);
    switch (one.phase()) {
    case one_fade_in:
        one.visible() = 1;
        // From 0 in steps of 12, the twentieth step gives 240, which is not above the limit, and
        // the twenty-first gives 252, which is raised to 255. The limit stops the fade before the
        // byte can wrap.
        one.alpha() = static_cast<uint8_t>(one.alpha() + 12);
        one.counter() = 0;
        if (one.alpha() > opaque_above) {
            one.alpha() = 255;
            one.phase() = one_hold;
        }
        break;
    case one_hold:
        one.visible() = 1;
        one.alpha() = 255;
        // The backdrop stays on from here until image 2's hold turns it off, so it lies behind
        // image 1's fade out and image 2's fade in.
        ram::splash_backdrop_visible(rdram) = 1;
        one.counter() = one.counter() + 1;
        // The counter enters at 0 and rises by one, so the 169th hold step ends the phase and the
        // equality test cannot be jumped over.
        if (one.counter() == image_1_hold_frames) {
            one.phase() = one_fade_out;
            one.counter() = 0;
        }
        break;
    case one_fade_out:
        one.visible() = 1;
        one.alpha() = static_cast<uint8_t>(one.alpha() - 9);
        one.counter() = one.counter() + 1;
        // The hold leaves alpha at 255, so 27 steps of 9 bring it to 12 and the 28th to 3, which
        // ends the fade before the byte can wrap below 0.
        if (faded_out(one.alpha())) {
            one.alpha() = 0;
            one.phase() = one_hidden;
            // This handoff starts image 2, which otherwise stays idle unless START moves it on.
            r.view<splash_image>(ram::splash_image_2).phase() = two_fade_in;
        }
        break;
    default:
        one.visible() = 0;
        break;
    }
}

void update_splash_image_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_splash_image_2);
    const splash_image two = r.view<splash_image>(ram::splash_image_2);
    switch (two.phase()) {
    case two_idle:
        two.visible() = 0;
        break;
    case two_fade_in:
        two.visible() = 1;
        // A quarter of image 1's speed: 80 steps reach 240, and the 81st gives 243 and ends the
        // fade.
        two.alpha() = static_cast<uint8_t>(two.alpha() + 3);
        two.counter() = 0;
        if (two.alpha() > opaque_above) {
            two.alpha() = 255;
            two.phase() = two_hold;
        }
        break;
    case two_hold:
        two.visible() = 1;
        two.alpha() = 255;
        // Image 2 is fully opaque from this step on, and the backdrop is dropped.
        ram::splash_backdrop_visible(rdram) = 0;
        two.counter() = two.counter() + 1;
        // The test is strictly above 96, so the hold lasts 97 steps. The counter starts at 0 both
        // after the fade in and after a skip from image 1.
        if (two.counter() > image_2_hold_above) {
            two.phase() = two_fade_out;
        }
        break;
    case two_fade_out:
        two.visible() = 1;
        two.alpha() = static_cast<uint8_t>(two.alpha() - 12);
        two.counter() = 0;
        // From 255 in steps of 12, the twentieth step gives 15 and the twenty-first 3, which ends
        // the fade. The hold always sets 255 first, so the sequence cannot pass below 0.
        if (faded_out(two.alpha())) {
            two.alpha() = 0;
            two.phase() = two_done;
        }
        break;
    // Reached one frame after the fade out ends. The phase stays here, so a further call would do
    // the same work again.
    case two_done:
        state(r).scene_flag(scene_level) = 1;
        ram::splash_active(rdram) = 0;
        r.call(sound::fn::request_sound, splash_sound);
        break;
    default:
        bad_case(r);
    }
}

// Takes the display list head as its second argument and returns the advanced head, so the caller
// can go on from there. Things are appended back to front: backdrop, image 1, image 2.
void draw_boot_splash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_boot_splash);
    const auto [unused, head] = r.args<uint32_t, uint32_t>();
    (void)unused;
    // draw_splash_image appends through this word, so it must hold the caller's head before the
    // first draw.
    ram::splash_list_head(rdram) = head;
    const auto draw = [&](const uint32_t (&tables)[3], uint32_t alpha) {
        r.call(fn::draw_splash_image, tables[0], tables[1], tables[2], alpha);
    };
    if (ram::splash_backdrop_visible(rdram) == 1) {
        draw(ram::splash_backdrop_tables, 255u);
    }
    const splash_image one = r.view<splash_image>(ram::splash_image_1);
    if (one.visible() != 0) {
        draw(ram::splash_image_1_tables, one.alpha());
    }
    const splash_image two = r.view<splash_image>(ram::splash_image_2);
    if (two.visible() != 0) {
        draw(ram::splash_image_2_tables, two.alpha());
    }
    r.ret(ram::splash_list_head(rdram).get());
}

// Load-block words of a w × h texture of 8-bit texels: the last texel of the block, capped at the
// load's limit, and the line step, whose division needs at least one 64-bit word per line.
uint32_t load_block_w1(uint32_t w, uint32_t h) {
    const uint32_t texels = w * h;
    // Two 8-bit texels count as one 16-bit unit, and the field holds the index of the last unit. A
    // 64 × 32 texture has 2048 texels, so 1023; 4096 texels give 2047, which is also the cap.
    const uint32_t lrs = texels > 4096 ? 2047 : ((texels + 1) >> 1) - 1;
    const uint32_t words = w / 8;
    // 2048 divided by the words per line, rounded up: 64 texels are 8 words and give 256. A width
    // below 8 has no whole word and takes 2048 directly.
    const uint32_t dxt = words == 0 ? 2048 : (2047 + words) / words;
    return 0x07000000u | (lrs & 0xFFF) << 12 | (dxt & 0xFFF);
}

// Walks two tables together. Each 12-byte rectangle record is drawn, and one with flag 0x10 first
// loads the next texture record, so rectangles without the flag reuse the texture loaded last.
// Flag 0x80 marks the last rectangle.
void draw_splash_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_splash_image);
    const auto [textures, palette, rects, alpha] = r.args<uint32_t, uint32_t, uint32_t, uint8_t>();
    const uint32_t head = ram::splash_list_head.addr;
    // The tables are the overlay's data, which ends where the list head word lies.
    const uint32_t data_end = section(splash_section).bss;
    // Sent once per image, before its rectangles. The alpha fills the low byte of a white
    // primitive colour, so 128 gives 0xFFFFFF80.
    gfx::append(rdram, head,
                {gfx::call_display_list(ram::splash_render_list), gfx::set_prim_color(0xFFFFFF00u | alpha),
                 gfx::raw(0xFD100000, palette), gfx::raw(0xE8000000, 0), gfx::raw(0xF5000100, 0x07000000),
                 gfx::raw(0xE6000000, 0), gfx::raw(0xF0000000, 0x073FC000), gfx::raw(0xE7000000, 0)},
                r.who());
    constexpr uint32_t record_bytes = 12;
    uint32_t texture = textures;
    for (uint32_t rect = rects;; rect += record_bytes) {
        // The list has no count, only its end flag, so the bound is tested for each record. The
        // first comparison catches an address that has wrapped past 32 bits.
        if (rect < rects || rect + record_bytes > data_end) {
            r.fatal("the rectangle list at 0x%08X has no last record before the end of the overlay's data\n", rects);
        }
        r.require(rect, record_bytes);
        const uint8_t flags = load<uint8_t>(rdram, rect);
        if ((flags & 0x10) != 0) {
            // The texture table is checked only when a rectangle asks for a texture, as it has
            // neither a count nor an end mark.
            if (texture < textures || texture + record_bytes > data_end) {
                r.fatal("the texture table at 0x%08X runs past the end of the overlay's data\n", textures);
            }
            r.require(texture, record_bytes);
            const uint32_t w = load<uint16_t>(rdram, texture);
            const uint32_t h = load<uint16_t>(rdram, texture + 2);
            const uint32_t texels = load<uint32_t>(rdram, texture + 8);
            texture += record_bytes;
            // Loads the texels as one block and then describes the tile to draw from. The line
            // length is rounded up to whole 64-bit words, so a width of 60 takes 8, and the tile's
            // last coordinates are in quarter texels, so a width of 64 gives 252.
            gfx::append(rdram, head,
                        {gfx::raw(0xFD500000, texels), gfx::raw(0xF5500000, 0x07064190), gfx::raw(0xE6000000, 0),
                         gfx::raw(0xF3000000, load_block_w1(w, h)), gfx::raw(0xE7000000, 0),
                         gfx::raw(0xF5480000 | ((w + 7) / 8 & 0x1FF) << 9, 0x00064190),
                         gfx::raw(0xF2000000, (((w - 1) * 4) & 0xFFF) << 12 | (((h - 1) * 4) & 0xFFF))},
                        r.who());
        }
        const uint32_t width = load<uint8_t>(rdram, rect + 1);
        const uint32_t height = load<uint8_t>(rdram, rect + 2);
        // Positions are signed 16-bit values, and the sign extension keeps the sum with the width
        // right: -8 plus 24 gives 16.
        const uint32_t x = static_cast<uint32_t>(static_cast<int32_t>(load<int16_t>(rdram, rect + 4)));
        const uint32_t y = static_cast<uint32_t>(static_cast<int32_t>(load<int16_t>(rdram, rect + 6)));
        const uint32_t s = load<uint16_t>(rdram, rect + 8);
        const uint32_t t = load<uint16_t>(rdram, rect + 10);
        // The shifts turn whole pixels into quarter pixels: x 16 with width 64 puts the right edge
        // at 80, sent as 320. The two 0x0400 steps advance one texel per pixel.
        gfx::append(rdram, head,
                    {gfx::raw(0xE4000000 | ((x + width) & 0x3FF) << 14 | ((y + height) & 0x3FF) << 2,
                              (x & 0x3FF) << 14 | (y & 0x3FF) << 2),
                     gfx::raw(0xE1000000, s << 16 | t), gfx::raw(0xF1000000, 0x04000400)},
                    r.who());
        // Tested after drawing, so the flagged rectangle is drawn too and a list has at least one.
        if ((flags & 0x80) != 0) {
            break;
        }
    }
}

} // namespace

routine_table boot_splash_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s13, boot_splash_entry),
        US_ROUTINE(boot_splash_init),
        US_ROUTINE(reset_splash_state),
        US_ROUTINE(boot_splash_frame),
        US_ROUTINE(update_splash_image_1),
        US_ROUTINE(update_splash_image_2),
        US_ROUTINE(draw_boot_splash),
        US_ROUTINE(draw_splash_image),
    };
    return {splash_section, table};
}

} // namespace us::kernel
