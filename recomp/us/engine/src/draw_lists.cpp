// The per-layer draw lists the 2D drawer walks each frame: filled from the sprite pool and
// the 2D elements, and sorted by key for the layers that ask for it.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::engine {
namespace {

// Ranges of more entries than this are left for the final insertion pass.
constexpr int32_t insertion_run = 11;
constexpr int32_t quicksort_stack_ranges = 32;

gfx2d_layer layer_at(const routine& r, uint32_t first_list, uint32_t k) {
    return r.view<gfx2d_layer>(first_list + k * gfx2d_layer::size);
}

// Appends a record to the list of its layer. The game never checks the layer or the count;
// a layer past the twelve lists or a 256th record would write over other parts of the game
// state, so both end the program instead.
void append_to_layer(const routine& r, uint32_t first_list, uint32_t layer, uint32_t record) {
    r.require_index(layer, layer_count, "layer");
    const gfx2d_layer list = layer_at(r, first_list, layer);
    const uint8_t count = list.count();
    if (count == 0xFF) {
        r.fatal("more than 255 records on layer %u\n", layer);
    }
    list.entry(count) = record;
    list.count() = static_cast<uint8_t>(count + 1);
}

// The values and their keys, side by side; both checked for n entries when made.
struct key_arrays {
    key_arrays(const routine& r, uint32_t values_addr, uint32_t keys_addr, int32_t n)
        : values(r.span<uint32_t>(values_addr, n > 0 ? static_cast<uint32_t>(n) : 0)),
          keys(r.span<uint16_t>(keys_addr, n > 0 ? static_cast<uint32_t>(n) : 0)) {}
    mem_span<uint32_t> values;
    mem_span<uint16_t> keys;
    mem_ref<uint32_t> value(int32_t i) const { return values[static_cast<uint32_t>(i)]; }
    mem_ref<uint16_t> key(int32_t i) const { return keys[static_cast<uint32_t>(i)]; }
    void swap(int32_t a, int32_t b) const {
        const uint16_t k = key(a);
        key(a) = key(b);
        key(b) = k;
        const uint32_t v = value(a);
        value(a) = value(b);
        value(b) = v;
    }
};

void clear_layer_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_layer_lists);
    const uint32_t first = r.arg<uint32_t>();
    r.call(fn::clear_bytes, first, layer_count * gfx2d_layer::size);
}

void clear_layer_counts(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_layer_counts);
    const uint32_t first = r.arg<uint32_t>();
    for (uint32_t k = 0; k < layer_count; k++) {
        layer_at(r, first, k).count() = 0;
    }
}

void clear_layer_sort_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_layer_sort_flags);
    for (uint32_t k = 0; k < layer_count; k++) {
        r.at(ram::layer_lists, k).sort_request() = 0;
    }
}

void build_layer_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_layer_lists);
    const uint32_t first = r.arg<uint32_t>();
    // Sprites first in index order, then elements: the order an unsorted layer draws in.
    for (uint32_t i = 0; i < ram::sprite_pool.count; i++) {
        const sprite_record sprite = r.at(ram::sprite_pool, i);
        if (sprite.draw_state() != draw_state_hidden) {
            append_to_layer(r, first, sprite.layer(), sprite.addr());
        }
    }
    for (uint32_t j = 0; j < ram::element_pool.count; j++) {
        const gfx2d_element element = r.at(ram::element_pool, j);
        if (element.draw_state() != draw_state_hidden) {
            append_to_layer(r, first, element.layer(), element.addr());
        }
    }
}

void sort_layer_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sort_layer_list);
    const auto list = r.arg<gfx2d_layer>();
    if (list.sort_request() != 1) {
        return;
    }
    const int32_t n = r.call<int32_t>(fn::collect_layer_sort_keys, list.addr(), ram::layer_sort_keys);
    if (n >= 2) {
        r.call(fn::quicksort_by_key, list.addr(), ram::layer_sort_keys, n);
    }
}

void collect_layer_sort_keys(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::collect_layer_sort_keys);
    const auto [list, keys_addr] = r.args<gfx2d_layer, uint32_t>();
    const uint8_t count = list.count();
    const mem_span<uint16_t> keys = r.span<uint16_t>(keys_addr, count);
    // Sprites and elements alike give the halfword +0x06; a hidden record keeps its slot.
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t record = list.entry(i);
        r.require(record, 8);
        if (load<uint8_t>(rdram, record + 4) != draw_state_hidden) {
            keys[i] = load<uint16_t>(rdram, record + 6);
        }
    }
    r.ret(int32_t{count});
}

void quicksort_by_key(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::quicksort_by_key);
    const auto [values, keys, n] = r.args<uint32_t, uint32_t, int32_t>();
    const key_arrays a(r, values, keys, n);

    // Pending ranges; the longer part is always the one pushed, so 32 is never reached.
    int32_t stack_lo[quicksort_stack_ranges];
    int32_t stack_hi[quicksort_stack_ranges];
    int32_t depth = 0;

    int32_t lo = 0;
    int32_t hi = n - 1;
    auto push = [&](int32_t l, int32_t h) {
        r.require_index(static_cast<uint32_t>(depth), quicksort_stack_ranges, "pending range");
        stack_lo[depth] = l;
        stack_hi[depth] = h;
        depth++;
    };

    for (;;) {
        while (hi - lo >= insertion_run) {
            const uint16_t pivot = a.key((lo + hi) / 2);
            int32_t i = lo;
            int32_t j = hi;
            for (;;) {
                while (a.key(i) < pivot) {
                    i++;
                }
                while (a.key(j) > pivot) {
                    j--;
                }
                if (j <= i) {
                    break;
                }
                a.swap(i, j);
                i++;
                j--;
            }
            if (hi - j < i - lo) {
                if (i - lo >= insertion_run) {
                    push(lo, i - 1);
                }
                lo = j + 1;
            } else {
                if (hi - j >= insertion_run) {
                    push(j + 1, hi);
                }
                hi = i - 1;
            }
        }
        if (depth == 0) {
            break;
        }
        depth--;
        lo = stack_lo[depth];
        hi = stack_hi[depth];
    }
    // One straight insertion over everything finishes the short ranges left unsorted.
    r.call(fn::insertion_sort_by_key, values, keys, n);
}

void insertion_sort_by_key(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::insertion_sort_by_key);
    const auto [values, keys, n] = r.args<uint32_t, uint32_t, int32_t>();
    if (n <= 1) {
        return;
    }
    const key_arrays a(r, values, keys, n);
    for (int32_t c = 1; c < n; c++) {
        const uint16_t key = a.key(c);
        const uint32_t value = a.value(c);
        int32_t gap = c;
        while (gap > 0 && a.key(gap - 1) > key) {
            a.key(gap) = a.key(gap - 1);
            a.value(gap) = a.value(gap - 1);
            gap--;
        }
        a.key(gap) = key;
        a.value(gap) = value;
    }
}

} // namespace

routine_table draw_list_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_layer_lists),       US_ROUTINE(clear_layer_counts),
        US_ROUTINE(clear_layer_sort_flags),  US_ROUTINE(build_layer_lists),
        US_ROUTINE(sort_layer_list),         US_ROUTINE(collect_layer_sort_keys),
        US_ROUTINE(quicksort_by_key),        US_ROUTINE(insertion_sort_by_key),
    };
    return {main_segment, table};
}

} // namespace us::engine
