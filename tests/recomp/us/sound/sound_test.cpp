/*
 * Builds synthetic bank files and test waves, boots the sound driver on them in emulated memory
 * and predicts and measures the samples that come out. A wave goes through bank_file into the ROM
 * that boot installs, and wavetable finds it again afterwards. Each frame is first built as a
 * command list, while the player can start voices, and then run by the audio microcode. boot has
 * to come first, since the other methods read handles and buffers out of emulated memory.
 */
#include "sound_test.hpp"

#include <cmath>
#include <numbers>

#include "consolelib/synth_banks.hpp"
#include "librecomp/rsp_task.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/adpcm_encoder.hpp"
#include "support/audio_task_fixture.hpp"
#include "us_common/addresses/sound.hpp"

namespace us_test {

namespace b = consolelib::synth_bank;

namespace {

// Stores the low `bytes` bytes of value, highest first: 0x1234 in two bytes gives 12 34. at()
// throws past the end, so a record must be appended before its fields are filled.
void put_be(std::vector<uint8_t>& v, uint32_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) {
        v.at(at + i) = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    }
}

// Appends a record of n bytes at the next 8-byte boundary; its offset.
uint32_t append(std::vector<uint8_t>& v, std::size_t n) {
    // Rounds the size up to a multiple of 8, so 13 becomes 16. resize fills with zeros, so a field
    // that is never written, such as the loop pointer of a wave without a loop, reads as null.
    v.resize((v.size() + 7) & ~std::size_t{7});
    const auto at = static_cast<uint32_t>(v.size());
    v.resize(v.size() + n);
    return at;
}

constexpr uint32_t microcode_data = 0x8009D110;

} // namespace

// Pointers in the file are offsets from its start. sample_offsets is appended to without being
// cleared, so it must arrive empty for entry i to belong to wave i.
std::vector<uint8_t> bank_file(const std::vector<TestWave>& waves, std::vector<uint32_t>& sample_offsets) {
    std::vector<uint8_t> f;
    const uint32_t n = static_cast<uint32_t>(waves.size());
    append(f, 8);
    const uint32_t bank = append(f, b::bank::instruments + 4 * n);
    put_be(f, b::file::bank_count, 1, 2);
    put_be(f, b::file::banks, bank, 4);
    put_be(f, bank + b::bank::instrument_count, n, 2);
    uint32_t samples = 0;
    for (uint32_t i = 0; i < n; i++) {
        const TestWave& w = waves[i];
        const uint32_t inst = append(f, b::instrument::sounds + 4);
        put_be(f, bank + b::bank::instruments + 4 * i, inst, 4);
        put_be(f, inst + b::instrument::sound_count, 1, 2);
        const uint32_t sound = append(f, b::sound::size);
        put_be(f, inst + b::instrument::sounds, sound, 4);
        const uint32_t wave = append(f, b::wavetable::size);
        put_be(f, sound + b::sound::wavetable, wave, 4);
        put_be(f, wave + b::wavetable::samples, samples, 4);
        put_be(f, wave + b::wavetable::length, static_cast<uint32_t>(w.data.size()), 4);
        f[wave + b::wavetable::type] = w.adpcm ? b::wavetable::adpcm : b::wavetable::raw16;
        if (w.adpcm) {
            const uint32_t book = append(f, b::codebook::coefficients + w.book.size());
            put_be(f, book + b::codebook::order, 2, 4);
            put_be(f, book + b::codebook::predictors, static_cast<uint32_t>(w.book.size() / 32), 4);
            std::copy(w.book.begin(), w.book.end(), f.begin() + book + b::codebook::coefficients);
            put_be(f, wave + b::wavetable::codebook, book, 4);
        }
        if (w.loop) {
            const uint32_t loop = append(f, b::loop::size);
            put_be(f, loop + b::loop::start, w.loop->start, 4);
            put_be(f, loop + b::loop::end, w.loop->end, 4);
            put_be(f, loop + b::loop::count, w.loop->count, 4);
            std::copy(w.loop->history.begin(), w.loop->history.end(), f.begin() + loop + b::loop::history);
            put_be(f, wave + b::wavetable::loop, loop, 4);
        }
        sample_offsets.push_back(samples);
        // Waves start on 16-byte boundaries: 100 bytes at offset 0 put the next wave at 112.
        samples = (samples + static_cast<uint32_t>(w.data.size()) + 15) & ~15u;
    }
    // The header holds the length in units of 8 bytes, so the file is padded first; 200 bytes are
    // stored as 25.
    f.resize((f.size() + 7) & ~std::size_t{7});
    put_be(f, b::file::length_units, static_cast<uint32_t>(f.size() / 8), 2);
    return f;
}

std::vector<int16_t> sine(double period, std::size_t n, double amplitude) {
    std::vector<int16_t> out(n);
    for (std::size_t i = 0; i < n; i++) {
        out[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * i / period)));
    }
    return out;
}

TestWave adpcm_wave(const std::vector<int16_t>& samples) {
    const rsp_test::AdpcmTestEncoder encoder(samples);
    return {true, encoder.encode(samples), encoder.book_bytes(), std::nullopt};
}

TestWave raw_wave(const std::vector<int16_t>& samples) {
    TestWave w{false, {}, {}, std::nullopt};
    for (int16_t s : samples) {
        w.data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
        w.data.push_back(static_cast<uint8_t>(s));
    }
    return w;
}

double rms(const std::vector<int16_t>& x, int channel, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; i++) {
        const double v = x.at(2 * i + channel);
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Correlates with a cosine and a sine, so the tone's phase doesn't matter. A sine of amplitude A
// over whole periods gives A * A / 4, half its mean square: 8000 gives 16,000,000.
double tone_power(const std::vector<int16_t>& x, int channel, double f, std::size_t from, std::size_t to) {
    const double w = 2 * std::numbers::pi * f;
    double re = 0, im = 0;
    for (std::size_t i = from; i < to; i++) {
        re += x.at(2 * i + channel) * std::cos(w * i);
        im += x.at(2 * i + channel) * std::sin(w * i);
    }
    const double n = static_cast<double>(to - from);
    return (re * re + im * im) / (n * n);
}

double db(double ratio) { return 20 * std::log10(ratio); }

// The documented pan law and dry/wet split, worked out here from their definitions.
double pan_share(int pan, int channel) {
    // Pan 0 gives channel 0 everything and channel 1 nothing; at 64 they get 63/127 and 64/127 of
    // the quarter turn, almost equal shares.
    const double p = (channel == 0 ? 127 - pan : pan) / 127.0;
    return std::round(32767 * std::sin(std::numbers::pi / 2 * p)) / 32768.0;
}
double dry_share(int mix) { return std::floor((127 - mix) * 32767.0 / 127) / 32768.0; }
double wet_share(int mix) { return std::floor(mix * 32767.0 / 127) / 32768.0; }

double channel_gain(int volume, int pan, int mix, int channel, bool wet) {
    // Rounds down after the pan, then adds 0x8000 to round the product to nearest. Volume 0x7FFF,
    // pan 0, mix 0 on channel 0 give 32766 here and 32765 / 32768 in the end.
    const double vh = std::floor(volume * pan_share(pan, channel));
    const double amount = std::floor((wet ? wet_share(mix) : dry_share(mix)) * 32768);
    return std::floor((2 * vh * amount + 0x8000) / 65536) / 32768.0;
}

SoundTest::SoundTest() {
    // Reports the requested frequency (r4, the first argument) as the one achieved (r2, the
    // result).
    ai_frequency.does([](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r4; });
    recomp::set_rsp_microcode_callback(recomp::get_rsp_microcode);
    recomp::set_audio_microcode(recomp::aspMain);
}

SoundTest::~SoundTest() {
    recomp::set_audio_microcode(nullptr);
    recomp::set_rsp_microcode_callback(nullptr);
}

void SoundTest::boot(const std::vector<std::vector<TestWave>>& banks) {
    const auto image = rsp_test::DataImage::usual();
    recomp::copy_to_rdram(rdram, microcode_data, image.bytes().data(), image.bytes().size(), "test image");
    uint32_t at = bank_rom, samples_at = sample_rom;
    // All four slots are filled even when fewer banks are given; the rest get a file without
    // instruments, so their start and end words still frame a file.
    for (uint32_t i = 0; i < 4; i++) {
        std::vector<uint32_t> offsets;
        const auto file = bank_file(i < banks.size() ? banks[i] : std::vector<TestWave>{}, offsets);
        rom.put(at, file);
        put_u32(us::sound::ram::bank_rom_starts + 4 * i, at);
        put_u32(us::sound::ram::bank_rom_ends + 4 * i, at + static_cast<uint32_t>(file.size()));
        put_u32(us::sound::ram::bank_sample_tables + 4 * i, samples_at);
        at += static_cast<uint32_t>(file.size());
        if (i < banks.size()) {
            for (std::size_t w = 0; w < banks[i].size(); w++) {
                rom.put(samples_at + offsets[w], banks[i][w].data);
            }
            // Each bank has 0x100000 bytes of ROM for its samples; more would run into the next
            // bank's.
            samples_at += 0x100000;
        }
    }
    // The effect's starting delay and feedback (words 3 and 4 of its table): no echo while the
    // tests measure the dry mix.
    put_u32(us::sound::ram::effect_table + 12, 4096);
    put_u32(us::sound::ram::effect_table + 16, 0);
    install_rom();
    EXPECT_EQ(run(us_test::fn::init_sound_system), 1u);
}

// Follows as addresses the words that bank_file wrote as offsets, so it works only once boot has
// had the driver load the banks.
uint32_t SoundTest::wavetable(uint32_t bank, uint32_t i) const {
    const uint32_t file = u32(us::sound::ram::bank_files + 4 * bank);
    const uint32_t first_bank = u32(file + 4);
    const uint32_t inst = u32(first_bank + 0x0C + 4 * i);
    const uint32_t sound = u32(inst + 0x10);
    return u32(sound + 8);
}

void SoundTest::add_player(std::function<uint32_t(int)> step) {
    player_calls_ = 0;
    // step is copied into the stub, but whatever it captured by reference must outlive the frames.
    // The first call gets number 0.
    player_step.does([this, step](uint8_t*, recomp_context* ctx) { ctx->r2 = step(player_calls_++); });
    put_u32(player, 0);
    put_u32(player + 4, player);
    put_u32(player + 8, player_step.routine().vram);
    run(us_test::fn::synth_add_player, synth(), player);
}

bool SoundTest::run_task(uint32_t task) {
    return recomp::run_rsp_task(rdram, dmem, recomp::RspTask::read(rdram, task));
}

SoundTest::FrameList SoundTest::build_frame(uint32_t pairs) {
    FrameList f;
    f.list = u32(us::sound::ram::command_lists);
    f.buffer = u32(u32(us::sound::ram::audio_infos));
    run(us_test::fn::clear_sample_dma);
    // The mask turns the buffer's address into a physical one, 0x80123450 into 0x00123450. The
    // command count is left in count_word.
    f.end = run(us_test::fn::synth_audio_frame, f.list, count_word, f.buffer & 0x1FFFFFFF, pairs);
    return f;
}

bool SoundTest::run_frame(const FrameList& f) {
    // An OS task record naming the list and the usual data image.
    constexpr uint32_t task = 0x80300100;
    fill_rdram(task, 0, 64);
    put_u32(task + 0x00, 2);
    put_u32(task + 0x18, microcode_data & 0x1FFFFFFF);
    put_u32(task + 0x1C, 2048);
    put_u32(task + 0x30, f.list);
    put_u32(task + 0x34, f.end - f.list);
    return run_task(task);
}

std::vector<int16_t> SoundTest::frame(uint32_t pairs) {
    const FrameList f = build_frame(pairs);
    last_list_ = f.list;
    last_count_ = u32(count_word);
    // A command is 8 bytes, so the end address and the count must agree: 100 commands span 800
    // bytes.
    EXPECT_EQ(f.end - f.list, 8 * last_count_);
    EXPECT_TRUE(run_frame(f));
    std::vector<int16_t> out(2 * pairs);
    for (uint32_t i = 0; i < 2 * pairs; i++) {
        out[i] = static_cast<int16_t>(u16(f.buffer + 2 * i));
    }
    return out;
}

// Only whole frames are added, so the result can be longer than asked: 8448 pairs take 12 frames
// and return 8832.
std::vector<int16_t> SoundTest::play(std::size_t pairs) {
    std::vector<int16_t> all;
    while (all.size() < 2 * pairs) {
        const auto f = frame(736);
        all.insert(all.end(), f.begin(), f.end());
    }
    return all;
}

// Reads the list from emulated memory at the time of the call, so call it before the next frame is
// built over the same list.
std::vector<std::pair<uint32_t, uint32_t>> SoundTest::last_list() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t i = 0; i < last_count_; i++) {
        out.emplace_back(u32(last_list_ + 8 * i), u32(last_list_ + 8 * i + 4));
    }
    return out;
}

} // namespace us_test
