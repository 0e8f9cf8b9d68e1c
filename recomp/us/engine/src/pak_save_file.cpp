// The game's note on a controller pak: one save image of 0x7900 bytes read, written and
// created whole through the kernel's port wrappers, the random stamp that tells one note from
// another, and the bookkeeping the pak screens read.
#include "librecomp/calling_convention.hpp"
#include "save_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_engine/routines.hpp"

namespace us::engine {
namespace {

// The note's descriptor; the first byte of its extension is 0 for the game's own note.
constexpr uint32_t save_file_desc = 0x8007A0B0;
// This is byte 0x0A of the descriptor above, the same offset at which get_found_file_ext_number
// reads a note's state.
constexpr global<uint8_t> save_file_extension{0x8007A0BA};
// Pak bookkeeping.
using pak_save_state::channel_status;
using pak_save_state::found_count;
using pak_save_state::found_notes;
using pak_save_state::max_notes;
using pak_save_state::note_results;
using pak_save_state::used_notes;
constexpr auto position_channels = pak_save_state::slot_channels;
constexpr auto note_choices = pak_save_state::note_choices;
// Choice 0's two stamps, then choice 1's: channels 2 and 3 reach into the second pair as the
// game's arrays do.
constexpr global_array<uint32_t, 4> remembered_stamps{0x800C3A54};
using pak_save_state::note_state_bytes;
using pak_save_state::note_states;
// This counts all attempts, the first one included.
constexpr uint32_t tries = 3;

// A zeroed word the callee fills, in a frame of the caller's stack below the callee's argument
// area, as the game keeps it.
struct stack_word {
    // Zeroing the word first gives it a known value, 0, if the callee fails without writing a note
    // number.
    explicit stack_word(const routine& r) : frame(r.ctx(), 0x28) { r.span<uint32_t>(addr(), 1)[0] = 0; }
    uint32_t addr() const { return frame.addr(0x20); }
    // The word lives in this frame, so its address is good only while the object exists. Callers
    // load the number before the closing brace for that reason.
    recomp::StackFrame frame;
};

// A negative channel has no status word: the game would write before the array.
void set_status(const routine& r, int32_t channel, int32_t value) {
    if (channel >= 0) {
        r.at(channel_status, static_cast<uint32_t>(channel)) = value;
    }
}

// Bad numbers answer -1 before the pak is touched.
bool refuse_negative(const routine& r, int32_t channel, int32_t number) {
    // Zero is a valid channel and a valid number; only values below it are refused.
    if (number >= 0 && channel >= 0) {
        return false;
    }
    set_status(r, channel, -1);
    r.ret(-1);
    // True means the routine's answer has already been given, so the caller has to return at once.
    return true;
}

// A pak answer is kept per note (or search) and as the channel's status.
void record_result(const routine& r, int32_t channel, uint32_t index, uint32_t result) {
    // The index is whatever the caller counts by: the note number for reads and writes, the
    // creation index for a create, the extension number for a delete.
    r.at(note_results, index) = static_cast<int32_t>(result);
    set_status(r, channel, static_cast<int32_t>(result));
}

// The status word is narrowed to 16 bits, so -1 stays -1. The channel must not be negative: unlike
// set_status, this casts it straight to an unsigned index.
int16_t status_of(const routine& r, int32_t channel) {
    return static_cast<int16_t>(r.at(channel_status, static_cast<uint32_t>(channel)).get());
}

// The wrapper decides the direction. Either way the whole image moves, from offset 0 of the note,
// in one call.
uint32_t transfer(const routine& r, fn_addr wrapper, uint32_t channel, uint32_t note, uint32_t image_addr) {
    return r.call<uint32_t>(wrapper, channel, note, 0u, save_slot_image::size, image_addr);
}

// The generator is seeded from the time before the draw. The offset added comes from image 0
// whichever slot the stamp is meant for.
void new_save_stamp(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::new_save_stamp);
    r.call(fn::seed_random_from_time);
    const uint32_t drawn = r.call<uint32_t>(fn::next_lcg_random);
    r.ret(drawn + image0(r).stamp_offset());
}

// Reads a note into the slot's image, checks it, and remembers its stamp so that classify_notes
// can later tell whether the same note is still in the port.
void read_save_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_save_file);
    const auto [slot, channel, note] = r.args<uint8_t, int8_t, int8_t>();
    if (refuse_negative(r, channel, note)) {
        return;
    }
    // A nonzero extension means the descriptor names some other note, as delete_save_file can
    // leave it. Nothing is read then, and the answer is the channel's previous status; find_then
    // clears the extension first for this reason.
    if (save_file_extension(rdram) != 0) {
        r.ret(status_of(r, channel));
        return;
    }
    const save_slot_image image = save_image(r, slot);
    const uint32_t result = transfer(r, kernel::fn::pak_read_file, channel, note, image.addr());
    record_result(r, channel, note, result);
    // On a failed read the image is not checked and the remembered stamp keeps its value.
    if (result == 0) {
        r.call(fn::check_save_slot_word, slot);
        r.call(fn::verify_save_slot, slot);
        r.at(remembered_stamps, channel) = image.stamp().get();
        // A stamp of 0 means none was given yet. The new one goes into the image, into the
        // remembered stamps and back to the pak, since without the write the next read would find
        // 0 and draw a different one.
        if (image.stamp() == 0) {
            const uint32_t stamp = r.call<uint32_t>(fn::new_save_stamp);
            image.stamp() = stamp;
            r.at(remembered_stamps, channel) = stamp;
            // This write's answer is not recorded, so the status returned below is still that of
            // the read.
            transfer(r, kernel::fn::pak_write_file, channel, note, image.addr());
        }
    }
    r.ret(status_of(r, channel));
}

// Sends the slot's image to the note and answers with the channel's status. As with reading, a
// nonzero extension skips the transfer and returns the earlier status.
void write_save_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_save_file);
    const auto [slot, channel, note] = r.args<uint8_t, int8_t, int8_t>();
    if (refuse_negative(r, channel, note)) {
        return;
    }
    if (save_file_extension(rdram) == 0) {
        const save_slot_image image = save_image(r, slot);
        r.call(fn::verify_save_slot, slot);
        // An image that never had a stamp gets one before it goes out. An existing stamp is kept,
        // so repeated saves leave the note recognisable.
        if (image.stamp() == 0) {
            image.stamp() = r.call<uint32_t>(fn::new_save_stamp);
        }
        const uint32_t result = transfer(r, kernel::fn::pak_write_file, channel, note, image.addr());
        record_result(r, channel, note, result);
    }
    r.ret(status_of(r, channel));
}

// Answers with the new note's number, or -1 on failure; the library's own code is left in the
// channel status and in note_results.
void create_save_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_save_file);
    const auto [slot, channel, index] = r.args<uint8_t, int8_t, int8_t>();
    if (refuse_negative(r, channel, index)) {
        return;
    }
    const save_slot_image image = save_image(r, slot);
    // The extension is part of the descriptor passed below, so it has to be 0 before the create.
    // The write that follows also depends on it, because write_save_file does nothing while it is
    // nonzero.
    save_file_extension(rdram) = 0;
    uint32_t note = 0;
    uint32_t result = 0;
    {
        const stack_word number(r);
        result = r.call<uint32_t>(kernel::fn::pak_create_file, channel, save_file_desc, save_slot_image::size, number.addr());
        note = load<uint32_t>(rdram, number.addr());
    }
    record_result(r, channel, index, result);
    if (result != 0) {
        r.ret(-1);
        return;
    }
    // Only index 0 gets a fresh stamp and the image written into it. For other indexes the note is
    // created and left without contents from here.
    if (index == 0) {
        image.stamp() = r.call<uint32_t>(fn::new_save_stamp);
        // A failed write does not change this routine's answer: if note 3 was created and all
        // three writes fail, the answer is still 3 while the channel status holds the write's
        // code.
        r.call(fn::write_save_file_retry, slot, channel, note);
    }
    r.ret(static_cast<int16_t>(note));
}

// Up to three tries while the answer says failure; the last answer is the result.
template <typename Failed>
int32_t retry(const routine& r, fn_addr once, Failed failed, uint32_t a0, uint32_t a1, uint32_t a2) {
    // Since tries is 3 the loop runs at least once, so this initial 0 is never the result.
    int32_t answer = 0;
    for (uint32_t t = 0; t < tries; t++) {
        answer = r.call<int32_t>(once, a0, a1, a2);
        // What counts as failure is passed in because the routines differ: nonzero for read, write
        // and delete, negative for create, and check_failed alone for the pak check. Answers of 4,
        // 4, 0 to a read give 0.
        if (!failed(answer)) {
            break;
        }
    }
    return answer;
}

bool nonzero(int32_t v) { return v != 0; }

void read_save_file_retry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_save_file_retry);
    // The arguments are bytes here and signed bytes in read_save_file, so 0xFF still arrives there
    // as -1 and is refused.
    const auto [slot, channel, note] = r.args<uint8_t, uint8_t, uint8_t>();
    r.ret(static_cast<int16_t>(retry(r, fn::read_save_file, nonzero, slot, channel, note)));
}

void write_save_file_retry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_save_file_retry);
    const auto [slot, channel, note] = r.args<uint8_t, uint8_t, uint8_t>();
    const int32_t answer = retry(r, fn::write_save_file, nonzero, slot, channel, note);
    // The pending flag is cleared only once a write has succeeded, so after three failures the
    // save still counts as pending.
    if (static_cast<int16_t>(answer) == 0) {
        frontend::ram::pak_save_pending(rdram) = 0;
    }
    r.ret(static_cast<int16_t>(answer));
}

// Success is a note number, so the nonzero test would not do here: it would repeat a create that
// had just returned note 5 and make another attempt at a note that exists.
void create_save_file_retry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_save_file_retry);
    const auto [slot, channel, index] = r.args<uint8_t, uint8_t, uint8_t>();
    const int32_t answer = retry(r, fn::create_save_file, [](int32_t v) { return static_cast<int16_t>(v) < 0; }, slot, channel, index);
    r.ret(static_cast<int16_t>(answer) < 0 ? -1 : static_cast<int16_t>(answer));
}

// Finds the note on the channel, then reads or writes image c through the retry routine.
void find_then(const routine& r, fn_addr then) {
    const int8_t channel = r.arg<int8_t>();
    // A negative channel stops the program here, since it would also be used as the image slot
    // below.
    if (channel < 0) [[unlikely]] {
        r.fatal("channel %d does not exist\n", channel);
    }
    save_image(r, static_cast<uint32_t>(channel));
    // This has to precede the search, which looks for the note the descriptor names, and the
    // transfer, which read_save_file and write_save_file skip while the extension is nonzero.
    save_file_extension(r.rdram()) = 0;
    uint32_t result = 0;
    uint32_t note = 0;
    {
        const stack_word number(r);
        result = r.call<uint32_t>(kernel::fn::pak_find_file, channel, save_file_desc, number.addr());
        note = load<uint32_t>(r.rdram(), number.addr());
    }
    set_status(r, channel, static_cast<int32_t>(result));
    // If the search fails, its code is the answer and no transfer is tried.
    if (result != 0) {
        r.ret(static_cast<int16_t>(result));
        return;
    }
    // The channel is passed twice, as slot and as channel, so each port works with the image of
    // the same number: channel 1 uses image 1.
    r.ret(r.call<int16_t>(then, channel, channel, note));
}

void load_save_file_from_pak(uint8_t* rdram, recomp_context* ctx) {
    find_then(routine(rdram, ctx, fn::load_save_file_from_pak), fn::read_save_file_retry);
}

void write_save_file_to_pak(uint8_t* rdram, recomp_context* ctx) {
    find_then(routine(rdram, ctx, fn::write_save_file_to_pak), fn::write_save_file_retry);
}

// The image comes from slot 0 whichever channel is used, unlike find_then. Index 0 makes
// create_save_file stamp the note and write it.
void create_save_file_on_pak(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_save_file_on_pak);
    const uint8_t channel = r.arg<uint8_t>();
    r.call(fn::create_save_file_retry, 0u, channel, 0u);
    // The status is returned rather than the note number, so a failure of the first write after a
    // successful create shows in the answer.
    r.ret(status_of(r, static_cast<int8_t>(channel)));
}

// Extension letters of other notes are number + 25; number 0 is the empty extension.
void delete_save_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::delete_save_file);
    const auto [channel, number] = r.args<uint8_t, uint8_t>();
    // Number 1 becomes 26, which get_found_file_ext_number turns back into 1. The extension keeps
    // this value after the delete, and until it is cleared read_save_file and write_save_file
    // transfer nothing.
    save_file_extension(rdram) = number != 0 ? static_cast<uint8_t>(number + 25) : 0;
    const uint32_t result = r.call<uint32_t>(kernel::fn::pak_delete_file, channel, save_file_desc);
    record_result(r, static_cast<int8_t>(channel), number, result);
    r.ret(status_of(r, static_cast<int8_t>(channel)));
}

void delete_save_file_retry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::delete_save_file_retry);
    const auto [channel, number] = r.args<uint8_t, uint8_t>();
    // The third argument only fills the shape that retry expects; delete_save_file takes two.
    r.ret(static_cast<int16_t>(retry(r, fn::delete_save_file, nonzero, channel, number, 0u)));
}

// The position is first turned into a channel. A negative entry means there is no channel at that
// position and answers -1 without indexing the status array.
void get_found_file_status(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_found_file_status);
    const int16_t channel = r.at(position_channels, r.arg<uint8_t>());
    r.ret(channel < 0 ? int16_t{-1} : status_of(r, channel));
}

// Both the channel and the note choice have to agree. Two positions whose channels are both -1
// also compare equal when their choices match.
void pak_pair_entries_equal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_pair_entries_equal);
    const bool equal = r.at(position_channels, 0).get() == r.at(position_channels, 1).get() &&
                       r.at(note_choices, 0).get() == r.at(note_choices, 1).get();
    r.ret(equal ? 1 : 0);
}

void get_found_file_ext_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_found_file_ext_number);
    const int16_t note = r.at(found_notes, r.arg<uint8_t>());
    // A pak directory has 16 entries, and the number is used below to compute an address, so
    // anything outside 0 to 15 stops here.
    if (note < 0 || note >= 16) [[unlikely]] {
        r.fatal("search found note %d, which is not a directory entry\n", note);
    }
    // The note state has the descriptor's layout after its size word: the extension at +0x0A.
    const uint32_t letter = r.span<uint8_t>(note_states + note_state_bytes * static_cast<uint32_t>(note) + 0x0A, 1)[0];
    // This undoes the +25 of delete_save_file: 26 gives 1, while an empty extension stays 0.
    r.ret(letter == 0 ? 0 : letter - 25);
}

// The classification of check_save_pak_once.
enum pak_check : int32_t {
    // This is also the answer for the first stamp seen, because an empty remembered slot takes
    // over the stamp just read.
    holds_seen_note = 0,
    no_note = 1,
    no_pak_in_port = 2,
    other_note = 3,
    damaged = 6,
    accessory = 7,
    // The one answer that check_save_pak_retry tries again.
    check_failed = 8,
};

// Library codes the check tells apart.
constexpr int32_t library_no_pak = 1;
constexpr int32_t library_new_pak = 2;
constexpr int32_t library_not_initialised = 5;
constexpr int32_t library_id_damaged = 10;
constexpr int32_t library_wrong_device = 11;
constexpr uint32_t channels = 4;
// Controller pak files are read in blocks of 32 bytes, so this is the least that can be fetched to
// see the stamp, the first word of the note.
constexpr uint32_t stamp_bytes = 32;

// Each call overwrites the channel's status, so after several attempts the status shows the last
// one.
int32_t init_channel(const routine& r, uint32_t channel) {
    const int32_t result = r.call<int32_t>(kernel::fn::init_pak, channel);
    r.at(channel_status, channel) = result;
    return result;
}

// A pak that is not a controller pak: a rumble pak or the other accessory counts as one, else
// the pak is unusable; either way its file system is opened again.
int32_t classify_accessory(const routine& r, uint32_t channel) {
    const uint32_t handle = kernel::ram::pak_handles + kernel::ram::pak_handle_size * channel;
    int32_t result = damaged;
    // The second probe runs only if the first did not answer 0; either one succeeding is enough.
    if (r.call<int32_t>(os::fn::osMotorInit, kernel::ram::si_queue, handle, channel) == 0 ||
        r.call<int32_t>(os::fn::probe_other_accessory, kernel::ram::si_queue, handle, channel) == 0) {
        result = accessory;
    }
    // The probes used the channel's pak handle for another kind of device, so the channel is
    // initialised again whatever they found. The status it records does not alter the result
    // chosen above.
    init_channel(r, channel);
    return result;
}

// After the pak answered: every directory entry's state, then the search for the game's note
// and the stamp of the note the channel's choice names.
int32_t classify_notes(const routine& r, uint32_t channel) {
    uint8_t* rdram = r.rdram();
    pak_save_state::read_note_states(r, channel);
    // Clearing the extension makes the search below look for the game's own note even if a delete
    // has just named another.
    save_file_extension(rdram) = 0;
    int32_t found = 0;
    {
        const stack_word number(r);
        const int32_t result = r.call<int32_t>(kernel::fn::pak_find_file, channel, save_file_desc, number.addr());
        // The search fills entry 0 only. For choice 1 the code below relies on what entry 1 of
        // note_results and found_notes already holds.
        r.at(note_results, 0) = result;
        if (result == 0) {
            found = 1;
            r.at(found_notes, 0) = static_cast<int16_t>(load<uint32_t>(rdram, number.addr()));
        }
    }
    // The status now comes from this count and not from the search, so a note that was not found
    // does not show up as an error on the channel.
    r.at(channel_status, channel) = r.call<int32_t>(kernel::fn::pak_num_files, channel, max_notes.addr, used_notes.addr);
    found_count(rdram) = found;
    if (found == 0) {
        return no_note;
    }
    const int16_t choice = r.at(note_choices, channel);
    // Choice 1 needs its own successful result as well; finding note 0 is not enough for it.
    if (choice == 1 && r.at(note_results, 1) != 0) {
        return no_note;
    }
    if (choice != 0 && choice != 1) {
        return no_note;
    }
    uint32_t stamp = 0;
    {
        // The stamp is read into a temporary stack buffer, so checking a pak leaves the save
        // images in memory untouched.
        const recomp::StackFrame buffer(r.ctx(), stamp_bytes);
        const int32_t result = r.call<int32_t>(kernel::fn::pak_read_file, channel, r.at(found_notes, choice).get(), 0,
                                               stamp_bytes, buffer.addr());
        r.at(channel_status, channel) = result;
        if (result != 0) {
            // The note was found but could not be read. This answer makes check_save_pak_retry
            // repeat the whole check, search included.
            return check_failed;
        }
        stamp = load<uint32_t>(rdram, buffer.addr());
    }
    // Choice 0's stamps, then choice 1's: channels 2 and 3 reach into the next pair as the
    // game's arrays do.
    const uint32_t slot = channel + 2 * static_cast<uint32_t>(choice);
    // With nothing remembered, the note in the port is accepted and becomes the known one.
    if (r.at(remembered_stamps, slot) == 0) {
        r.at(remembered_stamps, slot) = stamp;
    }
    // A mismatch leaves the remembered stamp alone: swapping in another pak answers 3, and putting
    // the first one back answers 0 again.
    return r.at(remembered_stamps, slot) == stamp ? holds_seen_note : other_note;
}

// Asks the library for the file counts first; its code decides whether the notes can be classified
// at once, the channel has to be initialised first, or the pak cannot be used.
void check_save_pak_once(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_save_pak_once);
    const int8_t signed_channel = r.arg<int8_t>();
    // Without a channel, the first two status words are set to -1 and the port counts as empty.
    if (signed_channel < 0) {
        r.at(channel_status, 0) = -1;
        r.at(channel_status, 1) = -1;
        r.ret(no_pak_in_port);
        return;
    }
    if (signed_channel >= static_cast<int8_t>(channels)) [[unlikely]] {
        r.fatal("channel %d does not exist\n", signed_channel);
    }
    const uint32_t channel = static_cast<uint32_t>(signed_channel);
    // Both counts are set to -1 before the call, so values from an earlier pak cannot be taken for
    // this one's.
    max_notes(rdram) = -1;
    used_notes(rdram) = -1;
    int32_t result = r.call<int32_t>(kernel::fn::pak_num_files, channel, max_notes.addr, used_notes.addr);
    r.at(channel_status, channel) = result;
    if (result == 0) {
        // A pak with no files at all needs no search, so classify_notes is skipped.
        r.ret(used_notes(rdram) == 0 ? no_note : classify_notes(r, channel));
        return;
    }
    int32_t answer = check_failed;
    switch (result) {
    case library_no_pak:
        answer = no_pak_in_port;
        break;
    case library_new_pak:
        // The library reports a changed pak until the channel is initialised again, so this is
        // done before the notes are looked at.
        result = init_channel(r, channel);
        answer = result == 0 ? classify_notes(r, channel)
                 : result == library_id_damaged   ? damaged
                 : result == library_wrong_device ? classify_accessory(r, channel)
                                                  : check_failed;
        break;
    case library_not_initialised:
        result = init_channel(r, channel);
        // On a channel not yet set up, the first initialisation can itself report a new pak; a
        // second one is then made and its answer is judged.
        if (result == library_new_pak) {
            result = init_channel(r, channel);
            answer = result == library_id_damaged     ? damaged
                     : result == library_wrong_device ? classify_accessory(r, channel)
                                                      : classify_notes(r, channel);
        } else {
            // Here even an initialisation that answers 0 ends in check_failed. That makes
            // check_save_pak_retry run the check again, this time on an initialised channel.
            answer = result == library_id_damaged     ? damaged
                     : result == library_wrong_device ? classify_accessory(r, channel)
                                                      : check_failed;
        }
        break;
    // Any other library code keeps check_failed and so is tried again.
    default:
        break;
    }
    r.ret(answer);
}

// Only check_failed is repeated; answers such as no pak, a damaged pak or another note are final
// at the first try. The cast keeps a negative channel negative for the signed byte read in
// check_save_pak_once.
void check_save_pak_retry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_save_pak_retry);
    const int8_t channel = r.arg<int8_t>();
    r.ret(retry(r, fn::check_save_pak_once, [](int32_t v) { return v == check_failed; }, static_cast<uint32_t>(channel), 0u, 0u));
}

void check_save_pak(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_save_pak);
    const int8_t channel = r.arg<int8_t>();
    const int32_t answer = r.call<int32_t>(fn::check_save_pak_retry, static_cast<int32_t>(channel));
    // Only channel 0's answer is kept in last_pak_status, after the retries; checking another
    // channel leaves it as it was.
    if (channel == 0) {
        ram::last_pak_status(rdram) = static_cast<uint8_t>(answer);
    }
    r.ret(answer);
}

} // namespace

routine_table pak_save_file_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(new_save_stamp),
        US_ROUTINE(read_save_file),
        US_ROUTINE(write_save_file),
        US_ROUTINE(create_save_file),
        US_ROUTINE(read_save_file_retry),
        US_ROUTINE(write_save_file_retry),
        US_ROUTINE(create_save_file_retry),
        US_ROUTINE(load_save_file_from_pak),
        US_ROUTINE(write_save_file_to_pak),
        US_ROUTINE(create_save_file_on_pak),
        US_ROUTINE(delete_save_file),
        US_ROUTINE(delete_save_file_retry),
        US_ROUTINE(get_found_file_status),
        US_ROUTINE(pak_pair_entries_equal),
        US_ROUTINE(get_found_file_ext_number),
        US_ROUTINE(check_save_pak_once),
        US_ROUTINE(check_save_pak_retry),
        US_ROUTINE(check_save_pak),
    };
    return {main_segment, table};
}

} // namespace us::engine
