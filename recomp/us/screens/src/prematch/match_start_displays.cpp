// The match start screen's displays: the panel that shows the coming match's mode, round and
// settings (colours, words and images by the mode's class, the settings' digits, the round's
// image, marker, digits and legs), the display slots' badges, frames, controller marks and
// emblems, and up to five controller figures, which turn toward where their controller's stick
// or D-pad points: at most 20 degrees a frame, holding within 15 degrees of the target.
#include "us_screens/routines.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "prematch_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s35 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// Most routines here are called for one sprite at a time: they find out which digit, slot or
// figure it stands for, look up the match's mode, round, settings or teams, and set the sprite's
// image, word, palette or number. Some only answer yes or no to their caller. The figures form a
// longer path: a model or object is created and its address stored in the owning task, the placing
// routines then use that address, and the turning step moves the heading each frame. The slot
// sides, the figure order and the shown flag come from the match start screen's set-up, which has
// to run first.
constexpr uint32_t element_word = 0x5C, figure_word = 0x60;
constexpr uint32_t number_kind = 9;
// The control mode value that marks slot 0 as played by the computer.
constexpr uint8_t no_players = 8;
// The figures stand at depth -295 when shown and are parked at 2000 while hidden.
constexpr float figure_y = -12.0f, figure_depth = -295.0f, hidden_depth = 2000.0f;

uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
int32_t category(const routine& r) { return r.call<int32_t>(engine::fn::get_mode_category); }
// Narrows the competition stage to a byte; the round tests and round lookups below use this form.
uint8_t round_byte(const routine& r) { return static_cast<uint8_t>(engine::ram::competition_stage(r.rdram()).get()); }
uint8_t configuration(const routine& r) { return static_cast<uint8_t>(::us::ram::match_control_mode(r.rdram()).get()); }
// The settings block of the coming match: the controller settings in modes 0 and 12, the match
// set-up's copy otherwise.
uint32_t settings(const routine& r) {
    // The result is a base address, and callers add the setting's offset: 1, 7 and 8 for the
    // lookup bytes, 2 for a signed half and 4 for a signed byte. Both blocks must therefore share
    // one layout.
    const uint8_t m = match_mode(r);
    return m == 0 || m == 12 ? ::us::ram::match_control_mode.addr : ::us::ram::match_setup_copy_addr;
}
bool competition(uint8_t m) { return m == 6 || m == 7 || m == 10 || m == 11 || m == 13; }

// The mode's class; `with_7_and_13` gives 7 and 13 the word table's classes 6 and 7, the colour
// table's classes counting 7 as 3 and 12 as 6.
uint32_t mode_class(uint8_t m, bool word_table) {
    // The two tables differ for three modes only: 7 gives 6 for words and 3 for colours, 12 gives
    // 0 and 6, and 13 gives 7 and 0. Modes not listed share class 0 in both.
    switch (m) {
    case 3:
        return 4;
    case 6:
        return 1;
    case 7:
        return word_table ? 6 : 3;
    case 8:
        return 2;
    case 10:
    case 11:
        return 5;
    case 12:
        return word_table ? 0 : 6;
    case 13:
        return word_table ? 7 : 0;
    default:
        return 0;
    }
}

// Goes from the sprite's motion record to the task that owns it and reads the element's address
// there, so the task must already hold one before a number is shown.
uint32_t element_of(const fe_sprite& t) { return word_at(t.r, t.motion().owner_task() + element_word); }
// The digits argument is the number of places, which the callers work out from the value, along
// with an x that suits the width.
void show_number(const fe_sprite& t, int32_t x, int32_t y, uint32_t digits, int32_t value) {
    t.r.call(scene3d::fn::init_element_style14, element_of(t), x, y, number_kind, digits, value);
}

void func_802BCD70_ovl_404940(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::func_802BCD70_ovl_404940, [](const fe_sprite& t) {
        // Three bytes for each class, in the order red, green, blue: class 4 reads offsets 12, 13
        // and 14.
        const uint32_t at = ram::mode_colours + 3 * mode_class(match_mode(t.r), false);
        t.rgb(byte_at(t.r, at), byte_at(t.r, at + 1), byte_at(t.r, at + 2));
    });
}
void func_802BCE18_ovl_404940(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::func_802BCE18_ovl_404940,
                   [](const fe_sprite& t) { t.word30(t.r.at(ram::mode_words, mode_class(match_mode(t.r), true))); });
}

// Each instance has one image for the competition modes and one for the others, both fixed when it
// is registered.
template <const routine_id& Id, uint32_t CompetitionImage, uint32_t OtherImage>
void set_mode_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id,
                   [](const fe_sprite& t) { t.by_id(competition(match_mode(t.r)) ? CompetitionImage : OtherImage); });
}

void is_competition_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_competition_mode);
    r.ret(static_cast<int32_t>(competition(match_mode(r))));
}

void set_settings_image_8(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::set_settings_image_8, [](const fe_sprite& t) {
        // Two lookups: the setting's byte picks an entry of the image table, and that entry is the
        // image within group 18.
        t.image(18, byte_at(t.r, ram::settings_8_images + byte_at(t.r, settings(t.r) + 8)));
    });
}
// Byte is the setting's offset in the block and Words the table for it. Entries are four bytes
// wide, so a setting of 3 reads the word at Words + 12.
template <const routine_id& Id, uint32_t Byte, uint32_t Words>
void set_settings_word(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id,
                   [](const fe_sprite& t) { t.word30(word_at(t.r, Words + 4u * byte_at(t.r, settings(t.r) + Byte))); });
}
void set_configuration_word(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::set_configuration_word,
                   [](const fe_sprite& t) { t.word30(t.r.at(ram::configuration_words, configuration(t.r))); });
}

int16_t settings_half(const routine& r) { return half_at(r, settings(r) + 2); }

void show_settings_tens(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::show_settings_tens, [](const fe_sprite& t) {
        // Division drops the units toward zero: 45 gives 4, 125 gives 12 and -35 gives -3. A value
        // from -9 to -1 gives 0, so no minus sign appears for it.
        int32_t n = settings_half(t.r) / 10;
        // Limits the negative side to a single place, which is the width passed for it below.
        if (n < -9) {
            n = -9;
        }
        // x moves with the width so that the tens end beside the units at 255: 244 for a negative
        // number, 240 for one digit and 236 for two.
        show_number(t, n < 0 ? 244 : n <= 9 ? 240 : 236, 196, n <= 9 ? 1 : 2, n);
    });
}
void show_settings_units(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::show_settings_units, [](const fe_sprite& t) {
        // The remainder takes the sign of the value, so -35 leaves -5; the absolute value shows 5,
        // and the sign is left to the tens.
        const int32_t n = std::abs(settings_half(t.r) % 10);
        show_number(t, 255, 196, 1, n);
    });
}
void show_settings_byte_4(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::show_settings_byte_4, [](const fe_sprite& t) {
        // Read as signed, so a negative value takes the one-digit branch, as anything up to 9
        // does. From 10 on the number gets two places and starts four further left.
        const int32_t n = signed_byte_at(t.r, settings(t.r) + 4);
        show_number(t, n <= 9 ? 241 : 237, 211, n <= 9 ? 1 : 2, n);
    });
}

// Rounds 30 and 31 count as final rounds in category 0 alone; the same numbers in another category
// are ordinary rounds.
bool final_rounds(int32_t c, uint8_t r) { return c == 0 && (r == 30 || r == 31); }

// Shows the sprite first and hides it again for categories without a round image, so a sprite
// hidden in an earlier state can come back. The image is set in the hidden case too, from entry 0.
void set_round_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::set_round_image, [](const fe_sprite& t) {
        t.show();
        const int32_t c = category(t.r);
        const uint8_t r = round_byte(t.r);
        uint32_t k = 0;
        if (c == 4) {
            // In category 4 rounds 1, 2 and 3 give entries 1, 3 and 4, and any other round gives
            // 0. Category 6 starts one step later in the same run: its round 1 uses entry 3.
            k = r == 1 ? 1 : r == 2 ? 3 : r == 3 ? 4 : 0;
        } else if (c == 6) {
            k = r == 1 ? 3 : r == 2 ? 4 : 0;
        } else if (c == 7) {
            k = 5;
        } else if (c == 8) {
            k = 6;
        } else {
            t.hide();
        }
        t.by_id(t.r.at(ram::round_images, k));
    });
}

void show_round_marker(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::show_round_marker, [](const fe_sprite& t) {
        t.show();
        const int32_t c = category(t.r);
        const uint8_t r = round_byte(t.r);
        uint32_t row = 0;
        // The count is the number shown beside the round image, and row picks its place: 1 for
        // categories 4 and 6, 0 for the final rounds. Category 0 in round 31, for example, shows 2
        // at place 0.
        int32_t count = 0;
        if ((c == 4 || c == 6) && r == 0) {
            row = 1;
            count = 1;
        } else if (c == 4 && r == 1) {
            row = 1;
            count = 2;
        } else if (final_rounds(c, r)) {
            count = r == 30 ? 1 : 2;
        } else {
            t.hide();
        }
        show_number(t, t.r.at(ram::round_marker_x, row).get(), t.r.at(ram::round_marker_y, row).get(), 1, count);
    });
}

// The test is a template argument, so one body serves each condition. A new condition needs the
// same signature, category first and round second, and its own identity in the table.
template <const routine_id& Id, bool (*Test)(int32_t, uint8_t)>
void round_condition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.ret(static_cast<int32_t>(Test(category(r), round_byte(r))));
}
bool marker_shown(int32_t c, uint8_t r) { return ((c == 4 || c == 6) && (r == 0 || r == 1)) || final_rounds(c, r); }
bool not_cup_final(int32_t c, uint8_t r) { return !(c == 7 || c == 8 || final_rounds(c, r)); }
// The unused round parameter is there so that the function fits the signature round_condition
// expects.
bool not_7_or_8(int32_t c, uint8_t) { return c != 7 && c != 8; }
bool league_category(int32_t c, uint8_t) { return c == 0 || c == 1; }

// Round digit j (0-3): the tens and units of the round entry's two bytes; a one-digit second
// byte moves into the place of its hidden tens digit.
void show_round_digit(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::show_round_digit, [](const fe_sprite& t) {
        constexpr uint32_t digits = 4;
        const uint32_t j = static_cast<uint16_t>(t.number());
        // Stops an index above 3, which would otherwise be taken for the last digit and read a
        // place outside its block.
        t.r.require_index(j, digits, "round digit");
        const int32_t c = category(t.r);
        const uint8_t r = round_byte(t.r);
        const uint32_t entry = t.r.call(engine::fn::get_mode_entry, r);
        const uint8_t e0 = byte_at(t.r, entry), e1 = byte_at(t.r, entry + 1);
        // With entry bytes 12 and 7 the four sprites get 1, 2, 0 and 7.
        const uint8_t digit = j == 0 ? e0 / 10 : j == 1 ? e0 % 10 : j == 2 ? e1 / 10 : e1 % 10;
        // Each layout has four places: the general one starts at 0, the final rounds' at 4 and
        // that of categories 4 and 6 at 8.
        const uint32_t q = c == 4 || c == 6 ? 8 : final_rounds(c, r) ? 4 : 0;
        const mem_ref<uint8_t> tens_shown = ram::round_tens_shown(t.r.rdram());
        // Digit 2 leaves word for digit 3 in a byte of the game's memory, since each digit is
        // handled in a separate call. Digit 2 must run first, or digit 3 goes by the mark of an
        // earlier round.
        if (j == 2) {
            tens_shown = digit != 0 ? 1 : 0;
        }
        // For a second byte of 7, digit 2 is 0, so digit 3 takes place q + 2 instead of q + 3. In
        // category 4 that is place 10, at offset 40. A second byte of 17 leaves both digits in
        // their own places.
        const uint32_t pair = q + (j == 3 && tens_shown == 0 ? 2 : j);
        const uint32_t at = ram::round_digit_places + 4 * pair;
        show_number(t, half_at(t.r, at), half_at(t.r, at + 2), 1, digit);
        t.show();
        // Hides leading zeros only. A zero in the units stays, so 10 still shows both of its
        // digits.
        if ((j == 0 || j == 2) && digit == 0) {
            t.hide();
        }
    });
}

bool second_round_set(const routine& r) { return frontend::ram::double_round(r.rdram()) == 1; }
// The league's size byte: a 32-team league (1) plays 31 rounds a half, a 16-team one (0) 15.
uint8_t league_size(const routine& r) { return r.at(::us::ram::competition_headers, 0).league_size(); }

void show_round_number(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::show_round_number, [](const fe_sprite& t) {
        const uint8_t r = round_byte(t.r);
        int32_t n = r;
        const uint8_t size = league_size(t.r);
        // Rounds count from 0 through both halves, and the second half is shown starting from 1
        // again. In a 16-team double round, round 20 gives 20 - 15 + 1 = 6; in a single round it
        // would show 21.
        if (size == 0 && second_round_set(t.r) && r >= 15 && r <= 29) {
            n = r - 15;
        } else if (size == 1 && second_round_set(t.r) && r >= 31 && r <= 61) {
            n = r - 31;
        }
        const int32_t value = n + 1;
        // The width follows the number after the 1 is added: round 8 shows 9 with one place at
        // 188, and round 9 shows 10 with two places at 183.
        show_number(t, value <= 9 ? 188 : 183, 166, value <= 9 ? 1 : 2, value);
    });
}

template <const routine_id& Id, uint32_t FirstLeg, uint32_t SecondLeg>
void set_leg_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        const int32_t c = category(t.r);
        if ((c == 0 || c == 1) && frontend::ram::double_round(t.r.rdram()) != 0) {
            // The first round of the second half. With the limit at 15, round 14 still shows the
            // first leg and round 15 the second. Outside a double-round league the sprite keeps
            // the image it has.
            const int32_t limit = league_size(t.r) != 0 ? 31 : 15;
            t.image(51, round_byte(t.r) < limit ? FirstLeg : SecondLeg);
        }
    });
}

// The display slots: slot 0 for a motion byte of 0, slot 1 otherwise.
uint32_t slot_of(const fe_sprite& t) { return t.item() == 0 ? 0 : 1; }
// Slots are places on the screen and need not match the sides; the table was filled when the
// screen was set up. Team data must be looked up with the side, places and words with the slot.
uint32_t side_of_slot(const routine& r, uint32_t slot) { return r.at(ram::ms_slot_side, slot); }

// The team's presentation bytes that the team data writes (the team selection's copies): pair
// run k of side s, {group or bank, index or code}, at 0x80130B53 + 4k + 2s; the emblem kind of
// side s just before them, at 0x80130B51 + s.
enum presentation_run : uint32_t { first_image, second_image, badge_image_a, badge_palette_a, badge_image_b, badge_palette_b };
// The run and the side both select by stride: badge_image_b is run 4, so for side 1 its pair
// starts 16 + 2 = 18 bytes into the block. The order of the enum is thus part of the memory
// layout.
uint32_t presentation_pair(presentation_run run, uint32_t side) {
    return shared::ram::team_image_groups + 4 * run + 2 * side;
}
uint8_t emblem_kind(const routine& r, uint32_t side) { return byte_at(r, frontend::ram::presentation_bytes + side); }

// Names the two runs a badge draws on and the word it gets in each slot, so that both badges can
// share one routine.
struct badge_runs {
    presentation_run image, palette;
    uint32_t word0, word1;
};
template <const routine_id& Id, const badge_runs& B>
void set_slot_badge(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        const uint32_t slot = slot_of(t), s = side_of_slot(t.r, slot);
        const uint32_t image = presentation_pair(B.image, s), palette = presentation_pair(B.palette, s);
        // The first byte of a pair is the image group or palette bank and the second the index or
        // code within it.
        t.image(byte_at(t.r, image), byte_at(t.r, image + 1));
        t.palette(byte_at(t.r, palette), byte_at(t.r, palette + 1));
        t.word30(slot == 1 ? B.word1 : B.word0);
    });
}
// These are namespace constants because a reference used as a template argument must name an
// object with static storage.
constexpr badge_runs badge_a{badge_image_a, badge_palette_a, ram::slot0_badge_a_word, ram::slot1_badge_a_word};
constexpr badge_runs badge_b{badge_image_b, badge_palette_b, ram::slot0_badge_b_word, ram::slot1_badge_b_word};

void set_slot_frame(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::set_slot_frame, [](const fe_sprite& t) {
        const bool second = slot_of(t) == 1;
        t.by_id(second ? 26 : 25);
        t.palette(34, second ? 59 : 53);
    });
}

// A computer side's mark is mark 8; a player's is its index pair's in mode 8, else its own.
void set_controller_mark(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::set_controller_mark, [](const fe_sprite& t) {
        constexpr uint8_t computer_mark = 8;
        const uint32_t slot = slot_of(t);
        // The two slots learn of a computer player in different ways: slot 0 from the
        // configuration, slot 1 from the single-side flag.
        const bool computer =
            slot == 0 ? configuration(t.r) == no_players : ::us::ram::single_side_control(t.r.rdram()) == 1;
        // The computer test comes first, so a computer side gets mark 8 in match mode 8 too, and
        // its pair index is never read.
        const uint8_t mark = computer               ? computer_mark
                             : match_mode(t.r) == 8 ? t.r.at(ram::ms_pair_index, slot).get()
                                                    : static_cast<uint8_t>(slot);
        t.image(19, t.r.at(slot == 0 ? ram::slot0_mark_images : ram::slot1_mark_images, mark));
        t.word30(slot == 0 ? ram::slot0_mark_word : ram::slot1_mark_word);
        t.palette(9, t.r.at(ram::mark_palettes, computer ? 1 : 0));
    });
}

// A picks the second team image with its own word and a last argument of 2; otherwise it is the
// first image, which also gets the slot's plain badge word. Slot chooses the side and the table of
// places.
template <const routine_id& Id, uint32_t Slot, bool A>
void place_emblem_of_slot(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        constexpr uint8_t emblem_layer = 10;
        const uint32_t s = side_of_slot(t.r, Slot);
        t.s.layer() = emblem_layer;
        const uint32_t plain = A ? 0 : Slot == 0 ? s34::ram::slot0_plain_badge_word : s34::ram::slot1_plain_badge_word;
        const uint32_t image = presentation_pair(A ? second_image : first_image, s);
        // The emblem's kind is passed as a value but the image pair as two addresses, so the bytes
        // are read by place_emblem and not here.
        place_emblem(t, emblem_kind(t.r, s),
                     {image, image + 1, A ? shared::ram::team_image_word_second : shared::ram::team_image_word_first,
                      plain, Slot == 0 ? ram::slot0_emblem_places : ram::slot1_emblem_places, A ? 2u : 0u});
    });
}

// The controller figures: figure i of the configuration, its model or object in word +0x60 of
// the task that owns the motion record.
uint32_t figure_index(const fe_sprite& t) {
    // Keeps the low 16 bits of the number and then checks it, because the figure tables and the
    // order array are indexed with it.
    const uint32_t i = static_cast<uint16_t>(t.number());
    t.r.require_index(i, ram::figures, "figure");
    return i;
}
// The tables hold five entries for each configuration, one after the other: configuration 3 and
// figure 2 give 5 * 3 + 2 = 17. The configuration is checked first, since a value out of range
// would reach past the table.
uint32_t figure_entry(const routine& r, uint32_t i) {
    r.require_index(configuration(r), ram::configurations, "controller configuration");
    return ram::figures * configuration(r) + i;
}
// Returned as a reference because the creating routines store the address through it and the
// placing ones read it back. The word does not tell a model from an object, so each caller must
// match what was stored.
mem_ref<uint32_t> figure_of(const fe_sprite& t) {
    return t.r.span<uint32_t>(t.motion().owner_task() + figure_word, 1)[0];
}
int16_t figure_x(const routine& r, uint32_t i) { return r.at(ram::figure_x_table, figure_entry(r, i)); }
bool figures_shown(const routine& r) { return ram::ms_figures_shown(r.rdram()) == 1; }

void figure_present(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::figure_present);
    const fe_sprite t{r, r.arg<sprite_record>()};
    // Looks at the entry for the current configuration: a nonzero byte answers 1, a zero byte 0.
    r.ret(static_cast<int32_t>(byte_at(r, engine::ram::config_rows + figure_entry(r, figure_index(t))) != 0));
}

void setup_controller_figure_model(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::setup_controller_figure_model, [](const fe_sprite& t) {
        const uint8_t model = t.r.at(ram::figure_models, figure_entry(t.r, figure_index(t)));
        // The instance comes from the script register, so the script has to have set it before
        // this routine is called.
        const uint32_t instance = t.r.call(frontend::fn::get_script_register);
        figure_of(t) = t.r.call(frontend::fn::setup_team_model, uint32_t{model}, instance);
    });
}

// No object is made for a figure whose table byte is 255; nothing is stored or scaled then.
void create_figure_object(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::create_figure_object, [](const fe_sprite& t) {
        const uint32_t object = t.r.call(gfx2d::fn::create_preview_marker, figure_index(t));
        if (object == 0) {
            return;
        }
        // The scale is passed as raw words, so the bits of 0.3f are handed over; a plain
        // conversion to an integer would give 0.
        const uint32_t scale = std::bit_cast<uint32_t>(0.3f);
        t.r.call(engine::fn::set_object_scale, object, scale, scale, scale);
        figure_of(t) = object;
    });
}

// Writes x, y and depth straight into the object's first three floats, so the task must already
// hold an object. The model version below gives the same position to a routine instead.
void place_figure_object(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::place_figure_object, [](const fe_sprite& t) {
        const mem_span<float> at = t.r.span<float>(figure_of(t), 3);
        at[0] = static_cast<float>(figure_x(t.r, figure_index(t)));
        at[1] = figure_y;
        at[2] = figure_depth;
    });
}
void place_figure_model(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::place_figure_model, [](const fe_sprite& t) {
        t.r.call(frontend::fn::set_vec_50_54_58, figure_of(t).get(), static_cast<float>(figure_x(t.r, figure_index(t))),
                 figure_y, figure_depth);
    });
}

void set_figure_idle(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::set_figure_idle, [](const fe_sprite& t) {
        constexpr uint32_t instance_flags = 0x74;
        const uint32_t model = figure_of(t);
        const mem_ref<uint32_t> flags = t.r.span<uint32_t>(model + instance_flags, 1)[0];
        // Sets the lowest bit and keeps the other flags of the instance.
        flags = flags | 1u;
        // Goes through the shuffled order, which holds each number once, so no two figures share
        // an entry of the motion table. With the order 3, 1, 2, 0, 4 figure 0 starts motion entry
        // 3.
        const uint8_t order = t.r.at(ram::ms_figure_order, figure_index(t));
        t.r.call(scene3d::fn::start_instance_script, model, t.r.at(ram::figure_idle_motions, order).get());
    });
}

// From this point the two depth steps bring the figures forward. They read the flag on each call,
// so nothing else has to be told.
void show_figures(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::show_figures, [](const fe_sprite& t) { ram::ms_figures_shown(t.r.rdram()) = 1; });
}

void figure_depth_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::figure_depth_step, [](const fe_sprite& t) {
        constexpr uint32_t model_depth = 0x58;
        // Taken from the running task itself, where the script routines above go through the
        // motion record's owner.
        const uint32_t model = word_at(t.r, t.task + figure_word);
        if (figures_shown(t.r)) {
            t.r.span<float>(model + model_depth, 1)[0] = figure_depth;
        } else {
            t.r.call(frontend::fn::set_z_58_to_2000, model);
        }
    });
}

// Gives the x table to the game under the identity figure_x; the function's own name differs
// because the helper already uses that one. The index comes from the caller and is checked before
// use.
void figure_x_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::figure_x);
    const uint32_t i = r.arg<uint32_t>();
    r.require_index(i, ram::figures, "figure");
    r.ret(int32_t{figure_x(r, i)});
}

// An angle difference brought into [-180, 180] a turn at a time (an infinite one is left as it
// is, where the turns would never end).
float wrap_degrees(float v) {
    // Takes as many turns as the value needs: 370 becomes 10 and -540 becomes -180. Exactly 180
    // and -180 are both left as they are.
    while (std::isfinite(v) && v > 180.0f) {
        v -= 360.0f;
    }
    while (std::isfinite(v) && v < -180.0f) {
        v += 360.0f;
    }
    return v;
}

// The turn of figure k this frame toward target T from heading H: none within 15 degrees, the
// long way round when the target moves away the other way, at most 20 degrees.
float turn_amount(const routine& r, uint32_t k, float target, float heading) {
    // In degrees: the zone where a figure rests, the difference above which the long way is
    // considered, the smallest target movement that counts as a direction, and the limit for one
    // frame.
    constexpr float hold = 15.0f, long_way_from = 30.0f, moving = 1.0f, most = 20.0f;
    // Indexes above 4 share the last figure's state, so the two arrays below are never read past
    // their fifth entry.
    k = k > 4 ? 4 : k;
    if (target > 180.0f) {
        target -= 360.0f;
    } else if (target < -180.0f) {
        target += 360.0f;
    }
    const mem_ref<float> last = r.at(ram::figure_last_target, k);
    // Must come before last is overwritten, since last refers to the stored target itself and the
    // change would otherwise be 0.
    const float change = wrap_degrees(target - last);
    r.at(ram::figure_last_change, k) = change;
    last = target;
    float e = wrap_degrees(target - heading);
    // The new target and change have already been stored at this point, so a resting figure still
    // follows where the stick goes and the next change is measured from the right place.
    if (std::fabs(e) <= hold) {
        return 0.0f;
    }
    // Keeps a figure turning with the stick when the short way flips. If the target goes from 170
    // to -170 with the heading at 0, the change is +20 but the difference is -170; adding 360
    // makes it 190, and the figure turns +20 instead of reversing.
    if (std::fabs(change) > moving && std::fabs(e) > long_way_from && (change > 0.0f) != (e > 0.0f)) {
        e = e > 0.0f ? e - 360.0f : e + 360.0f;
    }
    return e > most ? most : e < -most ? -most : e;
}

// The same calculation as a routine of the game, which is how the turning step below reaches it.
void figure_turn_amount(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::figure_turn_amount);
    const auto [k, target, heading] = r.args<uint32_t, float, float>();
    r.ret(turn_amount(r, k, target, heading));
}

void turn_figure_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_figure_step);
    const auto args = r.args<fe_task, sprite_record>();
    const fe_task task = std::get<0>(args);
    const fe_sprite t{r, std::get<1>(args), task.addr()};
    constexpr uint32_t heading_at = 0x64, angles_at = 0x60, depth_at = 0x08, rotation_at = 0x5C;
    constexpr float stick_dead = 30.0f, pad_push = 128.0f;
    // The word at 0x60 is local (0x60 - 0x24) / 4 = 15. The task's own local holds the model that
    // keeps the angles, its parent's the object that receives the rotation.
    const uint32_t model = task.local((figure_word - 0x24) / 4);
    const uint32_t object = r.view<fe_task>(task.parent()).local((figure_word - 0x24) / 4);
    const uint32_t i = static_cast<uint16_t>(t.number());
    // There are four controllers, so the fifth figure reads none and keeps its heading; its
    // rotation and depth are still written below.
    if (i < 4) {
        const controller_input pad = r.at(::us::ram::controller_inputs, i);
        float vx = pad.stick_x();
        // Negated so that up gives a negative vy, as the D-pad branch does.
        float vy = -static_cast<float>(pad.stick_y());
        // The D-pad counts only while the stick is near its centre. A full push of 128 is well
        // past the dead zone, and two directions combine: up and right give -128 and 128. Of two
        // opposite directions the one tested later wins.
        if (std::sqrt(vx * vx + vy * vy) < stick_dead) {
            const uint16_t held = pad.held();
            if ((held & 0x0800) != 0) {
                vy = -pad_push;
            }
            if ((held & 0x0400) != 0) {
                vy = pad_push;
            }
            if ((held & 0x0200) != 0) {
                vx = -pad_push;
            }
            if ((held & 0x0100) != 0) {
                vx = pad_push;
            }
        }
        // With the stick at rest and no direction held the length stays under 30, so the heading
        // is left alone and the figure stops where it is.
        if (std::sqrt(vx * vx + vy * vy) > stick_dead) {
            // The factor is a double stored as two words, the high one first; it is put together
            // from its bits, not converted.
            const mem_span<uint32_t> factor = r.span<uint32_t>(ram::degrees_per_radian, 2);
            const double degrees = std::bit_cast<double>((uint64_t{factor[0]} << 32) | factor[1]);
            const float angle = r.call<float>(engine::fn::atan2_by_table, vy, vx);
            const float target = static_cast<float>(angle * degrees);
            const mem_ref<float> heading = r.span<float>(model + heading_at, 1)[0];
            // The controller is picked by the sprite's number, but the turn's stored target by its
            // item byte. The heading itself is not wrapped here, as turn_amount wraps the
            // difference it works with.
            heading = heading + r.call<float>(fn::figure_turn_amount, uint32_t{t.item()}, target, heading.get());
        }
    }
    t.update();
    // The middle angle, at 0x64, is the heading changed above, so the axes must be made after the
    // turn or the object would lag a frame behind.
    const mem_span<float> angles = r.span<float>(model + angles_at, 3);
    // The results go to six words in a row, from 0x5C to 0x70 of the parent's object.
    r.call(scene3d::fn::make_rotation_axes_degrees, angles[0].get(), angles[1].get(), angles[2].get(),
           object + rotation_at, object + rotation_at + 4, object + rotation_at + 8, object + rotation_at + 12,
           object + rotation_at + 16, object + rotation_at + 20);
    // Written on each call, so the figure moves between its two depths as soon as the shown flag
    // changes.
    r.span<float>(model + depth_at, 1)[0] = figures_shown(r) ? figure_depth : hidden_depth;
}

} // namespace

// Registers the display routines. What tells the instances of a template apart is given here: the
// image pairs, setting offsets, round tests, badges and slots, so a new variant needs an entry
// with its own identity and not a new body.
routine_table match_start_display_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_802BCD70_ovl_404940),
        US_ROUTINE(func_802BCE18_ovl_404940),
        US_TEMPLATE_ROUTINE(set_mode_image_a, set_mode_image<fn::set_mode_image_a, 2, 5>),
        US_TEMPLATE_ROUTINE(set_mode_image_b, set_mode_image<fn::set_mode_image_b, 3, 6>),
        US_TEMPLATE_ROUTINE(set_mode_image_c, set_mode_image<fn::set_mode_image_c, 1, 4>),
        US_ROUTINE(set_settings_image_8),
        US_TEMPLATE_ROUTINE(set_settings_word_7, set_settings_word<fn::set_settings_word_7, 7, ram::settings_7_words>),
        US_TEMPLATE_ROUTINE(set_settings_word_1, set_settings_word<fn::set_settings_word_1, 1, ram::settings_1_words>),
        US_ROUTINE(show_settings_tens),
        US_ROUTINE(show_settings_units),
        US_ROUTINE(show_settings_byte_4),
        US_ROUTINE(set_round_image),
        US_ROUTINE(show_round_marker),
        US_TEMPLATE_ROUTINE(round_marker_shown, round_condition<fn::round_marker_shown, marker_shown>),
        US_TEMPLATE_ROUTINE(func_802BD60C_ovl_404940, round_condition<fn::func_802BD60C_ovl_404940, not_cup_final>),
        US_TEMPLATE_ROUTINE(not_category_7_or_8, round_condition<fn::not_category_7_or_8, not_7_or_8>),
        US_ROUTINE(show_round_digit),
        US_TEMPLATE_ROUTINE(category_0_or_1, round_condition<fn::category_0_or_1, league_category>),
        US_ROUTINE(show_round_number),
        US_TEMPLATE_ROUTINE(set_leg_image_a, set_leg_image<fn::set_leg_image_a, 81, 82>),
        US_TEMPLATE_ROUTINE(set_leg_image_b, set_leg_image<fn::set_leg_image_b, 92, 93>),
        US_ROUTINE(is_competition_mode),
        US_ROUTINE(set_configuration_word),
        US_TEMPLATE_ROUTINE(set_slot_badge_a, set_slot_badge<fn::set_slot_badge_a, badge_a>),
        US_TEMPLATE_ROUTINE(set_slot_badge_b, set_slot_badge<fn::set_slot_badge_b, badge_b>),
        US_ROUTINE(set_slot_frame),
        US_ROUTINE(set_controller_mark),
        US_TEMPLATE_ROUTINE(place_slot0_emblem_a, place_emblem_of_slot<fn::place_slot0_emblem_a, 0, true>),
        US_TEMPLATE_ROUTINE(place_slot0_emblem_b, place_emblem_of_slot<fn::place_slot0_emblem_b, 0, false>),
        US_TEMPLATE_ROUTINE(place_slot1_emblem_a, place_emblem_of_slot<fn::place_slot1_emblem_a, 1, true>),
        US_TEMPLATE_ROUTINE(place_slot1_emblem_b, place_emblem_of_slot<fn::place_slot1_emblem_b, 1, false>),
        US_ROUTINE(create_figure_object),
        US_ROUTINE(place_figure_object),
        US_ROUTINE(turn_figure_step),
        US_ROUTINE(figure_turn_amount),
        US_ROUTINE(figure_present),
        US_ROUTINE(setup_controller_figure_model),
        US_ROUTINE(place_figure_model),
        US_ROUTINE(set_figure_idle),
        US_ROUTINE(figure_depth_step),
        US_TEMPLATE_ROUTINE(figure_x, figure_x_routine),
        US_ROUTINE(show_figures),
    };
    return {section, table};
}

} // namespace us::screens::s35
