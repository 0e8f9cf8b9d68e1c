// The indicator sprites of option pages: each shows only while the page's cursor stands on its
// items, marks its option's state in the 2D element records its task holds, and ends itself with
// them when its end request arrives. Nothing is kept between frames: every frame recomputes what
// is shown from the page's bytes.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include <initializer_list>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

// Two sets of routines work on the element chain a task holds: script callbacks fill it from a
// table entry, and the steps mark, refill or free it. Each step is a thin wrapper that describes
// itself in an indicator record and leaves the work to run_indicator, which tests for the end,
// then sets elements and visibility, then updates the sprite. The callbacks go through fill_by in
// the same way, each passing its own function that picks the entry. Cursor and option bytes are
// only read here, never written.
constexpr uint32_t front_end_library_section = 22;

// The steps for item 53 alone wait for the second bit, those for items 50, 51 and 54 for the
// first, so the two groups can be ended separately. The step that covers 50 to 54 passes both bits
// in one test.
constexpr uint32_t end_first_group = 0x20000;
constexpr uint32_t end_second_group = 0x40000;
// The flag must equal 1 exactly; another nonzero value does not end a step. It ends the steps of
// both groups, whatever their end bits.
constexpr uint8_t option_page_done = 1;
// Written to the elements' byte 12 when an option has the value a step stands for; the steps with
// a fixed state write 1 or 2 there instead.
constexpr uint8_t state_marked = 3;

// Element entries of the library's data (ROM data), one entry each.
constexpr uint32_t elements_two_way_off = 0x803EEEF0;
constexpr uint32_t elements_two_way_on = 0x803EEEFC;
constexpr uint32_t elements_value_1_4 = 0x803EEF14;
constexpr uint32_t elements_value_2 = 0x803EEF20;
constexpr uint32_t elements_value_3 = 0x803EEF2C;
constexpr uint32_t elements_value_7 = 0x803EEF38;
constexpr uint32_t elements_value_other = 0x803EEF44;
constexpr uint32_t elements_two_way_b_off = 0x803EEF50;
constexpr uint32_t elements_two_way_b_on = 0x803EEF5C;
constexpr uint32_t elements_item_50 = 0x803EEF68;
constexpr uint32_t elements_item_51 = 0x803EEF74;
constexpr uint32_t elements_option45_off = 0x803EEF98;
constexpr uint32_t elements_option45_on = 0x803EEFA4;
constexpr uint32_t elements_option46_0 = 0x803EEFC8;
constexpr uint32_t elements_option46_1 = 0x803EEFD4;
constexpr uint32_t elements_option46_2 = 0x803EEFE0;
// Chosen only when option 46 is 2 and option 45 is nonzero; option 45 has no effect on the image
// for values 0 and 1.
constexpr uint32_t elements_option46_2_with_45 = 0x803EEFEC;
constexpr uint32_t elements_item_54 = 0x803EF004;

uint8_t cursor_item(uint8_t* rdram) { return ram::menu_level_1(rdram); }
// The page items with indicators are 50 to 54; a step's items are a mask of them.
constexpr uint32_t first_item = 50;
// Bit 0 stands for item 50, so {50, 51, 54} gives 1 + 2 + 16 = 0x13 and {53} gives 8. Items must
// lie in 50 to 81 to fit the 32 bits.
constexpr uint32_t items(std::initializer_list<uint32_t> list) {
    uint32_t mask = 0;
    for (const uint32_t i : list) {
        mask |= 1u << (i - first_item);
    }
    return mask;
}
// The range tests come before the shift: an item below 50 would wrap to a huge unsigned shift
// count, and one from 82 up would shift by 32 or more, which C++ leaves undefined. Such items
// simply count as not in the mask.
bool item_in(uint8_t item, uint32_t mask) {
    return item >= first_item && item < first_item + 32 && (mask & (1u << (item - first_item))) != 0;
}

void fill(const routine& r, uint32_t elements, uint32_t entry) {
    r.call(scene3d::fn::init_elements_from_table, elements, entry, 1u);
}
// The sprite is shown or hidden by a call on each pass, with no test of its present state, so a
// moved cursor takes effect at the next step.
void show(const routine& r, uint32_t sprite, bool shown) {
    r.call(shown ? engine::fn::show_sprite : engine::fn::hide_sprite, sprite);
}

// What a step does after its end test: a fixed state byte, a state by an option's value, or
// one of the two refills.
enum class marking { none, state, by_option, item_image, option46_image };
// One row of behaviour for run_indicator. The option pointer is followed only under
// marking::by_option, so the other rows may leave it null, and the two image markings ignore the
// item mask and test the cursor themselves.
struct indicator {
    uint32_t end_bits;
    bool has_elements;
    marking mark;
    uint8_t state;                   // marking::state
    const global<uint8_t>* option;   // marking::by_option: state 3 when it equals `state`
    uint32_t items;
};

// The end test comes first and returns at once, so a step that ends neither touches its freed
// elements nor updates its sprite. Otherwise one marking is applied and control falls out of the
// switch to the common sprite update.
void run_indicator(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const indicator& d) {
    const routine r(rdram, ctx, id);
    const auto [task, s] = r.args<fe_task, sprite_record>();
    const uint32_t elements = task.local(held_chain_local);
    if (r.call(frontend::fn::test_fe_flag_a, d.end_bits) != 0 || ram::option_end_flag(rdram) == option_page_done) {
        // A row without elements must not free the chain word read above. A row may also own
        // elements and never mark them, as step_indicator_item53 does; they still have to be freed
        // here.
        if (d.has_elements) {
            r.call(frontend::fn::free_block_chain, elements);
        }
        r.call(frontend::fn::end_current_task);
        return;
    }
    const uint8_t item = cursor_item(rdram);
    switch (d.mark) {
    case marking::none:
        show(r, s.addr(), item_in(item, d.items));
        break;
    case marking::state:
        r.call(gfx2d::fn::set_element_byte12, elements, d.state);
        show(r, s.addr(), item_in(item, d.items));
        break;
    case marking::by_option:
        // With option 46 at 1, the step for value 1 writes 3 and the steps for 0 and 2 write 0, so
        // at most one of the three is marked.
        r.call(gfx2d::fn::set_element_byte12, elements, (*d.option)(rdram) == d.state ? state_marked : uint8_t{0});
        show(r, s.addr(), item_in(item, d.items));
        break;
    case marking::item_image:
        // Shown first and hidden again in the last branch: items 50, 51 and 54 each refill the
        // elements, while 52, 53 and anything else leave them as they were and hide the sprite.
        show(r, s.addr(), true);
        if (item == 51) {
            fill(r, elements, elements_item_51);
        } else if (item == 50) {
            fill(r, elements, elements_item_50);
        } else if (item == 54) {
            fill(r, elements, elements_item_54);
        } else {
            show(r, s.addr(), false);
        }
        break;
    case marking::option46_image:
        // The break leaves the outer switch, so the hidden sprite still gets its update below, but
        // the elements are not refilled.
        if (item != 50) {
            show(r, s.addr(), false);
            break;
        }
        show(r, s.addr(), true);
        switch (ram::option_value_46(rdram)) {
        case 0:
            fill(r, elements, elements_option46_0);
            break;
        case 1:
            fill(r, elements, elements_option46_1);
            break;
        case 2:
            fill(r, elements, ram::option_value_45(rdram) != 0 ? elements_option46_2_with_45 : elements_option46_2);
            break;
        // A value above 2 keeps the elements' last contents, and the sprite stays shown.
        default:
            break;
        }
        break;
    }
    // Reached by hidden sprites too, so their motion goes on while the cursor is elsewhere.
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

void step_indicator_items_50_54(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_items_50_54,
                  {end_first_group | end_second_group, false, marking::none, 0, nullptr, items({50, 51, 52, 53, 54})});
}
void step_indicator_item53_state2(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_item53_state2, {end_second_group, true, marking::state, 2, nullptr, items({53})});
}
void step_indicator_item53_state1(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_item53_state1, {end_second_group, true, marking::state, 1, nullptr, items({53})});
}
void step_indicator_item53(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_item53, {end_second_group, true, marking::none, 0, nullptr, items({53})});
}
void step_indicator_items_50_51_54_state2(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_items_50_51_54_state2,
                  {end_first_group, true, marking::state, 2, nullptr, items({50, 51, 54})});
}
void step_indicator_items_50_51_54_state1(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_items_50_51_54_state1,
                  {end_first_group, true, marking::state, 1, nullptr, items({50, 51, 54})});
}
void step_indicator_item_image(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_item_image, {end_first_group, true, marking::item_image, 0, nullptr, 0});
}
void step_indicator_option46_is_0(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_option46_is_0,
                  {end_first_group, true, marking::by_option, 0, &ram::option_value_46, items({50})});
}
void step_indicator_option46_is_1(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_option46_is_1,
                  {end_first_group, true, marking::by_option, 1, &ram::option_value_46, items({50})});
}
void step_indicator_option46_is_2(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_option46_is_2,
                  {end_first_group, true, marking::by_option, 2, &ram::option_value_46, items({50})});
}
void step_indicator_option47_is_0(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_option47_is_0,
                  {end_first_group, true, marking::by_option, 0, &ram::option_value_47, items({51, 54})});
}
void step_indicator_option47_is_1(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_option47_is_1,
                  {end_first_group, true, marking::by_option, 1, &ram::option_value_47, items({51, 54})});
}
void step_indicator_option46_image(uint8_t* rdram, recomp_context* ctx) {
    run_indicator(rdram, ctx, fn::step_indicator_option46_image,
                  {end_first_group, true, marking::option46_image, 0, nullptr, 0});
}

// Script callbacks: the owning task's elements filled from the entry the page's bytes choose.

void fill_by(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t (*choose)(uint8_t*)) {
    // The callback gets two arguments and uses the second to find the held chain. The entry is
    // chosen once per call, so a later change of the option shows only if the callback runs again
    // or a step refills the elements.
    const routine r(rdram, ctx, id);
    const uint32_t motion = std::get<1>(r.args<uint32_t, uint32_t>());
    fill(r, held_chain(r, motion), choose(rdram));
    r.ret(0);
}
void init_indicator_elements_by_49(uint8_t* rdram, recomp_context* ctx) {
    fill_by(rdram, ctx, fn::init_indicator_elements_by_49, [](uint8_t* rd) {
        return ram::option_two_way(rd) != 0 ? elements_two_way_on : elements_two_way_off;
    });
}
// Tests the same option byte as init_indicator_elements_by_49 but picks from the other pair of
// entries.
void init_indicator_elements_by_49_b(uint8_t* rdram, recomp_context* ctx) {
    fill_by(rdram, ctx, fn::init_indicator_elements_by_49_b, [](uint8_t* rd) {
        return ram::option_two_way(rd) != 0 ? elements_two_way_b_on : elements_two_way_b_off;
    });
}
void init_indicator_elements_by_45(uint8_t* rdram, recomp_context* ctx) {
    fill_by(rdram, ctx, fn::init_indicator_elements_by_45, [](uint8_t* rd) {
        return ram::option_value_45(rd) != 0 ? elements_option45_on : elements_option45_off;
    });
}
void init_indicator_elements_by_value(uint8_t* rdram, recomp_context* ctx) {
    fill_by(rdram, ctx, fn::init_indicator_elements_by_value, [](uint8_t* rd) {
        // Values 1 and 4 share an entry. Everything outside 1, 2, 3, 4 and 7, so also 0, 5 and 6,
        // takes the last one.
        switch (ram::option_image_value(rd)) {
        case 1:
        case 4:
            return elements_value_1_4;
        case 2:
            return elements_value_2;
        case 3:
            return elements_value_3;
        case 7:
            return elements_value_7;
        default:
            return elements_value_other;
        }
    });
}

} // namespace

routine_table option_indicator_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_indicator_items_50_54),
        US_ROUTINE(init_indicator_elements_by_49),
        US_ROUTINE(step_indicator_item53_state2),
        US_ROUTINE(step_indicator_item53_state1),
        US_ROUTINE(init_indicator_elements_by_value),
        US_ROUTINE(step_indicator_item53),
        US_ROUTINE(init_indicator_elements_by_49_b),
        US_ROUTINE(step_indicator_items_50_51_54_state2),
        US_ROUTINE(step_indicator_items_50_51_54_state1),
        US_ROUTINE(step_indicator_item_image),
        US_ROUTINE(step_indicator_option46_is_0),
        US_ROUTINE(step_indicator_option46_is_1),
        US_ROUTINE(init_indicator_elements_by_45),
        US_ROUTINE(step_indicator_option46_is_2),
        US_ROUTINE(step_indicator_option47_is_0),
        US_ROUTINE(step_indicator_option47_is_1),
        US_ROUTINE(step_indicator_option46_image),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
