#pragma once
// What the pre-match screens' sprite routines share: the sprite with its motion record and the
// calls they make on it, and the two forms the sprite programs call them in (a script routine
// receives the sprite and its motion record and returns 0 so that the script goes on; a sprite
// step receives its task and the sprite).
#include <cstdint>
#include <tuple>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::prematch {

struct fe_sprite {
    const routine& r;
    sprite_record s;
    uint32_t task = 0;

    sprite_motion motion() const { return r.view<sprite_motion>(s.motion_record()); }
    // The number the sprite tree gave the sprite (halfword +0x20) and its low byte.
    int16_t number() const { return static_cast<int16_t>(motion().parameter().get()); }
    uint8_t item() const { return motion().index(); }
    void place(int32_t x, int32_t y) const { r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y); }
    void by_id(uint32_t id) const { r.call(engine::fn::set_sprite_by_id, s.addr(), id); }
    void entry(uint32_t group, uint32_t index) const {
        r.call(engine::fn::set_sprite_by_group_entry, s.addr(), group, index);
    }
    void image(uint32_t group, uint32_t index) const { r.call(engine::fn::set_sprite_image, s.addr(), group, index); }
    void palette(uint32_t bank, uint32_t code) const { r.call(gfx2d::fn::set_sprite_palette, s.addr(), bank, code); }
    void rgb(uint32_t red, uint32_t green, uint32_t blue) const {
        r.call(engine::fn::set_sprite_rgb, s.addr(), red, green, blue);
    }
    void word30(uint32_t word) const { r.call(engine::fn::set_sprite_word30, s.addr(), word); }
    void script(uint32_t script) const { r.call(frontend::fn::start_sprite_script, s.addr(), script); }
    void show() const { r.call(engine::fn::show_sprite, s.addr()); }
    void hide() const { r.call(engine::fn::hide_sprite, s.addr()); }
    void shown(bool on) const { on ? show() : hide(); }
    void update() const { r.call(frontend::fn::update_sprite, s.addr(), motion().addr()); }
    bool raised(uint32_t bits) const { return r.call<int32_t>(frontend::fn::test_fe_flag_a, bits) != 0; }
};

template <typename Body>
void script_routine(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    const routine r(rdram, ctx, id);
    body(fe_sprite{r, r.arg<sprite_record>()});
    r.ret(0);
}
// A sprite step that ends with update_sprite.
template <typename Body>
void sprite_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    const routine r(rdram, ctx, id);
    const auto args = r.args<uint32_t, sprite_record>();
    const fe_sprite sprite{r, std::get<1>(args), std::get<0>(args)};
    body(sprite);
    sprite.update();
}

inline uint8_t byte_at(const routine& r, uint32_t at) { return r.span<uint8_t>(at, 1)[0]; }
inline int8_t signed_byte_at(const routine& r, uint32_t at) { return r.span<int8_t>(at, 1)[0]; }
inline int16_t half_at(const routine& r, uint32_t at) { return r.span<int16_t>(at, 1)[0]; }
inline uint32_t word_at(const routine& r, uint32_t at) { return r.span<uint32_t>(at, 1)[0]; }

} // namespace us::screens::prematch

namespace us::screens::prematch {

// A team's emblem badge in a display slot: the image from the two bytes the team data gives,
// the word by whether the team has an emblem kind, and the place: pair 0 of the slot's {x, y}
// table without a kind, pair kind + `shift` with one.
struct emblem_look {
    uint32_t group_byte, index_byte;
    uint32_t word_with_kind, word_without_kind;
    uint32_t places;
    uint32_t shift;
};
inline void place_emblem(const fe_sprite& t, uint8_t kind, const emblem_look& e) {
    t.image(byte_at(t.r, e.group_byte), byte_at(t.r, e.index_byte));
    t.word30(kind != 0 ? e.word_with_kind : e.word_without_kind);
    const uint32_t pair = kind != 0 ? kind + e.shift : 0;
    t.place(half_at(t.r, e.places + 4 * pair), half_at(t.r, e.places + 4 * pair + 2));
}

// A screen object placed at its sprite's screen position, and grown in: shown, its alpha up by
// 10 a frame and its scale toward its resting size.
inline void place_object_at(const fe_sprite& t, uint32_t object) {
    t.r.call(engine::fn::set_object_screen_position, object, int32_t{t.s.x()}, int32_t{t.s.y()});
}
inline void grow_in(const routine& r, uint32_t object) {
    r.call(engine::fn::set_object_flag_4000, object);
    r.call(frontend::shared::fn::raise_level_94, object);
    r.call(frontend::shared::fn::grow_object_scale_xy, object);
}

// The parent sprite of a motion's sprite: the object of its task's parent task.
inline sprite_record parent_sprite(const routine& r, const sprite_motion& motion) {
    const fe_task owner = r.view<fe_task>(motion.owner_task());
    return r.view<sprite_record>(r.view<fe_task>(owner.parent()).object());
}

// A screen point packed x in the high and y in the low halfword (both signed), set as the
// motion's start beside the parent sprite through the kernel's placement routine.
inline void move_beside_parent(const routine& r, const sprite_motion& motion, uint32_t packed) {
    const sprite_record parent = parent_sprite(r, motion);
    const int32_t x = static_cast<int16_t>(packed >> 16), y = static_cast<int16_t>(packed & 0xFFFF);
    r.call(frontend::s17::fn::set_motion_start, motion.addr(), x + parent.x(), y + parent.y());
}

// The block chain a sprite's task holds in its word +0x5C, freed and the word emptied, so that a
// second release frees nothing.
inline void release_task_blocks(const routine& r, uint32_t task) {
    constexpr uint32_t held_chain = 0x5C;
    const mem_ref<uint32_t> chain = r.span<uint32_t>(task + held_chain, 1)[0];
    r.call(frontend::fn::free_block_chain, chain.get());
    chain = no_block;
}

} // namespace us::screens::prematch
