// The two goal nets: scene objects whose vertices the ball pulls while it touches a net. The
// ball is mirrored into the frame of the goal on its side, placed on a model of the net (two side
// panels, the back and the roof, unrolled into one net plane of coordinates u and v), and the
// vertices near the contact follow the ball with a cubic fall-off that fades over nine frames.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "props_access.hpp"
#include "us_common/match.hpp"
#include "us_common/numbers.hpp"
#include "us_common/shootout.hpp"

namespace us::match {
namespace {

using namespace props;

// The nets' per-frame state in the overlay's zero-filled area.
struct goal_net_frame : record_view<goal_net_frame> {
    static constexpr uint32_t addr_in_ram = 0x80271C28;
    static constexpr uint32_t size = 0x30;
    using record_view::record_view;

    // Nonzero when the ball's z is not above zero, in which case the second net gets the bulging
    // list.
    mem_ref<uint8_t> mirrored() const { return field<uint8_t, 0x00>(); }
    // The contact flag as read when the ball was last tracked. It permits the search for a touched
    // panel but does not prove one is found.
    mem_ref<uint8_t> contact() const { return field<uint8_t, 0x01>(); }
    // The mirrored ball in net model units: x, height, z.
    mem_ref<float> ball(uint32_t axis) const { return element<float, 0x04, 3>(axis); }
    // 0 from a contact until the first later frame without one, then 1.
    mem_ref<uint8_t> settled() const { return field<uint8_t, 0x10>(); }
    // 0 while the nets are at rest, 1 on a contact frame and 2 to 10 while the bulge fades.
    mem_ref<uint8_t> count() const { return field<uint8_t, 0x11>(); }
    // Net coordinates of the latest contact, kept so that the fading frames bulge around the same
    // spot after the ball has moved on.
    mem_ref<float> contact_u() const { return field<float, 0x14>(); }
    mem_ref<float> contact_v() const { return field<float, 0x18>(); }
    // Ball position at the latest contact. It is separate from ball() because that one is
    // overwritten whenever the ball is tracked.
    mem_ref<float> contact_ball(uint32_t axis) const { return element<float, 0x1C, 3>(axis); }
    // Addresses of the two scene objects, written by create_goal_nets. The routines below use them
    // without a null check, so creation must come first.
    mem_ref<uint32_t> net(uint32_t i) const { return element<uint32_t, 0x28, 2>(i); }
};
// The record ends exactly where the shootout state begins, so a wrong size or address stops the
// build instead of overlapping that state.
static_assert(goal_net_frame::addr_in_ram + goal_net_frame::size == shootout_state::addr_in_ram);

goal_net_frame nets(const routine& r) { return r.view<goal_net_frame>(goal_net_frame::addr_in_ram); }

// One vertex grid of the net: its rest records, its display-list vertices and its last column
// and row, negative for none.
struct net_grid : record_view<net_grid> {
    static constexpr uint32_t size = 12;
    static constexpr uint32_t count = 4;
    using record_view::record_view;

    mem_ref<uint32_t> rest_records() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> vertices() const { return field<uint32_t, 0x04>(); }
    mem_ref<int8_t> last_column() const { return field<int8_t, 0x08>(); }
    mem_ref<int8_t> last_row() const { return field<int8_t, 0x09>(); }
};

// A vertex at rest in net model units, with its net coordinates.
struct net_rest_record : record_view<net_rest_record> {
    static constexpr uint32_t size = 20;
    using record_view::record_view;

    mem_ref<float> rest(uint32_t axis) const { return element<float, 0x00, 3>(axis); }
    mem_ref<float> u() const { return field<float, 0x0C>(); }
    mem_ref<float> v() const { return field<float, 0x10>(); }
};

constexpr uint32_t vertex_bytes = 16;

using ::us::match::ram::bulging_net_list;
using ::us::match::ram::match_net_list;
using ::us::match::ram::penalty_net_list;
using ::us::match::ram::static_net_list;

constexpr uint8_t penalty_scene = 14;
constexpr uint32_t net_flags = 0x04082050;
// The net model is ten times larger than the world. The objects are drawn at 0.1, and model_units
// scales the ball up by the inverse, so the two must change together.
constexpr float net_scale = 0.1f;
constexpr float model_units = 10.0f;
// The ball touches a net: the penalty scene's shot flag, else the ball code's goal-crossing bit.
constexpr uint16_t ball_in_net_bit = 0x1000;
// Fading runs through counts 2 to 10, and at 10 the weight factor 1 - 0.1 * 10 is zero, so the
// vertices are back at rest before the static list returns.
constexpr uint8_t last_fading_count = 10;

// Net model: the front plane, the goal line, the back depth and the height and half width.
constexpr float goal_line_z = 5070.0f;
// Contact is accepted from 30 units before the goal line. A ball there has a slightly negative
// depth, which the clamp later raises to the panel's edge.
constexpr float net_front_z = 5040.0f;
// The stretches push the ball outward, so it meets a panel before its own position gets there.
// With 1.1 a side panel is reached at x = 341 instead of 375.
constexpr float depth_stretch = 1.25f;
constexpr float width_stretch = 1.1f;
constexpr float inverse_height = 0.0038759689f; // 1 / 258
constexpr float inverse_half_width = 0.0026666666f; // 1 / 375

bool in_penalty_scene(const routine& r) { return scene3d::ram::scene_number(r.rdram()) == penalty_scene; }

// Plain distance in the unrolled plane, where one unit is a whole panel. The back is 750 model
// units wide and a side about 179 deep at the ground, so the same distance covers more model space
// across the back.
void net_grid_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::net_grid_distance);
    const auto [u, v, pu, pv] = r.args<float, float, float, float>();
    const float du = u - pu;
    const float dv = v - pv;
    r.ret(std::sqrt(du * du + dv * dv));
}

// The seams and front edges that hold the net to the frame.
bool fixed_vertex(float ru, float rv) {
    // In order: the roof's front edge, the two front edges of the sides, the top edges of the
    // sides, and the side edges of the roof. The top of the back, v = 1 with u between 1 and 2,
    // stays free. The tests are exact, so the rest records must hold exactly these values.
    return rv == 2.0f || ru == 0.0f || ru == 3.0f || (rv == 1.0f && (ru <= 1.0f || ru >= 2.0f)) ||
           (rv >= 1.0f && (ru == 1.0f || ru == 2.0f));
}

// Moves one vertex from its rest position towards the contact ball. Starting from rest, not from
// the current vertex, keeps repeated frames from adding up. contact_ball and count must be set
// before the call.
void bulge_vertex(const routine& r, float u, float v, uint32_t rest_addr, uint32_t vertex_addr) {
    const auto rest = r.view<net_rest_record>(rest_addr);
    const float ru = rest.u();
    const float rv = rest.v();
    if (fixed_vertex(ru, rv)) {
        return;
    }
    const float dist = r.call<float>(fn::net_grid_distance, u, v, ru, rv);
    // Full weight at the contact, none from one panel away. At distance 0.5 the cube gives 0.125,
    // and on a contact frame the factor 0.9 makes it 0.1125.
    const float w = 1.0f - std::min(1.0f, std::max(0.0f, dist));
    float weight = w * w * w;
    const goal_net_frame n = nets(r);
    const uint8_t count = n.count();
    if (count > 0) {
        // A replay shows the contact frame at full weight and puts the vertices back at rest on
        // the later counts, without the gradual fade.
        if (replaying(r)) {
            weight = count == 1 ? weight : 0.0f;
        } else {
            weight = weight * (1.0f - 0.1f * static_cast<float>(count));
        }
    }
    // The position is the first three 16-bit values of the 16-byte vertex; the remaining bytes are
    // left as they are.
    const mem_span<int16_t> vertex = r.span<int16_t>(vertex_addr, 3);
    const auto pulled = [&](uint32_t axis) {
        const float at_rest = rest.rest(axis);
        return static_cast<int16_t>(trunc_w(at_rest + (n.contact_ball(axis) - at_rest) * weight));
    };
    vertex[0] = pulled(0);
    vertex[2] = pulled(2);
    // Vertices on the ground keep their height.
    if (rv > 0.0f) {
        vertex[1] = pulled(1);
    }
}

void bulge_net_vertex(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bulge_net_vertex);
    const auto [u, v, rest, vertex] = r.args<float, float, uint32_t, uint32_t>();
    bulge_vertex(r, u, v, rest, vertex);
}

// Runs through the vertices of the four grids, including those too far away to be pulled. Those
// get weight zero, which rewrites their rest position and so removes an earlier bulge around
// another contact.
void bulge_goal_net(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bulge_goal_net);
    const auto [u, v] = r.args<float, float>();
    const uint32_t table = ram::net_grid_table(rdram);
    // When the address still resolves to the routine above, its helper is run directly. Otherwise
    // the call goes through the address, so that a replacement handles the vertices.
    const bool own = recomp::get_function(static_cast<int32_t>(fn::bulge_net_vertex.addr.vram)) == &bulge_net_vertex;
    for (uint32_t g = 0; g < net_grid::count; g++) {
        const auto grid = r.view<net_grid>(table + net_grid::size * g);
        uint32_t rest = grid.rest_records();
        uint32_t vertex = grid.vertices();
        const int32_t last_row = grid.last_row();
        const int32_t last_column = grid.last_column();
        // The limits are inclusive, so a last column of 4 and a last row of 2 give 15 vertices. A
        // negative limit makes the loops do nothing, which is how an empty grid is skipped.
        for (int32_t row = 0; row <= last_row; row++) {
            for (int32_t column = 0; column <= last_column; column++) {
                if (own) {
                    r.run_own<void>(fn::bulge_net_vertex, bulge_vertex, u, v, rest, vertex);
                } else {
                    r.call(fn::bulge_net_vertex, u, v, rest, vertex);
                }
                // Both pointers advance together, row by row with no gap, so the rest records and
                // the vertices must be stored in the same order.
                rest += net_rest_record::size;
                vertex += vertex_bytes;
            }
        }
    }
}

// Limits the coordinates at the two addresses, in place, to the one-unit square whose lower corner
// is given. This keeps a contact on the panel that was chosen for it.
void clamp_net_coordinates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_net_coordinates);
    const auto [lower_u, lower_v, u_addr, v_addr] = r.args<float, float, uint32_t, uint32_t>();
    const mem_ref<float> u(rdram, u_addr);
    const mem_ref<float> v(rdram, v_addr);
    r.require(u_addr, 4);
    r.require(v_addr, 4);
    if (u > lower_u + 1.0f) {
        u = lower_u + 1.0f;
    }
    if (v > lower_v + 1.0f) {
        v = lower_v + 1.0f;
    }
    if (u < lower_u) {
        u = lower_u;
    }
    if (v < lower_v) {
        v = lower_v;
    }
}

// Finds the panel the ball is on and writes its u and v; u = -1 reports no touch. A ball at x 0,
// height 129 and z 5220 has a height fraction of 0.5 and a depth of 150 / 140.5 = 1.07, so it
// lands on the back at u 1.5, v 0.5.
void locate_ball_on_goal_net(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::locate_ball_on_goal_net);
    const auto [x, y, z, u_addr, v_addr] = r.args<float, float, float, uint32_t, uint32_t>();
    r.require(u_addr, 4);
    r.require(v_addr, 4);
    const mem_ref<float> u_out(rdram, u_addr);
    const mem_ref<float> v_out(rdram, v_addr);
    const float hn = y * inverse_height;
    // The back slopes: the net is 179 deep at the ground and 102 at height 258. The fraction d is
    // 0 on the goal line and 1 at the back for the given height.
    const float depth_scale = 179.0f - 77.0f * hn;
    const float d = (z - goal_line_z) / depth_scale;
    const float xn = x * inverse_half_width;
    float u = -1.0f;
    float v = -1.0f;
    float lower_u = 0.0f;
    float lower_v = 0.0f;
    bool touches = true;
    // The tests run sides first, then roof, then back, so a ball that is both wide and high counts
    // as touching a side. One inside the four panels touches nothing.
    if (z < net_front_z) {
        touches = false;
    } else if (xn < -1.0f) {
        u = d;
        v = hn;
    } else if (xn > 1.0f) {
        // The right side is unrolled the other way round: u falls from 3 at the front to 2 at the
        // back corner, where it joins the back panel.
        u = 3.0f - d;
        v = hn;
        lower_u = 2.0f;
    } else if (hn > 1.0f) {
        u = 0.5f * xn + 1.5f;
        // On the roof v runs from 1 at the back to 2 at the front, so that it continues the back
        // panel upwards.
        v = 2.0f - d;
        lower_u = 1.0f;
        lower_v = 1.0f;
    } else if (d > 1.0f) {
        u = 0.5f * xn + 1.5f;
        v = hn;
        lower_u = 1.0f;
    } else {
        touches = false;
    }
    // The values must be stored before the clamp, which reads and corrects them through these
    // addresses.
    u_out = u;
    v_out = v;
    if (touches) {
        r.call(fn::clamp_net_coordinates, lower_u, lower_v, u_addr, v_addr);
    }
}

// Advances the fade by one frame and returns 1 while the net still has to be bulged, 0 once it is
// at rest. After a contact the first call raises count from 1 to 2, and the tenth wraps 11 to 0.
void step_net_settle_counter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_net_settle_counter);
    const goal_net_frame n = nets(r);
    if (n.settled() == 0) {
        n.settled() = 1;
        ++n.count();
        r.ret(1);
        return;
    }
    if (n.count() == 0) {
        r.ret(0);
        return;
    }
    ++n.count();
    if (n.count() > last_fading_count) {
        n.count() = 0;
        r.ret(0);
        return;
    }
    r.ret(1);
}

// Leaves the counter in its resting state, so the next update without a contact selects the static
// lists at once.
void reset_record_80271c38(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_record_80271c38);
    const goal_net_frame n = nets(r);
    n.settled() = 1;
    n.count() = 0;
    n.contact_u() = 0.0f;
    n.contact_v() = 0.0f;
    for (uint32_t axis = 0; axis < 3; axis++) {
        n.contact_ball(axis) = 0.0f;
    }
}

void create_goal_nets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_goal_nets);
    const goal_net_frame n = nets(r);
    for (uint32_t i = 0; i < 2; i++) {
        const auto o = r.view<scene_object>(new_scene_object(r));
        o.x() = 0.0f;
        o.y() = 0.0f;
        o.z() = 0.0f;
        o.display_list() = static_net_list;
        set_scale(o, net_scale);
        // The half turn puts the second net at the other goal. The tracking code negates x and z
        // for the same reason, so one model serves both.
        set_angles(o, 0.0f, i == 0 ? 0.0f : 180.0f, 0.0f);
        o.second_display_list() = match_net_list;
        o.flags() |= net_flags;
        n.net(i) = o.addr();
    }
}

// The two slots keep their old addresses, so the nets must be created again before they are
// tracked or updated.
void free_goal_nets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_goal_nets);
    const goal_net_frame n = nets(r);
    free_object(r, n.net(0));
    free_object(r, n.net(1));
}

void set_net_lists(const routine& r, uint32_t first, uint32_t second) {
    const goal_net_frame n = nets(r);
    r.view<scene_object>(n.net(0)).display_list() = first;
    r.view<scene_object>(n.net(1)).display_list() = second;
}

// Works on the mirrored ball, side and contact flag, which track_ball_for_goal_nets or
// restore_goal_net_state must have filled beforehand. A touch starts a new bulge; without one the
// previous bulge fades or the nets rest.
void update_goal_nets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_goal_nets);
    const goal_net_frame n = nets(r);
    bool contact_frame = false;
    if (n.contact() != 0) {
        // The locating routine returns its two results through memory, so they get eight bytes of
        // stack: u at 0 and v at 4.
        const recomp::StackFrame local(ctx, 8);
        r.call(fn::locate_ball_on_goal_net, n.ball(0).get(), n.ball(1).get(), n.ball(2).get(), local.addr(0),
               local.addr(4));
        const float u = load<float>(rdram, local.addr(0));
        const float v = load<float>(rdram, local.addr(4));
        // A set contact flag with no panel found falls through to the fading branch, just like a
        // frame without contact.
        if (u >= 0.0f) {
            contact_frame = true;
            n.contact_u() = u;
            n.contact_v() = v;
            for (uint32_t axis = 0; axis < 3; axis++) {
                n.contact_ball(axis) = n.ball(axis).get();
            }
            // This restarts the fade and must precede the bulging, which reads count for its
            // weight. Repeated contacts hold count at 1.
            n.settled() = 0;
            n.count() = 1;
            r.call(fn::bulge_goal_net, u, v);
        }
    }
    if (!contact_frame) {
        if (r.call(fn::step_net_settle_counter) == 0) {
            set_net_lists(r, static_net_list, static_net_list);
            return;
        }
        r.call(fn::bulge_goal_net, n.contact_u().get(), n.contact_v().get());
    }
    // The net of the ball's half bulges; the first net stands at +z, the turned one at -z.
    if (n.mirrored() != 0) {
        set_net_lists(r, static_net_list, bulging_net_list);
    } else {
        set_net_lists(r, bulging_net_list, static_net_list);
    }
}

void get_goal_net_contact_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_goal_net_contact_flag);
    if (in_penalty_scene(r)) {
        const uint16_t flags = shootout_state::at(rdram, r.who()).ball().flags();
        r.ret((flags & shootout_ball::touches_net) != 0 ? 1 : 0);
        return;
    }
    r.ret((ram::play_state(rdram) & ball_in_net_bit) != 0 ? 1 : 0);
}

// Turns the ball into the form the net model expects and stores it with its side and contact flag.
// The vertices are not touched here.
void track_ball_for_goal_nets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::track_ball_for_goal_nets);
    const auto ball = r.view<match_ball>(::us::ram::ball_pointer(rdram));
    float x = ball.pos_x() * model_units;
    float y = ball.pos_y() * model_units;
    float z = ball.pos_z() * model_units;
    if (y < 0.0f) {
        y = 0.0f;
    }
    const goal_net_frame n = nets(r);
    const uint32_t word = in_penalty_scene(r) ? penalty_net_list : match_net_list;
    r.view<scene_object>(n.net(0)).second_display_list() = word;
    r.view<scene_object>(n.net(1)).second_display_list() = word;
    // An unordered comparison counts as the near half too.
    const bool mirrored = !(z > 0.0f);
    n.mirrored() = mirrored ? 1 : 0;
    // Negating x and z is a half turn about the vertical axis, so the height stays the same.
    if (mirrored) {
        x = -x;
        z = -z;
    }
    n.ball(0) = x * width_stretch;
    n.ball(1) = y;
    // Stretches about the goal line, which itself stays put: z 5110 becomes 5120, and 5046 becomes
    // 5040, the front limit for a contact.
    n.ball(2) = (z - goal_line_z) * depth_stretch + goal_line_z;
    n.contact() = static_cast<uint8_t>(r.call(fn::get_goal_net_contact_flag));
}

// Writes 16 bytes: the side and the contact flag as 16-bit values, then the three ball
// coordinates. The fade counter and the last contact are not included.
void save_goal_net_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_goal_net_state);
    const uint32_t d = r.arg<uint32_t>();
    const mem_span<uint32_t> out = r.span<uint32_t>(d, 4);
    const goal_net_frame n = nets(r);
    r.span<int16_t>(d, 2)[0] = static_cast<int16_t>(n.mirrored());
    r.span<int16_t>(d, 2)[1] = static_cast<int16_t>(n.contact());
    for (uint32_t axis = 0; axis < 3; axis++) {
        // Copied as raw words, so the floats keep their exact bits.
        out[1 + axis] = load<uint32_t>(rdram, n.ball(axis).addr());
    }
}

void restore_goal_net_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_goal_net_state);
    const uint32_t s = r.arg<uint32_t>();
    const mem_span<uint32_t> in = r.span<uint32_t>(s, 4);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(s, 4);
    const goal_net_frame n = nets(r);
    // Bytes 1 and 3 are the low bytes of the two big-endian 16-bit values, enough for what were
    // single bytes when saved.
    n.mirrored() = bytes[1];
    n.contact() = bytes[3];
    for (uint32_t axis = 0; axis < 3; axis++) {
        store<uint32_t>(rdram, n.ball(axis).addr(), in[1 + axis]);
    }
}

} // namespace

// Lists the routines that have an address of their own; helpers such as bulge_vertex and
// set_net_lists are plain functions and have no entry.
routine_table goal_net_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(net_grid_distance),      US_ROUTINE(bulge_net_vertex),      US_ROUTINE(bulge_goal_net),
        US_ROUTINE(clamp_net_coordinates),  US_ROUTINE(locate_ball_on_goal_net), US_ROUTINE(step_net_settle_counter),
        US_ROUTINE(reset_record_80271c38),  US_ROUTINE(create_goal_nets),      US_ROUTINE(free_goal_nets),
        US_ROUTINE(update_goal_nets),       US_ROUTINE(get_goal_net_contact_flag), US_ROUTINE(track_ball_for_goal_nets),
        US_ROUTINE(save_goal_net_state),    US_ROUTINE(restore_goal_net_state),
    };
    return {match_actions_section, table};
}

} // namespace us::match
