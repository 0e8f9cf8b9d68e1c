// The penalty scene's sprites: the first 84 sprites of the 2D pool switched by the scene's
// state each frame, counted-down sprites blinking, the slide into place after the introduction,
// the pause menu with its leave confirmation, and the recording frames of a running kick.
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sprites.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace shootout {
namespace {

// The last valid sprite number, for ranges that include both ends.
constexpr uint32_t last_sprite = shootout_state::sprite_count - 1;
// Field 0 selects the draw state in set_sprite_range_byte; any other number selects alpha.
constexpr uint8_t field_visible = 0;
constexpr uint8_t shown = 1;
constexpr uint8_t hidden = 0;
constexpr uint8_t dimmed = 0x80;
constexpr uint8_t full = 0xFF;

sprite_record sprite(const routine& r, uint32_t n) { return r.at(::us::ram::sprite_pool, n); }
// The menu keeps no selection variable: which highlight sprite is visible is its state. 67 means
// the top item, 68 the bottom one, 78 an open confirmation, and 74 or 75 its left or right item.
bool visible(const routine& r, uint32_t n) { return sprite(r, n).draw_state() != hidden; }
void show(const routine& r, uint32_t n, bool on) { sprite(r, n).draw_state() = on ? shown : hidden; }
void show_all(const routine& r, std::initializer_list<uint32_t> sprites, bool on) {
    for (uint32_t n : sprites) {
        show(r, n, on);
    }
}
void set_range(const routine& r, uint32_t field, uint32_t value, int32_t first, int32_t last) {
    r.call(fn::set_sprite_range_byte, field, value, first, last);
}
void set_colour(const routine& r, uint32_t n, uint8_t level) {
    const sprite_record s = sprite(r, n);
    s.red() = level;
    s.green() = level;
    s.blue() = level;
}

// The two elements and the two images are switched separately, so both calls are needed to hide or
// show a pair completely.
void set_score_images(const routine& r, uint8_t state, uint32_t enable) {
    for (uint32_t i = 0; i < 2; i++) {
        r.at(::us::ram::element_pool, i).draw_state() = state;
        r.call(fn::store_byte_in_index_table, i, enable);
    }
}

// Both score images at height y: their halfword +0x18 and their image positions.
void set_score_image_height(const routine& r, uint32_t y) {
    constexpr uint32_t image_x[2] = {120, 178};
    for (uint32_t i = 0; i < 2; i++) {
        r.span<uint16_t>(r.at(::us::ram::element_pool, i).addr() + 0x18, 1)[0] = static_cast<uint16_t>(y);
        r.call(fn::store_halfword_pair_by_index, i, image_x[i], y);
    }
}

void set_models_animating(const routine& r, const shootout_state& s, bool on) {
    for (const uint32_t figure : {s.kicker().kicker_figure().get(), s.keeper().keeper_figure().get()}) {
        const match_model m = figure_model(r, figure);
        if (on) {
            m.flags() |= model_animates;
        } else {
            m.flags() &= ~model_animates;
        }
    }
}

void open_pause_menu(const routine& r, const shootout_state& s) {
    constexpr uint32_t top_item_sprite = 61;
    constexpr uint32_t side_sprite = 62;
    constexpr int16_t menu_x = 38;
    constexpr uint32_t open_sounds[] = {3, 346};
    set_models_animating(r, s, false);
    // Each draw state is saved before it is cleared, and resume puts it back. Opening the menu
    // twice without a resume would save the menu's own sprites over the scene's, which the paused
    // flag prevents.
    for (uint32_t n = 0; n < shootout_state::sprite_count; n++) {
        s.saved_visibility(n) = sprite(r, n).draw_state().get();
        show(r, n, false);
    }
    set_score_images(r, draw_state_hidden, 0);
    // The flag tells which actor pressed START, so it has to be set before this function runs.
    const uint8_t p = (s.flags() & shootout_state::kicker_paused) != 0 ? s.kicking_side() : s.keeping_side();
    r.call(fn::show_panel_sprite, 1u, top_item_sprite, ram::pause_menu_descriptor, 0u);
    show_all(r, {63, 66, 67, 71}, true);
    r.call(fn::show_panel_sprite, 1u, side_sprite, ram::pause_side_descriptor, p != 0 ? 1u : 0u);
    // The height is set after show_panel_sprite, which leaves both sprites at 0.
    sprite(r, top_item_sprite).y() = menu_x;
    sprite(r, side_sprite).y() = menu_x;
    show(r, p == 0 ? 69 : 70, true);
    const uint8_t mode = kernel::ram::match_mode(r.rdram());
    // Sprite 65 is also the permission to move down: step_pause_menu leaves the top item only
    // while 65 is visible. In other kinds and modes the bottom item, and with it leaving the
    // scene, cannot be reached.
    if (s.kind() == shootout_state::kind_shootout || mode == 0 || mode == 3) {
        show(r, 65, true);
    }
    // From here on run_shootout_pause_menu steps the menu, and show_scene_sprites leaves mode 0
    // alone, which would otherwise switch scene sprites back on over the menu.
    s.flags() |= shootout_state::paused;
    for (const uint32_t id : open_sounds) {
        r.call(sound::fn::request_sound, id);
    }
}

void resume(const routine& r, const shootout_state& s, bool by_a) {
    if (by_a) {
        r.call(sound::fn::request_sound, 256u);
    }
    // Both actors' input is cleared so that the press that closed the menu is not taken again as a
    // press in the scene.
    for (const shootout_actor a : {s.kicker(), s.keeper()}) {
        a.pressed() = 0;
        a.toggles() = 0;
    }
    set_models_animating(r, s, true);
    for (uint32_t n = 0; n < shootout_state::sprite_count; n++) {
        sprite(r, n).draw_state() = s.saved_visibility(n).get();
        s.saved_visibility(n) = 0;
    }
    set_score_images(r, draw_state_element, 1);
    // Clears bits 0x1000 and 0x2000 and keeps all other flags.
    s.flags() &= 0xCFFF;
    r.call(sound::fn::request_sound, 4u);
}

void show_confirmation(const routine& r, bool on) {
    // Sprite 74 is left out on purpose of the opening state: the confirmation starts with the
    // right item, 75, highlighted, so pressing A twice on the bottom item opens and closes it
    // without leaving.
    show_all(r, {72, 73, 75, 76, 77, 78, 79, 80, 81}, on);
}

// The A button on the bottom item opens the confirmation; on it, the right item closes it and
// the left one leaves the scene.
void choose(const routine& r, const shootout_state& s) {
    constexpr int16_t leave_frames = 24;
    // Sprite 68 stays visible behind the confirmation, so 78 must be tested too; without it A
    // would open the confirmation again instead of answering it.
    if (visible(r, 68) && !visible(r, 78)) {
        show_confirmation(r, true);
    } else if (visible(r, 75)) {
        show_confirmation(r, false);
    } else if (visible(r, 74)) {
        s.timer() = leave_frames;
        s.flags() |= shootout_state::leaving;
        r.call(engine::fn::start_fade_level_up, 1u, 13u);
    } else {
        return;
    }
    r.call(sound::fn::request_sound, 256u);
}

void step_pause_menu(const routine& r, const shootout_state& s) {
    constexpr int16_t stick_threshold = 20;
    constexpr uint32_t move_sound = 257;
    // Only the actor who paused controls the menu.
    const shootout_actor input = (s.flags() & shootout_state::kicker_paused) != 0 ? s.kicker() : s.keeper();
    const uint16_t pressed = input.pressed();
    const uint16_t toggles = input.toggles();
    const int16_t sx = input.stick_x();
    const int16_t sy = input.stick_y();
    const bool a = (pressed & shootout_actor::button_a) != 0;
    const bool start = (toggles & shootout_actor::button_start) != 0;
    if (a || start) {
        // START resumes from anywhere, even from the confirmation; A resumes only on the top item
        // and is otherwise handed to choose.
        if (visible(r, 67) || start) {
            resume(r, s, a);
        } else {
            choose(r, s);
        }
    } else if ((toggles & shootout_actor::button_up) != 0 || sy > stick_threshold ||
               (pressed & shootout_actor::button_b) != 0) {
        // B counts as up here, and nothing moves while the confirmation is open. As the visible
        // highlight is checked first, a stick held over moves once and plays its sound once. The
        // threshold is exclusive: 20 does nothing, 21 moves.
        if (visible(r, 68) && !visible(r, 78)) {
            show_all(r, {68, 64}, false);
            show_all(r, {67, 65}, true);
            r.call(sound::fn::request_sound, move_sound);
        }
    } else if ((toggles & shootout_actor::button_down) != 0 || sy < -stick_threshold) {
        if (visible(r, 67) && visible(r, 65)) {
            show_all(r, {67, 65}, false);
            show_all(r, {68, 64}, true);
            r.call(sound::fn::request_sound, move_sound);
        }
    } else if ((toggles & shootout_actor::button_right) != 0 || sx > stick_threshold) {
        // Sprites 74 and 75 are visible only within the confirmation, so left and right have no
        // effect in the menu itself.
        if (visible(r, 74)) {
            set_colour(r, 80, dimmed);
            show(r, 74, false);
            show(r, 75, true);
            set_colour(r, 81, full);
            r.call(sound::fn::request_sound, move_sound);
        }
    } else if ((toggles & shootout_actor::button_left) != 0 || sx < -stick_threshold) {
        if (visible(r, 75)) {
            set_colour(r, 81, dimmed);
            show(r, 75, false);
            show(r, 74, true);
            set_colour(r, 80, full);
            r.call(sound::fn::request_sound, move_sound);
        }
    }
}

void run_shootout_pause_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_shootout_pause_menu);
    const shootout_state s = state_arg(r);
    if ((s.flags() & shootout_state::paused) != 0) {
        step_pause_menu(r, s);
        return;
    }
    // If both actors press START in the same frame, the kicker gets the menu. For the keeper no
    // flag is set, and its absence is what marks the keeping side.
    if ((s.kicker().toggles() & shootout_actor::button_start) != 0) {
        s.flags() |= shootout_state::kicker_paused;
    } else if ((s.keeper().toggles() & shootout_actor::button_start) == 0) {
        return;
    }
    open_pause_menu(r, s);
}

// Moves every linked sprite one step towards its rest height and pulls the score images along.
// When no sprite moves any more, including when none was linked to begin with, it settles the
// images and starts the wait before the kick.
void slide_shootout_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slide_shootout_sprites);
    const shootout_state s = state_arg(r);
    constexpr float image_base = 210.0f;
    constexpr uint32_t settled_height = 209;
    constexpr float slow_down = 0.975f;
    constexpr int16_t whistle_frames = 30;
    bool moving = false;
    float h = 0.0f;
    for (uint32_t n = 0; n < shootout_state::sprite_count; n++) {
        const sprite_record sp = sprite(r, n);
        if (sp.motion_record() == no_record) {
            continue;
        }
        const mem_ref<float> speed{rdram, sp.motion_record()};
        r.require(sp.motion_record(), 4);
        const float v = speed;
        const int16_t x = sp.y();
        const int16_t target = r.at(ram::panel_slot_rest_y, n);
        const float gap = static_cast<float>(target - x);
        // Squares compare the sizes whatever the signs. Once the rest is no longer than one step,
        // the sprite is put exactly on its target and unlinked. From 70 to 0 at -6, 4900 exceeds
        // 36, so it moves to 64 and the speed becomes -5.85.
        if (gap * gap <= v * v) {
            sp.y() = target;
            speed = 0.0f;
            sp.motion_record() = no_record;
        } else {
            const int16_t moved = static_cast<int16_t>(trunc_w(static_cast<float>(x) + v));
            sp.y() = moved;
            speed = v * slow_down;
            moving = true;
            // Each moving sprite overwrites h, so the highest moving slot decides. In the built
            // panel that is slot 60, which rests at 0; a card piece, resting near 200, would put
            // the images far too low. After the first step h is 210 + 64 - 5.85, and the images go
            // to 268.
            h = image_base + (static_cast<float>(moved) + speed);
        }
    }
    if (!moving) {
        for (uint32_t i = 0; i < 2; i++) {
            r.span<uint16_t>(r.at(::us::ram::element_pool, i).addr() + 0x18, 1)[0] = static_cast<uint16_t>(image_base);
        }
        constexpr uint32_t image_x[2] = {120, 178};
        for (uint32_t i = 0; i < 2; i++) {
            r.call(fn::store_halfword_pair_by_index, i, image_x[i], settled_height);
        }
        s.timer() = whistle_frames;
        // Bits 0x100 and 0x200 are cleared together before the whistle state is set.
        s.flags() = static_cast<uint16_t>((s.flags() & 0xFCFF) | shootout_state::whistle);
        r.call(fn::cue_before_kick, s.addr());
    } else {
        set_score_image_height(r, static_cast<uint32_t>(trunc_w(h)));
    }
}

// Uses the same motion records as the slide but reads them as counts. The slide must therefore be
// over first: a speed of -6 would count as finished here and the sprite would lose its link before
// reaching its place.
void blink_shootout_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blink_shootout_sprites);
    for (uint32_t n = 0; n < shootout_state::sprite_count; n++) {
        const sprite_record sp = sprite(r, n);
        if (sp.motion_record() == no_record) {
            continue;
        }
        r.require(sp.motion_record(), 4);
        const mem_ref<float> counter{rdram, sp.motion_record()};
        // For a count of 30, 30 % 7 is 2, so the sprite starts hidden, stays so for 29 and 28, and
        // shows from 27 to 24. At 0 it is left shown and unlinked.
        const int32_t v = trunc_w(counter.get());
        if (v <= 0) {
            counter = 0.0f;
            sp.draw_state() = shown;
            sp.motion_record() = no_record;
        } else {
            // Hidden on three counts of every seven.
            sp.draw_state() = v % 7 < 3 ? hidden : shown;
            counter = static_cast<float>(v - 1);
        }
    }
}

void set_sprite_range_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_range_byte);
    const auto [field, value, first, last] = r.args<uint32_t, uint32_t, int16_t, int16_t>();
    // An empty range is accepted and does nothing, even if its ends lie outside the sprites; the
    // bounds are checked only after this.
    if (first > last) {
        return;
    }
    if (first < 0 || last > static_cast<int16_t>(last_sprite)) {
        r.fatal("sprites %d-%d lie outside the scene's sprites 0-%u\n", first, last, last_sprite);
    }
    for (int32_t n = first; n <= last; n++) {
        const sprite_record sp = sprite(r, static_cast<uint32_t>(n));
        (field == field_visible ? sp.draw_state() : sp.alpha()) = static_cast<uint8_t>(value);
    }
}

void show_mode_0_sprites(const routine& r, const shootout_state& s) {
    constexpr uint32_t alpha_field = 1;
    if ((s.flags() & shootout_state::kick_running) == 0) {
        set_range(r, field_visible, shown, 19, 21);
    } else {
        set_range(r, field_visible, hidden, 19, 21);
        // Clearing both flags takes the banners down for the kick and, through neither below,
        // brings the kick marks back.
        s.kicker().flags() &= static_cast<uint16_t>(~shootout_actor::sprites_shown);
        s.keeper().flags() &= static_cast<uint16_t>(~shootout_actor::sprites_shown);
    }
    const bool kicker_shown = (s.kicker().flags() & shootout_actor::sprites_shown) != 0;
    const bool keeper_shown = (s.keeper().flags() & shootout_actor::sprites_shown) != 0;
    set_range(r, field_visible, kicker_shown ? shown : hidden, 0, 8);
    set_range(r, field_visible, keeper_shown ? shown : hidden, 11, 18);
    const bool neither = !kicker_shown && !keeper_shown;
    set_range(r, field_visible, neither ? hidden : shown, 9, 10);
    show_all(r, {22, 39, 56, 57}, neither);
    // The marks are switched by alpha, not by draw state: the draw state records which marks exist
    // and is driven by the blinking, so writing it here would show marks for kicks not yet taken.
    const uint32_t v = neither ? full : 0;
    set_range(r, alpha_field, v, 23, 27);
    set_range(r, alpha_field, v, 40, 44);
    r.call(fn::blink_shootout_sprites);
    // Must follow the blinking, which could otherwise show a mark again in the same frame.
    if ((s.flags() & shootout_state::clear_marks) != 0 && s.timer() == 1) {
        set_range(r, field_visible, hidden, 23, 27);
        set_range(r, field_visible, hidden, 40, 44);
    }
    if ((s.flags() & shootout_state::kick_running) != 0 && s.kind() != shootout_state::kind_shootout) {
        if ((s.ball().flags() & shootout_ball::kicked) == 0) {
            s.deciding_frames() += 1;
        }
        const uint8_t deciding = s.deciding_flags();
        // A requested extra frame is recorded even if the kick is already stored, and the request
        // is cleared so that it counts once. Without a request, recording goes on until the stored
        // flag is set.
        if ((deciding & shootout_state::deciding_one_more_frame) != 0) {
            r.call(fn::record_replay_frame_now);
            s.deciding_flags() &= static_cast<uint8_t>(~shootout_state::deciding_one_more_frame);
        } else if ((deciding & shootout_state::deciding_stored) == 0) {
            r.call(fn::record_replay_frame_now);
        }
    }
}

} // namespace

void show_scene_sprites(const routine& r, const shootout_state& s, uint32_t mode) {
    // Mode 2 hides everything even while paused. Modes other than 0 and 2 leave the sprites as
    // they are.
    if (mode == 2) {
        set_range(r, field_visible, hidden, 0, last_sprite);
    } else if (mode == 0 && (s.flags() & shootout_state::paused) == 0) {
        show_mode_0_sprites(r, s);
    }
}

} // namespace shootout

routine_table shootout_sprite_routines() {
    using namespace shootout;
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_shootout_pause_menu),
        US_ROUTINE(slide_shootout_sprites),
        US_ROUTINE(blink_shootout_sprites),
        US_ROUTINE(set_sprite_range_byte),
    };
    return {match_actions_section, table};
}

} // namespace us::match
