// Props: loose scene objects shared by every model instance (the ball while held, bands held or
// worn on the arm, number boards, a prop with its ground shadow and single props from graphics
// files). Each waits far away until a figure's flags name it; while the figure's animation is
// inside its prop window the pose's prop channel places it in the figure's frame, and each frame
// only the props of drawn figures are shown.
#include "us_scene3d/routines.hpp"

#include <cmath>

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "vec3.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t visible = 0x4000;
// The height at which a new prop waits until a pose places it.
constexpr float parked_y = 5000.0f;
constexpr float prop_scale = 0.01f;

// Instance flags naming props.
constexpr uint32_t holds_ball = 0x8;
// The worn flags are separate from 0x100 and 0x200, which put the same two bands in the figure's
// pose instead of on its arm.
constexpr uint32_t worn_band_0 = 0x1000;
constexpr uint32_t worn_band_1 = 0x2000;

constexpr uint32_t band_node = 6;
// The node whose texture, set by apply_instance_appearance, is lent to the bands.
constexpr uint32_t kit_node = 4;

constexpr uint32_t first_digit_image = 1125;
// Stands in for a missing digit: 1125 + 10 = 1135 is the image shown in its place.
constexpr uint32_t no_digit = 10;
constexpr uint32_t band_image_base = 1113;

// Reads the object's address from the global at the time of the call. The word must already hold
// an object, as new_prop leaves it.
scene_object object_at(const routine& r, const global<uint32_t>& word) {
    return r.view<scene_object>(word(r.rdram()));
}

vec3 position(const scene_object& o) { return {o.x(), o.y(), o.z()}; }
void set_position(const scene_object& o, const vec3& v) {
    o.x() = v.x;
    o.y() = v.y;
    o.z() = v.z;
}
vec3 forward(const scene_object& o) { return {o.forward_x(), o.forward_y(), o.forward_z()}; }
vec3 up(const scene_object& o) { return {o.up_x(), o.up_y(), o.up_z()}; }
void set_scale(const scene_object& o, float s) {
    o.scale_x() = s;
    o.scale_y() = s;
    o.scale_z() = s;
}

// The vector must have some length: a zero vector divides 0 by 0 and gives NaN in all three parts.
vec3 unit(const vec3& v) {
    const float len = std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

vec3 scaled(const vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
vec3 plus(const vec3& a, const vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// A frame object's axes: right, up and forward (normalised) and its scale.
struct object_frame {
    vec3 origin, scale, r, u, f;
};

// Up and forward are normalised separately and right is their cross product, so right has unit
// length only while the two are perpendicular. The scale is kept apart from the axes.
object_frame frame_of(const scene_object& o) {
    object_frame fr{position(o), {o.scale_x(), o.scale_y(), o.scale_z()}, {}, unit(up(o)), unit(forward(o))};
    fr.r = cross(fr.u, fr.f);
    return fr;
}

// Replaces the object's position, read as a point in the frame, by the resulting outer position.
// The local point is lost, so it must be written afresh before each call; the object's own axes
// stay as they are.
void place_point_in_object_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_point_in_object_frame);
    const auto [frame_object, o] = r.args<scene_object, scene_object>();
    const object_frame fr = frame_of(frame_object);
    const vec3 p = position(o);
    // The terms are added as up, right, forward, while in_frame adds right, up, forward. Float
    // sums depend on order, so merging the two could change the last bits of a position.
    const vec3 offset =
        plus(plus(scaled(fr.u, fr.scale.y * p.y), scaled(fr.r, fr.scale.x * p.x)), scaled(fr.f, fr.scale.z * p.z));
    set_position(o, plus(fr.origin, offset));
}

// The axes' combination (r x, u y, f z) of a vector given in the frame.
vec3 in_frame(const object_frame& fr, const vec3& v) {
    return plus(plus(scaled(fr.r, v.x), scaled(fr.u, v.y)), scaled(fr.f, v.z));
}

// Like place_point_in_object_frame, but turns the object's forward and up vectors into the frame
// as well. This also happens in place, so the local pose has to be copied in before each call.
void place_prop_in_object_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_prop_in_object_frame);
    const auto [frame_object, o] = r.args<scene_object, scene_object>();
    const object_frame fr = frame_of(frame_object);
    const vec3 p = position(o);
    // With origin (10, 0, 0), scale 2, up along y and forward along z, right is along x and the
    // local point (1, 2, 3) lands at (12, 4, 6). The frame's scale applies to the position but not
    // to the axes below.
    set_position(o, plus(fr.origin, in_frame(fr, {fr.scale.x * p.x, fr.scale.y * p.y, fr.scale.z * p.z})));
    const vec3 f = in_frame(fr, forward(o));
    const vec3 u = in_frame(fr, up(o));
    o.forward_x() = f.x;
    o.forward_y() = f.y;
    o.forward_z() = f.z;
    o.up_x() = u.x;
    o.up_y() = u.y;
    o.up_z() = u.z;
}

// Pose positions are a tenth of the object's units: 1.5 in the pose becomes 15.
void copy_pose_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_pose_position);
    const auto [o, source] = r.args<scene_object, uint32_t>();
    const mem_span<float> p = r.span<float>(source, 3);
    o.x() = static_cast<float>(static_cast<double>(p[0].get()) * 10.0);
    o.y() = static_cast<float>(static_cast<double>(p[1].get()) * 10.0);
    o.z() = static_cast<float>(static_cast<double>(p[2].get()) * 10.0);
}

void copy_pose_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_pose_frame);
    const auto [o, source] = r.args<scene_object, uint32_t>();
    const mem_span<float> v = r.span<float>(source, 6);
    // The six axis floats lie together in the object from +0x2C and are copied in the order the
    // pose stores them.
    const mem_span<float> axes = r.span<float>(o.addr() + 0x2C, 6);
    for (uint32_t i = 0; i < 6; i++) {
        axes[i] = v[i].get();
    }
}

// A pose entry is nine floats: the position in the first 12 bytes and the axes in the 24 after
// them.
void copy_pose_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_pose_entry);
    const auto [o, source] = r.args<uint32_t, uint32_t>();
    r.call(fn::copy_pose_position, o, source);
    r.call(fn::copy_pose_frame, o, source + 12);
}

// The list constants are offsets into the body block, so an address made here holds for the
// block's present place in memory.
uint32_t body_list(uint8_t* rdram, uint32_t offset) { return ram::body_block(rdram) + offset; }

// The order matters: the first call writes the local pose into the prop and the second reads it
// back and replaces it with the placed one.
void place_prop(const routine& r, uint32_t root, uint32_t prop, uint32_t pose) {
    r.call(fn::copy_pose_entry, prop, pose);
    r.call(fn::place_prop_in_object_frame, root, prop);
}

// The props placed by a pose while the window is open, in the order they are tested.
struct posed_prop {
    uint32_t flag;
    global<uint32_t> word;
};
// When several of these flags are set the first in this list wins, so 0x400 goes before 0x800.
constexpr posed_prop later_props[] = {
    {0x400, ram::prop_0400},        {0x800, ram::number_board_a}, {0x100000, ram::number_board_b},
    {0x200000, ram::file_prop_a},   {0x400000, ram::file_prop_b}, {0x800000, ram::stored_prop},
};

bool prop_window_open(const routine& r, const model_instance& m) {
    const uint32_t id = static_cast<uint32_t>(m.anim_id());
    // The attribute word packs the window: the upper half is the first frame, read as signed, and
    // the lower half the last frame, read as unsigned. 0x000A0014 is open from frame 10 to frame
    // 20, both included.
    const auto w = static_cast<int32_t>(r.span<uint32_t>(ram::anim_attributes, ram::anim_count)[id].get());
    const float cur = m.frame();
    const auto first = static_cast<float>(static_cast<int16_t>(static_cast<uint32_t>(w) >> 16));
    const auto last = static_cast<float>(static_cast<uint32_t>(w) & 0xFFFF);
    // At frame 0 or below the window also counts as open if it starts before frame 1000
    // (0x03E80000 is 1000 in the upper half). A prop due at frame 10 is thus already placed at
    // frame 0, while a start of 1000 or more stays closed there.
    return (first <= cur && cur <= last) || (cur <= 0.0f && w < 0x03E80000);
}

void hold_band(const routine& r, const model_instance& m, uint32_t root, const global<uint32_t>& word, uint32_t pose) {
    const scene_object band = object_at(r, word);
    // wear_band may have left the band attached to an arm. It is detached because place_prop works
    // out its position from the figure's root, not from an arm node.
    if (band.parent() != 0) {
        r.call(fn::detach_scene_object, band.addr());
    }
    // wear_band leaves the scale at 0 or 1, so the prop scale has to be restored.
    set_scale(band, prop_scale);
    place_prop(r, root, band.addr(), pose);
    band.display_list() = body_list(r.rdram(), ram::held_band_list);
    band.word_90() = r.view<scene_node>(m.node(kit_node)).object_data().get();
    // The reverse of the flag change at the end of wear_band, which clears 0x28000000 and sets
    // 0x2000. The two must stay matched, since one object serves both uses.
    band.flags() = (band.flags() | 0x28000000) & ~0x2000u;
    band.segment_6() = m.appearance(5).get();
}

// The first matching prop of an open window.
void place_posed_props(const routine& r, const model_instance& m, uint32_t root, uint32_t pose) {
    uint8_t* rdram = r.rdram();
    const uint32_t flags = m.flags();
    // At most one prop is placed per call and the ball comes first: with no ball object the
    // routine ends without trying the other flags.
    if (flags & holds_ball) {
        const uint32_t ball = ram::ball_object(rdram);
        if (ball == 0) {
            return;
        }
        // The ball takes a position but no axes from the pose, so its own rotation is kept.
        r.call(fn::copy_pose_position, ball, pose);
        r.call(fn::place_point_in_object_frame, root, ball);
        const scene_object b = r.view<scene_object>(ball);
        // The placed position is also written to the match's ball, so that it moves along with the
        // hand that holds it.
        const mem_span<float> match_ball = r.span<float>(ram::ball_addr, 3);
        match_ball[0] = b.x().get();
        match_ball[1] = b.y().get();
        match_ball[2] = b.z().get();
        return;
    }
    if (flags & 0x80) {
        const scene_object first = object_at(r, ram::shadow_prop);
        place_prop(r, root, first.addr(), pose);
        const scene_object ground = object_at(r, ram::shadow_prop_ground);
        // The ground piece follows the prop in x, z and forward direction, but its height is fixed
        // and not taken from the pose.
        ground.x() = first.x().get();
        ground.y() = -1.0f;
        ground.z() = first.z().get();
        ground.forward_x() = first.forward_x().get();
        ground.forward_y() = first.forward_y().get();
        ground.forward_z() = first.forward_z().get();
        return;
    }
    for (const posed_prop& p : {posed_prop{0x20000, ram::prop_20000}, posed_prop{0x40000, ram::prop_40000}}) {
        if (flags & p.flag) {
            place_prop(r, root, object_at(r, p.word).addr(), pose);
            return;
        }
    }
    if (flags & 0x100) {
        hold_band(r, m, root, ram::band_prop_0, pose);
        return;
    }
    if (flags & 0x200) {
        hold_band(r, m, root, ram::band_prop_1, pose);
        return;
    }
    for (const posed_prop& p : later_props) {
        if (m.flags() & p.flag) {
            place_prop(r, root, object_at(r, p.word).addr(), pose);
            return;
        }
    }
}

// Puts a band on the figure's arm node, whether or not the prop window is open. If both worn flags
// are set, band 0 is used.
void wear_band(const routine& r, const model_instance& m, const scene_object& root) {
    const uint32_t flags = m.flags();
    if ((flags & (worn_band_0 | worn_band_1)) == 0) {
        return;
    }
    const scene_object band = object_at(r, (flags & worn_band_0) ? ram::band_prop_0 : ram::band_prop_1);
    const uint32_t node = m.node(band_node);
    // Already on this arm, so the band can be shown at full size. A band coming from elsewhere is
    // first detached from its old parent and then attached here.
    if (band.parent() == node) {
        set_scale(band, 1.0f);
    } else {
        if (band.parent() != 0) {
            r.call(fn::detach_scene_object, band.addr());
        }
        r.call(fn::attach_child_object, node, band.addr());
        // Shown from the next frame on, once its matrices follow the arm.
        set_scale(band, 0.0f);
    }
    // As a child of the arm the band needs no offset or turn of its own: position zero, forward
    // along z and up along y. This also clears the placed pose that hold_band may have left.
    set_position(band, {0.0f, 0.0f, 0.0f});
    band.forward_x() = 0.0f;
    band.forward_y() = 0.0f;
    band.forward_z() = 1.0f;
    band.up_x() = 0.0f;
    band.up_y() = 1.0f;
    band.up_z() = 0.0f;
    band.display_list() = body_list(r.rdram(), ram::worn_band_list);
    band.word_90() = r.view<scene_node>(m.node(kit_node)).object_data().get();
    // Borrows the figure's own textures, so the same band object suits whichever figure wears it.
    band.segment_15() = root.segment_15().get();
    band.segment_6() = m.appearance(5).get();
    band.flags() = (band.flags() & 0xD7FFFFFFu) | 0x2000;
}

// Handles held props before worn bands, so a band flagged as both ends up attached to the arm.
// wear_band runs on each call, while the posed props depend on the window.
void update_instance_props(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_instance_props);
    const auto [m, root, pose] = r.args<model_instance, scene_object, uint32_t>();
    if (prop_window_open(r, m)) {
        place_posed_props(r, m, root.addr(), pose);
    }
    wear_band(r, m, root);
}

void show(const routine& r, const global<uint32_t>& word, bool shown) {
    const scene_object o = object_at(r, word);
    // Touches just the visible bit; the object keeps its place and its other flags while hidden.
    o.flags() = shown ? (o.flags() | visible) : (o.flags() & ~visible);
}

void update_prop_visibility(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_prop_visibility);
    // The frame's combined prop flags use the same bits as an instance's flags. Only the props
    // listed below and the bands are switched here; the file props and the stored prop are not.
    const uint32_t w = ram::prop_frame_flags(rdram);
    ram::instance_control_copy(rdram) = ram::instance_control(rdram).get();
    // The seven props and the two bands are created together, so one of each is tested.
    if (ram::prop_20000(rdram) != 0) {
        const struct {
            global<uint32_t> word;
            uint32_t flags;
        } props[] = {
            {ram::prop_20000, 0x20000},    {ram::prop_40000, 0x40000},    {ram::prop_0400, 0x400},
            {ram::shadow_prop, 0x80},      {ram::shadow_prop_ground, 0x80}, {ram::number_board_a, 0x800},
            {ram::number_board_b, 0x100000},
        };
        for (const auto& p : props) {
            show(r, p.word, (w & p.flags) != 0);
        }
    }
    // The bands come from a separate routine, create_band_props, so they need a test of their own.
    if (ram::band_prop_0(rdram) != 0) {
        // Each mask joins the worn and the held flag of one band: 0x1000 with 0x100, and 0x2000
        // with 0x200.
        show(r, ram::band_prop_0, (w & 0x1100) != 0);
        show(r, ram::band_prop_1, (w & 0x2200) != 0);
    }
}

// The hook that create_instance_props gives to the shadow prop: it receives that prop and moves
// the ground piece to the same x and z at height 0.
void place_ground_shadow_prop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_ground_shadow_prop);
    const auto o = r.arg<scene_object>();
    set_position(object_at(r, ram::shadow_prop_ground), {o.x(), 0.0f, o.z()});
}

// The hook of the number boards: it reads the number from the first word of the board's block and
// picks two digit images. 7 shows image 1132 with a blank for the tens, and 23 shows 1128 and
// 1127.
void set_number_board_digits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_number_board_digits);
    const auto o = r.arg<scene_object>();
    int32_t n = static_cast<int32_t>(r.span<uint32_t>(o.object_block(), 1)[0].get());
    // Just the last two digits are kept, so 123 shows as 23 and 107 as 7 with no leading zero. A
    // negative number skips both steps and leaves the two places blank.
    if (n >= 100) {
        n %= 100;
    }
    uint32_t units = no_digit;
    uint32_t tens = no_digit;
    if (n >= 0) {
        units = static_cast<uint32_t>(n % 10);
        tens = n < 10 ? no_digit : static_cast<uint32_t>(n / 10);
    }
    // The units image goes in the object data and the tens image in segment 6.
    o.object_data() = r.call(fn::get_image, first_digit_image + units);
    o.segment_6() = r.call(fn::get_image, first_digit_image + tens);
}

// Stores the number without touching the images; they change when set_number_board_digits next
// runs for the board. The board must already have the block that create_instance_props attaches.
void set_board_number(const routine& r, const global<uint32_t>& board, uint32_t n) {
    r.span<uint32_t>(object_at(r, board).object_block(), 1)[0] = n;
}

void set_prop_number_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_prop_number_a);
    set_board_number(r, ram::number_board_a, r.arg<uint32_t>());
}

void set_prop_number_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_prop_number_b);
    set_board_number(r, ram::number_board_b, r.arg<uint32_t>());
}

// A new prop parked far above the pitch at prop scale.
scene_object new_prop(const routine& r, const global<uint32_t>& word, uint32_t flags) {
    const uint32_t addr = r.call(fn::create_scene_object);
    // The later code uses the prop words without a test for a failed creation, so running out of
    // objects stops here.
    if (addr == 0) {
        r.fatal("no free scene object for the prop word 0x%08X\n", word.addr);
    }
    word(r.rdram()) = addr;
    const scene_object o = r.view<scene_object>(addr);
    // Adds to the flags the new object already has instead of replacing them.
    o.flags() |= flags;
    set_scale(o, prop_scale);
    o.y() = parked_y;
    return o;
}

// The box is centred on the object and long in the third axis: 4 by 2 by 20 units before scaling.
void set_prop_box(const scene_object& o) {
    const int16_t low[3] = {-2, -1, -10};
    const int16_t high[3] = {2, 1, 10};
    for (uint32_t axis = 0; axis < 3; axis++) {
        o.box_min(axis) = low[axis];
        o.box_max(axis) = high[axis];
    }
}

void create_instance_props(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_instance_props);
    // The hook is the guest address of a routine to run for the object, or 0 for none. The two
    // number boards share one display list, and so do the props 20000 and 40000.
    const struct {
        global<uint32_t> word;
        uint32_t list, flags, hook;
        bool board;
    } props[] = {
        {ram::shadow_prop, ram::shadow_prop_list, 0x28000001, fn::place_ground_shadow_prop.addr.vram, false},
        {ram::shadow_prop_ground, ram::shadow_prop_ground_list, 0x20000040, 0, false},
        {ram::prop_0400, ram::prop_0400_list, 0x28000001, 0, false},
        {ram::number_board_a, ram::number_board_list, 0x28000021, fn::set_number_board_digits.addr.vram, true},
        {ram::number_board_b, ram::number_board_list, 0x28000021, fn::set_number_board_digits.addr.vram, true},
        {ram::prop_20000, ram::prop_20000_list, 0x28000001, 0, false},
        {ram::prop_40000, ram::prop_20000_list, 0x28000001, 0, false},
    };
    for (const auto& p : props) {
        const scene_object o = new_prop(r, p.word, p.flags);
        o.display_list() = body_list(rdram, p.list);
        o.hook() = p.hook;
        set_prop_box(o);
        if (p.board) {
            // The first word of the block is the number shown, so a new board starts at 0 until
            // set_prop_number_a or set_prop_number_b changes it.
            const uint32_t block = r.call(fn::attach_object_block, o.addr());
            const mem_span<uint32_t> words = r.span<uint32_t>(block, 2);
            words[0] = 0;
            words[1] = 0;
        }
    }
    // Height alone does not keep the ground piece away, because the shadow prop's hook puts it at
    // height 0 under the prop. Moving the prop far out in x takes the ground piece with it.
    object_at(r, ram::shadow_prop).x() = parked_y;
}

// The arguments count from image 1113, so 2 selects image 1115. Both bands begin with the worn
// list; hold_band and wear_band set the list again on each use.
void create_band_props(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_band_props);
    const auto [image_0, image_1] = r.args<uint32_t, uint32_t>();
    const struct {
        global<uint32_t> word;
        uint32_t image;
    } bands[] = {{ram::band_prop_0, image_0}, {ram::band_prop_1, image_1}};
    for (const auto& b : bands) {
        const scene_object o = new_prop(r, b.word, 0x280A0001);
        o.display_list() = body_list(rdram, ram::worn_band_list);
        o.object_data() = r.call(fn::get_image, b.image + band_image_base);
        // Stays 0 until a figure holds or wears the band and lends it a texture.
        o.segment_6() = 0;
        set_prop_box(o);
    }
}

// Makes a prop whose display list comes from a graphics file instead of the body block, and
// returns the object's address to the caller. The light and ambient calls are given no object.
void create_file_prop(const routine& r, const global<uint32_t>& word, uint32_t file) {
    const scene_object o = new_prop(r, word, 0x200D);
    o.display_list() = r.call(gfx2d::fn::load_display_list_file, file);
    r.call(fn::set_light_direction, 0, 0, 120);
    r.call(fn::set_ambient_colour, 70, 70, 70);
    r.ret(o.addr());
}

// File 23 goes with flag 0x200000 in later_props, and file 24 below with 0x400000.
void create_file_prop_a(uint8_t* rdram, recomp_context* ctx) {
    create_file_prop(routine(rdram, ctx, fn::create_file_prop_a), ram::file_prop_a, 23);
}

void create_file_prop_b(uint8_t* rdram, recomp_context* ctx) {
    create_file_prop(routine(rdram, ctx, fn::create_file_prop_b), ram::file_prop_b, 24);
}

} // namespace

routine_table instance_prop_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_point_in_object_frame),
        US_ROUTINE(place_prop_in_object_frame),
        US_ROUTINE(copy_pose_position),
        US_ROUTINE(copy_pose_frame),
        US_ROUTINE(copy_pose_entry),
        US_ROUTINE(update_instance_props),
        US_ROUTINE(update_prop_visibility),
        US_ROUTINE(place_ground_shadow_prop),
        US_ROUTINE(set_number_board_digits),
        US_ROUTINE(create_instance_props),
        US_ROUTINE(create_band_props),
        US_ROUTINE(set_prop_number_a),
        US_ROUTINE(set_prop_number_b),
        US_ROUTINE(create_file_prop_a),
        US_ROUTINE(create_file_prop_b),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
