// The ball's trail images while the recording is played back, the line marker across the pitch
// and the spinning marker under the featured player. The trail images and the line marker hang
// under the pitch effects' root; a trail image fades through twenty prebuilt lists of rising
// alpha as its count runs down.
#include "us_match/routines.hpp"

#include "../ball/ball_access.hpp"
#include "props_access.hpp"
#include "us_common/match.hpp"
#include "us_common/numbers.hpp"
#include "us_common/teams.hpp"

namespace us::match {
namespace {

using namespace props;

// A slot is free exactly when its node is 0. It has no other mark, so node and slot must be given
// up together.
struct trail_slot : record_view<trail_slot> {
    static constexpr uint32_t size = trail_slot_bytes;
    using record_view::record_view;

    mem_ref<uint32_t> node() const { return field<uint32_t, 0x00>(); }
    // The index of the prebuilt list to show next, which also sets how long the image lasts. It
    // must stay from 0 to 19.
    mem_ref<int16_t> count() const { return field<int16_t, 0x04>(); }
};
constexpr record_pool<trail_slot, trail_slot_count> trail_slots{trail_slot_records};

// Twenty lists of 152 bytes take 3040 bytes and end at 0x802705A0, exactly where the line marker's
// word lies. More or longer lists would run into it.
constexpr uint32_t trail_list_count = 20;
constexpr uint32_t trail_list_bytes = 152;
constexpr uint32_t trail_lists = 0x8026F9C0;
// Alpha goes from 0 in list 0 to 57 of 255 in list 19.
constexpr uint32_t trail_alpha_step = 3;
constexpr uint32_t trail_picture = ball_picture_buffer;
using ram::trail_quad;
// The ball code's last kick type: 11 lays one image per played frame that fades by one count,
// any other five that fade by five.
constexpr const global<uint8_t>& trail_style = ball_flight::ball_ram::seen_kick_type;
constexpr uint8_t single_image_style = 11;

constexpr global<uint32_t> line_marker{0x802705A0};
using ram::line_list;
using ram::line_off_list;
// This is a variable and not a fixed code: the replay compares the recorded value with what it
// holds at that moment.
constexpr const global<uint16_t>& line_off_value = ram::mark_time;
constexpr uint32_t line_marker_flags = 0x80052;
// Recording frame offsets: the value compared with line_off_value, then one line depth per side.
constexpr uint32_t recording_frame_bytes = 688;
// The value takes two bytes, and the two depths follow at 658 for side 0 and 660 for side 1.
constexpr uint32_t recorded_line_value = 656;
constexpr uint32_t recorded_line_depths = 658;

constexpr global<uint32_t> spinning_marker{0x802705A4};
using ram::spinning_marker_list;
constexpr uint32_t spinning_marker_flags = 0x4002052;
constexpr uint8_t running_match_scene = 4;
// Any one of these four state bits is enough to hide the marker.
constexpr uint32_t marker_hidden_states = 0x0200002C;
constexpr float out_of_sight = 10000.0f;

uint32_t trail_list(uint32_t i) { return trail_lists + trail_list_bytes * i; }

// Thirteen commands, 104 bytes, so the list fits its 152-byte place with room to spare. Alpha is
// cut to its low byte so that it cannot spill into the colour.
void build_trail_display_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_trail_display_list);
    const auto [list, alpha] = r.args<uint32_t, uint32_t>();
    list_writer w(r, list, trail_list_bytes);
    w.put({gfx::call_display_list(effect_setup_list), gfx::set_prim_color(0xFFFFFF00 | (alpha & 0xFF)),
           gfx::raw(0xFCFF97FF, 0xFF2DFEFF)});
    w.put(indexed_picture_load(trail_picture, true));
    w.put(quad_and_end(trail_quad));
}

// Called at the end of init_pooled_effects, before any image can be spawned. Playback then only
// picks a list and writes none.
void build_trail_display_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_trail_display_lists);
    for (uint32_t i = 0; i < trail_list_count; i++) {
        r.call(fn::build_trail_display_list, trail_list(i), trail_alpha_step * i);
    }
}

// Returns the slot's address, or 0 when all 25 are in use or the engine has no node left. The
// stored node marks the slot as taken at once, unlike a pooled effect, which stays free until its
// kind is set.
void take_free_trail_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_free_trail_slot);
    for (uint32_t i = 0; i < trail_slot_count; i++) {
        const trail_slot s = r.at(trail_slots, i);
        if (s.node() != 0) {
            continue;
        }
        const uint32_t node = new_scene_node(r);
        s.node() = node;
        if (node == 0) {
            r.ret(0);
            return;
        }
        attach_child(r, effect_root(rdram), node);
        r.ret(s.addr());
        return;
    }
    r.ret(0);
}

// The count is not checked here, but step_trail_image accepts nothing outside 0 to 19. The new
// node gets no display list until the first step.
void spawn_trail_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_trail_image);
    const auto [x, y, z, count] = r.args<float, float, float, int32_t>();
    const uint32_t taken = r.call(fn::take_free_trail_slot);
    if (taken == 0) {
        return;
    }
    const auto s = r.view<trail_slot>(taken);
    const auto node = r.view<scene_node>(s.node());
    node.flags() |= effect_node_flags;
    set_scale(node, 0.1f);
    node.x() = x;
    node.y() = y;
    node.z() = z;
    s.count() = static_cast<int16_t>(count);
}

void step_trail_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_trail_image);
    const trail_slot s = r.arg<trail_slot>();
    const int32_t count = s.count();
    // The image ends one step after its count reaches 0, so list 0, with alpha 0, is never put on
    // the node.
    if (count == 0) {
        free_object(r, s.node());
        s.node() = 0u;
        s.count() = 0;
        return;
    }
    // A negative count becomes a huge unsigned number, so this one check covers both ends of the
    // range.
    r.require_index(static_cast<uint32_t>(count), trail_list_count, "trail image count");
    // The style is read at each step, so a change of kick type also changes how fast the images
    // already on the pitch fade.
    const int32_t next = count - (trail_style(rdram) == single_image_style ? 1 : 5);
    // Held at 0 because a step of five can pass it, and a negative count would miss the test for
    // the end. A count of 12 falling by five shows lists 12, 7 and 2, then the slot is freed.
    s.count() = static_cast<int16_t>(next < 0 ? 0 : next);
    // Uses the count from before it was lowered, so the first step shows the list the spawn asked
    // for.
    r.view<scene_node>(s.node()).display_list() = trail_list(static_cast<uint32_t>(count));
}

void update_trail_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_trail_images);
    for (uint32_t i = 0; i < trail_slot_count; i++) {
        const trail_slot s = r.at(trail_slots, i);
        // An empty slot has count 0 too, so stepping it would ask the engine to free object 0.
        if (s.node() != 0) {
            r.call(fn::step_trail_image, s.addr());
        }
    }
}

// A marker already on the pitch is kept as it is, not moved to the new restart position. The pool
// must have been set up before, because the marker hangs under its root.
void create_line_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_line_marker);
    if (line_marker(rdram) != 0) {
        return;
    }
    const auto node = r.view<scene_node>(new_scene_node(r));
    line_marker(rdram) = node.addr();
    attach_child(r, effect_root(rdram), node.addr());
    set_scale(node, 1.0f);
    node.x() = 0.0f;
    node.y() = 0.0f;
    node.flags() |= line_marker_flags;
    node.display_list() = line_list;
    node.z() = static_cast<float>(r.view<match_ball>(::us::ram::ball_addr).restart_z().get());
    build_orientation(r, node, 0.0f, 0.0f, 0.0f);
}

// Clearing the word makes a second call harmless, and it is what lets create_line_marker make a
// new marker later.
void free_named_object(const routine& r, const global<uint32_t>& word) {
    const uint32_t object = word(r.rdram());
    if (object != 0) {
        free_object(r, object);
        word(r.rdram()) = 0u;
    }
}

void free_line_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_line_marker);
    free_named_object(r, line_marker);
}

// The object freed here is the spinning marker under the featured player.
void free_overlay49_scene_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_overlay49_scene_object);
    free_named_object(r, spinning_marker);
}

// The fraction is dropped, so -12.7 gives -12. A result of 0 can mean either no marker or a marker
// at depth 0.
void get_line_marker_z(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_line_marker_z);
    const uint32_t node = line_marker(rdram);
    r.ret(node == 0 ? int16_t{0} : static_cast<int16_t>(trunc_w(r.view<scene_node>(node).z().get())));
}

void replay_line_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::replay_line_marker);
    const uint32_t frame = r.arg<uint32_t>();
    const uint32_t marker = line_marker(rdram);
    if (marker == 0) {
        return;
    }
    r.require(frame, recording_frame_bytes);
    const auto node = r.view<scene_node>(marker);
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    // The depth wanted belongs to the opponent of the conceding team, so the side is found through
    // two team records.
    const auto restart_team = r.view<team_record>(ball.conceding_team());
    const auto team = r.view<team_record>(restart_team.opponent_team());
    const uint8_t side = team.side_index();
    r.require_index(side, 2, "team side");
    const uint16_t depth = load<uint16_t>(rdram, frame + recorded_line_depths + 2 * side);
    const uint16_t value = load<uint16_t>(rdram, frame + recorded_line_value);
    // An equal value means no line in this frame. The node stays in place with the off list, and a
    // later frame with another value brings the line back.
    if (value == line_off_value(rdram)) {
        node.display_list() = line_off_list;
        return;
    }
    // The top bit is not part of the depth: 0x8064 gives 100. The sign comes from the team's own
    // word, so the same depth can land at 100 or at -100.
    const float z = static_cast<float>(depth & 0x7FFF);
    node.z() = (team.match_word() & 1u) != 0 ? -z : z;
    node.display_list() = line_list;
}

// Runs as the object's hook. The height is not touched here and stays as create_spinning_marker
// set it.
void step_spinning_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_spinning_marker);
    const scene_object o = r.arg<scene_object>();
    const bool shown = scene3d::ram::scene_number(rdram) == running_match_scene &&
                       (ram::match_state_flags(rdram) & marker_hidden_states) == 0 && !match_halted(r);
    if (!shown) {
        // Moving z is enough to hide the marker, and it needs no undoing, since the next step that
        // shows it writes x and z afresh.
        o.z() = out_of_sight;
        return;
    }
    // Looked up again at each step, so the marker goes to a new featured player without being made
    // anew.
    const auto player = r.view<match_figure>(r.view<event_tallies>(::us::ram::event_tallies_addr).featured_player());
    o.x() = player.pos_x().get();
    o.z() = player.pos_z().get();
    o.word_64_float() = o.word_64_float() + 8.0f;
}

// Needs a featured player already chosen, because the height is taken from that player's body
// size. The first x and z are placeholders until the hook's first step writes them.
void create_spinning_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_spinning_marker);
    const auto o = r.view<scene_object>(new_scene_object(r));
    o.flags() |= spinning_marker_flags;
    o.display_list() = spinning_marker_list;
    o.x() = 0.0f;
    o.z() = 0.0f;
    set_scale(o, 0.6f);
    set_angles(o, 0.0f, 0.0f, 0.0f);
    o.hook() = fn::step_spinning_marker.addr.vram;
    const auto player = r.view<match_figure>(r.view<event_tallies>(::us::ram::event_tallies_addr).featured_player());
    o.y() = 5.0f + player.body_size();
    spinning_marker(rdram) = o.addr();
}

} // namespace

// Each routine here that others call by its console address needs an entry, including the hook
// that create_spinning_marker installs.
routine_table trail_marker_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_trail_display_lists), US_ROUTINE(build_trail_display_list), US_ROUTINE(take_free_trail_slot),
        US_ROUTINE(spawn_trail_image),         US_ROUTINE(step_trail_image),         US_ROUTINE(update_trail_images),
        US_ROUTINE(create_line_marker),        US_ROUTINE(free_line_marker),         US_ROUTINE(get_line_marker_z),
        US_ROUTINE(replay_line_marker),        US_ROUTINE(step_spinning_marker),     US_ROUTINE(create_spinning_marker),
        US_ROUTINE(free_overlay49_scene_object),
    };
    return {match_actions_section, table};
}

} // namespace us::match
