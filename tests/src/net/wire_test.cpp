/*
 * Pins the byte layout of the game and traversal packets, and the rules by which a game packet is
 * refused or its tag held invalid. The tests fill a packet's fields, look at single bytes of the
 * result and, for game packets, decode it again to see that nothing was lost. Decoding gives an
 * empty result for a wrong length or magic, while a changed field still decodes and is caught only
 * by the tag. A packet has to be sealed after its fields are set, since a later change breaks the
 * tag.
 */
#include "net/wire.hpp"

#include "net/keyed_hash.hpp"

#include <gtest/gtest.h>

using namespace vlm::net;

// Input records take 4 bytes each from offset 10: the buttons little-endian, then x and y as
// signed bytes. Record 11 therefore starts at 10 + 11 * 4 = 54 and ends at 57, just before the ROM
// id.
TEST(GamePacketWire, FieldsLandAtTheirOffsets) {
    GamePacket p;
    p.type = 5;
    p.frame = 0x11223344;
    p.input_count = 2;
    p.inputs[0] = {0x8001, -2, 3};
    p.inputs[11] = {0x1000, 127, -128};
    // Longer than the field of 8 bytes at 58-65: seven characters are kept, "ende-lo", and byte 65
    // stays zero as the end of the text.
    p.set_rom_id("ende-long-name");
    p.session_id = 0xA1B2C3D4;
    p.local_ip = 0x0100007F; // 127.0.0.1 in network order
    p.local_port = 0x3923;   // 9017 in network order
    p.hash_frame = 0x55667788;
    p.state_hash = 0x99AABBCC;
    auto b = p.encode();
    struct Case {
        size_t at;
        uint8_t value;
    } cases[] = {
        {0, 'V'}, {3, 'N'}, {4, 5},  {5, 0x44}, {8, 0x11},  {9, 2},    {10, 0x01}, {11, 0x80}, {12, 0xFE},
        {13, 3},  {54, 0x00}, {55, 0x10}, {56, 127}, {57, 0x80}, {58, 'e'}, {64, 'o'}, {65, 0},
        {66, 0xD4}, {69, 0xA1}, {70, 0x7F}, {73, 0x01}, {74, 0x23}, {75, 0x39}, {76, 0x88}, {83, 0x99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b[c.at], c.value) << "offset " << c.at;
    }
    auto back = GamePacket::decode(b.data(), b.size());
    ASSERT_TRUE(back);
    // Encoding the decoded packet again compares every byte at once, including those the table
    // leaves out.
    EXPECT_EQ(back->encode(), b);
    EXPECT_EQ(back->rom_id_text(), "ende-lo");
    EXPECT_EQ(back->inputs[11], (InputRecord{0x1000, 127, -128}));
}

TEST(GamePacketWire, RejectsWrongLengthOrMagic) {
    GamePacket p;
    p.type = 1;
    auto b = p.encode();
    // A real buffer of 85 bytes, so the length given to decode() matches memory that exists.
    std::vector<uint8_t> longer(b.begin(), b.end());
    longer.push_back(0);
    EXPECT_FALSE(GamePacket::decode(b.data(), 83));
    EXPECT_FALSE(GamePacket::decode(longer.data(), longer.size()));
    b[3] = 'X';
    EXPECT_FALSE(GamePacket::decode(b.data(), b.size()));
}

TEST(GamePacketWire, NonceTravelsInTheHashFields) {
    GamePacket p;
    p.type = 1;
    p.set_nonce(0x0123456789ABCDEFull);
    auto back = GamePacket::decode(p.encode().data(), game_packet_size);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nonce(), 0x0123456789ABCDEFull);
}

// The tag takes bytes 58-65, which only the handshake's packets use, little-endian, and leaves
// the packet's 84 bytes and every other field where they were.
TEST(GamePacketWire, TagTakesTheBytesOnlyTheHandshakeUses) {
    GamePacket p;
    p.type = 5;
    p.session_id = 0xA1B2C3D4;
    p.set_tag(0x0807060504030201ull);
    const auto b = p.encode();
    // The tag's lowest byte is 01 and lands at 58, its highest is 08 and lands at 65.
    for (size_t i = 0; i < 8; i++) {
        EXPECT_EQ(b[58 + i], i + 1) << "offset " << 58 + i;
    }
    // The neighbours on both sides, the last input byte and the first byte of the session id, show
    // that the tag does not spill over.
    EXPECT_EQ(b[57], 0);
    EXPECT_EQ(b[66], 0xD4);
    auto back = GamePacket::decode(b.data(), b.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tag(), 0x0807060504030201ull);
    // The handshake packets need these bytes for the ROM id, so they cannot carry a tag as well.
    EXPECT_FALSE(carries_tag(static_cast<uint8_t>(GamePacketType::Hello)));
    EXPECT_FALSE(carries_tag(static_cast<uint8_t>(GamePacketType::HelloAck)));
    EXPECT_TRUE(carries_tag(static_cast<uint8_t>(GamePacketType::Input)));
}

// A tag holds for its packet under its link value and session id only: any other byte of the
// packet changed, another value or another id, and it no longer does.
TEST(GamePacketWire, ATagHoldsOnlyForItsBytesAndKey) {
    const uint64_t link = 0x1122334455667789ull;
    GamePacket p;
    p.type = 5;
    p.frame = 40;
    p.input_count = 1;
    p.inputs[0] = {0x0010, 3, -3};
    p.session_id = 77;
    seal_packet(p, link, 77);
    EXPECT_TRUE(packet_tag_valid(p, link, 77));
    EXPECT_FALSE(packet_tag_valid(p, link ^ 1, 77));
    EXPECT_FALSE(packet_tag_valid(p, link, 78));
    EXPECT_FALSE(packet_tag_valid(p, 0, 77)) << "no link value, no valid tag";
    const auto sealed = p.encode();
    // One byte from each field outside the magic and the tag, plus the last byte of the inputs and
    // of the packet. Offset 57 belongs to record 11 although input_count is 1, so unused records
    // are covered by the tag too.
    for (size_t at : {4u, 5u, 9u, 10u, 57u, 66u, 70u, 76u, 83u}) {
        auto bytes = sealed;
        bytes[at] ^= 0x01;
        auto changed = GamePacket::decode(bytes.data(), bytes.size());
        ASSERT_TRUE(changed);
        EXPECT_FALSE(packet_tag_valid(*changed, link, 77)) << "offset " << at;
    }
}

TEST(TraversalWire, RequestIdAndTextFields) {
    TraversalPacket t;
    t.set_type(TraversalPacketType::ConnectRequest);
    t.set_request_id(0x0807060504030201ull);
    t.write_text(9, 8, "1a2b3c4d");
    // The type is byte 0, the request id follows little-endian in bytes 1-8, and the text starts
    // at 9.
    EXPECT_EQ(t.bytes[0], 4);
    EXPECT_EQ(t.bytes[1], 0x01);
    EXPECT_EQ(t.bytes[8], 0x08);
    EXPECT_EQ(t.read_text(9, 8), "1a2b3c4d");
    // Byte 12 is the fourth character; reading stops at the first zero, so what lies behind it is
    // ignored.
    t.bytes[12] = 0;
    EXPECT_EQ(t.read_text(9, 8), "1a2");
}
