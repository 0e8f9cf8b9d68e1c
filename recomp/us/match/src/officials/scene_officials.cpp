// The officials outside play: parked out of view and stepped through the action table in the
// pre-match scene, placed for the coin toss with the coin the referee throws, placed at the
// centre for the goal and period-end scenes, and placed from a scene file's entries.
#include "us_match/routines.hpp"

#include "officials_access.hpp"
#include "us_common/scene_object.hpp"

namespace us::match {
namespace {

using namespace officials;

// Address of the live coin object, or zero when there is none. place_officials_for_coin_toss
// zeroes it, create_coin_object fills it, and free_coin_object frees what it names and zeroes it
// again.
constexpr global<uint32_t> coin_object{0x8026E06C};
constexpr global<float> coin_rise_speed{0x8026E074};
using ram::coin_display_list;
constexpr uint32_t coin_flags = 0x4000012;
constexpr float coin_ground = 0.1f;

constexpr uint16_t scene_state = 132;
constexpr uint16_t centre_referee_state = 130;
constexpr uint16_t centre_line_official_state = 10;
constexpr uint16_t referee_prematch_animation = 551;
constexpr uint16_t coin_throw_animation = 552;
constexpr uint16_t line_official_1_animation = 544;
constexpr uint16_t line_official_2_animation = 545;
constexpr uint16_t centre_referee_animation = 143;
constexpr uint16_t toss_reaction_animations[2] = {553, 554};
constexpr uint32_t coin_thrown_mark = 2;
constexpr uint16_t coin_sound = 261;

constexpr uint32_t placement_entry_size = 24;
constexpr uint32_t first_placement_entry = 20;

void set_up_prematch_officials(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_prematch_officials);
    // create_officials runs with the skip mark raised, and this routine supplies the positions
    // itself. The mark must drop back to 0 straight after the call, or a later create_officials
    // would run with it still set.
    skip_official_placement(rdram) = 1;
    r.call(fn::create_officials);
    skip_official_placement(rdram) = 0;
    // A cleared_bit of 0 makes the mask below all ones, so the referee's model flags come through
    // unchanged while each line official loses its own bit.
    const struct {
        float z;
        uint16_t animation;
        uint32_t cleared_bit;
    } parked[official_count] = {{0.0f, referee_prematch_animation, 0},
                                {11.0f, line_official_1_animation, line_official_1_bit},
                                {-11.0f, line_official_2_animation, line_official_2_bit}};
    for (uint32_t i = 0; i < official_count; i++) {
        const official_figure f = official(r, i);
        f.pos_x() = 250.0f;
        f.pos_y() = 2000.0f;
        f.pos_z() = parked[i].z;
        f.facing() = half_pi;
        update_transform(r, f);
        set_animation(r, f, parked[i].animation);
        model_of(r, f).flags() &= ~parked[i].cleared_bit;
        start_official_action(r, f, scene_state);
    }
    referee(r).prematch_mark() = 1;
}

void update_officials_in_prematch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_officials_in_prematch);
    for (uint32_t i = 0; i < official_count; i++) {
        r.call(fn::update_referee, extra_figures.address_of(i));
    }
}

void place_officials_for_coin_toss(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_officials_for_coin_toss);
    const official_figure ref = referee(r);
    ref.pos_z() = 0.0f;
    ref.pos_y() = 0.0f;
    // The referee's action id counts the coin toss's steps.
    ref.action_id() = 0;
    ref.pos_x() = -20.0f;
    ref.facing() = half_pi;
    update_transform(r, ref);
    set_animation(r, ref, referee_prematch_animation);
    model_of(r, ref).flags() &= ~model_bit_8;
    const match_ball b = ball(r);
    b.pos_x() = -10.0f;
    b.pos_y() = 1.4f;
    b.pos_z() = 0.0f;
    const struct {
        float z;
        uint16_t animation;
        uint32_t bit;
    } lines[2] = {{15.0f, line_official_1_animation, line_official_1_bit},
                  {-15.0f, line_official_2_animation, line_official_2_bit}};
    // Index 0 is the referee, so the line officials are i + 1. The bits raised here are the ones
    // set_up_prematch_officials cleared.
    for (uint32_t i = 0; i < 2; i++) {
        const official_figure f = official(r, i + 1);
        f.pos_z() = lines[i].z;
        f.pos_x() = -20.0f;
        f.pos_y() = 0.0f;
        f.facing() = half_pi;
        update_transform(r, f);
        set_animation(r, f, lines[i].animation);
        model_of(r, f).flags() |= lines[i].bit;
    }
    // No coin exists until step_coin_toss reaches its throw, and a zero here makes
    // free_coin_object do nothing if the scene ends before that.
    coin_object(rdram) = 0u;
}

// The figure of the team that takes part in the toss.
match_figure toss_figure(const routine& r, uint32_t side) {
    const team_record t = r.at(ram::team_records, side);
    const uint32_t i = t.designated_slot_4();
    // The address below is plain arithmetic with no check of its own, so a slot above 10 is
    // stopped here before it can yield an address beyond figures 0 to 10.
    if (i > 10) {
        r.fatal("team %u names figure %u for the coin toss\n", side, i);
    }
    return r.view<match_figure>(t.first_figure() + match_figure::size * i);
}

// Called repeatedly, it moves the referee's action id from 0 to 1 to 2. Step 0 starts the throw,
// step 1 waits for the animation to reach its mark, and at 2 the default case does nothing, so one
// toss yields one coin.
void step_coin_toss(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_coin_toss);
    const official_figure ref = referee(r);
    switch (ref.action_id()) {
    case 0:
        set_animation(r, ref, coin_throw_animation);
        ref.action_id() = 1;
        break;
    case 1:
        // Until the model status reads 2 the step is left unchanged and tested again on the next
        // call. The coin, the sound and both teams' reactions then start in the same call.
        if (model_of(r, ref).status() != coin_thrown_mark) {
            break;
        }
        r.call(fn::create_coin_object);
        r.call(fn::request_sound_if_nonzero, uint32_t{coin_sound});
        for (uint32_t side = 0; side < 2; side++) {
            set_animation(r, toss_figure(r, side), toss_reaction_animations[side]);
        }
        ref.action_id() = 2;
        break;
    default:
        break;
    }
}

void create_coin_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_coin_object);
    const scene_object o = r.view<scene_object>(r.call(scene3d::fn::create_scene_object));
    o.flags() |= coin_flags;
    o.display_list() = coin_display_list;
    // The hook is stored as an address in the game's memory, since the field holds a game word and
    // not a host function pointer.
    o.hook() = fn::coin_object_hook.addr.vram;
    o.x() = -15.0f;
    o.y() = 15.0f;
    o.z() = -1.0f;
    o.scale_x() = 0.001f;
    o.scale_y() = 0.001f;
    o.scale_z() = 0.001f;
    o.word_60_float() = 0.0f;
    o.word_64_float() = 90.0f;
    o.word_68_float() = 0.0f;
    coin_object(rdram) = o.addr();
    // The speed lives outside the scene object and must be reset for each new coin; otherwise a
    // second coin would start with the falling speed left by the last one.
    coin_rise_speed(rdram) = 3.0f;
}

// The height takes the speed first and the speed then loses 0.3, so from 15 the heights run 18,
// 20.7, 23.1 and peak at 31.5 after ten calls. The 25th call brings the coin to about 0, and the
// next call finds it no longer above 0.1 and lays it to rest.
void coin_object_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::coin_object_hook);
    const scene_object o = r.arg<scene_object>();
    o.word_68_float() = o.word_68_float() + 11.0f;
    if (o.y() > coin_ground) {
        o.y() = o.y() + coin_rise_speed(rdram);
        coin_rise_speed(rdram) = coin_rise_speed(rdram) - 0.3f;
        return;
    }
    // At rest the height equals coin_ground, which fails the test above, so later calls keep
    // landing here and overwrite the spin just added with 90.
    o.y() = coin_ground;
    o.word_68_float() = 90.0f;
}

void free_coin_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_coin_object);
    const uint32_t coin = coin_object(rdram);
    if (coin == 0) {
        return;
    }
    r.call(scene3d::fn::free_scene_object, coin);
    // Forgotten, so that a later end of the scene does not free a record that by then holds
    // another scene object.
    coin_object(rdram) = 0u;
}

void clear_official_model_flag_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_official_model_flag_1);
    for (uint32_t i = 0; i < official_count; i++) {
        model_of(r, official(r, i)).flags() &= ~model_animated;
    }
}

void place_officials_at_centre(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_officials_at_centre);
    const struct {
        float z;
        uint16_t animation, state;
    } places[official_count] = {{0.0f, centre_referee_animation, centre_referee_state},
                                {10.0f, line_official_1_animation, centre_line_official_state},
                                {-10.0f, line_official_2_animation, centre_line_official_state}};
    for (uint32_t i = 0; i < official_count; i++) {
        const official_figure f = official(r, i);
        f.pos_z() = places[i].z;
        f.pos_x() = 0.0f;
        f.facing() = half_pi;
        update_transform(r, f);
        set_animation(r, f, places[i].animation);
        start_official_action(r, f, places[i].state);
        if (i == referee_index) {
            model_of(r, f).flags() |= model_bit_8;
        }
    }
}

void place_officials_from_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_officials_from_entries);
    const uint32_t record = r.arg<uint32_t>();
    for (uint32_t i = 0; i < official_count; i++) {
        // The first three entries lie at offsets 20, 44 and 68 of the record. The halfword at
        // offset 22 of an entry decides whether it is used: zero skips that official, and the
        // later entries keep their own places, so a gap does not shift them.
        const uint32_t entry = record + first_placement_entry + placement_entry_size * i;
        if (r.span<uint16_t>(entry + 22, 1)[0] != 0) {
            r.call(fn::place_figure_from_entry, extra_figures.address_of(i), entry);
        }
    }
}

} // namespace

routine_table prematch_official_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_officials_from_entries),
        US_ROUTINE(update_officials_in_prematch),
        US_ROUTINE(free_coin_object),
        US_ROUTINE(set_up_prematch_officials),
        US_ROUTINE(place_officials_for_coin_toss),
        US_ROUTINE(clear_official_model_flag_1),
        US_ROUTINE(place_officials_at_centre),
        US_TEMPLATE_ROUTINE(empty_step_8023d450, no_effect<fn::empty_step_8023d450>),
        US_ROUTINE(step_coin_toss),
        US_ROUTINE(coin_object_hook),
        US_ROUTINE(create_coin_object),
    };
    return {match_actions_section, table};
}

} // namespace us::match
