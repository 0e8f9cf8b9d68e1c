// The synthesis library's set-up and control routines: heap, lists, bank files, the
// synthesizer with its players, voices and the effect unit's parameters.
#include "consolelib/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>
#include <string>

#include "consolelib/synth_banks.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/error.hpp"
#include "librecomp/translated.hpp"
#include "synth_state.hpp"

namespace consolelib {

using namespace synth_detail;

namespace synth_detail {

// Formats into a fixed 256-byte buffer, which cuts longer messages short, and ends the program
// with status 1. Callers rely on it not returning: checked() and synthesizer() go on to use the
// record straight after their tests.
void fail(const char* routine, const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    recomp::terminate_printf(1, recomp::FatalStream::standard_error, "%s: %s\n", routine, text);
}

// Turns an emulated address into a record view once `len` bytes from it are known to lie in
// memory. Address 0 is refused too, so optional pointers must be tested for 0 before they get
// here.
rec checked(uint8_t* rdram, const char* routine, const char* what, uint32_t addr, uint32_t len) {
    if (addr == 0 || !recomp::rdram_range_ok(addr, len)) [[unlikely]] {
        fail(routine, "the %s at 0x%08X lies outside emulated memory", what, addr);
    }
    return {rdram, addr};
}

// The gate for calls on an open synthesizer: the magic word is written as the last field of set-up
// and zeroed by synth_close, so a record before, or after, that span ends the program here.
rec synthesizer(uint8_t* rdram, const char* routine, uint32_t addr) {
    const rec s = checked(rdram, routine, "synthesizer", addr, synth::size);
    if (s.u32(synth::magic) != synth::open_magic) [[unlikely]] {
        fail(routine, "the synthesizer at 0x%08X is not open", addr);
    }
    return s;
}

// Rounds up, so a nonzero time gives at least one sample: at 44100 samples a second, 5000 us is
// 220.5 samples and becomes 221. The product is formed in 64 bits because us * rate soon passes
// 32.
uint32_t samples_in(const rec& s, uint32_t us) {
    const uint64_t rate = s.u32(synth::output_rate);
    return static_cast<uint32_t>((uint64_t{us} * rate + micro - 1) / micro);
}

// Volume on the straight line between the ramp's two ends. A ramp from 0 to 1000 with 1 of 4
// samples done gives 250.
int16_t current_volume(const rec& v) {
    const int32_t from = v.s16(slot::volume_from), to = v.s16(slot::volume_to);
    const uint32_t total = v.u32(slot::ramp_total), done = v.u32(slot::ramp_done);
    // Also covers a total of 0, which stands for a constant volume and would otherwise be a
    // division by zero below.
    if (done >= total) {
        return static_cast<int16_t>(to);
    }
    return static_cast<int16_t>(from + static_cast<int32_t>((int64_t{to - from} * done) / total));
}

} // namespace synth_detail

namespace {

// Constant-power pan gains, worked out when the program is built so every peer holds the same.
constexpr double sine_quarter(double x) {
    // x in [0, pi/2]: the series converges far below one unit of Q15 here.
    double term = x, sum = x;
    // Each pass turns one Taylor term of the sine into the next: k = 1 multiplies x by -x^2 / (2 *
    // 3), giving -x^3 / 6.
    for (int k = 1; k < 12; k++) {
        term *= -x * x / ((2.0 * k) * (2.0 * k + 1));
        sum += term;
    }
    return sum;
}
// Entry p is the sine of p/127 of a quarter turn in Q15, from 0 at p = 0 to 32767 at p = 127.
// Reading the table backwards gives the cosine, so the squares of a left and right pair add up to
// a constant, apart from rounding.
struct pan_law {
    int16_t gain[128];
    constexpr pan_law() : gain{} {
        for (int p = 0; p < 128; p++) {
            const double g = 32767.0 * sine_quarter(std::numbers::pi / 2 * p / 127.0);
            gain[p] = static_cast<int16_t>(g + 0.5);
        }
    }
};
constexpr pan_law pan_table;

// Bump allocation: the cursor is rounded up to the alignment, the size likewise, and the cursor
// moves past the block. The bytes keep whatever they held, so callers that need zeros clear them,
// as set-up does. A request that does not fit ends the program rather than returning 0.
uint32_t heap_take(uint8_t* rdram, const char* routine, uint32_t heap, uint64_t bytes) {
    const rec h = checked(rdram, routine, "heap record", heap, synth_heap::size);
    // All sums are 64-bit, so a huge request compares as larger than the heap instead of wrapping
    // around to a small address.
    const uint64_t base = h.u32(synth_heap::base), end = base + h.u32(synth_heap::length);
    const uint64_t at = (uint64_t{h.u32(synth_heap::cursor)} + synth_heap::alignment - 1) & ~uint64_t{synth_heap::alignment - 1};
    const uint64_t size = (bytes + synth_heap::alignment - 1) & ~uint64_t{synth_heap::alignment - 1};
    if (at + size > end) [[unlikely]] {
        fail(routine, "a request of %llu bytes runs past the end of the heap at 0x%08X (%llu bytes left)",
             static_cast<unsigned long long>(bytes), static_cast<uint32_t>(base),
             static_cast<unsigned long long>(at < end ? end - at : 0));
    }
    h.set_u32(synth_heap::cursor, static_cast<uint32_t>(at + size));
    h.set_u32(synth_heap::allocations, h.u32(synth_heap::allocations) + 1);
    return static_cast<uint32_t>(at);
}

void zero(uint8_t* rdram, uint32_t addr, uint32_t n, const char* routine) { recomp::fill_rdram(rdram, addr, 0, n, routine); }

// The slot of the voice record, after checking the record.
rec voice_state(uint8_t* rdram, const char* routine, const rec& s, uint32_t voice) {
    // A voice record's first word holds the address of its slot, and the slot's `record` field
    // points back at the voice. Both directions must agree; otherwise the result has base 0, which
    // callers take as "this voice holds no slot" and mostly answer by doing nothing.
    checked(rdram, routine, "voice record", voice, synth_voice_record_size);
    const uint32_t addr = voice_slot(rdram, routine, voice);
    const uint32_t first = s.u32(synth::voices);
    const uint32_t n = s.u32(synth::voice_limit);
    // The word may hold anything before the voice is first allocated, so it must name the exact
    // start of a slot in the array. The test against `first` comes before the subtraction, which
    // would wrap for lower addresses.
    if (addr < first || addr >= first + n * slot::size || (addr - first) % slot::size != 0) {
        return {rdram, 0};
    }
    const rec v{rdram, addr};
    // A slot that belongs to another record does not match here, so a stale pointer cannot change
    // someone else's voice.
    return v.u32(slot::record) == voice ? v : rec{rdram, 0};
}

// Ratio 1.0 becomes 0x8000 and 0.5 becomes 0x4000; 2.0 would be 65536 and is held at 0xFFFF.
uint16_t pitch_word(float ratio) {
    // Below 2.0: the resampler's pitch is 16 bits of 1.15.
    if (!(ratio > 0.0f)) {
        return 0;
    }
    const double p = std::nearbyint(static_cast<double>(ratio) * 32768.0);
    return p >= 65535.0 ? 0xFFFF : static_cast<uint16_t>(p);
}

// The value is unsigned, so a negative number passed by the caller arrives as a large one and
// becomes 127, not 0.
uint8_t clamp_byte(uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(v, 127)); }

// Both ends get the same value and the total becomes 0, so current_volume() returns it at once and
// any ramp in progress is dropped.
void set_volume_now(const rec& v, int16_t volume) {
    v.set_u16(slot::volume_from, static_cast<uint16_t>(volume));
    v.set_u16(slot::volume_to, static_cast<uint16_t>(volume));
    v.set_u32(slot::ramp_total, 0);
    v.set_u32(slot::ramp_done, 0);
}

// Puts a voice at the beginning of a wavetable. Pitch, volume, pan and effect mix are left alone,
// so values set earlier carry over to the new sound.
void start(uint8_t* rdram, const char* routine, const rec& v, uint32_t wavetable) {
    const rec w = checked(rdram, routine, "wavetable", wavetable, synth_bank::wavetable::size);
    uint32_t repeats = 0;
    // The loop count is copied into the slot because the frame builder counts it down there; the
    // bank's own record stays unchanged for other voices.
    if (const uint32_t loop = w.u32(synth_bank::wavetable::loop); loop != 0) {
        repeats = checked(rdram, routine, "loop record", loop, synth_bank::loop::size).u32(synth_bank::loop::count);
    }
    v.set_u32(slot::wavetable, wavetable);
    // Only the unity bit outlives a start. Dropping the rest clears the marks left by the previous
    // sound, such as ended, swapped and steady, and `fresh` makes the first block initialise the
    // decoder, resampler and envelope instead of loading their saved states.
    v.set_u32(slot::flags, (v.u32(slot::flags) & slot::unity) | slot::playing | slot::fresh);
    v.set_u32(slot::next_unit, 0);
    v.set_u32(slot::leftover, 0);
    v.set_u32(slot::repeats, repeats);
    v.set_u32(slot::onset, 0);
    v.set_u16(slot::fraction, 0);
}

// Stores one parameter within the range the frame builder can use; parameters other than delay and
// feedback are ignored.
void set_effect_param(uint8_t* rdram, const rec& fx, uint32_t param, uint32_t value) {
    (void)rdram;
    if (param == synth_fx_param::delay) {
        // The capacity must already be set, since this subtraction would wrap on 0. The upper
        // limit keeps the delay shorter than the line, so the read position, write + capacity -
        // delay, cannot go negative.
        const uint32_t longest = fx.u32(effect::capacity) - effect::min_delay;
        // Rounded down to the granule on which blocks are cut, so the delay line is read at
        // positions on the same grid as it is written.
        fx.set_u32(effect::delay, std::clamp(value, effect::min_delay, longest) & ~(granule - 1));
    } else if (param == synth_fx_param::feedback) {
        // The mixer command carries the gain in 16 bits as a signed fraction, so anything above
        // 0x7FFF would turn negative.
        fx.set_u32(effect::feedback, std::min<uint32_t>(value, 0x7FFF));
    }
}

// The low-pass of the feedback path: y = (1 - a) x + a y', a = 1/4, as the pole filter's rows
// (the previous output's weight per lane in row c2, the input's gain separately).
constexpr double lowpass_pole = 0.25;
// 0.75 * 16384 = 12288.
constexpr int16_t lowpass_gain = static_cast<int16_t>((1 - lowpass_pole) * 16384);

// Takes the effect record and its delay line from the heap and fills them in. The address goes
// into the synthesizer last; while that word is 0, frames are built without an effect.
void make_effect(uint8_t* rdram, const char* routine, const rec& s, uint32_t heap, uint32_t table) {
    const uint32_t fx_addr = heap_take(rdram, routine, heap, effect::size);
    const uint32_t line = heap_take(rdram, routine, heap, 2 * delay_line_samples);
    zero(rdram, fx_addr, effect::size, routine);
    // The line is played back before it has been written all the way round, so it must begin as
    // silence.
    zero(rdram, line, 2 * delay_line_samples, routine);
    const rec fx{rdram, fx_addr};
    fx.set_u32(effect::line, line);
    fx.set_u32(effect::capacity, delay_line_samples);
    // The default delay, in samples. It comes after the capacity, which set_effect_param() reads,
    // and a usable table below replaces it. Feedback starts at 0 from the clearing.
    set_effect_param(rdram, fx, synth_fx_param::delay, 2048);
    double weight = 1;
    for (uint32_t m = 0; m < 8; m++) {
        weight *= lowpass_pole;
        // Entry m weighs the previous output by a^(m + 1), its share in the m-th sample after it:
        // 4096, 1024, 256 and so on down to 1, then 0, as the eighth weight is a quarter of a
        // unit. Offset 16 is the second row of eight 16-bit values.
        fx.set_u16(effect::coefficients + 16 + 2 * m, static_cast<uint16_t>(std::lround(weight * 16384)));
    }
    // The table's words 3 and 4 are the starting values of parameters 3 and 4.
    if (table != 0 && recomp::rdram_range_ok(table, 0x14)) {
        for (uint32_t param : {synth_fx_param::delay, synth_fx_param::feedback}) {
            set_effect_param(rdram, fx, param, recomp::load_u32(rdram, table + 4 * param));
        }
    }
    s.set_u32(synth::effect, fx_addr);
}

} // namespace

namespace synth_detail {
uint32_t voice_slot(uint8_t* rdram, const char*, uint32_t voice) { return recomp::load_u32(rdram, voice); }
int16_t effect_input_gain() { return lowpass_gain; }
} // namespace synth_detail

// Pan 0 is fully left, 127 fully right, and the left gain is the right gain of the mirrored
// position. At 64 the two sides use entries 63 and 64, each roughly 0.7 of full scale.
int16_t synth_pan_gain(uint32_t pan, bool right) {
    const uint32_t p = std::min<uint32_t>(pan, 127);
    return pan_table.gain[right ? p : 127 - p];
}
// Dry and wet shares are linear, unlike the pan: mix 0 gives 32767 dry and 0 wet, mix 64 gives
// 16254 and 16512. Both round down, so together they do not exceed 0x7FFF.
int16_t synth_dry_amount(uint32_t mix) { return static_cast<int16_t>((127 - std::min<uint32_t>(mix, 127)) * 0x7FFF / 127); }
int16_t synth_wet_amount(uint32_t mix) { return static_cast<int16_t>(std::min<uint32_t>(mix, 127) * 0x7FFF / 127); }

// Resets the bookkeeping only; the heap's bytes are not touched. Running it again on the same
// record makes all earlier allocations available for reuse.
void synth_heap_init(uint8_t* rdram, recomp_context* ctx) {
    const auto [heap, base, length] = recomp::read_args<uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const rec h = checked(rdram, "synth_heap_init", "heap record", heap, synth_heap::size);
    checked(rdram, "synth_heap_init", "heap", base, length);
    h.set_u32(synth_heap::base, base);
    h.set_u32(synth_heap::cursor, base);
    h.set_u32(synth_heap::length, length);
    h.set_u32(synth_heap::allocations, 0);
}

void synth_heap_alloc(uint8_t* rdram, recomp_context* ctx) {
    const auto [file, line, heap, count, size] =
        recomp::read_args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>(rdram, ctx);
    (void)file;
    (void)line;
    // The count is widened before the multiplication, so an oversized product is refused by
    // heap_take() instead of wrapping to a small one.
    recomp::write_result(ctx, heap_take(rdram, "synth_heap_alloc", heap, uint64_t{count} * size));
}

// Inserts a node behind `after` in a doubly linked list whose nodes begin with the next address,
// then the previous one; 0 marks an end.
void synth_link(uint8_t* rdram, recomp_context* ctx) {
    const auto [node_addr, after_addr] = recomp::read_args<uint32_t, uint32_t>(rdram, ctx);
    const rec node = checked(rdram, "synth_link", "node", node_addr, 8);
    const rec after = checked(rdram, "synth_link", "node", after_addr, 8);
    // The old successor must be read before `after` is pointed at the new node, or the rest of the
    // list would be lost.
    const uint32_t next = after.u32(0);
    node.set_u32(0, next);
    node.set_u32(4, after_addr);
    if (next != 0) {
        checked(rdram, "synth_link", "node", next, 8).set_u32(4, node_addr);
    }
    after.set_u32(0, node_addr);
}

// Joins the neighbours to each other. Either may be absent, so the first and last nodes work too.
// The node's own two words keep their old values.
void synth_unlink(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t node_addr = recomp::arg_u32(ctx, 0);
    const rec node = checked(rdram, "synth_unlink", "node", node_addr, 8);
    const uint32_t next = node.u32(0), prev = node.u32(4);
    if (next != 0) {
        checked(rdram, "synth_unlink", "node", next, 8).set_u32(4, prev);
    }
    if (prev != 0) {
        checked(rdram, "synth_unlink", "node", prev, 8).set_u32(0, next);
    }
}

namespace {

// Turns the offset at `field` of a record into an address inside the file, checking that the
// record it names lies inside the file.
class relocator {
public:
    relocator(uint8_t* rdram, uint32_t file, uint32_t length) : rdram_(rdram), file_(file), length_(length) {}

    uint32_t take(uint32_t holder, uint32_t field, uint32_t record_size, const char* what, bool may_be_null) const {
        const uint32_t off = recomp::load_u32(rdram_, holder + field);
        if (off == 0 && may_be_null) {
            return 0;
        }
        // Already an address in the file: a file renewed a second time keeps its pointers.
        if (off >= file_ && off - file_ < length_) {
            return off;
        }
        // The sum is 64-bit so that an offset near 2^32 cannot wrap back inside the file.
        if (off % 4 != 0 || uint64_t{off} + record_size > length_) {
            fail(name, "the bank file at 0x%08X names offset 0x%X for a %s, outside its %u bytes", file_, off, what,
                 length_);
        }
        recomp::store_u32(rdram_, holder + field, file_ + off);
        return file_ + off;
    }
    // The same for a record the decoder loads by DMA, which must be 8-byte aligned.
    uint32_t take_aligned(uint32_t holder, uint32_t field, uint32_t record_size, const char* what) const {
        // The check reads the field before take() replaces the offset with an address.
        const uint32_t off = recomp::load_u32(rdram_, holder + field);
        if (off % 8 != 0) {
            fail(name, "the %s at offset 0x%X of the bank file at 0x%08X is not 8-byte aligned", what, off, file_);
        }
        return take(holder, field, record_size, what, true);
    }
    // Must run before the table's entries are relocated, since the count comes from the file and
    // take() reads and writes each entry in place.
    void check_table(uint32_t record, uint32_t table, uint32_t count, const char* what) const {
        if (uint64_t{record - file_} + table + 4ull * count > length_) {
            fail(name, "the %s table at 0x%08X runs past the end of the bank file at 0x%08X", what, record, file_);
        }
    }
    // True the first time a record is met; marks it.
    bool first_visit(uint32_t record, uint32_t flags) const {
        const uint8_t f = recomp::load_u8(rdram_, record + flags);
        recomp::store_u8(rdram_, record + flags, static_cast<uint8_t>(f | synth_bank::relocated));
        return !(f & synth_bank::relocated);
    }

    static constexpr const char* name = "synth_bank_file_new";

private:
    uint8_t* rdram_;
    uint32_t file_;
    uint32_t length_;
};

} // namespace

// Walks the file from banks through instruments and sounds to wavetables, turning offsets into
// addresses in place. At each level the pointer is converted before first_visit() is asked,
// because several holders may share one record: each holder needs its own pointer fixed, while the
// record's contents must be handled once.
void synth_bank_file_new(uint8_t* rdram, recomp_context* ctx) {
    namespace b = synth_bank;
    const auto [file, sample_table] = recomp::read_args<uint32_t, uint32_t>(rdram, ctx);
    const char* name = relocator::name;
    // The length is stored in the file itself, so the first 4 bytes are checked alone before they
    // are read, and the whole extent after that.
    const rec head = checked(rdram, name, "bank file", file, 4);
    // The length is counted in units of 8 bytes, so a 16-bit field reaches 524280 bytes.
    const uint32_t length = 8u * head.u16(b::file::length_units);
    checked(rdram, name, "bank file", file, std::max<uint32_t>(length, 4));
    const relocator r(rdram, file, length);
    const uint32_t banks = head.u16(b::file::bank_count);
    r.check_table(file, b::file::banks, banks, "bank");
    for (uint32_t i = 0; i < banks; i++) {
        const uint32_t bank = r.take(file, b::file::banks + 4 * i, b::bank::instruments, "bank", false);
        if (!r.first_visit(bank, b::bank::flags)) {
            continue;
        }
        const uint32_t instruments = recomp::load_u16(rdram, bank + b::bank::instrument_count);
        r.check_table(bank, b::bank::instruments, instruments, "instrument");
        for (uint32_t j = 0; j < instruments; j++) {
            const uint32_t inst = r.take(bank, b::bank::instruments + 4 * j, b::instrument::sounds, "instrument", false);
            if (!r.first_visit(inst, b::instrument::flags)) {
                continue;
            }
            const uint32_t sounds = recomp::load_u16(rdram, inst + b::instrument::sound_count);
            r.check_table(inst, b::instrument::sounds, sounds, "sound");
            for (uint32_t k = 0; k < sounds; k++) {
                const uint32_t sound = r.take(inst, b::instrument::sounds + 4 * k, b::sound::size, "sound", false);
                if (!r.first_visit(sound, b::sound::flags)) {
                    continue;
                }
                const uint32_t wave = r.take(sound, b::sound::wavetable, b::wavetable::size, "wavetable", false);
                if (!r.first_visit(wave, b::wavetable::flags)) {
                    continue;
                }
                // An addition with no trace of having been done, unlike the pointers take()
                // recognises. Only the visit mark keeps a shared wavetable, or a file renewed
                // again, from having the table's address added twice.
                recomp::store_u32(rdram, wave + b::wavetable::samples,
                                  recomp::load_u32(rdram, wave + b::wavetable::samples) + sample_table);
                r.take_aligned(wave, b::wavetable::loop, b::loop::size, "loop");
                // The codebook's size depends on its predictor count, checked once it is in place.
                if (const uint32_t book = r.take_aligned(wave, b::wavetable::codebook, b::codebook::coefficients, "codebook")) {
                    const uint32_t n = recomp::load_u32(rdram, book + b::codebook::predictors);
                    // Each predictor takes 32 bytes of coefficients after the header, so 2
                    // predictors need 64. The frame builder loads that many bytes without looking
                    // at the file's length again.
                    if (n == 0 || n > b::codebook::max_predictors ||
                        uint64_t{book - file} + b::codebook::coefficients + 32ull * n > length) {
                        fail(name, "the codebook at 0x%08X of the bank file at 0x%08X has %u predictors", book, file, n);
                    }
                }
            }
        }
    }
}

namespace detail {

// Builds the synthesizer in the caller's globals record, taking voice slots and the effect from
// the configured heap. That heap must have been set up first, since heap_take() works from its
// record.
void synth_init_at(uint8_t* rdram, recomp_context* ctx, uint32_t handle_word) {
    const char* name = "synth_init";
    const auto [globals, config_addr] = recomp::read_args<uint32_t, uint32_t>(rdram, ctx);
    const rec c = checked(rdram, name, "configuration", config_addr, synth_config::size);
    const rec s = checked(rdram, name, "globals record", globals, synth::size);
    const uint32_t rate = c.u32(synth_config::output_rate);
    // The rate divides every player's time step into samples; with 0, ramps would have no length
    // and player times would not advance.
    if (rate == 0) {
        fail(name, "the output rate is 0");
    }
    const uint32_t heap = c.u32(synth_config::heap);
    zero(rdram, globals, synth::size, name);
    s.set_u32(synth::heap, heap);
    s.set_u32(synth::output_rate, rate);
    // Capped at voice_count because the command bound of a block is worked out for that many
    // voices.
    const uint32_t voices = std::min(c.u32(synth_config::max_physical_voices), voice_count);
    s.set_u32(synth::voice_limit, voices);
    const uint32_t slots = heap_take(rdram, name, heap, uint64_t{voices} * slot::size);
    // A slot whose `record` is 0 is free, so clearing the array makes every voice available.
    zero(rdram, slots, voices * slot::size, name);
    s.set_u32(synth::voices, slots);
    if (c.u8(synth_config::effect_type) == synth_config::custom_effect) {
        make_effect(rdram, name, s, heap, c.u32(synth_config::effect_table));
    }
    if (const uint32_t factory = c.u32(synth_config::dma_factory); factory != 0) {
        // The factory gets the address of the state word and returns the routine the frame builder
        // later calls with a sample address, a length and the content of that word. It runs after
        // the record is cleared, so what it stores there survives.
        s.set_u32(synth::dma_routine,
                  recomp::call<uint32_t>(rdram, ctx, recomp::fn_addr{factory}, globals + synth::dma_state));
    }
    // Written after everything else, so calls made earlier, for example from the factory, find the
    // synthesizer not yet open.
    s.set_u32(synth::magic, synth::open_magic);
    checked(rdram, name, "synthesizer word", handle_word, 4).set_u32(0, globals);
}

} // namespace detail

// Only the magic word is cleared, which makes later calls fail in synthesizer(). Heap memory,
// slots and the word holding the synthesizer's address stay as they are.
void synth_close(uint8_t* rdram, recomp_context* ctx) {
    const rec s = checked(rdram, "synth_close", "globals record", recomp::arg_u32(ctx, 0), synth::size);
    s.set_u32(synth::magic, 0);
}

// Appends a player entry: its record's address, then a 64-bit due time 8 bytes on. The record must
// span 12 bytes because its handler address is read from offset 8.
void synth_add_player(uint8_t* rdram, recomp_context* ctx) {
    const char* name = "synth_add_player";
    const auto [synth_addr, player] = recomp::read_args<uint32_t, uint32_t>(rdram, ctx);
    const rec s = synthesizer(rdram, name, synth_addr);
    checked(rdram, name, "player record", player, 12);
    const uint32_t n = s.u32(synth::player_count);
    if (n >= player_slots) {
        fail(name, "more than %u players", player_slots);
    }
    // A new player runs at the start of the next block built.
    const uint32_t at = synth::players + synth::player_stride * n;
    s.set_u32(at, player);
    // Due times are samples multiplied by `micro`, so a delay in microseconds times the rate adds
    // without rounding: 5000 us at 44100 adds 220500000, exactly 220.5 samples. Players therefore
    // do not drift.
    s.set_u64(at + 8, s.u64(synth::now) * micro);
    s.set_u32(synth::player_count, n + 1);
}

// Gives a voice record a slot and returns 1, or 0 when none is free; no slot is taken from another
// voice, whatever the priorities. A record that already holds a slot keeps it.
void synth_alloc_voice(uint8_t* rdram, recomp_context* ctx) {
    const char* name = "synth_alloc_voice";
    const auto [synth_addr, voice, config] = recomp::read_args<uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const rec s = synthesizer(rdram, name, synth_addr);
    const rec c = checked(rdram, name, "voice configuration", config, 5);
    rec v = voice_state(rdram, name, s, voice);
    for (uint32_t i = 0; v.base == 0 && i < s.u32(synth::voice_limit); i++) {
        const rec candidate{rdram, s.u32(synth::voices) + i * slot::size};
        // 0 can mean "free" because voice_state() has already refused a voice at address 0.
        if (candidate.u32(slot::record) == 0) {
            v = candidate;
            // Clears the fields in front of the decoder state. The saved states behind them may
            // stay, as a voice's first block initialises instead of loading them. Centre pan and
            // pitch 1.0 are the defaults that are not zero.
            zero(rdram, v.base, slot::adpcm_state, name);
            v.set_u32(slot::record, voice);
            v.set_u8(slot::pan, 64);
            v.set_u16(slot::pitch, 0x8000);
        }
    }
    if (v.base == 0) {
        recomp::write_result(ctx, 0u);
        return;
    }
    v.set_u16(slot::priority, static_cast<uint16_t>(c.s16(0)));
    // Replaces all flags, so a record allocated again while it sounds falls silent until it is
    // started.
    v.set_u32(slot::flags, c.u8(4) != 0 ? slot::unity : 0);
    // Completes the pair of links that voice_state() compares.
    recomp::store_u32(rdram, voice, v.base);
    recomp::write_result(ctx, 1u);
}

void synth_start_voice(uint8_t* rdram, recomp_context* ctx) {
    const char* name = "synth_start_voice";
    const auto [synth_addr, voice, wavetable] = recomp::read_args<uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const rec v = voice_state(rdram, name, synthesizer(rdram, name, synth_addr), voice);
    if (v.base != 0) {
        start(rdram, name, v, wavetable);
    }
}

void synth_start_voice_params(uint8_t* rdram, recomp_context* ctx) {
    const char* name = "synth_start_voice_params";
    const auto [synth_addr, voice, wavetable, ratio, volume, pan, mix, delay] =
        recomp::read_args<uint32_t, uint32_t, uint32_t, float, int32_t, uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const rec s = synthesizer(rdram, name, synth_addr);
    const rec v = voice_state(rdram, name, s, voice);
    if (v.base == 0) {
        return;
    }
    // Must come before the settings below, because start() resets the onset to 0.
    start(rdram, name, v, wavetable);
    v.set_u16(slot::pitch, pitch_word(ratio));
    // The argument is cut to its low 16 bits and read as signed, so 0x8000 counts as negative and
    // becomes 0.
    set_volume_now(v, static_cast<int16_t>(std::clamp<int32_t>(static_cast<int16_t>(volume), 0, 0x7FFF)));
    v.set_u8(slot::pan, clamp_byte(pan));
    v.set_u8(slot::fx_mix, clamp_byte(mix));
    // Rounded up to the granule, which keeps the first sounding sample on the grid on which blocks
    // are cut. The frame builder counts the onset down block by block.
    v.set_u32(slot::onset, (samples_in(s, delay) + granule - 1) & ~(granule - 1));
}

void synth_stop_voice(uint8_t* rdram, recomp_context* ctx) {
    const char* name = "synth_stop_voice";
    const auto [synth_addr, voice] = recomp::read_args<uint32_t, uint32_t>(rdram, ctx);
    const rec v = voice_state(rdram, name, synthesizer(rdram, name, synth_addr), voice);
    if (v.base != 0) {
        // The voice keeps its slot, pitch, volume and pan and can be started again without a new
        // allocation. The frame builder leaves the same state when a stream runs out.
        v.set_u32(slot::flags, v.u32(slot::flags) & slot::unity);
    }
}

void synth_set_pitch(uint8_t* rdram, recomp_context* ctx) {
    const char* name = "synth_set_pitch";
    const auto [synth_addr, voice, ratio] = recomp::read_args<uint32_t, uint32_t, float>(rdram, ctx);
    const rec v = voice_state(rdram, name, synthesizer(rdram, name, synth_addr), voice);
    if (v.base != 0) {
        // Stored even for a voice with the unity flag, though the frame builder then uses 0x8000
        // in its place.
        v.set_u16(slot::pitch, pitch_word(ratio));
    }
}

// Begins a ramp from wherever the volume stands now, so a call in the middle of a ramp makes no
// jump: halfway from 0 to 1000, a new target of 0 starts falling from 500.
void synth_set_volume(uint8_t* rdram, recomp_context* ctx) {
    const char* name = "synth_set_volume";
    const auto [synth_addr, voice, volume, ramp_us] = recomp::read_args<uint32_t, uint32_t, int16_t, uint32_t>(rdram, ctx);
    const rec s = synthesizer(rdram, name, synth_addr);
    const rec v = voice_state(rdram, name, s, voice);
    if (v.base == 0) {
        return;
    }
    const int16_t target = static_cast<int16_t>(std::max<int16_t>(volume, 0));
    const uint32_t total = samples_in(s, ramp_us);
    // A time of 0 gives no samples, so the volume changes at once.
    if (total == 0) {
        set_volume_now(v, target);
        return;
    }
    // current_volume() reads the old ramp's ends and progress, so this must come before any of
    // them is overwritten.
    v.set_u16(slot::volume_from, static_cast<uint16_t>(current_volume(v)));
    v.set_u16(slot::volume_to, static_cast<uint16_t>(target));
    v.set_u32(slot::ramp_total, total);
    v.set_u32(slot::ramp_done, 0);
}

namespace {
// Shared body for the one-byte voice settings; `Field` is the slot offset to write. Values above
// 127 are stored as 127, and a voice without a slot is ignored.
template <uint32_t Field>
void set_byte_param(uint8_t* rdram, recomp_context* ctx, const char* name) {
    const auto [synth_addr, voice, value] = recomp::read_args<uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const rec v = voice_state(rdram, name, synthesizer(rdram, name, synth_addr), voice);
    if (v.base != 0) {
        v.set_u8(Field, clamp_byte(value));
    }
}
} // namespace

void synth_set_pan(uint8_t* rdram, recomp_context* ctx) { set_byte_param<slot::pan>(rdram, ctx, "synth_set_pan"); }
void synth_set_fx_mix(uint8_t* rdram, recomp_context* ctx) { set_byte_param<slot::fx_mix>(rdram, ctx, "synth_set_fx_mix"); }

void synth_get_fx_ref(uint8_t* rdram, recomp_context* ctx) {
    const auto [synth_addr, bus, index] = recomp::read_args<uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const rec s = synthesizer(rdram, "synth_get_fx_ref", synth_addr);
    // There is a single effect, on bus 0 at index 0; other positions, or a synthesizer set up
    // without one, give 0.
    recomp::write_result(ctx, bus == 0 && index == 0 ? s.u32(synth::effect) : 0u);
}

void synth_set_fx_param(uint8_t* rdram, recomp_context* ctx) {
    const char* name = "synth_set_fx_param";
    const auto [synth_addr, fx, param, value_addr] = recomp::read_args<uint32_t, uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const rec s = synthesizer(rdram, name, synth_addr);
    // The reference must be the one synth_get_fx_ref returns. A 0 is refused first, since it would
    // match a synthesizer that has no effect.
    if (fx == 0 || fx != s.u32(synth::effect)) {
        return;
    }
    // The value is passed by address and read as one 32-bit word. The next block built picks the
    // new setting up.
    set_effect_param(rdram, rec{rdram, fx}, param, checked(rdram, name, "parameter value", value_addr, 4).u32(0));
}

} // namespace consolelib
