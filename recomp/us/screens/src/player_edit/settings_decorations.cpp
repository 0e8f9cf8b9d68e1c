// The settings screen's decorations: titles and labels coloured by the entry style, image words
// chosen by a sprite's parameter, the page and the style, the page markers and decorations, item
// labels dimmed while their settings are locked, three player models that slide with the pages
// and the sound mode command sent as soon as its setting changes.
#include "us_screens/routines.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "register_screen.hpp"
#include "settings_grid.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s27 {
namespace {

constexpr uint16_t palette_bank = 128;
// Distance in x between the decorations of neighbouring pages: one on page 0 is placed at 0, one
// on page 1 at 320.
constexpr int32_t page_width = 320;

// The parameter lives in the sprite's motion record, not in the sprite itself. It is unsigned, so
// the table look-ups below need only an upper bound check.
uint16_t parameter_of(const routine& r, const sprite_record& s) {
    return r.view<sprite_motion>(s.motion_record()).parameter();
}

void set_palette(const routine& r, const sprite_record& s, uint32_t code) {
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank, static_cast<uint16_t>(code));
}

// Colours and palettes by the entry style.

template <const routine_id& Id, uint32_t First>
void apply_scheme_colour(uint8_t* rdram, recomp_context* ctx) {
    // Takes three neighbouring bytes of the colour scheme as red, green and blue. The table below
    // uses `First` 0 for bytes 0 to 2 and 6 for bytes 6 to 8.
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    const mem_span<uint8_t> scheme = colour_scheme(r);
    r.call(engine::fn::set_sprite_rgb, s.addr(), scheme[First].get(), scheme[First + 1].get(), scheme[First + 2].get());
    r.ret(0);
}

// Code `Style0` in style 0 and `Style1` in style 1.
template <const routine_id& Id, uint32_t Style0, uint32_t Style1>
void set_style_palette_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Only style 1 selects the second code; any other style value gets `Style0`.
    set_palette(r, r.arg<sprite_record>(), entry_style(r) == 1 ? Style1 : Style0);
    r.ret(0);
}

// Code 64 x style + N.
template <const routine_id& Id, uint32_t N>
void set_style_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    constexpr uint32_t style_codes = 64;
    // With N = 7, style 0 gives code 7 and style 1 gives 64 + 7 = 71.
    set_palette(r, r.arg<sprite_record>(), style_codes * entry_style(r) + N);
    r.ret(0);
}

// Image words by the sprite's parameter.

template <const routine_id& Id, uint32_t NonZero, uint32_t Zero>
void set_image_word_by_flag(uint8_t* rdram, recomp_context* ctx) {
    // Writes the word in both cases, so the result depends only on the parameter and not on what
    // the sprite held before.
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    s.image_word() = parameter_of(r, s) != 0 ? NonZero : Zero;
    r.ret(0);
}

// Unlike `set_image_word_by_flag`, a zero parameter changes nothing: the sprite keeps the image
// word it already has.
template <const routine_id& Id, uint32_t NonZero>
void set_image_word_if_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    if (parameter_of(r, s) != 0) {
        s.image_word() = NonZero;
    }
    r.ret(0);
}

// The record in a1 takes the word of the page shown, which is also the result.
template <const routine_id& Id, uint32_t FirstPage, uint32_t OtherPage>
void select_page_image_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, record] = r.args<uint32_t, uint32_t>();
    // The sprite argument is unpacked only to reach the second one; the cast marks it as
    // deliberately unused.
    static_cast<void>(sprite);
    // Any page other than 0 takes the second word.
    const uint32_t word = ram::settings_page(rdram) == 0 ? FirstPage : OtherPage;
    r.span<uint32_t>(record + 0x30, 1)[0] = word;
    r.ret(word);
}

// Base + stride x parameter for the parameters 0 to `Last`; others leave the word.
template <const routine_id& Id, uint32_t Base, uint32_t Stride, uint32_t Last>
void set_image_word_stride(uint8_t* rdram, recomp_context* ctx) {
    // Serves images that lie at even distances, so no table is needed. With base 0x802ACB6C and
    // stride 168, parameter 3 gives 0x802ACB6C + 504 = 0x802ACD64, and with `Last` = 3 a parameter
    // of 4 leaves the word alone.
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    if (const uint16_t p = parameter_of(r, s); p <= Last) {
        s.image_word() = Base + Stride * p;
    }
    r.ret(0);
}

// A word of the table by the parameter; parameters past the table leave the word.
template <size_t N>
void image_word_from(const routine& r, const sprite_record& s, const std::array<uint32_t, N>& words) {
    // N comes from the array's type, so the bound follows the table when entries are added or
    // removed.
    if (const uint16_t p = parameter_of(r, s); p < N) {
        s.image_word() = words[p];
    }
}

// The numbering of the two-choice sprites: 0-13, and 14-19 again as 0-5.
constexpr std::array<uint32_t, 20> two_choice(const std::array<uint32_t, 14>& w) {
    // Parameter 15 gives w[1], the same word as parameter 1. Parameter 20 is the first past the
    // table, and `image_word_from` leaves the word unchanged for it.
    return {w[0],  w[1],  w[2],  w[3],  w[4], w[5], w[6], w[7], w[8], w[9],
            w[10], w[11], w[12], w[13], w[0], w[1], w[2], w[3], w[4], w[5]};
}

// The three pair tables share one numbering, so a sprite's parameter means the same entry in each.
// They stand at namespace scope because they are passed as reference template arguments, which
// need static storage.
constexpr auto pair_images_a =
    two_choice({0x802AC044, 0x802ABFFC, 0x802AC05C, 0x802AC014, 0x802AC074, 0x802AC02C, 0x802AC884, 0x802AC9EC,
                0x802AC8FC, 0x802ACA64, 0x802AC974, 0x802ACADC, 0x802AC140, 0x802AC1B8});
constexpr auto pair_images_b =
    two_choice({0x802ABFB4, 0x802ABF6C, 0x802ABFCC, 0x802ABF84, 0x802ABFE4, 0x802ABF9C, 0x802AC848, 0x802AC9B0,
                0x802AC8C0, 0x802ACA28, 0x802AC938, 0x802ACAA0, 0x802AC104, 0x802AC17C});
constexpr auto pair_images_c =
    two_choice({0x802AC098, 0x802ABA74, 0x802AC0B0, 0x802ABA80, 0x802AC0C8, 0x802AC08C, 0x802AC650, 0x802AC674,
                0x802AC65C, 0x802AC680, 0x802AC668, 0x802AC68C, 0x802AC0E0, 0x802AC0EC});
// Neighbouring entries lie 48 bytes apart in the first two tables and 36 in the third. Each word
// of the second table is 24 bytes below its partner in the first.
constexpr std::array<uint32_t, 5> five_images_a{0x802AB570, 0x802AB5A0, 0x802AB5D0, 0x802AB600, 0x802AB630};
constexpr std::array<uint32_t, 5> five_images_b{0x802AB558, 0x802AB588, 0x802AB5B8, 0x802AB5E8, 0x802AB618};
constexpr std::array<uint32_t, 5> five_images_c{0x802AB9A8, 0x802AB9CC, 0x802AB9F0, 0x802ABA14, 0x802ABA38};

// `Words` is a reference to one of the tables above, so each table gets its own instance, and
// `image_word_from` works out the length from its type.
template <const routine_id& Id, const auto& Words>
void set_image_word_by_parameter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    image_word_from(r, s, Words);
    r.ret(0);
}

// The third two-choice table's sprites take image 31 first, except those of parameters 6-11.
void func_802A5BD4_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A5BD4_ovl_3B7DB0);
    constexpr uint32_t plain_image = 31;
    const sprite_record s = r.arg<sprite_record>();
    const uint16_t p = parameter_of(r, s);
    // Parameters 6 to 11 keep the image the sprite already has. Those past the table, from 20 up,
    // still get the plain image, but their image word is not taken from the table.
    if (p < 6 || p > 11) {
        r.call(engine::fn::set_sprite_by_id, s.addr(), plain_image);
    }
    // The word is written after the image is set, so the table's word is the one that stays on the
    // sprite.
    image_word_from(r, s, pair_images_c);
    r.ret(0);
}

// Page markers and decorations.

void setup_page_marker_sprite(uint8_t* rdram, recomp_context* ctx) {
    // Parameters 0 and 1 use image 21, all higher ones image 22. The table has words for 0 to 3; a
    // higher parameter gets image 22 but no word from the table.
    const routine r(rdram, ctx, fn::setup_page_marker_sprite);
    constexpr std::array<uint32_t, 4> images{0x802AC698, 0x802AC6A4, 0x802AC6BC, 0x802AC6C8};
    const sprite_record s = r.arg<sprite_record>();
    const uint16_t p = parameter_of(r, s);
    r.call(engine::fn::set_sprite_by_id, s.addr(), p <= 1 ? 21u : 22u);
    s.draw_state() = 1;
    image_word_from(r, s, images);
    r.ret(0);
}

// The parameter indexes three parallel tables: image number, image word and page. A new decoration
// needs an entry at the same index in all three.
void setup_page_decoration_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_page_decoration_sprite);
    const sprite_record s = r.arg<sprite_record>();
    const uint16_t m = parameter_of(r, s);
    s.draw_state() = 1;
    r.call(engine::fn::set_sprite_by_id, s.addr(), uint32_t{r.at(ram::decoration_images, m).get()});
    // Follows the image call so that the table's word is the last one written.
    s.image_word() = r.at(ram::decoration_image_words, m).get();
    // The page number becomes an x offset: page 1 gives 1 * 320 = 320. The y position is 0 on both
    // pages.
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), int32_t{r.at(ram::decoration_pages, m).get()} * page_width,
           0);
    r.ret(0);
}

// Item labels: the cells of each label's group, dimmed when all of them are locked.

struct cell {
    // Page and item of one settings cell, in the form the lock check takes them.
    uint8_t page, item;
};
// `size` is the number of cells in use. The unused entries are zero and would read as cell (0,0),
// so loops have to stop at `size` and not at the array's length.
struct label_group {
    uint8_t size;
    cell cells[6];
};
// Indexed by the label sprite's parameter, so the order must not change. Some cells belong to
// several groups: the six cells of entry 2 appear again in pairs in entries 9 to 11 and split by
// page in entries 13 and 14.
constexpr label_group label_groups[] = {
    {1, {{0, 0}}},
    {1, {{0, 1}}},
    {6, {{0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}}},
    {1, {{0, 5}}},
    {1, {{0, 6}}},
    {1, {{0, 7}}},
    {1, {{1, 0}}},
    {3, {{1, 1}, {1, 2}, {1, 3}}},
    {1, {{1, 4}}},
    {2, {{0, 2}, {1, 5}}},
    {2, {{0, 3}, {1, 6}}},
    {2, {{0, 4}, {1, 7}}},
    {3, {{1, 1}, {1, 2}, {1, 3}}},
    {3, {{0, 2}, {0, 3}, {0, 4}}},
    {3, {{1, 5}, {1, 6}, {1, 7}}},
};
constexpr uint32_t dimmed_label_palette = 122;

// The result is the palette routine's when the label is dimmed, 0 otherwise.
void func_802A6548_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    // Counts the locked cells of the label's group and dims the label only when the count reaches
    // the group's size. It sets no palette otherwise, so a label that was dimmed before is not
    // restored here.
    const routine r(rdram, ctx, fn::func_802A6548_ovl_3B7DB0);
    const sprite_record s = r.arg<sprite_record>();
    const uint16_t e = parameter_of(r, s);
    // A parameter past the last group, 15 or more, belongs to no label and returns before the
    // table is read.
    if (e >= sizeof label_groups / sizeof label_groups[0]) {
        r.ret(0);
        return;
    }
    const label_group& g = label_groups[e];
    uint32_t locked = 0;
    for (uint32_t k = 0; k < g.size; k++) {
        if (r.call(fn::is_settings_cell_locked, uint32_t{g.cells[k].page}, uint32_t{g.cells[k].item}) != 0) {
            locked++;
        }
    }
    // One open cell is enough to keep the label as it is. For entry 9, with (0,2) locked and (1,5)
    // open, the count is 1 of 2 and the result is 0.
    if (locked < g.size) {
        r.ret(0);
        return;
    }
    r.ret(r.call<uint32_t>(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank,
                           static_cast<uint16_t>(dimmed_label_palette)));
}

// The three player models: model m is instance m of the pool.

uint32_t model_of(const routine& r, const sprite_record& s) {
    // Returns the address of the model instance that belongs to the sprite: the parameter times
    // the instance size past the start of the pool. A parameter outside the screen's models stops
    // with a fatal error, since the address would lie past the instances this screen uses.
    const uint16_t m = parameter_of(r, s);
    if (m >= ram::settings_models) {
        r.fatal("the settings screen has no player model %u\n", m);
    }
    return scene3d::ram::model_instances + model_instance::size * m;
}

// The model table holds its x values as raw words. Copying the bytes keeps the bit pattern, so
// 0x3F800000 becomes 1.0; a plain cast would convert the number instead.
float as_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Puts the model in its place and then has it built. Only x differs between the models and comes
// from the table; the height, the depth and the facing are the same for all three.
void setup_settings_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_settings_model);
    constexpr uint32_t built_by_screen = 0x80000000;
    const sprite_record s = r.arg<sprite_record>();
    // Comes before the table reads below, because it rejects a parameter that has no model.
    const uint32_t at = model_of(r, s);
    const uint16_t m = parameter_of(r, s);
    const model_instance model = r.view<model_instance>(at);
    model.position(0) = as_float(r.at(ram::settings_model_x, m).get());
    model.position(1) = -32.4f;
    model.position(2) = 354.0f;
    model.forward(2) = -1.0f;
    // The position and facing are already in the instance when it is set up. The model's number is
    // passed along with its data from the table.
    r.call(scene3d::fn::setup_model_instance, at, r.at(ram::settings_model_data, m).get(), uint32_t{m},
           built_by_screen);
    r.ret(0);
}

// The task keeps the model's x without the scroll in its word +0x30.
mem_ref<float> model_base_x(const routine& r, const fe_task& task) { return r.span<float>(task.addr() + 0x30, 1)[0]; }

// Runs once per task: it notes the model's x as the unscrolled position and then hands over to
// `scroll_settings_model`. The model must have been placed by `setup_settings_model` before, as
// its x is read back from the instance.
void init_settings_model_scroll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_settings_model_scroll);
    const auto [task, s] = r.args<fe_task, sprite_record>();
    model_base_x(r, task) = r.view<model_instance>(model_of(r, s)).position(0).get();
    r.call(frontend::fn::set_next_step, fn::scroll_settings_model);
}

// Works out x from the saved base each time instead of adding to the current position, so the
// scroll can't add up from frame to frame. A base of 40 and a scroll of -320 give -280, and a
// scroll of 0 puts the model back at exactly 40.
void scroll_settings_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_settings_model);
    const auto [task, s] = r.args<fe_task, sprite_record>();
    r.view<model_instance>(model_of(r, s)).position(0) =
        model_base_x(r, task) + static_cast<float>(ram::settings_scroll_x(rdram).get());
}

void set_settings_model_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_settings_model_callback);
    const sprite_record s = r.arg<sprite_record>();
    // Also guards the script table below, which is indexed by the same parameter.
    const uint32_t at = model_of(r, s);
    r.call(scene3d::fn::start_instance_script, at, r.at(ram::settings_model_scripts, parameter_of(r, s)).get());
    r.ret(0);
}

// The sound mode of cell (0,7) is sent as soon as the cell changes, once per change.

void send_sound_mode_if_changed(uint8_t* rdram, recomp_context* ctx) {
    // Compares the cell with the last mode sent and sends a request only when they differ. `sent`
    // holds 0 after request 5 and 1 after request 6. With any other value in it, the next run
    // sends the current mode whichever it is.
    const routine r(rdram, ctx, fn::send_sound_mode_if_changed);
    constexpr uint32_t sound_mode_item = 7;
    // The cell is read straight from the grid, so the change is heard while the screen is still
    // open and before the grid is stored to the block.
    const bool on = settings_grid{r}.cell(0, sound_mode_item) != 0;
    mem_ref<uint8_t> sent = ram::sound_mode_sent(rdram);
    if (!on && sent != 0) {
        sent = 0;
        r.call(frontend::fn::request_sound_5);
    } else if (on && sent != 1) {
        // The new state is noted together with the request; without it, the same request would go
        // out on every run.
        sent = 1;
        r.call(frontend::fn::request_sound_6);
    }
    r.ret(0);
}

// The same check under a second id, for callers that take no result; it sets none itself.
void send_sound_mode_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::send_sound_mode_hook);
    r.call(fn::send_sound_mode_if_changed);
}

} // namespace

// Pastes the number into the routine's name and passes it as N, so the two agree. `US_PALETTE(7)`
// binds `set_style_palette_7` with N = 7.
#define US_PALETTE(n) US_TEMPLATE_ROUTINE(set_style_palette_##n, set_style_palette<fn::set_style_palette_##n, n>)
// The argument is the bare hex address as it appears in the routine's name, without 0x.
// `US_FIXED(802ac218)` binds `set_image_word_802ac218` and sets the image word to 0x802ac218.
#define US_FIXED(address) \
    US_TEMPLATE_ROUTINE(set_image_word_##address, set_image_word_routine<fn::set_image_word_##address, 0x##address>)

// Binds the ids to the template instances; the numbers that tell the variants apart stand only
// here. The stride entries show it best: four parameters each for strides 168, 96 and 36, and
// three for 120 and 24.
routine_table settings_decoration_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(apply_scheme_colour_a, apply_scheme_colour<fn::apply_scheme_colour_a, 0>),
        US_TEMPLATE_ROUTINE(apply_scheme_colour_b, apply_scheme_colour<fn::apply_scheme_colour_b, 6>),
        US_TEMPLATE_ROUTINE(set_style_palette_1_121, set_style_palette_pair<fn::set_style_palette_1_121, 1, 121>),
        US_TEMPLATE_ROUTINE(set_style_palette_116, set_style_palette_pair<fn::set_style_palette_116, 116, 117>),
        US_PALETTE(0),
        US_PALETTE(1),
        US_PALETTE(4),
        US_PALETTE(5),
        US_PALETTE(7),
        US_PALETTE(9),
        US_PALETTE(10),
        US_PALETTE(11),
        US_PALETTE(12),
        US_PALETTE(14),
        US_FIXED(802ac218),
        US_FIXED(802ac224),
        US_FIXED(802ac200),
        US_FIXED(802ac20c),
        US_FIXED(802ac6e0),
        US_FIXED(802ac5fc),
        US_FIXED(802ac4dc),
        US_FIXED(802ac3e0),
        US_TEMPLATE_ROUTINE(set_image_word_by_flag_a,
                            set_image_word_by_flag<fn::set_image_word_by_flag_a, 0x802ADDC0, 0x802AC1F4>),
        US_TEMPLATE_ROUTINE(set_image_word_by_flag_b,
                            set_image_word_by_flag<fn::set_image_word_by_flag_b, 0x802ADD0C, 0x802ADC4C>),
        US_TEMPLATE_ROUTINE(set_image_word_by_flag_c,
                            set_image_word_by_flag<fn::set_image_word_by_flag_c, 0x802ADCAC, 0x802ADBEC>),
        US_TEMPLATE_ROUTINE(set_image_word_by_flag_d,
                            set_image_word_by_flag<fn::set_image_word_by_flag_d, 0x802AB6FC, 0x802AB684>),
        US_TEMPLATE_ROUTINE(set_image_word_by_flag_e,
                            set_image_word_by_flag<fn::set_image_word_by_flag_e, 0x802AB6C0, 0x802AB648>),
        US_TEMPLATE_ROUTINE(set_image_word_if_flag_a, set_image_word_if_flag<fn::set_image_word_if_flag_a, 0x802ADD84>),
        US_TEMPLATE_ROUTINE(set_image_word_if_flag_b, set_image_word_if_flag<fn::set_image_word_if_flag_b, 0x802ABA68>),
        US_TEMPLATE_ROUTINE(select_page_image_word_a,
                            select_page_image_word<fn::select_page_image_word_a, 0x802AC368, 0x802ABEB8>),
        US_TEMPLATE_ROUTINE(select_page_image_word_b,
                            select_page_image_word<fn::select_page_image_word_b, 0x802AC32C, 0x802ABE88>),
        US_TEMPLATE_ROUTINE(select_page_image_word_c,
                            select_page_image_word<fn::select_page_image_word_c, 0x802AC35C, 0x802ABEAC>),
        US_TEMPLATE_ROUTINE(set_image_word_stride_168a,
                            set_image_word_stride<fn::set_image_word_stride_168a, 0x802ACB6C, 168, 3>),
        US_TEMPLATE_ROUTINE(set_image_word_stride_168b,
                            set_image_word_stride<fn::set_image_word_stride_168b, 0x802ACB18, 168, 3>),
        US_TEMPLATE_ROUTINE(set_image_word_stride_96a,
                            set_image_word_stride<fn::set_image_word_stride_96a, 0x802AB810, 96, 3>),
        US_TEMPLATE_ROUTINE(set_image_word_stride_96b,
                            set_image_word_stride<fn::set_image_word_stride_96b, 0x802AB7E0, 96, 3>),
        US_TEMPLATE_ROUTINE(set_image_word_stride_36,
                            set_image_word_stride<fn::set_image_word_stride_36, 0x802ABA8C, 36, 3>),
        US_TEMPLATE_ROUTINE(set_image_word_stride_120a,
                            set_image_word_stride<fn::set_image_word_stride_120a, 0x802AB3F0, 120, 2>),
        US_TEMPLATE_ROUTINE(set_image_word_stride_120b,
                            set_image_word_stride<fn::set_image_word_stride_120b, 0x802AB42C, 120, 2>),
        US_TEMPLATE_ROUTINE(set_image_word_stride_24,
                            set_image_word_stride<fn::set_image_word_stride_24, 0x802AB960, 24, 2>),
        US_TEMPLATE_ROUTINE(func_802A5758_ovl_3B7DB0,
                            set_image_word_by_parameter<fn::func_802A5758_ovl_3B7DB0, pair_images_a>),
        US_TEMPLATE_ROUTINE(func_802A5998_ovl_3B7DB0,
                            set_image_word_by_parameter<fn::func_802A5998_ovl_3B7DB0, pair_images_b>),
        US_ROUTINE(func_802A5BD4_ovl_3B7DB0),
        US_TEMPLATE_ROUTINE(func_802A60C0_ovl_3B7DB0,
                            set_image_word_by_parameter<fn::func_802A60C0_ovl_3B7DB0, five_images_a>),
        US_TEMPLATE_ROUTINE(func_802A613C_ovl_3B7DB0,
                            set_image_word_by_parameter<fn::func_802A613C_ovl_3B7DB0, five_images_b>),
        US_TEMPLATE_ROUTINE(func_802A61B8_ovl_3B7DB0,
                            set_image_word_by_parameter<fn::func_802A61B8_ovl_3B7DB0, five_images_c>),
        US_ROUTINE(setup_page_marker_sprite),
        US_ROUTINE(setup_page_decoration_sprite),
        US_ROUTINE(func_802A6548_ovl_3B7DB0),
        US_ROUTINE(setup_settings_model),
        US_ROUTINE(init_settings_model_scroll),
        US_ROUTINE(scroll_settings_model),
        US_ROUTINE(set_settings_model_callback),
        US_ROUTINE(send_sound_mode_if_changed),
        US_ROUTINE(send_sound_mode_hook),
    };
    return {section, table};
}

#undef US_FIXED
#undef US_PALETTE

} // namespace us::screens::s27
