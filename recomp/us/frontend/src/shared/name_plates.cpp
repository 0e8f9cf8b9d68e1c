// Which name plate a player or team needs (a name code gives a bank and a piece), the plate slots
// with their buffers, the requests for missing plates, and sprites pointed at a loaded plate with
// the matching palette. Squad plates (mode 1) sit in fixed slots per side; single-player cards
// (mode 3) claim one of three slots each; team plates are loaded once per distinct team code.
#include "us_frontend/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/plates.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

// Values of the stored plate mode. apply_player_plate_to_sprite searches the loaded slots in mode
// 1 and claims a slot per card in mode 3; in another mode it sets just the palette.
constexpr uint8_t squad_plates = 1;
constexpr uint8_t single_plates = 3;
constexpr uint8_t special_team = 114;
constexpr uint8_t special_bank = 9;
constexpr uint8_t numbered_name = 255;
constexpr uint8_t match_mode_team_players = 5;
// Also the offset between the sides: side 0 uses slots 0 to 21 and side 1 slots 22 to 43.
constexpr uint32_t squad_size = 22;
constexpr uint32_t single_slots = 3;
// A plate image: 24 x 32 pixels of 8 bits.
constexpr uint16_t plate_width = 24;
constexpr uint16_t plate_height = 32;
constexpr uint8_t plate_format = 9;
// A card's display record: shown byte +0, flags halfword +2, player data word +8.
constexpr uint16_t card_hidden = 0x100;

// Bank and piece together identify one plate image. Slots are matched on both, since the same
// piece number occurs in several banks.
struct plate {
    uint8_t bank, piece;
};

// Team codes: four banks of 22 from code 0, four more from 88, bank 8 from 176.
plate plate_of_team_code(const routine& r, int32_t c) {
    // Code 50 gives bank 2, piece 6.
    if (c < 88) {
        return {static_cast<uint8_t>(r.div(c, 22)), static_cast<uint8_t>(r.rem(c, 22))};
    }
    // Pieces of bank 8 keep counting up from code 176. The formula below would move code 198 on to
    // bank 9, piece 0, which is the special plate; here it is bank 8, piece 22.
    if (c >= 176) {
        return {8, static_cast<uint8_t>(c - 176)};
    }
    // Code 130 is 42 past 88, which gives bank 5, piece 20.
    return {static_cast<uint8_t>(r.div(c - 88, 22) + 4), static_cast<uint8_t>(r.rem(c - 88, 22))};
}

// Player codes add the numbered names (code 255) and the last piece of bank 5 for code 110.
plate plate_of_player(const routine& r, const player_data& d) {
    // Tested before the name code, so a player of this team gets the special plate whatever the
    // code is.
    if (d.team_byte() == special_team) {
        return {special_bank, 0};
    }
    const int32_t c = d.appearance();
    if (c == numbered_name) {
        // The number sits above the low six bits and counts from 1: number 30 becomes n = 29,
        // which is bank 1, piece 7.
        const int32_t n = static_cast<int32_t>(d.half_0a() >> 6) - 1;
        return {static_cast<uint8_t>(r.div(n, 22)), static_cast<uint8_t>(r.rem(n, 22))};
    }
    // Codes 107 to 109 come out as in the team formula, bank 4 with pieces 19 to 21. Only 110
    // differs: bank 5, piece 22, where the team formula would give bank 5, piece 0.
    if (c >= 107 && c <= 110) {
        return {static_cast<uint8_t>(r.div(c - 88, 22) + 4), static_cast<uint8_t>(c - 88)};
    }
    return plate_of_team_code(r, c);
}

player_data database_player(const routine& r, uint8_t team, uint8_t index) {
    return r.view<player_data>(r.call(engine::fn::get_player_data, team, index));
}

// Writes the bank and the piece as single bytes to the two addresses given by the caller. The
// special team is settled from the argument alone, without a database lookup.
void get_player_plate_source(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_plate_source);
    const auto [team, index, bank_at, piece_at] = r.args<uint8_t, uint8_t, uint32_t, uint32_t>();
    const plate p = team == special_team ? plate{special_bank, 0} : plate_of_player(r, database_player(r, team, index));
    r.span<uint8_t>(bank_at, 1)[0] = p.bank;
    r.span<uint8_t>(piece_at, 1)[0] = p.piece;
}

// Takes the player from the side's team record instead of the database. Only the formula for codes
// from 88 up is applied, without the special team, numbered names or code 110: appearance 120
// gives bank 5, piece 10.
void get_team_player_plate_source(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_player_plate_source);
    const auto [side, position, bank_at, piece_at] = r.args<uint8_t, uint8_t, uint32_t, uint32_t>();
    const int32_t c = r.at(::us::ram::team_records, side).member(position).data().appearance();
    r.span<uint8_t>(bank_at, 1)[0] = static_cast<uint8_t>(r.div(c - 88, 22) + 4);
    r.span<uint8_t>(piece_at, 1)[0] = static_cast<uint8_t>(r.rem(c - 88, 22));
}

// The index is checked before the address is formed. Side 1 of the squad plates reaches slot 43,
// so the slot count must not drop below 44.
plate_entry slot(const routine& r, uint32_t i) {
    r.require_index(i, ram::plate_slot_count, "plate slot");
    return r.view<plate_entry>(ram::plate_slots + i * plate_entry::size);
}
// Image entries run parallel to the slots: slot i owns image entry i.
uint32_t slot_image(uint32_t i) { return ram::plate_image_entries + i * image_entry::size; }

// Stores the mode in all cases but clears slots only for single cards; for squads,
// build_squad_plates overwrites the slots itself. Owner 0 marks a slot as free for
// claim_plate_entry.
void reset_squad_plates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_squad_plates);
    const uint8_t mode = r.arg<uint8_t>();
    ram::plate_mode(rdram) = mode;
    if (mode != single_plates) {
        return;
    }
    for (uint32_t i = 0; i < squad_size; i++) {
        const plate_entry e = slot(r, i);
        e.owner() = 0;
        e.image_entry() = slot_image(i);
        e.buffer() = ram::squad_plate_buffers_side0 + i * plate_bytes;
        // No image is recorded yet, so the first visible card that claims the slot finds a
        // mismatch and requests its plate.
        e.bank() = plate_entry::none;
        e.piece() = plate_entry::none;
    }
}

// Loads the 22 plates of one side and records each in its slot, where apply_player_plate_to_sprite
// later finds it by bank and piece. Loading is begun once, ahead of all the requests.
void build_squad_plates(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t side) {
    const routine r(rdram, ctx, id);
    r.call(engine::fn::select_edit_team_set, side);
    r.call(fn::begin_plate_loading, uint8_t{1});
    const team_record team = r.at(::us::ram::team_records, side);
    const uint32_t first_buffer = side == 0 ? ram::squad_plate_buffers_side0 : ram::plate_scratch;
    for (uint32_t i = 0; i < squad_size; i++) {
        // Eight bytes on the game's stack for the two result bytes, at offsets 0 and 1. They have
        // to be read before the frame goes out of scope at the end of the pass.
        const recomp::StackFrame frame(ctx, 8);
        if (kernel::ram::match_mode(rdram) == match_mode_team_players) {
            r.call(fn::get_team_player_plate_source, side, static_cast<uint8_t>(i), frame.addr(0), frame.addr(1));
        } else {
            // Outside mode 5 each squad place names a source team and an index in it, so players
            // of one squad can come from different teams.
            r.call(fn::get_player_plate_source, team.squad_source(i).get(), team.squad_index(i).get(), frame.addr(0),
                   frame.addr(1));
        }
        const uint8_t bank = mem_ref<uint8_t>(rdram, frame.addr(0));
        const uint8_t piece = mem_ref<uint8_t>(rdram, frame.addr(1));
        const uint32_t buffer = first_buffer + i * plate_bytes;
        r.call(fn::request_plate_image, bank, piece, buffer);
        // Player 3 of side 1 goes to slot 25, but its buffer is the fourth one from plate_scratch:
        // buffers count from 0 per side, slots run on.
        const uint32_t k = side == 0 ? i : squad_size + i;
        const plate_entry e = slot(r, k);
        e.buffer() = buffer;
        e.image_entry() = slot_image(k);
        e.bank() = bank;
        e.piece() = piece;
    }
}
void build_squad_plates_side0(uint8_t* rdram, recomp_context* ctx) {
    build_squad_plates(rdram, ctx, fn::build_squad_plates_side0, 0);
}
void build_squad_plates_side1(uint8_t* rdram, recomp_context* ctx) {
    build_squad_plates(rdram, ctx, fn::build_squad_plates_side1, 1);
}

// Finds or takes one of the first three slots for an owner, here the address of a card. The owner
// must not be 0, since that value means free. reset_squad_plates in mode 3 frees the slots again.
void claim_plate_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::claim_plate_entry);
    const uint32_t owner = r.arg<uint32_t>();
    for (uint32_t i = 0; i < single_slots; i++) {
        if (slot(r, i).owner() == owner) {
            r.ret(slot(r, i).addr());
            return;
        }
    }
    // Starts only after the whole search for an existing claim has failed. Taking a free slot 0
    // during that search could give a second slot to an owner already in slot 2.
    for (uint32_t i = 0; i < single_slots; i++) {
        if (slot(r, i).owner() == 0) {
            slot(r, i).owner() = owner;
            r.ret(slot(r, i).addr());
            return;
        }
    }
    // All three slots belong to other owners; the caller has to test for 0.
    r.ret(0);
}

void point_palette(const routine& r, uint32_t sprite, uint16_t bank, uint16_t code) {
    r.call(gfx2d::fn::point_sprite_palette, sprite, bank, code);
}

// The buffer is written into the image entry, not the sprite, so sprites that share the entry all
// show the same plate.
void show_plate_of(const sprite_record& s, const image_entry& e, uint32_t buffer) {
    s.image() = e.addr();
    e.texels() = buffer;
}

void plate_palette(const routine& r, uint32_t sprite, const plate& p, const player_data& d) {
    if (p.bank == special_bank) {
        r.call(fn::set_special_plate_palette, sprite);
    } else {
        r.call(fn::set_player_plate_palette, sprite, d.addr());
    }
}

// Points a sprite at the plate of a card's player. Squad mode expects the plate to be loaded
// already and only searches; single mode requests it when the card's slot holds something else.
void apply_player_plate_to_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_player_plate_to_sprite);
    const auto [s, card] = r.args<sprite_record, uint32_t>();
    const mem_span<uint32_t> card_words = r.span<uint32_t>(card, 3);
    const player_data d = r.view<player_data>(card_words[2]);
    const plate p = plate_of_player(r, d);
    const uint8_t mode = ram::plate_mode(rdram);
    if (mode == squad_plates) {
        // Set ahead of the search as a fallback: when no slot matches, the sprite stays on the
        // first image entry and its palette is not changed.
        s.image_word() = ram::plate_sprite_word;
        s.image() = ram::plate_image_entries;
        for (uint32_t i = 0; i < ram::plate_slot_count; i++) {
            const plate_entry e = slot(r, i);
            // Players with the same plate fill several slots; the first match is used, whichever
            // side it was loaded for. The palette still comes from this card's own player.
            if (e.bank() == p.bank && e.piece() == p.piece) {
                show_plate_of(s, r.view<image_entry>(e.image_entry()), e.buffer());
                plate_palette(r, s.addr(), p, d);
                return;
            }
        }
        return;
    }
    if (mode == single_plates) {
        const uint32_t claimed = r.call(fn::claim_plate_entry, card);
        // The game reads a slot at address 0 for a fourth card; that card shows no plate.
        if (claimed == 0) {
            return;
        }
        const plate_entry e = r.view<plate_entry>(claimed);
        s.image_word() = ram::plate_sprite_word;
        show_plate_of(s, r.view<image_entry>(e.image_entry()), e.buffer());
        // A card shown again with the same player skips the request and goes straight to the
        // palette.
        if (e.bank() != p.bank || e.piece() != p.piece) {
            const bool shown = mem_ref<uint8_t>(rdram, card) != 0;
            const bool hidden = (mem_ref<uint16_t>(rdram, card + 2) & card_hidden) != 0;
            // Leaves before the new plate is recorded, so the slot still mismatches and a later
            // call, once the card is visible, makes the request.
            if (!shown || hidden) {
                return;
            }
            // Recording the plate along with the request keeps the next call for this card from
            // requesting it again.
            e.bank() = p.bank;
            e.piece() = p.piece;
            r.call(fn::begin_plate_loading, uint8_t{0});
            r.call(fn::request_plate_image, p.bank, p.piece, e.buffer().get());
        }
    }
    // Reached by single cards, whether or not a request was made, and by the modes that have no
    // plate lookup.
    plate_palette(r, s.addr(), p, d);
}

// Needed where a plate goes into the image entry a sprite already has, which may describe an image
// of another size.
void set_plate_image_size(const image_entry& e) {
    e.width() = plate_width;
    e.height() = plate_height;
    e.format() = plate_format;
    e.default_palette() = 0;
}

// Shows one database player without a card. An index of 22 or more returns before the mode, the
// slots or the sprite are touched.
void show_player_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_player_plate);
    const auto [s, team, index] = r.args<sprite_record, uint8_t, uint8_t>();
    if (index >= squad_size) {
        return;
    }
    // Drops the earlier claims, because the buffer loaded below is the one that belongs to slot 0.
    r.call(fn::reset_squad_plates, single_plates);
    r.call(fn::begin_plate_loading, uint8_t{1});
    uint8_t bank = 0;
    uint8_t piece = 0;
    {
        // The inner block ends the stack frame before the later calls, so both bytes are copied
        // out first.
        const recomp::StackFrame frame(ctx, 8);
        r.call(fn::get_player_plate_source, team, index, frame.addr(0), frame.addr(1));
        bank = mem_ref<uint8_t>(rdram, frame.addr(0));
        piece = mem_ref<uint8_t>(rdram, frame.addr(1));
    }
    // No slot is claimed for this plate. A card that claims slot 0 afterwards loads into the same
    // buffer and replaces the image.
    r.call(fn::request_plate_image, bank, piece, ram::squad_plate_buffers_side0);
    const image_entry e = r.view<image_entry>(s.image());
    e.texels() = ram::squad_plate_buffers_side0;
    set_plate_image_size(e);
    r.call(fn::set_player_plate_palette_by_index, s.addr(), team, index);
}

// Both halves of the palette position are looked up from the same code and colour pair, so the two
// calls must be given the same arguments.
void set_plate_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_plate_palette);
    const auto [sprite, code, colour] = r.args<uint32_t, uint8_t, uint8_t>();
    const uint16_t bank = r.call<uint16_t>(engine::fn::get_appearance_code_a, code, colour);
    const uint16_t palette = r.call<uint16_t>(engine::fn::get_appearance_code_b, code, colour);
    point_palette(r, sprite, bank, palette);
}
void set_player_plate_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_plate_palette);
    const auto [sprite, d] = r.args<uint32_t, player_data>();
    r.call(fn::set_plate_palette, sprite, d.appearance().get(), d.packed_11().get());
}
void set_special_plate_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_special_plate_palette);
    point_palette(r, r.arg<uint32_t>(), 144, 160);
}
void set_player_plate_palette_by_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_plate_palette_by_index);
    const auto [sprite, team, index] = r.args<uint32_t, uint8_t, uint8_t>();
    if (team == special_team) {
        r.call(fn::set_special_plate_palette, sprite);
    } else {
        r.call(fn::set_player_plate_palette, sprite, database_player(r, team, index).addr());
    }
}
// The high four bits choose the bank from 0x90 up, the low four bits a row of 16 colours: 0x21
// gives bank 0x92 and offset 0x10, the same pair that set_plate_palette_146 uses.
void set_plate_palette_by_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_plate_palette_by_byte);
    const auto [sprite, b] = r.args<uint32_t, uint8_t>();
    point_palette(r, sprite, static_cast<uint16_t>(0x90 + (b >> 4)), static_cast<uint16_t>((b & 0xF) * 16));
}
void set_plate_palette_146(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_plate_palette_146);
    point_palette(r, r.arg<uint32_t>(), 146, 16);
}
void do_nothing_803d2a64(uint8_t*, recomp_context*) {}
void do_nothing_803d3158(uint8_t*, recomp_context*) {}

// Team plates.

struct team_plate_bank {
    // The buffer holds plates first to first + count - 1 of the code list, packed plate_bytes
    // apart.
    uint32_t buffer, first, count;
};
// The ranges must stay in ascending order without gaps, as team_plate_buffer takes the first one
// that ends past the plate number. The first two banks reuse the squad plate buffers, so team
// plates and squad plates cannot be loaded at the same time.
constexpr team_plate_bank team_banks[] = {
    {us::frontend::shared::ram::squad_plate_buffers_side0, 0, 22}, {us::frontend::shared::ram::plate_scratch, 22, 22}, {0x801FFD40, 44, 18}, {0x802D7340, 62, 16}};
// The sum of the four counts, 22 + 22 + 18 + 16; it has to change with them.
constexpr uint32_t team_plate_limit = 78;

// Four bytes per team: byte 3 is the plate code and byte 0 the colour used for the palette.
mem_span<uint8_t> team_name_entry(const routine& r, uint32_t team) {
    r.require_index(team, ram::named_teams, "team name entry");
    return r.span<uint8_t>(ram::team_name_table + 4 * team, 4);
}

void get_team_plate_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_plate_code);
    r.ret(team_name_entry(r, r.arg<uint8_t>())[3].get());
}

// Lists each plate code once, in order of first use: codes 5, 9, 5 give the list 5, 9 and a count
// of 2. The position in this list is the plate number that decides the buffer, so the list must
// not change between loading and showing.
void collect_team_plate_codes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::collect_team_plate_codes);
    // The whole list is emptied first, because 0xFF marks where the used entries end.
    for (uint32_t e = 0; e < ram::named_teams; e++) {
        r.at(ram::team_plate_codes, e) = 0xFF;
    }
    ram::plate_mode(rdram) = squad_plates;
    uint8_t count = 0;
    for (uint32_t t = 0; t < ram::named_teams; t++) {
        const uint8_t c = r.call<uint8_t>(fn::get_team_plate_code, static_cast<uint8_t>(t));
        // A code of 0xFF matches the first unused entry, so it is never listed.
        for (uint32_t e = 0; e < ram::named_teams; e++) {
            const mem_ref<uint8_t> listed = r.at(ram::team_plate_codes, e);
            if (listed == c) {
                break;
            }
            // Entries fill up without gaps, so reaching an unused one proves the code is not
            // listed yet.
            if (listed == 0xFF) {
                listed = c;
                count++;
                break;
            }
        }
    }
    ram::team_plate_code_count(rdram) = count;
}

// Requests the part of the code list that one bank covers, and returns 1 once the list ends within
// it.
void request_team_plate_range(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_team_plate_range);
    const auto [base, first, wanted] = r.args<uint32_t, int32_t, int32_t>();
    const int32_t length = ram::team_plate_code_count(rdram);
    // Cuts the last range short: with 50 codes, first 44 and 18 wanted, only 6 are requested. An
    // empty list gives 0, so nothing is requested and the result is still 1.
    const int32_t k = first + wanted < length ? wanted : length - first;
    r.call(fn::begin_plate_loading, uint8_t{1});
    for (int32_t j = 0; j < k; j++) {
        const plate p = plate_of_team_code(r, r.at(ram::team_plate_codes, static_cast<uint32_t>(first + j)));
        r.call(fn::request_plate_image, p.bank, p.piece, base + static_cast<uint32_t>(j) * plate_bytes);
    }
    r.ret(first + wanted >= length ? 1 : 0);
}

// collect_team_plate_codes has to run first, since the steps read its list and count.
void start_team_plate_loading(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::start_team_plate_loading).call(frontend::fn::spawn_task, fn::team_plate_bank0_step);
}

// Each bank of buffers ten frames after the last, until the code list is covered.
void team_plate_bank_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t bank, fn_addr next) {
    const routine r(rdram, ctx, id);
    const team_plate_bank& b = team_banks[bank];
    const uint32_t covered = r.call(fn::request_team_plate_range, b.buffer, b.first, b.count);
    // The last bank has no next step, so the task ends there even if codes are left over; plates
    // from number 78 on are never requested.
    if (covered != 0 || next.vram == 0) {
        r.call(frontend::fn::end_current_task);
    } else {
        r.call(frontend::fn::wait_frames_then, next, int16_t{10});
    }
}
void team_plate_bank0_step(uint8_t* rdram, recomp_context* ctx) {
    team_plate_bank_step(rdram, ctx, fn::team_plate_bank0_step, 0, fn::team_plate_bank1_step);
}
void team_plate_bank1_step(uint8_t* rdram, recomp_context* ctx) {
    team_plate_bank_step(rdram, ctx, fn::team_plate_bank1_step, 1, fn::team_plate_bank2_step);
}
void team_plate_bank2_step(uint8_t* rdram, recomp_context* ctx) {
    team_plate_bank_step(rdram, ctx, fn::team_plate_bank2_step, 2, fn::team_plate_bank3_step);
}
void team_plate_bank3_step(uint8_t* rdram, recomp_context* ctx) {
    team_plate_bank_step(rdram, ctx, fn::team_plate_bank3_step, 3, fn_addr{0});
}

// Plate 40 is past the 22 of the first bank and lies 18 plates into the second. A number beyond
// the last bank gives 0, which the caller rules out with team_plate_limit.
uint32_t team_plate_buffer(uint32_t m) {
    for (const team_plate_bank& b : team_banks) {
        if (m < b.first + b.count) {
            return b.buffer + (m - b.first) * plate_bytes;
        }
    }
    return 0;
}

// Finds the team's plate by searching the code list, the same order in which the buffers were
// filled. A team outside the table changes nothing; one whose code has no buffer still gets the
// plate size on its image entry, but keeps its texels and palette.
void apply_team_plate_to_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_team_plate_to_sprite);
    const auto [s, team] = r.args<sprite_record, uint8_t>();
    if (team >= ram::named_teams) {
        return;
    }
    const image_entry e = r.view<image_entry>(s.image());
    set_plate_image_size(e);
    const uint8_t code = r.call<uint8_t>(fn::get_team_plate_code, team);
    const uint32_t length = ram::team_plate_code_count(rdram);
    uint32_t m = 0;
    while (m < length && m < ram::named_teams && r.at(ram::team_plate_codes, m) != code) {
        m++;
    }
    // Plates from number 78 on have no buffer: the game would point past the last bank.
    if (m == length || m >= team_plate_limit) {
        return;
    }
    e.texels() = team_plate_buffer(m);
    r.call(fn::set_team_plate_palette, s.addr(), team);
}

// Teams with the same plate code share one image; the colour byte of each team's own entry is what
// sets them apart.
void set_team_plate_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_plate_palette);
    const auto [sprite, team] = r.args<uint32_t, uint8_t>();
    const mem_span<uint8_t> entry = team_name_entry(r, team);
    r.call(fn::set_plate_palette, sprite, entry[3].get(), entry[0].get());
}

} // namespace

// Static for the same reason as any table returned by reference: its entries must outlive the
// call.
routine_table name_plate_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_squad_plates),
        US_ROUTINE(apply_player_plate_to_sprite),
        US_ROUTINE(claim_plate_entry),
        US_ROUTINE(build_squad_plates_side0),
        US_ROUTINE(build_squad_plates_side1),
        US_ROUTINE(set_special_plate_palette),
        US_ROUTINE(set_plate_palette_by_byte),
        US_ROUTINE(set_plate_palette_146),
        US_ROUTINE(do_nothing_803d2a64),
        US_ROUTINE(collect_team_plate_codes),
        US_ROUTINE(start_team_plate_loading),
        US_ROUTINE(team_plate_bank0_step),
        US_ROUTINE(team_plate_bank1_step),
        US_ROUTINE(team_plate_bank2_step),
        US_ROUTINE(team_plate_bank3_step),
        US_ROUTINE(request_team_plate_range),
        US_ROUTINE(get_team_plate_code),
        US_ROUTINE(apply_team_plate_to_sprite),
        US_ROUTINE(set_team_plate_palette),
        US_ROUTINE(set_player_plate_palette),
        US_ROUTINE(set_plate_palette),
        US_ROUTINE(show_player_plate),
        US_ROUTINE(do_nothing_803d3158),
        US_ROUTINE(get_team_player_plate_source),
        US_ROUTINE(get_player_plate_source),
        US_ROUTINE(set_player_plate_palette_by_index),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
