// Loading the saves at start: the first player's pak fills save slot 0 (and slot 1 with it when
// there is no second player), the second player's pak slot 1; whatever is missing leaves the
// slots as they were, a failed read puts both back to their defaults.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"

namespace us::scene3d {
namespace {

// Loading runs in two phases: each picks a channel, copies the file count and then reads file
// index 0 into the slot that has the phase's number. The steps take few arguments and pass their
// state through the game words below, so a channel choice and a count copy must come before each
// slot load. slot_channel and slot_file_index record which file a slot came from, and
// open_slot_save_file finds the file through them. Most steps answer 0 for success, and the retry
// loops go by that alone.
constexpr global<int16_t> load_phase{0x800A06D8};
constexpr global<int16_t> current_channel{0x800A0808};
constexpr global<int16_t> file_count_copy{0x800A06BC};
constexpr global<uint16_t> attempts{0x800A084C};
constexpr global<uint16_t> rescan_result{0x800A08EC};
constexpr global<uint8_t> load_result{0x800C02F0};
constexpr global<int16_t> free_file_count{0x800A069E};
constexpr global<uint16_t> controller2_connected{0x8013DF3E};
constexpr global<int16_t> second_slot_wanted{0x800A0694};
// The game's note descriptor for these searches; its extension letter names the file index.
constexpr uint32_t save_desc = 0x80087AD0;
// This byte lies 10 bytes into save_desc, so writing it changes what the next find_save looks for.
constexpr global<uint8_t> save_desc_extension{0x80087ADA};
// The pak save state the scan fills.
using pak_save_state::channel_status;
using pak_save_state::notes;
constexpr auto slot_channel = pak_save_state::slot_channels;
constexpr auto slot_file_index = pak_save_state::note_choices;
constexpr auto file_numbers = pak_save_state::found_notes;
constexpr auto note_capacity = pak_save_state::max_notes;
constexpr auto notes_in_use = pak_save_state::used_notes;
constexpr auto game_file_count = pak_save_state::found_count;
constexpr global<int16_t> game_file_count_low{0x800C3A02};
constexpr uint32_t tries = 3;
constexpr uint32_t file_bytes = save_slot_image::size;
// Slot 1 takes slot 0's bytes up to its own bookkeeping at the end.
constexpr uint32_t shared_slot_bytes = 0x787C;
constexpr int16_t no_channel = -1;
constexpr int16_t no_file = -1;
constexpr int16_t no_such_file = 5;
// These three come from read_phase_slot. The retry loop takes any non-zero answer as a reason to
// go on, so a missing pak or file is also tried three times before its code is returned.
constexpr int16_t no_game_file = -1;
constexpr int16_t no_usable_channel = -2;
constexpr int16_t read_failed = -3;

// Slots index two-entry records, so anything but 0 and 1 is stopped here before it can reach
// another word.
uint32_t slot_of(const routine& r, uint32_t slot) {
    if (slot > 1) [[unlikely]] {
        r.fatal("save slot %u does not exist\n", slot);
    }
    return slot;
}

// A negative channel means no pak elsewhere in this code, so routines that accept one must test
// for it before calling this.
uint32_t channel_of(const routine& r, int32_t channel) {
    if (channel < 0 || channel > 3) [[unlikely]] {
        r.fatal("channel %d does not exist\n", channel);
    }
    return static_cast<uint32_t>(channel);
}

// Readers take the status word's low halfword.
int16_t status_of(const routine& r, uint32_t channel) {
    return static_cast<int16_t>(r.at(channel_status, channel).get());
}

// The file number word the pak search fills, in a frame of the caller's stack.
template <typename Then>
int32_t find_save(const routine& r, uint32_t channel, Then then) {
    // The frame stays reserved while `then` runs, so game routines called from it work below this
    // word on the stack.
    const recomp::StackFrame frame(r.ctx(), 8);
    // Cleared first so that `then` gets a defined number even when the search writes none.
    store<uint32_t>(r.rdram(), frame.addr(), 0);
    const int32_t result = r.call<int32_t>(kernel::fn::pak_find_file, channel, save_desc, frame.addr());
    return then(result, load<uint32_t>(r.rdram(), frame.addr()));
}

// Index 0 is the file without an extension; index 1 gives 26, index 2 gives 27 and so on.
uint8_t extension_letter(int16_t index) { return index == 0 ? 0 : static_cast<uint8_t>(index + 25); }

// Calls `step` up to three times while it answers non-zero; the attempts are counted in the
// game's word.
int16_t repeat(const routine& r, fn_addr step) {
    // The count lives in a game word and not in a local, so it remains readable after the loop and
    // each use must start it afresh.
    attempts(r.rdram()) = 0;
    int16_t result = 0;
    do {
        result = r.call<int16_t>(step);
        attempts(r.rdram()) = static_cast<uint16_t>(attempts(r.rdram()) + 1);
    } while (result != 0 && attempts(r.rdram()) < tries);
    return result;
}

// Only slot 0's result is kept and returned. What happens to slot 1 is not reported, since the
// second repeat's answer is dropped.
void load_saves_from_paks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_saves_from_paks);
    r.call(kernel::fn::init_paks);
    load_phase(rdram) = 0;
    r.call(fn::select_save_pak_channel);
    r.call(fn::copy_save_file_count);
    const int16_t result = repeat(r, fn::load_first_save_slot);
    // This goes to the channel recorded for slot 0. If a failed read reset the record to -1, the
    // rescan answers 2 without touching a pak.
    rescan_result(rdram) = static_cast<uint16_t>(r.call<int16_t>(fn::rescan_slot_pak, 0u));
    load_phase(rdram) = 1;
    r.call(fn::select_save_pak_channel);
    r.call(fn::copy_save_file_count);
    // Cleared here as well, so the word reads 0 when the second load is skipped.
    attempts(rdram) = 0;
    // A file index of -1 for slot 1, as reset_both_save_slots leaves it, skips this load, so slot
    // 1 keeps its defaults.
    if (controller2_connected(rdram) != 0 && r.at(slot_file_index, 1) >= 0 && file_count_copy(rdram) > 0) {
        repeat(r, fn::load_second_save_slot);
    }
    load_result(rdram) = static_cast<uint8_t>(result);
    r.ret(result);
}

// The result was narrowed to an unsigned byte, so a failed read that load_saves_from_paks returned
// as -3 comes back from here as 253.
void get_save_load_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_save_load_result);
    r.ret(load_result(rdram).get());
}

// Steps 1 and 2 of both slot loads; true when the slot was read.
bool read_phase_slot(const routine& r, int16_t& result) {
    const int16_t channel = current_channel(r.rdram());
    // The channel is tested before the count because without a channel the count says nothing
    // about a pak to read from.
    if (channel < 0) {
        result = no_usable_channel;
        return false;
    }
    if (file_count_copy(r.rdram()) <= 0) {
        result = no_game_file;
        return false;
    }
    const int16_t phase = load_phase(r.rdram());
    // The phase serves as the slot number and the file index is fixed at 0. Whatever non-zero code
    // the read gives becomes read_failed.
    if (r.call<int16_t>(fn::read_save_slot, phase, channel, 0) != 0) {
        result = read_failed;
        return false;
    }
    result = 0;
    return true;
}

// The slot is not named here: load_phase must already be 1 for this to fill slot 1. The true or
// false answer can be ignored because the result carries the same news.
void load_second_save_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_second_save_slot);
    int16_t result = 0;
    read_phase_slot(r, result);
    r.ret(result);
}

void load_first_save_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_first_save_slot);
    int16_t result = 0;
    if (!read_phase_slot(r, result)) {
        r.ret(result);
        return;
    }
    // Without a second player, or when no second slot is wanted, slot 1 becomes a copy of slot 0
    // and its record points to the same channel and file index.
    if (controller2_connected(rdram) == 0 || second_slot_wanted(rdram) <= 0) {
        r.call(engine::fn::copy_bytes_b, r.at(engine::ram::save_images, 0).addr(),
               r.at(engine::ram::save_images, 1).addr(), shared_slot_bytes);
        r.at(slot_file_index, 1) = 0;
        r.at(slot_channel, 1) = current_channel(rdram).get();
    }
    // These routines take their data from slot 0's image, so they must follow the successful read
    // above.
    if (load_phase(rdram) == 0) {
        r.call(engine::fn::load_squads_from_save, 0u);
        r.call(engine::fn::load_edit_team_lists_from_save, 0u);
        r.call(engine::fn::load_save_item11, 0u);
        r.call(engine::fn::load_save_item9, 0u);
    }
    r.ret(0);
}

// Passes on the recorded channel unchecked, because the routine below gives a negative one its own
// answer.
void rescan_slot_pak(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rescan_slot_pak);
    const uint32_t slot = slot_of(r, r.arg<uint8_t>());
    r.ret(r.call<int16_t>(fn::rescan_pak_notes_retrying, static_cast<int32_t>(r.at(slot_channel, slot).get())));
}

// Stops at the first 0 and otherwise returns the third answer. A pak without a save answers 1 and
// is therefore scanned three times too.
void rescan_pak_notes_retrying(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rescan_pak_notes_retrying);
    const int8_t channel = r.arg<int8_t>();
    int16_t result = 0;
    for (uint32_t t = 0; t < tries; t++) {
        result = r.call<int16_t>(fn::rescan_pak_notes, static_cast<int32_t>(channel));
        if (result == 0) {
            break;
        }
    }
    r.ret(result);
}

void rescan_pak_notes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rescan_pak_notes);
    const int8_t signed_channel = r.arg<int8_t>();
    // Without a channel, the status of both players' channels is set to -1, not just one of them.
    if (signed_channel < 0) {
        r.at(channel_status, 0) = -1;
        r.at(channel_status, 1) = -1;
        r.ret(2);
        return;
    }
    const uint32_t channel = channel_of(r, signed_channel);
    // Both words start at -1 so that figures from an earlier scan cannot pass for this one's.
    note_capacity(rdram) = -1;
    notes_in_use(rdram) = -1;
    const int32_t query = r.call<int32_t>(kernel::fn::pak_num_files, channel, note_capacity.addr, notes_in_use.addr);
    int16_t result = 0;
    if (query != 0) {
        r.at(channel_status, channel) = query;
        // Query answer 2 becomes 3, 5 becomes 1 and any other failure becomes 2.
        result = query == 2 ? 3 : query == 5 ? 1 : 2;
    } else {
        r.at(channel_status, channel) = 0;
        result = notes_in_use(rdram) == 0 ? 1 : 0;
    }
    pak_save_state::read_note_states(r, channel);
    int32_t count = 0;
    // The search is for file index 0 only, so the count ends as 0 or 1.
    save_desc_extension(rdram) = 0;
    find_save(r, channel, [&](int32_t answer, uint32_t number) {
        if (answer == 0) {
            r.at(file_numbers, 0) = static_cast<int16_t>(number);
            count++;
        }
        return answer;
    });
    game_file_count(rdram) = count;
    // An error from the query takes precedence over a missing file: with query answer 2 and no
    // file the result is 3, not 1.
    r.ret(result != 0 ? result : count == 0 ? int16_t{1} : int16_t{0});
}

// A missing channel or file number answers 5 and leaves the slot's record as it was. A failed
// open, in contrast, resets both slots.
void read_save_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_save_slot);
    const auto [slot_arg, channel_arg, index] = r.args<uint32_t, int16_t, int16_t>();
    const uint32_t slot = slot_of(r, slot_arg);
    if (channel_arg < 0) {
        r.ret(no_such_file);
        return;
    }
    const uint32_t channel = channel_of(r, channel_arg);
    // The order matters: count_free_save_files stores the answer of its own query as the channel's
    // status, and that is the status returned.
    const auto finish = [&] {
        r.call(fn::copy_save_file_count);
        r.call(fn::count_free_save_files, channel);
        r.ret(status_of(r, channel));
    };
    if (r.call<int16_t>(engine::fn::check_save_pak_retry, static_cast<int32_t>(channel)) != 0) {
        finish();
        return;
    }
    if (index < 0 || index >= static_cast<int16_t>(notes)) [[unlikely]] {
        r.fatal("extension index %d is not a file index\n", index);
    }
    if (r.at(file_numbers, static_cast<uint32_t>(index)) < 0) {
        r.ret(no_such_file);
        return;
    }
    // The record must be written before the open, because open_slot_save_file is given just the
    // slot and takes channel and file index from here.
    r.at(slot_channel, slot) = static_cast<int16_t>(channel);
    r.at(slot_file_index, slot) = index;
    if (r.call<int16_t>(fn::open_slot_save_file, slot) == 0) {
        finish();
        return;
    }
    // Both slots go back to their defaults, so a failure while reading slot 1 also discards what
    // slot 0 had loaded.
    r.call(fn::reset_both_save_slots);
    r.ret(status_of(r, channel));
}

// Answers 0 for yes and -1 for no. Without a channel the count copy is not refreshed, as the first
// test ends the condition.
void has_save_file_on_pak(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::has_save_file_on_pak);
    if (current_channel(rdram) < 0 || r.call<int16_t>(fn::copy_save_file_count) <= 0) {
        r.ret(-1);
        return;
    }
    r.ret(0);
}

void count_free_save_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_free_save_files);
    const uint32_t channel = channel_of(r, r.arg<uint8_t>());
    const recomp::StackFrame frame(ctx, 8);
    store<uint32_t>(rdram, frame.addr(), 0);
    const int32_t answer = r.call<int32_t>(kernel::fn::pak_free_bytes, channel, frame.addr());
    r.at(channel_status, channel) = answer;
    // The division rounds down, so room for less than one whole file counts as none, and a failed
    // query counts as no room.
    const uint32_t count = answer != 0 ? 0 : load<uint32_t>(rdram, frame.addr()) / file_bytes;
    free_file_count(rdram) = static_cast<int16_t>(count);
    r.ret(static_cast<int16_t>(count));
}

// The slot's record must hold a real channel: the -1 left by a reset is fatal here. A failed
// search returns its answer without attempting a read.
void open_slot_save_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_slot_save_file);
    const uint32_t slot = slot_of(r, r.arg<uint8_t>());
    const int16_t index = r.at(slot_file_index, slot);
    const uint32_t channel = channel_of(r, r.at(slot_channel, slot).get());
    save_desc_extension(rdram) = extension_letter(index);
    const int32_t result = find_save(r, channel, [&](int32_t answer, uint32_t number) {
        // Stored before the read starts, so the channel's status reflects the search even when
        // there is no file to read.
        r.at(channel_status, channel) = answer;
        if (answer != 0) {
            return answer;
        }
        return static_cast<int32_t>(r.call<int16_t>(engine::fn::read_save_file_retry, slot, channel, number));
    });
    r.ret(static_cast<int16_t>(result));
}

// Phase 0 accepts channel 0 alone. Phase 1 prefers channel 1 and falls back to 0, so with a single
// pak in channel 0 both phases use that one.
void select_save_pak_channel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_save_pak_channel);
    const auto usable = [&](uint32_t c) { return r.at(kernel::ram::pak_unusable, c) == 0; };
    int16_t channel = no_channel;
    if (load_phase(rdram) == 0) {
        channel = usable(0) ? 0 : no_channel;
    } else {
        channel = usable(1) ? 1 : usable(0) ? 0 : no_channel;
    }
    current_channel(rdram) = channel;
    if (channel >= 0) {
        r.call(engine::fn::check_save_pak_retry, static_cast<int32_t>(channel));
    }
    r.ret(channel);
}

// The loads test the copy and not the scan's own count, so this has to run again after a scan for
// them to see the new figure.
void copy_save_file_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_save_file_count);
    const int16_t count = game_file_count_low(rdram);
    file_count_copy(rdram) = count;
    r.ret(count);
}

void reset_both_save_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_both_save_slots);
    for (uint32_t s = 0; s < 2; s++) {
        // Channel and file index are cleared together, so a slot never names a file without its
        // pak.
        r.at(slot_channel, s) = no_channel;
        r.at(slot_file_index, s) = no_file;
    }
    r.call(engine::fn::reset_save_slot_defaults, 0u);
    r.call(engine::fn::reset_save_slot_defaults, 1u);
}

} // namespace

// Routines call one another through their game addresses, so a new step needs an entry here as
// well as its definition.
routine_table pak_save_loading_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_saves_from_paks),
        US_ROUTINE(get_save_load_result),
        US_ROUTINE(load_second_save_slot),
        US_ROUTINE(load_first_save_slot),
        US_ROUTINE(rescan_slot_pak),
        US_ROUTINE(rescan_pak_notes_retrying),
        US_ROUTINE(rescan_pak_notes),
        US_ROUTINE(read_save_slot),
        US_ROUTINE(has_save_file_on_pak),
        US_ROUTINE(count_free_save_files),
        US_ROUTINE(open_slot_save_file),
        US_ROUTINE(select_save_pak_channel),
        US_ROUTINE(copy_save_file_count),
        US_ROUTINE(reset_both_save_slots),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
