/*
 * Runs the animation cache's routines on made-up animations and compares their results, and the
 * cache's own memory, with values worked out here. The usual order is add_anim for each animation,
 * then install_rom, then init_cache, then run for the routine under test. A cache entry takes 20
 * bytes: kind, size, id and variant as halfwords at 0, 2, 4 and 6, the recency links at 8 and 0xC,
 * and the data pointer at 0x10. The last test gives the same random requests to the routines and
 * to ReferenceCache, and walks the cache's memory after each one.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

#include "anim_fixture.hpp"
#include "support/fatal.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using anim_test::Anim;
using anim_test::PackedRecord;
using anim_test::heap;
using anim_test::sine_entry;
using anim_test::vector_scale;

TEST_F(Anim, PosesDecodeVectorAndRotationRecords) {
    // A record packs three 12-bit values and a rotation flag into five bytes. Without the flag the
    // values decode as signed numbers, so 0x800 gives -2048 and 0xFFF gives -1; with it the record
    // gives six floats. Each pose here therefore decodes to 3 + 6 + 3 = 12 floats.
    const std::vector<PackedRecord> pose0 = {{0x800, 0x7FF, 0x005, false}, {0x123, 0xABC, 0xFFF, true},
                                             {0x000, 0xFFF, 0x800, false}};
    const std::vector<PackedRecord> pose1 = {{1, 2, 3, false}, {0x7FE, 0x001, 0x400, true}, {4, 5, 6, false}};
    add_anim(5, 1, {0, 10}, 10, {pose0, pose1}, 16); // one spare byte after three records
    install_rom();
    init_cache();

    const uint32_t e = run(fn::get_anim_key_pose, 5, 10);
    EXPECT_EQ(u16(e + 0), 1u);
    EXPECT_EQ(u16(e + 4), 5u);
    EXPECT_EQ(u16(e + 6), 10u);
    // Three records need only 3 * 18 = 54 bytes, but the decoded size is never below 492.
    EXPECT_EQ(u16(e + 2), 492u);
    std::vector<float> expected = {1.0f, 2.0f, 3.0f};
    for (float f : rotation_rows(0x7FE, 0x001, 0x400)) {
        expected.push_back(f);
    }
    expected.insert(expected.end(), {4.0f, 5.0f, 6.0f});
    EXPECT_EQ(floats(u32(e + 0x10), 12), expected);

    // A frame between keys decodes the key before it and is filed under that key's number.
    const uint32_t between = run(fn::get_anim_key_pose, 5, 7);
    EXPECT_EQ(u16(between + 6), 0u);
    expected = {-2048.0f, 2047.0f, 5.0f};
    for (float f : rotation_rows(0x123, 0xABC, 0xFFF)) {
        expected.push_back(f);
    }
    expected.insert(expected.end(), {0.0f, -1.0f, -2048.0f});
    EXPECT_EQ(floats(u32(between + 0x10), 12), expected);
    const size_t reads = pi_dma.call_count();
    // Frame 0 must find the entry that frame 7 made, because that entry is filed under key 0.
    EXPECT_EQ(run(fn::get_anim_key_pose, 5, 0), between);
    EXPECT_EQ(run(fn::get_anim_key_pose, 5, 10), e);
    EXPECT_EQ(pi_dma.call_count(), reads) << "hits read nothing";
}

TEST_F(Anim, ScaledModeDecodesFourLeadingVectors) {
    // In mode 2 the first four records give three floats each, whatever their flag: 0xFFF becomes
    // 4095 * vector_scale in a flagged record and -1 in an unflagged one. From the fifth record
    // the flag means a rotation again, so six records make 12 + 6 + 3 = 21 floats.
    std::vector<PackedRecord> pose = {{0xFFF, 0x001, 0x800, true}, {0xFFF, 0x001, 0x800, false},
                                      {0x010, 0x020, 0x030, true}, {1, 2, 3, false},
                                      {0x100, 0x200, 0x300, true}, {0xF00, 0x0F0, 0x00F, false}};
    add_anim(1, 2, {0}, 0, {pose}, 30);
    pose.resize(4);
    add_anim(2, 2, {0}, 0, {pose}, 20);
    install_rom();
    init_cache();

    const float s = static_cast<float>(4095 * vector_scale);
    std::vector<float> leading = {s,
                                  static_cast<float>(1 * vector_scale),
                                  static_cast<float>(2048 * vector_scale),
                                  -1.0f,
                                  1.0f,
                                  -2048.0f,
                                  static_cast<float>(16 * vector_scale),
                                  static_cast<float>(32 * vector_scale),
                                  static_cast<float>(48 * vector_scale),
                                  1.0f,
                                  2.0f,
                                  3.0f};
    std::vector<float> expected = leading;
    for (float f : rotation_rows(0x100, 0x200, 0x300)) {
        expected.push_back(f);
    }
    expected.insert(expected.end(), {-256.0f, 240.0f, 15.0f});
    EXPECT_EQ(floats(u32(run(fn::get_anim_key_pose, 1, 0) + 0x10), 21), expected);
    const uint32_t four = run(fn::get_anim_key_pose, 2, 0);
    EXPECT_EQ(floats(u32(four + 0x10), 12), leading);
    EXPECT_EQ(u32(u32(four + 0x10) + 48), 0u) << "nothing follows the four vectors";
}

TEST_F(Anim, RotationRowsMatchTheProductsBitForBit) {
    load_sine();
    constexpr uint32_t out = 0x80300000;
    const uint32_t angles[][3] = {{0, 0, 0}, {0xFFF, 0xFFF, 0xFFF}, {0x123, 0x456, 0x789}, {0x800, 0x400, 0xC00},
                                  {1, 2, 3},  {0xAAA, 0x555, 0x001}};
    for (const auto& abc : angles) {
        // The output addresses are deliberately out of sequence, so a routine that wrote six
        // floats in a row from the first pointer would fail. The reads below use the same order.
        run(fn::unpack_rotation_rows, abc[0], abc[1], abc[2], out, out + 8, out + 4, out + 20, out + 12, out + 16);
        const std::vector<float> rows = rotation_rows(abc[0], abc[1], abc[2]);
        const std::vector<float> got = {f32(out), f32(out + 8), f32(out + 4), f32(out + 20), f32(out + 12), f32(out + 16)};
        for (int i = 0; i < 6; i++) {
            // Comparing bits also tells -0 from +0, which a float comparison takes as equal.
            EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(rows[i])) << abc[0] << " out" << i;
        }
    }
}

TEST_F(Anim, KeySearchAnswersEveryShapeAndFrame) {
    add_anim(10, 1, {5}, 9, {}, 5);
    add_anim(11, 1, {0, 20}, 20, {}, 5);
    add_anim(12, 1, {0, 4, 8, 15, 30}, 40, {}, 5);
    add_anim(13, 1, {0, 4, 8}, 8, {}, 5, 7); // an odd size reads whole keys only
    install_rom();
    init_cache();
    struct Case {
        int32_t id, frame;
        int16_t previous, current, next, after, index;
    };
    // A neighbour that does not exist repeats the key at that end. Frame 99 of animation 11
    // answers as its last frame, 20, does. Frame 50 of animation 12 answers index 3 and not 4,
    // because the last frame there is 40 and no key stands on it.
    const Case cases[] = {
        {10, 0, 5, 5, 5, 5, 0},   {10, 5, 5, 5, 5, 5, 0},    {10, 99, 5, 5, 5, 5, 0},
        {11, 0, 0, 0, 20, 20, 0}, {11, 7, 0, 0, 20, 20, 0},  {11, 20, 0, 20, 20, 20, 1},
        {11, -3, 0, 0, 20, 20, 0}, {11, 99, 0, 20, 20, 20, 1},
        {12, 0, 0, 0, 4, 8, 0},   {12, 10, 4, 8, 15, 30, 2}, {12, 15, 8, 15, 30, 30, 3},
        {12, 30, 15, 30, 30, 30, 4}, {12, -3, 0, 0, 4, 8, 0}, {12, 50, 8, 15, 30, 30, 3},
        {13, 4, 0, 4, 8, 8, 1},   {13, 8, 4, 8, 8, 8, 2},
        {600, 0, 0, 0, 0, 0, 0}, // ids past the table are the last animation's (none here)
    };
    constexpr uint32_t out = 0x80300000;
    for (const Case& c : cases) {
        if (c.id == 600) {
            add_anim(527, 1, {0}, 0, {}, 5);
            install_rom();
        }
        // The five results are halfwords, so ten bytes are overwritten first; a result the routine
        // failed to store then reads 0xEEEE and not the previous case's answer.
        fill_rdram(out, 0xEE, 10);
        run(fn::find_anim_keys, c.id, c.frame, out, out + 2, out + 4, out + 6, out + 8);
        EXPECT_EQ(static_cast<int16_t>(u16(out)), c.previous) << c.id << " @" << c.frame;
        EXPECT_EQ(static_cast<int16_t>(u16(out + 2)), c.current) << c.id << " @" << c.frame;
        EXPECT_EQ(static_cast<int16_t>(u16(out + 4)), c.next) << c.id << " @" << c.frame;
        EXPECT_EQ(static_cast<int16_t>(u16(out + 6)), c.after) << c.id << " @" << c.frame;
        EXPECT_EQ(static_cast<int16_t>(u16(out + 8)), c.index) << c.id << " @" << c.frame;
    }
}

TEST_F(Anim, BadAnimationDataStopsTheGame) {
    // The index is given as one byte long, which holds no whole two-byte key and so counts as 0
    // bytes.
    add_anim(20, 1, {}, 0, {}, 5, 1);
    add_anim(21, 0, {0}, 0, {{}}, 5);
    // Rotation records take 24 bytes where the decoded size allows 18 a record on average.
    add_anim(22, 1, {0}, 0, {std::vector<PackedRecord>(40, {1, 2, 3, true})}, 200);
    install_rom();
    init_cache();
    constexpr uint32_t out = 0x80300000;
    EXPECT_FATAL(run(fn::find_anim_keys, 20, 0, out, out, out, out, out), 1,
                 "find_anim_keys (0x80028804): animation 20's key-frame index holds 0 bytes");
    EXPECT_FATAL(run(fn::get_anim_key_pose, 21, 0), 1, "get_anim_key_pose (0x80028714): animation 21 has mode byte 0");
    EXPECT_FATAL(run(fn::get_anim_key_pose, 22, 0), 1,
                 "decode_anim_pose (0x80027F24): animation 22's pose decodes past its 0x2D0-byte buffer at record 30");
}

TEST_F(Anim, SizesAndTableAccessors) {
    put_u16(ram::anim_pose_sizes + 2 * 7, 100);
    put_u16(ram::anim_pose_sizes + 2 * 8, 200);
    put_u16(ram::anim_pose_sizes + 2 * 9, 139);
    put_u32(ram::anim_rom_offsets + 4 * 7, 0x1234);
    put_u32(ram::anim_attributes + 4 * 7, 0x27100005);
    // The packed size is divided by five, rounded down, and multiplied by 18, with 492 as the
    // least answer: 100 bytes give 20 records and 360, raised to 492, while 200 bytes give 40
    // records and 720.
    EXPECT_EQ(run(fn::get_decoded_pose_size, 7), 492u);
    EXPECT_EQ(run(fn::get_decoded_pose_size, 8), 720u);
    EXPECT_EQ(run(fn::get_decoded_pose_size, 9), 492u); // 18 * 27 = 486
    // Table offsets count from ROM address 0xA1200, so 0x1234 becomes 0xA2434.
    EXPECT_EQ(run(fn::get_anim_rom_address, 7), 0xA2434u);
    EXPECT_EQ(run(fn::get_anim_attribute, 7), 0x27100005u);
    EXPECT_EQ(run(fn::get_anim_count), 528u);
    // With 528 animations the highest valid id is 527. The mode lookup stops on 528, unlike the
    // key search, which answers for ids past the end.
    EXPECT_FATAL(run(fn::get_anim_mode, 528), 1, "get_anim_mode");
}

TEST_F(Anim, SineTableLoadsOncePerScene) {
    support::RoutineStub file(fn::load_rom_file);
    init_cache();
    // The pointer doubles as the mark that the table is loaded: the first call finds 0 and reads
    // the file, the second finds it set and does nothing.
    put_u32(ram::sine_table_pointer.addr, 0);
    run(fn::load_sine_table);
    run(fn::load_sine_table);
    ASSERT_EQ(file.call_count(), 1u);
    EXPECT_EQ(file.calls()[0].arg(0), 458u);
    EXPECT_EQ(file.calls()[0].arg(1), ram::sine_table);
    EXPECT_EQ(u32(ram::sine_table_pointer.addr), ram::sine_table);
    run(fn::init_anim_cache);
    EXPECT_EQ(u32(ram::sine_table_pointer.addr), 0u) << "each scene loads it again";
}

TEST_F(Anim, PosesWaitForTheSineTable) {
    add_anim(3, 1, {0}, 0, {{{1, 2, 3, false}}}, 5);
    install_rom();
    init_cache();
    put_u32(ram::sine_table_pointer.addr, 0);
    // Without the table the request still returns an entry, but its first float stays 0 where the
    // record would give 1. As no bucket holds that entry, the same request misses once the table
    // is there and takes another one.
    const uint32_t e = run(fn::get_anim_key_pose, 3, 0);
    EXPECT_EQ(f32(u32(e + 0x10)), 0.0f);
    load_sine();
    EXPECT_NE(run(fn::get_anim_key_pose, 3, 0), e) << "the undecoded entry was never hashed";
}

// The cache as it must stand: entries in block order with their key, the recency order and the
// members of each bucket, changed by the same rules as the routines.
class ReferenceCache {
public:
    // Kind 0 marks an entry not used yet. A pose's kind is its animation's mode and its variant is
    // the key frame; a key index has kind 4 and variant -1.
    struct Entry {
        uint32_t kind = 0, id = 0, size = 0;
        int32_t variant = 0;
    };

    ReferenceCache(uint32_t block, uint32_t count) : entries(count) {
        // The recency list starts in block order, so the first entry taken is the one at the
        // block's start. Its front is the least recently used entry and its back the most recent.
        for (uint32_t i = 0; i < count; i++) {
            recency.push_back(block + 20 * i);
            addr_to_index[block + 20 * i] = i;
        }
    }

    static uint32_t bucket(uint32_t kind, uint32_t id, int32_t variant) {
        // Different keys can share a bucket: the key index of animation 100 gives (4 + 100 - 1 +
        // 1) % 100 = 4, and so does its mode 1 pose at frame 2, (1 + 100 + 2 + 1) % 100.
        return static_cast<uint32_t>((static_cast<int32_t>(kind + id) + variant + 1) % 100);
    }
    Entry& at(uint32_t addr) { return entries[addr_to_index.at(addr)]; }

    // Returns the first match in the bucket, or 0 for a miss. Two entries may carry the same key,
    // so the order of the members decides which one answers.
    uint32_t find(uint32_t kind, uint32_t id, int32_t variant) {
        for (uint32_t e : buckets[bucket(kind, id, variant)]) {
            const Entry& x = at(e);
            if (x.kind == kind && x.id == id && x.variant == variant) {
                return e;
            }
        }
        return 0;
    }
    void touch(uint32_t e) {
        recency.erase(std::find(recency.begin(), recency.end(), e));
        recency.push_back(e);
    }
    // The bucket is worked out from the entry's present key, so this must run before kind, id or
    // variant changes, and insert only after they are set.
    void remove(uint32_t e) {
        auto& b = buckets[bucket(at(e).kind, at(e).id, at(e).variant)];
        b.erase(std::find(b.begin(), b.end(), e));
    }
    void insert(uint32_t e) { buckets[bucket(at(e).kind, at(e).id, at(e).variant)].push_back(e); }
    // Reuses the least recently used entry and makes it the most recent. An entry that held
    // something leaves its bucket first, while its old key is still in place. The recorded size
    // only grows: an entry of 1962 bytes reused for 492 keeps 1962.
    uint32_t take(uint32_t size) {
        const uint32_t e = recency.front();
        touch(e);
        if (at(e).kind != 0) {
            remove(e);
        }
        at(e).size = std::max(at(e).size, size);
        return e;
    }

    uint32_t key_index(uint32_t id, uint32_t index_size) {
        if (const uint32_t e = find(4, id, -1)) {
            touch(e);
            return e;
        }
        const uint32_t e = take(std::max(index_size, 492u));
        at(e).kind = 4;
        at(e).id = id;
        at(e).variant = -1;
        insert(e);
        return e;
    }

    std::vector<uint32_t> recency;
    std::vector<Entry> entries;
    std::map<uint32_t, uint32_t> addr_to_index;
    std::map<uint32_t, std::vector<uint32_t>> buckets;
};

TEST_F(Anim, RandomRequestsMatchTheReferenceCache) {
    // Twelve animations with keys every `step` frames up to their last frame.
    struct Shape {
        uint32_t step, keys, pose_bytes;
    };
    std::vector<Shape> shapes;
    for (uint32_t id = 0; id < 12; id++) {
        // For id 5 this gives step 4, 3 keys and 5 * 55 = 275 packed bytes, so the keys are 0, 4
        // and 8.
        const Shape s{2 + id % 3, 2 + id % 4, static_cast<uint32_t>(5 * (10 + 9 * id))};
        std::vector<uint16_t> keys;
        std::vector<std::vector<PackedRecord>> poses;
        for (uint32_t k = 0; k < s.keys; k++) {
            keys.push_back(static_cast<uint16_t>(k * s.step));
            poses.push_back(std::vector<PackedRecord>(s.pose_bytes / 5, {k, id, 7, false}));
        }
        add_anim(100 + id, static_cast<uint8_t>(1 + id % 3), keys, static_cast<uint16_t>((s.keys - 1) * s.step), poses,
                 static_cast<uint16_t>(s.pose_bytes));
        shapes.push_back(s);
    }
    install_rom();
    // Scene 3 has 10 entries for 54 different keys (42 poses and 12 indexes), which forces
    // constant reuse; scene 0 has 200.
    for (const uint8_t scene : {uint8_t{3}, uint8_t{0}}) {
        // Resetting the heap top puts the second scene's block at the same address, which the
        // model takes as its start.
        put_u32(ram::engine_heap_top.addr, heap);
        init_cache(scene);
        const uint32_t count = scene == 3 ? 10 : 200;
        ReferenceCache model(heap, count);
        std::mt19937 rng(scene + 7);
        for (int step = 0; step < (scene == 3 ? 400 : 600); step++) {
            const uint32_t i = rng() % 12;
            const uint32_t id = 100 + i;
            const Shape& s = shapes[i];
            uint32_t expected = 0;
            if (rng() % 4 == 0) {
                expected = model.key_index(id, 2 * s.keys);
                ASSERT_EQ(run(fn::get_anim_key_index, id), expected) << step;
            } else {
                const uint32_t last = (s.keys - 1) * s.step;
                // Frames run from one before the first to one past the last: with a last frame of
                // 8, from -1 to 9, clamped to 0 to 8.
                const auto frame = static_cast<int32_t>(rng() % (last + 3)) - 1;
                const int32_t clamped = std::clamp<int32_t>(frame, 0, static_cast<int32_t>(last));
                const uint32_t mode = 1 + i % 3;
                // The lookup uses the clamped frame itself, not its key. A frame between keys
                // therefore misses even when its key's pose is cached, and adds another entry with
                // the same key.
                expected = model.find(mode, id, clamped);
                if (expected != 0) {
                    model.touch(expected);
                } else {
                    expected = model.take(std::max(18 * (s.pose_bytes / 5), 492u));
                    ReferenceCache::Entry& e = model.at(expected);
                    if (!(e.id == id && e.kind == mode)) {
                        e.variant = 0;
                    }
                    e.kind = mode;
                    e.id = id;
                    // The pose's entry is taken before the key index is looked up, so the index
                    // ends as the more recent of the two. The pose's entry is already at the back
                    // of the list, so the index cannot take it.
                    model.key_index(id, 2 * s.keys);
                    // Integer division rounds down to the key at or before the frame: with step 4,
                    // frame 7 is filed under 4.
                    model.at(expected).variant = clamped / static_cast<int32_t>(s.step) * static_cast<int32_t>(s.step);
                    model.insert(expected);
                }
                ASSERT_EQ(run(fn::get_anim_key_pose, id, frame), expected) << step;
            }
            // The recency chain both ways.
            std::vector<uint32_t> chain;
            // The size limit ends the walk if the links form a loop, so the comparison fails
            // instead of the test hanging.
            for (uint32_t e = u32(ram::anim_lru_head.addr); e != 0 && chain.size() <= count; e = u32(e + 8)) {
                chain.push_back(e);
            }
            ASSERT_EQ(chain, model.recency) << step;
            ASSERT_EQ(u32(ram::anim_mru_tail.addr), model.recency.back());
            for (size_t k = 1; k < chain.size(); k++) {
                ASSERT_EQ(u32(chain[k] + 0xC), chain[k - 1]) << step;
            }
            for (uint32_t e : chain) {
                const ReferenceCache::Entry& x = model.at(e);
                ASSERT_EQ(u16(e), x.kind) << step;
                if (x.kind != 0) {
                    ASSERT_EQ(u16(e + 4), x.id) << step;
                    ASSERT_EQ(static_cast<int16_t>(u16(e + 6)), x.variant) << step;
                    ASSERT_EQ(u16(e + 2), x.size) << step;
                }
            }
            // Every bucket's members in order, and the node stack never dry.
            uint32_t hashed = 0;
            for (uint32_t b = 0; b < 100; b++) {
                std::vector<uint32_t> members;
                // A node holds the next node's address at 0 and its entry's address at 4.
                for (uint32_t n = u32(ram::anim_bucket_heads + 4 * b); n != 0 && members.size() <= 250; n = u32(n)) {
                    members.push_back(u32(n + 4));
                }
                const auto it = model.buckets.find(b);
                ASSERT_EQ(members, it == model.buckets.end() ? std::vector<uint32_t>{} : it->second) << step << " bucket " << b;
                hashed += static_cast<uint32_t>(members.size());
            }
            // Each hashed entry uses one of 250 nodes, so with 10 hashed the top stands 4 * 240 =
            // 960 bytes above the stack's base. Even 200 entries leave 50 nodes free.
            ASSERT_EQ(u32(ram::anim_node_stack_top.addr), ram::anim_node_stack + 4 * (250 - hashed)) << step;
            ASSERT_GT(250 - hashed, 0u);
        }
    }
}

} // namespace
