// Sprite callbacks and steps the screens of groups R, U and V name from their sprite data: the
// blink the highlights read, tints and images, the edited name's text, the player's plate, and
// two 3D team models that stand on two sprites and show whatever teams the shown-team bytes hold.
#include "us_screens/routines.hpp"

#include <bit>
#include <cstdint>

#include "menu_template.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s48 {
namespace {

using menu_template::item_of;

// Dresses sprites handed over by their callers: small routines write a colour, image word or
// plate, picking it from game state bytes or from the sprite's own item parameter. The pulse pair
// shares one pulse record, which is set up once and then stepped into the blink byte. For the
// models, the create step files its object under the sprite's item number and hands over to the
// frame step, which finds the object there again. The functions are local to this file, and the
// routine table at the end is what gives them to the outside.
constexpr uint32_t name_text_element = game_state_addr + 0x2A174;
// The bits of the float 0.009: exponent field 0x78 gives 2^-7, and 1.152 / 128 = 0.009. Kept as
// bits so the scale is exact.
constexpr uint32_t model_scale_bits = 0x3C1374BC;

// Fills the record that step_blink_pulse advances, so it has to run before the first step.
void start_blink_pulse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_blink_pulse);
    r.call(fn::init_colour_pulse, ram::blink_pulse, uint8_t{0}, uint8_t{4}, uint8_t{12});
    r.ret(0);
}

// Each call advances the pulse by one step, so the blink rate depends on this running once per
// frame. Readers take the stored byte and do not step the pulse themselves.
void step_blink_pulse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_blink_pulse);
    ram::editor_blink(rdram) = r.call<uint8_t>(fn::step_colour_pulse, ram::blink_pulse);
    r.ret(0);
}

// A mode other than 1 or 5 leaves the colour the sprite already has.
void tint_by_match_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tint_by_match_mode);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint8_t mode = kernel::ram::match_mode(rdram);
    if (mode == 1) {
        r.call(engine::fn::set_sprite_rgb, sprite, uint8_t{64}, uint8_t{208}, uint8_t{48});
    } else if (mode == 5) {
        r.call(engine::fn::set_sprite_rgb, sprite, uint8_t{48}, uint8_t{88}, uint8_t{255});
    }
    r.ret(0);
}

void set_current_code_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_current_code_icon);
    r.call(fn::set_sprite_code_icon, r.arg<uint32_t>(), screens::ram::shown_code(rdram).get());
    r.ret(0);
}

// The bands of `rating_band`: below 34, 34-65, 66 and above.
void set_rating_band_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_rating_band_image);
    const uint8_t rating = screens::ram::shown_rating(rdram);
    // The image addresses do not rise with the bands: 33 takes ...9F58, 34 and 65 take ...9F70,
    // and 66 takes ...9F40.
    r.arg<sprite_record>().image_word() = rating < 34 ? 0x802B9F58u : rating < 66 ? 0x802B9F70u : 0x802B9F40u;
    r.ret(0);
}

// Returns the image word as well as storing it, where the other image routines here return 0.
void set_image_from_team_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_image_from_team_table);
    const auto [s, index] = r.args<sprite_record, uint8_t>();
    const uint32_t image = r.at(ram::team_table_images, index);
    s.image_word() = image;
    r.ret(image);
}

void set_image_by_index_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_image_by_index_byte);
    const sprite_record s = r.arg<sprite_record>();
    // The item parameter is 16 bits wide and only its low byte is the index, so 0x0103 would pick
    // entry 3. The image returned by the call is dropped.
    r.call(fn::set_image_from_team_table, s.addr(), static_cast<uint8_t>(item_of(r, s)));
    r.ret(0);
}

void init_name_text_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_name_text_element);
    r.call(fn::init_text_element_at, name_text_element, screens::ram::entered_name.addr, 70u, 46u, 7u);
}

// By the group's display selector: 1 the player's own plate, 0 and 3 the squad's team plate.
void show_edit_player_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_edit_player_plate);
    const uint32_t sprite = r.arg<uint32_t>();
    // Any other path, including the 2 that confirm_path also accepts, leaves the sprite as it was.
    switch (ram::group_r_path(rdram).get()) {
    case 1:
        r.call(frontend::shared::fn::show_player_plate, sprite, screens::ram::picked_team_id(rdram).get(),
               screens::ram::name_target_player(rdram).get());
        break;
    case 0:
    case 3:
        r.call(frontend::shared::fn::apply_team_plate_to_sprite, sprite, screens::ram::shown_squad_team_id(rdram).get());
        break;
    default:
        break;
    }
    r.ret(0);
}

// Both team models: a fresh model block, the base detail, and the camera at the origin looking
// along -z with +y up.
void setup_model_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_model_view);
    r.call(gfx2d::fn::set_colour_scale, uint8_t{255}, uint8_t{255}, uint8_t{255});
    scene3d::ram::body_block(rdram) = 0;
    r.call(scene3d::fn::reset_model_instances);
    r.call(scene3d::fn::load_model_file_457);
    r.call(scene3d::fn::set_base_lod_level, 0);
    r.call(scene3d::fn::set_camera_lookat, 0u, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
}

// The team byte is read as signed, so 0xFF comes out as -1 and not 255. Both the create and the
// frame step go through here and so agree on the value.
int32_t shown_team(const routine& r, uint32_t n) {
    return static_cast<int8_t>(r.at(ram::shown_team_ids, n).get());
}

void create_team_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_team_model);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // One number from the sprite data selects both the shown-team byte and the object slot, so two
    // model sprites need different parameters or the second would overwrite the first one's
    // object.
    const uint32_t n = item_of(r, s);
    const uint32_t object =
        r.call(engine::fn::create_screen_object, shown_team(r, n), int32_t{s.x().get()}, int32_t{s.y().get()});
    // The frame step has no other way to reach the object, so this must be stored before that step
    // first runs.
    r.at(ram::team_model_objects, n) = object;
    const float scale = std::bit_cast<float>(model_scale_bits);
    r.call(engine::fn::set_object_scale, object, scale, scale, scale);
    // The flag stays clear until team_model_frame has passed the object its plane position, and is
    // set there.
    r.call(engine::fn::clear_object_flag_4000, object);
    r.call(frontend::shared::fn::raise_level_94, object);
    r.call(engine::fn::add_to_slot_table, object);
    // Replaces this step with the per-frame one, so the object is created once. The next step is
    // named by its routine id, not by a C++ pointer.
    r.call(frontend::fn::set_next_step, fn::team_model_frame);
}

// Re-attached every frame, so a new shown team shows from the next frame on.
void team_model_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_model_frame);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const uint32_t n = item_of(r, s);
    const uint32_t object = r.at(ram::team_model_objects, n);
    // The sprite's x and y are read anew each frame, so the model follows a sprite that moves.
    r.call(frontend::fn::screen_to_plane_xy, object, int32_t{s.x().get()}, int32_t{s.y().get()});
    r.call(engine::fn::set_object_flag_4000, object);
    r.call(engine::fn::attach_object_model, object, shown_team(r, n));
    // Runs last, so a position change made by this update reaches the model on the next frame.
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

} // namespace

routine_table team_model_routines() {
    // Static storage keeps the entries alive after the return. A routine added above also needs an
    // entry here, since its function has no linkage outside the file.
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_blink_pulse),
        US_ROUTINE(step_blink_pulse),
        US_ROUTINE(tint_by_match_mode),
        US_ROUTINE(set_current_code_icon),
        US_ROUTINE(set_rating_band_image),
        US_ROUTINE(set_image_from_team_table),
        US_ROUTINE(set_image_by_index_byte),
        US_ROUTINE(init_name_text_element),
        US_ROUTINE(show_edit_player_plate),
        US_ROUTINE(setup_model_view),
        US_ROUTINE(create_team_model),
        US_ROUTINE(team_model_frame),
    };
    return {section, table};
}

} // namespace us::screens::s48
