#pragma once
// What the save and load screens share: both are a state byte and a choice byte with a message
// per state, a three-way question with a mark and a cursor per choice, the same choice frames
// and the same 10-layer element that each sprite step fills in its owning task.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s45 {

// A controller-pak screen's state and choice bytes and the tables its sprites read.
template <uint32_t States>
struct pak_screen_layout {
    const global<int8_t>& state;
    const global<int8_t>& choice;
    // The state whose question offers three ways out.
    int8_t three_way_state;
    const global_array<uint32_t, States>& message_image_words;
    const global_array<uint8_t, States>& message_x;
    const global_array<uint8_t, States>& message_y;
    const global_array<uint32_t, 3>& mark_image_words;
    const global_array<uint8_t, 3>& cursor_x;
};

constexpr pak_screen_layout<16> save_layout{ram::save_screen_state,     ram::save_screen_choice, 9,
                                            ram::save_message_image_words, ram::save_message_x, ram::save_message_y,
                                            ram::save_choice_mark_image_words, ram::save_choice_cursor_x};
constexpr pak_screen_layout<11> load_layout{ram::load_screen_state,     ram::load_screen_choice, 6,
                                            ram::load_message_image_words, ram::load_message_x, ram::load_message_y,
                                            ram::load_choice_mark_image_words, ram::load_choice_cursor_x};

constexpr uint8_t element_layer = 10;
constexpr uint8_t element_hidden = 0;
constexpr uint8_t element_frame = 1;
constexpr uint8_t element_shown = 2;
constexpr int16_t cursor_y = 135;

// A sprite step of these screens: the task, its sprite, and the element held in word +0x5C of
// the task that owns the sprite's motion record.
struct pak_sprite_step {
    const routine& r;
    sprite_record sprite;

    uint32_t element() const {
        constexpr uint32_t element_local = (0x5C - 0x24) / 4;
        return r.view<fe_task>(r.view<sprite_motion>(sprite.motion_record()).owner_task()).local(element_local);
    }
    void set_shown(uint8_t shown) const { r.span<uint8_t>(element() + 4, 1)[0] = shown; }
    // The image the word at `image_word` names, at x, y.
    void fill(int16_t x, int16_t y, uint32_t image_word) const {
        const uint32_t image = r.span<uint32_t>(image_word, 1)[0];
        r.call(scene3d::fn::init_element_with_image, element(), x, y, element_layer, image);
    }
    void show_sprite() const { r.call(engine::fn::show_sprite, sprite.addr()); }
    void hide_sprite() const { r.call(engine::fn::hide_sprite, sprite.addr()); }
    void place(int16_t x, int16_t y) const { r.call(frontend::fn::set_fe_sprite_position, sprite.addr(), x, y); }
    void update() const { r.call(frontend::fn::update_sprite, sprite.addr(), sprite.motion_record().get()); }
};

template <typename Body>
void run_pak_sprite_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    const routine r(rdram, ctx, id);
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    (void)task;
    body(pak_sprite_step{r, sprite});
}

// The state and choice as table indexes: a byte outside its table ends naming the step.
template <uint32_t States>
uint32_t state_index(const routine& r, const pak_screen_layout<States>& l) {
    const uint32_t s = static_cast<uint32_t>(static_cast<int32_t>(l.state(r.rdram()).get()));
    r.require_index(s, States, "screen state");
    return s;
}
template <uint32_t States>
uint32_t choice_index(const routine& r, const pak_screen_layout<States>& l) {
    const uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(l.choice(r.rdram()).get()));
    r.require_index(c, 3, "screen choice");
    return c;
}

// The entry step of the three screens: the pak screens' file lists, then the set-up 6 frames on.
inline void enter_pak_screen(const routine& r, const routine_id& setup) {
    constexpr int16_t entry_wait = 6;
    r.call(frontend::shared::fn::queue_pak_screen_files_a);
    r.call(frontend::shared::fn::queue_pak_screen_files_b);
    r.call(frontend::fn::wait_frames_then, setup, entry_wait);
}

// The answer to the three-way question: the state of the chosen way out, the choice back on the
// second row of its confirmation.
template <uint32_t States>
void answer_three_way(const routine& r, const pak_screen_layout<States>& l, const int8_t (&next)[3]) {
    r.call(frontend::fn::request_sound_256);
    const int8_t c = l.choice(r.rdram());
    if (c >= 0 && c <= 2) {
        l.state(r.rdram()) = next[c];
    }
    l.choice(r.rdram()) = 1;
}

// The state's message at its table position.
template <uint32_t States>
void fill_message(const pak_sprite_step& s, const pak_screen_layout<States>& l) {
    const uint32_t st = state_index(s.r, l);
    s.fill(s.r.at(l.message_x, st), s.r.at(l.message_y, st), s.r.at(l.message_image_words, st));
}

} // namespace us::screens::s45
