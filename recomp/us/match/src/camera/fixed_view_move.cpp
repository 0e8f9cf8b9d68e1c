// After a goal the camera's fixed view moves from the live view to a stored view of the venue,
// then camera slot 0 shows it while the live view plays in a window through camera slot 1. The
// move is a node of the player overlay's watcher list, stepped once a frame.
#include "../commentary/cue_block.hpp"
#include "camera_access.hpp"
#include "us_common/game_state.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace camera;
using commentary::task_node;

// The venues' view records and the signed byte table that picks one per venue (-1: none).
using s49::ram::view_choice_table;
using s49::ram::view_records;
constexpr uint32_t venue_count = 11;
constexpr int8_t no_view = -1;
constexpr uint32_t move_alternation = 0x40000;
constexpr uint32_t live_view_to_slot_1 = 0x2;
constexpr uint32_t wait_frames = 40;
constexpr uint32_t move_steps = 40;
constexpr uint32_t slot_1_view = 1;

// A stored view: eye x, y, z and target x, y, z (the sign of target z names the pitch end it
// is for), then the slot-1 window x0, y0, x1, y1 in low-resolution pixels.
struct view_record : record_view<view_record> {
    static constexpr uint32_t size = 20;
    using record_view::record_view;
    mem_ref<int16_t> view(uint32_t k) const { return element<int16_t, 0x00, 6>(k); }
    mem_ref<int16_t> window(uint32_t k) const { return element<int16_t, 0x0C, 4>(k); }
};

// The move's node fields.
struct move_node {
    const task_node& n;
    mem_ref<uint32_t> step() const { return n.word(0); }
    mem_ref<uint32_t> stage() const { return n.word(1); }
    mem_ref<uint32_t> frames_run() const { return n.word(2); }
    mem_ref<uint32_t> record() const { return n.word(3); }
};

void start_fixed_view_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_fixed_view_move);
    const int8_t venue = scene3d::ram::match_venue(rdram);
    if (venue == no_view) {
        return;
    }
    if (venue < 0 || static_cast<uint32_t>(venue) >= venue_count) {
        r.fatal("venue %d has no entry in the view table\n", venue);
    }
    const int8_t choice = static_cast<int8_t>(r.span<uint8_t>(view_choice_table, venue_count)[static_cast<uint32_t>(venue)].get());
    if (choice == no_view) {
        return;
    }
    const uint32_t record = view_records + view_record::size * static_cast<uint32_t>(static_cast<int32_t>(choice));
    const view_record v = r.view<view_record>(record);
    if (static_cast<float>(v.view(5).get()) * ball(r).pos_z() < 0.0f) {
        return;
    }
    const match_camera c = cam(r);
    const uint8_t scene_work = c.scene_work_d1();
    if (scene_work == 3 || scene_work == 4) {
        return;
    }
    const mem_ref<uint32_t> flags = match_state(r).match_flags_b();
    flags ^= move_alternation;
    if ((flags & move_alternation) == 0) {
        return;
    }
    const uint8_t off = ram::commentary_off(rdram);
    ram::commentary_off(rdram) = 0;
    const uint32_t node = r.call(fn::append_to_cue_list, fn::step_fixed_view_move.addr.vram);
    ram::commentary_off(rdram) = off;
    if (node == 0) {
        return;
    }
    c.camera_mode() = 1;
    move_node{r.view<task_node>(node)}.record() = record;
    const float live[6] = {c.eye_x(), c.eye_y(), c.eye_z(), c.view_target_x(), c.view_target_y(), c.view_target_z()};
    for (uint32_t k = 0; k < 6; k++) {
        c.start_view(k) = live[k];
    }
}

void step_fixed_view_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_fixed_view_move);
    const task_node n = r.arg<task_node>();
    const move_node m{n};
    if (ram::hud_mode(rdram) == replay_screen) {
        r.call(fn::unlink_list_node, n.addr());
        return;
    }
    const uint32_t ran = m.frames_run();
    m.frames_run() = ran + 1;
    if (ran < wait_frames) {
        return;
    }
    const match_camera c = cam(r);
    c.camera_mode() = 2;
    const view_record v = r.view<view_record>(m.record());
    const uint32_t stage = m.stage();
    if (stage == 0) {
        const float t = static_cast<float>(m.step().get()) * 0.025f;
        for (uint32_t k = 0; k < 6; k++) {
            const float from = c.start_view(k);
            c.fixed_view(k) = from + (static_cast<float>(v.view(k).get()) - from) * t;
        }
        m.step() = m.step() + 1;
        if (m.step() == move_steps) {
            m.stage() = 1;
        }
        return;
    }
    if (stage == 1) {
        scene3d::ram::scene_change_flags(rdram) |= live_view_to_slot_1;
        r.call(scene3d::fn::set_viewport, slot_1_view, 0u, 0u, 1u, 1u);
    } else if (stage == 2) {
        const uint32_t scale = game_state::current(r).high_resolution() != 0 ? 2 : 1;
        uint32_t w[4];
        for (uint32_t k = 0; k < 4; k++) {
            w[k] = static_cast<uint32_t>(static_cast<int32_t>(v.window(k).get())) * scale;
        }
        r.call(scene3d::fn::set_viewport, slot_1_view, w[0], w[1], w[2], w[3]);
    }
    m.stage() = stage + 1;
    for (uint32_t k = 0; k < 6; k++) {
        c.fixed_view(k) = static_cast<float>(v.view(k).get());
    }
}

} // namespace

routine_table fixed_view_move_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_fixed_view_move),
        US_ROUTINE(step_fixed_view_move),
    };
    return {match_logic_section, table};
}

} // namespace us::match
