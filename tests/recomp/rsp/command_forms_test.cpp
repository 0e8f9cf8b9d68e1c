// The wide form of the sample commands against the plain form: the same random task run in
// each must leave every byte of data memory, the state records in emulated memory and the exit
// reason the same. The tasks reach the cases where the forms part ways: runs that start in either
// half of a word, at odd addresses or across the end of data memory, outputs that land on the
// pass's gather addresses or the filter table, in-place buffers, edge pitches and counts, and
// records and constants of random values.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "librecomp/memory.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "recomp_rsp/command_form.hpp"
#include "support/audio_task_fixture.hpp"

namespace {

using namespace rsp_test;
using recomp::rsp::CommandForm;

constexpr uint32_t state_vaddr = data_vaddr;
constexpr uint32_t state_area = 0x200; // the records the lists below name lie in here

// Puts the form back whatever the test does.
class FormScope {
public:
    explicit FormScope(CommandForm form) : before_(recomp::rsp::set_command_form(form)) {}
    ~FormScope() { recomp::rsp::set_command_form(before_); }
    FormScope(const FormScope&) = delete;
    FormScope& operator=(const FormScope&) = delete;

private:
    CommandForm before_;
};

// One task and the memories it starts from.
struct Case {
    DataImage image = DataImage::usual();
    std::vector<Cmd> list;
    std::array<uint8_t, 0x40> scratch{}; // data memory 0xF80-0xFBF, which the runner leaves alone
    std::vector<uint8_t> records = std::vector<uint8_t>(state_area);
};

struct Outcome {
    int32_t exit = 0;
    std::vector<uint8_t> dmem, records;
};

Outcome run_in(CommandForm form, const Case& c) {
    const FormScope scope(form);
    reset_memories();
    for (uint32_t i = 0; i < c.scratch.size(); i++) {
        dmem().store_u8(0xF80 + i, c.scratch[i]);
    }
    set_ram_bytes(state_vaddr, c.records);
    Outcome o;
    o.exit = run_task(c.image, c.list);
    o.dmem = dmem_bytes(0, recomp::rsp_dmem_size);
    o.records.resize(state_area);
    recomp::copy_from_rdram(rdram(), o.records.data(), state_vaddr, state_area, "test records");
    return o;
}

class Random {
public:
    explicit Random(uint32_t seed) : rng_(seed) {}

    uint32_t below(uint32_t n) { return rng_() % n; }
    bool one_in(uint32_t n) { return below(n) == 0; }
    uint16_t u16() { return static_cast<uint16_t>(rng_()); }
    template <class T, std::size_t N>
    T pick(const T (&values)[N]) {
        return values[below(N)];
    }

    void fill(std::vector<uint8_t>& bytes) {
        for (auto& b : bytes) {
            b = static_cast<uint8_t>(rng_());
        }
    }
    // Random samples over the buffers and the scratch, with runs of the values where products
    // and sums saturate.
    void fill_samples(Case& c) {
        static constexpr uint16_t edges[] = {0x8000, 0x7FFF, 0x8001, 0xFFFF, 0x0000, 0x0001};
        for (uint32_t a = sample_area; a < 0xF80; a += 2) {
            c.image.set_u16(a, one_in(6) ? pick(edges) : u16());
        }
        for (auto& b : c.scratch) {
            b = static_cast<uint8_t>(rng_());
        }
    }

    // Where a command reads: mostly 16-aligned in the sample area, else at any address past the
    // command buffer (odd ones too; the resampler writes the 24 bytes below), across the end of
    // data memory, or with bits above it in the 16-bit parameter.
    uint32_t input() {
        switch (below(6)) {
        case 0: return 0x4E0 + below(0xB20) + 0x1000 * below(16);
        case 1: return 0x1000 - below(0x40);
        case 2: return sample_area + below(0x9C0);
        default: return sample_area + 16 * below(0x9C);
        }
    }
    // Where a command writes `span` bytes: never over the handler table, the segment table, the
    // command buffer or the resampler's kept record address (0xFD0), which the rest of the list
    // needs; on the filter table, on the state scratch and gather addresses, or mostly in the
    // sample area, at odd addresses too.
    uint32_t output(uint32_t span) {
        const uint32_t high = one_in(4) ? 0x1000 * below(15) : 0;
        if (span <= 0x20 && one_in(4)) {
            return 0xFA0 + below(0x30 - span) + high;
        }
        if (span <= 0x200 && one_in(6)) {
            return 0x0C0 + below(0x320 - 0x0C0 - span) + high;
        }
        const uint32_t room = 0xF90 - 0x4C0 - span;
        return (one_in(3) ? 0x4C0 + below(room) : 0x4C0 + 16 * below(room / 16)) + high;
    }
    int32_t count() { return one_in(8) ? -static_cast<int32_t>(below(64)) : (one_in(8) ? below(17) : below(400)); }

private:
    std::mt19937 rng_;
};

constexpr uint32_t resample_state(unsigned k) { return state_vaddr + 32 * k; }

Case resample_case(Random& r) {
    Case c;
    r.fill_samples(c);
    r.fill(c.records);
    // A record's rewind is the distance into a 16-byte group; any other moves the history's
    // store anywhere in data memory. A fresh record keeps the scratch's.
    for (unsigned k = 0; k < 3; k++) {
        c.records[32 * k + 10] = 0;
        c.records[32 * k + 11] = static_cast<uint8_t>(r.below(16));
    }
    c.scratch[0x1A] = 0;
    c.scratch[0x1B] = static_cast<uint8_t>(r.below(16));
    // Runs across the end of data memory read its first words, which the resampler leaves alone.
    for (uint32_t a = 0; a < 0x10; a += 2) {
        c.image.set_u16(a, r.u16());
    }
    if (r.one_in(8)) {
        // Other lane constants or merge masks: the commands then run on the unit in both forms.
        const uint32_t at = r.pick({0x040u, 0x050u, 0x060u, 0x070u, 0x0A0u});
        c.image.set_u16(at + 2 * r.below(8), r.u16());
    }
    if (r.one_in(4)) {
        // Filter entries of random taps, the saturating ones among them.
        for (uint32_t j = 0; j < 64 * 4; j++) {
            c.image.set_u16(0x0C0 + 2 * j, r.one_in(3) ? 0x8000 : r.u16());
        }
    }
    static constexpr uint16_t edge_pitches[] = {0, 1, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0x4000, 0xC000, 0x0400};
    const unsigned commands = 1 + r.below(3);
    for (unsigned k = 0; k < commands; k++) {
        int32_t count = r.count();
        const uint32_t in = r.input();
        // Passes of 16 bytes, at least one; in place now and then.
        const uint32_t span = 16 * static_cast<uint32_t>(count > 16 ? (count + 15) / 16 : 1);
        uint32_t out = r.one_in(8) && (in & 0xFFF) >= 0x4C0 && (in & 0xFFF) + span <= 0xF90 ? in : r.output(span);
        if (r.one_in(6)) {
            // Passes whose outputs run over the gather addresses that the next pass reads: from
            // below them up to the kept record address, or past it from 4 bytes into a group
            // (an output that starts there fills only the rest of each group).
            const bool past_record = r.one_in(2);
            out = past_record ? 0xFA4 + 16 * r.below(3) + r.below(12) : 0xF80 + r.below(0x30);
            const uint32_t end = past_record ? 0x1000 : 0xFD0;
            const uint32_t passes = 2 + r.below((end - (out & ~15u)) / 16 - 1);
            count = static_cast<int32_t>(16 * passes - r.below(16));
        }
        const uint16_t pitch = r.one_in(3) ? r.pick(edge_pitches) : r.u16();
        // Init, restore history, both or neither; the same record or another.
        const uint32_t flags = r.below(4);
        c.list.push_back(cmd::setbuff(in, out, static_cast<uint32_t>(count) & 0xFFFF));
        c.list.push_back(cmd::resample(flags, pitch, phys(resample_state(r.below(3)))));
    }
    return c;
}

constexpr uint32_t envelope_state(unsigned k) { return state_vaddr + 0x40 + 80 * k; }

Case envelope_case(Random& r) {
    Case c;
    r.fill_samples(c);
    r.fill(c.records);
    for (std::size_t i = 0; i < c.records.size(); i += 2) {
        if (r.one_in(8)) {
            c.records[i] = 0x80; // volumes and parameters of -0x8000
            c.records[i + 1] = 0;
        }
    }
    if (r.one_in(4)) {
        // The mixing weight, including the one whose mixes cannot skip the unit.
        c.image.set_u16(0x00C, r.one_in(2) ? 0x8000 : r.u16());
    }
    if (r.one_in(6)) {
        c.image.set_u16(0x050 + 2 * r.below(8), r.u16()); // start weights
    }
    if (r.one_in(6)) {
        c.image.set_u16(0x0B0 + 2 * r.below(8), r.u16()); // step fractions
    }
    const unsigned commands = 1 + r.below(3);
    for (unsigned k = 0; k < commands; k++) {
        // Ramps up and down by the usual rates of a note, or of any value.
        const auto rate = [&r](bool rising) -> uint32_t {
            if (r.one_in(3)) {
                return (static_cast<uint32_t>(r.u16()) << 16) | r.u16();
            }
            return rising ? 0x10000u + r.below(0x8000) : 0x8000u + r.below(0x8000);
        };
        // Levels and amounts of -0x8000 reach the one product that overflows.
        const auto level = [&r] {
            return r.one_in(6) ? uint16_t{0x8000} : (r.one_in(4) ? r.u16() : static_cast<uint16_t>(r.below(0x8000)));
        };
        const auto amount = [&r] { return r.one_in(4) ? uint16_t{0x8000} : r.u16(); };
        c.list.push_back(cmd::setvol(0x06, level(), 0));
        c.list.push_back(cmd::setvol(0x04, level(), 0));
        c.list.push_back(cmd::setvol(0x02, level(), rate(r.one_in(2))));
        c.list.push_back(cmd::setvol(0x00, level(), rate(r.one_in(2))));
        c.list.push_back(cmd::setvol(0x08, amount(), amount()));
        const int32_t count = r.count();
        const uint32_t in = r.input();
        // Blocks of 16 bytes, at least one and one more for a ramp's first; in place now and then.
        const uint32_t span = 16 * static_cast<uint32_t>(count > 16 ? (count + 15) / 16 + 1 : 2);
        const bool in_place = (in & 0xFFF) >= 0x4C0 && (in & 0xFFF) + span <= 0xF90;
        const auto buffer = [&r, in, in_place, span] { return in_place && r.one_in(8) ? in : r.output(span); };
        const uint32_t dry_left = buffer(), dry_right = buffer(), wet_left = buffer(), wet_right = buffer();
        c.list.push_back(cmd::setbuff(in, dry_left, static_cast<uint32_t>(count) & 0xFFFF));
        c.list.push_back(cmd::setbuff_aux(dry_right, wet_left, wet_right));
        // Init and aux in any combination.
        const uint32_t flags = r.below(2) | (r.one_in(2) ? 0x08 : 0);
        c.list.push_back(cmd::envmixer(flags, phys(envelope_state(r.below(2)))));
    }
    return c;
}

struct Command {
    const char* name;
    Case (*make)(Random&);
    uint32_t seed;
};

const Command commands[] = {
    {"resample", resample_case, 2301},
    {"envelope mixer", envelope_case, 2302},
};

TEST(CommandForms, TheWideFormLeavesWhatThePlainFormLeaves) {
    if (!recomp::rsp::wide_form_supported()) {
        GTEST_SKIP() << "this processor has no 256-bit integer lanes";
    }
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        Random r(command.seed);
        for (int trial = 0; trial < 1500; trial++) {
            const Case c = command.make(r);
            const Outcome plain = run_in(CommandForm::plain, c);
            const Outcome wide = run_in(CommandForm::wide, c);
            ASSERT_EQ(plain.exit, recomp::asp_exit_done) << "trial " << trial;
            ASSERT_EQ(wide.exit, plain.exit) << "trial " << trial;
            for (uint32_t a = 0; a < recomp::rsp_dmem_size; a++) {
                ASSERT_EQ(wide.dmem[a], plain.dmem[a]) << "data memory 0x" << std::hex << a << std::dec << ", trial " << trial;
            }
            ASSERT_EQ(wide.records, plain.records) << "trial " << trial;
        }
    }
}

} // namespace
