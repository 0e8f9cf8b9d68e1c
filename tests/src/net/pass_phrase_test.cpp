#include "net/pass_phrase.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace vlm::net;

namespace {

std::string hex_id(unsigned b0, unsigned b1, unsigned b2, unsigned b3) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", b0, b1, b2, b3);
    return buf;
}

} // namespace

TEST(PassPhrase, WordListFollowsItsRules) {
    std::set<std::string_view> seen;
    for (std::string_view w : pass_phrase_words) {
        EXPECT_GE(w.size(), 3u) << w;
        EXPECT_LE(w.size(), 13u) << w;
        for (char c : w) {
            EXPECT_TRUE(c >= 'A' && c <= 'Z') << w;
        }
        EXPECT_TRUE(seen.insert(w).second) << "duplicate " << w;
    }
    EXPECT_EQ(pass_phrase_words[0], "STRIKER");
    EXPECT_EQ(pass_phrase_words[224], "TIFOSI");
}

TEST(PassPhrase, EveryWordRoundTripsInEveryPosition) {
    for (unsigned b = 0; b < 256; b++) {
        std::string id = hex_id(b, 255 - b, (b * 7) & 255, (b * 13 + 5) & 255);
        std::string phrase = encode_pass_phrase("eu", id);
        ASSERT_FALSE(phrase.empty()) << id;
        EXPECT_EQ(decode_pass_phrase(phrase), id) << phrase;
    }
}

TEST(PassPhrase, EncodeTable) {
    struct Case {
        const char* region;
        const char* id;
        const char* phrase;
    } cases[] = {
        {"eu", "00010203", "EU-STRIKER-KEEPER-WINGER-DEFENDER"},
        {"asia", "00010203", "ASIA-STRIKER-KEEPER-WINGER-DEFENDER"},
        {"XX", "00010203", "STRIKER-KEEPER-WINGER-DEFENDER"},
        {"NA", "1A2B3C4D", "NA-ROOKIE-ASSIST-DRIVE-FULLTIME"},
        {"NA", "1a2b3c4d", "NA-ROOKIE-ASSIST-DRIVE-FULLTIME"},
        {"NA", "0001020", ""},
        {"NA", "000102030", ""},
        {"NA", "0001020g", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode_pass_phrase(c.region, c.id), c.phrase) << c.region << " " << c.id;
    }
}

TEST(PassPhrase, DecodeTable) {
    struct Case {
        const char* text;
        const char* id;
    } cases[] = {
        {"EU-STRIKER-KEEPER-WINGER-DEFENDER", "00010203"},
        {"eu striker, keeper_winger  defender", "00010203"},
        {"Striker Keeper Winger Defender", "00010203"},
        {"XX striker keeper winger defender", ""},
        {"striker keeper winger", ""},
        {"eu striker keeper winger defender goal", ""},
        {"striker keeper winger defendr", ""},
        {"st.riker keeper winger defender", "00010203"},
        {"na-rookie-assist-drive-fulltime", "1a2b3c4d"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_pass_phrase(c.text), c.id) << c.text;
    }
}

TEST(PassPhrase, NormaliseJoinsWordsInUpperCase) {
    EXPECT_EQ(normalize_pass_phrase(" striker , keeper--winger"), "STRIKER-KEEPER-WINGER");
    EXPECT_EQ(normalize_pass_phrase("striker.keeper"), "STRIKERKEEPER");
    EXPECT_EQ(normalize_pass_phrase("..,--"), "");
    EXPECT_EQ(normalize_pass_phrase("caf\xc3\xa9 bar"), "CAF-BAR");
}

TEST(PassPhrase, RegionTags) {
    for (const char* tag : {"EU", "na", "Sa", "AF", "oc", "ASIA", "asia", "AsIa"}) {
        EXPECT_TRUE(is_region_tag(tag)) << tag;
    }
    for (const char* tag : {"AS", "ASI", "ASIAS", "", "E", "US"}) {
        EXPECT_FALSE(is_region_tag(tag)) << tag;
    }
}
