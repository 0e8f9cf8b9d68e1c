/*
 * Drives configuration objects in memory and checks values, option rules, change callbacks and the
 * list of updates kept for a front end. Options are added first, rules and callbacks are attached
 * to them next, and then set_option_value stores a value, reports a change and re-runs the rules.
 * The update list grows over the life of an object, so the expected lists hold the whole history
 * of a test, not just its last step. When confirmation is required, values pass through a pending
 * copy before they are applied.
 */
#include "librecomp/mods/config.hpp"

#include <stdexcept>
#include <tuple>
#include <variant>

#include <gtest/gtest.h>

namespace {

using namespace recomp::config;
using Updates = std::vector<ConfigOptionUpdateType>;

// Finds the entry by option index, because entries stand in the order in which options were first
// updated. An option without an entry gives an empty list.
Updates updates_of(const Config& config, size_t index) {
    for (const ConfigOptionUpdate& u : config.get_option_updates()) {
        if (u.option_index == index) {
            return u.updates;
        }
    }
    return {};
}

// One recorded callback call, with members in the order of the callback's arguments so that they
// can be brace-initialized from them.
struct Change {
    ConfigValueVariant new_value, old_value;
    ConfigValueChangeType type;
};

// A configuration with an Enum source "mode" (Low, Mid, High), a Bool source "flag", and two
// dependents: "speed" disabled while mode is Mid, "secret" hidden while flag is true.
class RulesFixture : public ::testing::Test {
protected:
    // The order of these calls fixes the indices the tests use: mode 0, flag 1, speed 2, secret 3.
    // Each rule takes the dependent first, then its source, then the source values that trigger
    // it; uint32_t{1} is Mid.
    void SetUp() override {
        config.add_enum_option("mode", "Mode", "", {{0, "Low", "Low"}, {1, "Mid", "Mid"}, {2, "High", "High"}}, 0);
        config.add_bool_option("flag", "Flag", "", false);
        config.add_number_option("speed", "Speed", "", 0, 10, 1, 0, false, 5);
        config.add_string_option("secret", "Secret", "", "s");
        auto& schema = config.get_config_schema();
        config.add_option_disabled_dependency(schema.options[2], schema.options[0], {uint32_t{1}});
        config.add_option_hidden_dependency(schema.options[3], schema.options[1], {true});
    }
    Config config;
};

TEST(Config, ModFormAndBuildersStoreTypedDefaults) {
    Config config;
    EXPECT_EQ(config.get_name(), "Mod Config");
    EXPECT_TRUE(config.is_mod_config());
    EXPECT_FALSE(config.requires_confirmation());
    config.set_id("my.mod");
    EXPECT_EQ(config.get_file_name(), "my.mod.json");

    // The default 7 is a choice's value and not its position, so it selects "b", the second of
    // two.
    config.add_enum_option("e", "E", "", {{0, "a", "A"}, {7, "b", "B"}}, 7);
    config.add_number_option("n", "N", "", -1, 1, 0.5, 2, false, 0.25);
    config.add_percent_number_option("p", "P", "", 50);
    config.add_string_option("s", "S", "", "text");
    config.add_bool_option("b", "B", "", true);
    // Values are typed by option: enums hold a uint32_t, numbers a double. An id that does not
    // exist gives an empty variant instead of throwing, unlike get_option.
    const std::tuple<const char*, ConfigValueVariant> expected[] = {
        {"e", uint32_t{7}}, {"n", 0.25}, {"p", 50.0}, {"s", std::string("text")}, {"b", true}, {"missing", {}}};
    for (const auto& [id, value] : expected) {
        EXPECT_EQ(config.get_default_value(id), value) << id;
        EXPECT_EQ(config.get_option_value(id), value) << id;
    }
    // The builder takes only a default; the range 0 to 100, the step of 1 and the whole-number
    // precision come from the percent form itself.
    const auto& percent = std::get<ConfigOptionNumber>(config.get_option("p").variant);
    EXPECT_EQ(std::tie(percent.min, percent.max, percent.step, percent.precision, percent.percent),
              std::make_tuple(0.0, 100.0, 1.0, 0, true));
}

TEST(Config, OutOfRangeLookupsThrowWithTheirTexts) {
    Config config;
    // Five options occupy indices 0 to 4, which makes 5 the first index out of range.
    for (int i = 0; i < 5; ++i) {
        config.add_bool_option("o" + std::to_string(i), "", "", false);
    }
    try {
        // The explicit size_t and the std::string below select the lookup by index and the lookup
        // by id. FAIL is reached only if nothing was thrown.
        config.get_option(size_t{5});
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Option index out of range: 5");
    }
    try {
        config.get_option(std::string("nope"));
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Option ID not found: nope");
    }
}

TEST(Config, DuplicateIdKeepsBothOptionsAndReachesTheLater) {
    Config config;
    // The list keeps both options, but the id index and the stored value belong to the one added
    // last, even though its type differs.
    config.add_bool_option("x", "first", "", true);
    config.add_string_option("x", "second", "", "later");
    EXPECT_EQ(config.get_config_schema().options.size(), 2u);
    EXPECT_EQ(config.get_option("x").name, "second");
    EXPECT_EQ(config.get_option_value("x"), ConfigValueVariant(std::string("later")));
}

TEST(Config, MismatchedVariantThrowsAfterIndexingWithoutAValue) {
    Config config;
    // The type says Number while the variant holds a Bool description, so reading it as a number
    // throws. By then the id is already registered but no value is stored, which leaves the option
    // known and without a value.
    ConfigOption bad{"bad", "Bad", "", false, ConfigOptionType::Number, ConfigOptionBool{}};
    EXPECT_THROW(config.add_option(bad), std::bad_variant_access);
    EXPECT_TRUE(config.has_option("bad"));
    EXPECT_EQ(config.get_values().count("bad"), 0u);
}

TEST(Config, UnknownIdAndUnchangedValueCallNoCallback) {
    Config config;
    config.add_bool_option("b", "", "", false);
    std::vector<Change> changes;
    config.set_option_change_callback(config.get_option("b"),
                                      [&](auto n, auto o, auto t) { changes.push_back({n, o, t}); });
    // An unknown id is ignored and must not create a value entry as a side effect.
    config.set_option_value("unknown", true);
    EXPECT_EQ(config.get_values().count("unknown"), 0u);
    // The stored default is already false, so this is no change and the callback stays silent.
    config.set_option_value("b", false);
    EXPECT_TRUE(changes.empty());
    config.set_option_value("b", true);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].new_value, ConfigValueVariant(true));
    EXPECT_EQ(changes[0].old_value, ConfigValueVariant(false));
    // Without required confirmation a new value takes effect at once and is reported as permanent.
    EXPECT_EQ(changes[0].type, ConfigValueChangeType::Permanent);
}

TEST_F(RulesFixture, DisableRuleFollowsTheSourceAndRecordsEachFlip) {
    const size_t speed = 2;
    // Mode 1 is Mid, the one value that disables speed. The update belongs to the dependent, and
    // the source gets no entry of its own.
    config.set_option_value("mode", uint32_t{1});
    EXPECT_TRUE(config.is_option_disabled(speed));
    ASSERT_EQ(config.get_option_updates().size(), 1u);
    EXPECT_EQ(config.get_option_updates()[0].option_index, speed);
    EXPECT_EQ(config.get_option_updates()[0].updates, Updates{ConfigOptionUpdateType::Disabled});

    config.set_option_value("mode", uint32_t{1}); // unchanged: rules run, nothing flips
    EXPECT_EQ(config.get_option_updates()[0].updates.size(), 1u);

    config.set_option_value("mode", uint32_t{0});
    EXPECT_FALSE(config.is_option_disabled(speed));
    ASSERT_EQ(config.get_option_updates().size(), 1u);
    // Enabling is recorded as Disabled too: the entry says that the state flipped, not which way.
    // A reader has to ask is_option_disabled for the current state. Both flips share one entry for
    // the option.
    EXPECT_EQ(config.get_option_updates()[0].updates,
              (Updates{ConfigOptionUpdateType::Disabled, ConfigOptionUpdateType::Disabled}));
}

TEST_F(RulesFixture, RulesCompareValuesByAlternative) {
    config.set_option_value("mode", 1.0); // a double never equals the u32 1
    EXPECT_FALSE(config.is_option_disabled(2));
    // Here the stored value and the rule's value are both bool, so they compare equal and the rule
    // fires.
    config.set_option_value("flag", true);
    EXPECT_TRUE(config.is_option_hidden(3));
}

TEST(Config, HidingRuleLeavesAnAlwaysHiddenOptionAlone) {
    Config config;
    config.add_bool_option("src", "", "", false);
    // The last argument hides the option permanently. A rule on top of it must neither show it
    // when the source turns false nor record a flip that changed nothing.
    config.add_bool_option("dep", "", "", false, true);
    config.add_option_hidden_dependency(config.get_option("dep"), config.get_option("src"), {true});
    config.set_option_value("src", true);
    config.set_option_value("src", false);
    EXPECT_TRUE(config.is_option_hidden(1)); // its own flag
    EXPECT_TRUE(config.get_option_updates().empty());
}

TEST(Config, EnumKeysMatchIgnoringOnlyAsciiLetterCase) {
    ConfigOptionEnum e;
    e.options = {{0, "fast", "Fast"}, {1, "[x]", "X"}, {2, "\xC3\xA9", "e acute"}};
    // A key that differs only in letter case counts as taken, even though the value 9 is free.
    // Keys and values must each be unique among the choices.
    EXPECT_FALSE(e.can_add_option("FAST", 9));
    EXPECT_FALSE(e.can_add_option("new", 1)); // same value
    EXPECT_TRUE(e.can_add_option("slow", 3));
    EXPECT_TRUE(ConfigOptionEnum{}.can_add_option("x", 0));
    EXPECT_EQ(e.find_option_by_key("Fast")->value, 0u);
    // In ASCII the two brackets are 0x5B and 0x7B, exactly 0x20 apart like a letter and its
    // capital. Folding case by that bit without checking for a letter would match them.
    EXPECT_EQ(e.find_option_by_key("{X}"), e.options.end()); // '{' is not '[' upper-cased
    // This is the capital of the stored accented letter; their second bytes, 0x89 and 0xA9, are
    // also 0x20 apart. Bytes outside ASCII must match exactly.
    EXPECT_EQ(e.find_option_by_key("\xC3\x89"), e.options.end());
    // A prefix is not enough; the lengths must agree as well.
    EXPECT_EQ(e.find_option_by_key("fas"), e.options.end());
    EXPECT_EQ(e.find_option_by_value(2)->key, "\xC3\xA9");
}

TEST(Config, ConfirmationKeepsPendingValuesUntilApplied) {
    Config config("General", "general", true);
    EXPECT_EQ(config.get_file_name(), "general.json");
    config.add_bool_option("a", "", "", false);
    config.add_bool_option("dep", "", "", false);
    config.add_option_disabled_dependency(config.get_option("dep"), config.get_option("a"), {true});
    std::vector<Change> changes;
    config.set_option_change_callback(config.get_option("a"),
                                      [&](auto n, auto o, auto t) { changes.push_back({n, o, t}); });

    // The new value goes to the pending copy and the applied one stays false. The callback already
    // reports it, marked temporary.
    config.set_option_value("a", true);
    EXPECT_EQ(config.get_temp_option_value("a"), ConfigValueVariant(true));
    EXPECT_EQ(config.get_option_value("a"), ConfigValueVariant(false));
    EXPECT_TRUE(config.has_modified_options());
    EXPECT_TRUE(config.is_option_disabled(1)); // rules follow the pending value

    // Pending values return to the applied ones and the rules run again, which enables the
    // dependent once more. The callback reports this step back as another temporary change.
    config.revert_temp_config();
    EXPECT_FALSE(config.has_modified_options());
    EXPECT_EQ(config.get_temp_option_value("a"), ConfigValueVariant(false));
    EXPECT_FALSE(config.is_option_disabled(1));

    config.set_option_value("a", true);
    // Applying copies the pending value over the applied one, after which nothing counts as
    // modified.
    config.apply_option_value("a");
    EXPECT_EQ(config.get_option_value("a"), ConfigValueVariant(true));
    EXPECT_FALSE(config.has_modified_options());
    // Set, revert and set again make three temporary calls, and applying makes the permanent one.
    ASSERT_EQ(changes.size(), 4u);
    const ConfigValueChangeType types[] = {ConfigValueChangeType::Temporary, ConfigValueChangeType::Temporary,
                                           ConfigValueChangeType::Temporary, ConfigValueChangeType::Permanent};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(changes[i].type, types[i]) << i;
    }
    // The revert recorded a Value update for every option before it re-ran the rules; the
    // dependent's entry dates from its first flip, so it comes first.
    EXPECT_EQ(config.get_option_updates()[0].option_index, 1u);
    // Only the revert left a Value update. Neither set_option_value nor apply_option_value records
    // one for the option it changes.
    EXPECT_EQ(updates_of(config, 0), Updates{ConfigOptionUpdateType::Value});
    // In order: the first set disables it, the revert adds Value and then enables it, and the
    // second set disables it again. Applying flips nothing, so it adds no fifth entry.
    EXPECT_EQ(updates_of(config, 1),
              (Updates{ConfigOptionUpdateType::Disabled, ConfigOptionUpdateType::Value,
                       ConfigOptionUpdateType::Disabled, ConfigOptionUpdateType::Disabled}));
}

TEST(Config, FrontEndNotesDescriptionsAndEnumChoices) {
    Config config;
    config.add_enum_option("e", "", "old", {{0, "a", "a"}, {1, "b", "b"}}, 0);
    const ConfigOption& e = config.get_option("e");
    config.set_option_note(e, "note");
    config.set_enum_option_disabled(e, 1, true);
    EXPECT_TRUE(config.is_enum_option_disabled(0, 1));
    // Each call is recorded, so disabling a choice and enabling it again gives two equal updates
    // in the list below.
    config.set_enum_option_disabled(e, 1, false);
    EXPECT_FALSE(config.is_enum_option_disabled(0, 1));
    config.set_option_description(e, "new");
    // The value is already 0, yet a Value update is recorded, because this call always asks the
    // front end to refresh.
    config.set_option_value_with_update(e, uint32_t{0});
    EXPECT_EQ(config.get_option_note(0), "note");
    // Index 9 is past the only option; notes answer with an empty string there instead of
    // throwing.
    EXPECT_EQ(config.get_option_note(9), "");
    EXPECT_EQ(config.get_option("e").description, "new");
    EXPECT_EQ(config.get_option_updates()[0].updates,
              (Updates{ConfigOptionUpdateType::Note, ConfigOptionUpdateType::EnumDisabled,
                       ConfigOptionUpdateType::EnumDisabled, ConfigOptionUpdateType::Description,
                       ConfigOptionUpdateType::Value}));
}

TEST(Config, TrueWords) {
    // Only "true", "on" and "yes" count as true, in either letter case. The whole text must match,
    // so a trailing space makes it false, and so do "1" and the empty string.
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"ON", true}, {"Yes", true}, {"false", false},
                                                  {"off", false}, {"no", false}, {"", false}, {"1", false},
                                                  {"yes ", false}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(is_true_word(text), value) << text;
    }
}

} // namespace
