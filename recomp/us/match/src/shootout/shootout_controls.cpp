// The shoot-out's controls (section 53): which controller drives each of the kick's two actors,
// the six input words copied from it every frame, the aim point moved by the D-pad or placed by
// the stick inside its limits, and the aim marker (a frame with a pulsing centre square) built
// at the aim point in the side's colour.
#include "shootout_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace shootout;

constexpr uint32_t controls_section = 53;
constexpr uint8_t computer = static_cast<uint8_t>(shootout_side::computer_port);
// A negative port is the mark for "no override", so real overrides must be given as 0 or above.
constexpr int32_t no_override = -1;
constexpr uint8_t mode_without_overrides = 2;
constexpr uint16_t take_over_button = 0x1000;
constexpr uint16_t dpad = 0x0F00;
constexpr float dpad_step = 3.0f;
// The squared length spares a square root: the limit is a stick deflection of 5 units, so a stick
// at (3, 4) gives 9 + 16 = 25 and just reaches it.
constexpr int32_t stick_switch_radius_squared = 25;
// Aim units per stick unit. A deflection of 80 moves the aim 80 * 0.55 = 44 sideways, which equals
// keeper_reach, and 80 * 0.275 = 22 upwards.
constexpr float stick_reach_x = 0.55f;
constexpr float stick_reach_y = 0.275f;
constexpr float keeper_reach = 44.0f;
// The aim's reach beyond the frame's half sizes: the goal's half width and its height.
constexpr float goal_half_width = 37.5f;
constexpr float goal_height = 26.0f;
constexpr float frame_inset = 0.65f;
constexpr float vertex_scale = 10.0f;
constexpr float pulse_step = 0.045f;
constexpr uint32_t marker_vertex_count = 12;

// A vertex of the aim marker, in the display list's vertex layout.
struct marker_vertex : record_view<marker_vertex> {
    // The stride between vertices. Only x, y and the three colour bytes are written here, so the
    // other bytes of the 16 keep whatever the marker's vertex data already held.
    static constexpr uint32_t size = 16;
    using record_view::record_view;

    mem_ref<int16_t> x() const { return field<int16_t, 0x00>(); }
    mem_ref<int16_t> y() const { return field<int16_t, 0x02>(); }
    mem_ref<uint8_t> colour(uint32_t i) const { return element<uint8_t, 0x0C, 3>(i); }
};

marker_vertex vertex(const routine& r, const aim_block& a, uint32_t i) {
    return r.view<marker_vertex>(a.marker_vertices() + i * marker_vertex::size);
}

// A rota byte outside 0-3 (the 0xFF end among them) names the computer: the callers test for 4.
uint8_t controller_or_computer(uint32_t c) { return c < computer ? static_cast<uint8_t>(c) : computer; }

// Reads one byte at the side's current rota position. The position is not checked here; the value
// read is, by controller_or_computer in the callers.
uint8_t rota_entry(const routine& r, const shootout_side& s) {
    return r.span<uint8_t>(s.rota() + s.rota_position(), 1)[0];
}

// Copies controller c's words into the actor: the raw pad's held and new buttons and stick, and
// the buttons after the button configuration.
void copy_controller_input(const routine& r, uint32_t c, const shootout_actor& actor) {
    // The words come from two records: the pad record reached through the control record gives the
    // raw buttons and the stick, the control record itself gives the configured buttons.
    const control_record ctl = r.at(::us::ram::control_records, c);
    const pad_record pad = r.view<pad_record>(ctl.pad());
    actor.input(0) = pad.held().get();
    actor.input(1) = pad.pressed().get();
    actor.input(2) = ctl.held().get();
    actor.input(3) = ctl.pressed().get();
    actor.stick_x() = pad.stick_x().get();
    actor.stick_y() = pad.stick_y().get();
}

void clear_input(const shootout_actor& actor) {
    // Covers all six words, so an actor handed to the computer keeps no button or stick value from
    // the controller that drove it before.
    for (uint32_t i = 0; i < 6; i++) {
        actor.input(i) = 0;
    }
}

void clear_actor_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_actor_input);
    clear_input(r.arg<shootout_actor>());
}

void read_side_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_side_input);
    const auto [override_port, side, actor, state] = r.args<int32_t, shootout_side, shootout_actor, shootout_state>();
    // A negative override other than -1 becomes a very large unsigned number here, which
    // controller_or_computer then turns into the computer.
    uint32_t c = override_port != no_override ? static_cast<uint32_t>(override_port) : rota_entry(r, side);
    const uint32_t keeping = state.keeping_side();
    // Outside mode 2, a keeping side with both team control flags at 1 is read from controller 0.
    // The test comes after the override and the rota, so it replaces either of them. The side is
    // recognised by its address, since the caller passes a record and not an index.
    if (kernel::ram::match_mode(rdram) != mode_without_overrides && side.addr() == state.side(keeping).addr() &&
        r.at(ram::team_control_any, keeping) == 1 && r.at(ram::team_control_first_only, keeping) == 1) {
        c = 0;
    }
    const uint8_t port = controller_or_computer(c);
    if (port == computer) {
        clear_input(actor);
    } else {
        copy_controller_input(r, port, actor);
    }
    // Callers get the port that was really used, 0 to 3 or the computer's, after the override, the
    // rota and the keeping side's rule have been applied.
    r.ret(static_cast<int32_t>(static_cast<int8_t>(port)));
}

void get_side_controller(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_side_controller);
    const auto [state, s] = r.args<shootout_state, uint32_t>();
    // Answers from the rota alone. The override and the keeping side's switch to controller 0
    // belong to read_side_input, so the two can name different ports for the same side.
    r.ret(static_cast<int32_t>(controller_or_computer(rota_entry(r, state.side(s)))));
}

void take_over_computer_actor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_over_computer_actor);
    const shootout_state state = r.arg<shootout_state>();
    // Controller 0 plays side 0, controller 1 side 1; one takes over a frame, the first first.
    for (uint32_t c = 0; c < 2; c++) {
        if ((r.at(::us::ram::control_records, c).pressed() & take_over_button) != 0) {
            // The controller's number is its side, so it gets the kicker when that side is kicking
            // and the goalkeeper otherwise. With side 1 kicking, controller 0 takes the goalkeeper
            // and controller 1 the kicker.
            const shootout_actor actor = state.kicking_side() == c ? state.kicker() : state.keeper();
            clear_input(actor);
            copy_controller_input(r, c, actor);
            return;
        }
    }
}

void bind_controller_by_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bind_controller_by_side);
    const shootout_state state = r.arg<shootout_state>();
    // One actor is served per call: the kicker while kicker_paused is set, the goalkeeper at other
    // times.
    const bool kicker = (state.flags() & shootout_state::kicker_paused) != 0;
    const uint32_t s = kicker ? state.kicking_side() : state.keeping_side();
    const shootout_actor actor = kicker ? state.kicker() : state.keeper();
    // The side number goes in as the override port, so the rota is not consulted: side 0 reads
    // controller 0 and side 1 controller 1, unless the keeping side's rule in read_side_input
    // changes it.
    r.call(fn::read_side_input, int32_t{s != 0 ? 1 : 0}, state.side(s).addr(), actor.addr(), state.addr());
}

// Two ways of aiming share one state byte. State 1 means the D-pad placed the aim, which then
// stays where it was left; state 0 means the stick sets it afresh each call as an offset from the
// base point. Nothing is limited here, so a clamp has to follow.
void move_aim_by_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_aim_by_input);
    const auto [state, actor, a] = r.args<shootout_state, shootout_actor, aim_block>();
    const bool plus_z = (state.flags() & shootout_state::goal_at_plus_z) != 0;
    const uint16_t buttons = actor.input(0);
    // The D-pad wins over the stick: when any direction is held the stick is not looked at in this
    // call. Up is tested before down and left before right, so opposite directions do not cancel
    // out.
    if ((buttons & dpad) != 0) {
        if ((buttons & shootout_actor::button_up) != 0) {
            a.aim_y() = a.aim_y() + dpad_step;
        } else if ((buttons & shootout_actor::button_down) != 0) {
            a.aim_y() = a.aim_y() - dpad_step;
        }
        if ((buttons & shootout_actor::button_left) != 0) {
            // Screen left and right swap in world x when the goal is at +z, so left adds 3 there
            // and subtracts 3 at the other end. The stick's x is negated below for the same
            // reason.
            a.aim_x() = a.aim_x() + (plus_z ? dpad_step : -dpad_step);
        } else if ((buttons & shootout_actor::button_right) != 0) {
            a.aim_x() = a.aim_x() + (plus_z ? -dpad_step : dpad_step);
        }
        a.state() = 1;
        return;
    }
    const int32_t sx = plus_z ? -int32_t{actor.stick_x()} : int32_t{actor.stick_x()};
    const int32_t sy = actor.stick_y();
    // After a D-pad move a nearly centred stick must not pull the aim back to the base point, so
    // the stick takes over again only from a deflection of 5 units.
    if (a.state() == 1 && sx * sx + sy * sy >= stick_switch_radius_squared) {
        a.state() = 0;
    }
    if (a.state() == 0) {
        // Placed and not moved: letting the stick go back to the centre returns the aim to the
        // base point. With base x 0 and sx = 40 the aim is at 22.
        a.aim_x() = a.base_x() + static_cast<float>(sx) * stick_reach_x;
        a.aim_y() = a.base_y() + static_cast<float>(sy) * stick_reach_y;
    }
}

// Keeps the aim within plus or minus lateral_limit sideways and between lowest_y and highest_y.
// The limits must have been stored in the aim block beforehand.
void clamp_aim_point(const aim_block& a) {
    const float limit = a.lateral_limit();
    if (a.aim_x() >= limit) {
        a.aim_x() = limit;
    } else if (a.aim_x() <= -limit) {
        a.aim_x() = -limit;
    }
    if (a.aim_y() >= a.highest_y()) {
        a.aim_y() = a.highest_y().get();
    } else if (a.aim_y() <= a.lowest_y()) {
        a.aim_y() = a.lowest_y().get();
    }
}

} // namespace

namespace shootout {

// Gives code outside this unnamed namespace a way to the same clamp without going through a
// registered routine.
void clamp_aim_point_call(const aim_block& a) { clamp_aim_point(a); }

void set_aim_frame(const routine& r, const aim_block& a, float frame_w, float frame_h, float square_w, float square_h) {
    a.reach_half_width() = frame_w;
    a.reach_half_height() = frame_h;
    a.catch_half_width() = square_w;
    a.catch_half_height() = square_h;
    // The limits let the frame leave the goal until its near edge is on the post or the bar. With
    // half sizes of 4 the aim may reach x = 41.5 and y = 30, and the frame's inner side is then at
    // 37.5 and its bottom at 26. The lower limit of 4 rests the frame on the ground.
    a.lateral_limit() = frame_w + goal_half_width;
    a.highest_y() = frame_h + goal_height;
    a.lowest_y() = frame_h;
    // The vertices are built from the four half sizes, so they have to be rebuilt after these are
    // stored, or the drawn marker would not match the box.
    r.call(fn::build_aim_marker_vertices, a.addr());
}

} // namespace shootout

namespace {

void clamp_keeper_aim_lateral(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_keeper_aim_lateral);
    const aim_block a = r.arg<aim_block>();
    // The goal limits come first, then the distance from the base point. With a limit of 27 and a
    // base x of 30, an aim at -27 is brought to 30 - 44 = -14, so a goalkeeper who has stepped to
    // one side cannot aim at the far corner.
    clamp_aim_point(a);
    const float base = a.base_x();
    if (a.aim_x() < base - keeper_reach) {
        a.aim_x() = base - keeper_reach;
    } else if (a.aim_x() > base + keeper_reach) {
        a.aim_x() = base + keeper_reach;
    }
}

void build_aim_marker_vertices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_aim_marker_vertices);
    const aim_block a = r.arg<aim_block>();
    const float sw = a.catch_half_width(), sh = a.catch_half_height();
    const float fw = a.reach_half_width(), fh = a.reach_half_height();
    // The frame is a band 0.65 wide between its outer edge and this inner edge.
    const float iw = fw - frame_inset, ih = fh - frame_inset;
    // The centre square, the frame's outer edge, its inner edge; each corner by its signs.
    const float corners[3][2] = {{sw, sh}, {fw, fh}, {iw, ih}};
    const float signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    const mem_span<uint8_t> colour = r.span<uint8_t>(a.colour_triple(), 3);
    // Vertices 0-3 are the centre square, 4-7 the outer edge and 8-11 the inner edge: i / 4 picks
    // the half sizes and i % 4 the corner. pulse_aim_marker relies on the square coming first.
    for (uint32_t i = 0; i < marker_vertex_count; i++) {
        const marker_vertex v = vertex(r, a, i);
        const float* corner = corners[i / 4];
        const float* sign = signs[i % 4];
        // Positions are stored in tenths and cut towards zero, so both signs give the same size:
        // 9.85 becomes 98 and -9.85 becomes -98.
        v.x() = static_cast<int16_t>(trunc_w(sign[0] * corner[0] * vertex_scale));
        v.y() = static_cast<int16_t>(trunc_w(sign[1] * corner[1] * vertex_scale));
        for (uint32_t k = 0; k < 3; k++) {
            v.colour(k) = colour[k];
        }
    }
}

void pulse_aim_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pulse_aim_marker);
    const aim_block a = r.arg<aim_block>();
    // The phase runs between 0 and 1 and the stored step carries the direction. From 0 with a step
    // of 0.045 it takes 23 calls to arrive at 1, since 22 * 0.045 is only 0.99.
    float phase = a.alpha_phase() + a.alpha_step();
    if (phase >= 1.0f) {
        // Pinning the phase at the end before turning round keeps the byte computed below within 0
        // to 255.
        phase = 1.0f;
        a.alpha_step() = -pulse_step;
    } else if (phase <= 0.0f) {
        phase = 0.0f;
        a.alpha_step() = pulse_step;
    }
    a.alpha_phase() = phase;
    const uint8_t alpha = static_cast<uint8_t>(trunc_w(phase * 255.0f));
    for (uint32_t i = 0; i < 4; i++) {
        // Only the second colour byte of the centre square's four vertices changes. The frame's
        // eight vertices keep the colour they were built with.
        vertex(r, a, i).colour(1) = alpha;
    }
}

void set_halfword_f8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_halfword_f8);
    const auto [record, value] = r.args<uint32_t, uint16_t>();
    // Writes one halfword 0xF8 bytes into the given record. The goalkeeper's control uses it on
    // the shoot-out state, with 180 or 6 according to its switch.
    r.span<uint16_t>(record + 0xF8, 1)[0] = value;
}

} // namespace

routine_table shootout_control_routines() {
    // Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(bind_controller_by_side),
        US_ROUTINE(take_over_computer_actor),
        US_ROUTINE(get_side_controller),
        US_ROUTINE(read_side_input),
        US_ROUTINE(pulse_aim_marker),
        US_ROUTINE(clear_actor_input),
        US_ROUTINE(move_aim_by_input),
        US_ROUTINE(clamp_keeper_aim_lateral),
        US_ROUTINE(build_aim_marker_vertices),
        US_ROUTINE(set_halfword_f8),
    };
    return {controls_section, table};
}

} // namespace us::match
