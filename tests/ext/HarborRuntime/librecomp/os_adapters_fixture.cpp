#include "os_adapters_fixture.hpp"

#include "librecomp/memory.hpp"
#include "solstice/callbacks.hpp"
#include "solstice/threads.hpp"

namespace adaptertest {

AdapterTest::AdapterTest() : session(std::make_unique<solstice::Session>(clock)) {
    solstice::set_callbacks({}, {}, {}, {}, {}, {}, {}, {});
    solstice::set_game_thread_flag(true);
}

AdapterTest::~AdapterTest() {
    solstice::set_game_thread_flag(false);
    session.reset();
    solstice::set_callbacks({}, {}, {}, {}, {}, {}, {}, {});
}

void AdapterTest::run(Adapter adapter, const std::vector<uint32_t>& args) {
    unsigned i = 0;
    for (uint32_t a : args) {
        if (i < 4) {
            ctx.r[4 + i] = static_cast<int64_t>(static_cast<int32_t>(a));
        } else {
            recomp::store_u32(rdram, static_cast<uint32_t>(ctx.r29) + 0x10 + 4 * (i - 4), a);
        }
        i++;
    }
    ctx.r2 = v0_marker;
    ctx.r3 = v0_marker;
    adapter(rdram, &ctx);
}

} // namespace adaptertest
