// Animation data: the animation table, and a cache of key-frame indexes and decoded poses
// loaded from ROM on demand. Entries are found through a 100-bucket hash and recycled in
// least-recently-used order; their buffers come from the engine heap and only ever grow. Poses
// are decoded from packed 5-byte records, angles through the sine table.
#include "us_scene3d/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/anim_cache.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "anim_ids.hpp"
#include "stack_top.hpp"

namespace us::scene3d {
namespace {

// One allocation holds all the entries; the assertion below keeps 200 of them within 5000 bytes,
// so an entry may take at most 25 bytes.
constexpr uint32_t cache_block_bytes = 5000;
constexpr uint32_t full_cache_entries = 200;
constexpr uint32_t small_cache_entries = 10;
// The scene (state machine level 0) that runs with the small cache.
constexpr uint32_t small_cache_scene = 3;
// Floor for the size of an entry's buffer. Entries move between key indexes and poses, so a shared
// minimum lets a recycled buffer serve many later loads without growing.
constexpr uint32_t min_buffer_bytes = 492;
constexpr uint32_t record_bytes = 5;
// Entries in each half of the sine table. A 12-bit angle, 0 to 4095, is halved to an index of 0 to
// 2047.
constexpr uint32_t sine_entries = 2048;
constexpr uint32_t mode_scaled_vectors = 2;
// In mode 2 the first four records of a pose hold scaled vectors, even where their rotation flag
// is set.
constexpr uint32_t leading_vectors = 4;
constexpr uint32_t rotation_flag = 0x10;
static_assert(full_cache_entries * anim_cache_entry::size <= cache_block_bytes);

// Each property of the animations has its own array of anim_count items, so the id picks the same
// animation in every one of them.
template <typename T>
T anim_table(const routine& r, uint32_t table, uint32_t id) {
    return r.span<T>(table, ram::anim_count)[id];
}

void get_anim_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_count);
    r.ret(ram::anim_count);
}

void get_anim_last_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_last_frame);
    r.ret(uint32_t{anim_table<uint16_t>(r, ram::anim_last_frames, r.arg<uint32_t>())});
}

void get_anim_pose_size(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_pose_size);
    r.ret(uint32_t{anim_table<uint16_t>(r, ram::anim_pose_sizes, r.arg<uint32_t>())});
}

// The table stores offsets from a common base. The address is the start of the animation's data:
// first its key-frame index, then its packed poses, one after another.
void get_anim_rom_address(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_rom_address);
    r.ret(anim_table<uint32_t>(r, ram::anim_rom_offsets, r.arg<uint32_t>()) + ram::anim_rom_base);
}

void get_anim_key_index_size(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_key_index_size);
    r.ret(uint32_t{anim_table<uint16_t>(r, ram::anim_key_index_sizes, r.arg<uint32_t>())});
}

void get_anim_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_mode);
    r.ret(uint32_t{anim_table<uint8_t>(r, ram::anim_modes, r.arg<uint32_t>())});
}

void get_anim_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_attribute);
    r.ret(anim_table<uint32_t>(r, ram::anim_attributes, r.arg<uint32_t>()));
}

// Allows 18 bytes for each 5-byte record, midway between the 12 bytes of a vector and the 24 of a
// rotation. A 200-byte pose has 40 records and gets 720 bytes; one of 27 records would get 486 and
// is raised to 492. As this is an estimate, decode_anim_pose checks the real end of the buffer at
// each record.
void get_decoded_pose_size(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_decoded_pose_size);
    const uint32_t v = 18 * (r.call(fn::get_anim_pose_size, r.arg<uint32_t>()) / record_bytes);
    r.ret(v >= min_buffer_bytes ? v : min_buffer_bytes);
}

// The hash and its node pool.

void anim_cache_hash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::anim_cache_hash);
    const auto [kind, id, variant] = r.args<int32_t, int32_t, int32_t>();
    r.ret(r.rem(static_cast<int32_t>(static_cast<uint32_t>(kind) + id + variant + 1), 100));
}

uint32_t node_stack_top(const routine& r) {
    return checked_stack_top(r, ram::anim_node_stack_top, ram::anim_node_stack, ram::anim_node_count,
                             "free hash-node stack");
}

// Puts every node on the free stack and empties every bucket. The top points one word past the
// last free node, so a full stack has its top at the end of the array and an empty one at its
// start. The bucket tails are left as they are, since insert_cache_entry reads a tail only where
// the head is not 0.
void reset_anim_cache_hash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_anim_cache_hash);
    const mem_span<uint32_t> stack = r.span<uint32_t>(ram::anim_node_stack, ram::anim_node_count);
    for (uint32_t i = 0; i < ram::anim_node_count; i++) {
        stack[i] = ram::anim_nodes + anim_cache_node::size * i;
    }
    ram::anim_node_stack_top(rdram) = ram::anim_node_stack + 4 * ram::anim_node_count;
    const mem_span<uint32_t> heads = r.span<uint32_t>(ram::anim_bucket_heads, ram::anim_bucket_count);
    for (uint32_t b = 0; b < ram::anim_bucket_count; b++) {
        heads[b] = 0;
    }
}

// Pops the node below the top. The node still holds the link and entry of its last use, so the
// caller has to set both.
void alloc_cache_node(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_cache_node);
    const uint32_t top = node_stack_top(r);
    if (top == ram::anim_node_stack) {
        r.fatal("the free hash-node stack ran dry (an entry is hashed more than once)\n");
    }
    ram::anim_node_stack_top(rdram) = top - 4;
    r.ret(r.span<uint32_t>(top - 4, 1)[0].get());
}

// The remainder is signed, so a negative key sum would give a negative bucket; read as unsigned it
// is huge and fails the index check before it can reach the head and tail arrays.
uint32_t bucket_of(const routine& r, uint32_t kind, uint32_t id, int32_t variant) {
    const uint32_t bucket = r.call(fn::anim_cache_hash, kind, id, variant);
    r.require_index(bucket, ram::anim_bucket_count, "hash bucket");
    return bucket;
}

// Each hop of a bucket walk; an intact bucket holds at most every node.
void count_hop(const routine& r, uint32_t& hops, uint32_t bucket) {
    if (++hops > ram::anim_node_count) {
        r.fatal("hash bucket %u's nodes form a cycle\n", bucket);
    }
}

// Walks the key's bucket and compares all three key parts, because different keys can share a
// bucket. Returns the entry's address, or 0 on a miss. It leaves the recency list alone, so
// callers that use the entry must touch it themselves.
void find_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_cache_entry);
    const auto [kind, id, variant] = r.args<uint32_t, uint32_t, int32_t>();
    const uint32_t bucket = bucket_of(r, kind, id, variant);
    uint32_t hops = 0;
    for (uint32_t n = r.span<uint32_t>(ram::anim_bucket_heads, ram::anim_bucket_count)[bucket]; n != 0;) {
        count_hop(r, hops, bucket);
        const auto node = r.view<anim_cache_node>(n);
        const auto e = r.view<anim_cache_entry>(node.entry());
        if (e.kind() == kind && e.anim_id() == id && e.variant() == variant) {
            r.ret(e.addr());
            return;
        }
        n = node.next();
    }
    r.ret(0);
}

// Appends a node for the entry to the end of its bucket. The entry's key must be final by now,
// because the bucket comes from it and remove_cache_entry works the bucket out again from the same
// fields. No check is made for an entry that is already hashed; each call uses up a node.
void insert_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::insert_cache_entry);
    const auto e = r.arg<anim_cache_entry>();
    const uint32_t bucket = bucket_of(r, e.kind(), e.anim_id(), e.variant());
    const auto node = r.view<anim_cache_node>(r.call(fn::alloc_cache_node));
    node.next() = 0;
    node.entry() = e.addr();
    const mem_ref<uint32_t>& head = r.span<uint32_t>(ram::anim_bucket_heads, ram::anim_bucket_count)[bucket];
    const mem_ref<uint32_t>& tail = r.span<uint32_t>(ram::anim_bucket_tails, ram::anim_bucket_count)[bucket];
    // The head alone tells whether a bucket is empty; the tail may still name a node that was
    // removed.
    if (head == 0) {
        head = node.addr();
    } else {
        r.view<anim_cache_node>(tail).next() = node.addr();
    }
    tail = node.addr();
    r.ret(0);
}

// Unlinks the entry's node and pushes it back on the free stack; returns 0, or 1 if the bucket has
// no node for this entry. The entry must still carry the key it was inserted under, or the wrong
// bucket is searched.
void remove_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remove_cache_entry);
    const auto e = r.arg<anim_cache_entry>();
    const uint32_t bucket = bucket_of(r, e.kind(), e.anim_id(), e.variant());
    const mem_ref<uint32_t>& head = r.span<uint32_t>(ram::anim_bucket_heads, ram::anim_bucket_count)[bucket];
    const mem_ref<uint32_t>& tail = r.span<uint32_t>(ram::anim_bucket_tails, ram::anim_bucket_count)[bucket];
    uint32_t previous = 0;
    uint32_t hops = 0;
    for (uint32_t n = head; n != 0; previous = n, n = r.view<anim_cache_node>(n).next()) {
        count_hop(r, hops, bucket);
        const auto node = r.view<anim_cache_node>(n);
        // Nodes are matched by the entry's address, not by its key, so another entry with an equal
        // key stays hashed.
        if (node.entry() != e.addr()) {
            continue;
        }
        // Removing the first node leaves the tail unchanged. If it was the only node, the head
        // becomes 0 and the next insert sets both ends again.
        if (previous == 0) {
            head = node.next().get();
        } else if (tail == n) {
            r.view<anim_cache_node>(previous).next() = 0;
            tail = previous;
        } else {
            r.view<anim_cache_node>(previous).next() = node.next().get();
        }
        const uint32_t top = node_stack_top(r);
        // A push at this point would write past the end of the stack array, so a node returned
        // twice is caught here at the latest.
        if (top == ram::anim_node_stack + 4 * ram::anim_node_count) {
            r.fatal("node 0x%08X returned to a full free hash-node stack\n", n);
        }
        r.span<uint32_t>(top, 1)[0] = n;
        ram::anim_node_stack_top(rdram) = top + 4;
        r.ret(0);
        return;
    }
    r.ret(1);
}

// The entries and their recency list.

void clear_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_cache_entry);
    const auto e = r.arg<anim_cache_entry>();
    e.kind() = 0;
    e.buffer_size() = 0;
    e.buffer() = 0;
}

void is_cache_entry_free(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_cache_entry_free);
    r.ret(r.arg<anim_cache_entry>().kind() == anim_cache_entry::unused ? 1 : 0);
}

// Allocates the entries as one block and chains them in address order, the first being the first
// to be recycled. No entry has a buffer yet; each gets one when it is first taken.
void init_anim_cache(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_anim_cache);
    const uint32_t block = r.call(fn::alloc_bump_memory, cache_block_bytes);
    r.call(fn::reset_anim_cache_hash);
    const uint32_t count =
        game_state::current(r).scene_index(0) == small_cache_scene ? small_cache_entries : full_cache_entries;
    ram::anim_lru_head(rdram) = block;
    for (uint32_t i = 0; i < count; i++) {
        const auto e = r.view<anim_cache_entry>(block + anim_cache_entry::size * i);
        r.call(fn::clear_cache_entry, e.addr());
        // The neighbours are worked out by address alone, so the first and last entries get links
        // that point outside the block; these are set to 0 after the loop.
        e.next() = e.addr() + anim_cache_entry::size;
        e.previous() = e.addr() - anim_cache_entry::size;
    }
    const uint32_t last = block + anim_cache_entry::size * (count - 1);
    r.view<anim_cache_entry>(block).previous() = 0;
    r.view<anim_cache_entry>(last).next() = 0;
    ram::anim_mru_tail(rdram) = last;
    // Marks the sine table as not loaded: load_sine_table has to run after this before a pose can
    // be decoded.
    ram::sine_table_pointer(rdram) = 0;
}

// Moves an entry to the most recently used end of the list. An entry without a next is already
// there, and returning early keeps it from being linked to itself.
void touch_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::touch_cache_entry);
    const auto e = r.arg<anim_cache_entry>();
    const uint32_t next = e.next();
    if (next == 0) {
        return;
    }
    const uint32_t previous = e.previous();
    if (previous != 0) {
        r.view<anim_cache_entry>(previous).next() = next;
        r.view<anim_cache_entry>(next).previous() = previous;
    } else {
        // The entry was the least recently used one, so its successor becomes the new head and the
        // next to be recycled.
        r.view<anim_cache_entry>(next).previous() = 0;
        ram::anim_lru_head(rdram) = next;
    }
    const uint32_t tail = ram::anim_mru_tail(rdram);
    e.previous() = tail;
    r.view<anim_cache_entry>(tail).next() = e.addr();
    e.next() = 0;
    ram::anim_mru_tail(rdram) = e.addr();
}

// Gives the entry a new buffer of the given size. Nothing is copied from the old one, which suits
// an entry about to be loaded afresh.
void grow_cache_entry_buffer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grow_cache_entry_buffer);
    const auto [e, size] = r.args<anim_cache_entry, uint32_t>();
    e.buffer_size() = static_cast<uint16_t>(size);
    e.buffer() = r.call(fn::alloc_bump_memory, size);
}

// Recycles the least recently used entry and returns it with a buffer of at least the given size.
// It comes back unhashed but still with its old key and data, so the caller must set the key, fill
// the buffer and insert it.
void take_lru_cache_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_lru_cache_entry);
    const auto [unused, size] = r.args<uint32_t, uint32_t>();
    const auto e = r.view<anim_cache_entry>(ram::anim_lru_head(rdram));
    // Moving the entry to the recent end at once keeps it from being taken again by a nested load,
    // such as the key index that decode_anim_pose may need while it fills this entry.
    r.call(fn::touch_cache_entry, e.addr());
    // This must come before the caller writes a new key, since the old key leads to the bucket
    // that holds the node.
    if (e.kind() != anim_cache_entry::unused) {
        r.call(fn::remove_cache_entry, e.addr());
    }
    if (e.buffer_size() < size) {
        r.call(fn::grow_cache_entry_buffer, e.addr(), size);
    }
    r.ret(e.addr());
}

// The bytes of ROM copied into game memory, with the loaders' busy byte held meanwhile.
void read_rom(const routine& r, uint32_t rom, uint32_t dest, uint32_t size) {
    kernel::ram::overlay_dma_busy(r.rdram()) = 1;
    r.call(kernel::fn::dma_rom_to_ram, rom, dest, size);
    kernel::ram::overlay_dma_busy(r.rdram()) = 0;
}

// Fills a taken entry with an animation's key-frame index. The variant -1 is the one
// get_anim_key_index searches for, and the insert comes last because it hashes the three fields
// set here.
void load_anim_key_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_anim_key_index);
    const auto [e, id] = r.args<anim_cache_entry, uint32_t>();
    e.variant() = -1;
    e.kind() = anim_cache_entry::key_index;
    e.anim_id() = static_cast<uint16_t>(id);
    read_rom(r, r.call(fn::get_anim_rom_address, id), e.buffer(), r.call(fn::get_anim_key_index_size, id));
    r.call(fn::insert_cache_entry, e.addr());
    r.ret(0);
}

// Returns the entry, not its buffer, that holds the animation's key-frame index, and loads it on a
// miss. Either way the entry ends up as the most recently used.
void get_anim_key_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_key_index);
    const uint32_t id = r.arg<uint32_t>();
    const uint32_t found = r.call(fn::find_cache_entry, uint32_t{anim_cache_entry::key_index}, id, -1);
    if (found != 0) {
        r.call(fn::touch_cache_entry, found);
        r.ret(found);
        return;
    }
    uint32_t size = r.call(fn::get_anim_key_index_size, id);
    size = size >= min_buffer_bytes ? size : min_buffer_bytes;
    const uint32_t e = r.call(fn::take_lru_cache_entry, 0u, size);
    r.call(fn::load_anim_key_index, e, id);
    r.ret(e);
}

// Limits a frame to the range 0 to the animation's last frame: with a last frame of 30, 45 becomes
// 30 and -2 becomes 0.
int32_t clamp_frame(const routine& r, int32_t id, int32_t frame) {
    const int32_t last = static_cast<int32_t>(r.call(fn::get_anim_last_frame, id));
    return frame > last ? last : (frame < 0 ? 0 : frame);
}

// Finds the key frames around a frame by binary search and writes five halfwords: the key before
// the current one, the current key (the last at or before the frame), the next two, and the
// current key's index. With keys 0, 10, 20 and 30, frame 25 gives 10, 20, 30, 30 and index 2.
// Positions past either end repeat the end key.
void find_anim_keys(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_anim_keys);
    const auto [raw_id, raw_frame, out_previous, out_current, out_next, out_after, out_index] =
        r.args<int32_t, int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    const int32_t id = clamp_anim_id(raw_id);
    const int32_t frame = clamp_frame(r, id, raw_frame);
    const auto e = r.view<anim_cache_entry>(r.call(fn::get_anim_key_index, id));
    // Keys are halfwords, so an odd last byte is dropped. At least one key is needed, or the last
    // index below would wrap round to a huge value.
    const uint32_t bytes = r.call(fn::get_anim_key_index_size, id) & ~1u;
    if (bytes < 2) {
        r.fatal("animation %d's key-frame index holds %u bytes, not one key\n", id, bytes);
    }
    const uint32_t count = bytes / 2;
    const mem_span<uint16_t> keys = r.span<uint16_t>(e.buffer(), count);
    const uint32_t last = count - 1;
    uint32_t lo = 0;
    uint32_t hi = last;
    bool exact = false;
    // The range shrinks until lo and hi are neighbours or a key matches. Since hi starts at the
    // last key and moves only to keys above the frame, the last key itself is never compared here.
    while (hi - lo >= 2) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const int32_t key = keys[mid];
        if (frame < key) {
            hi = mid;
        } else if (frame == key) {
            lo = mid;
            exact = true;
            break;
        } else {
            lo = mid;
        }
    }
    auto put = [&](uint32_t out, uint32_t value) { r.span<uint16_t>(out, 1)[0] = static_cast<uint16_t>(value); };
    // A single key stands for every position: the game would read past the index here.
    auto key_at = [&](uint32_t i) -> uint32_t { return keys[i <= last ? i : last]; };
    // This catches a frame on the last key, which the search leaves one step short. With keys 0,
    // 10, 20 and 30, frame 30 stops at lo 2 and hi 3; the result is previous 20, then 30 three
    // times, and index 3.
    if (!exact && lo < last && static_cast<int32_t>(keys[lo + 1]) == frame) {
        put(out_previous, keys[lo]);
        put(out_current, keys[lo + 1]);
        put(out_next, keys[lo + 1]);
        put(out_after, keys[lo + 1]);
        put(out_index, lo + 1);
        return;
    }
    const uint32_t p = lo;
    put(out_current, key_at(p));
    put(out_next, key_at(p + 1));
    put(out_after, p + 1 == last ? key_at(p + 1) : key_at(p + 2));
    put(out_previous, p == 0 ? key_at(p) : key_at(p - 1));
    put(out_index, p);
}

// Gives a taken entry its pose key, with the animation's mode as the kind. The variant 0 is a
// placeholder until decode_anim_pose stores the key frame.
void set_pose_entry_key(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_pose_entry_key);
    const auto [e, id] = r.args<anim_cache_entry, uint32_t>();
    const uint32_t mode = r.call(fn::get_anim_mode, id);
    if (!(e.anim_id() == id && e.kind() == mode)) {
        e.variant() = 0;
        e.kind() = static_cast<uint16_t>(mode);
        e.anim_id() = static_cast<uint16_t>(id);
    }
    r.ret(1);
}

// Sign-extends a 12-bit field: 0x7FF stays 2047, 0x800 becomes -2048 and 0xFFF becomes -1.
int32_t signed12(uint32_t v) { return static_cast<int32_t>(v << 20) >> 20; }

// Decodes the key pose at or before the frame into the entry's buffer and hashes the entry. The
// entry needs its id, kind and buffer set beforehand. Without the sine table it returns 1 and
// leaves the entry as it was, not inserted; otherwise it returns 0.
void decode_anim_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decode_anim_pose);
    const auto [e, frame] = r.args<anim_cache_entry, int32_t>();
    if (ram::sine_table_pointer(rdram) == 0) {
        r.ret(1);
        return;
    }
    const uint32_t id = e.anim_id();
    int32_t current = 0;
    uint32_t k = 0;
    {
        // Room on the game's stack for the five halfwords of find_anim_keys. Only the current key,
        // at offset 2, and its index, at offset 8, are read back.
        const recomp::StackFrame keys(ctx, 16);
        r.call(fn::find_anim_keys, id, frame, keys.addr(0), keys.addr(2), keys.addr(4), keys.addr(6), keys.addr(8));
        current = r.span<int16_t>(keys.addr(2), 1)[0];
        k = static_cast<uint32_t>(static_cast<int32_t>(r.span<int16_t>(keys.addr(8), 1)[0].get()));
    }
    // The variant is the key frame found, not the frame asked for, so lookups of this pose match
    // on its key frame.
    e.variant() = static_cast<int16_t>(current);
    // The packed pose goes to the free space above the heap's top, which is not reserved.
    const uint32_t scratch = r.call(fn::alloc_bump_memory, 0u);
    const uint32_t pose_bytes = r.call(fn::get_anim_pose_size, id);
    // The poses follow the key index in ROM and all have the same size. With a 40-byte index and
    // 200-byte poses, key 3 starts 40 + 600 = 640 bytes into the animation.
    const uint32_t rom = r.call(fn::get_anim_rom_address, id) + r.call(fn::get_anim_key_index_size, id) + k * pose_bytes;
    read_rom(r, rom, scratch, pose_bytes);

    const uint32_t records = pose_bytes / record_bytes;
    const bool scaled_vectors = r.call(fn::get_anim_mode, id) == mode_scaled_vectors;
    const double scale = ram::pose_vector_scale(rdram);
    const mem_span<uint8_t> packed = r.span<uint8_t>(scratch, records * record_bytes);
    const uint32_t buffer = e.buffer();
    const uint32_t buffer_end = buffer + e.buffer_size();
    uint32_t out = buffer;
    for (uint32_t i = 0; i < records; i++) {
        const uint32_t b0 = packed[5 * i], b1 = packed[5 * i + 1], b2 = packed[5 * i + 2];
        const uint32_t b3 = packed[5 * i + 3], b4 = packed[5 * i + 4];
        ram::unpack_byte_1(rdram) = static_cast<uint8_t>(b1);
        ram::unpack_byte_3(rdram) = static_cast<uint8_t>(b3);
        // Three 12-bit fields share the five bytes, with flag bits in the upper half of the
        // fourth. The bytes 12 34 56 17 89 (hex) give a = 0x123, b = 0x456 and c = 0x789, and the
        // 1 in 0x17 is the rotation flag.
        const uint32_t a = (b0 << 4) | (b1 >> 4);
        const uint32_t b = ((b1 & 0xF) << 8) | b2;
        const uint32_t c = ((b3 & 0xF) << 8) | b4;
        const bool rotation = (b3 & rotation_flag) != 0;
        // Three forms follow: a flagged record becomes six floats of rotation, a flagged one among
        // the first four of a mode 2 pose becomes three unsigned values times the scale, and an
        // unflagged one becomes three signed whole numbers. Outputs are packed without gaps, so a
        // record's place depends on the forms before it.
        const bool six = rotation && !(scaled_vectors && i < leading_vectors);
        // A pose that decodes past its entry's buffer would write over the next heap block.
        if (out + (six ? 24 : 12) > buffer_end) {
            r.fatal("animation %u's pose decodes past its 0x%X-byte buffer at record %u\n", id, buffer_end - buffer, i);
        }
        const mem_span<float> floats = r.span<float>(out, six ? 6 : 3);
        if (six) {
            r.call(fn::unpack_rotation_rows, a, b, c, out, out + 4, out + 8, out + 12, out + 16, out + 20);
            out += 24;
        } else if (rotation) {
            floats[0] = static_cast<float>(static_cast<double>(a) * scale);
            floats[1] = static_cast<float>(static_cast<double>(b) * scale);
            floats[2] = static_cast<float>(static_cast<double>(c) * scale);
            out += 12;
        } else {
            floats[0] = static_cast<float>(signed12(a));
            floats[1] = static_cast<float>(signed12(b));
            floats[2] = static_cast<float>(signed12(c));
            out += 12;
        }
    }
    // Inserted only now, once the variant is final, since the variant is part of the hash.
    r.call(fn::insert_cache_entry, e.addr());
    r.ret(0);
}

// Returns the entry with the decoded pose for a frame, from the cache if the key matches, or else
// by recycling an entry. Both id and frame are clamped first, so out-of-range requests share the
// entries of the end values.
void get_anim_key_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_key_pose);
    const auto [raw_id, raw_frame] = r.args<int32_t, int32_t>();
    const int32_t id = clamp_anim_id(raw_id);
    const int32_t frame = clamp_frame(r, id, raw_frame);
    const uint32_t kind = r.call(fn::get_anim_mode, id);
    // Kind 0 marks an entry outside the hash: such a pose would leak a hash node at every recycle.
    if (kind == anim_cache_entry::unused) {
        r.fatal("animation %d has mode byte 0\n", id);
    }
    const uint32_t found = r.call(fn::find_cache_entry, kind, id, frame);
    if (found != 0) {
        r.call(fn::touch_cache_entry, found);
        r.ret(found);
        return;
    }
    const uint32_t e = r.call(fn::take_lru_cache_entry, 0u, r.call(fn::get_decoded_pose_size, id));
    // The key is set before decoding because decode_anim_pose reads the animation id from the
    // entry.
    r.call(fn::set_pose_entry_key, e, id);
    r.call(fn::decode_anim_pose, e, frame);
    r.ret(e);
}

// Turns three 12-bit angles into two rows of a rotation matrix, each float written to its own
// address. With all sines 0 and all cosines 1 the rows are 0, 0, 1 and 0, 1, 0. The sine table
// must be loaded.
void unpack_rotation_rows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unpack_rotation_rows);
    const auto [a, b, c, o0, o1, o2, o3, o4, o5] =
        r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    const mem_span<float> table = r.span<float>(ram::sine_table_pointer(rdram), 2 * sine_entries);
    // Sines fill the first 2048 floats and cosines the next 2048. Angle 3072 reads entries 1536
    // and 3584; the lowest bit of an angle is lost.
    const float sa = table[a >> 1], ca = table[(a >> 1) + sine_entries];
    const float sb = table[b >> 1], cb = table[(b >> 1) + sine_entries];
    const float sc = table[c >> 1], cc = table[(c >> 1) + sine_entries];
    const float l = ca * sb;
    const float h = sb * sa;
    r.span<float>(o0, 1)[0] = l * cc + sc * sa;
    r.span<float>(o1, 1)[0] = l * sc - sa * cc;
    r.span<float>(o2, 1)[0] = ca * cb;
    r.span<float>(o3, 1)[0] = cc * h - ca * sc;
    r.span<float>(o4, 1)[0] = h * sc + ca * cc;
    r.span<float>(o5, 1)[0] = sa * cb;
}

// Loads the table once; later calls do nothing until init_anim_cache clears the pointer, which
// serves as the loaded mark for decode_anim_pose.
void load_sine_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_sine_table);
    if (ram::sine_table_pointer(rdram) == 0) {
        ram::sine_table_pointer(rdram) = ram::sine_table;
        r.call(kernel::fn::load_rom_file, ram::sine_table_file, ram::sine_table);
    }
}

// Two diagnostics that nothing calls: the length of the recency list and the nodes of all
// buckets, as v0.
void count_anim_cache_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_anim_cache_entries);
    uint32_t count = 0;
    for (uint32_t e = ram::anim_lru_head(rdram); e != 0; e = r.view<anim_cache_entry>(e).next()) {
        // The full entry count bounds the walk in either cache size, so a damaged list ends in an
        // error instead of an endless loop.
        if (++count > full_cache_entries) {
            r.fatal("the recency list forms a cycle\n");
        }
    }
    r.ret(count);
}

void count_anim_cache_bucket_nodes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_anim_cache_bucket_nodes);
    const mem_span<uint32_t> heads = r.span<uint32_t>(ram::anim_bucket_heads, ram::anim_bucket_count);
    uint32_t total = 0;
    for (uint32_t bucket = 0; bucket < ram::anim_bucket_count; bucket++) {
        // Hops start again at 0 for each bucket, so the cycle check applies to one bucket at a
        // time while the total covers them all.
        uint32_t hops = 0;
        for (uint32_t n = heads[bucket]; n != 0; n = r.view<anim_cache_node>(n).next()) {
            count_hop(r, hops, bucket);
        }
        total += hops;
    }
    r.ret(total);
}

} // namespace

// The routines above are local to this source file and reach the rest of the program through this
// list, so a new one has to be added here as well. The entries are static so that they outlive the
// call.
routine_table anim_cache_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(unpack_rotation_rows),     US_ROUTINE(grow_cache_entry_buffer),
        US_ROUTINE(get_decoded_pose_size),    US_ROUTINE(get_anim_count),
        US_ROUTINE(get_anim_last_frame),      US_ROUTINE(get_anim_pose_size),
        US_ROUTINE(get_anim_rom_address),     US_ROUTINE(get_anim_key_index_size),
        US_ROUTINE(get_anim_mode),            US_ROUTINE(get_anim_attribute),
        US_ROUTINE(set_pose_entry_key),       US_ROUTINE(clear_cache_entry),
        US_ROUTINE(decode_anim_pose),         US_ROUTINE(load_anim_key_index),
        US_ROUTINE(is_cache_entry_free),      US_ROUTINE(touch_cache_entry),
        US_ROUTINE(take_lru_cache_entry),     US_ROUTINE(get_anim_key_index),
        US_ROUTINE(init_anim_cache),          US_ROUTINE(get_anim_key_pose),
        US_ROUTINE(find_anim_keys),           US_ROUTINE(count_anim_cache_entries),
        US_ROUTINE(load_sine_table),          US_ROUTINE(anim_cache_hash),
        US_ROUTINE(alloc_cache_node),         US_ROUTINE(reset_anim_cache_hash),
        US_ROUTINE(find_cache_entry),         US_ROUTINE(insert_cache_entry),
        US_ROUTINE(remove_cache_entry),       US_ROUTINE(count_anim_cache_bucket_nodes),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
