// The shoot-out's controls: which controller drives each actor (rota, override, the keeping
// side's forced controller, take-over and binding by side), the aim moved by the D-pad or placed
// by the stick, its limits, and the aim marker's vertices and pulse.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "../../match_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/shootout.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using us::aim_block;
using us::shootout_actor;
using us::shootout_state;

// Writes controller records, rota bytes and an aim block into emulated memory, runs the game's
// input and aim routines on them, and reads the results back. Input flows from a pad and its
// control record into an actor's six input words, and from those words into the aim, which the
// limits then hold and the marker's vertices are drawn around. The addresses here are scratch
// areas of that memory, 0x100 apart so that four pads of 16 bytes or twelve vertices of 16 bytes
// fit without overlap.
constexpr uint32_t rotas = 0x80710000;
constexpr uint32_t pads = 0x80710100;
constexpr uint32_t aim = 0x80710200;
constexpr uint32_t vertices = 0x80710300;
constexpr uint32_t colours = 0x80710400;
constexpr uint32_t team_control_any = us::match::ram::team_control_any.addr;
constexpr uint32_t team_control_first_only = us::match::ram::team_control_first_only.addr;

// Gives every controller its own values, each offset by the controller's number, so the six words
// found in an actor tell which controller they came from. Side 0 kicks and side 1 keeps unless a
// test changes it.
class ShootoutControls : public us_test::MatchTest {
protected:
    ShootoutControls() {
        // Section 53 in the slot the match's sections 50 and 51 hold until the shoot-out.
        for (uint32_t n : {50u, 51u}) {
            const us::section_row& row = us::section(n);
            recomp::unload_overlays(static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        }
        const us::section_row& controls = us::section(53);
        recomp::load_overlays(controls.rom_start, static_cast<int32_t>(controls.vram), controls.rom_end - controls.rom_start);
        // Controller c's words: the pad's held and new buttons and stick, the configured buttons.
        for (uint32_t c = 0; c < 4; c++) {
            const us::control_record ctl(rdram, MatchState::control(c), "test");
            const us::pad_record pad(rdram, pads + 16 * c, "test");
            ctl.pad() = pad.addr();
            ctl.held() = static_cast<uint16_t>(0x1100 + c);
            ctl.pressed() = static_cast<uint16_t>(0x2200 + c);
            pad.held() = static_cast<uint16_t>(0x0A00 + c);
            pad.pressed() = static_cast<uint16_t>(0x8000 + c);
            pad.stick_x() = static_cast<int16_t>(10 + c);
            // Negative on purpose, so that the copy of a signed stick value is tested too. The
            // cast keeps the subtraction signed, since c is unsigned.
            pad.stick_y() = static_cast<int16_t>(-20 - static_cast<int32_t>(c));
        }
        for (uint32_t s = 0; s < 2; s++) {
            state().side(s).rota() = rotas + 16 * s;
            state().side(s).rota_position() = 0;
        }
        state().kicking_side() = 0;
        state().keeping_side() = 1;
    }
    shootout_state state() const { return shootout_state::at(rdram, "test"); }
    // Writes the first rota byte only, the one read while the position is 0.
    void rota(uint32_t side, uint8_t c) { put_u8(rotas + 16 * side, c); }
    static std::array<uint32_t, 6> words_of(uint32_t c) {
        // The order is the pad's held and new buttons, the configured held and new buttons, then
        // stick x and y as 16-bit patterns. Controller 1 gives 0x0A01, 0x8001, 0x1101, 0x2201, 11
        // and 0xFFEB, which is -21.
        return {0x0A00 + c, 0x8000 + c, 0x1100 + c, 0x2200 + c, (10 + c) & 0xFFFF, static_cast<uint32_t>(-20 - static_cast<int32_t>(c)) & 0xFFFF};
    }
    std::array<uint32_t, 6> words(const shootout_actor& a) const {
        std::array<uint32_t, 6> w{};
        for (uint32_t i = 0; i < 6; i++) {
            w[i] = a.input(i);
        }
        return w;
    }
    // No controller here produces 0x5A5A, so afterwards it marks an actor that was not written, as
    // distinct from one that was cleared to zero.
    void fill(const shootout_actor& a) {
        for (uint32_t i = 0; i < 6; i++) {
            a.input(i) = 0x5A5A;
        }
    }
    // An override of -1 leaves the choice to the rota; 0 or more names the controller directly.
    // The result is the controller number used, or 4 for the computer.
    int32_t read(int32_t override_port, uint32_t side, const shootout_actor& a) {
        return run<int32_t>(fn::read_side_input, override_port, state().side(side).addr(), a.addr(), state().addr());
    }
};

TEST_F(ShootoutControls, TheRotaNamesTheController) {
    const shootout_actor kicker = state().kicker();
    for (uint8_t c = 0; c < 4; c++) {
        SCOPED_TRACE(int(c));
        rota(0, c);
        fill(kicker);
        EXPECT_EQ(read(-1, 0, kicker), c);
        EXPECT_EQ(words(kicker), words_of(c));
        EXPECT_EQ(run<int32_t>(fn::get_side_controller, state().addr(), 0), c);
    }
    // 4 is the computer; any other byte (the rota's 0xFF end among them) counts as 4 too.
    for (uint8_t c : {4, 7, 0xFF}) {
        SCOPED_TRACE(int(c));
        rota(0, c);
        fill(kicker);
        EXPECT_EQ(read(-1, 0, kicker), 4);
        // For the computer the words are zeroed, so input from an earlier controller cannot linger
        // in the actor.
        EXPECT_EQ(words(kicker), (std::array<uint32_t, 6>{}));
        EXPECT_EQ(run<int32_t>(fn::get_side_controller, state().addr(), 0), 4);
    }
    // The position in the rota picks the byte; an override replaces it.
    put_bytes(rotas, std::string("\x04\x02", 2));
    state().side(0).rota_position() = 1;
    EXPECT_EQ(read(-1, 0, kicker), 2);
    EXPECT_EQ(read(3, 0, kicker), 3);
    EXPECT_EQ(words(kicker), words_of(3));
}

TEST_F(ShootoutControls, TheKeepingSideCanBeForcedOntoController0) {
    const shootout_actor keeper = state().keeper();
    // Both rotas name controller 3, so a result of 0 can come only from the forcing and 3 means
    // the rota was used.
    rota(1, 3);
    rota(0, 3);
    put_u8(team_control_any + 1, 1);
    put_u8(team_control_first_only + 1, 1);
    EXPECT_EQ(read(-1, 1, keeper), 0);
    EXPECT_EQ(words(keeper), words_of(0));
    // Only the keeping side's record, only with both bytes, never in match mode 2.
    EXPECT_EQ(read(-1, 0, keeper), 3);
    put_u8(team_control_first_only + 1, 0);
    EXPECT_EQ(read(-1, 1, keeper), 3);
    put_u8(team_control_first_only + 1, 1);
    put_u8(us::kernel::ram::match_mode.addr, 2);
    EXPECT_EQ(read(-1, 1, keeper), 3);
    put_u8(us::kernel::ram::match_mode.addr, 0);
    // Side 1 still has both of its bytes set, but it no longer keeps, so its rota decides again.
    state().keeping_side() = 0;
    EXPECT_EQ(read(-1, 1, keeper), 3);
}

TEST_F(ShootoutControls, TakeOverByStartOneAFrame) {
    const shootout_actor kicker = state().kicker(), keeper = state().keeper();
    const auto press = [&](uint32_t c, bool on) {
        const us::control_record ctl(rdram, MatchState::control(c), "test");
        // 0x1000 is the Start bit. It is clear in 0x2200 + c, so adding it sets that bit and
        // leaves the rest alone.
        ctl.pressed() = static_cast<uint16_t>(on ? 0x2200 + c + 0x1000 : 0x2200 + c);
    };
    const auto with_start = [](uint32_t c) {
        std::array<uint32_t, 6> w = words_of(c);
        // The fourth word is the configured new buttons, so the Start press that takes over an
        // actor is passed on to that actor as well.
        w[3] |= 0x1000;
        return w;
    };
    fill(kicker);
    fill(keeper);
    press(0, true);
    press(1, true);
    // Both controllers press Start, but one call handles one take-over and controller 0 comes
    // first. Controller 1 gets its actor on the next call, once controller 0 has let go.
    run(fn::take_over_computer_actor, state().addr());
    EXPECT_EQ(words(kicker), with_start(0)); // side 0 kicks: its actor is the kicker
    EXPECT_EQ(keeper.input(0), 0x5A5A);
    press(0, false);
    run(fn::take_over_computer_actor, state().addr());
    EXPECT_EQ(words(keeper), with_start(1));
    // With side 1 kicking controller 1 takes the kicker.
    state().kicking_side() = 1;
    state().keeping_side() = 0;
    fill(kicker);
    run(fn::take_over_computer_actor, state().addr());
    EXPECT_EQ(words(kicker), with_start(1));
    press(1, false);
    fill(kicker);
    run(fn::take_over_computer_actor, state().addr());
    EXPECT_EQ(kicker.input(0), 0x5A5A);
}

TEST_F(ShootoutControls, BindingBySideOverridesWithTheSidesNumber) {
    // Neither rota names controller 0 or 1, so words from those two show that the side's number
    // was used as the override.
    rota(0, 3);
    rota(1, 3);
    // The kicker's turn (flag 0x1000): side 0 kicks, so override 0.
    state().flags() = 0x1000;
    run(fn::bind_controller_by_side, state().addr());
    EXPECT_EQ(words(state().kicker()), words_of(0));
    // The goalkeeper's: side 1 keeps, so override 1.
    state().flags() = 0;
    run(fn::bind_controller_by_side, state().addr());
    EXPECT_EQ(words(state().keeper()), words_of(1));
}

// Keeps an aim block at its own address and hands it to the routines beside the kicker. The base
// lies off zero, so leaving it out of a stick placement would show.
class AimInput : public ShootoutControls {
protected:
    AimInput() {
        a().base_x() = 2.0f;
        a().base_y() = 10.0f;
        a().aim_x() = 0.0f;
        a().aim_y() = 10.0f;
        a().state() = 0;
    }
    aim_block a() const { return {rdram, aim, "test"}; }
    // Replaces the held buttons and the stick and leaves the actor's other words alone, then runs
    // one frame of aim input.
    void move(uint16_t buttons, int16_t sx, int16_t sy) {
        const shootout_actor k = state().kicker();
        k.input(0) = buttons;
        k.stick_x() = sx;
        k.stick_y() = sy;
        run(fn::move_aim_by_input, state().addr(), k.addr(), aim);
    }
};

TEST_F(AimInput, DpadStepsByGoalEnd) {
    struct Row {
        uint16_t flags;
        uint16_t buttons;
        float dx, dy;
    };
    // Each press moves the aim by 3, and left and right swap with the goal end while up and down
    // do not. When opposite directions are held together, 0x0800 wins over 0x0400 and 0x0200 over
    // 0x0100.
    const Row rows[] = {
        {1, 0x0800, 0, 3},  {1, 0x0400, 0, -3}, {1, 0x0C00, 0, 3},  {1, 0x0200, 3, 0},  {1, 0x0100, -3, 0},
        {1, 0x0300, 3, 0},  {0, 0x0200, -3, 0}, {0, 0x0100, 3, 0},  {0, 0x0A00, -3, 3}, {0, 0x0500, 3, -3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.flags << " " << std::hex << row.buttons);
        state().flags() = row.flags;
        a().aim_x() = 0.0f;
        a().aim_y() = 10.0f;
        a().state() = 0;
        // The stick is pushed far out as well, to show that the D-pad has priority: placed by the
        // stick with flag 0, x would be 2 + 60 x 0.55 = 35.
        move(row.buttons, 60, 60);
        EXPECT_EQ(a().aim_x(), row.dx);
        EXPECT_EQ(a().aim_y(), 10.0f + row.dy);
        EXPECT_EQ(a().state(), 1);
    }
}

// The stick sets a position relative to the base and does not add to the last aim. Stick (20, -8)
// gives x = 2 + 11 = 13 and y = 10 - 2.2 = 7.8; towards the other goal only x is mirrored, to -9.
TEST_F(AimInput, TheStickPlacesTheAimFromItsBase) {
    state().flags() = 0;
    move(0, 20, -8);
    EXPECT_FLOAT_EQ(a().aim_x(), 2.0f + 20 * 0.55f);
    EXPECT_FLOAT_EQ(a().aim_y(), 10.0f - 8 * 0.275f);
    // Mirrored towards the +z goal.
    state().flags() = 1;
    move(0, 20, -8);
    EXPECT_FLOAT_EQ(a().aim_x(), 2.0f - 20 * 0.55f);
    // After the D-pad a stick within radius 5 leaves the aim; at 5 it takes over again.
    move(0x0800, 0, 0);
    const float x = a().aim_x(), y = a().aim_y();
    move(0, 4, 2); // 20 < 25
    EXPECT_EQ(a().aim_x(), x);
    EXPECT_EQ(a().aim_y(), y);
    EXPECT_EQ(a().state(), 1);
    // 9 + 16 is exactly 25, which already counts as outside the radius. The aim then jumps to the
    // stick's place, (0.35, 11.1), and the state returns to 0.
    move(0, 3, 4); // 25
    EXPECT_EQ(a().state(), 0);
    EXPECT_FLOAT_EQ(a().aim_x(), 2.0f - 3 * 0.55f);
    EXPECT_FLOAT_EQ(a().aim_y(), 10.0f + 4 * 0.275f);
}

// Two sideways limits apply at once and the tighter one wins on each side. With the base at 20 the
// range is -24 to 50: 20 - 44 on one side, and on the other the lateral limit, since 20 + 44 = 64
// lies beyond it. Height is held between 14 and 40 on its own.
TEST_F(AimInput, TheKeepersAimStaysInsideTheGoalAndNear) {
    a().lateral_limit() = 50.0f;
    a().highest_y() = 40.0f;
    a().lowest_y() = 14.0f;
    a().base_x() = 20.0f;
    struct Row {
        float x, y;
        float cx, cy;
    };
    const Row rows[] = {
        {30.0f, 20.0f, 30.0f, 20.0f},   {70.0f, 45.0f, 50.0f, 40.0f},  {-70.0f, 5.0f, -24.0f, 14.0f},
        {-24.5f, 14.0f, -24.0f, 14.0f}, {64.5f, 40.0f, 50.0f, 40.0f},  {20.0f, 13.9f, 20.0f, 14.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << " " << row.y);
        a().aim_x() = row.x;
        a().aim_y() = row.y;
        run(fn::clamp_keeper_aim_lateral, aim);
        EXPECT_EQ(a().aim_x(), row.cx);
        EXPECT_EQ(a().aim_y(), row.cy);
    }
    // Within 44 of the base on the near side too.
    a().base_x() = -20.0f;
    a().aim_x() = 45.0f;
    run(fn::clamp_keeper_aim_lateral, aim);
    EXPECT_EQ(a().aim_x(), 24.0f);
}

TEST_F(AimInput, TheMarkersTwelveVerticesAndItsPulse) {
    a().reach_half_width() = 5.0f;
    a().reach_half_height() = 4.0f;
    a().catch_half_width() = 1.5f;
    a().catch_half_height() = 1.25f;
    a().colour_triple() = colours;
    a().marker_vertices() = vertices;
    put_bytes(colours, std::string("\x10\x80\xF0", 3));
    run(fn::build_aim_marker_vertices, aim);
    // Coordinates are ten times the half sizes, cut to whole numbers, so 1.25 becomes 12. Vertices
    // 0 to 3 are the catch square, 4 to 7 the reach square and 8 to 11 a square 7 units inside it
    // (50 - 7 = 43, 40 - 7 = 33). Each square lists its corners in the same order.
    const int16_t expected[12][2] = {{15, 12},  {15, -12}, {-15, -12}, {-15, 12}, {50, 40},   {50, -40},
                                     {-50, -40}, {-50, 40}, {43, 33},   {43, -33}, {-43, -33}, {-43, 33}};
    for (uint32_t i = 0; i < 12; i++) {
        SCOPED_TRACE(i);
        const uint32_t v = vertices + 16 * i;
        EXPECT_EQ(static_cast<int16_t>(u16(v)), expected[i][0]);
        EXPECT_EQ(static_cast<int16_t>(u16(v + 2)), expected[i][1]);
        EXPECT_EQ(u8(v + 0x0C), 0x10);
        EXPECT_EQ(u8(v + 0x0D), 0x80);
        EXPECT_EQ(u8(v + 0x0E), 0xF0);
    }
    // The centre square's alpha byte follows the phase up to 1, then down again.
    a().alpha_phase() = 0.9f;
    a().alpha_step() = 0.045f;
    run(fn::pulse_aim_marker, aim);
    EXPECT_FLOAT_EQ(a().alpha_phase(), 0.945f);
    EXPECT_EQ(u8(vertices + 0x0D), static_cast<uint8_t>(0.945f * 255.0f));
    run(fn::pulse_aim_marker, aim);
    run(fn::pulse_aim_marker, aim);
    EXPECT_EQ(a().alpha_phase(), 1.0f);
    EXPECT_EQ(a().alpha_step(), -0.045f);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(u8(vertices + 16 * i + 0x0D), 255);
    }
    EXPECT_EQ(u8(vertices + 16 * 4 + 0x0D), 0x80); // the frame keeps its colour
    // One step of -0.045 would go below zero, so the phase stops at 0 and the step turns positive
    // again.
    a().alpha_phase() = 0.04f;
    run(fn::pulse_aim_marker, aim);
    EXPECT_EQ(a().alpha_phase(), 0.0f);
    EXPECT_EQ(a().alpha_step(), 0.045f);
    EXPECT_EQ(u8(vertices + 0x0D), 0);
}

TEST_F(ShootoutControls, ClearingInputAndTheMoverTimer) {
    const shootout_actor k = state().kicker();
    fill(k);
    run(fn::clear_actor_input, k.addr());
    EXPECT_EQ(words(k), (std::array<uint32_t, 6>{}));
    // The value is written as a halfword at offset 0xF8 of the shoot-out state.
    run(fn::set_halfword_f8, state().addr(), 0x1234);
    EXPECT_EQ(u16(state().addr() + 0xF8), 0x1234);
}

} // namespace
