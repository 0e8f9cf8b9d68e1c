// Save item 5: the competition in progress packed into 10720 bytes of image 0 and mirrored
// into image 1. The layout depends on the record's kind; bytes a kind does not write keep
// what the image held.
#include "save_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_engine/routines.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace us::engine {
namespace {

// Covers the highest header byte moved below, the pair at +0x22 and +0x23.
constexpr uint32_t header_bytes = 0x24;
constexpr uint32_t record_bytes = 10720;
// One 160-byte entry block from 0x50 ends at 0xF0, exactly where the team blocks begin. A kind
// with more entry blocks runs over that point and has to start its teams later.
constexpr uint32_t entry_block_at = 0x50;
constexpr uint32_t entry_block_bytes = 160;
constexpr uint32_t team_block_at = 0xF0;
// 48 team blocks from 0xF0 end at 0xF0 + 48 * 204 = 0x2730, the offset of the first shared table.
// Changing this size or the block count moves everything behind it.
constexpr uint32_t team_block_bytes = 204;
constexpr uint32_t formation_block_bytes = 66;
// With 1240-byte entry records, (1240 - 116) / 66 leaves room for 17 whole blocks, so valid
// selectors are 0 to 16.
constexpr uint32_t formation_blocks_at = 0x74;
// Formation blocks that fit in an entry record.
constexpr uint32_t formation_blocks = (participant_record::size - formation_blocks_at) / formation_block_bytes;
// Result entries are three bytes long, one entry per round, counted from this offset in a team
// record.
constexpr uint32_t result_entries_at = 0xE0;
constexpr uint32_t kind_many_entries = 5;

// The settings bytes the record keeps at +0x03 to +0x09 (also header bytes 2 to 8).
constexpr uint32_t settings_sources[] = {us::engine::ram::difficulty_setting.addr, 0x80136146, us::frontend::shared::ram::gauge_red_setting.addr, us::frontend::ram::points_rule_setting.addr, 0x8013614C, 0x8013614B, us::frontend::ram::no_league_cautions.addr};
// Set-up copy bytes the record keeps at +0x16 to +0x18.
constexpr uint32_t setup_sources[] = {us::kernel::ram::match_condition.addr, us::scene3d::ram::match_variant.addr, us::frontend::ram::official_style.addr};
// Where the unpack puts record bytes into the match set-up copy: {copy byte, record byte}.
constexpr std::pair<uint32_t, uint32_t> setup_copy_bytes[] = {
    {0x05, 0x03}, {0x06, 0x04}, {0x0B, 0x08}, {0x0C, 0x07}, {0x0D, 0x09},
    {0x10, 0x06}, {0x16, 0x05}, {0x01, 0x16}, {0x07, 0x17}, {0x0A, 0x18},
};

struct block_copy {
    uint32_t record_offset;
    uint32_t source;
    uint32_t size;
};
// The two tables lie back to back behind the last team block: 0x2730 + 30 = 0x274E, and the second
// ends at 0x276C, where the kind-dependent tail can start.
constexpr block_copy shared_tables[] = {{0x2730, 0x80188F7E, 30}, {0x274E, 0x80188FBA, 30}};

enum class direction { pack, unpack };

// One record being packed or unpacked: every symmetric move goes through `move`.
struct competition_pack {
    // Held by reference, so a competition_pack must not outlive the routine that built it.
    const routine& r;
    direction dir;
    uint32_t record;
    // Fixes the layout, so it has to be the same value for both directions: packing derives it
    // from the mode and stores it in byte 0, unpacking reads it back from there.
    uint32_t kind;

    mem_span<uint8_t> rec() const { return r.span<uint8_t>(record, record_bytes); }
    mem_span<uint8_t> header() const { return r.span<uint8_t>(ram::competition_block, header_bytes); }

    // Offsets are relative to the record, addr is absolute. The bound covers the record side of
    // the copy; the memory side is the caller's responsibility.
    void move(uint32_t offset, uint32_t addr, uint32_t n = 1) const {
        if (offset + n > record_bytes) [[unlikely]] {
            r.fatal("competition record field +0x%X lies past the record\n", offset);
        }
        if (dir == direction::pack) {
            copy_rdram(r, addr, record + offset, n);
        } else {
            copy_rdram(r, record + offset, addr, n);
        }
    }
    // For single bytes reached through a record view instead of an address. Assigning to place
    // writes game memory although the reference is const.
    void move_byte(uint32_t offset, const mem_ref<uint8_t>& place) const {
        if (dir == direction::pack) {
            rec()[offset] = place.get();
        } else {
            place = rec()[offset];
        }
    }

    uint32_t entry_blocks() const { return kind == kind_many_entries ? 8 : 1; }
    // Kind 5 places its team blocks after its eight entry blocks; only 32 teams then fit.
    uint32_t first_team_position() const { return kind == kind_many_entries ? 16 : 0; }
    // Kind 5 skips 16 positions and fills 32, so its last block also ends at position 48 and the
    // shared tables keep their offset.
    uint32_t team_blocks() const { return kind == kind_many_entries ? 32 : 48; }

    // The first byte of a team's current result entry.
    uint32_t current_result_offset() const {
        // The stage comes from the live header, so when unpacking header_fields must have run
        // before any team block. Stages up to 2 select the first entry; stage 4 selects 0xE0 + 3 *
        // 2 = 0xE6.
        const uint32_t stage = header()[1];
        return result_entries_at + (stage >= 2 ? 3 * (stage - 2) : 0);
    }

    void header_fields() const {
        // Header bytes 0 and 1. The second is the stage, which later steps read back from the
        // header.
        move(0x01, ram::competition_block, 2);
        for (uint32_t i = 0; i < 7; i++) {
            // Moves the settings themselves, not their header copies; both callers bring header
            // bytes 2 to 8 in line on their own.
            move(0x03 + i, settings_sources[i]);
        }
        // Record byte 0x0B is left out here because it depends on the stage and on a team record;
        // the callers handle it.
        move(0x0A, ram::competition_block + 0x09);
        move(0x0C, ram::competition_block + 0x0A);
        move(0x15, ram::competition_block + 0x16);
        for (uint32_t i = 0; i < 3; i++) {
            move(0x16 + i, setup_sources[i]);
        }
        move(0x19, ram::competition_block + 0x19);
        // These eight bytes fill 0x1A to 0x21, right up to the squad bytes at 0x22.
        if (kind == kind_many_entries) {
            move(0x1A, ram::competition_block + 0x1A, 8);
        }
        // One attribute byte per squad member, the first side's run followed by the second's. With
        // 22 members a side they end at 0x4E, where the next field begins.
        for (uint32_t side = 0; side < sides; side++) {
            const team_record team = r.at(ram::team_records, side);
            for (uint32_t k = 0; k < squad_members; k++) {
                move_byte(0x22 + squad_members * side + k, team.member(k).byte(team_player::attributes_offset));
            }
        }
        move(0x4E, ram::competition_block + 0x22, 2);
        // This lone byte sits behind the largest tail: 6 rounds of 48 result pairs from 0x279C end
        // at 0x29DC.
        move(0x29DC, ram::competition_block + 0x18);
    }

    // Besides its 160-byte block an entry owns one header byte. Eight entries use record bytes
    // 0x0D to 0x14, just short of the field at 0x15.
    void entry_block(uint32_t e) const {
        move(0x0D + e, ram::competition_block + 0x0C + e);
        const uint32_t block = entry_block_at + entry_block_bytes * e;
        const participant_record entry = r.at(ram::participant_records, e);
        // Must come before the selector is read: when unpacking, this copy is what puts the saved
        // byte 1 into the entry.
        move(block, entry.addr(), 0x1B);
        move(block + 0x1C, entry.addr() + 0x34, 0x40);
        // Byte 1 of the entry chooses which of its formation blocks is kept. It is checked because
        // it scales an address: selector 17 would reach past the end of the entry.
        const uint32_t u = r.span<uint8_t>(entry.addr() + 1, 1)[0];
        if (u >= formation_blocks) [[unlikely]] {
            r.fatal("entry record %u selects formation block %u of %u\n", e, u, formation_blocks);
        }
        // Just the selected block is saved. After a load the other blocks hold what
        // load_save_item5 copied in beforehand.
        move(block + 0x5C, entry.addr() + formation_blocks_at + formation_block_bytes * u, formation_block_bytes);
    }

    // j is the team's index in memory; its place in the record is shifted by first_team_position,
    // so team 0 of kind 5 lies at 0xF0 + 16 * 204 = 0xDB0.
    void team_block(uint32_t j) const {
        const uint32_t block = team_block_at + team_block_bytes * (j + first_team_position());
        const competition_team_record team = r.at(ram::competition_team_records, j);
        move(block, team.addr(), 2);
        move(block + 3, team.addr() + 3);
        // Byte 2 of the team is not saved, since its place in the block carries the current result
        // byte, so a load clears it.
        if (dir == direction::unpack) {
            team.byte(2) = 0;
        }
        move_byte(block + 2, team.byte(current_result_offset()));
        const mem_span<uint8_t> rec_bytes = rec();
        for (uint32_t i = 0; i < squad_members; i++) {
            // Eight bytes are set aside for a player and seven used: two of packed bits, then
            // three and two copied as they are.
            const uint32_t packed = block + 4 + 8 * i;
            const uint32_t m = team.addr() + competition_team_record::players_offset + competition_team_record::player_bytes * i;
            const mem_span<uint8_t> member = r.span<uint8_t>(m, competition_team_record::player_bytes);
            const mem_span<uint16_t> word = r.span<uint16_t>(m, 1);
            if (dir == direction::pack) {
                // Bits 0-9 hold the word, 10-11 member[6], 12-15 member[5]. Word 0x123 with
                // member[5] = 5 and member[6] = 2 gives 0x5923, stored as 0x59, 0x23. The word
                // must stay below 0x400, or its upper bits mix with the other two fields.
                const uint32_t v = word[0] | ((member[5] & 0xFu) << 12) | ((member[6] & 3u) << 10);
                rec_bytes[packed] = static_cast<uint8_t>(v >> 8);
                rec_bytes[packed + 1] = static_cast<uint8_t>(v);
            } else {
                // The bytes are joined high first, as they were written: 0x59, 0x23 gives back
                // word 0x123, member[5] = 5 and member[6] = 2.
                const uint32_t v = (uint32_t{rec_bytes[packed]} << 8) | rec_bytes[packed + 1];
                word[0] = static_cast<uint16_t>(v & 0x3FF);
                member[5] = static_cast<uint8_t>(v >> 12);
                member[6] = static_cast<uint8_t>((v >> 10) & 3);
            }
            // The gap between these two copies, bytes 5 and 6 of the player, is what the packed
            // bits carry.
            move(packed + 2, m + 2, 3);
            move(packed + 5, m + 7, 2);
        }
        move(block + 0xB4, team.addr() + 0x19A, 20);
    }

    // The result pairs of every team and round, for the kinds that play rounds.
    void result_pairs(uint32_t rounds, uint32_t teams) const {
        // Rounds are the outer step, so a round's pairs for all teams lie together. With 48 teams,
        // round 1 and team 2 go to 0x279C + 96 + 4 = 0x2800, taken from bytes 0xE4 and 0xE5 of the
        // team. The first byte of a result entry is not part of the pair.
        for (uint32_t round = 0; round < rounds; round++) {
            for (uint32_t j = 0; j < teams; j++) {
                const competition_team_record team = r.at(ram::competition_team_records, j);
                move(0x279C + 2 * teams * round + 2 * j, team.addr() + result_entries_at + 1 + 3 * round, 2);
            }
        }
    }

    void tables_and_tail() const {
        for (const block_copy& t : shared_tables) {
            move(t.record_offset, t.source, t.size);
        }
        // The tails share offsets and mean different things by kind, so a record must be unpacked
        // with the kind it was packed with. A kind without a case has no tail.
        switch (kind) {
        case 0: move(0x277C, us::frontend::ram::series_totals, 4); break;
        case 1: move(0x277C, us::engine::ram::drawn_four_teams.addr, 4); break;
        case 4:
        case 6:
            move(0x276C, us::frontend::ram::first_draw_copy.addr, 16);
            move(0x277C, us::engine::ram::bracket_slots.addr, 32);
            move(0x279C, us::frontend::ram::slot_scores.addr, 64);
            break;
        case 3:
        case 11:
            move(0x277C, us::engine::ram::bracket_slots.addr, 32);
            result_pairs(6, 48);
            break;
        case 2:
        case 10: result_pairs(6, 48); break;
        // 14 rounds of 8 teams take 224 bytes from 0x279C, well short of the byte at 0x29DC.
        case kind_many_entries: result_pairs(14, 8); break;
        default: break;
        }
    }
};

// The item number is formed as 5 + k elsewhere, but there is one competition record, so any k
// other than 0 stops here. Callers use the address as the check on k.
uint32_t record_address(const routine& r, uint32_t k) {
    if (k != 0) [[unlikely]] {
        r.fatal("competition record %u does not exist\n", k);
    }
    return image0(r).item_addr(5);
}

void pack_competition_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pack_competition_record);
    const uint32_t record = record_address(r, r.arg<uint8_t>());
    uint32_t kind = r.call<uint32_t>(fn::get_mode_category) & 0xFF;
    // In match mode 13 categories 2 and 3 are stored as kinds 10 and 11. They keep the same tails,
    // but a load can tell them apart.
    if (kernel::ram::match_mode(rdram) == 13 && (kind == 2 || kind == 3)) {
        kind += 8;
    }
    const competition_pack p{r, direction::pack, record, kind};
    const mem_span<uint8_t> rec = p.rec();
    const mem_span<uint8_t> header = p.header();
    rec[0] = static_cast<uint8_t>(kind);
    // Refreshes the header's copies from the live settings, so header and record agree once
    // header_fields has packed the same sources.
    for (uint32_t i = 0; i < 7; i++) {
        header[2 + i] = r.span<uint8_t>(settings_sources[i], 1)[0];
    }
    p.header_fields();
    // Keeps the first byte of the stage's own result entry for entry 0's team: stage 3 reads 0xE0
    // + 3 * 2 = 0xE6. The team blocks save the entry before it, at 0xE3, and before stage 1 there
    // is none to save.
    const uint32_t stage = header[1];
    if (stage >= 1) {
        const int32_t team = r.at(ram::participant_records, 0).id();
        if (team < 0) [[unlikely]] {
            r.fatal("entry record 0 names team record %d\n", team);
        }
        rec[0x0B] = r.at(ram::competition_team_records, static_cast<uint32_t>(team)).byte(result_entries_at + 3 * (stage - 1));
    }
    for (uint32_t e = 0; e < p.entry_blocks(); e++) {
        p.entry_block(e);
    }
    for (uint32_t j = 0; j < p.team_blocks(); j++) {
        p.team_block(j);
    }
    p.tables_and_tail();
}

// Returns 0 when the competition was restored and 1 when the record was rejected and reset. Both
// tests come before anything outside the save is overwritten from the record.
void load_save_item5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_save_item5);
    const uint32_t k = r.arg<uint8_t>();
    const uint32_t record = record_address(r, k);
    clear_changed(r, 5 + k);
    const mem_span<uint8_t> rec = r.span<uint8_t>(record, record_bytes);
    // A record whose round its kind never reaches is damaged as one whose check word fails:
    // its unpack would reach past every team's round history.
    if (!item_matches(r, 0, 5 + k) || !stored_round_fits(rec[0], static_cast<int8_t>(rec[2]))) {
        // The reset works on the stored record; the competition in memory is not unpacked over.
        r.call(fn::reset_save_item5, k);
        r.ret(1);
        return;
    }
    const uint32_t kind = rec[0];
    const competition_pack p{r, direction::unpack, record, kind};
    const mem_span<uint8_t> header = p.header();
    if (kind <= 1) {
        header[0x16] = static_cast<uint8_t>(kind);
    }
    for (uint32_t i = 0; i < 7; i++) {
        header[2 + i] = rec[3 + i];
    }
    // The set-up copy has its own byte order, so the pairs in setup_copy_bytes place these values;
    // record byte 0x03, for instance, goes to copy byte 0x05.
    const match_setup_copy setup = r.view<match_setup_copy>(ram::match_setup_copy_addr);
    for (auto [copy_byte, record_byte] : setup_copy_bytes) {
        setup.byte(copy_byte) = rec[record_byte];
    }
    // Has to precede the stage read below, because this is what restores header byte 1.
    p.header_fields();
    // The result byte goes back to the team the saved entry block names: the team records in
    // memory may still belong to another competition until the blocks are restored.
    const uint32_t stage = header[1];
    const int32_t team = static_cast<int8_t>(rec[entry_block_at]);
    // An unusable team index skips the byte here, where packing ends the program: the value comes
    // from the save, not from live records.
    if (stage >= 1 && team >= 0 && static_cast<uint32_t>(team) < ram::competition_team_records.count) {
        r.at(ram::competition_team_records, static_cast<uint32_t>(team)).byte(result_entries_at + 3 * (stage - 1)) = rec[0x0B];
    }
    // Defaults go in first and the entry blocks over them. In the opposite order the saved
    // formation of each entry would be lost.
    r.call(scene3d::fn::copy_default_formations_both_sides);
    r.call(frontend::fn::copy_formations_to_participants);
    for (uint32_t e = 0; e < p.entry_blocks(); e++) {
        p.entry_block(e);
    }
    for (uint32_t j = 0; j < p.team_blocks(); j++) {
        p.team_block(j);
    }
    p.tables_and_tail();
    r.ret(0);
}

// The order matters: pack into image 0, mirror the finished bytes, then compute the checksum over
// them. Both images receive the same check word and have their damage word cleared.
void store_save_item5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_save_item5);
    const uint32_t k = r.arg<uint8_t>();
    const uint32_t record = record_address(r, k);
    r.call(fn::pack_competition_record, k);
    const uint32_t mirror = r.at(ram::save_images, 1).item_addr(5);
    copy_rdram(r, record, mirror, record_bytes);
    mark_changed(r, 5 + k);
    const uint32_t crc = item_checksum(r, 0, 5 + k);
    for (uint32_t slot = 0; slot < ram::save_images.count; slot++) {
        r.at(ram::save_images, slot).crc_word(5 + k) = crc;
        r.at(ram::save_images, slot).damage_word() = 0;
    }
    r.ret(0);
}

// Marks the record instead of wiping it: 0xFF is no kind that packing gives a tail, and apart from
// bytes 0 and 3 the old contents are left by this routine.
void reset_save_item5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_item5);
    const uint32_t k = r.arg<uint8_t>();
    const mem_span<uint8_t> rec = r.span<uint8_t>(record_address(r, k), record_bytes);
    rec[0] = 0xFF;
    rec[3] = 0xFF;
    finish_reset(r, 0, 5 + k);
}

void crc_save_item5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::crc_save_item5);
    // Called for its check on k; the checksum itself finds item 5 through the image.
    record_address(r, r.arg<uint8_t>());
    r.ret(crc_of_item(r, image0(r), 5));
}

// Copies the whole record from image 1 over image 0 without comparing checksums first;
// finish_store then completes the item as for a write.
void restore_save_item5_from_image1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_save_item5_from_image1);
    const uint32_t k = r.arg<uint8_t>();
    copy_rdram(r, r.at(ram::save_images, 1).item_addr(5), record_address(r, k), record_bytes);
    finish_store(r, 0, 5 + k);
    r.ret(0);
}

// Answers 0 for one case, a zero flag with a stored kind of 0. A reset record, with kind 0xFF,
// answers 1.
void test_saved_competition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_saved_competition);
    const auto [flag, k] = r.args<uint32_t, uint8_t>();
    const uint32_t kind = r.span<uint8_t>(record_address(r, k), 1)[0];
    r.ret(flag != 0 || kind != 0 ? 1 : 0);
}

} // namespace

routine_table competition_save_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(pack_competition_record), US_ROUTINE(load_save_item5),
        US_ROUTINE(store_save_item5),        US_ROUTINE(reset_save_item5),
        US_ROUTINE(crc_save_item5),          US_ROUTINE(restore_save_item5_from_image1),
        US_ROUTINE(test_saved_competition),
    };
    return {main_segment, table};
}

} // namespace us::engine
