// The translated game as a whole, booted the way the program boots it: a synthetic cartridge
// image of release A started through the runtime, the game's own entry, threads, scheduler and
// frame loop, its kernel scenes from the boot work through the pak-manager check to the opening
// splash of section 13, every routine it reaches the game's own. The sound system runs on
// synthetic banks: its audio thread, the scheduler, the task thread and the audio microcode make
// the samples that the host's audio queue receives. The frames' lists go to a recording renderer,
// or to the program's renderer and window, where the splash's synthetic images are checked at
// probe points against the colours their data give.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/game_hooks.hpp"
#include "release_a_start.hpp"
#include "sound/sound_test.hpp"
#include "support/audio_task_fixture.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/display_list.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/game.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mod_management.hpp"
#include "librecomp/mods/mod_context.hpp"
#include "librecomp/os_adapters.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/rsp_task.hpp"
#include "librecomp/runtime.hpp"
#include "librecomp/sections.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "recomp_us/release_a.hpp"
#include "solstice/renderer.hpp"
#include "bps_encoder.hpp"
#include "shell/pak_images.hpp"
#include "shell/window.hpp"
#include "support/gbi_families.hpp"
#include "support/mod_archive.hpp"
#include "support/recording_renderer.hpp"
#include "support/rom_builder.hpp"
#include "support/routine_stub.hpp"
#include "us_common/game_state.hpp"
#include "us_common/sections.hpp"

#include "synthetic_boot.hpp"
#include "synthetic_game.hpp"
#include "window_fixture.hpp" // with the X11 headers, after gtest
#include "window_picture.hpp"
#undef None
#undef Success

namespace {

using namespace synthetic_boot;

constexpr int sequences_wanted = 12; // frame sequences before the scene counter asks to quit

constexpr int32_t audio_thread_id = 3;
constexpr int32_t audio_priority = 40;

// The colour a texel shows: the palette entry's 5-bit channels widened to 8 bits by repeating
// their high bits, times the environment colour's.
uint32_t shown_colour(uint16_t rgba) {
    uint32_t rgb = 0;
    for (int channel = 0; channel < 3; channel++) {
        const uint32_t five = rgba >> (11 - 5 * channel) & 0x1F;
        const uint32_t eight = five << 3 | five >> 2;
        const uint32_t scale = splash_environment >> (24 - 8 * channel) & 0xFF;
        rgb = rgb << 8 | (eight * scale + 127) / 255;
    }
    return rgb;
}

// What the test's mods write into their log (see ModBuild): one entry per call they see.
enum class Seen : uint32_t { replacement = 1, entry_hook = 2, return_hook = 3, export_call = 4, event = 5 };
struct ModNote {
    Seen what;
    uint32_t first;
    uint32_t second;
    bool operator==(const ModNote&) const = default;
};
constexpr uint32_t mod_log = 0x80720000; // count word, then 16-byte entries from +16
constexpr uint32_t mod_log_entries = 48;

std::vector<ModNote> read_mod_log(const uint8_t* rdram) {
    std::vector<ModNote> notes;
    const uint32_t count = std::min(recomp::load_u32(rdram, mod_log), mod_log_entries);
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t at = mod_log + 16 + 16 * i;
        notes.push_back({static_cast<Seen>(recomp::load_u32(rdram, at)), recomp::load_u32(rdram, at + 4),
                         recomp::load_u32(rdram, at + 8)});
    }
    return notes;
}

using EntryBytes = std::array<uint8_t, 16>;
EntryBytes entry_bytes(recomp_func_t* function) {
    EntryBytes bytes;
    std::memcpy(bytes.data(), reinterpret_cast<const void*>(function), bytes.size());
    return bytes;
}

struct Boot;
Boot* g_boot = nullptr;

// The second image's phases: idle, fade-in, hold, fade-out, done.
constexpr int32_t second_image_hold = 2, second_image_fade_out = 3;



struct Boot {
    std::mutex mutex;
    std::vector<std::string> errors;
    std::unique_ptr<support::RoutineStub> scene;
    recomp_func_t* real_scene_handler = nullptr;
    std::vector<uint16_t> sequence_counters; // game_state +0x28 as each scene call saw it
    std::vector<uint8_t> kernel_scenes;      // the kernel scene each call ran
    std::vector<int32_t> unblank_at_scene;
    // The sound effect the game requests, if any, after the frame sequence it names; the boot
    // then runs on until the host has received that many sample pairs after the request.
    uint32_t effect = 0;
    int request_after_sequence = 6;
    std::size_t pairs_after_request = 0;
    std::size_t request_at_pair = 0; // pairs the host had when the request was made
    bool requested = false;
    // What reached the host's audio queue: interleaved left, right; and the rate it was told.
    std::vector<int16_t> heard;
    std::atomic<int> buffers_heard{0};
    std::atomic<uint32_t> host_rate{0};
    std::atomic<int> exits{0};
    uint8_t* rdram = nullptr;
    struct Delivered {
        uint32_t list;
        uint32_t first_w0;
        uint32_t framebuffer;                // bound to the frame's task
        std::vector<uint32_t> colour_images; // addresses of the list's colour-image commands
    };
    std::vector<Delivered> lists;
    int splash_lists = 0; // frames whose list calls the splash's render list
    std::set<uint32_t> rectangle_x; // left edges of the texture rectangles the lists drew
    struct Created {
        int32_t id;
        int32_t priority;
        uint32_t entry;
    };
    std::vector<Created> threads;
    std::unique_ptr<support::RoutineStub> create_thread;
    std::vector<ModNote> mod_notes; // the mods' log as the last sequence wanted found it
    // The native entries of the routines the mods change, when the run must leave them alone.
    std::vector<std::pair<recomp_func_t*, EntryBytes>> untouched_entries;
    bool entries_untouched = true;
    bool quit_when_idle = false; // for starts that boot nothing: close the window
    int idle_updates = 0;
    // On the window: the splash's two stages seen there in turn (the first image over the
    // backdrop, then the second image alone), and the window as it was when each matched or
    // when the boot gave up.
    bool on_window = false;
    size_t stages_seen = 0;
    // The second image's phase that ends the watch: its hold, or a later one to keep the boot on
    // the window while the splash lets its images go.
    int32_t watch_until_phase = second_image_hold;
    bool splash_was_active = false, splash_over = false;
    std::vector<strata_test::WindowPicture> pictures;
    std::vector<std::vector<struct Probe>> probes; // what each picture was checked against
};

// A point of the 320 x 240 screen and the colour the data and the rules give it there.
struct Probe {
    uint32_t x, y, rgb;
};
constexpr size_t splash_stages = 2;
constexpr int screen_sequences_limit = 1500; // 25 s of frames at 60 Hz

// Two texels of each block of an image, one in an even row and one in an odd row.
void add_blocks(std::vector<Probe>& probes, size_t image) {
    for (uint32_t t = 0; t < splash_side; t += block_h) {
        for (uint32_t u = 0; u < splash_side; u += block_w) {
            for (const auto& [du, dt] : {std::pair{1u, 3u}, std::pair{2u, 4u}}) {
                probes.push_back({splash_images[image].x + u + du, splash_y + t + dt,
                                  shown_colour(palette_colour(palette_index(image, u + du, t + dt)))});
            }
        }
    }
}

// Stage 0: the backdrop and the first image (it holds over the backdrop). Stage 1: the second
// image, and where the first was, the frame's clear colour, which the game state's colour words
// give (5 bits each, as the clear's fill colour keeps them).
std::vector<Probe> stage_probes(const uint8_t* rdram, size_t stage) {
    std::vector<Probe> probes;
    if (stage == 0) {
        add_blocks(probes, 0);
        add_blocks(probes, 1);
        return probes;
    }
    add_blocks(probes, 2);
    uint32_t clear = 0;
    for (uint32_t at : {0x06u, 0x08u, 0x0Au}) {
        const uint32_t five = recomp::load_u16(rdram, us::game_state_addr + at) >> 3 & 0x1F;
        clear = clear << 8 | five << 3 | five >> 2;
    }
    probes.push_back({splash_images[1].x + splash_side / 2, splash_y + splash_side / 2, clear});
    return probes;
}

// The combiner rounds its products; nothing else may move a channel.
constexpr int picture_tolerance = 3;

bool shows(const strata_test::WindowPicture& picture, const std::vector<Probe>& probes) {
    return std::all_of(probes.begin(), probes.end(), [&](const Probe& p) {
        return strata_test::nearColour(picture.at(static_cast<int>(p.x), static_cast<int>(p.y)), p.rgb, picture_tolerance);
    });
}

bool watched_enough(const Boot& b) {
    return b.splash_over || (b.stages_seen == splash_stages && b.watch_until_phase <= second_image_hold);
}

// Looks at the window every third frame sequence until it shows the splash's next stage, or
// until the last stage is over; then, if told to, follows the splash to the phase that ends the
// watch.
void watch_window(Boot& b, const uint8_t* rdram, int calls) {
    if (!b.on_window || watched_enough(b) || calls < sequences_wanted || calls % 3 != 0) {
        return;
    }
    // The second image has been on the screen through its fade-in once it holds; the test looks
    // no further unless told to.
    const bool active = recomp::load_u32(rdram, ram::splash_active.addr) == 1;
    const bool phase_reached =
        static_cast<int32_t>(recomp::load_u32(rdram, ram::splash_image_2 + 4)) >= b.watch_until_phase;
    b.splash_over = b.splash_was_active && (!active || phase_reached);
    b.splash_was_active = b.splash_was_active || active;
    if (b.stages_seen == splash_stages) {
        return;
    }
    strata_test::WindowPicture picture = strata_test::readWindow(vlm::main_window());
    std::vector<Probe> probes = stage_probes(rdram, b.stages_seen);
    const bool matched = shows(picture, probes);
    if (matched || b.splash_over || calls >= screen_sequences_limit) {
        b.pictures.push_back(std::move(picture));
        b.probes.push_back(std::move(probes));
    }
    b.stages_seen += matched ? 1 : 0;
}

// Around the game's own scene handler: counts the frame sequences that reach it, notes the
// kernel scene it runs, and asks the program to quit on the last one wanted.
void counting_scene(uint8_t* rdram, recomp_context* ctx) {
    Boot& b = *g_boot;
    const uint16_t counter = recomp::load_u16(rdram, us::game_state_addr + 0x28);
    int calls;
    {
        std::lock_guard lock(b.mutex);
        b.sequence_counters.push_back(counter);
        b.unblank_at_scene.push_back(static_cast<int32_t>(recomp::load_u32(rdram, ram::unblank_countdown.addr)));
        b.kernel_scenes.push_back(recomp::load_u8(rdram, us::game_state_addr + 0x2E));
        calls = static_cast<int>(b.sequence_counters.size());
    }
    b.real_scene_handler(rdram, ctx);
    if (calls == sequences_wanted) {
        std::lock_guard lock(b.mutex);
        b.mod_notes = read_mod_log(rdram);
        for (const auto& [function, bytes] : b.untouched_entries) {
            b.entries_untouched = b.entries_untouched && entry_bytes(function) == bytes;
        }
    }
    // The game's own request entry, from its main thread between two scene calls.
    if (b.effect != 0 && calls == b.request_after_sequence) {
        {
            std::lock_guard lock(b.mutex);
            b.request_at_pair = b.heard.size() / 2;
            b.requested = true;
        }
        recomp::call(rdram, ctx, fn::request_sound, b.effect);
    }
    watch_window(b, rdram, calls);
    const bool seen_enough = !b.on_window || watched_enough(b) || calls >= screen_sequences_limit;
    bool heard_enough;
    {
        std::lock_guard lock(b.mutex);
        heard_enough = b.effect == 0 || (b.requested && b.heard.size() / 2 >= b.request_at_pair + b.pairs_after_request);
    }
    if (calls >= sequences_wanted && heard_enough && seen_enough && b.exits == 0) {
        b.exits++;
        recomp::request_exit();
    }
}

// The host's audio queue. Emulated memory holds each stereo pair word-swizzled, right before left.
void hear_samples(int16_t* samples, std::size_t count) {
    Boot& b = *g_boot;
    b.buffers_heard++;
    std::lock_guard lock(b.mutex);
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        b.heard.push_back(samples[i + 1]);
        b.heard.push_back(samples[i]);
    }
}
uint32_t nothing_queued() { return 0; }
void host_frequency(uint32_t rate) {
    if (g_boot != nullptr) {
        g_boot->host_rate = rate;
    }
}

// The release's entry as the program registers it, with the test's watches put in place first:
// the boot has just filled the lookup from the image's sections.
void boot_entry_watched(uint8_t* rdram, recomp_context* ctx) {
    Boot& b = *g_boot;
    b.rdram = rdram;
    b.create_thread = std::make_unique<support::RoutineStub>(fn::osCreateThread, [](uint8_t* m, recomp_context* c) {
        const auto [record, id, entry, arg, stack, priority] =
            recomp::read_args<uint32_t, int32_t, uint32_t, uint32_t, uint32_t, int32_t>(m, c);
        {
            std::lock_guard lock(g_boot->mutex);
            g_boot->threads.push_back({id, priority, entry});
        }
        osCreateThread_recomp(m, c);
    });
    b.real_scene_handler = recomp::get_function(static_cast<int32_t>(fn::run_scene_handler.addr.vram));
    b.scene = std::make_unique<support::RoutineStub>(fn::run_scene_handler, counting_scene);
    recomp::get_function(static_cast<int32_t>(fn::game_boot_entry.addr.vram))(rdram, ctx);
}

// Release A's mods, made the way a user's come: MIPS assembled by the cross assembler, the symbol
// file and binary written by the fixture tool, each mod zipped into the data folder's "mods".
// Every mod function notes what it saw in the log at mod_log (tag, two words), at most
// mod_log_entries times.
std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

std::string function(const std::string& name, const std::string& body) {
    return "        .globl " + name + "\n        .type " + name + ", @function\n" + name + ":\n" + body +
           "        .size " + name + ", .-" + name + "\n";
}

const std::string assembly_head = "        .set noreorder\n        .set noat\n        .text\n";

// note(t0 = tag, t1, t2): appends one entry while the log has room; clobbers t3-t5 only.
std::string note_function() {
    return function("note", "        lui $t3, " + hex(mod_log >> 16) +
                                "\n"
                                "        lw $t4, 0($t3)\n"
                                "        sltiu $t5, $t4, " + std::to_string(mod_log_entries) +
                                "\n"
                                "        beq $t5, $zero, 1f\n"
                                "        sll $t5, $t4, 4\n"
                                "        addu $t5, $t5, $t3\n"
                                "        sw $t0, 16($t5)\n"
                                "        sw $t1, 20($t5)\n"
                                "        sw $t2, 24($t5)\n"
                                "        addiu $t4, $t4, 1\n"
                                "        sw $t4, 0($t3)\n"
                                "1:      jr $ra\n"
                                "        nop\n");
}

uint32_t tag(Seen s) { return static_cast<uint32_t>(s); }

// The game's frame of a graphics task: frame k's task word is at +0x10008.
uint32_t frame_of_task(uint32_t task) {
    return task == ram::gfx_task_0 ? ram::gfx_frame_0 : task == ram::gfx_task_1 ? ram::gfx_frame_1 : 0;
}

// gfx_frame_of_task as the cartridge holds it: the MIPS the hooks regenerate the routine from.
std::string frame_of_task_code() {
    return assembly_head + function("gfx_frame_of_task",
                                    "        li $t0, " + hex(ram::gfx_frame_0) +
                                        "\n"
                                        "        lui $at, 1\n"
                                        "        addu $t1, $t0, $at\n"
                                        "        lw $t2, 8($t1)\n"
                                        "        beq $t2, $a0, 1f\n"
                                        "        move $v0, $t0\n"
                                        "        li $t0, " + hex(ram::gfx_frame_1) +
                                        "\n"
                                        "        addu $t1, $t0, $at\n"
                                        "        lw $t2, 8($t1)\n"
                                        "        beq $t2, $a0, 1f\n"
                                        "        move $v0, $t0\n"
                                        "        move $v0, $zero\n"
                                        "1:      jr $ra\n"
                                        "        nop\n");
}

std::vector<uint8_t> frame_of_task_code_bytes() {
    static const std::vector<uint8_t> bytes = support::assemble_mips(frame_of_task_code());
    return bytes;
}

uint32_t main_rom() { return us::section(us::main_segment).rom(); }
uint32_t main_offset(recomp::fn_addr routine) { return routine.vram - us::section(us::main_segment).ram(); }

void remember_error(const std::string& text) {
    std::lock_guard lock(g_boot->mutex);
    g_boot->errors.push_back(text);
    recomp::request_exit();
}
void update_gfx(void*) {
    if (g_boot != nullptr && g_boot->quit_when_idle && ++g_boot->idle_updates == 3) {
        recomp::request_exit();
    }
}

class GameBoot : public synthetic_boot::FastStart {
protected:
    void SetUp() override {
        FastStart::SetUp();
        support::renderer_script().on_dl = [](const solstice::OSTask* task) {
            Boot& b = *g_boot;
            Boot::Delivered d{task->data_ptr, recomp::load_u32(b.rdram, task->data_ptr), 0, {}};
            // The list lies 8 bytes into its frame, whose task word is at +0x10008.
            const uint32_t task_record = recomp::load_u32(b.rdram, d.list - 8 + 0x10008);
            d.framebuffer = recomp::load_u32(b.rdram, task_record + 0x0C);
            bool splash = false;
            for (uint32_t at = d.list; at < d.list + task->data_size; at += 8) {
                if (recomp::load_u32(b.rdram, at) >> 24 == 0xFF) {
                    d.colour_images.push_back(recomp::load_u32(b.rdram, at + 4));
                }
                if (recomp::load_u32(b.rdram, at) >> 24 == 0xE4) {
                    std::lock_guard lock(b.mutex);
                    b.rectangle_x.insert(recomp::load_u32(b.rdram, at + 4) >> 14 & 0x3FF);
                }
                splash = splash || (recomp::load_u32(b.rdram, at) == 0xDE000000 &&
                                    recomp::load_u32(b.rdram, at + 4) == ram::splash_render_list);
            }
            std::lock_guard lock(b.mutex);
            b.lists.push_back(d);
            b.splash_lists += splash ? 1 : 0;
        };
    }

    // An image laid out as the boot copy expects, with the data the boot path reads.
    // The boot copy puts ROM 0x1000 at 0x80000400; zeroed lists and tables are empty ones.
    static std::vector<uint8_t> image() {
        support::RomBuilder rom;
        rom.size(0x1000000);
        put_boot_data(rom);
        // The MIPS of the routine the mods' tests hook, which the hook translates again. One image
        // serves every test: the registry keeps the first hash registered for the release.
        rom.put(main_rom() + main_offset(fn::gfx_frame_of_task), frame_of_task_code_bytes());
        return rom.build();
    }

    void start(Boot& boot, const std::vector<uint8_t>& rom = image(), const std::vector<const char*>& options = {}) {
        g_boot = &boot;
        recomp::Configuration c = recording_configuration(update_gfx, remember_error);
        if (boot.on_window) {
            // The program's own window and renderer, knowing both microcodes the frames load.
            c = synthetic_game::window_configuration(synthetic_game::renderer<std::size(frame_microcodes)>,
                                                     remember_error);
        }
        c.audio = {hear_samples, nothing_queued, host_frequency};
        us_test::start_release_a(data_, rom, boot_entry_watched, c, options);
        if (boot.on_window) {
            vlm::close_window();
        }
        boot.create_thread.reset();
        boot.scene.reset();
        g_boot = nullptr;
    }

    // The boot on the program's own window and renderer, at the console's rate, with validation
    // messages counted from here.
    void start_on_window(Boot& boot) {
        strata_test::VirtualDisplay::use();
        strata_test::ValidationLog::instance().mark();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
        setenv("HOME", data_.path().c_str(), 1);
        unsetenv("VLM_VI_RATE"); // the console's rate: each stage stays on the screen a while
        boot.on_window = true;
        start(boot);
        setenv("HOME", home.c_str(), 1);
    }

    std::unique_ptr<support::Log> renderer_;
};

TEST_F(GameBoot, RunsFrameSequencesWithAudioTasksAndStartsAgain) {
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run == 0 ? "first start" : "second start in the same process");
        renderer_ = std::make_unique<support::Log>();
        support::renderer_script().log = renderer_.get();
        Boot boot;
        start(boot);
        ASSERT_TRUE(boot.errors.empty()) << boot.errors.front();

        // Idle, main and scheduler threads at their priorities, then the audio thread.
        std::vector<std::pair<int32_t, int32_t>> threads;
        for (const Boot::Created& t : boot.threads) {
            threads.emplace_back(t.id, t.priority);
        }
        const std::vector<std::pair<int32_t, int32_t>> expected_threads = {
            {1, 9}, {5, 10}, {4, 13}, {audio_thread_id, audio_priority}};
        EXPECT_EQ(threads, expected_threads);
        EXPECT_EQ(boot.threads[0].entry, fn::idle_thread_main.addr.vram);
        EXPECT_EQ(boot.threads[1].entry, fn::main_thread_main.addr.vram);

        // Full frame sequences, counted by the game state, once the screen was unblanked long
        // enough; the watched scene asked to quit on the last one wanted.
        EXPECT_EQ(boot.exits, 1);
        ASSERT_GE(boot.sequence_counters.size(), static_cast<size_t>(sequences_wanted));
        for (int i = 0; i < sequences_wanted; i++) {
            EXPECT_EQ(boot.sequence_counters[i], i) << "sequence " << i;
            EXPECT_LT(boot.unblank_at_scene[i], -30) << "sequence " << i;
        }

        // The kernel scenes: the boot work over three frames, the pak-manager check (START not
        // held), the reset that loads overlay 13, then its splash.
        const std::vector<uint8_t> scenes(boot.kernel_scenes.begin(), boot.kernel_scenes.begin() + 6);
        EXPECT_EQ(scenes, (std::vector<uint8_t>{0, 0, 0, 1, 11, 2}));
        EXPECT_EQ(boot.kernel_scenes[sequences_wanted - 1], 2);

        // The two frames' lists take turns, each drawn into the buffer bound to its task; the
        // frame sequences' lists open with the segment set-up and point their colour images at
        // that buffer.
        ASSERT_GE(boot.lists.size(), static_cast<size_t>(sequences_wanted));
        int sequence_lists = 0;
        for (size_t i = 0; i < boot.lists.size(); i++) {
            const Boot::Delivered& d = boot.lists[i];
            SCOPED_TRACE(testing::Message() << "list " << i);
            EXPECT_EQ(d.list, boot.lists[i % 2].list);
            EXPECT_NE(d.list, boot.lists[(i + 1) % 2].list);
            ASSERT_FALSE(d.colour_images.empty());
            EXPECT_EQ(d.colour_images.back(), d.framebuffer & 0x1FFFFFFF);
            if (d.first_w0 >> 24 == 0xDB) {
                sequence_lists++;
                EXPECT_EQ(d.first_w0, 0xDB060004u) << "segment 1 first";
            }
        }
        // The last two sequences' frames may still be on their way when the program quits.
        EXPECT_GE(sequence_lists, sequences_wanted - 2);
        // The splash drew itself into the frames once it was running.
        EXPECT_GT(boot.splash_lists, 0);
        EXPECT_NE(boot.lists[0].framebuffer, boot.lists[1].framebuffer);

        // Pictures: both buffers shown through the table's mode (16-bit pixels, and the origin of
        // its fields one line into the buffer).
        std::vector<uint32_t> shown;
        for (const std::string& e : renderer_->entries()) {
            uint32_t status = 0, origin = 0;
            if (std::sscanf(e.c_str(), "screen %X %X", &status, &origin) == 2 && origin != 0) {
                EXPECT_EQ(status & 3, 2u) << e;
                shown.push_back(origin);
            }
        }
        for (int k = 0; k < 2; k++) {
            const uint32_t origin = (boot.lists[k].framebuffer & 0x1FFFFFFF) + mode_origin;
            EXPECT_NE(std::find(shown.begin(), shown.end(), origin), shown.end()) << std::hex << origin;
        }

        // The game's audio thread sent its frames through the scheduler and the task thread, and
        // their buffers reached the host at the rate the sound system asked for; nothing was
        // requested, so nothing sounds.
        EXPECT_GT(boot.buffers_heard, 1);
        EXPECT_EQ(boot.host_rate, 44100u);
        EXPECT_LT(us_test::rms(boot.heard, 0, 0, boot.heard.size() / 2), 1.0);
    }
}

// The frequency of one channel from its rising zero crossings, placed between samples by linear
// interpolation; in cycles per sample.
double measured_frequency(const std::vector<int16_t>& x, int channel, std::size_t from, std::size_t to) {
    double first = -1, last = -1;
    int cycles = -1;
    for (std::size_t i = from; i + 1 < to; i++) {
        const double a = x.at(2 * i + channel), b = x.at(2 * i + 2 + channel);
        if (a < 0 && b >= 0) {
            const double at = static_cast<double>(i) + a / (a - b);
            first = first < 0 ? at : first;
            last = at;
            cycles++;
        }
    }
    return cycles > 0 ? cycles / (last - first) : 0;
}

TEST_F(GameBoot, AnEffectTheGameRequestsIsHeardAtItsPitchAndLevelThenStops) {
    Boot boot;
    boot.effect = effect_id;
    boot.pairs_after_request = 44100; // one second
    start(boot);
    ASSERT_TRUE(boot.errors.empty()) << boot.errors.front();
    ASSERT_TRUE(boot.requested);
    EXPECT_EQ(boot.host_rate, 44100u);
    const std::vector<int16_t>& heard = boot.heard;
    ASSERT_GE(heard.size() / 2, boot.request_at_pair + boot.pairs_after_request);

    // Silence until the request (the boot had sent frames by then); then the effect starts within the frames already queued and
    // the 50 ms the driver takes to start it.
    ASSERT_GT(boot.request_at_pair, 0u);
    EXPECT_LT(us_test::rms(heard, 0, 0, boot.request_at_pair), 1.0);
    std::size_t start = boot.request_at_pair;
    while (start < heard.size() / 2 && std::abs(heard[2 * start]) < 50) {
        start++;
    }
    ASSERT_LT(start, boot.request_at_pair + 4 * 912 + 2205) << "heard nothing after the request";
    const auto ms = [&](double t) { return start + static_cast<std::size_t>(t * 44.1); };

    // Semitone 5 of the ratio table over the sine's 441 Hz, within 1 %.
    const double expected_hz = 44100.0 / sine_period * std::pow(2.0, 5.0 / 12.0);
    // Velocity 127 x volume 0x7F00 >> 8, at the envelope's full level, through the pan law at 32
    // with no effect send.
    const int voice_volume = (127 * 0x7F00) >> 8;
    for (int ch = 0; ch < 2; ch++) {
        SCOPED_TRACE(ch == 0 ? "left" : "right");
        const double hz = measured_frequency(heard, ch, ms(150), ms(350)) * boot.host_rate;
        EXPECT_NEAR(hz / expected_hz, 1.0, 0.01) << hz << " Hz";
        const double level = us_test::rms(heard, ch, ms(150), ms(350));
        const double expected_level = sine_peak / std::sqrt(2.0) * us_test::channel_gain(voice_volume, effect_pan, 0, ch);
        EXPECT_NEAR(us_test::db(level / expected_level), 0, 0.5);
        // Released after 39 of its 40 ticks (390 ms) over 40 steps of 5 ms: silent from 600 ms.
        EXPECT_LT(us_test::rms(heard, ch, ms(650), ms(900)), 0.01 * level);
    }
}

// The boot on the program's window, drawn by the renderer on the software driver with the
// validation layer watching: the splash's images reach the window in the colours their texels,
// palettes, the render list's combiner and their places give, the first over the backdrop, then
// the second alone.
void check_splash_on_window(Boot& boot, const std::string& shot_name) {
    const std::string messages = strata_test::ValidationLog::instance().sinceMark();
    EXPECT_TRUE(messages.empty()) << "validation messages:\n" << messages;
    ASSERT_TRUE(boot.errors.empty()) << boot.errors.front();
    ASSERT_FALSE(boot.pictures.empty()) << "the program quit before the splash was shown";
    for (size_t stage = 0; stage < boot.pictures.size(); stage++) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const strata_test::WindowPicture& picture = boot.pictures[stage];
        const std::filesystem::path shot =
            std::filesystem::path(VELMORA_BINARY_DIR) / (shot_name + "_" + std::to_string(stage) + ".ppm");
        picture.save(shot);
        ASSERT_GT(picture.width, 0);
        for (const Probe& p : boot.probes[stage]) {
            const uint32_t got = picture.at(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_TRUE(strata_test::nearColour(got, p.rgb, picture_tolerance))
                << std::hex << "at " << std::dec << p.x << "," << p.y << std::hex << ": " << got << " want " << p.rgb << " ("
                << shot << ")";
        }
    }
    EXPECT_EQ(boot.stages_seen, splash_stages);
}

TEST_F(GameBoot, TheSplashReachesTheWindowInTheColoursOfItsData) {
    Boot boot;
    start_on_window(boot);
    check_splash_on_window(boot, "game_boot_splash");
}

// Past the second image's hold to its fade-out: the images the splash stopped drawing go from the
// renderer while its frames still draw, which must leave nothing behind that a draw reads. (The
// boot stops there: the scene after the splash needs data the test's image does not have.)
TEST_F(GameBoot, TheSplashRunsToItsFadeOutOnTheWindow) {
    Boot boot;
    boot.watch_until_phase = second_image_fade_out;
    start_on_window(boot);
    check_splash_on_window(boot, "game_boot_splash_fade_out");
}

// A hook's or replacement's entry: [function, section ROM, routine address, flags].
std::string at_routine(const std::string& function, recomp::fn_addr routine, uint32_t flags) {
    return "[\"" + function + "\", " + std::to_string(main_rom()) + ", " + std::to_string(routine.vram) + ", " +
           std::to_string(flags) + "]";
}
std::string reference(recomp::fn_addr routine) {
    return "[" + std::to_string(main_rom()) + ", " + std::to_string(main_offset(routine)) + "]";
}

// "frame_watch" hooks gfx_frame_of_task at entry and return and handles announcer's event;
// "swap_rule" replaces bind_framebuffer (as the game's does, through the game's own routines) and
// exports frame_number; "announcer" exports announce, which calls frame_number and raises
// frame_announced.
struct CodeMod {
    std::string id;
    std::string manifest_fields;
    std::string source;
    std::string description;
};

std::vector<CodeMod> code_mods() {
    const std::string frame_watch =
        assembly_head + note_function() +
        function("on_entry", "        addiu $sp, $sp, -24\n"
                             "        sw $ra, 20($sp)\n"
                             "        li $t0, " + std::to_string(tag(Seen::entry_hook)) +
                                 "\n"
                                 "        move $t1, $a0\n"
                                 "        jal note\n"
                                 "        move $t2, $zero\n"
                                 "        lw $ra, 20($sp)\n"
                                 "        jr $ra\n"
                                 "        addiu $sp, $sp, 24\n") +
        function("on_return", "        addiu $sp, $sp, -32\n"
                              "        sw $ra, 28($sp)\n"
                              "        sw $a0, 24($sp)\n"
                              "        jal recomphook_get_return_s32\n"
                              "        nop\n"
                              "        sw $v0, 20($sp)\n"
                              "        li $t0, " + std::to_string(tag(Seen::return_hook)) +
                                  "\n"
                                  "        lw $t1, 24($sp)\n"
                                  "        jal note\n"
                                  "        move $t2, $v0\n"
                                  "        jal announce\n"
                                  "        lw $a0, 20($sp)\n"
                                  "        lw $ra, 28($sp)\n"
                                  "        jr $ra\n"
                                  "        addiu $sp, $sp, 32\n") +
        function("on_announced", "        addiu $sp, $sp, -24\n"
                                 "        sw $ra, 20($sp)\n"
                                 "        li $t0, " + std::to_string(tag(Seen::event)) +
                                     "\n"
                                     "        move $t1, $a0\n"
                                     "        jal note\n"
                                     "        move $t2, $a1\n"
                                     "        lw $ra, 20($sp)\n"
                                     "        jr $ra\n"
                                     "        addiu $sp, $sp, 24\n");
    const std::string swap_rule =
        assembly_head + note_function() +
        function("bind_replacement", "        addiu $sp, $sp, -40\n"
                                     "        sw $ra, 28($sp)\n"
                                     "        sw $a0, 32($sp)\n"
                                     "        sw $a1, 36($sp)\n"
                                     "        li $t0, " + std::to_string(tag(Seen::replacement)) +
                                         "\n"
                                         "        move $t1, $a0\n"
                                         "        jal note\n"
                                         "        move $t2, $a1\n"
                                         "        lw $a0, 32($sp)\n"
                                         "        lw $t0, 12($a0)\n"
                                         "        bne $t0, $zero, 1f\n"
                                         "        lw $a1, 36($sp)\n"
                                         "        lw $t1, 4($a1)\n"
                                         "        sw $t1, 12($a0)\n"
                                         "        li $t2, 1\n"
                                         "        sw $t2, 0($a1)\n"
                                         "        jal gfx_frame_of_task\n"
                                         "        sw $t1, 24($sp)\n"
                                         "        beq $v0, $zero, 1f\n"
                                         "        move $a0, $v0\n"
                                         "        jal patch_color_images\n"
                                         "        lw $a1, 24($sp)\n"
                                         "1:      lw $ra, 28($sp)\n"
                                         "        jr $ra\n"
                                         "        addiu $sp, $sp, 40\n") +
        function("frame_number", "        addiu $sp, $sp, -24\n"
                                 "        sw $ra, 20($sp)\n"
                                 "        sw $a0, 16($sp)\n"
                                 "        li $t0, " + std::to_string(tag(Seen::export_call)) +
                                     "\n"
                                     "        move $t1, $a0\n"
                                     "        jal note\n"
                                     "        move $t2, $zero\n"
                                     "        lw $a0, 16($sp)\n"
                                     "        li $t0, " + hex(ram::gfx_frame_0) +
                                     "\n"
                                     "        beq $a0, $t0, 1f\n"
                                     "        move $v0, $zero\n"
                                     "        li $t0, " + hex(ram::gfx_frame_1) +
                                     "\n"
                                     "        beq $a0, $t0, 1f\n"
                                     "        li $v0, 1\n"
                                     "        li $v0, -1\n"
                                     "1:      lw $ra, 20($sp)\n"
                                     "        jr $ra\n"
                                     "        addiu $sp, $sp, 24\n");
    const std::string announcer = assembly_head + function("announce", "        addiu $sp, $sp, -24\n"
                                                                       "        sw $ra, 20($sp)\n"
                                                                       "        jal frame_number\n"
                                                                       "        sw $a0, 16($sp)\n"
                                                                       "        lw $a0, 16($sp)\n"
                                                                       "        jal frame_announced\n"
                                                                       "        move $a1, $v0\n"
                                                                       "        lw $ra, 20($sp)\n"
                                                                       "        jr $ra\n"
                                                                       "        addiu $sp, $sp, 24\n");
    const std::string ram = R"("ram": {".text": 2164260864}, "link": true)";
    return {
        {"frame_watch", R"("dependencies": ["announcer"])", frame_watch,
         "{" + ram + R"(, "dependencies": ["*", "announcer"],
             "imports": [["recomphook_get_return_s32", "*"], ["announce", "announcer"]],
             "dependency_events": [["announcer", "frame_announced"]], "callbacks": [["on_announced", 0]],
             "hooks": [)" +
             at_routine("on_entry", fn::gfx_frame_of_task, 0) + ", " + at_routine("on_return", fn::gfx_frame_of_task, 1) +
             "]}"},
        {"swap_rule", "", swap_rule,
         "{" + ram + R"(, "dependencies": ["*"], "exports": ["frame_number"],
             "references": {"gfx_frame_of_task": )" +
             reference(fn::gfx_frame_of_task) + R"(, "patch_color_images": )" + reference(fn::patch_color_images) +
             R"(},
             "replacements": [)" +
             at_routine("bind_replacement", fn::bind_framebuffer, 0) + "]}"},
        {"announcer", R"("dependencies": ["swap_rule"])", announcer,
         "{" + ram + R"(, "dependencies": ["swap_rule"], "imports": [["frame_number", "swap_rule"]],
             "events": ["frame_announced"], "exports": ["announce"]})"},
    };
}

std::string manifest(const std::string& id, const std::string& fields) {
    return R"({"game_id": ")" + std::string(vlm::releases[0].mod_game_id) + R"(", "id": ")" + id +
           R"(", "display_name": ")" + id + R"(", "version": "1.0.0", "authors": ["T"],
              "minimum_recomp_version": "0.0.0")" +
           (fields.empty() ? "" : ", " + fields) + "}";
}

// The splash images' rectangles (section 13's data, which the boot reads from the cartridge when
// it loads the overlay, after the mods): each moved right by `shift`.
constexpr uint32_t patched_shift = 40;
std::vector<uint8_t> with_splash_shift(std::vector<uint8_t> rom, uint32_t shift) {
    const us::section_row& splash = us::section(13);
    for (const SplashImage& image : splash_images) {
        const uint32_t at = splash.rom_start + (image.tables[2] - splash.vram) + 4;
        const uint32_t x = image.x + shift;
        rom[at] = static_cast<uint8_t>(x >> 8);
        rom[at + 1] = static_cast<uint8_t>(x);
    }
    return rom;
}

recomp_func_t* native_of(recomp::fn_addr routine) {
    const recomp::CodeSection& main = us::code_sections()[us::main_segment];
    for (size_t i = 0; i < main.function_count; i++) {
        if (main.functions[i].offset == main_offset(routine)) {
            return main.functions[i].native_function;
        }
    }
    return nullptr;
}

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class GameBootMods : public GameBoot {
protected:
    void SetUp() override {
        GameBoot::SetUp();
        recomp::install_mod_service(recomp::mods::make_mod_service(context_));
        rom_ = image();
        std::filesystem::create_directories(data_ / "mods");
    }
    void TearDown() override {
        recomp::install_mod_service(nullptr);
        GameBoot::TearDown();
    }

    void add_code_mods() {
        for (const CodeMod& m : code_mods()) {
            const std::filesystem::path folder = data_ / ("src_" + m.id);
            std::filesystem::remove_all(folder);
            support::write_code_mod(folder, m.source, m.description);
            ASSERT_TRUE(support::write_file(folder / "mod.json",
                                            support_bytes(manifest(m.id, m.manifest_fields))));
            support::zip_folder(folder, data_ / "mods" / (m.id + ".nrm"));
        }
    }
    void add_files_mod(const std::string& id, std::map<std::string, std::string> files, const std::string& fields = "") {
        files["mod.json"] = manifest(id, fields);
        support::zip_files(data_ / ("src_" + id), data_ / "mods" / (id + ".nrm"), files);
    }
    void remove_mods() {
        std::filesystem::remove_all(data_ / "mods");
        std::filesystem::create_directories(data_ / "mods");
    }
    static std::vector<uint8_t> support_bytes(const std::string& s) { return {s.begin(), s.end()}; }

    void start_logged(Boot& boot, const std::vector<const char*>& options = {}) {
        renderer_ = std::make_unique<support::Log>();
        support::renderer_script().log = renderer_.get();
        start(boot, rom_, options);
    }

    recomp::mods::ModContext context_;
    std::vector<uint8_t> rom_;
};

// The boot reached the splash of section 13 through its usual scenes.
void expect_splash(const Boot& boot) {
    ASSERT_TRUE(boot.errors.empty()) << boot.errors.front();
    EXPECT_EQ(boot.exits, 1);
    ASSERT_GE(boot.kernel_scenes.size(), static_cast<size_t>(sequences_wanted));
    EXPECT_EQ(std::vector<uint8_t>(boot.kernel_scenes.begin(), boot.kernel_scenes.begin() + 6),
              (std::vector<uint8_t>{0, 0, 0, 1, 11, 2}));
    EXPECT_GT(boot.splash_lists, 0);
}

// Each call the mods see, in the order the rules of the mods give: the replacement's own note,
// then (when the task had no buffer yet) the hooked routine's entry and return with the frame of
// the task, the export announcer calls and the event frame_watch handles; a finished frame's swap
// reaches the hooked routine without the replacement. Returns how many replacement calls led to
// the hooked routine.
int check_notes(const std::vector<ModNote>& notes) {
    const uint32_t slots[] = {ram::framebuffer_slots, ram::framebuffer_slots + 8, ram::framebuffer_slots + 16};
    int bound = 0;
    size_t i = 0;
    auto expect_next = [&](const ModNote& expected) {
        if (i < notes.size()) { // the log may be full mid-call
            EXPECT_EQ(notes[i], expected) << "note " << i;
            i++;
        }
    };
    while (i < notes.size()) {
        const ModNote first = notes[i];
        uint32_t task = first.first;
        EXPECT_TRUE(task == ram::gfx_task_0 || task == ram::gfx_task_1) << "note " << i << " task " << std::hex << task;
        if (first.what == Seen::replacement) {
            // No free slot (0) reaches the routine only for a task that has its buffer already.
            EXPECT_TRUE(first.second == 0 ||
                        std::find(std::begin(slots), std::end(slots), first.second) != std::end(slots))
                << "note " << i;
            i++;
            if (i == notes.size() || notes[i].what != Seen::entry_hook || notes[i].first != task) {
                continue; // the task had its buffer already; what follows is a finished frame's swap
            }
            bound++;
        }
        const uint32_t frame = frame_of_task(task);
        expect_next({Seen::entry_hook, task, 0});
        expect_next({Seen::return_hook, task, frame});
        expect_next({Seen::export_call, frame, 0});
        expect_next({Seen::event, frame, frame == ram::gfx_frame_0 ? 0u : 1u});
    }
    return bound;
}

TEST_F(GameBootMods, HooksAReplacementAndAnEventRunInTheBootAndGoAwayWithTheMods) {
    add_code_mods();
    std::vector<uint8_t> patched = with_splash_shift(rom_, patched_shift);
    add_files_mod("origin_patch", {{"patch.bps", text(bps_tool::encode(rom_, patched))}});
    add_files_mod("cup", {}, R"("custom_gamemode": true)");
    recomp_func_t* const changed[] = {native_of(fn::gfx_frame_of_task), native_of(fn::bind_framebuffer)};
    std::vector<std::pair<recomp_func_t*, EntryBytes>> originals;
    for (recomp_func_t* f : changed) {
        ASSERT_NE(f, nullptr);
        originals.emplace_back(f, entry_bytes(f));
    }

    // The custom game mode is listed when the option has no value, and nothing boots.
    {
        Boot boot;
        boot.quit_when_idle = true;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        start_logged(boot, {"--game-mode"});
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("No argument was specified for the game mode. Possible options are:\n\"cup\" (cup)\n"),
                  std::string::npos)
            << err;
        EXPECT_TRUE(boot.threads.empty());
    }

    for (int run = 0; run < 3; run++) {
        const bool with_mods = run != 1;
        SCOPED_TRACE(with_mods ? "start with mods, run " + std::to_string(run) : "start without mods");
        if (run == 1) {
            remove_mods();
        } else if (run == 2) {
            add_code_mods();
            add_files_mod("origin_patch", {{"patch.bps", text(bps_tool::encode(rom_, patched))}});
            add_files_mod("cup", {}, R"("custom_gamemode": true)");
        }
        Boot boot;
        if (!with_mods) {
            boot.untouched_entries = originals;
        }
        testing::internal::CaptureStdout();
        start_logged(boot, with_mods ? std::vector<const char*>{"--game-mode", "cup"} : std::vector<const char*>{});
        const std::string out = testing::internal::GetCapturedStdout();
        SCOPED_TRACE(out);
        expect_splash(boot);
        if (with_mods) {
            for (const char* id : {"frame_watch", "swap_rule", "announcer", "origin_patch", "cup"}) {
                EXPECT_NE(out.find(std::string("Loading mod ") + id + "\n"), std::string::npos) << out;
            }
            EXPECT_EQ(context_.get_latest_game_mode(), "cup");
            ASSERT_FALSE(boot.mod_notes.empty());
            EXPECT_GT(check_notes(boot.mod_notes), 0);
            // Both frames' tasks came through the replacement, and a finished frame's swap
            // reached the hook alone.
            EXPECT_EQ(boot.mod_notes.front().what, Seen::replacement);
            EXPECT_NE(std::find_if(boot.mod_notes.begin() + 1, boot.mod_notes.end(),
                                   [&](const ModNote& n) {
                                       return n.what == Seen::entry_hook;
                                   }),
                      boot.mod_notes.end());
        } else {
            EXPECT_TRUE(boot.mod_notes.empty());
            EXPECT_TRUE(boot.entries_untouched);
        }
        // The splash drew its rectangles where the (patched) cartridge placed them.
        std::set<uint32_t> expected_x;
        for (const SplashImage& image : splash_images) {
            expected_x.insert(image.x + (with_mods ? patched_shift : 0));
        }
        ASSERT_FALSE(boot.rectangle_x.empty());
        for (const uint32_t x : boot.rectangle_x) {
            EXPECT_EQ(expected_x.count(x), 1u) << x;
        }
        // Once the run is over, every entry the mods changed holds its own code again.
        for (const auto& [function, bytes] : originals) {
            EXPECT_EQ(entry_bytes(function), bytes);
        }
    }
}

TEST_F(GameBootMods, APatchForAnotherImageStopsTheStartAndLeavesTheStoredImage) {
    std::vector<uint8_t> other = rom_;
    other.resize(other.size() + 4);
    add_files_mod("foreign_patch", {{"patch.bps", text(bps_tool::encode(other, with_splash_shift(other, patched_shift)))}});
    Boot boot;
    testing::internal::CaptureStdout();
    start_logged(boot);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(boot.errors.size(), 1u);
    EXPECT_EQ(boot.errors[0], "Error loading mods:\n\nforeign_patch: Invalid ROM patch\n");
    EXPECT_TRUE(boot.threads.empty());
    const recomp::GameEntry release = vlm::game_entry(vlm::releases[0]);
    EXPECT_EQ(support::read_file(data_ / recomp::stored_rom_name(release)), rom_);
}

} // namespace
