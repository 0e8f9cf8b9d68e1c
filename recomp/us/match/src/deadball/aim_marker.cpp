// The kick aim marker of the dead-ball module (section 6): a base object at the ball turned to
// the aim, drawing a team-coloured translucent quad and a textured arrow built each frame; an
// elevation object under it tilted by the aim elevation; and an aim line on the pitch map from
// the restart spot to where the aim leaves the pitch. The marker keeps its size on screen.
#include <cmath>
#include <utility>
#include <vector>

#include "deadball_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/scene_object.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace deadball;

// Zero while there is no line object; freed together with the other two by
// free_three_held_scene_objects.
constexpr global<uint32_t> pitch_map_aim_line{0x802DC5C0};
// Two 16-colour palettes of the arrow; entry 0 of each transparent.
constexpr uint32_t aim_marker_palette = 0x802DC5C4;
// Two palettes of 16. store_team_value_by_bcd_index bounds its power so as to stay inside these 32
// entries.
constexpr uint32_t palette_entries = 32;
// Per frame buffer: the quad's four vertices, the arrow's seven and the base object's list.
using ram::aim_marker_arrow_block, ram::aim_marker_arrow_vertices, ram::aim_marker_list_bytes,
    ram::aim_marker_list_write, ram::aim_marker_lists, ram::aim_marker_quad_block, ram::aim_marker_quad_vertices;
constexpr uint32_t vertex_bytes = 16;
// The game data the marker's lists use (loaded with the match).
constexpr uint32_t arrow_texture_a = 0x8021F140;
constexpr uint32_t arrow_texture_b = 0x8021ED40;

constexpr uint32_t marker_shown = 0x4;
// Set when the aim direction is already decided: the set-up then leaves both the direction and the
// marker size as they are, apart from wrapping the angle.
constexpr uint32_t direction_given = 0x20;
// A mask of three bits, any one of which hides the marker.
constexpr uint32_t hidden_states = 0x200000C;
constexpr uint8_t replay_hud = 3;
// Power 19 maps to entry 1 * 16 + 9 + 6 = 31, the last one of the two palettes.
constexpr uint16_t highest_power = 19;

// The low bit chooses which of the two vertex and list blocks this frame writes.
uint32_t frame_index(const routine& r) {
    return static_cast<uint16_t>(r.view<game_state>(game_state_addr).frame_buffer_half().get()) & 1u;
}

// Hiding frees nothing: the per-frame hooks move their objects far out of view while this is false
// and bring them back when it turns true.
bool marker_visible(const routine& r) {
    return (ball(r).flags_b() & marker_shown) != 0 && ram::hud_mode(r.rdram()) != replay_hud &&
           (ram::match_state_flags(r.rdram()) & hidden_states) == 0;
}

bool on_side_0(const match_figure& kicker) { return kicker.team() == ::us::ram::team_records.address_of(0); }

void set_scale(const scene_object& o, float s) {
    o.scale_x() = s;
    o.scale_y() = s;
    o.scale_z() = s;
}
void zero_rotation(const scene_object& o) {
    o.word_60_float() = 0.0f;
    o.word_64_float() = 0.0f;
    o.word_68_float() = 0.0f;
}

// A full scene pool gives 0: that part of the marker is left out and its word stays 0, as the
// practice and shoot-out markers do; the kick still gets its direction.
uint32_t new_object(const routine& r) { return r.call(scene3d::fn::create_scene_object); }

void free_held(const routine& r, uint32_t object) {
    if (object != 0) {
        r.call(scene3d::fn::free_scene_object, object);
    }
}

// The elevation object's word stands for the whole marker: when it is zero, nothing is freed. All
// three words are zeroed afterwards, so a second call does nothing and the next set-up can build a
// new marker.
void free_three_held_scene_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, scene3d::fn::free_three_held_scene_objects);
    if (ram::aim_elevation_object(rdram) == 0) {
        return;
    }
    free_held(r, ram::aim_elevation_object(rdram));
    free_held(r, ram::aim_marker_base(rdram));
    free_held(r, pitch_map_aim_line(rdram));
    ram::aim_elevation_object(rdram) = 0;
    ram::aim_marker_base(rdram) = 0;
    pitch_map_aim_line(rdram) = 0;
}

// Scales the marker with the distance d from the eye to the view target. With s / k = 100 / d the
// expression comes down to size * d / reference: at the reference distance the scale is the marker
// size itself, and at twice that distance a size of 0.07 becomes 0.14.
void get_marker_screen_scale(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_marker_screen_scale);
    const uint16_t now = r.view<game_state>(game_state_addr).frame_counter();
    // The elevation object and the base both ask in the same frame, and the second gets the stored
    // value. A change of aim_marker_size after the first call therefore shows from the next frame.
    if (s6::ram::aim_scale_frame(rdram) == now) {
        r.ret(s6::ram::aim_cached_scale(rdram).get());
        return;
    }
    const match_camera c = cam(r);
    const float dx = c.view_target_x() - c.eye_x();
    const float dy = c.view_target_y() - c.eye_y();
    const float dz = c.view_target_z() - c.eye_z();
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    s6::ram::aim_scale_frame(rdram) = now;
    const float t = r.call<float>(engine::fn::atan2_by_table, 100.0f, d);
    const double s = r.call<float>(os::fn::sinf, t);
    const double k = r.call<float>(os::fn::cosf, t);
    const double scale = (100.0 * double(ram::aim_marker_size(rdram))) / ((s6::ram::aim_scale_reference(rdram) - double(d)) * s / k + 100.0);
    s6::ram::aim_cached_scale(rdram) = static_cast<float>(scale);
    r.ret(static_cast<float>(scale));
}

float screen_scale(const routine& r) { return r.call<float>(fn::get_marker_screen_scale); }

// The elevation object's hook. A hidden marker is lifted to y = 2000 rather than removed, so its
// word stays valid.
void update_aim_elevation_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_aim_elevation_object);
    const scene_object o = r.arg<scene_object>();
    set_scale(o, screen_scale(r));
    o.y() = marker_visible(r) ? 0.0f : 2000.0f;
}

// One 16-byte display-list vertex: s16 x, y, z, u16 flag, s16 s, t, u8 r, g, b, a.
struct vertex {
    // A reference, so a vertex must not outlive the routine object it was made from.
    const routine& r;
    uint32_t addr;
    mem_ref<int16_t> x() const { return r.span<int16_t>(addr, 1)[0]; }
    mem_ref<int16_t> y() const { return r.span<int16_t>(addr + 2, 1)[0]; }
    mem_ref<int16_t> z() const { return r.span<int16_t>(addr + 4, 1)[0]; }
    void colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) const {
        const mem_span<uint8_t> c = r.span<uint8_t>(addr + 12, 4);
        c[0] = red;
        c[1] = green;
        c[2] = blue;
        c[3] = alpha;
    }
};
// Block of the frame first, then 16 bytes per vertex; the same layout holds for the arrow.
vertex quad_vertex(const routine& r, uint32_t frame, uint32_t i) {
    return {r, aim_marker_quad_vertices + aim_marker_quad_block * frame + vertex_bytes * i};
}
vertex arrow_vertex(const routine& r, uint32_t frame, uint32_t i) {
    return {r, aim_marker_arrow_vertices + aim_marker_arrow_block * frame + vertex_bytes * i};
}

// Needs aim_elevation_object to be stored already, since that object is attached here as a child.
// Places the base at the ball and fills in the vertex data that does not change;
// draw_aim_marker_base adds the rest each frame.
void create_aim_marker_base(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_aim_marker_base);
    const match_figure kicker = r.arg<match_figure>();
    const uint32_t object = new_object(r);
    ram::aim_marker_base(rdram) = object;
    if (object == 0) {
        return;
    }
    r.call(scene3d::fn::attach_child_object, object, ram::aim_elevation_object(rdram).get());
    const scene_object o = r.view<scene_object>(object);
    // A starting value: the hook points it at the current frame's list before that list is used.
    o.display_list() = aim_marker_lists;
    o.hook() = fn::draw_aim_marker_base.addr.vram;
    zero_rotation(o);
    o.flags() |= 0x040A2052u;
    const match_ball b = ball(r);
    o.z() = b.pos_z().get();
    o.x() = b.pos_x().get();
    // A non-zero team byte gives a red quad, zero a blue one, both at alpha 24 of 255.
    const bool red = r.view<team_record>(kicker.team()).byte(0x08) != 0;
    // Both frames' blocks are filled, because the hook rewrites just y and z of vertex 0 and z of
    // vertex 1. Vertices 2 and 3 stay at 200 to either side of the base's origin.
    for (uint32_t frame = 0; frame < 2; frame++) {
        for (uint32_t i = 0; i < 4; i++) {
            quad_vertex(r, frame, i).colour(red ? 0xC0 : 0, 0, red ? 0 : 0xC0, 24);
        }
        quad_vertex(r, frame, 0).x() = 0;
        quad_vertex(r, frame, 1).x() = 0;
        quad_vertex(r, frame, 1).y() = 0;
        for (const auto& [i, x] : {std::pair<uint32_t, int16_t>{2, 200}, {3, -200}}) {
            const vertex v = quad_vertex(r, frame, i);
            v.x() = x;
            v.y() = 0;
            v.z() = 0;
        }
    }
}

// Makes the line object with fixed depth and thickness. Its position, roll and length come from
// update_pitch_map_aim_line; the x scale of 0.042 matches a map length of 43 there.
void create_pitch_map_aim_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_pitch_map_aim_line);
    const uint32_t object = new_object(r);
    pitch_map_aim_line(rdram) = object;
    if (object == 0) {
        return;
    }
    const scene_object o = r.view<scene_object>(object);
    o.display_list() = ram::aim_line_list;
    o.hook() = fn::update_pitch_map_aim_line.addr.vram;
    o.flags() |= 0x040220D2u;
    zero_rotation(o);
    o.z() = -500.0f;
    o.scale_x() = 0.042f;
    o.scale_y() = 0.05f;
    o.scale_z() = 1.0f;
}

// Sets up the marker once: a stored elevation object makes later calls return at once, leaving
// colours and aim alone. Otherwise it creates the objects, fills the arrow's palettes from the
// team's colours and picks a first direction and size from the play phase, unless a direction is
// already given. Palettes and direction are set even when no object could be made.
void func_801F77C8_ovl_2AD1E0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F77C8_ovl_2AD1E0);
    const match_figure kicker = r.arg<match_figure>();
    if (ram::aim_elevation_object(rdram) != 0) {
        return;
    }
    const match_ball b = ball(r);
    b.flags_b() |= marker_shown;
    // 20 degrees in radians, the same tilt as the 20.0 given to the elevation object below.
    ram::aim_elevation(rdram) = 0.34906584f;
    // The base hangs the elevation object from itself and the marker is freed by the elevation
    // object's word: without it neither of the others is made (the next call tries again).
    const uint32_t elevation = new_object(r);
    if (elevation != 0) {
        const scene_object e = r.view<scene_object>(elevation);
        e.display_list() = ram::aim_elevation_list;
        e.hook() = fn::update_aim_elevation_object.addr.vram;
        e.flags() |= 0x04082052u;
        e.word_60_float() = 20.0f;
        e.word_64_float() = 180.0f;
        e.word_68_float() = 0.0f;
        // Must be stored before the base is created, which reads it to attach its child.
        ram::aim_elevation_object(rdram) = elevation;
        r.call(fn::create_aim_marker_base, kicker.addr());
        r.call(fn::create_pitch_map_aim_line);
    }
    const uint32_t table = on_side_0(kicker) ? s6::ram::aim_team_colours_0 : s6::ram::aim_team_colours_1;
    const mem_span<uint16_t> colours = r.span<uint16_t>(table, 32);
    const mem_span<uint16_t> palette = r.span<uint16_t>(aim_marker_palette, palette_entries);
    for (uint32_t p = 0; p < 2; p++) {
        palette[16 * p] = 0;
        for (uint32_t i = 1; i < 16; i++) {
            // Colours move up by one to leave entry 0 clear: colour 0 goes to entry 1 and colour
            // 16 to entry 17. The last colour of each row of 16 is not used.
            palette[16 * p + i] = colours[16 * p + i - 1].get();
        }
    }
    // A reference into game memory: the assignments below change the aim direction itself.
    const mem_ref<float> direction = ram::aim_direction(rdram);
    if ((b.flags_b() & direction_given) == 0) {
        switch (play_phase(r)) {
        case 3:
            ram::aim_marker_size(rdram) = 0.07f;
            // Angle 0 points to plus z, so the aim starts towards the opposite half from the
            // ball's.
            direction = b.pos_z() > 0.0f ? pi_f : 0.0f;
            break;
        case 4: {
            ram::aim_marker_size(rdram) = 0.07f;
            const recomp::StackFrame local(ctx, 8);
            // Aims at the middle of the end on the ball's own side, at z = 400 or -400 and x = 0.
            // The scratch frame just receives the call's output; the returned angle is what
            // counts.
            direction = r.call<float>(fn::get_angle_and_distance_to_point, b.pos_z().get(), b.pos_x().get(),
                                      b.pos_z() > 0.0f ? 400.0f : -400.0f, 0.0f, local.addr());
            break;
        }
        case 5:
        case 6:
        case 7:
        case 8: {
            ram::aim_marker_size(rdram) = play_phase(r) == 5 || play_phase(r) == 8 ? 0.036f : 0.07f;
            const team_record opponents = r.view<team_record>(r.view<team_record>(kicker.team()).opponent_team());
            // May go past a full turn; the wrap after the switch brings it back, for example 4.0 +
            // pi = 7.14 to 0.86.
            direction = opponents.reference_ball_angle() + pi_f;
            break;
        }
        default:
            break;
        }
    }
    direction = r.call<float>(fn::wrap_angle_0_2pi, direction.get());
    if (ram::aim_marker_base(rdram) != 0) {
        r.view<scene_object>(ram::aim_marker_base(rdram)).word_64_float() =
            static_cast<float>(s6::ram::aim_initial_yaw_offset(rdram) + s6::ram::aim_initial_yaw_factor(rdram) * double(direction.get()));
    }
}

// The base's hook, run each frame: it turns the base to the aim, reshapes the quad and the arrow
// for the current elevation, and writes a new display list into this frame's block.
void draw_aim_marker_base(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_aim_marker_base);
    const scene_object o = r.arg<scene_object>();
    o.word_64_float() = static_cast<float>(s6::ram::aim_yaw_factor(rdram) * double(ram::aim_direction(rdram).get()));
    const float e = ram::aim_elevation(rdram);
    // c holds the sine and s the cosine. At 20 degrees they are 547 and 1503, and h is 751.
    const int32_t c = trunc_w(r.call<float>(os::fn::sinf, e) * 1600.0f);
    const int32_t s = trunc_w(r.call<float>(os::fn::cosf, -e) * 1600.0f);
    const int32_t h = s / 2;
    const uint32_t frame = frame_index(r);
    // Vertex 0 is the raised far tip and vertex 1 the ground point below it, so the quad's height
    // follows the elevation.
    quad_vertex(r, frame, 0).y() = static_cast<int16_t>(c);
    quad_vertex(r, frame, 0).z() = static_cast<int16_t>(s);
    quad_vertex(r, frame, 1).z() = static_cast<int16_t>(s);
    arrow_vertex(r, frame, 2).z() = static_cast<int16_t>(s);
    // The arrow's tip, vertex 2, lies at the full reach; these four lie at half of it, where its
    // two textured parts meet.
    for (const uint32_t i : {0u, 1u, 3u, 6u}) {
        arrow_vertex(r, frame, i).z() = static_cast<int16_t>(h);
    }
    const uint32_t list = aim_marker_lists + aim_marker_list_bytes * frame;
    o.display_list() = list;
    aim_marker_list_write(rdram) = list;
    set_scale(o, screen_scale(r));
    o.y() = marker_visible(r) ? 0.0f : -1000.0f;
    const uint32_t arrow = aim_marker_arrow_vertices + aim_marker_arrow_block * frame;
    // Sent twice, once after each of the two arrow textures.
    const uint32_t tiles[][2] = {
        {0xF5500000, 0x07094260}, {0xE6000000, 0}, {0xF3000000, 0x071FF200},
        {0xE7000000, 0},          {0xF5400800, 0x00094260}, {0xF2000000, 0x000FC07C},
    };
    std::vector<std::pair<uint32_t, uint32_t>> commands;
    // The count of the commands below: 2 + 6 + 9 + 6 + 6. They take 232 bytes, and the list must
    // fit in aim_marker_list_bytes because the other frame's list begins there.
    commands.reserve(29);
    commands.emplace_back(0xDE000000, ram::aim_arrow_setup_list);
    commands.emplace_back(0xFD500000, arrow_texture_a);
    for (const auto& t : tiles) {
        commands.emplace_back(t[0], t[1]);
    }
    commands.emplace_back(0x01003006, arrow);
    commands.emplace_back(0x05040200, 0);
    commands.emplace_back(0xFD100000, aim_marker_palette);
    commands.emplace_back(0xE8000000, 0);
    commands.emplace_back(0xF5000100, 0x07000000);
    commands.emplace_back(0xE6000000, 0);
    commands.emplace_back(0xF0000000, 0x0703C000);
    commands.emplace_back(0xE7000000, 0);
    commands.emplace_back(0xFD500000, arrow_texture_b);
    for (const auto& t : tiles) {
        commands.emplace_back(t[0], t[1]);
    }
    // 0x30 is three vertices of 16 bytes, so this part starts at arrow vertex 3.
    commands.emplace_back(0x01004008, arrow + 0x30);
    commands.emplace_back(0x06040200, 0x00060002);
    commands.emplace_back(0xDE000000, ram::aim_quad_setup_list);
    commands.emplace_back(0x01004008, aim_marker_quad_vertices + aim_marker_quad_block * frame);
    commands.emplace_back(0x06000204, 0x00000206);
    commands.emplace_back(0xDF000000, 0);
    const mem_span<uint32_t> words = r.span<uint32_t>(list, 2 * static_cast<uint32_t>(commands.size()));
    for (size_t i = 0; i < commands.size(); i++) {
        words[2 * i] = commands[i].first;
        words[2 * i + 1] = commands[i].second;
    }
    // Leaves the write pointer just past the last command.
    aim_marker_list_write(rdram) = list + 8 * static_cast<uint32_t>(commands.size());
}

// Takes z, then x. The pitch's long axis runs across the map: z = 509 gives -43, and x = 351 gives
// -91 - 29 = -120.
void project_to_pitch_map_flat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::project_to_pitch_map_flat);
    const auto [p, q, first, second] = r.args<float, float, uint32_t, uint32_t>();
    r.span<float>(first, 1)[0] = p * -0.08447938f;
    r.span<float>(second, 1)[0] = -91.0f - q * 0.08262108f;
}

// Same arguments and outputs as the flat version, so the caller can swap them, but here x runs
// across the map and z up and down it. The width shrinks along z: x = 351 lies 41 units from the
// middle at z = -509 and 30 at z = 509. The second result is cut to a whole number before the
// shift by 84.
void project_to_pitch_map_tilted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::project_to_pitch_map_tilted);
    const auto [p, q, first, second] = r.args<float, float, uint32_t, uint32_t>();
    r.span<float>(first, 1)[0] = -(((509.0f - p) * 0.021611003f + 60.0f) * q * 0.0014245014f);
    const auto numerator = static_cast<float>(s6::ram::aim_tilted_numerator(rdram) * double(p));
    const auto denominator = static_cast<float>(s6::ram::aim_tilted_denominator(rdram) + double(p) * 0.707106);
    r.span<float>(second, 1)[0] = float(trunc_w(numerator / denominator) - 84);
}

// Finds where the aim from the restart spot crosses the pitch edge, by comparing the direction
// with the angles to the four corners. Expects the direction in 0 to 2 pi, as the set-up leaves
// it. From the centre, 0.5 is below the first corner's angle of about 0.60, so the line ends at z
// = 509, x = 278.
void intersect_aim_with_pitch_edge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::intersect_aim_with_pitch_edge);
    const auto [z_out, x_out] = r.args<uint32_t, uint32_t>();
    const match_ball b = ball(r);
    const float z0 = float(b.restart_z().get());
    const float x0 = float(b.restart_x().get());
    const float d = ram::aim_direction(rdram);
    // The tangent of the aim: units of x gained per unit of z.
    const float k = r.call<float>(os::fn::sinf, d) / r.call<float>(os::fn::cosf, d);
    const auto corner = [&](float z, float x) { return r.call<float>(fn::get_angle_to_point, z0, x0, z, x); };
    // The corners lie 2 units outside the edges used below. Seen from inside the pitch, their
    // angles rise from a1 to a4.
    const float a1 = corner(511.0f, 353.0f);
    const float a2 = corner(-511.0f, 353.0f);
    const float a3 = corner(-511.0f, -353.0f);
    const float a4 = corner(511.0f, -353.0f);
    float z = 0.0f;
    float x = 0.0f;
    if (a1 <= d && d < a2) {
        x = 351.0f;
        z = z0 + (351.0f - x0) / k;
    } else if (a2 <= d && d < a3) {
        z = -509.0f;
        // This edge's sector runs through angle 0, so it has two ends: d at or above a4, or below
        // a1. The earlier branches have already taken everything from a1 to a3.
        x = x0 - (z0 + 509.0f) * k;
    } else if (d < a3 || d >= a4) {
        z = 509.0f;
        x = x0 + (509.0f - z0) * k;
    } else {
        x = -351.0f;
        z = z0 - (x0 + 351.0f) / k;
    }
    r.span<float>(z_out, 1)[0] = z;
    r.span<float>(x_out, 1)[0] = x;
}

// The line object's hook: projects the restart spot and the edge point onto the map, then sets the
// object at the first, rolled and stretched to reach the second. While paused or hidden it waits
// at x = 1000.
void update_pitch_map_aim_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_pitch_map_aim_line);
    const scene_object o = r.arg<scene_object>();
    if (scene3d::ram::pause_flag(rdram) != 0 || !marker_visible(r)) {
        o.x() = 1000.0f;
        return;
    }
    // Eight floats: the edge point in z and x, its map place, the restart spot's map place, and
    // the angle and distance between the two.
    const recomp::StackFrame local(ctx, 32);
    const uint32_t edge = local.addr();
    r.call(fn::intersect_aim_with_pitch_edge, edge, edge + 4);
    const mem_span<float> e = r.span<float>(edge, 6);
    // Both projections take the same arguments, so the view setting just picks the address to
    // call.
    const recomp::fn_addr project =
        ram::camera_view_setting(rdram) == 0 ? fn::project_to_pitch_map_flat.addr : fn::project_to_pitch_map_tilted.addr;
    const match_ball b = ball(r);
    r.call(project, e[0].get(), e[1].get(), edge + 8, edge + 12);
    r.call(project, float(b.restart_z().get()), float(b.restart_x().get()), edge + 16, edge + 20);
    const float pa = e[2];
    const float pb = e[3];
    const float sa = e[4];
    const float sb = e[5];
    r.call(fn::get_angle_and_distance_to_point, sa, sb, pa, pb, edge + 24);
    const mem_span<float> al = r.span<float>(edge + 24, 2);
    o.x() = sa;
    o.y() = ram::pitch_map_y(rdram) + sb;
    o.word_68_float() = static_cast<float>(s6::ram::aim_line_roll_factor(rdram) * double(al[0].get()));
    // Turns map units into object scale: a length of 43 gives 0.042.
    o.scale_x() = 0.0009767442f * al[1];
}

// Lights the arrow entry for one step of kick power in the colour of the kicker's side,
// overwriting the one copied at set-up.
void store_team_value_by_bcd_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_team_value_by_bcd_index);
    const auto [kicker, v] = r.args<match_figure, uint16_t>();
    // The callers stop at 19: a larger count would light an entry past the two palettes.
    if (v > highest_power) {
        return;
    }
    // Ten steps per palette, in entries 6 to 15: power 0 goes to 6, 9 to 15, 10 to 22 and 19 to
    // 31. Entries 0 to 5 of each palette are left alone.
    const uint32_t index = (v / 10u) * 16u + v % 10u + 6u;
    const uint32_t table = on_side_0(kicker) ? s6::ram::aim_power_colours_0 : s6::ram::aim_power_colours_1;
    r.span<uint16_t>(aim_marker_palette, palette_entries)[index] = r.span<uint16_t>(table + 2u * v, 1)[0].get();
}

} // namespace

// The first entry belongs to the scene3d address names, hence its own macro; the others use this
// module's. A hook set by address above has its body in this list too.
routine_table aim_marker_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(scene3d, free_three_held_scene_objects),
        US_ROUTINE(get_marker_screen_scale),
        US_ROUTINE(draw_aim_marker_base),
        US_ROUTINE(create_aim_marker_base),
        US_ROUTINE(update_aim_elevation_object),
        US_ROUTINE(func_801F77C8_ovl_2AD1E0),
        US_ROUTINE(store_team_value_by_bcd_index),
        US_ROUTINE(intersect_aim_with_pitch_edge),
        US_ROUTINE(project_to_pitch_map_tilted),
        US_ROUTINE(project_to_pitch_map_flat),
        US_ROUTINE(update_pitch_map_aim_line),
        US_ROUTINE(create_pitch_map_aim_line),
    };
    return {dead_ball_section, table};
}

} // namespace us::match
