// Two sprite trees of the career main screen: the three notice icons, redrawn in the frame after
// a script changes the notice value, and the calendar with the career's year, month and week
// as images, which turns over when the week advances. Each tree's root runs before its children
// in a frame, so what the root raises is seen by the children in the same frame.
#include <cstdint>

#include "fade_shown.hpp"
#include "screen_steps.hpp"
#include "section_data.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;

// The value is compared with the low byte that get_notice_value returns, so 99 is reserved: it
// never reaches the notice_pictures lookup as an index.
constexpr uint8_t no_notice = 99;
// List 83 supplies the fixed frame of each icon. List 85 supplies the picture that replaces the
// frame on an icon instantiated with Pictured set.
constexpr int16_t notice_image_list = 83, notice_picture_list = 85;
constexpr int16_t calendar_image_list = 119;
// Months need no table: the month value is added to this base, so a value of 4 shows entry 54 of
// list 119.
constexpr int16_t first_month_image = 50;
constexpr uint8_t notice_icon_a_alpha = 176;

// Runs once as a task step: it creates the sprite tree from its definition and then moves the task
// to an idle step, so that the creation is not repeated in the next frame.
void start_notice_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_notice_panel);
    r.call(frontend::fn::create_sprite_task, ram::notice_sprite_definition);
    r.call(frontend::fn::set_next_step, fn::idle_step_80419CA0);
}

// Returns the low byte of the notice halfword. A stored 0x0163 therefore reads as 0x63, which is
// 99 and counts as "no notice".
void get_notice_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_notice_value);
    r.ret(current_hub_record(r).half_5c() & 0xFF);
}

// Turns a change of the notice value into a flag that lasts one frame. The icon steps read the
// flag and never clear it, so this step has to run before them.
void step_notice_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_notice_watch);
    const stage_sprite s = step_sprite(r);
    const hub_record h = current_hub_record(r);
    // Clearing comes first, so a flag raised in the previous frame does not make the icons redraw
    // again.
    h.notice_changed() = 0;
    // The whole halfword is compared here, while the icons use its low byte. A change in the high
    // byte alone still triggers a redraw, with the same result.
    if (h.half_5c() != h.notice_seen()) {
        h.notice_changed() = 1;
        // Remembering the value makes the next frame's comparison equal, which ends the change
        // after one frame.
        h.notice_seen() = uint16_t{h.half_5c()};
    }
    s.end_frame();
}

// An icon takes its frame from image list 83; "no notice" clears whatever the sprite shows.
void show_notice_icon(const routine& r, int16_t entry, bool pictured) {
    const stage_sprite s = script_sprite(r);
    const uint32_t value = r.call<uint8_t>(fn::get_notice_value);
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), notice_image_list, entry);
    r.call(engine::fn::show_sprite, s.sprite.addr());
    // This test has to follow the image and show calls, because the clear must act on what they
    // have just set. With value 3, icon c first gets entry 9 of list 83 and then the image from
    // notice_pictures[3] in list 85, while icons a and b keep their list 83 entry.
    if (value == no_notice) {
        r.call(engine::fn::clear_sprite_word30, s.sprite.addr());
    } else if (pictured) {
        const int16_t picture = career_table_entry(r, ram::notice_pictures, value);
        r.call(engine::fn::set_sprite_image, s.sprite.addr(), notice_picture_list, picture);
    }
    r.ret(0);
}

// One body serves the three icons. Id has to be the routine the instance is registered under, and
// Entry is the icon's place in image list 83.
template <const routine_id& Id, int16_t Entry, bool Pictured>
void set_notice_icon(uint8_t* rdram, recomp_context* ctx) {
    show_notice_icon(routine(rdram, ctx, Id), Entry, Pictured);
}

// Icon a keeps its own alpha limit; b and c take the fade draw mode.
template <const routine_id& Id, const routine_id& SetIcon, bool AlphaLimited>
void step_notice_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    // The script callback doubles as the redraw: it is called with this step's own sprite and
    // motion record, and it reads the current value again by itself.
    if (current_hub_record(r).notice_changed() != 0) {
        r.call(SetIcon, s.sprite.addr(), s.motion.addr());
    }
    if (AlphaLimited) {
        r.call(fn::set_alpha_from_fade, s.sprite.addr(), notice_icon_a_alpha);
    } else {
        r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    }
    s.end_frame();
}

void start_calendar_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_calendar_panel);
    r.call(frontend::fn::create_sprite_task, ram::calendar_sprite_definition);
    r.call(frontend::fn::set_next_step, fn::idle_step_80419FF0);
}

// The root of the calendar turns the request in half_5a into calendar_turn_over, a flag the year,
// month and week sprites read later in the same frame.
void step_calendar_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_calendar_panel);
    const stage_sprite s = step_sprite(r);
    const hub_record h = current_hub_record(r);
    // The root is the one place that lowers the flag. A child that cleared it would hide the
    // turn-over from the siblings that run after it.
    ram::calendar_turn_over(rdram) = 0;
    if (h.half_5a() != 0) {
        // The request is consumed here, so one request starts one turn-over. If it stayed set, the
        // motion script would restart in each frame and never get past its beginning.
        h.half_5a() = 0;
        ram::calendar_turn_over(rdram) = 1;
        r.call(frontend::fn::start_sprite_motion_script, s.sprite.addr(), ram::calendar_turn_motion, uint32_t{0});
    }
    // Visibility follows byte_58 and is applied in each frame, whether or not a turn-over started.
    show_with_fade_alpha(r, s.sprite, h.byte_58() != 0, false);
    s.end_frame();
}

// Finishes the calling routine as well: it sets the script result to 0, so the three setters have
// nothing left to return.
void show_calendar_image(const routine& r, uint32_t sprite, int16_t entry) {
    r.call(engine::fn::set_sprite_by_group_entry, sprite, calendar_image_list, entry);
    r.ret(0);
}

void set_year_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_year_image);
    const uint32_t sprite = r.arg<uint32_t>();
    // The year goes through a table to get its image entry, as the week does below; the month is
    // computed instead.
    show_calendar_image(r, sprite, career_table_entry(r, ram::year_images, r.call<uint16_t>(fn::get_career_year)));
}

void set_month_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_month_image);
    const uint32_t sprite = r.arg<uint32_t>();
    // The sum is formed as an int and narrowed back to the 16-bit entry the image call takes.
    show_calendar_image(r, sprite, static_cast<int16_t>(r.call<int16_t>(fn::get_career_month) + first_month_image));
}

void set_week_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_week_image);
    const uint32_t sprite = r.arg<uint32_t>();
    show_calendar_image(r, sprite, career_table_entry(r, ram::week_images, r.call<uint16_t>(fn::get_career_week)));
}

// A calendar image restarts its turn-over script in the frame the root starts the turn-over.
template <const routine_id& Id, uint32_t Script>
void step_turning_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    // Script belongs to the instance, so the year, month and week sprites each restart their own
    // animation from the same flag.
    if (ram::calendar_turn_over(rdram) != 0) {
        r.call(frontend::fn::start_sprite_script, s.sprite.addr(), Script);
    }
    r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

// The three instances behave alike and differ in the routine id alone, which lets each sprite
// definition keep its own step address.
template <const routine_id& Id>
void step_fade_mode(uint8_t* rdram, recomp_context* ctx) {
    step_with_fade_draw_mode(routine(rdram, ctx, Id));
}

} // namespace

// Within a template entry the id is given twice, as the table key and as the template argument,
// and the two must agree. A step entry must also name the setter of its own icon: pairing step b
// with setter c would redraw it with the wrong frame.
routine_table notice_calendar_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_notice_panel),
        US_TEMPLATE_ROUTINE(idle_step_80419CA0, no_effect<fn::idle_step_80419CA0>),
        US_ROUTINE(get_notice_value),
        US_ROUTINE(step_notice_watch),
        US_TEMPLATE_ROUTINE(set_notice_icon_a, set_notice_icon<fn::set_notice_icon_a, 10, false>),
        US_TEMPLATE_ROUTINE(set_notice_icon_b, set_notice_icon<fn::set_notice_icon_b, 8, false>),
        US_TEMPLATE_ROUTINE(set_notice_icon_c, set_notice_icon<fn::set_notice_icon_c, 9, true>),
        US_TEMPLATE_ROUTINE(step_notice_icon_a, step_notice_icon<fn::step_notice_icon_a, fn::set_notice_icon_a, true>),
        US_TEMPLATE_ROUTINE(step_notice_icon_b, step_notice_icon<fn::step_notice_icon_b, fn::set_notice_icon_b, false>),
        US_TEMPLATE_ROUTINE(step_notice_icon_c, step_notice_icon<fn::step_notice_icon_c, fn::set_notice_icon_c, false>),
        US_ROUTINE(start_calendar_panel),
        US_TEMPLATE_ROUTINE(idle_step_80419FF0, no_effect<fn::idle_step_80419FF0>),
        US_ROUTINE(step_calendar_panel),
        US_ROUTINE(set_year_image),
        US_ROUTINE(set_month_image),
        US_ROUTINE(set_week_image),
        US_TEMPLATE_ROUTINE(step_year_sprite, step_turning_sprite<fn::step_year_sprite, ram::year_turn_script>),
        US_TEMPLATE_ROUTINE(step_month_sprite, step_turning_sprite<fn::step_month_sprite, ram::month_turn_script>),
        US_TEMPLATE_ROUTINE(step_week_sprite, step_turning_sprite<fn::step_week_sprite, ram::week_turn_script>),
        US_TEMPLATE_ROUTINE(step_fade_mode_a, step_fade_mode<fn::step_fade_mode_a>),
        US_TEMPLATE_ROUTINE(step_fade_mode_b, step_fade_mode<fn::step_fade_mode_b>),
        US_TEMPLATE_ROUTINE(step_fade_mode_c, step_fade_mode<fn::step_fade_mode_c>),
    };
    return {career_section, table};
}

} // namespace us::expansion
