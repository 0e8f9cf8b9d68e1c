// What the competition save menu's display scripts call: per list entry the plate (team, status
// label, calendar figures, round number with its ordinal suffix, the stored team's figures, the
// sixteen flag marks or the flag grid of a save record), the visibility of the entry's parts by
// its status, the list and choice cursors, the message image and the texts of the blocks' kinds
// and of the questions by phase. Every step draws from the entries and the menu's globals as
// they stand, so entries rebuilt after a store show at once; none changes the menu's state.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <initializer_list>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/screen_records.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s40 {
namespace {

// Read as a signed byte this is -1, which is how save_item_label_step uses it.
constexpr uint8_t empty_status = 0xFF;
// The same value as save_record_status in the menu's input code; the two must change together.
constexpr uint8_t record_status = 17;
constexpr uint8_t hidden_kind = 5;
// The byte distance turned into a word index for local(): 0x5C - 0x24 is 56, and 56 / 4 gives 14.
constexpr uint32_t element_local = (0x5C - 0x24) / 4;
// Taken from the entry's own flag count, so that mark j can always read flag(j) of its entry.
constexpr uint32_t flag_marks = save_menu_item::flag_bytes;
// The distance in bytes from one block's first byte to the next; only save_block_kind uses it.
constexpr uint32_t save_block_bytes = 10720;

sprite_record sprite_at(const routine& r, uint32_t a) { return r.view<sprite_record>(a); }
// The links run from the sprite to its motion record and from there to the owner task. The steps
// get just the sprite and find the entry and the element chain along this path.
uint32_t motion_of(const routine& r, uint32_t sprite) { return sprite_at(r, sprite).motion_record(); }
fe_task task_of_motion(const routine& r, uint32_t motion) { return r.view<fe_task>(r.view<sprite_motion>(motion).owner_task()); }
// The entry a sprite draws: the item its parameter names.
uint32_t entry_index(const routine& r, uint32_t sprite) { return r.view<sprite_motion>(motion_of(r, sprite)).parameter(); }
// The parameter is used as an index without a range check, so a display script must give its
// sprites the number of an existing entry.
save_menu_item entry_of(const routine& r, uint32_t sprite) { return r.at(ram::save_menu_items, entry_index(r, sprite)); }
// The first 2D element of the sprite task's chain, and the one after it.
uint32_t first_element(const routine& r, uint32_t sprite) { return task_of_motion(r, motion_of(r, sprite)).local(element_local); }
// The link is the element's first word and is followed without a test for the end. The chain must
// hold as many elements as a step draws: two for the calendar, three for the team's figures.
uint32_t next_element(const routine& r, uint32_t element) { return r.span<uint32_t>(element, 1)[0]; }
// Writes 1 for visible, the exact value follow_sprite_visibility compares with.
void set_visible(const sprite_record& s, bool visible) { s.draw_state() = visible ? 1 : 0; }
void update(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite, sprite, motion_of(r, sprite)); }
void set_image(const routine& r, uint32_t sprite, uint32_t id) { r.call(engine::fn::set_sprite_by_id, sprite, id); }
// The phase values are those of the menu code's enum: 0 opening, 1 list, 2 confirmation, 3
// closing.
int16_t screen_phase(const routine& r) { return frontend::ram::fe_stage(r.rdram()); }
// True when the second answer is selected; choice 0, the first answer, gives false.
bool choice_made(const routine& r) { return gfx2d::ram::choice_selection(r.rdram()) != 0; }
// A two-digit figure at (x, y) of the sprite.
void figure(const routine& r, uint32_t element, int32_t x, int32_t y, int32_t value, uint32_t digits = 2) {
    r.call(scene3d::fn::init_element_style14, element, x, y, 8u, digits, value);
}
bool status_in(uint8_t status, std::initializer_list<uint8_t> set) {
    for (uint8_t s : set) {
        if (status == s) {
            return true;
        }
    }
    return false;
}

// The plain team plate is shown; the team pictures a and b are hidden on a disabled entry.
template <const routine_id& Id, const routine_id& Image, bool Plain>
void team_image_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const save_menu_item e = entry_of(r, sprite);
    const sprite_record s = sprite_at(r, sprite);
    // Returns before the image is set, so a hidden entry's team number is never passed to the
    // image routine.
    if (e.kind() == hidden_kind) {
        set_visible(s, false);
        return;
    }
    r.call(Image, sprite, uint32_t{e.team()});
    // The plate is made visible on every run. The pictures are only ever hidden here: on an
    // enabled entry the draw state stays as it was.
    if (Plain) {
        set_visible(s, true);
    } else if (e.disabled() == 1) {
        set_visible(s, false);
    }
    update(r, sprite);
}

// The label of the entry's status; the table is read at the signed status, so an empty entry
// reads the byte before it.
void save_item_label_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_label_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const int8_t status = static_cast<int8_t>(entry_of(r, sprite).status().get());
    // The sign is extended to 32 bits before the addition, so status 0xFF becomes -1 and wraps to
    // the table's address minus 1. Going straight from the unsigned byte would read 255 bytes past
    // the start.
    const uint32_t at = ram::save_status_labels + static_cast<uint32_t>(static_cast<int32_t>(status));
    set_image(r, sprite, r.span<uint8_t>(at, 1)[0]);
    update(r, sprite);
}

void save_item_status01_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_status01_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint8_t status = entry_of(r, sprite).status();
    // Only statuses 0 and 1 have a picture here; image 0 stands for all the others.
    set_image(r, sprite, status == 0 ? 60u : status == 1 ? 61u : 0u);
    update(r, sprite);
}

// Hides the sprite and its element chain.
void hide_all(const routine& r, uint32_t sprite) {
    // The elements have a hide call of their own, so the sprite and its chain are hidden
    // separately.
    r.call(engine::fn::hide_sprite, sprite);
    r.call(engine::fn::hide_sprite_chain, first_element(r, sprite));
}

// The two calendar figures: fixed pairs for the stages that name their round, else the
// entry's own two figures.
struct calendar_pair {
    int32_t a, b;
};
// The first match wins and needs both the adjusted round and the status. Adjusted round 1 with
// status 7 gives 12 and 6, while the same round with status 5 matches nothing and takes the
// entry's own figures.
calendar_pair calendar_figures(const save_menu_item& e) {
    const uint8_t selector = e.round_adjusted();
    const uint8_t status = e.status();
    if (selector == 0 && (status == 5 || status == 11)) {
        return {11, 11};
    }
    if (selector == 0 && (status == 7 || status == 13)) {
        return {11, 29};
    }
    if (selector == 1 && (status == 7 || status == 13)) {
        return {12, 6};
    }
    if (selector == 2 && (status == 8 || status == 14)) {
        return {12, 13};
    }
    if (selector == 3 && status == 9) {
        return {12, 23};
    }
    // Also reached by statuses that have fixed pairs for other rounds only, so the entry's own
    // figures must be valid for those too.
    return {e.round_description(0), e.round_description(1)};
}

void save_item_calendar_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_calendar_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const save_menu_item e = entry_of(r, sprite);
    // These three statuses show no calendar figures; the return keeps the elements from being
    // filled after they were hidden.
    if (status_in(e.status(), {18, 3, 16})) {
        hide_all(r, sprite);
        return;
    }
    const calendar_pair f = calendar_figures(e);
    const uint32_t e1 = first_element(r, sprite);
    // The first figure of the pair stands 22 to the left of the second, on the same line.
    figure(r, e1, 97, 22, f.a);
    figure(r, next_element(r, e1), 119, 22, f.b);
    // Applied from the first element on, after both have been filled, so it covers the whole pair.
    r.call(engine::fn::set_sprite_chain_state2, e1);
    update(r, sprite);
}

// The round number and its caption by status. A parked number stands off screen.
void park(const routine& r, uint32_t element) { r.call(scene3d::fn::init_element_style14, element, -136, -136, 0u, 2u, 0); }

void save_item_round_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_round_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const save_menu_item e = entry_of(r, sprite);
    const uint8_t status = e.status();
    const int32_t round = e.round_value();
    // Status 3 is hidden only in round 0. In a later round it matches no branch below, so number
    // and caption are left alone and the sprite is just updated.
    if (status == 3 && round == 0) {
        hide_all(r, sprite);
        return;
    }
    const uint32_t e1 = first_element(r, sprite);
    const auto number = [&](int32_t v) { figure(r, e1, 141, 22, v); };
    // Kept signed so that -1 can mean no change; every real image number is 0 or more.
    int32_t image = -1; // -1: unchanged
    if (status_in(status, {0, 1, 4})) {
        number(round);
        image = 20;
    } else if (status_in(status, {5, 11})) {
        // Round 0 is drawn as a fixed number for these stages: 6 for statuses 5 and 11, and 3 for
        // 6 and 12 in the next branch. A nonzero round is drawn as it is, so status 5 in round 2
        // shows 2.
        number(round == 0 ? 6 : round);
        image = 43;
    } else if (status_in(status, {6, 12})) {
        number(round == 0 ? 3 : round);
        image = 43;
    } else if (status == 16) {
        number(round);
        image = 43;
    } else if (status_in(status, {7, 13})) {
        // Round 0 of these stages still counts as a numbered round and shows 1 with image 24,
        // which save_item_suffix_step matches with its own round 0 case. Later rounds have a
        // caption only.
        if (round == 0) {
            number(1);
            image = 24;
        } else {
            park(r, e1);
            image = status == 7 ? 13 : 14;
        }
    } else if (status == 8) {
        image = 14;
    } else if (status_in(status, {9, 14})) {
        park(r, e1);
        image = 15;
    } else if (round == 0) {
        // Reached by the statuses not named above, and only in round 0, which is shown as 1. With
        // any other round they keep their number and image.
        number(1);
        image = 24;
    }
    // Without this test the -1 would be cast to a huge image number.
    if (image >= 0) {
        set_image(r, sprite, static_cast<uint32_t>(image));
    }
    update(r, sprite);
}

// The ordinal suffix of the round (st, nd, rd, th: 62-65), the teens and the forties' teens
// taking th; the stages that show no number show none.
uint32_t ordinal_suffix(int32_t round) {
    // Works on the round less one, so last digits 1, 2 and 3 become 0, 1 and 2. Round 21 gives g =
    // 20, d = 0 and image 62; round 12 gives g = 11 and image 65. Round 0 gives -1 for both and
    // falls to 65.
    const int32_t g = round - 1;
    if (g == 10 || g == 11 || g == 12 || g == 40 || g == 41 || g == 42) {
        return 65;
    }
    const int32_t d = g % 10;
    return d == 0 ? 62 : d == 1 ? 63 : d == 2 ? 64 : 65;
}

void save_item_suffix_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_suffix_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const save_menu_item e = entry_of(r, sprite);
    const uint8_t status = e.status();
    const int32_t round = e.round_value();
    uint32_t image = ordinal_suffix(round);
    if (status_in(status, {record_status, empty_status, 7, 8, 9, 10, 13, 14, 15})) {
        // Overrides the suffix worked out above. Statuses 7 and 13 in round 0 show the number 1 in
        // save_item_round_step and so take 62; the rest of the set gets image 0.
        image = (status == 7 || status == 13) && round == 0 ? 62 : 0;
    }
    set_image(r, sprite, image);
}

void save_item_round_label_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_round_label_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const save_menu_item e = entry_of(r, sprite);
    const uint8_t status = e.status();
    uint32_t image = 0;
    // Statuses 7 and 13 take this label in rounds 0 and 1, although save_item_round_step shows
    // their number in round 0 only. From round 2 on they get image 0.
    if (status_in(status, {8, 9, 10, 14, 15}) || (status_in(status, {7, 13}) && e.round_value() < 2)) {
        image = 10;
    } else if (status_in(status, {5, 6, 11, 12})) {
        image = 12;
    }
    set_image(r, sprite, image);
}

void save_item_figures_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_figures_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const save_menu_item e = entry_of(r, sprite);
    // Status 2 has no team figures. The early return skips the elements as well as the sprite's
    // update.
    if (e.status() == 2) {
        set_visible(sprite_at(r, sprite), false);
        return;
    }
    // Left edges of the three figures on one line; they go with team_byte 0, 1 and 2 in that
    // order.
    constexpr int32_t x[] = {0, 41, 93};
    uint32_t element = first_element(r, sprite);
    for (uint32_t i = 0; i < 3; i++) {
        // Steps along the chain before each figure except the first, so the link of the third
        // element is never followed.
        if (i != 0) {
            element = next_element(r, element);
        }
        figure(r, element, x[i], 37, e.team_byte(i));
    }
    update(r, sprite);
}

void save_item_last_figure_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_last_figure_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const save_menu_item e = entry_of(r, sprite);
    if (e.status() == 2) {
        set_visible(sprite_at(r, sprite), false);
        return;
    }
    const uint8_t v = e.participants();
    // The position depends on the number of digits: 9 is drawn at 165 and 10 at 173.
    figure(r, first_element(r, sprite), v < 10 ? 165 : 173, 37, v);
    update(r, sprite);
}

void save_item_hide_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_hide_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The update comes first, so the draw state written below is the last word for statuses 4 and
    // 2 whatever the update did to it.
    update(r, sprite);
    const uint8_t status = entry_of(r, sprite).status();
    if (status == 4 || status == 2) {
        set_visible(sprite_at(r, sprite), false);
    }
}

void save_item_number_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_number_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // Counts from one for the player: value 0 is drawn as 1. One digit is asked for, which fits
    // values 0 to 8.
    figure(r, first_element(r, sprite), 189, 5, entry_of(r, sprite).value() + 1, 1);
    update(r, sprite);
}

// The frame: yellow on the entry under the cursor while a phase runs.
void save_item_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_item_frame_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // In mode 3 the sprite keeps the image its script gave it.
    if (kernel::ram::match_mode(rdram) != 3) {
        set_image(r, sprite, 66);
    }
    // The opening phase marks no entry. Lit sets blue to 0, leaving red and green at 255;
    // otherwise all three are 255 and the frame is untinted.
    const bool lit = screen_phase(r) != 0 && ram::save_menu_cursor(rdram) == entry_index(r, sprite);
    r.call(engine::fn::set_sprite_rgb, sprite, 255u, 255u, lit ? 0u : 255u);
    update(r, sprite);
}

// The parts of an entry shown by its status and kind.
enum class shown_for : uint8_t { empty, used, competition, low_kind, record, disabled };
// One test for the five status groups and the disabled mark. Used covers competitions and save
// records, and competition leaves the records out, so a record entry passes used and record but
// not competition.
bool shows(const save_menu_item& e, shown_for w) {
    const uint8_t status = e.status();
    switch (w) {
    case shown_for::empty: return status == empty_status;
    case shown_for::used: return status != empty_status;
    case shown_for::competition: return status != empty_status && status != record_status;
    case shown_for::low_kind:
        // The kind is compared as a signed byte, so 0xFF counts as -1 and passes along with 0 and
        // 1; an unsigned compare would drop it.
        return status != empty_status && status != record_status && static_cast<int8_t>(e.kind().get()) <= 1;
    case shown_for::record: return status == record_status;
    default: return e.disabled() == 1;
    }
}

// Each instance fixes its group at compile time. The draw state is set in both directions on each
// run, so a part reappears as soon as its entry's status changes back.
template <const routine_id& Id, shown_for W>
void visibility_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    set_visible(sprite_at(r, sprite), shows(entry_of(r, sprite), W));
    update(r, sprite);
}

// Hangs the first n elements of the sprite task's chain on the sprite.
template <const routine_id& Id, uint32_t N>
void hang_elements(uint8_t* rdram, recomp_context* ctx) {
    // Runs with the sprite and its motion record, not with the task and sprite that the frame
    // steps get; build_flag_marks, build_flag_grid and move_list_cursor take the same pair.
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // The chain must already exist in the task's local when this runs; N has to match the number
    // of elements the sprite's step later fills.
    r.call(fn::mark_element_chain, sprite, task_of_motion(r, motion).local(element_local).get(), N);
    r.ret(0);
}

// Flag marks: sixteen sprite blocks chained behind the sprite. A chain the block pool left
// short ends where its links do.
bool linked(uint32_t block) { return block != 0 && block != no_record; }

template <typename Each>
void for_each_mark(const routine& r, uint32_t sprite, Each each) {
    // Starts at the sprite's own next link, so the sprite itself is never passed on as a mark.
    uint32_t block = sprite_at(r, sprite).next();
    for (uint32_t j = 0; j < flag_marks && linked(block); j++) {
        each(j, block);
        // The link is read after the callback, so the callback must leave the block's next link
        // alone.
        block = sprite_at(r, block).next();
    }
}

void style_mark(const routine& r, uint32_t block) {
    const sprite_record b = sprite_at(r, block);
    b.alpha() = 255;
    // Keeps the low 25 bits and replaces the top seven: 0xFF000001 becomes 0x27000001. Applying it
    // again changes nothing.
    b.render_options() = (b.render_options() & 0x01FFFFFFu) | 0x26000000u;
}

void build_flag_marks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_flag_marks);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // The blocks must be allocated before the walk below, which finds them through the sprite's
    // chain. If fewer were linked, just those are styled.
    r.call(frontend::fn::alloc_task_blocks, r.view<sprite_motion>(motion).owner_task().get(), flag_marks);
    const sprite_record s = sprite_at(r, sprite);
    for_each_mark(r, sprite, [&](uint32_t j, uint32_t block) {
        // Each mark has a picture of its own, images 25 to 40 in flag order. They all get the
        // sprite's own position.
        set_image(r, block, 25 + j);
        style_mark(r, block);
        r.call(engine::fn::set_sprite_position, block, int32_t{s.x()}, int32_t{s.y()});
    });
    r.ret(0);
}

// Shows or hides every block of the task with the sprite.
void follow_sprite_visibility(const routine& r, uint32_t sprite, bool hide_only) {
    const bool visible = sprite_at(r, sprite).draw_state() == 1;
    if (!visible) {
        // The callback is handed over as the routine's address in the emulated machine, not as a
        // C++ function pointer.
        r.call(frontend::fn::for_each_task_block, engine::fn::hide_sprite.addr.vram);
    } else if (!hide_only) {
        r.call(frontend::fn::for_each_task_block, engine::fn::show_sprite.addr.vram);
    }
}

void flag_marks_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_marks_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const save_menu_item e = entry_of(r, sprite);
    for_each_mark(r, sprite, [&](uint32_t j, uint32_t block) {
        // A mark that is not set stays visible and is only tinted darker, unlike the flag grid,
        // where unset marks are hidden.
        if (e.flag(j) == 1) {
            r.call(engine::fn::set_sprite_rgb, block, 255u, 255u, 255u);
        } else {
            r.call(engine::fn::set_sprite_rgb, block, 144u, 155u, 180u);
        }
    });
    update(r, sprite);
    // Comes after the update, so the marks follow the draw state the sprite ends the step with.
    follow_sprite_visibility(r, sprite, false);
}

void build_flag_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_flag_grid);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    r.call(frontend::fn::alloc_task_blocks, r.view<sprite_motion>(motion).owner_task().get(), flag_marks);
    const sprite_record s = sprite_at(r, sprite);
    for_each_mark(r, sprite, [&](uint32_t j, uint32_t block) {
        set_image(r, block, 41);
        r.call(engine::fn::set_sprite_rgb, block, 0u, 175u, 255u);
        style_mark(r, block);
        // Two rows of eight share one table of column offsets. Mark 10 takes offset 2 and, being
        // past the first eight, stands 30 below the sprite instead of 15.
        const int32_t dx = r.span<uint8_t>(ram::flag_grid_x_offsets + j % 8, 1)[0];
        r.call(engine::fn::set_sprite_position, block, s.x() + dx, s.y() + (j < 8 ? 15 : 30));
    });
    r.ret(0);
}

void flag_grid_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_grid_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const save_menu_item e = entry_of(r, sprite);
    for_each_mark(r, sprite, [&](uint32_t j, uint32_t block) { set_visible(sprite_at(r, block), e.flag(j) == 1); });
    update(r, sprite);
    // Passes hide only: showing every block with the sprite would bring back the marks just hidden
    // for flags that are not set.
    follow_sprite_visibility(r, sprite, true);
}

// Cursors and messages.

void move_list_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_list_cursor);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)motion;
    // Each position is a pair of 16-bit values, x then y, so entry 1 is read 4 bytes into the
    // table. The cursor stands 4 to the left of the stored x.
    const mem_span<int16_t> at = r.span<int16_t>(ram::save_cursor_positions + 4u * ram::save_menu_cursor(rdram), 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, at[0] - 4, int32_t{at[1]});
    r.call(frontend::fn::start_sprite_motion_script, sprite, frontend::shared::ram::menu_cursor_motion_script, 0u);
}

void list_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_cursor_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // save_menu_frame_step rewrites this flag each frame, so one cursor move causes one reposition
    // and one restart of the motion script.
    if (ram::save_menu_cursor_moved(rdram) == 1) {
        r.call(fn::move_list_cursor, sprite, motion_of(r, sprite));
    }
    const int16_t phase = screen_phase(r);
    // The cursor stays on screen during the confirmation, so the entry being asked about remains
    // marked, and disappears for the opening and closing questions.
    set_visible(sprite_at(r, sprite), phase == 1 || phase == 2);
    update(r, sprite);
}

uint8_t message(const routine& r) { return ram::save_menu_message(r.rdram()); }

void save_menu_choice_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_menu_choice_cursor_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The cursor has two places, x 0 for the first answer and x 52 for the second.
    r.call(frontend::fn::set_fe_sprite_position, sprite, choice_made(r) ? 52 : 0, 0);
    // One byte per message number tells whether that message has answers to choose from; a new
    // message needs an entry here as well as in the two image tables.
    set_visible(sprite_at(r, sprite), r.span<uint8_t>(ram::save_message_choices + message(r), 1)[0] != 0);
}

void message_image_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::message_image_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t m = message(r);
    // Two reads are needed: the table holds a 4-byte address per message, and the image is the
    // first word at that address. Message 3 takes its address from byte 12 of the table.
    const uint32_t record = r.span<uint32_t>(ram::save_message_images + 4 * m, 1)[0];
    const uint32_t image = r.span<uint32_t>(record, 1)[0];
    const int32_t x = r.span<uint8_t>(ram::save_message_image_x + m, 1)[0];
    r.call(scene3d::fn::init_element_with_image, first_element(r, sprite), x, 56, 9u, image);
}

// Draws nothing itself and hands over to block_kinds_step.
void block_kinds_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::block_kinds_entry);
    r.call(frontend::fn::goto_step_now, fn::block_kinds_step);
}

void save_block_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_block_kind);
    const uint32_t block = r.arg<uint8_t>();
    const uint32_t first = r.at(::us::ram::save_images, 0).item_addr(5);
    // The kind is the block's first byte, read as signed so that 0xFF comes back as -1, which has
    // a text of its own in block_kind_text.
    r.ret(static_cast<int32_t>(r.span<int8_t>(first + save_block_bytes * block, 1)[0].get()));
}

void text(const routine& r, uint32_t slot, uint32_t address, int32_t y) {
    // All lines share x 128; callers choose only the slot and the height.
    r.call(kernel::fn::set_text_slot, slot, address, 128, y);
}

// Kind 0, 1, 4, -1 and any other: texts 0x00, 0x14, 0x28, 0x3C and 0x4C past the block's base.
uint32_t block_kind_text(uint32_t base, int32_t kind) {
    // The texts lie at fixed distances, so one that grows past the next offset runs into its
    // neighbour: the text for kind 0 has 20 bytes before the one for kind 1 begins.
    switch (kind) {
    case 0: return base;
    case 1: return base + 0x14;
    case 4: return base + 0x28;
    case -1: return base + 0x3C;
    default: return base + 0x4C;
    }
}

void block_kinds_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::block_kinds_step);
    // Each block has its own slot, line and set of texts; both sets must use the same offsets,
    // because one function serves them.
    text(r, 10, block_kind_text(ram::block_kind_texts, r.call<int8_t>(fn::save_block_kind, 0u)), 168);
    text(r, 11, block_kind_text(ram::block_kind_texts_b, r.call<int8_t>(fn::save_block_kind, 1u)), 176);
}

// The question texts by phase: the first line, then the answer line. Offsets from the texts'
// base.
constexpr uint32_t question(uint32_t offset) { return ram::question_texts + offset; }
// Offset 0x08 goes with choice 0, the answer the menu's A handler takes as going ahead, and 0x0C
// with choice 1.
uint32_t yes_no(const routine& r) { return question(choice_made(r) ? 0x0C : 0x08); }

void question_text_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::question_text_step);
    switch (screen_phase(r)) {
    case 0:
        text(r, 1, question(0x00), 192);
        text(r, 2, yes_no(r), 200);
        break;
    case 1:
        text(r, 1, question(0x10), 192);
        // In the list the second line follows the cursor, not the choice: 0x1C for entry 0 and
        // 0x24 for entry 1.
        text(r, 2, question(ram::save_menu_cursor(rdram) != 0 ? 0x24 : 0x1C), 200);
        break;
    case 2:
        text(r, 1, question(0x2C), 192);
        text(r, 2, yes_no(r), 200);
        break;
    case 3:
        text(r, 1, question(0x38), 192);
        text(r, 2, yes_no(r), 200);
        break;
    default: break;
    }
}

// The same slots and lines as question_text_step with other texts; the opening and confirmation
// phases share one question here.
void question_text_step_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::question_text_step_b);
    switch (screen_phase(r)) {
    case 0:
    case 2:
        text(r, 1, question(0x44), 192);
        text(r, 2, yes_no(r), 200);
        break;
    case 1:
        text(r, 1, question(0x4C), 192);
        // Unlike question_text_step, the list's second line depends on the choice here, not on the
        // cursor.
        text(r, 2, question(choice_made(r) ? 0x60 : 0x58), 200);
        break;
    // The closing phase has a first line only; slot 2 is not set here.
    case 3: text(r, 1, question(0x68), 192); break;
    default: break;
    }
}

} // namespace

// Steps that share a template body are listed once per id; hang_one_element and hang_one_element_b
// do the same work under two ids.
routine_table save_menu_display_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(save_item_team_step, team_image_step<fn::save_item_team_step, frontend::shared::fn::set_sprite_image_group10, true>),
        US_ROUTINE(save_item_label_step),
        US_ROUTINE(save_item_status01_step),
        US_TEMPLATE_ROUTINE(hang_two_elements, hang_elements<fn::hang_two_elements, 2>),
        US_ROUTINE(save_item_calendar_step),
        US_TEMPLATE_ROUTINE(hang_one_element, hang_elements<fn::hang_one_element, 1>),
        US_ROUTINE(save_item_round_step),
        US_ROUTINE(save_item_suffix_step),
        US_ROUTINE(save_item_round_label_step),
        US_TEMPLATE_ROUTINE(save_item_team_a_step, team_image_step<fn::save_item_team_a_step, frontend::shared::fn::set_emblem_image_1, false>),
        US_TEMPLATE_ROUTINE(save_item_team_b_step, team_image_step<fn::save_item_team_b_step, frontend::shared::fn::set_emblem_image_2, false>),
        US_TEMPLATE_ROUTINE(hang_three_elements, hang_elements<fn::hang_three_elements, 3>),
        US_ROUTINE(save_item_figures_step),
        US_TEMPLATE_ROUTINE(hang_one_element_b, hang_elements<fn::hang_one_element_b, 1>),
        US_ROUTINE(save_item_last_figure_step),
        US_ROUTINE(save_item_hide_step),
        US_ROUTINE(save_item_number_step),
        US_TEMPLATE_ROUTINE(save_item_empty_step, visibility_step<fn::save_item_empty_step, shown_for::empty>),
        US_ROUTINE(save_item_frame_step),
        US_ROUTINE(build_flag_marks),
        US_ROUTINE(flag_marks_step),
        US_ROUTINE(build_flag_grid),
        US_ROUTINE(flag_grid_step),
        US_TEMPLATE_ROUTINE(save_item_used_step, visibility_step<fn::save_item_used_step, shown_for::used>),
        US_TEMPLATE_ROUTINE(save_item_competition_step, visibility_step<fn::save_item_competition_step, shown_for::competition>),
        US_TEMPLATE_ROUTINE(save_item_low_kind_step, visibility_step<fn::save_item_low_kind_step, shown_for::low_kind>),
        US_TEMPLATE_ROUTINE(save_item_record_step, visibility_step<fn::save_item_record_step, shown_for::record>),
        US_TEMPLATE_ROUTINE(save_item_disabled_step, visibility_step<fn::save_item_disabled_step, shown_for::disabled>),
        US_ROUTINE(move_list_cursor),
        US_ROUTINE(list_cursor_step),
        US_ROUTINE(save_menu_choice_cursor_step),
        US_ROUTINE(message_image_step),
        US_ROUTINE(block_kinds_entry),
        US_ROUTINE(block_kinds_step),
        US_ROUTINE(question_text_step),
        US_ROUTINE(question_text_step_b),
        US_ROUTINE(save_block_kind),
    };
    return {section, table};
}

} // namespace us::screens::s40
