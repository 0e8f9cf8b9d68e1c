// The fixed parts of every frame's display list: segments, the game data's set-up lists, the
// buffer clears, the colour-image placeholders the scheduler points at the bound frame buffer,
// the 3D scene passes with the microcode each group of layers needs, and the reset frames.
#include "us_kernel/routines.hpp"

#include <algorithm>
#include <initializer_list>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx_frame.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

namespace gfx = recomp::gfx;
using gfx::raw;

constexpr uint32_t physical(uint32_t address) { return address - 0x80000000u; }

constexpr uint32_t low_res_depth_buffer = 0x002E2000;
constexpr uint32_t segment_7_base = 0x00205C40;
constexpr uint32_t color_image_placeholder = 0xFF10013F;
constexpr uint32_t color_image_high = 0xFF10027F;
constexpr uint32_t fill_cycle = 0x00300000;
constexpr uint32_t one_cycle = 0;
constexpr uint32_t depth_clear_value = 0xFFFCFFFC;
constexpr uint32_t view_bytes_rect = 16;
constexpr uint32_t view_bytes_colour = 12;
constexpr uint32_t views_gap = 0xC000;
constexpr uint32_t reset_picture_frames = 20;
constexpr uint32_t reset_sound = 1;
constexpr uint32_t band_period = 16;
constexpr uint32_t band_first = 8;

struct microcode {
    uint32_t text;
    uint32_t data;
};
constexpr microcode microcode_a{ram::frame_microcode_text, ram::frame_microcode_data};
constexpr microcode microcode_b{ram::pass_microcode_text, ram::pass_microcode_data};

constexpr gfx::command set_cycle(uint32_t mode) { return raw(0xE3000A01u, mode); }

void emit(const routine& r, std::initializer_list<gfx::command> commands) {
    gfx::append(r.rdram(), ram::dl_head.addr, commands, r.who());
}

void emit_microcode(const routine& r, const microcode& m) {
    emit(r, {raw(0xE1000000u, m.data), raw(0xDD0007FFu, m.text)});
}

void emit_clip_ratio(const routine& r) {
    emit(r, {gfx::move_word(4, 0x04, 3), gfx::move_word(4, 0x0C, 3), gfx::move_word(4, 0x14, 0xFFFD),
             gfx::move_word(4, 0x1C, 0xFFFD)});
}

bool high_resolution(const routine& r) { return game_state::current(r).high_resolution() != 0; }

// The whole screen, corners inclusive.
gfx::command full_screen(const game_state& gs) {
    return gfx::fill_rectangle(0, 0, gs.screen_width() - 1u, gs.screen_height() - 1u);
}

void emit_segment_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_segment_setup);
    const game_state gs = game_state::current(r);
    const uint32_t depth = gs.high_resolution() != 0 ? physical(gs.depth_buffer()) : low_res_depth_buffer;
    emit(r, {gfx::move_word(6, 0x04, depth), gfx::move_word(6, 0x0C, physical(ram::segment_3_base(rdram))),
             gfx::move_word(6, 0x1C, segment_7_base)});
}

void emit_frame_setup_call(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_frame_setup_call);
    emit(r, {gfx::call_display_list(high_resolution(r) ? ram::frame_setup_list_high : ram::frame_setup_list_low)});
}

void emit_depth_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_depth_clear);
    const game_state gs = game_state::current(r);
    const uint32_t depth = physical(gs.depth_buffer());
    const uint32_t image = gs.high_resolution() != 0 ? color_image_high : color_image_placeholder;
    emit(r, {gfx::pipe_sync(), raw(image, depth), raw(0xFE000000u, depth), gfx::pipe_sync(), set_cycle(fill_cycle),
             gfx::set_fill_color(depth_clear_value), full_screen(gs), gfx::pipe_sync()});
}

void emit_frame_list_call(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_frame_list_call);
    emit(r, {gfx::pipe_sync(), set_cycle(one_cycle)});
    r.call(fn::append_set_color_image_command);
    emit(r, {gfx::call_display_list(high_resolution(r) ? ram::background_list_high : ram::background_list_low)});
}

void emit_clear_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_clear_frame);
    const game_state gs = game_state::current(r);
    emit(r, {gfx::pipe_sync(), set_cycle(fill_cycle)});
    r.call(fn::append_set_color_image_command);
    const uint32_t red = load<uint16_t>(rdram, gs.addr() + 0x06);
    const uint32_t green = load<uint16_t>(rdram, gs.addr() + 0x08);
    const uint32_t blue = load<uint16_t>(rdram, gs.addr() + 0x0A);
    const uint32_t alpha = gs.boot_half_0c();
    const uint32_t c = ((red << 8) & 0xF800) | ((green << 3) & 0x07C0) | ((blue >> 2) & 0x003E) | (alpha & 1);
    emit(r, {gfx::set_fill_color(c << 16 | c), full_screen(gs), gfx::pipe_sync(), set_cycle(one_cycle)});
}

void append_set_color_image_command(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_set_color_image_command);
    const auto f = r.view<gfx_frame>(ram::current_gfx_frame(rdram));
    const uint32_t end = f.color_images_end();
    if (end >= f.color_images_limit()) {
        return;
    }
    if (end < f.color_images()) {
        r.fatal("the colour-image records of the frame at 0x%08X end at 0x%08X, before the record\n", f.addr(), end);
    }
    store<uint32_t>(rdram, end, ram::dl_head(rdram).get());
    f.color_images_end() = end + 4;
    emit(r, {raw(color_image_placeholder, 0)});
}

void draw_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_scene);
    r.call(scene3d::fn::process_frustum_slices, 0);
    r.call(scene3d::fn::emit_view_draw, 0, 0);
    emit_microcode(r, microcode_b);
    emit_clip_ratio(r);
    r.call(scene3d::fn::emit_view_draw, 0, 32);
    emit_microcode(r, microcode_a);
    r.call(scene3d::fn::emit_view_draw, 0, 64);
    emit_microcode(r, microcode_b);
    emit_clip_ratio(r);
}

// One view's passes over the recorded layer-group lists.
void view_passes(const routine& r, uint32_t view) {
    uint8_t* rdram = r.rdram();
    r.call(scene3d::fn::emit_view_setup, view, 0, ram::layer_group_0_list(rdram).get());
    emit_microcode(r, microcode_b);
    emit_clip_ratio(r);
    r.call(scene3d::fn::emit_view_setup, view, 32, ram::layer_group_32_list(rdram).get());
    emit_microcode(r, microcode_a);
    r.call(scene3d::fn::emit_view_setup, view, 64, ram::layer_group_64_list(rdram).get());
    const uint32_t group_96 = ram::layer_group_96_list(rdram);
    if (group_96 != 0) {
        emit_microcode(r, microcode_b);
        emit_clip_ratio(r);
        r.call(scene3d::fn::emit_view_setup, view, 96, group_96);
    }
}

void draw_scene_views(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_scene_views);
    const uint32_t main_list = ram::dl_head(rdram);
    ram::dl_head(rdram) = main_list + views_gap;
    for (const auto& [group, word] : {std::pair{0u, ram::layer_group_0_list}, std::pair{32u, ram::layer_group_32_list},
                                      std::pair{64u, ram::layer_group_64_list}}) {
        word(rdram) = ram::dl_head(rdram).get();
        r.call(scene3d::fn::emit_draw_lists, group);
        emit(r, {gfx::end_display_list()});
    }
    const uint32_t group_96 = ram::dl_head(rdram);
    ram::layer_group_96_list(rdram) = group_96;
    r.call(scene3d::fn::emit_draw_lists, 96);
    if (ram::dl_head(rdram) != group_96) {
        emit(r, {gfx::end_display_list()});
    } else {
        ram::layer_group_96_list(rdram) = 0;
    }
    ram::dl_head(rdram) = main_list;

    r.call(scene3d::fn::process_frustum_slices, 0);
    view_passes(r, 0);

    const uint32_t rect = ram::view_rects + view_bytes_rect;
    const uint32_t colour = ram::view_colours + view_bytes_colour;
    r.require(rect, view_bytes_rect);
    r.require(colour, view_bytes_colour);
    const uint32_t red = load<uint32_t>(rdram, colour);
    const uint32_t green = load<uint32_t>(rdram, colour + 4);
    const uint32_t blue = load<uint32_t>(rdram, colour + 8);
    emit_microcode(r, microcode_a);
    emit(r, {set_cycle(one_cycle), raw(0xE200001Cu, 0x0F0A4000u), raw(0xFCFFFFFFu, 0xFFFDF6FBu), gfx::pipe_sync(),
             gfx::set_prim_color(red << 24 | green << 16 | blue << 8 | 0xFF),
             gfx::fill_rectangle(load<uint32_t>(rdram, rect), load<uint32_t>(rdram, rect + 4),
                                 load<uint32_t>(rdram, rect + 8), load<uint32_t>(rdram, rect + 12)),
             gfx::pipe_sync(), set_cycle(one_cycle)});
    r.call(scene3d::fn::process_frustum_slices, 1);
    view_passes(r, 1);
    emit_microcode(r, microcode_a);
}

void build_blank_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_blank_frame);
    r.call(fn::emit_clear_frame);
}

// Black bands of half-width h around the centres first, first + period, ... below `extent`,
// each across the whole of the other axis.
void emit_bands(const routine& r, uint32_t extent, uint32_t across, uint32_t h, bool vertical) {
    for (uint32_t c = band_first; c < extent; c += band_period) {
        const uint32_t from = c > h ? c - h : 0;
        const uint32_t to = std::min(c + h, extent - 1);
        emit(r, {vertical ? gfx::fill_rectangle(from, 0, to, across - 1) : gfx::fill_rectangle(0, from, across - 1, to)});
    }
}

void build_reset_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_reset_frame);
    const game_state gs = game_state::current(r);
    const bool high = gs.high_resolution() != 0;
    if (ram::reset_frame_count(rdram) == 2) {
        const uint32_t bytes = high ? 640u * 480u * 2u : 320u * 240u * 2u;
        const uint32_t buffer_0 = load<uint32_t>(rdram, ram::framebuffer_slots + 4);
        const uint32_t buffer_1 = load<uint32_t>(rdram, ram::framebuffer_slots + 8 + 4);
        r.call(engine::fn::copy_bytes, buffer_1, buffer_0, bytes);
    }
    ram::reset_frame_count(rdram) += 1;
    const uint32_t n = ram::reset_frame_count(rdram);
    if (n < 2) {
        emit(r, {gfx::pipe_sync()});
    } else {
        r.call(fn::emit_segment_setup);
        r.call(fn::emit_frame_setup_call);
        emit(r, {raw(0xED000000u, high ? 0x00A00780u : 0x005003C0u), gfx::pipe_sync(), set_cycle(fill_cycle)});
        r.call(fn::append_set_color_image_command);
        emit(r, {gfx::set_fill_color(0x00010001)});
        const uint32_t width = gs.screen_width();
        const uint32_t height = gs.screen_height();
        emit_bands(r, width, height, n / 2, true);
        emit_bands(r, height, width, n / 2, false);
        emit(r, {gfx::pipe_sync()});
    }
    if (n == reset_picture_frames) {
        r.call(os::fn::vi_scale_8005E8D0, 1.0f);
        r.call(sound::fn::request_sound, reset_sound);
    }
}

} // namespace

routine_table frame_list_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(emit_segment_setup),
        US_ROUTINE(emit_frame_setup_call),
        US_ROUTINE(emit_depth_clear),
        US_ROUTINE(emit_frame_list_call),
        US_ROUTINE(emit_clear_frame),
        US_ROUTINE(append_set_color_image_command),
        US_ROUTINE(draw_scene),
        US_ROUTINE(draw_scene_views),
        US_ROUTINE(build_blank_frame),
        US_ROUTINE(build_reset_frame),
    };
    return {main_segment, table};
}

} // namespace us::kernel
