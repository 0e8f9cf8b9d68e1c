// Animated models: a loaded model file becomes a root object with one child per part, held in a
// ten-slot table whose models advance their animation once a frame. Each part takes its pose
// from the animation and fades in, out and through grey by frame windows of its record; a model
// may drive camera 0 and the field of view from the animation's first pose values.
#include "us_scene3d/routines.hpp"

#include <cmath>
#include <iterator>
#include <tuple>

#include "librecomp/translated.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "model_table.hpp"

namespace us::scene3d {
namespace {

// Object flag bits the models set.
constexpr uint32_t drawn = 0x4001;
// The drawn mask is this bit together with shown_plain (0x4000 | 0x01), so clearing drawn clears
// both, while clearing shown_plain leaves the part visible.
constexpr uint32_t visible = 0x4000;
constexpr uint32_t key_translucent = 0x40;
constexpr uint32_t key_anti_aliased = 0x02;
constexpr uint32_t key_second_pass = 0x80;
constexpr uint32_t shown_plain = 0x01;
constexpr uint32_t key_04 = 0x04;
constexpr uint32_t culling = 0x20000000;
constexpr uint32_t distance_fade = 0x08000000;
constexpr uint32_t first_skin_link = 0x01000000;
constexpr uint32_t both_skin_links = 0x00800000;
constexpr uint32_t model_root = 0x00080000;
// Lighting, cut-out and environment colour.
constexpr uint32_t part_created = 0x40000109;
// A new model plays and takes over the camera and field of view at once; animation commands 3, 1
// and 6 switch these off.
constexpr uint16_t initial_flags = model_state::playing | model_state::drives_camera | model_state::drives_field_of_view;
constexpr float reflection_on_loop_angle = -0.9f;
// A pose starts with these six camera floats, followed by nine floats for each part in table
// order.
constexpr uint32_t pose_camera_floats = 6;
constexpr uint32_t pose_part_floats = 9;
// No walk over intact sibling links reaches more objects than the pool holds.
constexpr uint32_t child_limit = ram::object_pool_count;

void set_bits(const mem_ref<uint32_t>& word, uint32_t bits, bool on) {
    word = on ? (word | bits) : (word & ~bits);
}

float last_frame_of(const routine& r, uint32_t anim) {
    return static_cast<float>(r.span<uint16_t>(ram::anim_last_frames, ram::anim_count)[anim].get());
}

mem_span<uint32_t> held_slots(const routine& r) {
    return r.span<uint32_t>(ram::held_object_table, ram::held_object_words);
}

// Ends in a fatal error when the pool is empty, so callers can use the result unchecked.
uint32_t create_object(const routine& r, uint32_t m) {
    const uint32_t o = r.call(fn::create_scene_object);
    if (o == 0) {
        r.fatal("the object pool has no room for model %u's objects\n", m);
    }
    return o;
}

// Counts from 0 along the sibling links. An index equal to the number of children returns 0, and a
// larger one is fatal.
uint32_t nth_child(const routine& r, uint32_t object, int32_t n) {
    uint32_t child = r.view<scene_node>(object).first_child();
    for (int32_t i = 0; i < n; i++) {
        if (child == 0) {
            r.fatal("0x%08X has no child %d\n", object, n);
        }
        child = r.view<scene_node>(child).next();
    }
    return child;
}

// Returns the new root, or 0 when the model file is not loaded. The descriptor supplies the
// lighting, scale and animation, and the part table inside the loaded file supplies the children.
void instantiate_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::instantiate_model);
    const uint32_t m = r.arg<uint32_t>();
    r.require_index(m, model_count(r), "model");
    const auto d = r.view<model_descriptor>(ram::model_table + model_descriptor::size * m);
    if ((d.load_flags() & model_loaded) == 0) {
        r.ret(0);
        return;
    }
    // The descriptor stores the table as an offset, so it becomes an address only once the file's
    // load position is known.
    const uint32_t table = d.loaded_at() + d.part_table_offset();
    const auto root = r.view<scene_object>(create_object(r, m));
    r.call(fn::hold_scene_object, root.addr());
    root.flags() |= model_root;
    r.call(fn::attach_object_block, root.addr());
    if (root.object_block() == 0) {
        r.fatal("model %u's root has no object block\n", m);
    }
    const auto s = r.view<model_state>(root.object_block());
    s.field_of_view() = d.field_of_view();
    s.part_table() = table;
    s.frame() = 0.01f;
    s.flags() = initial_flags;
    s.step() = 1.0f;
    // The state must exist and have its animation selected before it can be evaluated. Evaluating
    // frame 0 here gives it a pose before the first update.
    s.anim_state() = r.call(fn::alloc_anim_state);
    const uint32_t anim = d.animation_id();
    s.last_frame() = last_frame_of(r, anim);
    r.call(fn::select_animation, s.anim_state().get(), anim);
    r.call(fn::evaluate_animation, s.anim_state().get(), 0.0f);
    s.anim_id() = static_cast<uint16_t>(anim);
    r.call(fn::set_light_direction, int32_t{d.light_direction(0)}, int32_t{d.light_direction(1)},
           int32_t{d.light_direction(2)});
    r.call(fn::set_ambient_colour, uint32_t{d.ambient(0)}, uint32_t{d.ambient(1)}, uint32_t{d.ambient(2)});
    // Each create takes a pool record, so the pool's end stops a table without its end record.
    for (uint32_t part = table;; part += model_part_record::size) {
        const auto p = r.view<model_part_record>(part);
        if (p.display_list() == 0) {
            break;
        }
        const auto n = r.view<scene_object>(create_object(r, m));
        n.display_list() = p.display_list().get();
        for (uint32_t axis = 0; axis < 3; axis++) {
            n.box_min(axis) = p.box(2 * axis).get();
            n.box_max(axis) = p.box(2 * axis + 1).get();
        }
        // Parts start hidden and stay so until apply_model_part_frame gives them a pose and sets
        // their drawn bits.
        n.flags() = (n.flags() | part_created) & ~visible;
        n.scale_x() = d.scale();
        n.scale_y() = d.scale();
        n.scale_z() = d.scale();
        r.call(fn::attach_child_object, root.addr(), n.addr());
    }
    // Links are resolved in a second pass because a part may refer to one later in the table,
    // which would not exist yet during the first. The walk pairs the children with the table's
    // records, so it depends on the children being in table order.
    uint32_t child = root.first_child();
    for (uint32_t part = table;; part += model_part_record::size) {
        const auto p = r.view<model_part_record>(part);
        if (p.display_list() == 0) {
            break;
        }
        const auto n = r.view<scene_object>(child);
        // A link of -1 means none; other values are child indices counted from 0.
        if (p.skin_link(0) != -1) {
            n.link_0() = r.call(fn::get_nth_child_object, root.addr(), int32_t{p.skin_link(0)});
            n.flags() |= first_skin_link;
        }
        if (p.skin_link(1) != -1) {
            n.link_1() = r.call(fn::get_nth_child_object, root.addr(), int32_t{p.skin_link(1)});
            // The two link bits exclude each other, so the bit for a single link gives way to the
            // one for both.
            n.flags() = (n.flags() & ~first_skin_link) | both_skin_links;
        }
        child = n.next();
    }
    r.ret(root.addr());
}

// Puts the object in the first empty slot. If all slots are taken it is not stored, and
// update_held_models does not animate it.
void hold_scene_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_scene_object);
    const uint32_t o = r.arg<uint32_t>();
    const mem_span<uint32_t> slots = held_slots(r);
    for (uint32_t i = 0; i < ram::held_object_words; i++) {
        const mem_ref<uint32_t> slot = slots[i];
        if (slot == 0) {
            slot = o;
            return;
        }
    }
}

// An empty slot holds 0, so 0 is never a held model.
void release_held_model(uint8_t* rdram, recomp_context* ctx) {
    // Frees an object only if the table holds it, so releasing the same root a second time does
    // nothing.
    const routine r(rdram, ctx, fn::release_held_model);
    const uint32_t root = r.arg<uint32_t>();
    if (root == 0) {
        return;
    }
    const mem_span<uint32_t> slots = held_slots(r);
    for (uint32_t i = 0; i < ram::held_object_words; i++) {
        const mem_ref<uint32_t> slot = slots[i];
        if (slot == root) {
            slot = 0;
            r.call(fn::free_scene_object, root);
            return;
        }
    }
}

void update_held_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_held_models);
    // Counted once per update rather than once per model, so pulsing parts in different models
    // keep in step with each other.
    ram::model_frame_counter(rdram) += 1;
    const mem_span<uint32_t> slots = held_slots(r);
    for (uint32_t i = 0; i < ram::held_object_words; i++) {
        // The slot is read afresh on each turn. A model that releases itself during its own update
        // only empties its slot, and the walk goes on with the next.
        if (const uint32_t root = slots[i]; root != 0) {
            r.call(fn::animate_held_model, root);
        }
    }
}

// Evaluates the pose, advances the frame and then hands each child its share of the pose. The pose
// belongs to the frame before the advance, while the fade windows below see the advanced one.
void animate_held_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::animate_held_model);
    const auto root = r.arg<scene_object>();
    const auto s = r.view<model_state>(root.object_block());
    // The flags are read once, so the whole update works with a single set of them.
    const uint16_t g = s.flags();
    r.call(fn::evaluate_animation, s.anim_state().get(), s.frame().get());
    uint32_t pose = r.call(fn::get_anim_pose, s.anim_state().get());
    if (g & model_state::drives_field_of_view) {
        r.call(fn::set_camera_fovy, s.field_of_view().get());
    }
    if (g & model_state::playing) {
        float frame = s.frame() + s.step();
        // A negative step plays backwards and comes to rest at frame 0.
        if (frame < 0.0f) {
            frame = 0.0f;
        } else if (const float last = last_frame_of(r, s.anim_id()); last < frame) {
            // Without a loop the model holds its last frame: with a last frame of 100, frame 99.5
            // and a step of 1 give 100.5, which is cut back to 100. Looping restarts at 0 and
            // drops the excess.
            frame = last;
            if (g & model_state::release_at_end) {
                r.call(fn::release_held_model, root.addr());
                // The root has just been freed, so nothing below may touch it or its children.
                // Release is tested before looping and wins when both flags are set.
                return;
            }
            if (g & model_state::loop_at_end) {
                if (g & model_state::reflection_on_loop) {
                    ram::reflection_angle(rdram) = reflection_on_loop_angle;
                }
                frame = 0.0f;
            }
        }
        s.frame() = frame;
    }
    if (g & model_state::drives_camera) {
        const mem_span<float> p = r.span<float>(pose, pose_camera_floats);
        const float eye[3] = {p[0], p[1], p[2]};
        // The second triple points from the target back to the eye, so it is subtracted: eye (0,
        // 10, 50) with (0, 0, 1) looks at (0, 10, 49). The up vector is fixed at +y.
        r.call(fn::set_camera_lookat, 0u, eye[0], eye[1], eye[2], eye[0] - p[3], eye[1] - p[4], eye[2] - p[5], 0.0f,
               1.0f, 0.0f);
    }
    // The camera floats are part of the pose even when the model does not drive the camera, so
    // they are skipped either way.
    pose += 4 * pose_camera_floats;
    uint32_t part = s.part_table();
    uint32_t child = root.first_child();
    // Child, part record and pose pointer advance together. If the children's order differed from
    // the table's, parts would get each other's poses and fades.
    for (uint32_t walked = 0; child != 0; walked++) {
        if (walked == child_limit) {
            r.fatal("0x%08X's children do not end within %u objects\n", root.addr(), child_limit);
        }
        r.call(fn::apply_model_part_frame, child, s.frame().get(), part, pose);
        const auto n = r.view<scene_object>(child);
        set_bits(n.flags(), key_second_pass, (g & model_state::second_pass_parts) != 0);
        // This must follow apply_model_part_frame, which decides for the current frame whether the
        // part is translucent.
        if ((g & model_state::translucent_parts_plain) && (n.flags() & key_translucent)) {
            n.flags() &= ~key_anti_aliased;
        }
        set_bits(n.flags(), culling, (g & model_state::culled_parts) != 0);
        child = n.next();
        part += model_part_record::size;
        pose += 4 * pose_part_floats;
    }
}

// Where frame v lies against a rising window [a, b] and a falling one [c, d], as a level on
// 0..full: rising, falling, 0 before a or after d, full between the windows.
enum class window_place { rising, falling, outside, between };
struct window_level {
    float level;
    window_place place;
};

// The tests run in order and include both window ends, so the rising window wins where the two
// overlap. With windows 10 to 20 and 80 to 90 and a full level of 255, frame 5 gives 0, 15 gives
// 127.5, 50 gives 255 and 82 gives 204.
window_level through_windows(float v, float a, float b, float c, float d, float full) {
    if (a <= v && v <= b) {
        return {(v - a) * full / (b - a), window_place::rising};
    }
    if (c <= v && v <= d) {
        return {full - (v - c) * full / (d - c), window_place::falling};
    }
    if (v < a || v > d) {
        return {0.0f, window_place::outside};
    }
    return {full, window_place::between};
}

// Works out one part's visibility, alpha, grey level and pose for the frame. It sets the drawn
// bits first and takes them back where the fade calls for it.
void apply_model_part_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_model_part_frame);
    const auto [n, v, p, pose] = r.args<scene_object, float, model_part_record, uint32_t>();
    const mem_ref<uint32_t> flags = n.flags();
    flags |= drawn;
    const window_level fade =
        through_windows(v, p.fade_in(0), p.fade_in(1), p.fade_out(0), p.fade_out(1), 255.0f);
    if (fade.place == window_place::outside) {
        flags = (flags | key_translucent) & ~drawn;
    } else if (fade.place != window_place::between || (p.flags() & model_part_record::translucent)) {
        // While it fades, a part stays visible but loses the plain bit. A part marked translucent
        // is treated this way between its windows too.
        flags = (flags | key_translucent) & ~shown_plain;
    } else {
        flags = (flags | key_anti_aliased) & ~key_translucent;
    }
    const int32_t a = trunc_w(fade.level);
    n.alpha() = static_cast<uint16_t>(a);
    // Pulsing parts reuse the grey fields: grey_fall(0) is half the period in updates, and the
    // grey_rise pair holds the lowest and highest alpha.
    if (p.flags() & model_part_record::pulsing) {
        const float h = p.grey_fall(0);
        const int32_t period = trunc_w(2.0f * h);
        const int32_t c = r.rem(static_cast<int32_t>(ram::model_frame_counter(rdram).get()), period);
        const float low = p.grey_rise(0);
        const float high = p.grey_rise(1);
        // A triangle wave that starts at its peak: with h = 30, low = 100 and high = 200, counts
        // 0, 15, 30 and 45 give 200, 150, 100 and 150.
        float t = std::fabs(static_cast<float>(c) - h) / h * (high - low) + low;
        t = t < 0.0f ? 0.0f : (t > 255.0f ? 255.0f : t);
        n.grey() = 0;
        // At full fade the pulse is used as it is; otherwise the fade scales it in 256ths, so a
        // fade of 128 turns a pulse of 150 into 75.
        n.alpha() = static_cast<uint16_t>(a == 255 ? trunc_w(t) : trunc_w(static_cast<float>(a) * (1.0f / 256.0f) * t));
    } else {
        const float grey =
            through_windows(v, p.grey_rise(0), p.grey_rise(1), p.grey_fall(0), p.grey_fall(1), 254.0f).level;
        n.grey() = static_cast<uint16_t>(trunc_w(grey));
    }
    set_bits(flags, key_04, (p.flags() & model_part_record::key_04) != 0);
    set_bits(flags, distance_fade, (p.flags() & model_part_record::distance_fade) != 0);
    // Nine floats: position, forward and up. Scale is not among them and keeps the value set when
    // the part was created.
    const mem_span<float> q = r.span<float>(pose, pose_part_floats);
    n.x() = q[0];
    n.y() = q[1];
    n.z() = q[2];
    n.forward_x() = q[3];
    n.forward_y() = q[4];
    n.forward_z() = q[5];
    n.up_x() = q[6];
    n.up_y() = q[7];
    n.up_z() = q[8];
}

void get_nth_child_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_nth_child_object);
    const auto [object, n] = r.args<uint32_t, int32_t>();
    r.ret(nth_child(r, object, n));
}

// Gives two results at once: the address of the model's state as the integer result and the
// current frame as the floating-point one.
void get_model_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_model_frame);
    const auto s = r.view<model_state>(r.arg<scene_object>().object_block());
    r.ret(s.addr());
    recomp::ret_f32(ctx, s.frame());
}

// What each operation sets or clears in the flags; 4 and 7 store the value instead.
struct flag_operation {
    uint16_t set, clear;
};
// The position in this list is the operation number, so entries must not be reordered. The empty
// pairs at 4 and 7 keep the later numbers in place.
constexpr flag_operation flag_operations[] = {
    {model_state::drives_camera, 0},        {0, model_state::drives_camera},
    {model_state::playing, 0},              {0, model_state::playing},
    {0, 0},                                 {model_state::drives_field_of_view, 0},
    {0, model_state::drives_field_of_view}, {0, 0},
    {model_state::culled_parts, 0},         {0, model_state::culled_parts},
    {model_state::second_pass_parts, 0},    {0, model_state::second_pass_parts},
    {model_state::release_at_end, 0},       {0, model_state::release_at_end},
    {model_state::loop_at_end, 0},          {model_state::reflection_on_loop, 0},
    {model_state::translucent_parts_plain, 0},
};
constexpr uint32_t set_step = 4;
constexpr uint32_t set_frame = 7;
constexpr uint32_t set_reflection = 15;

void apply_animation_command(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_animation_command);
    // The value comes in the sixth argument slot; the three between are unused.
    const auto args = r.args<scene_object, uint32_t, uint32_t, uint32_t, uint32_t, float>();
    const uint32_t op = std::get<1>(args);
    const float value = std::get<5>(args);
    const auto s = r.view<model_state>(std::get<0>(args).object_block());
    if (op == set_step) {
        s.step() = value;
    } else if (op == set_frame) {
        s.frame() = value;
    } else if (op < std::size(flag_operations)) {
        const flag_operation& f = flag_operations[op];
        s.flags() = static_cast<uint16_t>((s.flags() | f.set) & ~f.clear);
        // This operation applies the angle at once as well as setting the flag, which makes
        // animate_held_model apply it again on each loop.
        if (op == set_reflection) {
            ram::reflection_angle(rdram) = reflection_on_loop_angle;
        }
    }
    r.ret(0);
}

} // namespace

routine_table held_model_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(instantiate_model),      US_ROUTINE(hold_scene_object),    US_ROUTINE(release_held_model),
        US_ROUTINE(update_held_models),     US_ROUTINE(animate_held_model),   US_ROUTINE(apply_model_part_frame),
        US_ROUTINE(get_nth_child_object),   US_ROUTINE(get_model_frame),      US_ROUTINE(apply_animation_command),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
