// The stadium's boards, screens and flags: the display flags word the match sets, the boards'
// segment hooks that show a stadium image chosen by the weighted picks, and the object hooks
// that hide what the camera looks along, switch the screens to the large waving grid and run
// the flags' cloth animation.
#include "us_scene3d/routines.hpp"

#include <cmath>

#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t visible = 0x4000;
constexpr uint32_t two_cameras = 0x2;
constexpr uint32_t screen_1 = 0x1;
constexpr uint32_t screen_2 = 0x2;
constexpr uint32_t cloth_b = 0x4;
constexpr uint32_t cloth_a = 0x8;
// In this scene the boards stay on fixed images and the screens and cloth keep still.
constexpr uint32_t fixed_scene = 22;
constexpr float facing_limit = 0.35f;
constexpr int32_t cloth_step = 60;
constexpr int32_t cloth_keys = 5631;
constexpr int32_t cloth_first_key = 256;
constexpr int32_t board_first_image = 7;

bool fixed(uint8_t* rdram) { return ram::scene_number(rdram) == fixed_scene; }
bool two_cameras_in_use(uint8_t* rdram) { return (ram::scene_change_flags(rdram) & two_cameras) != 0; }

void tick_display_frame_counter(uint8_t* rdram, recomp_context*) { ram::display_frame_counter(rdram) += 1; }
void set_display_flag_4(uint8_t* rdram, recomp_context*) { ram::end_display_flags(rdram) |= cloth_b; }
void set_display_flag_8(uint8_t* rdram, recomp_context*) { ram::end_display_flags(rdram) |= cloth_a; }
void clear_display_flags_4_8(uint8_t* rdram, recomp_context*) { ram::end_display_flags(rdram) &= ~(cloth_b | cloth_a); }
void clear_display_flags_1_2(uint8_t* rdram, recomp_context*) {
    ram::end_display_flags(rdram) &= ~(screen_1 | screen_2);
}
void clear_image_index_offset(uint8_t* rdram, recomp_context*) { ram::board_image_offset(rdram) = 0; }
void set_image_index_offset_3(uint8_t* rdram, recomp_context*) { ram::board_image_offset(rdram) = 3; }

void enable_screen(const routine& r, uint32_t flag) {
    r.call(fn::setup_large_grid_mesh);
    ram::end_display_flags(r.rdram()) |= flag;
}

void enable_display_screen_1(uint8_t* rdram, recomp_context* ctx) {
    enable_screen(routine(rdram, ctx, fn::enable_display_screen_1), screen_1);
}

void enable_display_screen_2(uint8_t* rdram, recomp_context* ctx) {
    enable_screen(routine(rdram, ctx, fn::enable_display_screen_2), screen_2);
}

void show_image(const routine& r, int32_t k) {
    r.call(fn::emit_segment5, r.call(fn::get_stadium_image, k));
}

// The first five boards: a pick offset by the board image offset (the fixed scene shows the
// first image of the range).
void show_offset_board(const routine& r, fn_addr picker) {
    const int32_t pick = fixed(r.rdram()) ? 0 : static_cast<int32_t>(r.call(picker));
    show_image(r, pick + ram::board_image_offset(r.rdram()) + board_first_image);
}

// The boards h to l: image 13 on, or the fixed image 13 in the fixed scene.
void show_table_board(const routine& r, fn_addr picker) {
    constexpr int32_t first = 13;
    show_image(r, fixed(r.rdram()) ? first : static_cast<int32_t>(r.call(picker)) + first);
}

void show_patched_board(const routine& r, fn_addr picker, int32_t first) {
    show_image(r, static_cast<int32_t>(r.call(picker)) + first);
}

#define BOARD_HOOK(name, show, ...) \
    void name(uint8_t* rdram, recomp_context* ctx) { show(routine(rdram, ctx, fn::name), __VA_ARGS__); }

BOARD_HOOK(show_board_image_a, show_offset_board, fn::pick_variant_2_6)
BOARD_HOOK(show_board_image_b, show_offset_board, fn::pick_variant_3_5)
BOARD_HOOK(show_board_image_c, show_offset_board, fn::pick_variant_5_6)
BOARD_HOOK(show_board_image_d, show_offset_board, fn::pick_variant_5_3)
BOARD_HOOK(show_board_image_e, show_offset_board, fn::pick_variant_6_2)
BOARD_HOOK(show_board_image_f, show_patched_board, fn::pick_variant_patched_a, 30)
BOARD_HOOK(show_board_image_g, show_patched_board, fn::pick_variant_patched_b, 22)
BOARD_HOOK(show_board_image_h, show_table_board, fn::pick_variant_table_a)
BOARD_HOOK(show_board_image_i, show_table_board, fn::pick_variant_table_a2)
BOARD_HOOK(show_board_image_j, show_table_board, fn::pick_variant_table_a2)
BOARD_HOOK(show_board_image_k, show_table_board, fn::pick_variant_table_b)
BOARD_HOOK(show_board_image_l, show_table_board, fn::pick_variant_table_b2)

#undef BOARD_HOOK

// Whether the object lies along camera 0's view axis. An object at the origin has no direction:
// its comparison fails and it counts as not aligned.
bool camera_aligned(uint8_t* rdram, const scene_object& o) {
    const float x = o.x();
    const float y = o.y();
    const float z = o.z();
    const float length = std::sqrt((y * y + x * x) + z * z);
    const float a = load<float>(rdram, ram::cameras.back[0]);
    const float b = load<float>(rdram, ram::cameras.back[1]);
    const float c = load<float>(rdram, ram::cameras.back[2]);
    const float d = (b * (y / length) + a * (x / length)) + c * (z / length);
    return d > facing_limit;
}

scene_object first_child(const routine& r, const scene_object& o) { return r.view<scene_object>(o.first_child()); }

// Shows or hides the object and its first child: with two cameras always shown; otherwise hidden
// when aligned. True when it changed them.
bool hide_pair_if_aligned(const routine& r, const scene_object& o) {
    if (two_cameras_in_use(r.rdram())) {
        o.flags() |= visible;
        first_child(r, o).flags() |= visible;
        return true;
    }
    if (!camera_aligned(r.rdram(), o)) {
        return false;
    }
    o.flags() &= ~visible;
    first_child(r, o).flags() &= ~visible;
    return true;
}

bool hide_single_if_aligned(const routine& r, const scene_object& o) {
    if (two_cameras_in_use(r.rdram()) || !camera_aligned(r.rdram(), o)) {
        return false;
    }
    o.flags() &= ~visible;
    return true;
}

void hide_if_camera_aligned(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_if_camera_aligned);
    r.ret(hide_pair_if_aligned(r, r.arg<scene_object>()) ? 1 : 0);
}

void hide_if_camera_aligned_single(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_if_camera_aligned_single);
    r.ret(hide_single_if_aligned(r, r.arg<scene_object>()) ? 1 : 0);
}

void show_screen(const routine& r, uint32_t flag) {
    const auto o = r.arg<scene_object>();
    if (r.call(fn::hide_if_camera_aligned_single, o.addr()) != 0 || fixed(r.rdram())) {
        return;
    }
    o.display_list() = ram::grid_b_list(r.rdram()).get();
    if (ram::end_display_flags(r.rdram()) & flag) {
        o.flags() |= visible;
    } else {
        o.flags() &= ~visible;
    }
}

void show_display_screen_1(uint8_t* rdram, recomp_context* ctx) {
    show_screen(routine(rdram, ctx, fn::show_display_screen_1), screen_1);
}

void show_display_screen_2(uint8_t* rdram, recomp_context* ctx) {
    show_screen(routine(rdram, ctx, fn::show_display_screen_2), screen_2);
}

scene_object show_pair(const routine& r, const scene_object& o) {
    o.flags() |= visible;
    const scene_object k = first_child(r, o);
    k.flags() |= visible;
    return k;
}

void show_cloth_still(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_cloth_still);
    const auto o = r.arg<scene_object>();
    if (r.call(fn::hide_if_camera_aligned, o.addr()) == 0) {
        r.call(fn::blend_compound_object_pose, show_pair(r, o).addr(), 0u);
    }
}

// The cloth's key advances by 60, halved per step of the scroll shift, through 5631 keys from
// 256 on; a still cloth takes key 0.
void scroll_cloth(const routine& r, const scene_object& k, bool scrolls) {
    if (!scrolls) {
        r.call(fn::blend_compound_object_pose, k.addr(), 0u);
        return;
    }
    const mem_ref<uint32_t> counter = r.span<uint32_t>(k.object_block(), 1)[0];
    const uint32_t shift = ram::display_scroll_shift(r.rdram()) & 31;
    counter = counter + static_cast<uint32_t>(cloth_step >> shift);
    const int32_t key = r.rem(static_cast<int32_t>(counter.get()), cloth_keys) + cloth_first_key;
    r.call(fn::blend_compound_object_pose, k.addr(), key);
}

void scroll_cloth_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_cloth_a);
    const auto o = r.arg<scene_object>();
    if (r.call(fn::hide_if_camera_aligned, o.addr()) == 0) {
        scroll_cloth(r, show_pair(r, o), (ram::end_display_flags(rdram) & cloth_a) != 0);
    }
}

// These two also run with two cameras, and keep still in the fixed scene.
void scroll_cloth_always(const routine& r, uint32_t flag) {
    const auto o = r.arg<scene_object>();
    const bool shown = r.call(fn::hide_if_camera_aligned, o.addr()) == 0;
    if (shown || two_cameras_in_use(r.rdram())) {
        const bool scrolls = (ram::end_display_flags(r.rdram()) & flag) != 0 && !fixed(r.rdram());
        scroll_cloth(r, show_pair(r, o), scrolls);
    }
}

void scroll_cloth_b(uint8_t* rdram, recomp_context* ctx) {
    scroll_cloth_always(routine(rdram, ctx, fn::scroll_cloth_b), cloth_b);
}

void scroll_cloth_c(uint8_t* rdram, recomp_context* ctx) {
    scroll_cloth_always(routine(rdram, ctx, fn::scroll_cloth_c), cloth_a);
}

void set_object_board_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_object_board_image);
    const auto o = r.arg<scene_object>();
    o.object_data() = r.call(fn::get_stadium_image, r.call(fn::pick_variant_by_condition));
}

} // namespace

routine_table stadium_display_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(tick_display_frame_counter), US_ROUTINE(set_display_flag_4),
        US_ROUTINE(set_display_flag_8),         US_ROUTINE(clear_display_flags_4_8),
        US_ROUTINE(enable_display_screen_1),    US_ROUTINE(enable_display_screen_2),
        US_ROUTINE(clear_display_flags_1_2),    US_ROUTINE(clear_image_index_offset),
        US_ROUTINE(set_image_index_offset_3),   US_ROUTINE(show_board_image_a),
        US_ROUTINE(show_board_image_b),         US_ROUTINE(show_board_image_c),
        US_ROUTINE(show_board_image_d),         US_ROUTINE(show_board_image_e),
        US_ROUTINE(show_board_image_f),         US_ROUTINE(show_board_image_g),
        US_ROUTINE(show_board_image_h),         US_ROUTINE(show_board_image_i),
        US_ROUTINE(show_board_image_j),         US_ROUTINE(show_board_image_k),
        US_ROUTINE(show_board_image_l),         US_ROUTINE(hide_if_camera_aligned),
        US_ROUTINE(hide_if_camera_aligned_single), US_ROUTINE(show_display_screen_1),
        US_ROUTINE(show_display_screen_2),      US_ROUTINE(show_cloth_still),
        US_ROUTINE(scroll_cloth_a),             US_ROUTINE(scroll_cloth_b),
        US_ROUTINE(scroll_cloth_c),             US_ROUTINE(set_object_board_image),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
