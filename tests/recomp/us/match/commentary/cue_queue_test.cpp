// The speech queue against a model of its own rules driven by random submissions, and the
// limits, repeats and modes that decide what reaches the speech player.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "commentary_test.hpp"

namespace {

using namespace commentary_test;

// The queue's rules kept with indexes instead of game addresses.
struct QueueModel {
    struct Element {
        uint16_t id = 0, time = 0;
    };
    // An entry covers the elements from its own first up to the first of the next entry, so no
    // length is stored. Its key is what the repeat checks compare.
    struct Entry {
        uint32_t first = 0, key = 0;
    };
    // Written when an entry has run out of elements, so gaps are measured from the end of the
    // entry and not from its submission.
    struct Record {
        uint32_t key = 0;
        uint16_t stamp = 0;
    };
    std::array<Element, 30> elements{};
    std::array<Entry, 15> entries{};
    std::array<Record, 20> history{};
    uint32_t read = 0, write = 0, history_pos = 0;
    // State of the group being composed: the next free element, the entry that marks the group's
    // end, and the key built from its values.
    uint32_t group_slot = 0, group_entry = 0, signature = 0;
    bool composing = false, overflow = false, written = false, held = false, marker = false;
    uint16_t counter = 0, last_played = 0, last_stamp = 0, last_handed = 0;
    int16_t remaining = 0;
    std::vector<uint16_t> played;

    static uint32_t after(uint32_t i, uint32_t n) { return (i + 1) % n; }
    // Fills the open slot before the caller tests for a full ring. The write does no harm, as that
    // slot belongs to no finished entry. A pause is stored with id 0 and its value as the time;
    // speech takes its time from length_of, so id 800 gets 2 frames.
    uint32_t element(uint16_t value, bool pause, uint32_t slot) {
        written = true;
        elements[slot] = {pause ? uint16_t{0} : value, pause ? value : length_of(value)};
        return after(slot, 30);
    }
    // Adds one element, as part of the group while one is composed and otherwise as an entry of
    // its own. Returns 0 when refused. The value 4095 and a held queue refuse speech and pauses
    // alike.
    uint32_t queue(uint16_t value, bool pause) {
        if (value == 4095 || held) {
            return 0;
        }
        if (composing) {
            const uint32_t n = element(value, pause, group_slot);
            // The next slot meeting the oldest unread element means the ring is full. group_slot
            // stays put, so later steps of the same body hit the limit again, and group() then
            // drops everything.
            if (n == entries[read].first) {
                overflow = true;
                return 0;
            }
            group_slot = n;
            entries[group_entry].first = n;
            // The key depends on order: 900 then 901 gives 2 * 900 + 901 = 2701, while 901 then
            // 900 gives 2702.
            signature = signature * 2 + value;
            return 1;
        }
        const uint32_t n = element(value, pause, entries[write].first);
        if (n == entries[read].first) {
            return 0;
        }
        entries[write].key = value;
        // One of the 15 entries stays open to mark the end of the last one, so 14 can wait.
        // Returning before write moves leaves the element outside the queue.
        if (after(write, 15) == read) {
            return 0;
        }
        write = after(write, 15);
        entries[write].first = n;
        return 1;
    }
    // Frames left of the current element plus the times of all elements not yet started. A queued
    // end marker counts with its 0x4321, or 17185 frames, which puts the total above any limit the
    // random test draws.
    uint16_t total() const {
        uint32_t sum = static_cast<uint16_t>(remaining);
        for (uint32_t e = entries[read].first; e != entries[write].first; e = after(e, 30)) {
            sum += elements[e].time;
        }
        return static_cast<uint16_t>(sum);
    }
    // Tells whether a key may be queued now: its last use lies at least gap frames back, it is not
    // the entry at the front, and less than max frames are pending.
    bool spacing(uint32_t key, uint16_t gap, uint16_t max) const {
        for (uint32_t n = 1; n <= 20; n++) {
            // Walks back from the newest record: with history_pos at 0, n = 1 reads record 19. The
            // first match is the latest use, so the search ends there.
            const Record& rec = history[(history_pos + 20 - n) % 20];
            if (rec.key == key) {
                // The cast keeps the age right when the counter wraps: 4 - 65530 becomes 10.
                if (static_cast<uint16_t>(counter - rec.stamp) < gap) {
                    return false;
                }
                break;
            }
        }
        for (uint32_t e = read; e != write; e = after(e, 15)) {
            if (entries[e].key == key) {
                // The front entry is the one being played or next to start. A match further back
                // ends the search without refusing.
                if (e == read) {
                    return false;
                }
                break;
            }
        }
        return total() < max;
    }
    uint32_t spaced(uint16_t id, uint16_t gap, uint16_t max) {
        // Inside a group the spacing test is skipped for single ids; group() applies it once to
        // the key of the whole.
        if (id == 4095 || (!composing && !spacing(id, gap, max))) {
            return 0;
        }
        return queue(id, false);
    }
    // Runs body with composing set, so that its submissions gather in one entry, and publishes
    // that entry only if it passes. Until write moves, frame() and total() do not see the new
    // elements.
    template <typename Body>
    uint32_t group(Body body, bool checked, uint16_t gap, uint16_t max) {
        const uint32_t e = after(write, 15);
        group_entry = e;
        if (e == read) {
            return 0;
        }
        const uint32_t start = entries[write].first;
        group_slot = start;
        signature = 0;
        written = overflow = false;
        composing = true;
        body();
        composing = false;
        // The spacing test has to follow the body, since the key is complete only then. A body
        // that wrote nothing, because it was empty, held only 4095 or met a held queue, is refused
        // as well.
        if (written && !overflow && (!checked || spacing(signature, gap, max))) {
            entries[write].key = signature;
            write = e;
            return 1;
        }
        entries[write].first = start;
        return 0;
    }
    // Equal first values leave entry 0 empty, and equal read and write leave the queue empty.
    void reset_pointers() {
        read = write = 0;
        entries[0].first = entries[1].first = 0;
    }
    // With an end marker pending the whole queue is dropped. The wait is cut short only if the
    // last element handed out had id 0, as a pause has; speech under way keeps its time.
    void cut() {
        if (marker) {
            marker = false;
            reset_pointers();
        }
        if (last_handed == 0) {
            remaining = 0;
        }
    }
    // Only the position in the history goes back to 0; the records stay and can still refuse a key
    // by its age.
    void stop() {
        reset_pointers();
        history_pos = 0;
        remaining = 0;
    }
    // One call of process_cue_queue. It hands out at most one element, while the countdown of
    // remaining is left to the caller.
    void frame(bool goal_phase) {
        counter++;
        if (read == write) {
            return;
        }
        while (true) {
            // In the goal phase the time of the current element is thrown away, so each frame
            // moves on to the next one.
            if (goal_phase || remaining < 0) {
                remaining = 0;
            }
            if (remaining != 0) {
                return;
            }
            const uint32_t c = entries[read].first;
            // Taking an element advances the entry's first, which also frees the slot for new
            // submissions. When it meets the next entry's first, the entry is used up.
            if (entries[after(read, 15)].first != c) {
                entries[read].first = after(c, 30);
                // The marker's time is a sign and not a wait: remaining stays 0, and the next
                // frame goes on. Once it has been passed, cut() no longer drops the queue.
                if (elements[c].time == 0x4321) {
                    marker = false;
                } else {
                    remaining = static_cast<int16_t>(elements[c].time);
                }
                const uint16_t id = elements[c].id;
                // A repeat is left out of played but has already set remaining, so it takes its
                // time in silence. It also renews last_stamp below, which starts the 300 frames
                // again.
                const bool repeat = id == last_played && static_cast<uint16_t>(counter - last_stamp) < 300;
                if (id != 0 && id != 4095 && !repeat) {
                    played.push_back(id);
                }
                last_handed = id;
                if (id != 0) {
                    last_played = id;
                    last_stamp = counter;
                }
                return;
            }
            // The loop then goes on to the next entry in the same frame, so no frame is lost
            // between entries.
            history[history_pos] = {entries[read].key, counter};
            history_pos = after(history_pos, 20);
            read = after(read, 15);
            if (read == write) {
                return;
            }
        }
    }
};

class CueQueue : public CommentaryTest {};

TEST_F(CueQueue, FollowsTheModelThroughRandomSubmissions) {
    constexpr uint32_t group_routine = 0x801C0000;
    QueueModel model;
    // The fixed seed and the plain modulo give the same run on every platform, so a failing step
    // number can be reproduced.
    std::mt19937 rng(117);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    // Twelve ids make repeats frequent, and one draw in 40 gives the refused 4095.
    auto some_id = [&]() { return pick(40) == 0 ? uint16_t{4095} : static_cast<uint16_t>(768 + pick(12)); };

    // A group routine's body: up to four ids and pauses, submitted through the queue and the model.
    struct Step {
        bool pause;
        uint16_t value;
    };
    std::vector<Step> body;
    // Stands in for the routine whose address is passed to the compose functions. It reads body
    // when called, so body must be filled before either side runs.
    support::RoutineStub group(recomp::fn_addr{group_routine}, [&](uint8_t* mem, recomp_context* ctx) {
        for (const Step& s : body) {
            recomp::call<uint32_t>(mem, ctx, s.pause ? fn::queue_cue_pause : fn::submit_cue_id_if_allowed, s.value);
        }
    });
    auto model_body = [&]() {
        for (const Step& s : body) {
            model.queue(s.value, s.pause);
        }
    };

    bool goal_phase = false;
    for (uint32_t step = 0; step < 10000; step++) {
        SCOPED_TRACE(step);
        uint32_t got = 0, want = 0;
        // Values 11 to 13 fall to the default, so about three steps in 14 run a frame and the rest
        // act on the queue between frames.
        switch (pick(14)) {
        case 0:
        case 1: {
            const uint16_t id = some_id();
            got = run(fn::submit_cue_id_if_allowed, id);
            want = model.queue(id, false);
            break;
        }
        case 2: {
            const uint16_t id = some_id();
            const auto gap = static_cast<uint16_t>(pick(400)), max = static_cast<uint16_t>(pick(120));
            got = run(fn::submit_cue_id_spaced, id, gap, max);
            want = model.spaced(id, gap, max);
            break;
        }
        case 3: {
            const auto frames = static_cast<uint16_t>(pick(30));
            got = run(fn::queue_cue_pause, frames);
            want = model.queue(frames, true);
            break;
        }
        case 4: {
            const uint16_t id = some_id();
            const auto frames = static_cast<uint16_t>(1 + pick(20));
            got = run(fn::queue_pause_then_cue, id, frames);
            // A refused pause stops the cue from being tried. If the pause fits and the cue does
            // not, the result is 0 but the pause stays queued.
            want = model.queue(frames, true) != 0 ? model.queue(id, false) : 0;
            break;
        }
        case 5:
            if (pick(4) == 0) {
                got = run(fn::queue_end_marker);
                // The flag is set whether or not the marker finds room, so it comes before the
                // submission and does not depend on its result.
                model.marker = true;
                want = model.queue(0x4321, true);
            }
            break;
        case 6: {
            body.clear();
            for (uint32_t n = pick(5); n > 0; n--) {
                const bool pause = pick(3) == 0;
                body.push_back({pause, pause ? static_cast<uint16_t>(pick(12)) : some_id()});
            }
            const bool checked = pick(2) == 0;
            const auto gap = static_cast<uint16_t>(pick(400)), max = static_cast<uint16_t>(pick(120));
            got = checked ? run(fn::compose_cue_group_checked, group_routine, gap, max)
                          : run(fn::compose_cue_group_unchecked, group_routine);
            want = model.group(model_body, checked, gap, max);
            break;
        }
        case 7:
            if (pick(6) == 0) {
                if (model.held) {
                    run(fn::release_current_list_node);
                } else {
                    got = run(fn::take_cue_hold);
                    want = 1;
                }
                // The hold alternates between taken and released, so submissions are tried in both
                // states.
                model.held = !model.held;
            }
            break;
        case 8:
            run(fn::cut_cues_at_marker);
            model.cut();
            break;
        case 9:
            if (pick(20) == 0) {
                run(fn::stop_commentary);
                model.stop();
            }
            break;
        case 10:
            goal_phase = pick(10) == 0;
            put_u8(scene_mode, goal_phase ? 10 : 0);
            break;
        default: {
            run(fn::process_cue_queue);
            model.frame(goal_phase);
            // Compared before retrace, while remaining still shows what this frame set.
            ASSERT_EQ(played(), model.played);
            ASSERT_EQ(static_cast<int16_t>(u16(remaining)), model.remaining);
            ASSERT_EQ(run(fn::get_queued_cue_total), model.total());
            retrace();
            if (model.remaining > 0) {
                model.remaining--;
            }
            break;
        }
        }
        // Steps that yield no result leave both values at 0 and pass here; their effect shows in
        // the next frame's comparison.
        ASSERT_EQ(got, want);
    }
    // The run went through full rings, repeats and an empty queue alike.
    EXPECT_GT(model.played.size(), 200u);
}

TEST_F(CueQueue, RingsHold29ElementsAnd14Entries) {
    // One entry of a group takes many elements: 29 fit, the 30th overflows and drops the group.
    std::vector<uint16_t> ids;
    support::RoutineStub group(recomp::fn_addr{0x801C0000}, [&](uint8_t* mem, recomp_context* ctx) {
        for (uint16_t id : ids) {
            recomp::call<uint32_t>(mem, ctx, fn::submit_cue_id_if_allowed, id);
        }
    });
    ids.assign(29, 800);
    EXPECT_EQ(run(fn::compose_cue_group_unchecked, 0x801C0000u), 1u);
    // The 29 elements have used up the element ring, so even a single id is refused although
    // entries are free.
    EXPECT_EQ(run(fn::submit_cue_id_if_allowed, uint16_t{801}), 0u);
    run(fn::stop_commentary);
    ids.assign(30, 800);
    EXPECT_EQ(run(fn::compose_cue_group_unchecked, 0x801C0000u), 0u);
    EXPECT_EQ(run(fn::get_queued_cue_total), 0u);

    // Single entries: 14 are taken, the 15th refused.
    for (uint16_t i = 0; i < 14; i++) {
        EXPECT_EQ(run(fn::queue_cue_pause, uint16_t{1}), 1u) << i;
    }
    EXPECT_EQ(run(fn::queue_cue_pause, uint16_t{1}), 0u);
    EXPECT_EQ(run(fn::get_queued_cue_total), 14u);
}

TEST_F(CueQueue, RepeatsTakeTheirTimeSilently) {
    // The same id twice within 300 frames: played once, the second still holds the queue.
    run(fn::submit_cue_id_if_allowed, uint16_t{800});
    run(fn::submit_cue_id_if_allowed, uint16_t{800});
    run(fn::queue_pause_then_cue, uint16_t{801}, uint16_t{5});
    frames(1);
    EXPECT_EQ(played(), (std::vector<uint16_t>{800}));
    frames(length_of(800));
    EXPECT_EQ(played(), (std::vector<uint16_t>{800}));
    // The first 800 ran out after two frames. The third frame started the second 800, and its
    // retrace took one of the 2 frames.
    EXPECT_EQ(u16(remaining), length_of(800) - 1u);
    // One frame ends the silent repeat, five pass in the pause, and the seventh plays 801.
    frames(length_of(800) + 5);
    EXPECT_EQ(played(), (std::vector<uint16_t>{800, 801}));

    // Id 0 is queued like speech but never played.
    EXPECT_EQ(run(fn::submit_cue_id_if_allowed, uint16_t{0}), 1u);
    frames(30);
    EXPECT_EQ(played(), (std::vector<uint16_t>{800, 801}));
}

TEST_F(CueQueue, ModesAndTheGoalPhase) {
    struct Case {
        uint8_t mode;
        uint32_t queued;
        bool plays;
    };
    const Case cases[] = {{0, 1, true}, {5, 1, false}, {4, 0, false}, {9, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.mode});
        // Rows 4 and 9 expect 0 at 0x801DD188, where a row before them left 900, so each row needs
        // a fresh state.
        run(fn::reset_cue_list_state);
        put_u8(match_mode, c.mode);
        const size_t before = play.call_count();
        EXPECT_EQ(run(fn::submit_cue_id_if_allowed, uint16_t{900}), c.queued);
        frames(1);
        EXPECT_EQ(play.call_count() - before, c.plays ? 1u : 0u);
        // Mode 5 leaves 900 here too: the queue hands the id on as usual, and only the speech call
        // is absent.
        EXPECT_EQ(u16(0x801DD188), c.queued != 0 ? 900u : 0u);
    }

    // Phase 10: one element a frame, whatever its time; the variant word steps the id.
    put_u8(match_mode, 0);
    run(fn::reset_cue_list_state);
    put_u8(scene_mode, 10);
    // With this value in the variant word each id is played one higher, 810 as 811.
    put_u32(variant_word, 0x40000000);
    for (uint16_t id : {810, 811, 812}) {
        run(fn::submit_cue_id_if_allowed, id);
    }
    const size_t before = play.call_count();
    for (uint16_t id : {811, 812, 813}) {
        // No retrace runs here, so remaining is never counted down and only the phase can let the
        // next id through.
        run(fn::process_cue_queue);
        ASSERT_EQ(play.call_count(), before + (id - 810u));
        EXPECT_EQ(played().back(), id);
    }
}

} // namespace
