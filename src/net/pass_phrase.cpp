/*
 * Translates between 8-digit hex host ids and hyphenated phrases of four words, using each word's
 * row in one table as a byte value. Typed text goes through split_words first, so decoding and
 * normalizing agree on where words begin and end. Decoding looks each word up by row, while
 * encoding indexes the table directly and can put a region tag in front. Malformed input yields an
 * empty string rather than an error, and nothing here keeps state between calls.
 */
#include "net/pass_phrase.hpp"

#include <cctype>
#include <vector>

namespace vlm::net {

// The position of a word is its value, so reordering or inserting entries changes what existing
// phrases mean. Entries must be unique, upper case and made of ASCII letters or digits: word_row
// returns the first match and raises only the typed side to upper case, and split_words would
// break or strip anything else.
const std::array<std::string_view, 256> pass_phrase_words = {
    "STRIKER", "KEEPER", "WINGER", "DEFENDER", "MIDFIELD", "CAPTAIN", "SWEEPER", "PLAYMAKER",
    "FORWARD", "STOPPER", "REFEREE", "COACH", "SUBSTITUTE", "LINESMAN", "GOALIE", "TARGETMAN",
    "POACHER", "LIBERO", "ANCHOR", "TREQUARTISTA", "REGISTA", "MARKER", "FULLBACK", "WINGBACK",
    "CENTREBACK", "ATTACKER", "ROOKIE", "VETERAN", "MANAGER", "OFFICIAL", "SKIPPER", "LEGEND",
    "DRIBBLE", "VOLLEY", "HEADER", "TACKLE", "BACKHEEL", "NUTMEG", "BICYCLE", "CHIP",
    "LOB", "SLIDE", "PASS", "ASSIST", "ROULETTE", "STEPPING", "FLICK", "DUMMY",
    "CROSS", "SWERVE", "CURL", "STRIKE", "SPRINT", "INTERCEPT", "BLOCK", "SAVE",
    "PUNCH", "DIVING", "JUKE", "FEINT", "DRIVE", "ONETOUCH", "WALLPASS", "CLEARANCE",
    "GOAL", "OFFSIDE", "PENALTY", "CORNER", "FREEKICK", "THROWIN", "FOUL", "HANDBALL",
    "YELLOW", "REDCARD", "WHISTLE", "KICKOFF", "HALFTIME", "FULLTIME", "EXTRATIME", "SHOOTOUT",
    "HATTRICK", "BRACE", "CLEANSHEET", "OWNGOAL", "REBOUND", "ADVANTAGE", "STOPPAGE", "ADDEDTIME",
    "GOLDENGOAL", "SUDDENDEATH", "INJURYTIME", "BOOKING", "CAUTION", "SENDOFF", "WALL", "SUBSTITUTION",
    "STADIUM", "ARENA", "PITCH", "FIELD", "CROSSBAR", "POST", "NET", "GOALLINE",
    "BOX", "SIXYARD", "SPOT", "HALFWAY", "CIRCLE", "TOUCHLINE", "BYLINE", "BENCH",
    "DUGOUT", "TUNNEL", "STANDS", "TERRACE", "SCOREBOARD", "LOCKER", "FLOODLIGHT", "TURF",
    "GRASS", "CENTER", "FLANK", "CORNERFLAG", "PENALTYBOX", "CENTERCIRCLE", "GOALMOUTH", "SIDELINE",
    "BALL", "JERSEY", "BOOTS", "CLEATS", "SHINPAD", "GLOVES", "SHORTS", "SOCKS",
    "ARMBAND", "PENNANT", "TROPHY", "CUP", "MEDAL", "CREST", "BADGE", "BANNER",
    "FLAG", "CONE", "WHISTLEBLOW", "KIT", "STRIP", "SCARF", "PATCH", "SHIRT",
    "LEATHER", "STUD", "LACES", "VEST", "JACKET", "TOWEL", "CHALK", "BIB",
    "TIKITAKA", "COUNTER", "ATTACK", "DEFENSE", "PRESSING", "HIGHLINE", "OFFSIDETRAP", "ZONAL",
    "MANMARK", "FORMATION", "FOURFOURTWO", "TOTALFOOTBALL", "CATENACCIO", "PARKTHEBUS", "CROSSING", "OVERLOAD",
    "POSSESSION", "BUILDUP", "SWITCH", "TRANSITION", "TEMPO", "PACE", "STRATEGY", "DIRECT",
    "LONGBALL", "WINGPLAY", "HIGHPRESS", "LOWBLOCK", "COMPACT", "FLUID", "OVERLAP", "UNDERLAP",
    "CHAMPION", "VICTORY", "DERBY", "FINAL", "SEMIFINAL", "DERBYMATCH", "CLASSICO", "PLAYOFF",
    "LEAGUE", "TOURNAMENT", "TITLE", "SHARPSHOT", "WORLDWIDE", "PROLEAGUE", "SILVERWARE", "GOLDMEDAL",
    "MATCHDAY", "WORLDCUP", "COMEBACK", "EQUALIZER", "WINNER", "DECIDER", "THRILLER", "DERBYCUP",
    "OPENER", "UPSET", "RIVALRY", "DERBYDAY", "QUALIFIER", "CHAMPIONSHIP", "GLORY", "CELEBRATION",
    "TIFOSI", "ULTRAS", "CHANT", "ANTHEM", "RABONA", "SCISSOR", "TOEPOKE", "OUTSIDE",
    "INSTEP", "LAYOFF", "KNOCKON", "THROUGHBALL", "RUNNER", "ENGINE", "HOLDUP", "HEADTENNIS",
    "KEEPUP", "JUGGLE", "TRAINING", "DRILL", "WARMUP", "STRETCH", "SQUAD", "ROSTER",
    "TRANSFER", "LOAN", "ACADEMY", "SCOUT", "FIXTURE", "SEASON", "PROMOTION", "RELEGATION",
};

namespace {

// The cast to unsigned char matters because std::toupper is undefined for negative values other
// than EOF, which a signed char can hold.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '-' || c == '_'; }

bool is_word_char(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // The bound of 128 keeps bytes of multi-byte UTF-8 characters out, whatever the locale says
    // about them.
    return u < 128 && std::isalnum(u);
}

// Separators end a word; letters and digits extend it; anything else is dropped without ending it.
std::vector<std::string> split_words(std::string_view text, bool to_upper) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (is_separator(c)) {
            // Runs of separators, or one at the start, produce no empty words.
            if (!current.empty()) {
                words.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // word is collected.
                current.clear();
            }
        } else if (is_word_char(c)) {
            current.push_back(to_upper ? upper(c) : c);
        }
    }
    // The last word usually has no separator after it and is stored here.
    if (!current.empty()) {
        words.push_back(std::move(current));
    }
    return words;
}

int word_row(std::string_view word) {
    for (size_t row = 0; row < pass_phrase_words.size(); row++) {
        std::string_view candidate = pass_phrase_words[row];
        // Equal lengths are required before comparing, which rules out prefix matches and keeps
        // candidate[i] in range.
        if (candidate.size() != word.size()) {
            continue;
        }
        bool same = true;
        for (size_t i = 0; i < word.size() && same; i++) {
            same = upper(word[i]) == candidate[i];
        }
        if (same) {
            return static_cast<int>(row);
        }
    }
    // Row 0 is a valid word, so a miss needs a negative result.
    return -1;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string upper_string(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = upper(c);
    }
    return out;
}

} // namespace

// Case is ignored: "eu" and "Asia" both count as tags.
bool is_region_tag(std::string_view text) {
    if (text.size() == 2) {
        std::string tag = upper_string(text);
        return tag == "EU" || tag == "NA" || tag == "SA" || tag == "OC" || tag == "AF";
    }
    return text.size() == 4 && upper_string(text) == "ASIA";
}

// Only the spelling is unified, without checking words against the table: " eu, striker  keeper!"
// becomes "EU-STRIKER-KEEPER".
std::string normalize_pass_phrase(std::string_view text) {
    std::string out;
    for (const std::string& word : split_words(text, true)) {
        if (!out.empty()) {
            out.push_back('-');
        }
        out += word;
    }
    return out;
}

// An empty result means the text is no phrase; Session::start then tries to resolve it as a host
// address.
std::string decode_pass_phrase(std::string_view text) {
    std::vector<std::string> words = split_words(text, false);
    // A tag is removed only in front of four further words, so a tag plus three words fails the
    // count below.
    if (words.size() == 5 && is_region_tag(words.front())) {
        words.erase(words.begin());
    }
    if (words.size() != 4) {
        return {};
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string id;
    for (const std::string& word : words) {
        int row = word_row(word);
        if (row < 0) {
            return {};
        }
        // The row splits into two hex digits, high one first: POACHER is row 16, giving "10", and
        // RELEGATION is row 255, giving "ff".
        id.push_back(digits[row >> 4]);
        id.push_back(digits[row & 15]);
    }
    return id;
}

std::string host_id_to_words(std::string_view host_id) {
    if (host_id.size() != 8) {
        return {};
    }
    std::string out;
    for (size_t i = 0; i < 8; i += 2) {
        int hi = hex_value(host_id[i]);
        int lo = hex_value(host_id[i + 1]);
        // One bad digit rejects the whole id, so a partly built phrase is never returned.
        if (hi < 0 || lo < 0) {
            return {};
        }
        if (!out.empty()) {
            out.push_back('-');
        }
        // Two digits give at most 15 * 16 + 15 = 255, the last row. The id "0008ff10" becomes
        // STRIKER-FORWARD-RELEGATION-POACHER.
        out += pass_phrase_words[static_cast<size_t>(hi * 16 + lo)];
    }
    return out;
}

std::string encode_pass_phrase(std::string_view region, std::string_view host_id) {
    std::string words = host_id_to_words(host_id);
    // An invalid id stays empty instead of becoming a bare tag, and an unknown region leaves the
    // four words untagged, which decode_pass_phrase also accepts.
    if (!words.empty() && is_region_tag(region)) {
        return upper_string(region) + "-" + words;
    }
    return words;
}

} // namespace vlm::net
