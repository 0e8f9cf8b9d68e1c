// Sprite-script callbacks of the career screens (section 62) that fill a sprite from the
// career's data (result marks, player pictures, numbers, names, 3D heads), the sprite steps the
// scripts install, and the small page panel that the career match menu screen opens through the
// hub record: it waits for A or B, fades the screen up, raises flag-A bit 1 for its sprites and
// closes two frames later.
#include "us_expansion/routines.hpp"

#include <bit>

#include "fade_shown.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t callback_section = 62;

// Tables of positions hold x and y as two signed halfwords, 4 bytes a pair, and are indexed by the
// sprite's slot.
constexpr uint32_t shootout_score_positions = 0x8042D844;
constexpr uint32_t result_mark_images = 0x8042D884;
constexpr uint32_t entry_model_x = 0x8042D8D4;
constexpr uint32_t entry_model_callbacks = 0x804298B0;
constexpr uint32_t entry_object_positions = 0x8042D8E4;
constexpr uint32_t byte5_images = 0x8042DBCC;
// The address is odd because the palette is the low byte of a big-endian halfword. Entries are 2
// bytes apart, so value 3 reads the byte at 0x8042DBEB. The images before this table have room for
// 12 halfwords, values 0 to 11.
constexpr uint32_t byte5_palettes = 0x8042DBE5;
constexpr uint32_t byte4_images = 0x8042DC18;
constexpr uint32_t byte4_palettes = 0x8042DC21;
constexpr uint32_t attribute_images = 0x8042DC44;
// This table and the next lie 44 bytes apart, which is 11 pairs. Index 11 would already read the
// first pair of formation 5.
constexpr uint32_t formation_1_positions = 0x8042DD4C;
constexpr uint32_t formation_5_positions = 0x8042DD78;
constexpr uint32_t other_formation_positions = 0x8042DDA4;

constexpr uint16_t mark_images = 102;
constexpr uint16_t player_palettes = 65;
constexpr uint32_t own_team_palette = 105, other_team_palette = 98;
constexpr uint8_t score_layer = 8, score_digits = 2;
constexpr int16_t value_x = 16, value_y = 3;
constexpr uint8_t value_layer = 10;
constexpr int16_t name_x = 10, name_y = 15;
constexpr uint8_t name_layer = 9;
constexpr int16_t title_x_stage = 297, title_x_own = 23, title_y = 70;
constexpr float model_y = -7.0f, model_z = -183.0f;
constexpr float object_scale = 0.02f;
constexpr uint32_t model_flag_bit = 1;
// On the N64 controller 0x8000 is A and 0x4000 is B, and a test against this mask accepts either
// one.
constexpr uint16_t buttons_a_b = 0xC000;
constexpr uint32_t game_state_buttons = 0x40;
constexpr uint16_t fade_running = 0x04;
constexpr uint32_t fade_up_speed = 1, fade_up_frames = 40;
// Frames between raising the closing bit and ending the task tree. The page's sprites need this
// time to see the bit and end themselves.
constexpr uint32_t close_delay = 2;
constexpr uint16_t result_won = 1, result_lost = 2;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// A callback's sprite and motion record; the owning task keeps its element in local +0x5C and
// its model or screen object in local +0x60.
uint8_t p_lo(const stage_sprite& c) { return static_cast<uint8_t>(c.slot()); }
// Returns a reference into the task's local memory, so assigning to the result stores the handle.
// The create callbacks write it and the place and script callbacks read it, which means a script
// has to create the model first.
mem_ref<uint32_t> model_of(const stage_sprite& c) { return c.task().local(stage_sprite::object_local); }

struct xy {
    int16_t x, y;
};
// Entry i starts 4 * i bytes into the table, so i = 2 reads the halfwords at +8 and +10. The index
// is not checked here; the caller has to keep it within the table.
xy pair_at(const routine& r, uint32_t table, uint32_t i) {
    const mem_span<int16_t> v = r.span<int16_t>(table + 4 * i, 2);
    return {v[0], v[1]};
}
uint16_t u16_at(const routine& r, uint32_t table, uint32_t i) { return r.span<uint16_t>(table + 2 * i, 1)[0]; }
// Takes a finished address, unlike u16_at, which scales an index itself. The caller applies the
// stride.
uint8_t u8_at(const routine& r, uint32_t at) { return r.span<uint8_t>(at, 1)[0]; }

void init_shootout_score_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_shootout_score_element);
    const stage_sprite c = script_sprite(r);
    const xy at = pair_at(r, shootout_score_positions, c.slot());
    // The slot is also the side: it picks the position of the score as well as the team record
    // whose shootout goals are drawn.
    const uint32_t goals = r.at(us::ram::team_records, c.slot()).shootout_goals();
    r.call(scene3d::fn::init_element_style13, c.element(), at.x, at.y, score_layer, score_digits, goals);
    r.ret(0);
}

// The mark of the side's result: the career team plays on side 0.
void set_result_mark_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_result_mark_image);
    const stage_sprite c = script_sprite(r);
    const int16_t result = career_week(r).last_result();
    // Entry 1 is the mark for both sides when the result is neither 1 nor 2. Otherwise entry 0
    // marks the winner and entry 2 the loser.
    uint32_t e = 1;
    if (result == result_won) {
        // The two sides mirror each other. With result 2, slot 0 takes entry 2 and the other slot
        // takes entry 0.
        e = c.slot() == 0 ? 0 : 2;
    } else if (result == result_lost) {
        e = c.slot() == 0 ? 2 : 0;
    }
    r.call(engine::fn::set_sprite_image, c.sprite.addr(), mark_images, u16_at(r, result_mark_images, e));
    r.ret(0);
}

void create_entry_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_entry_model);
    const stage_sprite c = script_sprite(r);
    // The second argument comes from the script register, so the script has to load the register
    // before it runs this callback.
    const int16_t slot = r.call<int16_t>(frontend::fn::get_script_register);
    model_of(c) = r.call(frontend::fn::setup_team_model, p_lo(c), slot);
    r.ret(0);
}

void place_entry_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_entry_model);
    const stage_sprite c = script_sprite(r);
    // The table holds signed halfwords but u16_at reads them unsigned. Without the cast to int16_t
    // a stored 0xFFF6 would become 65526.0 instead of -10.0.
    const float x = static_cast<float>(static_cast<int16_t>(u16_at(r, entry_model_x, c.slot())));
    r.call(frontend::fn::set_vec_50_54_58, model_of(c).get(), bits(x), bits(model_y), bits(model_z));
    r.ret(0);
}

void set_entry_model_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_entry_model_callback);
    const stage_sprite c = script_sprite(r);
    // Copies the handle out once; the flag word and the script start below both use the same
    // model.
    const uint32_t model = model_of(c);
    const mem_ref<uint32_t> flags = r.span<uint32_t>(model + 0x74, 1)[0];
    // The bit is added to the flag word at +0x74 so that the other flags of the model survive.
    flags = flags | model_flag_bit;
    // Each slot has its own 4-byte script address, so slot 1 reads the word at 0x804298B4.
    const uint32_t callback = r.span<uint32_t>(entry_model_callbacks + 4 * c.slot(), 1)[0];
    r.call(scene3d::fn::start_instance_script, model, callback);
    r.ret(0);
}

void create_entry_screen_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_entry_screen_object);
    const stage_sprite c = script_sprite(r);
    const xy at = pair_at(r, entry_object_positions, c.slot());
    const uint32_t object = r.call(engine::fn::create_screen_object, uint32_t{p_lo(c)}, int32_t{at.x}, int32_t{at.y});
    // The screen object goes into the same task local as a model handle. A task can hold one or
    // the other, and creating the second would lose the handle of the first.
    model_of(c) = object;
    // One factor is used for all three axes, which keeps the object's proportions.
    r.call(engine::fn::set_object_scale, object, bits(object_scale), bits(object_scale), bits(object_scale));
    r.ret(0);
}

void init_title_element_by_parameter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_title_element_by_parameter);
    const stage_sprite c = script_sprite(r);
    // Slot 0 puts the title at x 23 and any other slot at x 297, both at y 70.
    r.call(fn::init_stage_title_element, c.motion.addr(), c.slot() != 0 ? title_x_stage : title_x_own, title_y);
    r.ret(0);
}

void is_career_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_career_slot);
    const stage_sprite c = script_sprite(r);
    // The front value is cut to a byte before the comparison, so a slot matches when it equals the
    // low byte of that value.
    const uint8_t slot = static_cast<uint8_t>(engine::ram::slot_list_front_value(rdram).get());
    r.ret(c.slot() == slot ? 1 : 0);
}

void start_player_level_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_player_level_script);
    const stage_sprite c = script_sprite(r);
    // Goes from line-up slot to player, from player to the level of attribute 0, and from the
    // level to a script address. Level 2 reads the word 8 bytes into the script table.
    const uint32_t player = r.call(engine::fn::get_player_by_lineup_slot, 0u, uint32_t{p_lo(c)});
    const uint32_t level = r.call<uint16_t>(engine::fn::get_player_attribute_level, player, 0u);
    const uint32_t script = r.span<uint32_t>(frontend::shared::ram::attr0_scripts_fit + 4 * level, 1)[0];
    r.call(frontend::fn::start_sprite_script, c.sprite.addr(), script);
    r.ret(0);
}

// A picture and palette chosen by a byte of the line-up player's record.
void set_player_picture(const routine& r, const stage_sprite& c, uint32_t b, uint32_t images, uint32_t palettes) {
    // One byte drives both lookups. For b = 3 the image is the halfword at images + 6 and the
    // palette is the byte at palettes + 6, so the two tables have to stay in step.
    r.call(engine::fn::set_sprite_image, c.sprite.addr(), mark_images, u16_at(r, images, b));
    r.call(gfx2d::fn::set_sprite_palette, c.sprite.addr(), player_palettes, uint32_t{u8_at(r, palettes + 2 * b)});
}

// ReadByte is an engine getter called with side 0 and the sprite's slot. Each instance has to pair
// it with the image and palette tables made for the values that getter returns.
template <const routine_id& Id, const routine_id& ReadByte, uint32_t Images, uint32_t Palettes>
void set_player_byte_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite c = script_sprite(r);
    const uint32_t b = r.call<uint8_t>(ReadByte, 0u, uint32_t{p_lo(c)});
    set_player_picture(r, c, b, Images, Palettes);
    r.ret(0);
}

void set_player_attribute_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_attribute_image);
    const stage_sprite c = script_sprite(r);
    // Only the low byte of the returned word is used as the table index; leftover upper bits would
    // send the lookup far outside the table.
    const uint32_t v = r.call(engine::fn::get_lineup_player_attribute, 0u, uint32_t{p_lo(c)}, 1u) & 0xFF;
    r.call(engine::fn::set_sprite_image, c.sprite.addr(), mark_images, u16_at(r, attribute_images, v));
    r.ret(0);
}

void set_own_team_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_own_team_palette);
    const stage_sprite c = script_sprite(r);
    // The designated slot comes from the team record of side 0. The sprite with that slot gets
    // palette 105 and the others get 98.
    const uint32_t own = r.at(us::ram::team_records, 0).designated_slot_4();
    r.call(gfx2d::fn::set_sprite_palette, c.sprite.addr(), player_palettes, c.slot() == own ? own_team_palette : other_team_palette);
    r.ret(0);
}

void init_team_member_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_member_name);
    const stage_sprite c = script_sprite(r);
    // The slot byte is widened with its sign here, so 0xFF arrives as -1. The other callbacks pass
    // the same byte unsigned.
    r.call(scene3d::fn::init_team_member_element, c.element(), 0u, int32_t{static_cast<int8_t>(p_lo(c))}, name_x,
           name_y, name_layer);
    r.ret(0);
}

void init_player_value_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_player_value_element);
    const stage_sprite c = script_sprite(r);
    // The getter's word is reduced to its low byte and drawn as a two-digit element, the same
    // style the shootout score uses.
    const uint32_t value = r.call(engine::fn::get_lineup_player_value31, 0u, uint32_t{p_lo(c)}) & 0xFF;
    r.call(scene3d::fn::init_element_style13, c.element(), value_x, value_y, value_layer, score_digits, value);
    r.ret(0);
}

void set_player_value_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_value_badge);
    const stage_sprite c = script_sprite(r);
    // The badge is chosen by the 16-bit position code of the line-up slot, not by the two-digit
    // value that init_player_value_element draws.
    const uint32_t code = r.call<uint16_t>(engine::fn::get_lineup_position_code, 0u, uint32_t{p_lo(c)});
    r.call(fn::set_level_badge, c.sprite.addr(), code);
    r.ret(0);
}

void place_by_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_by_formation);
    const stage_sprite c = script_sprite(r);
    // The work is in a routine of its own that takes a sprite address and an index, so other code
    // can place a sprite without going through a script callback.
    r.call(fn::place_by_formation_at, c.sprite.addr(), static_cast<int16_t>(c.slot()));
    r.ret(0);
}

// By the formation of side 0: formations 1 and 5 have tables of their own.
void place_by_formation_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_by_formation_at);
    const auto [sprite, i] = r.args<uint32_t, int16_t>();
    const uint8_t formation = r.at(us::ram::team_records, 0).formation_index();
    const uint32_t table = formation == 1 ? formation_1_positions
                           : formation == 5 ? formation_5_positions
                                            : other_formation_positions;
    // The index is widened with its sign before it becomes unsigned. In formation 5, i = 3 reads
    // the pair at 0x8042DD84.
    const xy at = pair_at(r, table, static_cast<uint32_t>(int32_t{i}));
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{at.x}, int32_t{at.y});
}

// Sprite steps.

void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step); }

void step_first_visit_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_first_visit_sprite);
    const stage_sprite s = step_sprite(r);
    // The routine to call is chosen afresh in each frame, so the sprite follows match_day_intro as
    // soon as it changes.
    r.call(ram::match_day_intro(rdram) != 0 ? engine::fn::show_sprite : engine::fn::hide_sprite, s.sprite.addr());
    s.end_frame();
}

// The page's sprites end themselves, with their element blocks, once the page closes (flag-A
// bit 1).
void step_until_flag_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_until_flag_1);
    const stage_sprite s = step_sprite(r);
    // Once ended reports that the sprite is finished, end_frame is skipped: there is no sprite
    // left to update.
    if (!s.ended(true)) {
        s.end_frame();
    }
}

void step_wait_a_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_wait_a_frame);
    // Buttons are first looked at in the following step, so input from the frame in which the
    // panel starts cannot close it at once.
    next_step(r, fn::step_wait_confirm);
    step_sprite(r).end_frame();
}

void step_wait_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_wait_confirm);
    const stage_sprite s = step_sprite(r);
    // The game state is reached through its pointer in each frame, so the buttons are those of the
    // current state.
    const uint16_t buttons = r.span<uint16_t>(us::ram::game_state_pointer(rdram) + game_state_buttons, 1)[0];
    if ((buttons & buttons_a_b) != 0) {
        r.call(engine::fn::start_fade_level_up, fade_up_speed, fade_up_frames);
        // Changing the step together with starting the fade makes the press count once. Staying in
        // this step would start the fade again for as long as a button bit is set.
        next_step(r, fn::step_set_flag_1);
    }
    s.end_frame();
}

// Waits for the fade to end, then raises the closing bit for the page's sprites.
void step_set_flag_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_set_flag_1);
    // While the fade bit is set the step returns without changing anything and is run again in the
    // next frame. Raising the closing bit earlier would remove the sprites while the screen is
    // still fading.
    if ((frontend::ram::fe_status(rdram) & fade_running) != 0) {
        return;
    }
    r.call(frontend::fn::set_fe_flag_a, flag_leave_stage);
    // The tree is not ended here, because the sprites running step_until_flag_1 first need a frame
    // to see the bit and give up their element blocks.
    r.call(frontend::fn::wait_frames_then, fn::step_close_page, close_delay);
}

hub_record hub_of(const routine& r) { return current_hub_record(r); }
// Byte 1 is the request to show the page and byte 2 is the last request the launcher has handled.
// A difference between them is what makes the launcher act.
mem_ref<uint8_t> page_open(const hub_record& hub) { return hub.match_day_byte(1); }
mem_ref<uint8_t> page_seen(const hub_record& hub) { return hub.match_day_byte(2); }

void step_close_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_close_page);
    // The store has to come before the next call, which ends the tree this task belongs to. With
    // the byte at 0, the launcher shows itself again and a new request can be noticed.
    page_open(hub_of(r)) = 0;
    r.call(frontend::fn::end_current_task_tree);
}

// The launcher does not move, so it never updates its sprite.
void step_page_launcher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_page_launcher);
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    (void)task;
    const hub_record hub = hub_of(r);
    // Acts on a change rather than on the value. With open 1 and seen 0 the page is created and
    // seen becomes 1; later frames find them equal. After closing, open 0 and seen 1 differ again,
    // but nothing is created.
    if (page_open(hub) != page_seen(hub)) {
        if (page_open(hub) != 0) {
            r.call(frontend::fn::create_child_sprite_ordered, sprite.addr(), sprite.motion_record().get(),
                   ram::page_definition);
        }
        // Copied on opening and on closing alike. Without it the launcher would create another
        // page in each frame while the page is open.
        page_seen(hub) = page_open(hub).get();
    }
    // The launcher's own sprite is shown while the page is closed and gives way to the page while
    // it is open.
    show_with_fade_alpha(r, sprite, page_open(hub) == 0, false);
}

// Creates the launcher and then idles. The page itself comes later, as a child of the launcher's
// sprite.
void start_page_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_page_sprite);
    r.call(frontend::fn::create_sprite_task, ram::page_launcher_definition);
    next_step(r, fn::idle_step_804210EC);
}

} // namespace

// The last four entries lead to no_effect: the idle step the start routine hands over to, and
// three empty routines that still need an entry for their addresses. The byte 4 and byte 5 setters
// share one template and differ in getter and tables.
routine_table page_callback_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_shootout_score_element),
        US_ROUTINE(set_result_mark_image),
        US_ROUTINE(create_entry_model),
        US_ROUTINE(place_entry_model),
        US_ROUTINE(set_entry_model_callback),
        US_ROUTINE(create_entry_screen_object),
        US_ROUTINE(init_title_element_by_parameter),
        US_ROUTINE(is_career_slot),
        US_ROUTINE(start_player_level_script),
        US_TEMPLATE_ROUTINE(set_player_byte5_image,
                            set_player_byte_image<fn::set_player_byte5_image, engine::fn::get_formation_entry_byte5,
                                                  byte5_images, byte5_palettes>),
        US_TEMPLATE_ROUTINE(set_player_byte4_image,
                            set_player_byte_image<fn::set_player_byte4_image, engine::fn::get_formation_slot_line,
                                                  byte4_images, byte4_palettes>),
        US_ROUTINE(set_player_attribute_image),
        US_ROUTINE(set_own_team_palette),
        US_ROUTINE(init_team_member_name),
        US_ROUTINE(init_player_value_element),
        US_ROUTINE(set_player_value_badge),
        US_ROUTINE(place_by_formation),
        US_ROUTINE(place_by_formation_at),
        US_ROUTINE(step_first_visit_sprite),
        US_ROUTINE(step_until_flag_1),
        US_ROUTINE(step_wait_a_frame),
        US_ROUTINE(step_wait_confirm),
        US_ROUTINE(step_set_flag_1),
        US_ROUTINE(step_close_page),
        US_ROUTINE(step_page_launcher),
        US_ROUTINE(start_page_sprite),
        US_TEMPLATE_ROUTINE(idle_step_804210EC, no_effect<fn::idle_step_804210EC>),
        US_TEMPLATE_ROUTINE(empty_8041F864, no_effect<fn::empty_8041F864>),
        US_TEMPLATE_ROUTINE(empty_80420B28, no_effect<fn::empty_80420B28>),
        US_TEMPLATE_ROUTINE(empty_80420B30, no_effect<fn::empty_80420B30>),
    };
    return {callback_section, table};
}

} // namespace us::expansion
