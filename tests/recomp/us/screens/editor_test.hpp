/*
 * Gives tests derived from it controlled surroundings for the editor's routines: the constructor
 * installs the two sections, and the stub members take the place of the random draw, the sound
 * requests and the screen exit. A test fills draws before it runs a routine, then compares asked
 * with the bounds it expects. Sounds and exits share one log, so their order relative to each
 * other can be checked, while a draw leaves no entry there.
 */
#pragma once
// The player editor's screens run one routine at a time: sections 30 and 48 installed, the
// draws of get_random_below_u16 scripted from a queue (each request's bound noted, in order),
// the player being edited at 0x80130B00 and the sounds and exits noted.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/teams.hpp"

namespace us_test {

namespace s30 = us::screens::s30;

class EditorTest : public GameTest {
protected:
    static constexpr uint32_t player = us::ram::player23_data, work = 0x80130AE8, variant = 0x802D732D;

    EditorTest() {
        us::install_routines(us::section_routines(48));
        us::install_routines(us::section_routines(s30::section));
    }
    // Writes consecutive bytes from player + 0x20; a short list leaves the bytes after it as they
    // were.
    void attributes(std::initializer_list<uint8_t> a) {
        uint32_t i = 0;
        for (uint8_t v : a)
            put_u8(player + 0x20 + i++, v);
    }
    // Bounds requested so far, and the draws left.
    std::vector<uint32_t> asked;
    // Nothing in this class reports values left over, so a test that needs them all used must
    // check that this is empty.
    std::deque<uint32_t> draws;
    std::vector<std::string> log;
    // The stubs come after the containers their lambdas write to, so they are destroyed before
    // them.
    support::RoutineStub random{us::engine::fn::get_random_below_u16, [this](uint8_t*, recomp_context* ctx) {
                                    asked.push_back(static_cast<uint16_t>(ctx->r4));
                                    uint32_t v = 0;
                                    // An unscripted draw fails the test but does not stop it: the
                                    // routine gets 0 and goes on.
                                    if (draws.empty()) {
                                        ADD_FAILURE() << "a draw more than scripted";
                                    } else {
                                        v = draws.front();
                                        draws.pop_front();
                                    }
                                    recomp::write_result(ctx, v);
                                }};
    support::RoutineStub s256{us::frontend::fn::request_sound_256, [this](uint8_t*, recomp_context*) { log.push_back("256"); }};
    support::RoutineStub s257{us::frontend::fn::request_sound_257, [this](uint8_t*, recomp_context*) { log.push_back("257"); }};
    support::RoutineStub sound{us::sound::fn::request_sound, [this](uint8_t*, recomp_context* ctx) {
                                   log.push_back("sound " + std::to_string(static_cast<uint16_t>(ctx->r4)));
                               }};
    support::RoutineStub exit{us::engine::fn::begin_screen_exit, [this](uint8_t*, recomp_context* ctx) {
                                  log.push_back("exit " + std::to_string(static_cast<uint8_t>(ctx->r4)));
                              }};
};

} // namespace us_test
