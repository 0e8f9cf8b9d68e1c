// Mod events: one list of callbacks per global event number.
#include <cstdio>
#include <vector>

#include "callback_order.hpp"
#include "librecomp/error.hpp"
#include "librecomp/mods/context_copy.hpp"
#include "librecomp/mods/mod_hooks.hpp"

namespace recomp::mods {
namespace {

// Runs the mod callbacks bound to an event when that event is triggered. resize_event_table must
// make room before add_event_callback, which indexes the table directly, and order_event_callbacks
// sorts the lists once they are filled. Clearing empties the whole table, so it has to be sized
// again before the next load adds callbacks.
std::vector<std::vector<ModCallback>>& event_table() {
    static std::vector<std::vector<ModCallback>> table;
    return table;
}

} // namespace

void recomp_trigger_event(uint8_t* rdram, recomp_context* ctx, uint32_t event_index) {
    const std::vector<std::vector<ModCallback>>& table = event_table();
    if (event_index >= table.size()) {
        std::printf("Event %u triggered, but only %zu events have been registered!\n", event_index, table.size());
        std::fflush(stdout);
        show_error("Encountered an error with loaded mods: event index out of bounds");
        fatal_exit(__FILE__, __LINE__, "recomp_trigger_event", 1);
    }
    const std::vector<ModCallback>& callbacks = table[event_index];
    if (callbacks.empty()) {
        return;
    }
    // Callbacks share the caller's context. Putting the saved copy back after each one gives the
    // next callback the original arguments and hides register changes from the code that triggered
    // the event.
    const recomp_context saved = *ctx;
    for (const ModCallback& callback : callbacks) {
        callback.function(rdram, ctx);
        copy_context(*ctx, saved);
    }
}

void resize_event_table(size_t count) { event_table().resize(count); }

void add_event_callback(size_t event_index, size_t mod_index, recomp_func_t* function) {
    event_table()[event_index].push_back({mod_index, function});
}

void order_event_callbacks(const ModContext& context) {
    for (std::vector<ModCallback>& callbacks : event_table()) {
        order_callbacks(callbacks, context, false);
    }
}

void clear_event_callbacks() { event_table().clear(); }

} // namespace recomp::mods
