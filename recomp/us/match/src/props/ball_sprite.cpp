// The match ball as a camera-facing sprite with a ground shadow, and the landing marker. Each
// frame the sprite follows the ball, turns with its spin as the camera sees it, and copies the
// 32 x 32 picture of its spin frame and view band from the cartridge ROM when that picture
// changed.
#include "us_match/routines.hpp"

#include <cmath>

#include "props_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace props;

// The four objects: the sprite root and its child, the landing marker, the shadow.
constexpr const global<uint32_t>& sprite_root = scene3d::ram::ball_object;
using ram::ball_sprite_child;
constexpr const global<uint32_t>& landing_marker = ram::ball_marker;
using ram::ball_sprite_shadow;
using ram::skip_next_ball_sprite_creation;

using ram::ball_sprite_shown_picture;
// 32 x 32 texels at 4 bits each. Ten such frames make the 5120 bytes of a band, and five bands the
// whole sheet of 25600 bytes.
constexpr uint32_t picture_bytes = 512;
constexpr uint32_t picture_sheet_rom = 0x5048E0;
constexpr uint32_t band_bytes = 5120;
constexpr uint32_t frames_per_band = 10;
constexpr uint32_t view_bands = 5;
using ram::ball_sprite_texture_load;
// The angle unit of the objects' angles per radian, and the rotation routine's degrees to radians.
using ram::ball_sprite_angle_scale;
using os::ram::rotation_degrees_to_radians;

using ram::ball_sprite_child_list;
using ram::ball_sprite_root_list;
using ram::ball_sprite_root_list_pale;
using ram::ball_sprite_root_list_practice;
using ram::ball_sprite_shadow_list;
using ram::landing_marker_list;
constexpr uint8_t pale_ball_condition = 3;
constexpr uint8_t drill_mode = 9;
constexpr uint8_t drill_parked = 1;
constexpr uint8_t even_frames_only = 2;
constexpr uint8_t running_match_scene = 4;
constexpr float parked = 1000.0f;

bool practice_mode(uint8_t mode) { return mode == 4 || mode == 5 || mode == 6 || mode == drill_mode; }

bool ball_parked_for_drill(const routine& r) {
    return kernel::ram::match_mode(r.rdram()) == drill_mode && ram::practice_drill(r.rdram()) == drill_parked;
}

match_ball the_ball(const routine& r) { return r.view<match_ball>(::us::ram::ball_pointer(r.rdram())); }

// Works once: the next create_deferred_scene_objects clears the flag and returns without creating
// anything.
void request_deferred_scene_objects(uint8_t* rdram, recomp_context*) { skip_next_ball_sprite_creation(rdram) = 1; }

scene_object made_object(const routine& r, uint32_t flags, uint32_t list, float scale) {
    const auto o = r.view<scene_object>(new_scene_object(r));
    o.flags() |= flags;
    o.display_list() = list;
    set_scale(o, scale);
    return o;
}

scene_node made_child(const routine& r, uint32_t parent, uint32_t flags, uint32_t list, float scale) {
    const uint32_t addr = new_scene_node(r);
    attach_child(r, parent, addr);
    const auto n = r.view<scene_node>(addr);
    n.flags() |= flags;
    n.display_list() = list;
    set_scale(n, scale);
    return n;
}

void create_deferred_scene_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_deferred_scene_objects);
    if (skip_next_ball_sprite_creation(rdram) != 0) {
        skip_next_ball_sprite_creation(rdram) = 0;
        return;
    }
    // The match condition is tested before the mode, so the pale ball also wins in a practice
    // mode.
    uint32_t list = ball_sprite_root_list;
    if (kernel::ram::match_condition(rdram) == pale_ball_condition) {
        list = ball_sprite_root_list_pale;
    } else if (practice_mode(kernel::ram::match_mode(rdram))) {
        list = ball_sprite_root_list_practice;
    }
    const scene_object root = made_object(r, 0x04088033, list, 0.1f);
    root.hook() = fn::update_ball_sprite.addr.vram;
    root.x() = 0.0f;
    root.y() = 1.4f;
    root.z() = 0.0f;
    set_angles(root, 0.0f, 0.0f, 0.0f);
    // This is the engine's own ball object word, so code outside the sprite, such as the target
    // board's hook in a replay, reads the ball's position through it.
    sprite_root(rdram) = root.addr();
    ball_sprite_child(rdram) = made_child(r, root.addr(), 0x00088052, ball_sprite_child_list, 0.101f).addr();
    // The marker is an object of its own, not a child of the root, so it can lie still while the
    // ball moves.
    const scene_object marker = made_object(r, 0x04080033, landing_marker_list, 0.5f);
    marker.hook() = fn::update_landing_marker.addr.vram;
    marker.x() = parked;
    marker.y() = 0.1f;
    marker.z() = parked;
    set_angles(marker, 0.0f, 0.0f, 0.0f);
    landing_marker(rdram) = marker.addr();
    ball_sprite_shadow(rdram) = made_child(r, root.addr(), 0x00080052, ball_sprite_shadow_list, 0.11f).addr();
}

void free_ball_sprite_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_ball_sprite_objects);
    if (sprite_root(rdram) == 0) {
        return;
    }
    // Freeing the root frees the child and the shadow too; the engine passes over the records
    // the later calls find free.
    for (const global<uint32_t>* word : {&sprite_root, &ball_sprite_child, &landing_marker, &ball_sprite_shadow}) {
        free_object(r, (*word)(rdram));
    }
    // The words are cleared only after the last free, which still reads them. A zero root then
    // makes a second call return at once.
    for (const global<uint32_t>* word : {&sprite_root, &ball_sprite_child, &landing_marker, &ball_sprite_shadow}) {
        (*word)(rdram) = 0u;
    }
}

float table_angle(const routine& r, float y, float x) { return r.call<float>(engine::fn::atan2_by_table, y, x); }

// Turns the sprite's roll to the ball's spin as seen from the eye and stores the view angle.
void orient_ball_sprite(const routine& r, const scene_object& root, const match_ball& ball) {
    // The three eye words are paired with the root's x, z and y, in that order. From them come the
    // azimuth and the elevation of the eye as seen from the ball.
    const uint32_t eye = gfx2d::ram::camera_eye;
    const float dx = load<float>(r.rdram(), eye) - root.x();
    const float d4 = load<float>(r.rdram(), eye + 4) - root.z();
    const float d8 = load<float>(r.rdram(), eye + 8) - root.y();
    const float az = table_angle(r, -d4, dx);
    const float el = table_angle(r, d8, std::sqrt(dx * dx + d4 * d4));
    const float p = ball.spin_p();
    const float q = ball.spin_q();
    const float sq = console_sin(r, q);
    // The spin axis as a unit vector, with spin_q its angle from the vertical and spin_p its
    // heading, turned by the azimuth so that it is expressed relative to the eye.
    const float a = -sq * console_cos(r, p - az);
    const float b = console_cos(r, q);
    const float c = sq * console_sin(r, p - az);
    const double k = ball_sprite_angle_scale(r.rdram());
    // Tilts the axis by the elevation, which leaves ox along the line of sight and oy and c in the
    // plane of the picture. With q 0 and a level eye, ox is 0 and oy is 1, so roll and view angle
    // are both 0.
    const auto turn = static_cast<float>(-static_cast<double>(el) * k * rotation_degrees_to_radians(r.rdram()));
    const float ct = console_cos(r, turn);
    const float st = console_sin(r, turn);
    const float ox = a * ct - b * st;
    const float oy = a * st + b * ct;
    root.word_68_float() = static_cast<float>(static_cast<double>(table_angle(r, c, oy)) * k);
    const auto view = static_cast<float>(static_cast<double>(table_angle(r, std::fabs(ox), std::sqrt(oy * oy + c * c))) * k);
    ball.view_angle() = trunc_w(view);
    // The view angle uses the size of ox, so both signs share one set of pictures. A negative ox
    // is told apart by the mirror flag and half a turn of roll.
    if (ox < 0.0f) {
        ball.sprite_mirrored() = 1;
        root.word_68_float() = root.word_68_float() - 180.0f;
    } else {
        ball.sprite_mirrored() = 0;
    }
}

// Five view bands from the side (0) to the top (4).
uint32_t view_band(const routine& r, int32_t v) {
    // Bands are 18 degrees wide: 17 gives 0, 18 gives 1, 89 gives 4, and 100 folds back to 80 and
    // gives 4. Exactly 90 needs its own case, because 90 / 18 is 5, one past the last band.
    const int32_t band = v < 90 ? v / 18 : v == 90 ? 4 : (180 - v) / 18;
    r.require_index(static_cast<uint32_t>(band), view_bands, "ball view band");
    return static_cast<uint32_t>(band);
}

uint32_t select_ball_sprite_frame(const routine& r, const match_ball& ball) {
    const bool halted = match_halted(r);
    const bool replay = replaying(r);
    const uint16_t h = ball.spin_frame();
    const bool mirrored = ball.sprite_mirrored() != 0;
    uint16_t f = h;
    if (halted) {
        if (replay) {
            f = h & 0x7FFF;
            // In a halted replay the top bit of the stored frame tells whether the ball was
            // mirrored. If that differs from the present view, the frame order is reversed: 0x8003
            // seen unmirrored becomes 7, and 0 becomes 10, which the remainder below turns back
            // into 0.
            if (((h & 0x8000) != 0) != mirrored) {
                f = static_cast<uint16_t>(10 - f);
            }
        }
    } else if (!replay) {
        const auto step = static_cast<uint32_t>(ball.spin_step().get());
        const auto phase = static_cast<uint32_t>(ball.spin_phase().get());
        // A mirrored ball runs through its frames the other way. The sum is done unsigned so that
        // the phase wraps instead of overflowing.
        ball.spin_phase() = static_cast<int32_t>(mirrored ? phase + step : phase - step);
        // Read again after the phase is written, so that a change the write makes to the frame
        // counts at once.
        f = ball.spin_frame();
    }
    // Byte offset into the sheet: band 2 with frame 13 gives 2 * 5120 + 3 * 512 = 11776.
    return view_band(r, ball.view_angle()) * band_bytes + (f % frames_per_band) * picture_bytes;
}

void update_ball_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_ball_sprite);
    const scene_object root = r.arg<scene_object>();
    const match_ball ball = the_ball(r);
    const bool drill = ball_parked_for_drill(r);
    if (drill) {
        const match_figure f = r.at(::us::ram::match_figures, 1);
        const float t = f.target_angle();
        // While parked, the ball is held far below the ground, 5 units from figure 1 along its
        // target angle, and the contact lock is renewed on each run.
        ball.pos_y() = -1000.0f;
        ball.pos_z() = f.pos_z() + 5.0f * console_cos(r, t);
        ball.pos_x() = f.pos_x() + 5.0f * console_sin(r, t);
        ball.contact_lock() = 10;
    }
    // In a halt or a replay the root keeps the position it has, but the roll and the picture are
    // still worked out below.
    if (!match_halted(r) && !replaying(r)) {
        root.x() = ball.pos_x().get();
        root.y() = ball.pos_y().get();
        root.z() = ball.pos_z().get();
    }
    orient_ball_sprite(r, root, ball);
    const uint32_t offset = select_ball_sprite_frame(r, ball);
    if (offset != ball_sprite_shown_picture(rdram)) {
        const bool odd_frame = (game_state::current(r).match_frame_counter() & 1) != 0;
        // With this setting the copy is skipped on odd frames of the running match; a halted match
        // copies on any frame.
        const bool held_back = ::us::ram::camera_distance_setting(rdram) == even_frames_only && odd_frame && !match_halted(r);
        if (!held_back) {
            kernel::ram::overlay_dma_busy(rdram) = 1;
            r.call(kernel::fn::dma_rom_to_ram, picture_sheet_rom + offset, ball_picture_buffer, picture_bytes);
            kernel::ram::overlay_dma_busy(rdram) = 0;
        }
        ball_sprite_shown_picture(rdram) = offset;
    }
    // The load list is written on each run, also when the picture has not changed.
    list_writer w(r, ball_sprite_texture_load, 7 * 8);
    w.put(indexed_picture_load(ball_picture_buffer, true));
    const auto shadow = r.view<scene_node>(ball_sprite_shadow(rdram));
    // The shadow's height is relative to the root, so the ball's height is taken off again: at y
    // 12.4 the offset is -12.3, which comes to 0.1 above the ground. The drill's 4000 moves the
    // shadow out of sight instead.
    shadow.y() = drill ? 4000.0f : 0.1f - root.y();
}

void update_landing_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_landing_marker);
    const scene_object marker = r.arg<scene_object>();
    const bool landing_known = (the_ball(r).flags_a() & 1u) != 0;
    // The marker stays where it is only while a landing is known, no replay runs and the match
    // scene is on. If one of these fails, it is parked far away and turned to suit the camera
    // view.
    if (landing_known && !replaying(r) && scene3d::ram::scene_number(rdram) == running_match_scene) {
        return;
    }
    marker.word_64_float() = ::us::ram::camera_view_setting(rdram) != 0 ? 270.0f : 180.0f;
    marker.x() = parked;
    marker.z() = parked;
}

} // namespace

routine_table ball_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_ball_sprite),       US_ROUTINE(update_landing_marker),
        US_ROUTINE(request_deferred_scene_objects), US_ROUTINE(create_deferred_scene_objects),
        US_ROUTINE(free_ball_sprite_objects),
    };
    return {match_control_section, table};
}

} // namespace us::match
