// The sample DMA cache: 48 buffers of 2048 bytes hold recently read stretches of the sound banks'
// sample data, which stays in ROM. The synthesis library asks for sample bytes while it builds a
// frame; a miss starts a cartridge read that lands before the frame's task runs.
#include "us_sound/routines.hpp"

#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/os_records.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::sound {
namespace {

struct dma_buffer : record_view<dma_buffer> {
    static constexpr uint32_t size = 0x14;
    using record_view::record_view;

    mem_ref<uint32_t> next() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> prev() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> rom_start() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> last_frame() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> buffer() const { return field<uint32_t, 0x10>(); }
};

constexpr uint32_t buffer_bytes = 2048;
constexpr uint32_t buffer_count = 48;
constexpr uint32_t io_message_stride = 24;
constexpr uint32_t frames_kept = 3;
constexpr uint8_t dma_priority = 1;

// Walks a list of buffers; a list longer than the pool is corrupt.
template <typename Visit>
void walk(const routine& r, uint32_t head, Visit visit) {
    uint32_t steps = 0;
    for (uint32_t at = head; at != 0;) {
        if (++steps > buffer_count) {
            r.fatal("the sample buffer list at 0x%08X does not end\n", head);
        }
        const auto b = r.view<dma_buffer>(at);
        const uint32_t next = b.next().get();
        if (!visit(b)) {
            return;
        }
        at = next;
    }
}

// With the free list empty: the least recently used buffer that this frame has not used, taken
// out of the used list; 0 when every buffer served this frame.
uint32_t reclaim(const routine& r, uint32_t frame) {
    uint32_t victim = 0, oldest = 0;
    walk(r, ram::dma_used_head(r.rdram()), [&](const dma_buffer& b) {
        const uint32_t last = b.last_frame().get();
        if (last != frame && (victim == 0 || frame - last > frame - oldest)) {
            victim = b.addr();
            oldest = last;
        }
        return true;
    });
    if (victim != 0) {
        if (ram::dma_used_head(r.rdram()) == victim) {
            ram::dma_used_head(r.rdram()) = r.view<dma_buffer>(victim).next().get();
        }
        r.call(os::fn::synth_unlink, victim);
    }
    return victim;
}

void sample_dma_new(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sample_dma_new);
    const uint32_t state_word = r.arg<uint32_t>();
    if (ram::dma_pool_ready(rdram) == 0) {
        ram::dma_used_head(rdram) = 0;
        ram::dma_free_head(rdram) = ram::dma_buffers;
        ram::dma_pool_ready(rdram) = 1;
    }
    r.span<uint32_t>(state_word, 1)[0] = ram::dma_pool;
    r.ret(fn::sample_dma.addr.vram);
}

void sample_dma(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sample_dma);
    const auto [address, length, state] = r.args<uint32_t, uint32_t, uint32_t>();
    (void)state;
    // A miss reads 2048 bytes from the even address at or below the request.
    if (uint64_t{length} + (address & 1) > buffer_bytes) {
        r.fatal("a request of %u bytes at ROM 0x%08X is longer than one buffer holds\n", length, address);
    }
    const uint32_t frame = ram::audio_frame_count(rdram);
    uint32_t hit = 0, before = 0;
    walk(r, ram::dma_used_head(rdram), [&, address = address, length = length](const dma_buffer& b) {
        const uint32_t start = b.rom_start().get();
        if (start > address) {
            return false;
        }
        if (uint64_t{start} + buffer_bytes >= uint64_t{address} + length) {
            hit = b.addr();
            return false;
        }
        before = b.addr();
        return true;
    });
    if (hit != 0) {
        const auto b = r.view<dma_buffer>(hit);
        b.last_frame() = frame;
        r.ret(r.call(os::fn::osVirtualToPhysical, b.buffer().get() + address - b.rom_start().get()));
        return;
    }

    uint32_t taken = ram::dma_free_head(rdram);
    if (taken != 0) {
        ram::dma_free_head(rdram) = r.view<dma_buffer>(taken).next().get();
        r.call(os::fn::synth_unlink, taken);
    } else {
        // The pool ran dry: reuse a buffer this frame has not used. When every one served this
        // frame, the oldest answers without a read, so a frame never starts more transfers than
        // it has I/O messages.
        taken = reclaim(r, frame);
        if (taken == 0) {
            r.ret(r.call(os::fn::osVirtualToPhysical, r.view<dma_buffer>(ram::dma_used_head(rdram)).buffer().get()));
            return;
        }
        // Taking the buffer out may have emptied the stretch before the request: find it again.
        before = 0;
        walk(r, ram::dma_used_head(rdram), [&, address = address](const dma_buffer& b) {
            if (b.rom_start().get() > address) {
                return false;
            }
            before = b.addr();
            return true;
        });
    }
    const auto b = r.view<dma_buffer>(taken);
    if (before != 0) {
        r.call(os::fn::synth_link, taken, before);
    } else {
        const uint32_t head = ram::dma_used_head(rdram);
        b.next() = head;
        b.prev() = 0;
        if (head != 0) {
            r.view<dma_buffer>(head).prev() = taken;
        }
        ram::dma_used_head(rdram) = taken;
    }
    b.rom_start() = address & ~1u;
    b.last_frame() = frame;

    const uint32_t index = ram::frame_dma_count(rdram);
    const uint32_t message_addr = ram::dma_io_messages + io_message_stride * index;
    const auto message = r.view<io_message>(message_addr);
    message.priority() = dma_priority;
    message.reply_queue() = ram::dma_queue;
    message.ram_address() = b.buffer().get();
    message.device_address() = address & ~1u;
    message.size_bytes() = buffer_bytes;
    ram::frame_dma_count(rdram) = index + 1;
    r.call(os::fn::osEPiStartDma, ram::sample_cart_handle(rdram).get(), message_addr, os_read);
    r.ret(r.call(os::fn::osVirtualToPhysical, b.buffer().get()) + (address & 1));
}

void clear_sample_dma(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_sample_dma);
    for (uint32_t i = 0, n = ram::frame_dma_count(rdram); i < n; i++) {
        r.call(os::fn::osRecvMesg, ram::dma_queue, 0u, os_mesg_noblock);
    }
    const uint32_t frame = ram::audio_frame_count(rdram);
    walk(r, ram::dma_used_head(rdram), [&](const dma_buffer& b) {
        if (b.last_frame().get() + frames_kept < frame) {
            if (ram::dma_used_head(rdram) == b.addr()) {
                ram::dma_used_head(rdram) = b.next().get();
            }
            r.call(os::fn::synth_unlink, b.addr());
            const uint32_t free_head = ram::dma_free_head(rdram);
            if (free_head == 0) {
                // Its links still name its old neighbours in the used list: a free list that
                // followed them would hand out buffers in use.
                b.next() = 0;
                b.prev() = 0;
                ram::dma_free_head(rdram) = b.addr();
            } else {
                r.call(os::fn::synth_link, b.addr(), free_head);
            }
        }
        return true;
    });
    ram::frame_dma_count(rdram) = 0;
    ram::audio_frame_count(rdram) += 1u;
}

} // namespace

routine_table sample_dma_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(sample_dma),
        US_ROUTINE(sample_dma_new),
        US_ROUTINE(clear_sample_dma),
    };
    return {main_segment, table};
}

} // namespace us::sound
