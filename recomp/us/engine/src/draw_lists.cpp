// The per-layer draw lists the 2D drawer walks each frame: filled from the sprite pool and
// the 2D elements, and sorted by key for the layers that ask for it.
#include "us_engine/routines.hpp"

#include "librecomp/error.hpp"
#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/calls.hpp"
#include "us_common/sprites.hpp"

namespace us {
namespace {

// Ranges of more entries than this are left for the final insertion pass.
constexpr int32_t insertion_run = 11;
constexpr int32_t quicksort_stack_ranges = 32;

gfx2d_layer layer_at(uint8_t* rdram, uint32_t first_list, uint32_t k, const char* who) {
    return gfx2d_layer(rdram, first_list + k * gfx2d_layer::size, who);
}

// Appends a record to the list of its layer. The game never checks the layer or the count;
// a layer past the twelve lists or a 256th record would write over other parts of the game
// state, so both end the program instead.
void append_to_layer(uint8_t* rdram, uint32_t first_list, uint32_t layer, uint32_t record, const char* who) {
    require_index(layer, layer_count, "layer", who);
    const gfx2d_layer list = layer_at(rdram, first_list, layer, who);
    const uint8_t count = list.count();
    if (count == 0xFF) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "%s: more than 255 records on layer %u\n", who, layer);
    }
    list.entry(count) = record;
    list.count() = static_cast<uint8_t>(count + 1);
}

struct key_arrays {
    uint8_t* rdram;
    uint32_t values;
    uint32_t keys;
    mem_ref<uint32_t> value(int32_t i) const { return {rdram, values + 4 * static_cast<uint32_t>(i)}; }
    mem_ref<uint16_t> key(int32_t i) const { return {rdram, keys + 2 * static_cast<uint32_t>(i)}; }
    void swap(int32_t a, int32_t b) const {
        const uint16_t k = key(a);
        key(a) = key(b);
        key(b) = k;
        const uint32_t v = value(a);
        value(a) = value(b);
        value(b) = v;
    }
};

} // namespace

void clear_layer_lists(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t first = recomp::arg_u32(ctx, 0);
    call(rdram, ctx, fn::clear_bytes, first, layer_count * gfx2d_layer::size);
}

void clear_layer_counts(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t first = recomp::arg_u32(ctx, 0);
    for (uint32_t k = 0; k < layer_count; k++) {
        layer_at(rdram, first, k, __func__).count() = 0;
    }
}

void clear_layer_sort_flags(uint8_t* rdram, recomp_context*) {
    for (uint32_t k = 0; k < layer_count; k++) {
        ram::layer_lists(rdram, k, __func__).sort_request() = 0;
    }
}

void build_layer_lists(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t first = recomp::arg_u32(ctx, 0);
    // Sprites first in index order, then elements: the order an unsorted layer draws in.
    for (uint32_t i = 0; i < ram::sprite_pool.count; i++) {
        const sprite_record sprite = ram::sprite_pool(rdram, i, __func__);
        if (sprite.draw_state() != draw_state_hidden) {
            append_to_layer(rdram, first, sprite.layer(), sprite.addr(), __func__);
        }
    }
    for (uint32_t j = 0; j < ram::element_pool.count; j++) {
        const gfx2d_element element = ram::element_pool(rdram, j, __func__);
        if (element.draw_state() != draw_state_hidden) {
            append_to_layer(rdram, first, element.layer(), element.addr(), __func__);
        }
    }
}

void sort_layer_list(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t list_addr = recomp::arg_u32(ctx, 0);
    const gfx2d_layer list(rdram, list_addr, __func__);
    if (list.sort_request() != 1) {
        return;
    }
    const int32_t n = static_cast<int32_t>(call(rdram, ctx, fn::collect_layer_sort_keys, list_addr, ram::layer_sort_keys));
    if (n >= 2) {
        call(rdram, ctx, fn::quicksort_by_key, list_addr, ram::layer_sort_keys, n);
    }
}

void collect_layer_sort_keys(uint8_t* rdram, recomp_context* ctx) {
    const gfx2d_layer list(rdram, recomp::arg_u32(ctx, 0), __func__);
    const uint32_t keys = recomp::arg_u32(ctx, 1);
    const uint8_t count = list.count();
    require_range(keys, 2u * count, __func__);
    // Sprites and elements alike give the halfword +0x06; a hidden record keeps its slot.
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t record = list.entry(i);
        require_range(record, 8, __func__);
        if (load<uint8_t>(rdram, record + 4) != draw_state_hidden) {
            store<uint16_t>(rdram, keys + 2 * i, load<uint16_t>(rdram, record + 6));
        }
    }
    recomp::ret_s32(ctx, count);
}

void quicksort_by_key(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t values = recomp::arg_u32(ctx, 0);
    const uint32_t keys = recomp::arg_u32(ctx, 1);
    const int32_t n = recomp::arg_s32(ctx, 2);
    if (n > 0) {
        require_range(values, 4u * static_cast<uint32_t>(n), __func__);
        require_range(keys, 2u * static_cast<uint32_t>(n), __func__);
    }
    const key_arrays a{rdram, values, keys};

    // Pending ranges; the longer part is always the one pushed, so 32 is never reached.
    int32_t stack_lo[quicksort_stack_ranges];
    int32_t stack_hi[quicksort_stack_ranges];
    int32_t depth = 0;

    int32_t lo = 0;
    int32_t hi = n - 1;
    auto push = [&](int32_t l, int32_t h) {
        require_index(static_cast<uint32_t>(depth), quicksort_stack_ranges, "pending range", "quicksort_by_key");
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
    call(rdram, ctx, fn::insertion_sort_by_key, values, keys, n);
}

void insertion_sort_by_key(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t values = recomp::arg_u32(ctx, 0);
    const uint32_t keys = recomp::arg_u32(ctx, 1);
    const int32_t n = recomp::arg_s32(ctx, 2);
    if (n <= 1) {
        return;
    }
    require_range(values, 4u * static_cast<uint32_t>(n), __func__);
    require_range(keys, 2u * static_cast<uint32_t>(n), __func__);
    const key_arrays a{rdram, values, keys};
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

routine_table draw_list_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_layer_lists),       US_ROUTINE(clear_layer_counts),
        US_ROUTINE(clear_layer_sort_flags),  US_ROUTINE(build_layer_lists),
        US_ROUTINE(sort_layer_list),         US_ROUTINE(collect_layer_sort_keys),
        US_ROUTINE(quicksort_by_key),        US_ROUTINE(insertion_sort_by_key),
    };
    return {main_segment, table};
}

} // namespace us
