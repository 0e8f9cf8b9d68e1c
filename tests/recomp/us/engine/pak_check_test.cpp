/*
 * Checks how the game decides the state of a save pak, from single library answers up to a whole
 * boot. The first fixture replaces the pak library with scripted answers, so each branch of
 * check_save_pak_once can be reached, along with the retry loop in check_save_pak. The later
 * fixtures run against real pak images, where notes are created, stamped, reloaded and compared.
 * State is shared through per-channel words in RAM: the last library status, the note choice and
 * the remembered stamps, which link one check to the next and must be reset between cases.
 */
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "pak_test.hpp"
#include "librecomp/os_adapters.hpp"
#include "shell/host_input.hpp"
#include "solstice/callbacks.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/save_image.hpp"

namespace {

namespace fn = us_test::fn;
namespace kfn = us::kernel::fn;
namespace ofn = us::os::fn;

constexpr uint32_t found_count = us::pak_save_state::found_count.addr;
constexpr uint32_t found_notes = us::pak_save_state::found_notes.addr;
constexpr uint32_t choices = us::pak_save_state::note_choices.addr;
constexpr uint32_t status = us::pak_save_state::channel_status.addr;
constexpr uint32_t results = us::pak_save_state::note_results.addr;
// Four words: two channels for choice 0, then two for choice 1. Zero means that no stamp is
// remembered yet.
constexpr uint32_t stamps = 0x800C3A54;
constexpr uint32_t states = us::pak_save_state::note_states;
constexpr uint32_t channel0_result = us::engine::ram::last_pak_status.addr;
constexpr uint32_t save_desc = 0x8007A0B0;

// The wrappers as scripts: each call takes the next answer of its list (the last one repeats).
class PakCheck : public us_test::GameTest {
protected:
    PakCheck() {
        // The counts are stored only on success, and ctx->r5 and ctx->r6 carry the guest addresses
        // to write them to.
        num_files.does([this](uint8_t* rdram, recomp_context* ctx) {
            const int32_t r = next(num_answers);
            if (r == 0) {
                recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r5), 16);
                recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r6), used);
            }
            ctx->r2 = r;
        });
        init.does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = next(init_answers); });
        file_state.does([this](uint8_t* rdram, recomp_context* ctx) {
            // Notes 0 and 1 exist and the rest answer 12, so a scan of the pak meets both kinds of
            // answer.
            const int32_t r = static_cast<uint32_t>(ctx->r5) < 2 ? 0 : 12;
            if (r == 0) {
                recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r6), 0x7900);
            }
            ctx->r2 = r;
        });
        find.does([this](uint8_t* rdram, recomp_context* ctx) {
            // The note number is written whatever the answer is, so the routine has to go by the
            // returned status and not by this value.
            recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r6), 1);
            ctx->r2 = find_answer;
        });
        read.does([this](uint8_t* rdram, recomp_context* ctx) {
            reads.push_back(static_cast<uint32_t>(ctx->r5));
            // The first four arguments travel in registers, so the buffer address, the fifth, is
            // read from the stack at r29 + 16. Only the stamp word is filled in.
            recomp::store_u32(rdram, recomp::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 16), note_stamp);
            ctx->r2 = read_answer;
        });
        motor.does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = motor_answer; });
        probe.does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = probe_answer; });
    }
    // The list must hold at least one answer, since front() is taken before the size is checked.
    static int32_t next(std::deque<int32_t>& answers) {
        const int32_t v = answers.front();
        if (answers.size() > 1) {
            answers.pop_front();
        }
        return v;
    }

    std::deque<int32_t> num_answers{0}, init_answers{0};
    uint32_t used = 1, note_stamp = 0xABCD;
    // Zero from motor or probe means that accessory answered, so by default neither is present.
    int32_t find_answer = 0, read_answer = 0, motor_answer = 1, probe_answer = 1;
    std::vector<uint32_t> reads;
    support::RoutineStub num_files{kfn::pak_num_files};
    support::RoutineStub init{kfn::init_pak};
    support::RoutineStub file_state{kfn::pak_file_state};
    support::RoutineStub find{kfn::pak_find_file};
    support::RoutineStub read{kfn::pak_read_file};
    support::RoutineStub motor{ofn::osMotorInit};
    support::RoutineStub probe{ofn::probe_other_accessory};
};

TEST_F(PakCheck, ClassifiesEveryLibraryAnswer) {
    // num and init script the answers of pak_num_files and init_pak in call order. final_status is
    // the last library status kept for the channel, and inits is how many times init_pak must run.
    struct check_case {
        const char* what;
        std::deque<int32_t> num, init;
        int32_t motor, probe;
        int32_t result;
        int32_t final_status;
        size_t inits;
    };
    // Results here: 0 a usable note, 1 no note, 2 no pak, 6 damaged or unusable, 7 another
    // accessory, 8 other failures. As an example, 5 leads to an init that answers 2, so init runs
    // again and answers 11; the motor then answers 0, giving result 7, and a third init leaves
    // status 0.
    const check_case cases[] = {
        {"no pak", {1}, {0}, 1, 1, 2, 1, 0},
        {"pak without notes", {0}, {0}, 1, 1, 1, 0, 0},
        {"new pak opened", {2, 0}, {0}, 1, 1, 0, 0, 1},
        {"new pak, negative", {2}, {-1}, 1, 1, 8, -1, 1},
        {"new pak, identity damaged", {2}, {10}, 1, 1, 6, 10, 1},
        {"new pak, a rumble pak", {2}, {11, 0}, 0, 1, 7, 0, 2},
        {"new pak, the other accessory", {2}, {11, 5}, 4, 0, 7, 5, 2},
        {"new pak, unusable device", {2}, {11, 11}, 4, 1, 6, 11, 2},
        {"new pak, controller failure", {2}, {4}, 1, 1, 8, 4, 1},
        {"not initialised, opened", {5}, {0}, 1, 1, 8, 0, 1},
        {"not initialised, damaged", {5}, {10}, 1, 1, 6, 10, 1},
        {"not initialised, a rumble pak", {5}, {11, 1}, 0, 1, 7, 1, 2},
        {"not initialised, then new", {5, 0}, {2, 0}, 1, 1, 0, 0, 2},
        {"not initialised, then new and damaged", {5}, {2, 10}, 1, 1, 6, 10, 2},
        {"not initialised, then new and a rumble pak", {5}, {2, 11, 0}, 0, 1, 7, 0, 3},
        {"not initialised, then new and inconsistent", {5, 0}, {2, 3}, 1, 1, 0, 0, 2},
        {"inconsistent", {3}, {0}, 1, 1, 8, 3, 0},
        {"controller failure", {4}, {0}, 1, 1, 8, 4, 0},
        {"negative", {-1}, {0}, 1, 1, 8, -1, 0},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.what);
        num_answers = c.num;
        init_answers = c.init;
        motor_answer = c.motor;
        probe_answer = c.probe;
        // Only the case of a pak without notes reports zero used; the other successful cases need
        // one note to reach result 0.
        used = c.num.front() == 0 && c.result == 1 ? 0 : 1;
        // A stamp remembered from an earlier case could turn result 0 into 3, so each case starts
        // with none.
        fill_rdram(stamps, 0, 16);
        const size_t inits_before = init.call_count();
        EXPECT_EQ(run<int32_t>(fn::check_save_pak_once, 1), c.result);
        EXPECT_EQ(static_cast<int32_t>(u32(status + 4)), c.final_status);
        EXPECT_EQ(init.call_count() - inits_before, c.inits);
    }
}

TEST_F(PakCheck, NotesAndStamps) {
    struct note_case {
        const char* what;
        int16_t choice;
        int32_t find, result1, read;
        uint32_t remembered;
        int32_t result;
        uint32_t remembered_after;
        uint32_t read_note;
    };
    // With no stamp remembered, the note's own 0xABCD is taken over; a different remembered stamp
    // gives 3 and is kept. A failed read gives 8 and remembers nothing. read_note 0 means that no
    // read may happen.
    const note_case cases[] = {
        {"first seen", 0, 0, 0, 0, 0, 0, 0xABCD, 1},
        {"seen before", 0, 0, 0, 0, 0xABCD, 0, 0xABCD, 1},
        {"another note", 0, 0, 0, 0, 0x1234, 3, 0x1234, 1},
        {"not found", 0, 12, 0, 0, 0x1234, 1, 0x1234, 0},
        {"read failed", 0, 0, 0, 4, 0, 8, 0, 1},
        // Only search 0 is made: choice 1 reads the note number the entry pass left at -1.
        {"choice 1", 1, 0, 0, 0, 0, 0, 0xABCD, 0xFFFFFFFF},
        {"choice 1 without its note", 1, 0, 12, 0, 0, 1, 0, 0},
        {"choice 2", 2, 0, 0, 0, 0, 1, 0, 0},
    };
    for (const note_case& c : cases) {
        SCOPED_TRACE(c.what);
        reads.clear();
        find_answer = c.find;
        read_answer = c.read;
        // Choices are 16-bit per channel, so + 2 is channel 1.
        put_u16(choices + 2, static_cast<uint16_t>(c.choice));
        // This replaces the constructor's script so that note 1 can be made to fail. It captures
        // the case by reference, which holds because the script is replaced again on the next
        // pass.
        file_state.does([&c](uint8_t*, recomp_context* ctx) {
            ctx->r2 = static_cast<uint32_t>(ctx->r5) == 1 ? c.result1 : 0;
        });
        fill_rdram(stamps, 0, 16);
        fill_rdram(states, 0, 16 * 32);
        // Channel 1 uses word 1 for choice 0 and word 3 for choice 1.
        const uint32_t remembered_at = stamps + 4 + (c.choice == 1 ? 8 : 0);
        put_u32(remembered_at, c.remembered);
        EXPECT_EQ(run<int32_t>(fn::check_save_pak_once, 1), c.result);
        EXPECT_EQ(u32(remembered_at), c.remembered_after);
        EXPECT_EQ(reads, c.read_note == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.read_note});
        EXPECT_EQ(u32(found_count), c.find == 0 ? 1u : 0u);
        EXPECT_EQ(u16(found_notes), c.find == 0 ? 1u : 0xFFFFu);
        // Each note has one result word and a 32-byte state block, so these two lines look at note
        // 1. A note that could not be queried gets -1 at the start of its block.
        EXPECT_EQ(u32(results + 4), static_cast<uint32_t>(c.result1));
        EXPECT_EQ(u32(states + 32), c.result1 == 0 ? 0u : 0xFFFFFFFFu);
        EXPECT_EQ(u8(save_desc + 0x0A), 0);
    }
}

TEST_F(PakCheck, NegativeAndUnknownChannels) {
    put_u32(status, 7);
    put_u32(status + 8, 7);
    // A negative channel reports no pak without asking the library and sets the first two status
    // words to -1. The third keeps its 7, which shows where the writing stops.
    EXPECT_EQ(run<int32_t>(fn::check_save_pak_once, -1), 2);
    EXPECT_EQ(u32(status), 0xFFFFFFFFu);
    EXPECT_EQ(u32(status + 4), 0xFFFFFFFFu);
    EXPECT_EQ(u32(status + 8), 7u);
    EXPECT_EQ(num_files.call_count(), 0u);
    EXPECT_FATAL(run(fn::check_save_pak_once, 4), 1, "check_save_pak_once");
}

TEST_F(PakCheck, RetriesWhileItFailsAndKeepsChannelZerosResult) {
    struct retry_case {
        std::deque<int32_t> num;
        int32_t result;
        size_t calls;
    };
    // Result 8 is tried again, up to three checks in all, and any other result ends the loop. With
    // 3, 3, 1 the third check finds no pak and returns 2; with 4, 1 that already happens on the
    // second.
    for (const auto& c : {retry_case{{3}, 8, 3}, retry_case{{3, 3, 1}, 2, 3}, retry_case{{4, 1}, 2, 2},
                          retry_case{{1}, 2, 1}}) {
        for (int8_t channel : {0, 1}) {
            num_answers = c.num;
            // 0x77 is none of the expected results, so it shows whether the shared result byte was
            // written. Only channel 0 may change it.
            put_u8(channel0_result, 0x77);
            const size_t before = num_files.call_count();
            EXPECT_EQ(run<int32_t>(fn::check_save_pak, channel), c.result);
            EXPECT_EQ(num_files.call_count() - before, c.calls);
            EXPECT_EQ(u8(channel0_result), channel == 0 ? c.result : 0x77);
        }
    }
}

// The same check on real images, with the save note routines around it.
class PakCheckOnImages : public us_test::PakTest {
protected:
    PakCheckOnImages() {
        // A fixed stamp lets the tests know which value the pak and the remembered word should
        // hold.
        stamp.returns(0x5EED0001);
        put_desc(save_desc, 0x3441, 0x4E534F45, "SOCCER NOTE");
    }
    support::RoutineStub stamp{fn::new_save_stamp};
};

TEST_F(PakCheckOnImages, FindsCreatesStampsAndComparesNotes) {
    EXPECT_EQ(run<int32_t>(fn::check_save_pak, 0), 1) << "no notes";
    EXPECT_EQ(u8(channel0_result), 1);
    // Created from image 0, stamped and written.
    run(fn::reset_save_slot_defaults, 0);
    // Creating the note also remembers its stamp, which is why the check that follows returns 0
    // and not 3.
    EXPECT_EQ(run<int16_t>(fn::create_save_file_on_pak, 0), 0);
    EXPECT_EQ(run<int32_t>(fn::check_save_pak, 0), 0);
    EXPECT_EQ(u32(stamps), 0x5EED0001u);
    // A note of another image: its stamp is not the remembered one.
    put_u32(stamps, 0x1111);
    EXPECT_EQ(run<int32_t>(fn::check_save_pak, 0), 3);

    // A note whose stamp is 0 is stamped as it is read, and written back.
    put_u32(us::ram::save_images.addr, 0);
    // The stamp is the first word of the image, so writing its first 32 bytes is enough to clear
    // it on the pak.
    ASSERT_EQ(run<int32_t>(kfn::pak_write_file, 0, 0, 0, 32, us::ram::save_images.addr), 0);
    put_u32(stamps, 0);
    stamp.returns(0x5EED0002);
    EXPECT_EQ(run<int16_t>(fn::load_save_file_from_pak, 0), 0);
    EXPECT_EQ(u32(us::ram::save_images.addr), 0x5EED0002u);
    EXPECT_EQ(u32(stamps), 0x5EED0002u);
    // The check reads the stamp from the pak again, and would not match the remembered 0x5EED0002
    // if only RAM had been updated.
    EXPECT_EQ(run<int32_t>(fn::check_save_pak, 0), 0) << "the stamp reached the pak";
}

} // namespace

namespace {

// The boot scene's pak steps in their order, on an image a previous run saved, with the
// runtime's motor answer (a port holding an image reports a rumble pak) and the shell's device
// answer for the connected controllers.
class PakBootSequence : public PakCheckOnImages {
protected:
    // The callbacks are shared by the whole process, so the current set is copied before being
    // replaced, and the destructor puts it back for later tests.
    PakBootSequence() : saved_callbacks_(solstice::callbacks()) {
        solstice::input_callbacks_t input{};
        input.get_connected_device_info = vlm::get_connected_device_info;
        solstice::set_callbacks({}, {}, {}, input, {}, {}, {}, {});
    }
    ~PakBootSequence() override {
        const solstice::CallbackSets& s = saved_callbacks_;
        solstice::set_callbacks(s.rsp, s.renderer, s.audio, s.input, {}, s.events, s.error, s.threads);
    }
    // Counts calls and runs the routine itself.
    support::RoutineStub& pass_through(recomp::fn_addr routine) {
        // The real routine must be looked up before the stub takes its place; afterwards the
        // lookup would find the stub and the call would recurse. The unique_ptr keeps each
        // returned reference valid when the vector grows.
        recomp_func_t* real = recomp::get_function(static_cast<int32_t>(routine.vram));
        return *counted_.emplace_back(std::make_unique<support::RoutineStub>(
            routine, [real](uint8_t* rdram, recomp_context* ctx) { real(rdram, ctx); }));
    }

    solstice::CallbackSets saved_callbacks_;
    std::vector<std::unique_ptr<support::RoutineStub>> counted_;
    // Runs the runtime's own motor routine, since its answer for a port with an image is what this
    // sequence depends on.
    support::RoutineStub motor_{ofn::osMotorInit, osMotorInit_recomp};
};

TEST_F(PakBootSequence, BootLoadsTheNoteSavedBefore) {
    ASSERT_EQ(vlm::pak_images().present(0), true) << "the shell's default of one pak";
    ASSERT_EQ(run<int32_t>(kfn::init_pak, 0), 0);
    run(fn::reset_save_slot_defaults, 0);
    ASSERT_EQ(run<int16_t>(fn::create_save_file_on_pak, 0), 0);
    // Kept outside emulated memory, so it survives the clearing below and can be compared with
    // what the load brings back.
    const std::vector<uint8_t> saved = bytes(us::ram::save_images.addr, 0x7900);

    // A restart: a new store on the same folder, emulated memory as at boot.
    reopen();
    // Both images are wiped, so a later match can only come from the pak.
    fill_rdram(us::ram::save_images.addr, 0, 2 * 0x7900);
    fill_rdram(us::pak_save_state::block, 0, 660);
    fill_rdram(handle(0), 0, 4 * 104);
    fill_rdram(us::kernel::ram::pak_unusable.addr, 0, 4);
    // Counting starts here, after the setup's own init_pak call, which would otherwise be
    // included.
    support::RoutineStub& init_pak = pass_through(kfn::init_pak);
    support::RoutineStub& once = pass_through(fn::check_save_pak_once);
    // The unpacking of the items is replaced by a counter; only the image bytes are of interest
    // here.
    support::RoutineStub items(fn::load_all_save_items);

    put_u16(0x800C39D2, 1);
    put_u16(us::pak_save_state::block, 0);
    put_u16(us::pak_save_state::note_choices.addr, 2);
    put_u16(0x800C39D6, 3);
    const uint32_t rumble = run<uint32_t>(kfn::init_rumble_paks);
    EXPECT_EQ(rumble, 1u) << "the image on port 0 answers the motor probe";
    for (uint32_t port = 0; port < 4; port++) {
        // The probe result has one bit per port. With a value of 1, port 0 gets status 0 without
        // being opened, and ports 1 to 3 go through init_pak.
        put_u32(status + 4 * port, (rumble >> port & 1) != 0 ? 0 : run<uint32_t>(kfn::init_pak, port));
    }
    EXPECT_EQ(init_pak.call_count(), 3u) << "port 0 is skipped";
    put_u16(us::pak_save_state::note_choices.addr, 0);
    // Port 0 was never opened after the restart, so the first check finds its handle cleared,
    // opens it and still reports failure. The retry then finds the note, which is why
    // check_save_pak_once runs twice.
    const int32_t first = run<int32_t>(fn::check_save_pak, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(once.call_count(), 2u) << "not initialised, then opened on the retry";
    ASSERT_EQ(run<int16_t>(fn::load_save_file_from_pak, 0), 0);
    // The test makes this call itself, as the boot does after a good load, so a count of 1 also
    // shows that loading the file does not trigger it.
    run(fn::load_all_save_items, 0);
    EXPECT_EQ(bytes(us::ram::save_images.addr, 0x7900), saved);
    EXPECT_EQ(items.call_count(), 1u);
    put_u16(0x800C39D2, 1);
    EXPECT_EQ(run<int32_t>(fn::check_save_pak, 1), 2) << "no pak in port 1";
    // Checking channel 1 must leave channel 0's stored result at the 0 it had.
    EXPECT_EQ(u8(channel0_result), 0);
}

} // namespace
