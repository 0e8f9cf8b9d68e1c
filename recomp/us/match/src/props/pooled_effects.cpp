// Short-lived animated effects on the pitch: a pool of sixteen records, each with a scene node
// under one root object whose hook steps them every frame. Ground effects slide away from where
// the ball or a player raised them; rising effects slow down, then grow and rise. Each record
// builds its node's display list in itself, one list per frame-buffer half. The first five
// records keep their node for the whole match and are saved in the match recording.
#include "us_match/routines.hpp"

#include "props_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace props;

struct pooled_effect : record_view<pooled_effect> {
    static constexpr uint32_t size = ram::pooled_effect_bytes;
    static constexpr uint32_t list_offset = ram::pooled_effect_list_offset;
    static constexpr uint32_t list_bytes = ram::pooled_effect_list_bytes;
    using record_view::record_view;

    // Zero on purpose: the clearing in init_pooled_effects leaves each record free without a
    // further write.
    static constexpr uint8_t free_kind = 0;
    static constexpr uint8_t ground = 1;
    static constexpr uint8_t rising = 2;

    mem_ref<uint32_t> node() const { return field<uint32_t, 0x00>(); }
    mem_ref<float> x() const { return field<float, 0x04>(); }
    mem_ref<float> y() const { return field<float, 0x08>(); }
    mem_ref<float> z() const { return field<float, 0x0C>(); }
    mem_ref<float> speed() const { return field<float, 0x10>(); }
    mem_ref<float> direction() const { return field<float, 0x14>(); }
    mem_ref<float> effect_size() const { return field<float, 0x18>(); }
    // Steps taken so far, which is also the number of the next picture. The step routines read it
    // before raising it, so after a step it is one past the picture on show.
    mem_ref<uint16_t> age() const { return field<uint16_t, 0x1C>(); }
    mem_ref<uint8_t> kind() const { return field<uint8_t, 0x1E>(); }
    // The record's own index, written once by init_pooled_effects. end_effect holds only the
    // record, and needs this to tell a kept slot from one whose node must go back.
    mem_ref<uint8_t> slot() const { return field<uint8_t, 0x1F>(); }
    // The half must be 0 or 1; callers get it from frame_parity, which checks that. Half 1 ends
    // exactly where the next record begins.
    uint32_t list(uint32_t half) const { return addr() + list_offset + list_bytes * half; }
};
// The two lists must fill the record to its last byte, so a change to the list size has to change
// the record size with it.
static_assert(pooled_effect::list_offset + 2 * pooled_effect::list_bytes == pooled_effect::size);

constexpr uint32_t effect_count = ram::pooled_effect_count;
constexpr record_pool<pooled_effect, effect_count> pooled_effects{ram::pooled_effect_pool};
// Slots below this keep their node for the match and are recorded.
constexpr uint32_t kept_slots = 5;
constexpr uint32_t trail_slot_area = trail_slot_count * trail_slot_bytes;

// Overlay data: the palette of each match condition, the two quads; the pictures of the ground and
// rising effects, one per age.
constexpr auto effect_palettes = ram::pooled_effect_palettes;
using ram::small_quad;
using ram::large_quad;
// The step between pictures depends on the variant: 512 bytes for a 32 x 32 picture, 128 for a 16
// x 16 one.
constexpr uint32_t ground_pictures = 0x80222640;
constexpr uint32_t rising_pictures = 0x8021FE40;

constexpr uint32_t root_flags = 0x20000;
// The recording holds no height, so replay_pooled_effects puts each node back at this one.
constexpr float ground_height = -3.2f;
constexpr float out_of_sight = 10000.0f;
// The last age still drawn, not a count: the step ends the effect when the age is greater. Ages 0
// to 14 give fifteen pictures, and the short lifetime gives eight, ages 0 to 7.
constexpr uint16_t ground_lifetime = 14;
constexpr uint16_t short_ground_lifetime = 7;
// Unlike the ground lifetimes this is a count: the step ends the effect on reaching it, so ages 0
// to 15 are drawn.
constexpr uint16_t rising_lifetime = 16;
constexpr uint8_t bright_condition = 2;

// Recording frame offsets of the kept slots.
constexpr uint32_t recording_frame_bytes = 688;
// Five 16-bit values take 626 to 635, so the x values follow at once, from 636 to 645. The ages
// are single bytes, 681 to 685.
constexpr uint32_t recorded_z = 626;
constexpr uint32_t recorded_x = 636;
constexpr uint32_t recorded_age = 681;
// Cannot be mistaken for a real age, since the ages written for drawn effects stay far below it.
constexpr uint8_t not_recorded = 255;

pooled_effect effect(const routine& r, uint32_t i) { return r.at(pooled_effects, i); }

bool large_variant(const routine& r) { return r.call(kernel::fn::get_big_effects_flag) != 0; }

// Age 3 lies 3 << 9 = 1536 bytes in for the large variant and 3 << 7 = 384 bytes in for the small
// one. The variant must be the one build_list sees, or the picture is read with the wrong size.
uint32_t ground_picture(bool large, uint32_t age) { return ground_pictures + (age << (large ? 9 : 7)); }

// Nineteen commands of eight bytes, 152 bytes in all: three here, six for the palette, seven for
// the picture and three for the quad. The list of the other frame-buffer half is left as it was.
// The record must have a node, because the list's address is written into it.
void build_list(const routine& r, const pooled_effect& e, uint32_t picture) {
    const auto node = r.view<scene_node>(e.node());
    const uint32_t list = e.list(frame_parity(r));
    node.display_list() = list;
    const uint8_t condition = kernel::ram::match_condition(r.rdram());
    const bool large = large_variant(r);
    list_writer w(r, list, pooled_effect::list_bytes);
    // The low byte is the alpha: 32 of 255 in the bright condition, 64 in the others.
    w.put({gfx::call_display_list(effect_setup_list),
           gfx::set_prim_color(condition == bright_condition ? 0xFFFFFF20 : 0xFFFFFF40),
           gfx::raw(0xFCFF97FF, 0xFF2CFE7F)});
    // The palette goes to texture memory at 0x100 and the picture to 0, so neither load overwrites
    // the other.
    w.put(palette_load(r.at(effect_palettes, condition)));
    w.put(indexed_picture_load(picture, large));
    w.put(quad_and_end(large ? large_quad : small_quad));
}

void build_pooled_effect_display_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_pooled_effect_display_list);
    const auto [e, picture] = r.args<pooled_effect, uint32_t>();
    build_list(r, e, picture);
}

void build_effect_list(const routine& r, const pooled_effect& e, uint32_t picture) {
    r.call(fn::build_pooled_effect_display_list, e.addr(), picture);
}

// Clears the records without freeing the nodes they name, so nodes of an earlier match must have
// gone through free_pooled_effects first. It also prepares what the trail images need: their
// slots, their prebuilt lists and the root they hang under.
void init_pooled_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_pooled_effects);
    for (uint32_t i = 0; i < effect_count; i++) {
        const pooled_effect e = effect(r, i);
        recomp::fill_rdram(rdram, e.addr(), 0, pooled_effect::size, r.who());
        // Must follow the clearing, which would wipe it.
        e.slot() = static_cast<uint8_t>(i);
    }
    // A trail slot whose node is 0 counts as free, so this empties them all.
    recomp::fill_rdram(rdram, trail_slot_records, 0, trail_slot_area, r.who());
    const auto root = r.view<scene_object>(new_scene_object(r));
    root.display_list() = effect_setup_list;
    root.hook() = fn::update_pooled_effects.addr.vram;
    // Slots 5 to 15, the trail images and the line marker later read this word to find their
    // parent, so it must be set before any of them is spawned.
    effect_root(rdram) = root.addr();
    root.flags() |= root_flags;
    build_orientation(r, root, 0.0f, 0.0f, 0.0f);
    // The result is stored even when it is 0, because take_effect and the replay test it there to
    // pass over a slot without a node.
    for (uint32_t i = 0; i < kept_slots; i++) {
        const uint32_t node = new_scene_node(r);
        effect(r, i).node() = node;
        if (node != 0) {
            attach_child(r, root.addr(), node);
        }
    }
    // One build serves the whole match, since each trail list has a fixed alpha and a fading image
    // just moves from list to list.
    r.call(fn::build_trail_display_lists);
}

void free_pooled_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_pooled_effects);
    const uint32_t root = effect_root(rdram);
    if (root == 0) {
        return;
    }
    free_object(r, root);
    // A second call then stops at the test above instead of freeing the same root again.
    effect_root(rdram) = 0u;
    // Already freed with the root; the engine passes over records no longer in use. A slot whose
    // node could not be made at match start names none.
    for (uint32_t i = 0; i < kept_slots; i++) {
        const uint32_t node = effect(r, i).node();
        if (node != 0) {
            free_object(r, node);
        }
    }
}

// 0 when every record is live, or when a node for slots 5-15 cannot be made.
uint32_t take_effect(const routine& r) {
    // The search runs from slot 0, so the recorded slots are used first and slots 5 to 15 take the
    // overflow. Taking does not mark the record: it stays free until the spawn sets its kind, so
    // each take must be followed by that write before the next one.
    for (uint32_t i = 0; i < effect_count; i++) {
        const pooled_effect e = effect(r, i);
        if (e.kind() != pooled_effect::free_kind) {
            continue;
        }
        if (i < kept_slots) {
            // A kept slot whose node could not be made at match start is passed over as if taken:
            // the spawn would write node fields at address 0.
            if (e.node() == 0) {
                continue;
            }
            return e.addr();
        }
        const uint32_t node = new_scene_node(r);
        e.node() = node;
        // The search ends here because a later slot would ask the same engine for a node. The
        // record stays free with node 0, as it was.
        if (node == 0) {
            return 0;
        }
        attach_child(r, effect_root(r.rdram()), node);
        return e.addr();
    }
    return 0;
}

void take_free_pooled_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_free_pooled_effect);
    r.ret(take_effect(r));
}

// The arguments start with z and then x, while spawn_rising_effect takes x, y, z. When no record
// can be had the effect is dropped without a sign to the caller.
void spawn_pooled_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_pooled_effect);
    const auto [z, x, size, speed, direction] = r.args<float, float, float, float, float>();
    const uint32_t taken = r.call(fn::take_free_pooled_effect);
    if (taken == 0) {
        return;
    }
    const auto e = r.view<pooled_effect>(taken);
    r.view<scene_node>(e.node()).flags() |= effect_node_flags;
    // A size of 0.2 becomes 0.3 in the large variant, the same pair of scales that the replay
    // uses.
    e.effect_size() = large_variant(r) ? size * 1.5f : size;
    e.z() = z;
    e.x() = x;
    e.y() = ground_height;
    e.kind() = pooled_effect::ground;
    e.age() = 0;
    e.direction() = direction;
    // The stored speed is the distance moved per step: an argument of 5 moves the effect one unit
    // each time.
    e.speed() = speed * 0.2f;
}

// Size and speed are fixed here and do not depend on the variant, because the rising pictures have
// a single size. The step routine then changes both.
void spawn_rising_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_rising_effect);
    const auto [x, y, z, direction] = r.args<float, float, float, float>();
    const uint32_t taken = r.call(fn::take_free_pooled_effect);
    if (taken == 0) {
        return;
    }
    const auto e = r.view<pooled_effect>(taken);
    r.view<scene_node>(e.node()).flags() |= effect_node_flags;
    e.effect_size() = 0.1f;
    e.x() = x;
    e.y() = y;
    e.z() = z;
    e.direction() = direction;
    e.speed() = 1.5f;
    e.kind() = pooled_effect::rising;
    e.age() = 0;
}

// The record goes back to the pool; the nodes of slots 5-15 go back to the engine.
void end_effect(const routine& r, const pooled_effect& e) {
    e.kind() = pooled_effect::free_kind;
    // A kept node stays under the root, so without this it would go on showing its last picture.
    // It must come before the node is freed below.
    r.view<scene_node>(e.node()).display_list() = 0u;
    if (e.slot() >= kept_slots) {
        free_object(r, e.node());
        // A free record with a node has that node written to by update_pooled_effects, so the
        // address must not outlive the node.
        e.node() = 0u;
    }
}

// Direction 0 moves along positive z and a quarter turn along positive x. Height is left to the
// caller.
void move_along(const routine& r, const pooled_effect& e) {
    const float direction = e.direction();
    const float speed = e.speed();
    e.z() = e.z() + console_cos(r, direction) * speed;
    e.x() = e.x() + console_sin(r, direction) * speed;
}

void step_ground_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_ground_effect);
    const pooled_effect e = r.arg<pooled_effect>();
    const bool large = large_variant(r);
    // The short life needs both the bright condition and the large variant; either one alone keeps
    // the long one.
    const uint16_t lifetime = kernel::ram::match_condition(rdram) == bright_condition && large
                                  ? short_ground_lifetime
                                  : ground_lifetime;
    const auto node = r.view<scene_node>(e.node());
    uint32_t picture = 0;
    if (match_halted(r)) {
        // Only the node is moved away. The record keeps its position and age, so the effect goes
        // on from the same place when the halt ends.
        node.z() = e.z() + out_of_sight;
    } else {
        if (lifetime < e.age()) {
            end_effect(r, e);
            return;
        }
        move_along(r, e);
        // Chosen before the age goes up, so a new effect starts with picture 0. That is why
        // record_pooled_effects stores the age less one.
        picture = ground_picture(large, e.age());
        ++e.age();
        node.z() = e.z().get();
    }
    node.x() = e.x().get();
    set_scale(node, e.effect_size());
    build_effect_list(r, e, picture);
}

void step_rising_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_rising_effect);
    const pooled_effect e = r.arg<pooled_effect>();
    if (e.age() >= rising_lifetime) {
        end_effect(r, e);
        return;
    }
    // From 1.5 the first step moves 1.275, and by the eleventh the speed is down to about 0.25.
    e.speed() = e.speed() * 0.85f;
    move_along(r, e);
    // Ages 0 to 10 change y by the fading speed, 0.765 on the first step. Ages 11 to 15 add a
    // fixed 0.15 and grow the size, which over five steps goes from 0.1 to about 0.25.
    if (e.age() > 10) {
        e.effect_size() = e.effect_size() * 1.2f;
        e.y() = e.y() + 0.15f;
    } else {
        e.y() = e.y() - e.speed() * 0.6f;
    }
    // Each picture is 32 x 32 at four bits, 512 bytes, so age 5 is read from 0x80220840.
    const uint32_t picture = rising_pictures + e.age() * 512u;
    if (!match_halted(r)) {
        ++e.age();
    }
    const auto node = r.view<scene_node>(e.node());
    node.x() = e.x().get();
    node.y() = e.y().get();
    node.z() = e.z().get();
    set_scale(node, e.effect_size());
    const uint32_t list = e.list(frame_parity(r));
    node.display_list() = list;
    list_writer w(r, list, pooled_effect::list_bytes);
    // Built here and not through build_list because these pictures hold intensities instead of
    // palette indices: no palette is loaded, and the mode command turns palette lookup off. The
    // block load moves 256 units of 16 bits, which is the 512 bytes of one picture.
    w.put({gfx::call_display_list(effect_setup_list), gfx::set_prim_color(0xFFFFFF00), gfx::raw(0xFCFFFFFF, 0xFFFDF2F9),
           gfx::set_other_mode_h(14, 2, 0), gfx::set_texture_image(4, 2, 1, picture),
           gfx::set_tile(4, 2, 0, 0, 7, 0, 0x94250), gfx::load_sync(), gfx::load_block(7, 0xFF, 0x400), gfx::pipe_sync(),
           gfx::set_tile(4, 0, 2, 0, 0, 0, 0x94250), gfx::set_tile_size(0, 0x7C, 0x7C)});
    w.put(quad_and_end(large_quad));
}

void update_pooled_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_pooled_effects);
    // While a halted recording is shown, the nodes are set by replay_pooled_effects. Going on
    // would blank the nodes of free records and put live ones back at their own positions.
    if (match_halted(r) && replaying(r)) {
        return;
    }
    for (uint32_t i = 0; i < effect_count; i++) {
        const pooled_effect e = effect(r, i);
        switch (e.kind()) {
        case pooled_effect::ground:
            r.call(fn::step_ground_effect, e.addr());
            break;
        case pooled_effect::rising:
            r.call(fn::step_rising_effect, e.addr());
            break;
        case pooled_effect::free_kind:
            // A kept node may still carry a list that the replay gave it, so it is blanked on each
            // update while its record is free.
            if (e.node() != 0) {
                r.view<scene_node>(e.node()).display_list() = 0u;
            }
            break;
        default:
            break;
        }
    }
}

// Positions come from the record and not from the node, so the shift that hides a halted ground
// effect never reaches the recording.
void record_pooled_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_pooled_effects);
    const uint32_t frame = r.arg<uint32_t>();
    r.require(frame, recording_frame_bytes);
    for (uint32_t i = 0; i < kept_slots; i++) {
        const pooled_effect e = effect(r, i);
        const bool live = e.kind() != pooled_effect::free_kind;
        // An effect spawned but not yet stepped has age 0, and 0 - 1 cut to a byte is 255, so it
        // is recorded as absent until its first picture has been drawn.
        store<uint8_t>(rdram, frame + recorded_age + i, live ? static_cast<uint8_t>(e.age() - 1u) : not_recorded);
        if (live) {
            // Sixteenths of a unit: 12.5 is stored as 200. A signed 16-bit value reaches from
            // -2048 to just under 2048. For a free slot nothing is written, so the age must be
            // read before the position.
            store<int16_t>(rdram, frame + recorded_z + 2 * i, static_cast<int16_t>(trunc_w(16.0f * e.z())));
            store<int16_t>(rdram, frame + recorded_x + 2 * i, static_cast<int16_t>(trunc_w(16.0f * e.x())));
        }
    }
}

// Writes to the nodes and display lists but leaves kind, age and position in the records alone, so
// the live effects are not lost to the playback.
void replay_pooled_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::replay_pooled_effects);
    const uint32_t frame = r.arg<uint32_t>();
    r.require(frame, recording_frame_bytes);
    for (uint32_t i = 0; i < kept_slots; i++) {
        const pooled_effect e = effect(r, i);
        if (e.node() == 0) {
            continue;
        }
        const auto node = r.view<scene_node>(e.node());
        const uint8_t age = load<uint8_t>(rdram, frame + recorded_age + i);
        if (age == not_recorded) {
            node.display_list() = 0u;
            continue;
        }
        // Undoes the factor of 16 used when recording: 200 gives 12.5 again.
        node.z() = static_cast<float>(load<int16_t>(rdram, frame + recorded_z + 2 * i)) * 0.0625f;
        node.x() = static_cast<float>(load<int16_t>(rdram, frame + recorded_x + 2 * i)) * 0.0625f;
        node.y() = ground_height;
        const bool large = large_variant(r);
        // The size is not recorded, so each variant gets one fixed scale.
        set_scale(node, large ? 0.3f : 0.2f);
        build_effect_list(r, e, ground_picture(large, age));
    }
}

} // namespace

// The routines have internal linkage, so other source files reach them through this table; a new
// routine needs an entry here.
routine_table pooled_effect_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_pooled_effects),     US_ROUTINE(free_pooled_effects),   US_ROUTINE(take_free_pooled_effect),
        US_ROUTINE(spawn_pooled_effect),     US_ROUTINE(spawn_rising_effect),   US_ROUTINE(update_pooled_effects),
        US_ROUTINE(step_ground_effect),      US_ROUTINE(step_rising_effect),    US_ROUTINE(build_pooled_effect_display_list),
        US_ROUTINE(record_pooled_effects),   US_ROUTINE(replay_pooled_effects),
    };
    return {match_actions_section, table};
}

} // namespace us::match
