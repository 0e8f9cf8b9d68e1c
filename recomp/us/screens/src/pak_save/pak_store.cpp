// The store of the changed save items: one task step reads the game's note into the slot-0
// image, copies every marked item into it and writes it back, and a delayed task then shows the
// outcome. Two small steps lead through the creation of a missing note first.
//
// The edit teams and the two 3-byte entries of items 12 and 13 live inside the slot-0 image, so
// the read replaces them with what the note holds; the step keeps them and puts a marked item's
// bytes back before storing it. A read that fails stores nothing, and only a good write clears
// the marks and lets the screen say "stored": otherwise it returns to the store prompt with every
// mark kept, so the player can try again or decline.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <vector>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"

namespace us::screens::s45 {
namespace {

constexpr uint32_t channel = 0;
constexpr uint32_t slot = 0;
constexpr int16_t stored_display_frames = 90;
constexpr int16_t created_display_frames = 60;
constexpr int16_t creation_frames = 60;
constexpr int8_t storing = 1, stored = 2, prompt = 0;
// The first local word of the display task: 1 once the note was written.
constexpr uint32_t written_local = 0;

// The live blocks inside the slot-0 image that the read replaces.
struct kept_blocks {
    static constexpr uint32_t edit_team_item = 2, first_entry_item = 12;

    std::vector<uint8_t> edit_teams, entries;

    static std::vector<uint8_t> read(const routine& r, uint32_t addr, uint32_t n) {
        const mem_span<uint8_t> from = r.span<uint8_t>(addr, n);
        std::vector<uint8_t> out(n);
        for (uint32_t i = 0; i < n; i++) {
            out[i] = from[i];
        }
        return out;
    }
    static void write(const routine& r, uint32_t addr, const uint8_t* bytes, uint32_t n) {
        const mem_span<uint8_t> to = r.span<uint8_t>(addr, n);
        for (uint32_t i = 0; i < n; i++) {
            to[i] = bytes[i];
        }
    }
    static uint32_t edit_teams_addr(const routine& r) { return r.at(::us::ram::save_images, slot).item_addr(edit_team_item); }
    static uint32_t entry_addr(const routine& r, uint32_t k) {
        return r.at(::us::ram::save_images, slot).item_addr(first_entry_item + k);
    }
    static uint32_t entry_bytes() { return save_item(first_entry_item).size; }

    explicit kept_blocks(const routine& r)
        : edit_teams(read(r, edit_teams_addr(r), save_item(edit_team_item).size)),
          entries(read(r, entry_addr(r, 0), 2 * entry_bytes())) {}

    void restore_edit_teams(const routine& r) const {
        write(r, edit_teams_addr(r), edit_teams.data(), static_cast<uint32_t>(edit_teams.size()));
    }
    void restore_entry(const routine& r, uint32_t k) const {
        write(r, entry_addr(r, k), entries.data() + k * entry_bytes(), entry_bytes());
    }
};

// Item n's store; item 6 names a second competition record that the image has no place for,
// so it is passed over like the unused bits.
void store_item(const routine& r, uint32_t item, const kept_blocks& kept) {
    switch (item) {
    case 1: r.call(engine::fn::store_squads_to_save, slot); break;
    case 2:
        kept.restore_edit_teams(r);
        r.call(engine::fn::finish_edit_teams_save, slot);
        break;
    case 3: r.call(engine::fn::store_settings_to_save); break;
    case 4:
    case 10: r.call(engine::fn::mark_save_item_changed, item); break;
    case 5: r.call(engine::fn::restore_save_item5_from_image1, item - 5); break;
    case 7:
    case 8: r.call(engine::fn::store_save_record40, item - 7); break;
    case 9: r.call(engine::fn::store_save_item9, slot); break;
    case 11: r.call(engine::fn::store_save_item11, slot); break;
    case 12:
    case 13:
        kept.restore_entry(r, item - 12);
        r.call(engine::fn::store_save_item_12_13, item - 12);
        break;
    case 14: r.call(engine::fn::store_save_item14, slot); break;
    default: break;
    }
}

void func_802B6BC8_ovl_484420(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B6BC8_ovl_484420);
    const kept_blocks kept(r);
    bool readable = true;
    uint32_t display = 0;
    if (ram::pak_file_just_created(rdram) != 0) {
        ram::pak_file_just_created(rdram) = 0;
        display = r.call(frontend::fn::spawn_delayed_task, fn::finish_store_display, created_display_frames);
    } else {
        display = r.call(frontend::fn::spawn_delayed_task, fn::finish_store_display, stored_display_frames);
        readable = (r.call<uint32_t>(engine::fn::load_save_file_from_pak, channel) & 0xFFFF) == 0;
    }
    if (!readable) {
        // What the read left of the live blocks is the note's, or nothing at all.
        kept.restore_edit_teams(r);
        kept.restore_entry(r, 0);
        kept.restore_entry(r, 1);
    } else {
        const uint32_t marks = ::us::ram::changed_save_items(rdram);
        for (uint32_t item = 1; item <= save_item_count; item++) {
            if (item != 6 && (marks >> item & 1) != 0) {
                store_item(r, item, kept);
            }
        }
        if ((r.call<uint32_t>(engine::fn::write_save_file_to_pak, channel) & 0xFFFF) == 0) {
            ::us::ram::changed_save_items(rdram) = 0;
            frontend::ram::pak_save_pending(rdram) = 0;
            if (display != 0) {
                r.view<fe_task>(display).local(written_local) = 1;
            }
        }
    }
    r.call(frontend::fn::end_current_task);
}

void finish_store_display(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_store_display);
    const fe_task self = r.view<fe_task>(frontend::ram::current_task(rdram));
    ram::save_screen_state(rdram) = self.local(written_local) != 0 ? stored : prompt;
    r.call(frontend::fn::end_current_task);
}

void create_pak_file_then_store(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_pak_file_then_store);
    r.call(frontend::fn::spawn_delayed_task, fn::begin_store_after_create, creation_frames);
    ram::pak_file_just_created(rdram) = 1;
    r.at(pak_save_state::note_choices, 0) = 0;
    r.call(engine::fn::create_save_file_on_pak, channel);
    r.call(frontend::fn::end_current_task);
}

void begin_store_after_create(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_store_after_create);
    ram::save_screen_state(rdram) = storing;
    r.call(frontend::fn::set_next_step, fn::func_802B6BC8_ovl_484420);
}

} // namespace

routine_table pak_store_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_802B6BC8_ovl_484420),
        US_ROUTINE(finish_store_display),
        US_ROUTINE(create_pak_file_then_store),
        US_ROUTINE(begin_store_after_create),
    };
    return {section, table};
}

} // namespace us::screens::s45
