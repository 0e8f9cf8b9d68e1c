// The settings screen's value sprites: every value of every setting is a sprite of the screen's
// graphic, and these routines show which value is chosen (a fade to the highlight), let the one
// under a cursor blink, dim what is locked, open and close the dependent on/off options, blink
// the exit items and slide both pages sideways when the page changes.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "settings_grid.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s27 {
namespace {

// Runs a settings value sprite as a chain of task steps. A start routine stores the item, an init
// routine derives the page and the unscrolled x, and a step routine then redraws the sprite;
// routines hand over through set_next_step. The pair starters fill all three locals themselves and
// skip the page derivation. Steps read these locals to ask whether a cell is chosen, dimmed or
// locked, so the locals must be filled first. Scroll offset, lock masks, cursors and grid cells
// live in shared game memory, which links the sprites to one another.
constexpr int16_t page_width = 320;
constexpr uint16_t palette_bank = 128;
// Serves both as the top of the fade counter and as the divisor of the colour difference, so the
// two cannot drift apart.
constexpr int32_t fade_steps = 10;

// The locals of a value sprite's task: its item, its fade or blink counter, its page and its x
// without the scroll.
struct value_sprite_task : record_view<value_sprite_task> {
    // The view spans the whole task record, so the offsets below count from the start of the task,
    // not from the start of its locals.
    static constexpr uint32_t size = fe_task::size;
    using record_view::record_view;

    mem_ref<uint32_t> item() const { return field<uint32_t, 0x24>(); }
    // Its range depends on the running step: 0-10 in a fade, 0-17 in a value blink, 0-19 in an
    // exit item's blink.
    mem_ref<int32_t> counter() const { return field<int32_t, 0x28>(); }
    mem_ref<uint16_t> page() const { return field<uint16_t, 0x2C>(); }
    mem_ref<int16_t> base_x() const { return field<int16_t, 0x2E>(); }
};

struct sprite_step {
    value_sprite_task task;
    sprite_record sprite;
};

// Task first, sprite second: a step that calls another step directly, as step_dependent_item_open
// does, must pass the two addresses in this order.
sprite_step step_args(const routine& r) {
    const auto [task, sprite] = r.args<value_sprite_task, sprite_record>();
    return {task, sprite};
}

// Returns a reference into the motion record, because start_pair_sprite writes the reduced value
// back through it.
mem_ref<uint16_t> parameter(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).parameter(); }
// The value a value sprite stands for.
uint8_t value_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).index(); }

void set_palette(const routine& r, const sprite_record& s, uint32_t code) {
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank, static_cast<uint16_t>(code));
}

// The x is worked out afresh from the base instead of being moved by a difference, so repeated
// calls add up no error. With a scroll of -320, a base of 330 lands at 10 and a base of 10 at
// -310.
void scroll(const routine& r, const sprite_step& s) {
    s.sprite.x() = static_cast<int16_t>(s.task.base_x() + ram::settings_scroll_x(r.rdram()));
}

void scroll_settings_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_settings_sprite);
    scroll(r, step_args(r));
}

// The page a sprite stands on from its x; an x off both pages is bad data of the graphic.
void place_on_page(const routine& r, const sprite_step& s) {
    // The x read here must still be free of scroll, since it becomes the base that scroll adds to.
    // An x of 330 gives page 1 and is kept as 330, not as 10.
    const int16_t x = s.sprite.x();
    const int32_t page = x / page_width;
    // The sign needs a test of its own: division truncates towards zero, so an x of -1 would
    // otherwise count as page 0.
    if (x < 0 || page >= static_cast<int32_t>(pages)) {
        r.fatal("a sprite at x %d stands on no page of the screen\n", x);
    }
    s.task.base_x() = x;
    s.task.page() = static_cast<uint16_t>(page);
}

// Meant to run once per sprite, before Next first applies the scroll. It leaves the item alone,
// which the start routine has stored by then.
template <const routine_id& Id, const routine_id& Next>
void init_on_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    place_on_page(r, step_args(r));
    r.call(frontend::fn::set_next_step, Next);
}

template <const routine_id& Id, uint32_t Item, const routine_id& Next>
void start_value_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Only the item is known at this point, so Next has to be a routine that also settles the page
    // and base x, as the init_on_page instances do.
    step_args(r).task.item() = Item;
    r.call(frontend::fn::set_next_step, Next);
}

// The query must take the page and then the item; any non-zero answer counts as yes.
bool cell_query(const routine& r, const routine_id& query, const sprite_step& s) {
    return r.call(query, s.task.page().get(), s.task.item().get()) != 0;
}
bool chosen(const routine& r, const sprite_step& s) {
    return r.call(fn::is_settings_cell_value, s.task.page().get(), s.task.item().get(), value_of(r, s.sprite)) != 0;
}

// The fade towards the highlight: ten steps of a tenth of the colour difference each way.
void fade(const routine& r, const sprite_step& s, uint32_t normal_offset, bool dims) {
    const mem_span<uint8_t> scheme = colour_scheme(r);
    mem_ref<int32_t> counter = s.task.counter();
    // The dim test comes first, so a dimmed cell loses its highlight even while it holds the
    // chosen value. It fades out one step per run instead of jumping.
    if (dims && cell_query(r, fn::is_settings_cell_dimmed, s)) {
        counter = counter > 0 ? counter - 1 : 0;
    } else if (chosen(r, s)) {
        counter = counter < fade_steps ? counter + 1 : fade_steps;
    } else {
        counter = counter > 0 ? counter - 1 : 0;
    }
    uint8_t rgb[3] = {};
    // The scheme holds three normal bytes at the offset and the three highlight bytes right after
    // them.
    for (uint32_t c = 0; c < 3; c++) {
        const int32_t normal = scheme[normal_offset + c];
        // The division is in whole numbers and signed, so a channel may also fall. Normal 100 and
        // highlight 155 give a step of 5: counter 4 shows 120 and counter 10 shows 150. A
        // difference under 10 gives a step of 0, and that channel stays at its normal value.
        const int32_t step = (scheme[normal_offset + 3 + c] - normal) / fade_steps;
        rgb[c] = static_cast<uint8_t>(normal + step * counter);
    }
    r.call(engine::fn::set_sprite_rgb, s.sprite.addr(), rgb[0], rgb[1], rgb[2]);
    scroll(r, s);
}

void step_fade_value_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_fade_value_sprite);
    // Offset into the colour scheme: bytes 6-8 are the normal colour and 9-11 the highlight. The
    // dimming variant uses bytes 0-5 in the same way.
    constexpr uint32_t colour_b = 6;
    fade(r, step_args(r), colour_b, false);
}

void step_dim_fade_value_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_dim_fade_value_sprite);
    constexpr uint32_t colour_a = 0;
    const sprite_step s = step_args(r);
    r.call(fn::settings_sprite_no_op, s.sprite.addr(), s.sprite.motion_record().get());
    fade(r, s, colour_a, true);
}

// A two-choice sprite's parameter names its cell and its side: 0-11 items 2-4 of page 0 and
// 1-3 of page 1 in pairs, 12-13 item 5 of page 0, 14-19 controller 2's three options, which
// stay on the left page. The parameter then keeps the value alone.
template <const routine_id& Id, const routine_id& Next>
void start_pair_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    constexpr int16_t second_options_x = 65;
    const sprite_step s = step_args(r);
    mem_ref<uint16_t> p = parameter(r, s.sprite);
    const uint32_t m = p;
    uint32_t page = 0, item = 0;
    int16_t x = 0;
    // Codes from 20 up take this branch too, so that the page test rejects them: 20 / 6 is already
    // 3.
    if (m < 12 || m >= 20) {
        page = m / 6;
        if (page >= pages) {
            r.fatal("two-choice parameter %u names page %u\n", m, page);
        }
        // Code 9 gives page 1, item 9 / 2 - 2 = 2, x 320 and value 1; code 4 gives page 0, item 4,
        // x 0 and value 0.
        item = m < 6 ? m / 2 + 2 : m / 2 - 2;
        x = static_cast<int16_t>(page * page_width);
    } else if (m < 14) {
        item = 5;
    } else {
        page = 1;
        item = 5 + (m - 14) / 2;
        // The cells belong to page 1 but the sprites stand at x 65, so they are in view while the
        // scroll is 0. This is why x is not derived from the page here.
        x = second_options_x;
    }
    // Page and base x are set directly, so Next must not be an init_on_page instance: from x 65
    // that would work out page 0 and lose page 1.
    s.task.page() = static_cast<uint16_t>(page);
    s.task.item() = item;
    s.task.base_x() = x;
    s.sprite.x() = x;
    // The cell number is gone after this write, so the routine may run only once per sprite. A
    // second run would read 0 or 1 and take the sprite for item 2 of page 0.
    p = static_cast<uint16_t>(m & 1);
    r.call(frontend::fn::set_next_step, Next);
}

namespace dependent_palette {
constexpr uint32_t open = 121;
constexpr uint32_t closed = 122;
} // namespace dependent_palette

mem_ref<uint8_t> page_lock_mask(const routine& r, uint32_t page) { return r.at(ram::settings_lock_masks, page); }
void set_lock(const routine& r, uint32_t page, uint32_t item, bool locked) {
    mem_ref<uint8_t> mask = page_lock_mask(r, page);
    // Item 3 gives 0x08. The & 0x1F keeps the shift defined, but the mask is one byte, so it has
    // room for items 0-7 only; a higher item gives a bit of 0 and changes nothing.
    const auto bit = static_cast<uint8_t>(1u << (item & 0x1F));
    mask = locked ? static_cast<uint8_t>(mask | bit) : static_cast<uint8_t>(mask & ~bit);
}

void init_blink_value_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_blink_value_sprite);
    const sprite_step s = step_args(r);
    const uint32_t page = s.task.page(), item = s.task.item();
    const settings_grid grid{r};
    // This test must come before the lock query. A closed dependent item is locked as well, but it
    // needs the step that can open it again, while step_locked_value_sprite never hands over to
    // another step.
    if (item == r.at(ram::dependent_item, page)) {
        const bool open = grid.cell(page, r.at(ram::dependent_control_start, page)) == 1;
        // The mask is brought in line with the controlling option at once, so lock queries agree
        // with the step chosen below.
        set_lock(r, page, item, !open);
        set_palette(r, s.sprite, open ? dependent_palette::open : dependent_palette::closed);
        r.call(frontend::fn::set_next_step, open ? fn::step_dependent_item_open : fn::step_dependent_item_closed);
    } else if (cell_query(r, fn::is_settings_cell_locked, s)) {
        set_palette(r, s.sprite, dependent_palette::closed);
        r.call(frontend::fn::set_next_step, fn::step_locked_value_sprite);
    } else {
        r.call(frontend::fn::set_next_step, fn::step_blink_value_sprite);
    }
}

// The chosen value blinks while a cursor is on its item: 7 frames of one code, 11 of another.
void blink(const routine& r, const sprite_step& s) {
    uint8_t* rdram = r.rdram();
    // The counter goes up before it is tested, so from rest at 0 the first stretch covers counts
    // 1-6, and later rounds cover 0-6.
    constexpr int32_t period = 18, first_part = 7;
    const uint32_t page = s.task.page(), item = s.task.item();
    // Three codes per entry style: 0 and 1 alternate in the blink, 1 is also the steady look of a
    // chosen value, and 2 marks a value not chosen. Style 1 reads table entries 3-5.
    const auto code = [&r](uint32_t k) { return r.at(ram::blink_palette_codes, 3u * entry_style(r) + k).get(); };
    mem_ref<int32_t> counter = s.task.counter();
    uint32_t shown = 0;
    if (chosen(r, s)) {
        const int8_t shown_page = ram::settings_page(rdram);
        // The cursor is kept per page, so the page must match as well; otherwise the same item
        // number on the hidden page would blink along.
        const bool first_cursor =
            static_cast<int32_t>(page) == shown_page &&
            static_cast<int32_t>(item) == r.at(ram::settings_item_cursor, shown_page == 0 ? 0u : 1u).get();
        // The second cursor counts from item 5 of page 1, so cursor 1 matches item 6. The page
        // shown is not asked, because those options stand on the left page. The cast to signed
        // keeps items below 5 from wrapping round.
        const bool second_cursor = page == 1 && static_cast<int32_t>(item) - 5 == ram::second_player_cursor(rdram);
        if (first_cursor || second_cursor) {
            counter = (counter + 1) % period;
            shown = counter < first_part ? code(0) : code(1);
        } else {
            // Resetting here makes the blink start from the same point whenever a cursor arrives.
            counter = 0;
            shown = code(1);
        }
    } else {
        counter = 0;
        shown = code(2);
    }
    set_palette(r, s.sprite, shown);
    scroll(r, s);
}

void step_blink_value_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_blink_value_sprite);
    blink(r, step_args(r));
}

void step_locked_value_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_locked_value_sprite);
    scroll(r, step_args(r));
}

void dependent_palette_of(const routine& r, const sprite_step& s, bool open) {
    r.call(fn::set_dependent_item_palette, s.sprite.addr(), open ? 1 : 0, s.task.page().get());
}

// While its controlling option is on, the dependent option is open; once it turns off the
// option is locked and forced off until it turns on again.
void step_dependent_item_open(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_dependent_item_open);
    const sprite_step s = step_args(r);
    const uint32_t page = s.task.page();
    dependent_palette_of(r, s, true);
    // An open option closes only on 0 and a closed one opens only on 1, so any other value of the
    // control leaves the state as it is.
    if (settings_grid{r}.cell(page, r.at(ram::dependent_control_open, page)) == 0) {
        set_lock(r, page, s.task.item(), true);
        dependent_palette_of(r, s, false);
        r.call(frontend::fn::set_next_step, fn::step_dependent_item_closed);
    }
    // Runs last even when the option has just closed. It applies the scroll, and the palette it
    // picks is the one that stands after this step.
    r.call(fn::step_blink_value_sprite, s.task.addr(), s.sprite.addr());
}

void step_dependent_item_closed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_dependent_item_closed);
    const sprite_step s = step_args(r);
    const uint32_t page = s.task.page();
    const settings_grid grid{r};
    dependent_palette_of(r, s, false);
    // Written on every run while closed, and before the control is tested, so an option that opens
    // again starts from 0 and not from its earlier value.
    grid.cell(page, r.at(ram::dependent_forced_item, page)) = 0;
    if (grid.cell(page, r.at(ram::dependent_control_closed, page)) == 1) {
        set_lock(r, page, s.task.item(), false);
        dependent_palette_of(r, s, true);
        r.call(frontend::fn::set_next_step, fn::step_dependent_item_open);
    }
    scroll(r, s);
}

void set_dependent_item_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_dependent_item_palette);
    const auto [sprite, open, page] = r.args<sprite_record, uint8_t, uint8_t>();
    uint32_t code = open != 0 ? dependent_palette::open : dependent_palette::closed;
    if (entry_style(r) == 0) {
        // Style 0 has separate codes for the chosen value, so the sprite's value is compared with
        // the dependent cell itself: item 4 on page 0, item 7 on page 1. A chosen value gets 8
        // when open and 135 when closed, another value 1 or 134.
        const uint32_t watched = page == 0 ? 4 : 7;
        const bool equal = r.at(ram::settings_grid, page * page_stride + watched) == value_of(r, sprite);
        code = equal ? (open != 0 ? 8 : 135) : (open != 0 ? 1 : 134);
    }
    set_palette(r, sprite, code);
}

// The exit item of the page shown blinks while the cursor is on it.
template <const routine_id& Id, uint32_t OnCode, uint32_t OffCode>
void step_exit_item_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    constexpr int32_t period = 20, first_part = 11;
    constexpr uint32_t style_codes = 64;
    const sprite_step s = step_args(r);
    // The page shown decides, not the page in the task. No scroll is applied either, so the sprite
    // keeps its x while the pages slide.
    const uint32_t page = ram::settings_page(rdram) == 0 ? 0 : 1;
    const int8_t exit_item = page == 0 ? 8 : 5;
    mem_ref<int32_t> counter = s.task.counter();
    uint32_t code = OffCode;
    if (r.at(ram::settings_item_cursor, page) == exit_item) {
        // Counts 0-10 show OnCode and 11-19 OffCode, which makes 11 and 9 frames of a full round.
        counter = (counter + 1) % period;
        code = counter < first_part ? OnCode : OffCode;
    } else {
        counter = 0;
    }
    // The codes repeat in blocks of 64 per style: an OnCode of 12 becomes 76 in style 1.
    set_palette(r, s.sprite, style_codes * entry_style(r) + code);
}

// Script routines.

void step_settings_page_scroll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_page_scroll);
    // A quarter of the page width, so a full slide takes four runs and lands exactly on 0 or -320.
    constexpr int16_t step = 80;
    mem_ref<int16_t> x = ram::settings_scroll_x(rdram);
    const int8_t page = ram::settings_page(rdram);
    if (page == 0) {
        const int32_t moved = x + step;
        x = x >= 0 ? int16_t{0} : static_cast<int16_t>(moved);
        // Returns the sum before the clamp: sliding back from -320 gives -240, -160, -80 and 0,
        // and once at rest 80. Page 1 returns the clamped x instead, so it stays at -320 at rest.
        r.ret(moved);
    } else if (page == 1) {
        x = x <= -page_width ? static_cast<int16_t>(-page_width) : static_cast<int16_t>(x - step);
        r.ret(static_cast<int32_t>(x.get()));
    } else {
        r.ret(1);
    }
}

void update_back_hint_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_back_hint_sprite);
    constexpr int16_t blocked_x = 30;
    const sprite_record sprite = r.arg<sprite_record>();
    if (entry_style(r) == 0) {
        sprite.draw_state() = 0;
        r.ret(1);
        return;
    }
    // When going back is blocked, the sprite with parameter 0 moves to x 30 and keeps its draw
    // state, while sprites with another parameter get draw state 0.
    if (r.call(fn::settings_back_blocked) == 0) {
        sprite.draw_state() = 1;
    } else if (parameter(r, sprite) == 0) {
        sprite.x() = blocked_x;
    } else {
        sprite.draw_state() = 0;
    }
    r.ret(0);
}

void hide_sprite_in_style1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_sprite_in_style1);
    if (entry_style(r) == 1) {
        r.arg<sprite_record>().draw_state() = 0;
    }
    r.ret(0);
}

void settings_sprite_no_op(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settings_sprite_no_op);
    r.ret(0);
}

} // namespace

// The number k both completes the routine's name and becomes the template's Item, so the name and
// the stored item cannot disagree.
#define US_START_VALUE(kind, k, next) \
    US_TEMPLATE_ROUTINE(start_##kind##_value_sprite_##k, start_value_sprite<fn::start_##kind##_value_sprite_##k, k, fn::next>)

routine_table settings_sprite_routines() {
    // Steps refer to one another by id, not by C++ function, so a new step needs an entry here as
    // well as its id. The start families fade, dim_fade and blink cover items 0-7 and differ only
    // in the init routine they lead to; the pair starters go straight to the routine behind that
    // init.
    static constexpr routine_entry table[] = {
        US_ROUTINE(scroll_settings_sprite),
        US_TEMPLATE_ROUTINE(init_scrolled_sprite, init_on_page<fn::init_scrolled_sprite, fn::scroll_settings_sprite>),
        US_ROUTINE(step_fade_value_sprite),
        US_TEMPLATE_ROUTINE(init_fade_value_sprite, init_on_page<fn::init_fade_value_sprite, fn::step_fade_value_sprite>),
        US_START_VALUE(fade, 0, init_fade_value_sprite),
        US_START_VALUE(fade, 1, init_fade_value_sprite),
        US_START_VALUE(fade, 2, init_fade_value_sprite),
        US_START_VALUE(fade, 3, init_fade_value_sprite),
        US_START_VALUE(fade, 4, init_fade_value_sprite),
        US_START_VALUE(fade, 5, init_fade_value_sprite),
        US_START_VALUE(fade, 6, init_fade_value_sprite),
        US_START_VALUE(fade, 7, init_fade_value_sprite),
        US_ROUTINE(step_dim_fade_value_sprite),
        US_TEMPLATE_ROUTINE(init_dim_fade_value_sprite, init_on_page<fn::init_dim_fade_value_sprite, fn::step_dim_fade_value_sprite>),
        US_START_VALUE(dim_fade, 0, init_dim_fade_value_sprite),
        US_START_VALUE(dim_fade, 1, init_dim_fade_value_sprite),
        US_START_VALUE(dim_fade, 2, init_dim_fade_value_sprite),
        US_START_VALUE(dim_fade, 3, init_dim_fade_value_sprite),
        US_START_VALUE(dim_fade, 4, init_dim_fade_value_sprite),
        US_START_VALUE(dim_fade, 5, init_dim_fade_value_sprite),
        US_START_VALUE(dim_fade, 6, init_dim_fade_value_sprite),
        US_START_VALUE(dim_fade, 7, init_dim_fade_value_sprite),
        US_ROUTINE(step_blink_value_sprite),
        US_ROUTINE(step_locked_value_sprite),
        US_ROUTINE(step_dependent_item_open),
        US_ROUTINE(step_dependent_item_closed),
        US_ROUTINE(init_blink_value_sprite),
        US_TEMPLATE_ROUTINE(begin_blink_value_sprite, init_on_page<fn::begin_blink_value_sprite, fn::init_blink_value_sprite>),
        US_START_VALUE(blink, 0, begin_blink_value_sprite),
        US_START_VALUE(blink, 1, begin_blink_value_sprite),
        US_START_VALUE(blink, 2, begin_blink_value_sprite),
        US_START_VALUE(blink, 3, begin_blink_value_sprite),
        US_START_VALUE(blink, 4, begin_blink_value_sprite),
        US_START_VALUE(blink, 5, begin_blink_value_sprite),
        US_START_VALUE(blink, 6, begin_blink_value_sprite),
        US_START_VALUE(blink, 7, begin_blink_value_sprite),
        US_ROUTINE(update_back_hint_sprite),
        US_ROUTINE(hide_sprite_in_style1),
        US_TEMPLATE_ROUTINE(step_exit_item_sprite_a, step_exit_item_sprite<fn::step_exit_item_sprite_a, 12, 14>),
        US_TEMPLATE_ROUTINE(init_exit_item_sprite, init_on_page<fn::init_exit_item_sprite, fn::step_exit_item_sprite_a>),
        US_TEMPLATE_ROUTINE(step_exit_item_sprite_b, step_exit_item_sprite<fn::step_exit_item_sprite_b, 13, 15>),
        US_TEMPLATE_ROUTINE(start_pair_fade_sprite, start_pair_sprite<fn::start_pair_fade_sprite, fn::step_fade_value_sprite>),
        US_TEMPLATE_ROUTINE(start_pair_dim_fade_sprite,
                            start_pair_sprite<fn::start_pair_dim_fade_sprite, fn::step_dim_fade_value_sprite>),
        US_TEMPLATE_ROUTINE(start_pair_blink_sprite, start_pair_sprite<fn::start_pair_blink_sprite, fn::init_blink_value_sprite>),
        US_ROUTINE(step_settings_page_scroll),
        US_ROUTINE(settings_sprite_no_op),
        US_ROUTINE(set_dependent_item_palette),
    };
    return {section, table};
}

#undef US_START_VALUE

} // namespace us::screens::s27
