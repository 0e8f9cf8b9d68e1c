// The audio manager: brings the synthesis library and the audio interface into service at boot
// and runs the audio thread, which on every retrace hands the last frame's samples to the audio
// interface, has the synthesizer build the next frame's command list and sends it as an audio
// task.
#include "us_sound/routines.hpp"

#include "consolelib/synth.hpp"
#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/numbers.hpp"
#include "us_common/os_records.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::sound {
namespace {

namespace cfg = consolelib::synth_config;

// The audio manager configuration `init_sound_system` builds next to the synthesizer's.
struct manager_config : record_view<manager_config> {
    static constexpr uint32_t size = 0x0C;
    using record_view::record_view;

    // The rate asked for. create_audio_manager passes it to the audio interface and works on with
    // the rate it gets back.
    mem_ref<uint32_t> output_rate() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> frames_per_field() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> max_commands() const { return field<uint32_t, 0x08>(); }
};

struct synth_config : record_view<synth_config> {
    // Size and offsets come from the synthesis library's own constants, so the record built here
    // matches what synth_init reads.
    static constexpr uint32_t size = cfg::size;
    using record_view::record_view;

    mem_ref<uint32_t> max_virtual_voices() const { return field<uint32_t, cfg::max_virtual_voices>(); }
    mem_ref<uint32_t> max_physical_voices() const { return field<uint32_t, cfg::max_physical_voices>(); }
    mem_ref<uint32_t> max_updates() const { return field<uint32_t, cfg::max_updates>(); }
    mem_ref<uint32_t> dma_factory() const { return field<uint32_t, cfg::dma_factory>(); }
    mem_ref<uint32_t> heap() const { return field<uint32_t, cfg::heap>(); }
    mem_ref<uint32_t> output_rate() const { return field<uint32_t, cfg::output_rate>(); }
    mem_ref<uint8_t> effect_type() const { return field<uint8_t, cfg::effect_type>(); }
    mem_ref<uint32_t> effect_table() const { return field<uint32_t, cfg::effect_table>(); }
};

// One frame's samples and the scheduler task that makes them (the console SDK scheduler's task,
// whose OS task record at +0x10 the audio microcode receives).
struct audio_info : record_view<audio_info> {
    static constexpr uint32_t size = 0x68;
    // The scheduler is sent the address info + 0x08, and the OS task record inside begins at 0x08
    // + 0x10 = 0x18, where task_type lies.
    static constexpr uint32_t task_offset = 0x08;
    // The completion message is part of the info: a type halfword at 0x60 and the info's own
    // address at 0x64, four bytes further on.
    static constexpr uint32_t done_message_offset = 0x60;
    using record_view::record_view;

    mem_ref<uint32_t> sample_buffer() const { return field<uint32_t, 0x00>(); }
    // Counts stereo pairs of 16-bit samples, 4 bytes each, so byte lengths are 4 times this value.
    mem_ref<int16_t> pairs() const { return field<int16_t, 0x04>(); }
    mem_ref<uint32_t> task_next() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> task_scheduler_flags() const { return field<uint32_t, 0x10>(); }
    mem_ref<uint32_t> task_type() const { return field<uint32_t, 0x18>(); }
    mem_ref<uint32_t> task_flags() const { return field<uint32_t, 0x1C>(); }
    mem_ref<uint32_t> task_boot() const { return field<uint32_t, 0x20>(); }
    mem_ref<uint32_t> task_boot_size() const { return field<uint32_t, 0x24>(); }
    mem_ref<uint32_t> task_ucode() const { return field<uint32_t, 0x28>(); }
    mem_ref<uint32_t> task_ucode_data() const { return field<uint32_t, 0x30>(); }
    mem_ref<uint32_t> task_ucode_data_size() const { return field<uint32_t, 0x34>(); }
    mem_ref<uint32_t> task_data() const { return field<uint32_t, 0x48>(); }
    mem_ref<uint32_t> task_data_size() const { return field<uint32_t, 0x4C>(); }
    mem_ref<uint32_t> task_yield() const { return field<uint32_t, 0x50>(); }
    mem_ref<uint32_t> task_yield_size() const { return field<uint32_t, 0x54>(); }
    mem_ref<uint32_t> task_reply_queue() const { return field<uint32_t, 0x58>(); }
    mem_ref<uint32_t> task_reply_message() const { return field<uint32_t, 0x5C>(); }
    mem_ref<uint16_t> done_type() const { return field<uint16_t, 0x60>(); }
    mem_ref<uint32_t> done_info() const { return field<uint32_t, 0x64>(); }
};

constexpr uint32_t audio_thread_id = 3;
constexpr uint32_t audio_priority = 40;
constexpr uint32_t audio_priority_low = 12;
constexpr uint32_t queue_messages = 64;
constexpr uint32_t dma_buffer_count = 48;
constexpr uint32_t dma_buffer_stride = 0x14;
constexpr uint32_t dma_buffer_bytes = 2048;
constexpr uint32_t resident_banks = 4;
constexpr uint32_t frame_slack = 176; // max_frame_size - frame_size: what a frame may add to catch up
// The infos are used in turn, so the frame being built does not write over the samples that were
// just handed to the audio interface.
constexpr uint32_t info_count = 3;

constexpr uint16_t message_retrace = 1;
constexpr uint16_t message_task_done = 2;
constexpr uint16_t message_quit = 32;
constexpr uint32_t scheduler_needs_sp = 2;
constexpr uint32_t task_type_audio = 2;
constexpr uint32_t boot_code_size = 208;
constexpr uint32_t microcode = 0x8006B770;
constexpr uint32_t microcode_data = 0x8009D110;
constexpr uint32_t microcode_data_size = 2048;
constexpr uint8_t custom_effect = cfg::custom_effect;
// The interrupt mask the OS uses for "all masked".
constexpr uint32_t interrupts_masked = 1;
constexpr uint32_t scheduler_b_clients = 0xBA8;
// Start is reported once, before the thread's loop. Begin and end enclose the building of each
// frame.
constexpr uint32_t audio_step_start = 0, audio_step_begin = 1, audio_step_end = 2;

// Every buffer of the audio manager comes from here, as one element of the given size. This file
// gives none of them back.
uint32_t heap_alloc(const routine& r, uint32_t heap, uint32_t bytes) {
    return r.call(os::fn::synth_heap_alloc, 0u, 0u, heap, 1u, bytes);
}

void load_sound_rom_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_sound_rom_block);
    const auto [rom, ram_address, count] = r.args<uint32_t, uint32_t, uint32_t>();
    r.call(kernel::fn::dma_rom_to_ram, rom, ram_address, count);
}

void set_thread_priority(const routine& r, uint32_t priority) {
    r.call(os::fn::osSetThreadPri, ram::audio_thread, priority);
}
void set_audio_thread_priority(uint8_t* rdram, recomp_context* ctx) {
    set_thread_priority(routine(rdram, ctx, fn::set_audio_thread_priority), audio_priority);
}
// Has the same effect as set_audio_thread_priority: both set 40, the priority the thread is
// created with. Only the low variant, 12, differs.
void set_audio_thread_priority_normal(uint8_t* rdram, recomp_context* ctx) {
    set_thread_priority(routine(rdram, ctx, fn::set_audio_thread_priority_normal), audio_priority);
}
void set_audio_thread_priority_low(uint8_t* rdram, recomp_context* ctx) {
    set_thread_priority(routine(rdram, ctx, fn::set_audio_thread_priority_low), audio_priority_low);
}

// Puts a client at the head of the scheduler's second list. The client is two words, the next
// client and its message queue. The list keeps the address, so the memory must stay valid while
// the client is on it.
void add_scheduler_client_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_scheduler_client_b);
    const auto [scheduler, client, queue] = r.args<uint32_t, uint32_t, uint32_t>();
    // With interrupts masked, nothing can switch in while the list is half changed.
    const uint32_t mask = r.call(os::fn::osSetIntMask, interrupts_masked);
    const auto client_words = r.span<uint32_t>(client, 2);
    const auto head = r.span<uint32_t>(scheduler + scheduler_b_clients, 1);
    client_words[1] = queue;
    // The client takes over the old head before it becomes the head itself; the other way round,
    // the rest of the list would be lost.
    client_words[0] = head[0].get();
    head[0] = client;
    // Puts back the mask found on entry rather than a fixed one, so a caller that had interrupts
    // masked keeps them so.
    r.call(os::fn::osSetIntMask, mask);
}

void get_scheduler_queue_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_scheduler_queue_b);
    // Gives the address 4 bytes into the scheduler, not the word stored there.
    r.ret(r.arg<uint32_t>() + 4);
}

// Sets the output rate, derives the frame sizes, starts the synthesizer, allocates the buffers and
// only then starts the audio thread. The heap named in the configuration must already be
// initialised, because everything is allocated from it.
void create_audio_manager(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_audio_manager);
    const auto [c, priority, m] = r.args<synth_config, uint32_t, manager_config>();
    ram::sample_cart_handle(rdram) = r.call(os::fn::osCartRomInit);
    // Filled in before synth_init, which takes the configuration as it then stands.
    c.dma_factory() = fn::sample_dma_new.addr.vram;
    // The hardware divides a clock by a whole number, so the real rate can differ from the one
    // asked for. The returned rate is what the synthesizer and the frame size must use.
    const uint32_t rate = r.call(os::fn::osAiSetFrequency, m.output_rate().get());
    c.output_rate() = rate;

    // The game multiplies by this single-precision sixtieth rather than dividing by 60.
    const float exact = static_cast<float>(static_cast<int32_t>(m.frames_per_field().get())) *
                        static_cast<float>(static_cast<int32_t>(rate)) * 0.016666668f;
    uint32_t size = static_cast<uint32_t>(trunc_w(exact));
    // Rounds a fraction up, so that a frame is never shorter than the time it has to cover.
    if (static_cast<float>(static_cast<int32_t>(size)) < exact) {
        size += 1;
    }
    // Rounds up to a multiple of 16. At 44100 a field needs about 735 pairs, which gives a size of
    // 736, a minimum of 720 and a maximum of 912.
    if (size % 16 != 0) {
        size = (size & ~15u) + 16;
    }
    ram::frame_size(rdram) = size;
    ram::min_frame_size(rdram) = size - 16;
    ram::max_frame_size(rdram) = size + frame_slack;

    r.call(os::fn::synth_init, ram::synth_globals, c.addr());

    const uint32_t heap = c.heap().get();
    for (uint32_t i = 0; i < dma_buffer_count; i++) {
        const uint32_t record = ram::dma_buffers + dma_buffer_stride * i;
        if (i > 0) {
            // Each record is linked behind the one before it, forming one chain in array order.
            // Record 0 has no predecessor and is not linked.
            r.call(os::fn::synth_link, record, record - dma_buffer_stride);
        }
        // The last word of the 0x14-byte record holds the address of its 2048-byte buffer.
        r.span<uint32_t>(record + 0x10, 1)[0] = heap_alloc(r, heap, dma_buffer_bytes);
    }
    const auto lists = r.span<uint32_t>(ram::command_lists, 2);
    for (uint32_t i = 0; i < 2; i++) {
        // A command takes 8 bytes, so 4096 commands need 32768 bytes a list. There are two lists,
        // used alternately by handle_audio_frame.
        lists[i] = heap_alloc(r, heap, m.max_commands().get() * 8);
    }
    const auto infos = r.span<uint32_t>(ram::audio_infos, info_count);
    for (uint32_t i = 0; i < info_count; i++) {
        const uint32_t at = heap_alloc(r, heap, audio_info::size);
        infos[i] = at;
        const auto info = r.view<audio_info>(at);
        info.done_type() = message_task_done;
        // The info points to itself, so whoever receives the completion message can find the info
        // again. Type and address never change, so they are set once here.
        info.done_info() = at;
        // Sized for the longest frame the sizing formula can give: a maximum of 912 pairs takes
        // 3648 bytes.
        info.sample_buffer() = heap_alloc(r, heap, 4 * ram::max_frame_size(rdram));
    }

    // The queues have to exist before the thread starts, since it waits on the frame queue and
    // later on the reply queue.
    r.call(os::fn::osCreateMesgQueue, ram::reply_queue, ram::reply_queue_buffer, queue_messages);
    r.call(os::fn::osCreateMesgQueue, ram::frame_queue, ram::frame_queue_buffer, queue_messages);
    r.call(os::fn::osCreateMesgQueue, ram::dma_queue, ram::dma_queue_buffer, queue_messages);
    r.call(os::fn::osCreateThread, ram::audio_thread, audio_thread_id, fn::run_audio_thread.addr.vram, 0u,
           ram::audio_thread_stack_top, priority);
    // Comes last because the new thread may run at once if its priority is higher than the
    // caller's.
    r.call(os::fn::osStartThread, ram::audio_thread);
}

void init_sound_system(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_sound_system);
    // The game spins through an empty loop of 0x100000 rounds before and after; nothing here
    // depends on that time.
    r.call(os::fn::synth_heap_init, ram::synth_heap_record, ram::synth_heap_base, ram::synth_heap_length);

    const auto files = r.span<uint32_t>(ram::bank_files, ram::bank_count);
    const auto starts = r.span<uint32_t>(ram::bank_rom_starts, ram::bank_count);
    const auto ends = r.span<uint32_t>(ram::bank_rom_ends, ram::bank_count);
    const auto sample_tables = r.span<uint32_t>(ram::bank_sample_tables, ram::bank_count);
    // The resident banks are packed one after another from here: with lengths 0x1000 and 0x800,
    // the third bank starts 0x1800 bytes into the area.
    uint32_t next = ram::resident_bank_area;
    for (uint32_t b = 0; b < resident_banks; b++) {
        const uint32_t start = starts[b], end = ends[b];
        const uint32_t length = end - start;
        // The resident banks fill the area up to the heap record; a table that says otherwise
        // would overwrite it.
        if (end < start || length > ram::synth_heap_record - next) {
            r.fatal("bank %u runs from ROM 0x%08X to 0x%08X, more than the %u bytes left for resident banks\n", b,
                    start, end, ram::synth_heap_record - next);
        }
        files[b] = next;
        r.call(os::fn::bzero, next, length);
        r.call(fn::load_sound_rom_block, start, next, length);
        next += length;
    }
    // A separate pass after loading, because the call works on the bank file in memory and pairs
    // it with its sample table.
    for (uint32_t b = 0; b < resident_banks; b++) {
        r.call(os::fn::synth_bank_file_new, files[b].get(), sample_tables[b].get());
    }

    // Both configurations share one stack frame, the manager's right behind the synthesizer's.
    // They are gone when this routine returns; the audio thread is started with argument 0 and
    // does not use them.
    recomp::StackFrame frame(ctx, synth_config::size + manager_config::size);
    const uint32_t c_addr = frame.addr(0), m_addr = frame.addr(synth_config::size);
    // The DMA factory and the output rate are not set here. create_audio_manager fills them in
    // before it starts the synthesizer.
    const auto c = r.view<synth_config>(c_addr);
    c.max_virtual_voices() = 16u;
    c.max_physical_voices() = 16u;
    c.max_updates() = 160u;
    c.heap() = ram::synth_heap_record;
    c.effect_type() = custom_effect;
    c.effect_table() = ram::effect_table;
    const auto m = r.view<manager_config>(m_addr);
    m.output_rate() = 44100u;
    m.frames_per_field() = 1u;
    m.max_commands() = 4096u;
    r.call(fn::create_audio_manager, c_addr, audio_priority, m_addr);
    // Follows the audio manager, so the synthesizer is already running when the player is set up.
    r.call(fn::init_sound_player, ram::sound_player);
    r.ret(1);
}

// Hands over the previous frame's samples, if there are any, sizes the new frame and sends its
// task. Returns 1 if a task was sent and 0 if not, and the caller waits for a reply only after a
// 1.
void handle_audio_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_audio_frame);
    const auto [info, last] = r.args<audio_info, uint32_t>();
    r.call(fn::clear_sample_dma);
    // The command list is run by the signal processor, which needs a physical address for its
    // output.
    const uint32_t buffer = r.call(os::fn::osVirtualToPhysical, info.sample_buffer().get());
    // Zero until a first task has finished, so the first frame has nothing to play.
    if (last != 0) {
        const auto done = r.view<audio_info>(last);
        r.call(os::fn::osAiSetNextBuffer, done.sample_buffer().get(), 4 * static_cast<int32_t>(done.pairs().get()));
    }
    const uint32_t pending = r.call(os::fn::osAiGetLength);
    // Pending bytes become pairs, and what is still queued is taken off the size. With a size of
    // 736 and 400 bytes pending this is 736 - 100 + 176 = 812, cut to 800. With nothing pending it
    // is 912, exactly what the buffer holds.
    const uint32_t asked = ((ram::frame_size(rdram) & 0xFFFF) - pending / 4 + frame_slack) & 0xFFF0;
    info.pairs() = static_cast<int16_t>(asked);
    // Catches a long queue: 800 pending bytes give 704, which is raised to 720. If more is pending
    // than size and slack together, the halfword reads as negative and is raised too.
    if (info.pairs().get() < static_cast<int32_t>(ram::min_frame_size(rdram).get())) {
        info.pairs() = static_cast<int16_t>(ram::min_frame_size(rdram).get());
    }
    // The interface's fill is the host's: during an online match the shell sizes the frame so
    // both peers step the sound driver alike (without a hook the size stays).
    ctx->r4 = recomp::sext64(static_cast<uint32_t>(info.pairs().get()));
    ctx->r5 = recomp::sext64(ram::audio_frame_count(rdram).get());
    // The result register starts out as the proposed size, and a hook answers by overwriting it.
    ctx->r2 = ctx->r4;
    recomp::run_game_hook(recomp::GameHook::audio_frame_pairs, rdram, ctx);
    // The answer is not limited again, so a hook must stay within max_frame_size, for which the
    // sample buffer was allocated.
    info.pairs() = static_cast<int16_t>(ctx->r2);

    recomp::StackFrame frame(ctx, 8);
    const auto length = r.span<uint32_t>(frame.addr(0), 1);
    // Cleared first, since the synthesizer reports the list's length through this word and 0 is
    // the sign of an empty list.
    length[0] = 0;
    // Only the lowest bit of the index counts, so it selects list 0 or 1.
    const uint32_t list = r.span<uint32_t>(ram::command_lists, 2)[ram::command_list_index(rdram) & 1];
    const uint32_t end = r.call(os::fn::synth_audio_frame, list, frame.addr(0), buffer, static_cast<int32_t>(info.pairs().get()));
    // Without commands there is no task to send. The list index stays as it is and the next frame
    // builds in the same list.
    if (length[0] == 0) {
        r.ret(0);
        return;
    }
    info.task_next() = 0;
    info.task_scheduler_flags() = scheduler_needs_sp;
    info.task_type() = task_type_audio;
    info.task_flags() = 0;
    info.task_boot() = kernel::ram::boot_microcode_text;
    info.task_boot_size() = boot_code_size;
    info.task_ucode() = microcode;
    info.task_ucode_data() = microcode_data;
    info.task_ucode_data_size() = microcode_data_size;
    info.task_data() = list;
    // The returned end address gives the length in bytes, kept to whole 8-byte commands: 100
    // commands are 800 bytes.
    info.task_data_size() = (end - list) & ~7u;
    info.task_yield() = 0;
    info.task_yield_size() = 0;
    info.task_reply_queue() = ram::reply_queue;
    // On completion the scheduler posts this address to the reply queue, where run_audio_thread
    // picks it up.
    info.task_reply_message() = info.addr() + audio_info::done_message_offset;
    // What is sent is a pointer into the info, so the info must not be changed until the reply has
    // arrived.
    r.call(os::fn::osSendMesg, kernel::ram::scheduler_command_queue(rdram).get(), info.addr() + audio_info::task_offset,
           os_mesg_block);
    // Flipped only once a task is sent, so the next list is not built over the one just handed
    // out.
    ram::command_list_index(rdram) ^= 1u;
    r.ret(1);
}

void handle_audio_done(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_audio_done);
    // An underrun of the audio interface is not reported.
    r.call(os::fn::osAiGetLength);
}

// During an online match the shell runs each step after the same game frame on both peers, so
// the busy flags and cue totals that match code waits on read alike (without a hook, nothing).
void order_audio_step(uint8_t* rdram, recomp_context* ctx, uint32_t event) {
    ctx->r4 = event;
    recomp::run_game_hook(recomp::GameHook::audio_step, rdram, ctx);
}

// The audio thread's body. It handles one retrace at a time, building a frame and waiting for its
// task before it takes the next message, and it leaves the loop only on the quit message.
void run_audio_thread(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_audio_thread);
    order_audio_step(rdram, ctx, audio_step_start);
    // The scheduler keeps the client record for as long as the thread runs: it lives in this frame.
    recomp::StackFrame frame(ctx, 16);
    const uint32_t client = frame.addr(0), message = frame.addr(8);
    // From here on the scheduler posts its messages to the frame queue; without this the receive
    // below would wait for ever.
    r.call(kernel::fn::add_scheduler_client, kernel::ram::scheduler, client, ram::frame_queue);
    const auto received = r.span<uint32_t>(message, 1);
    uint32_t last = 0;
    for (;;) {
        r.call(os::fn::osRecvMesg, ram::frame_queue, message, os_mesg_block);
        // A message is the address of a record whose first halfword is its type.
        const uint16_t type = r.span<uint16_t>(received[0].get(), 1)[0];
        if (type == message_quit) {
            break;
        }
        if (type != message_retrace) {
            continue;
        }
        order_audio_step(rdram, ctx, audio_step_begin);
        // The frame count picks the info in rotation: count 7 gives 7 % 3 = info 1.
        const uint32_t info = r.span<uint32_t>(ram::audio_infos, info_count)[ram::audio_frame_count(rdram) % info_count];
        const uint32_t sent = r.call(fn::handle_audio_frame, info, last);
        // Reported once the list is built and sent, before the wait for the task to finish.
        order_audio_step(rdram, ctx, audio_step_end);
        if (sent != 0) {
            // Reuses the message word, which is fine because the retrace message's type has
            // already been read.
            r.call(os::fn::osRecvMesg, ram::reply_queue, message, os_mesg_block);
            // The word 4 bytes into the completion message is the info's own address, stored by
            // create_audio_manager.
            const uint32_t done = r.span<uint32_t>(received[0].get() + 4, 1)[0];
            r.call(fn::handle_audio_done, done);
            // The finished frame is played on the next retrace. If no task was sent, the earlier
            // info stays here and is handed over again.
            last = done;
        }
    }
    // Reached only through the quit message, when no further frame will be built.
    r.call(os::fn::synth_close, ram::synth_globals);
}

} // namespace

routine_table audio_manager_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_sound_rom_block),
        US_ROUTINE(add_scheduler_client_b),
        US_ROUTINE(get_scheduler_queue_b),
        US_ROUTINE(set_audio_thread_priority_low),
        US_ROUTINE(set_audio_thread_priority_normal),
        US_ROUTINE(set_audio_thread_priority),
        US_ROUTINE(create_audio_manager),
        US_ROUTINE(run_audio_thread),
        US_ROUTINE(handle_audio_frame),
        US_ROUTINE(handle_audio_done),
        US_ROUTINE(init_sound_system),
    };
    return {main_segment, table};
}

} // namespace us::sound
