// The team choice screen's sprites: labels and pictures by the list form (match mode 8, or mode 6
// with the header's selector byte 1), the entry number, the rating figures, the three team models
// and their placement; the page picture, the titles and kits of the team at and beside the
// cursor, the marks of teams already entered, the arrows of a page step, the two view labels that
// cross-fade, and the badge of the entry being chosen, which pulses after a pick in mode 8. Script
// routines return 0 so the script goes on; steps take the task and the sprite.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s44 {
namespace {

// Draws the screen from the shared team screen record: the handlers change entry, page, flags,
// view and confirmed, and the routines here turn these into images, palettes and places. Each body
// runs inside one of two wrappers, script_routine for one-off set-up and sprite_step for work done
// on every step. Some state also flows back: the arrow step marks its motion as started, the model
// step stores the kit choice, and the end of the badge pulse clears confirmed so that the next
// entry can pick. The model sprites remember in their owner task what they last built.
constexpr uint8_t mode_competition = 6, mode_entries = 8;
constexpr uint32_t entered_list = ::us::ram::competition_block + 0x25, entered_list_bytes = 33;
// These bits must keep the values that the handlers of the screen write into flags; arrow_started
// is set here alone, by the arrow step.
constexpr uint16_t arrow_a = 0x01, arrow_b = 0x02, arrow_started = 0x04, grid_changed = 0x08;
constexpr int8_t edit_kit_page = 11;
constexpr uint8_t empty_slot = 20, title_group = 10, edit_title_group = 22, no_title_image = 106;
constexpr int16_t list_form_shift = 34;
constexpr uint32_t badge_bank = 9, first_group_19 = engine::ram::image_group_table + 4 * 19, image_entry_bytes = 12;
constexpr uint8_t other_badge_palette = 0x54, first_badge_palette = 0x55;
constexpr uint8_t pulse_frames = 4;
// The keep mask drops the top seven bits of the render options, and pulse_bits then sets bits 25
// and 22. The end of the pulse clears bit 22 again.
constexpr uint32_t pulse_keep_bits = 0x01FFFFFF, pulse_bits = 0x02400000, pulse_clear_bit = 0x00400000;
constexpr uint16_t pulse_draw_bit = 0x0800;
// Byte offsets in the owner task. The element and the instance are read as 32-bit locals, the team
// and the kit as single bytes.
constexpr uint32_t owner_element = 0x5C, owner_instance = 0x60, owner_team = 0x24, owner_kit = 0x26;
constexpr uint32_t instance_word_74 = 0x74;
constexpr uint8_t rating_cap = 99;
constexpr float near_depth = -150.0f, far_depth = -300.0f;
constexpr int32_t model_motion = 150;

// Bundles a sprite with the routine that is running. It holds that routine by reference, so it
// must not outlive the call that made it.
struct team_sprite {
    const routine& r;
    sprite_record s;

    sprite_motion motion() const { return r.view<sprite_motion>(s.motion_record()); }
    // The index is read as signed, so 0xFF comes out as -1; that is why bodies with a fixed set of
    // items test the lower end too.
    int8_t p() const { return static_cast<int8_t>(motion().index()); }
    uint32_t owner() const { return motion().owner_task(); }
    team_screen screen() const { return team_screen_of(r); }
    void place(int16_t x, int16_t y) const { r.call(frontend::s17::fn::set_motion_start, motion().addr(), x, y); }
    void update() const { r.call(frontend::fn::update_sprite, s.addr(), motion().addr()); }
    void update_still() const { r.call(frontend::fn::update_sprite_no_motion, s.addr(), motion().addr()); }
    void by_id(uint32_t image) const { r.call(engine::fn::set_sprite_by_id, s.addr(), image); }
    void image(uint32_t group, uint32_t entry) const { r.call(engine::fn::set_sprite_image, s.addr(), group, entry); }
    void palette(uint32_t bank, uint32_t code) const { r.call(gfx2d::fn::set_sprite_palette, s.addr(), bank, code); }
};

// The body returns nothing; the 0 is written after it, so a body that returns early still ends
// with the right result.
template <typename Body>
void script_routine(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    const routine r(rdram, ctx, id);
    body(team_sprite{r, r.arg<sprite_record>()});
    r.ret(0);
}
// The task comes first in the arguments and is passed over; bodies that need a task take the owner
// from the motion record.
template <typename Body>
void sprite_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    const routine r(rdram, ctx, id);
    body(team_sprite{r, std::get<1>(r.args<uint32_t, sprite_record>())});
}

uint8_t byte_at(const routine& r, uint32_t at) { return r.span<uint8_t>(at, 1)[0]; }
int16_t half_at(const routine& r, uint32_t at) { return r.span<int16_t>(at, 1)[0]; }
uint8_t mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
uint8_t selector(const routine& r) { return r.at(::us::ram::competition_headers, 0).team_list_preset(); }
// In mode 6 the selector must be exactly 1. Other nonzero selectors still refuse duplicates on
// confirming, but they do not get this layout.
bool list_form(const routine& r) { return mode(r) == mode_entries || (mode(r) == mode_competition && selector(r) == 1); }
uint8_t listed_team(const routine& r, int32_t index) {
    return byte_at(r, frontend::shared::ram::team_id_list + static_cast<uint32_t>(index));
}
// Compares team ids, not list places, so a team that stands at two places in the id list would
// count as entered at both.
bool entered(const routine& r, int32_t index) {
    const uint8_t team = listed_team(r, index);
    for (uint32_t i = 0; i < entered_list_bytes; i++) {
        if (byte_at(r, entered_list + i) == team) {
            return true;
        }
    }
    return false;
}
uint32_t entry_of(const team_screen& s) { return static_cast<uint32_t>(int32_t{s.entry()}); }
int32_t page_base(const routine& r) { return r.call<int32_t>(fn::get_team_screen_page_base); }

// Labels, figures and models.

void team_screen_sprite_image_palette(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_sprite_image_palette, [](const team_sprite& t) {
        const int8_t item = t.p();
        // Items 0, 1 and 2 give images 32, 33 and 34; with any other index the sprite keeps what
        // it had.
        if (item >= 0 && item <= 2) {
            t.by_id(static_cast<uint32_t>(32 + item));
            t.palette(32, 178);
        }
    });
}

void team_screen_sprite_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_sprite_image, [](const team_sprite& t) {
        struct look {
            uint32_t image;
            uint8_t red, green, blue;
        };
        constexpr look looks[] = {{36, 105, 0, 0}, {37, 5, 0, 240}, {38, 25, 120, 0}};
        const int8_t item = t.p();
        // The guard keeps the index inside the three looks; outside it, image and colour stay as
        // they are.
        if (item >= 0 && item <= 2) {
            const look& l = looks[static_cast<uint32_t>(int32_t{item})];
            t.by_id(l.image);
            t.s.red() = l.red;
            t.s.green() = l.green;
            t.s.blue() = l.blue;
        }
    });
}

void team_screen_sprite_place(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_sprite_place, [](const team_sprite& t) {
        // The list form moves the sprite 34 to the right, the same shift the rating figures add,
        // so labels and figures stay in line.
        if (list_form(t.r)) {
            t.r.call(frontend::fn::set_motion_flags, t.motion().addr(), 0x10u);
            t.r.call(frontend::fn::set_fe_sprite_position, t.s.addr(), list_form_shift, int16_t{0});
        } else {
            t.r.call(frontend::fn::set_motion_flags, t.motion().addr(), 0x200u);
        }
    });
}

// The team under the cursor's default ratings: first, second and their average, at most 99.
void team_screen_rating_figure(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_rating_figure, [](const team_sprite& t) {
        // The remainder picks one of three figures, so index 4 shows figure 1. Each place is a
        // pair of 16-bit values, x then y, 4 bytes in all.
        const uint32_t k = uint32_t{t.motion().index()} % 3;
        const uint32_t at = ram::team_rating_places + 4 * k;
        int16_t x = half_at(t.r, at);
        const int16_t y = half_at(t.r, at + 2);
        if (list_form(t.r)) {
            x = static_cast<int16_t>(x + list_form_shift);
        }
        const int32_t index = t.screen().list_index();
        // The list index is turned into a team id first, because the ratings are stored by team
        // and not by place on the page.
        uint8_t value = t.screen().default_rating(static_cast<uint32_t>(listed_team(t.r, index)), k);
        // Keeps the number to the two digits the call below is given: 104 is shown as 99.
        if (value > rating_cap) {
            value = rating_cap;
        }
        // Locals are counted in 32-bit words from locals_offset, so the byte offset is turned into
        // a word index.
        const uint32_t element = t.r.view<fe_task>(t.owner()).local((owner_element - fe_task::locals_offset) / 4);
        t.r.call(scene3d::fn::init_element_style3, element, x, y, 9, 2, uint32_t{value});
    });
}

// The image depends on two things: the layout and the entry's kit block. In the list form it is 44
// or 46, otherwise 21 or 23, the higher one for a block that is not 0.
void block_image(const team_sprite& t) {
    const bool second = t.r.at(ram::entry_kit_block, entry_of(t.screen())) != 0;
    t.by_id(list_form(t.r) ? (second ? 46u : 44u) : (second ? 23u : 21u));
}
void team_screen_sprite_block_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_sprite_block_image, block_image);
}
void team_screen_sprite_block_image_update(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::team_screen_sprite_block_image_update, [](const team_sprite& t) {
        // Chosen again on each step, so a toggle of the kit block or a move to another entry shows
        // without any signal.
        block_image(t);
        t.update();
    });
}

void team_screen_sprite_mode_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_sprite_mode_image, [](const team_sprite& t) {
        if (list_form(t.r)) {
            t.by_id(43);
        }
    });
}

void team_screen_mode_test(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_mode_test, [](const team_sprite& t) {
        // Outside the list form the sprite is hidden; in it, the draw state is left alone.
        if (!list_form(t.r)) {
            t.s.draw_state() = 0;
        }
    });
}

void team_screen_entry_number_a(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_entry_number_a, [](const team_sprite& t) {
        const int32_t e = t.screen().entry();
        // The entry counts from 0. Entry 7 gives image 57 and entry 8 gives 68; entries 9, 19 and
        // 29 all give 69, so the pictures repeat every ten while team_screen_entry_number_b
        // changes its own.
        t.by_id(static_cast<uint32_t>(e < 8 ? e + 50 : e <= 18 ? e + 60 : e <= 28 ? e + 50 : e + 40));
    });
}

void team_screen_entry_number_b(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_entry_number_b, [](const team_sprite& t) {
        const int32_t e = t.screen().entry();
        // The first nine entries need one picture, so this sprite hides. Entries 9 to 18 show 50,
        // 19 to 28 show 51 and later ones 52, changing at the same entries where
        // team_screen_entry_number_a starts its run again.
        if (e < 9) {
            t.s.draw_state() = 0;
            return;
        }
        t.by_id(e <= 18 ? 50u : e <= 28 ? 51u : 52u);
    });
}

uint32_t owner_model(const team_sprite& t) {
    return t.r.view<fe_task>(t.owner()).local((owner_instance - fe_task::locals_offset) / 4);
}

void team_screen_model_position(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_model_position, [](const team_sprite& t) {
        const bool near = t.screen().entry_kind() == 1;
        // Each place is two floats, 8 bytes, so model 2 reads from offset 16. The depth is not in
        // the table but comes from the near or far constant.
        const uint32_t at = (near ? ram::team_model_places_near : ram::team_model_places_far) +
                            8 * static_cast<uint32_t>(int32_t{t.p()});
        const mem_span<float> xy = t.r.span<float>(at, 2);
        t.r.call(frontend::fn::set_vec_50_54_58, owner_model(t), xy[0].get(), xy[1].get(), near ? near_depth : far_depth);
    });
}

mem_ref<uint8_t> owner_byte(const team_sprite& t, uint32_t offset) {
    return t.r.span<uint8_t>(t.owner() + offset, 1)[0];
}
// The team and flags are stored in the owner task after the build, and team_screen_model_step
// compares against them. Building a model without storing them would make the next step build it
// again.
void set_up_model(const team_sprite& t, uint8_t team, uint8_t flags) {
    const uint32_t instance = owner_model(t);
    t.r.call(frontend::fn::update_screen_model, instance, static_cast<int8_t>(team), uint32_t{flags});
    t.r.call(scene3d::fn::set_instance_body_proportions_default, instance, model_motion);
    owner_byte(t, owner_team) = team;
    owner_byte(t, owner_kit) = flags;
}

void team_screen_model_setup(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_model_setup, [](const team_sprite& t) {
        set_up_model(t, t.r.call<uint8_t>(fn::get_team_screen_team_id), t.screen().side_flag());
    });
}

void team_screen_model_callback(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::team_screen_model_callback, [](const team_sprite& t) {
        const uint32_t instance = owner_model(t);
        // Sets bit 0 of the instance word and keeps the others, before the script for this model
        // index is started.
        t.r.span<uint32_t>(instance + instance_word_74, 1)[0] |= 1;
        const uint32_t callback = t.r.span<uint32_t>(ram::team_model_callbacks + 4 * static_cast<uint32_t>(int32_t{t.p()}), 1)[0];
        t.r.call(scene3d::fn::start_instance_script, instance, callback);
    });
}

// The model is rebuilt only when the team under the cursor or the kit changes.
void team_screen_model_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::team_screen_model_step, [](const team_sprite& t) {
        const team_screen s = t.screen();
        // Bit 0 of the choice is the kit; bit 1 goes only into the flags for the model build. A
        // choice of 3 thus stores kit 1 for the entry but builds with flags 3.
        const uint8_t choice = byte_at(t.r, ram::team_model_kit_choice);
        const uint8_t kit = choice & 1;
        t.r.span<uint8_t>(ram::entry_kit_choices + entry_of(s), 1)[0] = kit;
        s.side_flag() = kit;
        const uint8_t team = t.r.call<uint8_t>(fn::get_team_screen_team_id);
        // The kit choice above is stored even during a switch, but the model is neither rebuilt
        // nor updated until the switch is over. A team changed meanwhile is noticed afterwards,
        // since the stored bytes still name the old one.
        if (s.switch_active() == 1) {
            return;
        }
        // The flags the model is built with are compared, not the kit bit alone: with bit 1 of
        // the choice set the stored flags never equal the kit, and the model would be built again
        // every frame.
        const auto flags = static_cast<uint8_t>(kit | ((choice & 2) != 0 ? 2 : 0));
        if (team != owner_byte(t, owner_team) || flags != owner_byte(t, owner_kit)) {
            set_up_model(t, team, flags);
        }
        t.update();
    });
}

// Pictures, titles, marks, arrows, kits, labels and the badge.

template <const routine_id& Id, uint32_t Image>
void init_team_screen_mode_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const team_sprite& t) {
        // Outside the list form no image is set, so the sprite keeps the one its script gave it.
        if (mode(t.r) == mode_entries || (mode(t.r) == mode_competition && selector(t.r) == 1)) {
            t.by_id(Image);
        }
    });
}

void page_image(const team_sprite& t) {
    t.by_id(byte_at(t.r, ram::team_page_images + static_cast<uint32_t>(int32_t{t.screen().page()})));
}
void init_team_screen_page_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::init_team_screen_page_image, page_image);
}
void step_team_screen_page_image(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_page_image, [](const team_sprite& t) {
        page_image(t);
        t.update();
    });
}

// Title layouts are whole 32-bit image words in a table, 4 bytes apart. They are written before
// the image is set.
void title_layout(const team_sprite& t, uint32_t layout) {
    t.s.image_word() = t.r.span<uint32_t>(ram::team_title_words + 4 * layout, 1)[0];
}
void record_title(const team_sprite& t, uint8_t group, uint8_t image, uint8_t kind) {
    t.r.call(fn::record_team_screen_title, t.s.addr(), group, image, kind);
}

// Two title forms share this step. An ordinary page looks the image up by page base plus cursor;
// the edit-kit page reads the bytes of the slot under the cursor, where slots 6 to 11 can hold
// titles in two layouts. Each path that picks an image for a known layout also records it through
// record_title.
void step_team_screen_title(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_title, [](const team_sprite& t) {
        const team_screen s = t.screen();
        const int32_t base = page_base(t.r);
        t.r.call(fn::func_802ABEE8_ovl_4729F0);
        const int8_t i = t.r.call<int8_t>(fn::get_team_screen_cursor, int8_t{0});
        // A team already entered is shown at about half strength, 128 of 255.
        t.s.alpha() = entered(t.r, s.list_index()) ? 128 : 255;
        const int8_t part = t.p();
        // Part 1 takes layout 4 and the other parts layout 0; the edited slots below use 2 and 3
        // instead.
        const uint32_t plain = part == 1 ? 4 : 0;
        if (s.page() != edit_kit_page) {
            title_layout(t, plain);
            const uint8_t entry = byte_at(t.r, frontend::ram::emblem_images + static_cast<uint32_t>(base + i));
            t.image(title_group, entry);
            record_title(t, title_group, entry, 0);
            t.place(0, 0);
        } else {
            // The cursor is narrowed to a byte before it is widened, so a negative one becomes a
            // slot above 11 and takes the plain path.
            const uint32_t slot = static_cast<uint32_t>(static_cast<uint8_t>(i));
            const mem_span<uint8_t> b = t.r.span<uint8_t>(edit_kit_slot(t.r.at(ram::entry_kit_block, entry_of(s)), slot),
                                                         edit_kit_slot_bytes);
            // Slots outside 6 to 11 use the ordinary title group, with byte 1 for part 0 and byte
            // 2 for the other parts.
            if (slot < 6 || slot > 11) {
                title_layout(t, plain);
                const uint8_t entry = part == 0 ? b[1] : b[2];
                t.image(title_group, entry);
                record_title(t, title_group, entry, 0);
                // The place is set on every path that could follow a shifted title; otherwise the
                // offset of 39 or -23 from another slot would remain.
                t.place(0, 0);
            } else if (b[3] == empty_slot) {
                // The value 20 in byte 3 marks a slot with nothing in it, which shows image 106 in
                // place of a title.
                title_layout(t, plain);
                t.image(title_group, no_title_image);
                record_title(t, title_group, no_title_image, 0);
                t.place(0, 0);
            } else {
                title_layout(t, part == 0 ? 2 : part == 1 ? 3 : 0);
                const uint8_t entry = part == 0 || part == 2 ? b[1] : b[2];
                t.image(edit_title_group, entry);
                // Byte 0 selects the arrangement of the two parts. Kind 1 leaves both at the
                // origin; kind 2 moves part 0 by 39 and part 1 by -23. Other kinds and other parts
                // get the image but keep their place, and nothing is recorded for them.
                const uint8_t kind = b[0];
                if (part == 0 && kind == 1) {
                    t.place(0, 0);
                    record_title(t, edit_title_group, b[1], 1);
                } else if (part == 0 && kind == 2) {
                    t.place(39, 0);
                    record_title(t, edit_title_group, b[1], 2);
                } else if (part == 1 && kind == 1) {
                    t.place(0, 0);
                    record_title(t, edit_title_group, b[2], 1);
                } else if (part == 1 && kind == 2) {
                    record_title(t, edit_title_group, b[2], 2);
                    t.place(-23, 0);
                }
            }
        }
        t.update();
    });
}

void step_team_screen_fade_partner(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_fade_partner, [](const team_sprite& t) {
        // Inverting the byte gives 255 minus the label's alpha: at 200 this sprite has 55, so the
        // two always add up to 255 and one fades in as the other fades out.
        t.s.alpha() = static_cast<uint8_t>(~ram::team_label_alpha(t.r.rdram()).get());
        t.update();
    });
}

template <const routine_id& Id, uint32_t ViewOne, uint32_t Other>
void switch_team_screen_mode_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [s, last] = r.args<sprite_record, int8_t>();
    const int8_t v = team_screen_of(r).view();
    // The script starts only when the view differs from the last one seen. Starting it on every
    // step would keep throwing it back to its beginning.
    if (last != v) {
        r.call(frontend::fn::start_sprite_script_delayed, s.addr(), v == 1 ? ViewOne : Other, 0u);
    }
}

void step_team_screen_mode_label(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_mode_label, [](const team_sprite& t) {
        const mem_ref<int8_t> seen = ram::team_label_view_a(t.r.rdram());
        t.r.call(fn::switch_team_screen_mode_script_a, t.s.addr(), seen.get());
        // Stored after the switch call, which needs the old value to notice the change. Each label
        // has its own seen byte, so that one label does not hide the change from the other.
        seen = t.screen().view();
        // Passes the alpha on for step_team_screen_fade_partner, which has no fade script of its
        // own here.
        ram::team_label_alpha(t.r.rdram()) = t.s.alpha();
        t.update();
    });
}

void step_team_screen_mode_label_b(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_mode_label_b, [](const team_sprite& t) {
        const mem_ref<int8_t> seen = ram::team_label_view_b(t.r.rdram());
        t.r.call(fn::switch_team_screen_mode_script_b, t.s.addr(), seen.get());
        seen = t.screen().view();
        t.update_still();
    });
}

void step_team_screen_entered_mark_a(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_entered_mark_a, [](const team_sprite& t) {
        // Three cases: a selector other than 1 hides the mark, mode 6 shows it for an entered
        // team, and in any other mode with selector 1 the draw state is left alone.
        if (selector(t.r) != 1) {
            t.s.draw_state() = 0;
        } else if (mode(t.r) == mode_competition) {
            t.s.draw_state() = entered(t.r, t.screen().list_index()) ? 1 : 0;
        }
        t.update();
    });
}

// Mark b for the team `Offset` places from `team_list_index` on the page, wrapping.
template <const routine_id& Id, int Offset>
void entered_mark(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const team_sprite& t) {
        int32_t index = t.screen().list_index();
        if (Offset != 0) {
            const int32_t base = page_base(t.r);
            t.r.call(fn::func_802ABEE8_ovl_4729F0);
            const int32_t count = t.screen().page_count();
            if (Offset < 0) {
                // Wraps inside the page: with a base of 32 and 16 teams, the one before 32 is 47
                // and the one after 47 is 32.
                index = index == base ? base + count - 1 : index - 1;
            } else {
                index = index == base + count - 1 ? base : index + 1;
            }
        }
        // Here any selector other than 0 will do, while mark a asks for exactly 1.
        const bool shown = mode(t.r) == mode_competition && selector(t.r) != 0 && entered(t.r, index);
        t.s.draw_state() = shown ? 1 : 0;
        t.update();
    });
}

void place_team_screen_origin(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::place_team_screen_origin, [](const team_sprite& t) { t.place(0, 0); });
}

void step_team_screen_arrows(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_arrows, [](const team_sprite& t) {
        const team_screen s = t.screen();
        // The whole byte is compared, not the bit. Adding arrow_started turns 0x01 into 0x05, so
        // the script starts once per press, and the test for the other arrow cannot match in the
        // same step.
        if (s.flags() == arrow_a) {
            // The motion begins from the origin, so a place left by an earlier motion does not add
            // to it.
            t.place(0, 0);
            t.r.call(frontend::fn::begin_sprite_motion_script, t.s.addr(), ram::team_arrow_a_script, 0u);
            s.flags() |= arrow_started;
        }
        if (s.flags() == arrow_b) {
            t.place(0, 0);
            t.r.call(frontend::fn::begin_sprite_motion_script, t.s.addr(), ram::team_arrow_b_script, 0u);
            s.flags() |= arrow_started;
        }
        t.update();
    });
}

// Kits are reloaded after a page move or a kit toggle, and on every step while a switch is active,
// since the kit may change during it.
bool kit_changes(const team_screen& s) { return (s.flags() & grid_changed) != 0 || s.switch_active() == 1; }
int8_t preview_pair(const routine& r, uint32_t pair) { return static_cast<int8_t>(byte_at(r, ram::team_kit_pairs + pair)); }

void step_team_screen_model(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_model, [](const team_sprite& t) {
        const team_screen s = t.screen();
        const int8_t param = t.p();
        const uint32_t object = s.object(static_cast<uint32_t>(int32_t{param}));
        // Sprites 0, 1 and 2 ask for the teams at offsets -1, 0 and 1, so the middle one belongs
        // to the team at the cursor.
        const int32_t m = t.r.call<int8_t>(fn::team_screen_object_step, static_cast<int8_t>(param - 1));
        if (kit_changes(s)) {
            t.r.call(fn::show_team_screen_kit, t.s.addr(), uint8_t{0}, 0u, preview_pair(t.r, 0));
        }
        t.r.call(engine::fn::attach_object_model, object, static_cast<uint8_t>(m));
        t.r.call(engine::fn::set_object_flag_4000, object);
        t.update();
    });
}

void init_team_screen_kit(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::init_team_screen_kit, [](const team_sprite& t) {
        t.r.call(fn::show_team_screen_kit, t.s.addr(), uint8_t{0}, 0u, preview_pair(t.r, 0));
    });
}

void step_team_screen_kit_preview(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_kit_preview, [](const team_sprite& t) {
        const team_screen s = t.screen();
        const int32_t param = t.p();
        // The resting place is set only while no flag is up. During an arrow's motion, setting it
        // would pull the sprite back on each step.
        if (s.flags() == 0) {
            const uint32_t at = 2 * static_cast<uint32_t>(param);
            t.place(half_at(t.r, ram::team_kit_x + at), half_at(t.r, ram::team_kit_y + at));
        }
        // One index holds two choices: the remainder by 2 is the kit and the quotient the pair.
        // Index 5 is kit 1 of pair 2.
        if (kit_changes(s)) {
            t.r.call(fn::show_team_screen_kit, t.s.addr(), static_cast<uint8_t>(param % 2), 0u,
                     preview_pair(t.r, static_cast<uint32_t>(param / 2)));
        }
        t.update();
    });
}

// The badge image of entry c: entry index + 1 of its image group.
uint32_t badge_image(const routine& r, uint32_t c) {
    const uint32_t at = ram::team_badges + 4 * c;
    const int32_t group = half_at(r, at), index = half_at(r, at + 2);
    const uint32_t entries = r.span<uint32_t>(engine::ram::image_group_table + 4 * static_cast<uint32_t>(group), 1)[0];
    return entries + image_entry_bytes * static_cast<uint32_t>(index + 1);
}

void init_team_screen_player_badge(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::init_team_screen_player_badge, [](const team_sprite& t) {
        t.place(107, 140);
        const uint32_t c = entry_of(t.screen());
        // Outside mode 8, just the first entry has a badge of its own; later entries share the
        // first image of group 19 with another palette.
        if (mode(t.r) != mode_entries && c != 0) {
            t.s.image() = t.r.span<uint32_t>(first_group_19, 1)[0];
            t.palette(badge_bank, other_badge_palette);
        } else {
            t.s.image() = badge_image(t.r, c);
        }
    });
}

void step_team_screen_player_badge(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::step_team_screen_player_badge, [](const team_sprite& t) {
        const team_screen s = t.screen();
        const uint32_t c = entry_of(s);
        // A confirmed pick in mode 8 starts the pulse. The image is not changed here: the confirm
        // has already moved entry on, so the badge of the entry that picked stays up until the
        // pulse ends.
        if (mode(t.r) == mode_entries && s.confirmed() == 1) {
            s.pulse_counter() = pulse_frames;
            t.s.render_options() = (t.s.render_options() & pulse_keep_bits) | pulse_bits;
            t.s.draw_options() |= pulse_draw_bit;
            t.r.call(frontend::fn::set_next_step, fn::grow_team_screen_player_badge);
        } else if (mode(t.r) == mode_entries) {
            t.s.image() = badge_image(t.r, c);
        } else if (c != 0) {
            t.s.image() = t.r.span<uint32_t>(first_group_19, 1)[0];
            t.palette(badge_bank, other_badge_palette);
        } else {
            // The palette is set again as well, because going back from a later entry to the first
            // would otherwise leave the shared badge's palette on it.
            t.s.image() = badge_image(t.r, 0);
            t.palette(badge_bank, first_badge_palette);
        }
        t.update_still();
    });
}

// One body serves both halves: four steps of growing, then four of shrinking. Each half has its
// own step size from the data, and the counter must be set before a half begins, since counting
// down from 0 would wrap to 255.
template <const routine_id& Id, bool Grow>
void pulse_team_screen_player_badge(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const team_sprite& t) {
        const team_screen s = t.screen();
        const double step = t.r.span<double>(Grow ? ram::team_badge_grow : ram::team_badge_shrink, 1)[0];
        // The sum is made in double, the type of the stored step, and rounded to float once when
        // it is written back.
        t.s.scale_x() = static_cast<float>(Grow ? static_cast<double>(t.s.scale_x()) + step : static_cast<double>(t.s.scale_x()) - step);
        t.s.scale_y() = static_cast<float>(Grow ? static_cast<double>(t.s.scale_y()) + step : static_cast<double>(t.s.scale_y()) - step);
        s.pulse_counter() = static_cast<uint8_t>(s.pulse_counter() - 1);
        if (s.pulse_counter() != 0) {
            return;
        }
        // The growing half ends by setting the counter again and handing over to the shrinking
        // step; the draw bits stay set for it.
        if (Grow) {
            s.pulse_counter() = pulse_frames;
            t.r.call(frontend::fn::set_next_step, fn::shrink_team_screen_player_badge);
            return;
        }
        // Just the one bit is cleared; the other render bits set at the start of the pulse stay as
        // they are.
        t.s.render_options() &= ~pulse_clear_bit;
        t.s.draw_options() &= static_cast<uint16_t>(~pulse_draw_bit);
        // Set to exactly 1 instead of trusting the sums, so rounding or unequal step sizes cannot
        // build up from pulse to pulse.
        t.s.scale_x() = 1.0f;
        t.s.scale_y() = 1.0f;
        // Opens picking again in mode 8; until this line confirm_team_screen returns at once. Only
        // now does the badge take the image of the entry that is next to choose.
        s.confirmed() = 0;
        t.s.image() = badge_image(t.r, entry_of(s));
        t.r.call(frontend::fn::set_next_step, fn::step_team_screen_player_badge);
    });
}

} // namespace

// Several rows are instances of one template that differ by image, offset, script or direction.
// The id passed to an instance must be that of its own row, as the body opens its routine with it.
routine_table team_choice_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_screen_sprite_image_palette),
        US_ROUTINE(team_screen_sprite_image),
        US_ROUTINE(team_screen_sprite_place),
        US_ROUTINE(team_screen_rating_figure),
        US_ROUTINE(team_screen_sprite_block_image),
        US_ROUTINE(team_screen_sprite_block_image_update),
        US_ROUTINE(team_screen_sprite_mode_image),
        US_ROUTINE(team_screen_mode_test),
        US_ROUTINE(team_screen_entry_number_a),
        US_ROUTINE(team_screen_entry_number_b),
        US_ROUTINE(team_screen_model_position),
        US_ROUTINE(team_screen_model_setup),
        US_ROUTINE(team_screen_model_callback),
        US_ROUTINE(team_screen_model_step),
        US_TEMPLATE_ROUTINE(init_team_screen_mode_image_a, init_team_screen_mode_image<fn::init_team_screen_mode_image_a, 47>),
        US_TEMPLATE_ROUTINE(init_team_screen_mode_image_b, init_team_screen_mode_image<fn::init_team_screen_mode_image_b, 49>),
        US_ROUTINE(step_team_screen_title),
        US_ROUTINE(init_team_screen_page_image),
        US_ROUTINE(step_team_screen_page_image),
        US_ROUTINE(step_team_screen_fade_partner),
        US_TEMPLATE_ROUTINE(switch_team_screen_mode_script_a,
                            switch_team_screen_mode_script<fn::switch_team_screen_mode_script_a, ram::team_view_one_script_a,
                                                           ram::team_view_other_script_a>),
        US_ROUTINE(step_team_screen_mode_label),
        US_ROUTINE(step_team_screen_entered_mark_a),
        US_TEMPLATE_ROUTINE(step_team_screen_entered_mark_b, entered_mark<fn::step_team_screen_entered_mark_b, 0>),
        US_TEMPLATE_ROUTINE(step_team_screen_entered_mark_prev, entered_mark<fn::step_team_screen_entered_mark_prev, -1>),
        US_TEMPLATE_ROUTINE(step_team_screen_entered_mark_next, entered_mark<fn::step_team_screen_entered_mark_next, 1>),
        US_ROUTINE(place_team_screen_origin),
        US_ROUTINE(step_team_screen_arrows),
        US_ROUTINE(step_team_screen_model),
        US_ROUTINE(init_team_screen_kit),
        US_ROUTINE(step_team_screen_kit_preview),
        US_ROUTINE(step_team_screen_mode_label_b),
        US_TEMPLATE_ROUTINE(switch_team_screen_mode_script_b,
                            switch_team_screen_mode_script<fn::switch_team_screen_mode_script_b, ram::team_view_one_script_b,
                                                           ram::team_view_other_script_b>),
        US_ROUTINE(init_team_screen_player_badge),
        US_ROUTINE(step_team_screen_player_badge),
        US_TEMPLATE_ROUTINE(grow_team_screen_player_badge,
                            pulse_team_screen_player_badge<fn::grow_team_screen_player_badge, true>),
        US_TEMPLATE_ROUTINE(shrink_team_screen_player_badge,
                            pulse_team_screen_player_badge<fn::shrink_team_screen_player_badge, false>),
    };
    return {section, table};
}

} // namespace us::screens::s44
