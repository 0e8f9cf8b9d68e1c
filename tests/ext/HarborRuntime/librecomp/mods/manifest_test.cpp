/*
 * Runs parse_manifest over manifest texts and checks the code it returns, the parameter that names
 * the culprit, the record it fills and the configuration it builds from the schema. Cases start
 * from valid_manifest, are changed through with or schema_with and go in through parse_json or
 * parse_text, so each differs from a good manifest in little more than the part under test. The
 * rule tests look options up by index, which is their position in the schema's array. The last of
 * them also set values and watch the disabled and hidden states follow.
 */
#include "librecomp/mods/manifest.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using recomp::config::Config;
using recomp::config::ConfigOptionEnum;
using recomp::config::ConfigOptionNumber;
using recomp::config::ConfigValueList;
using recomp::config::ConfigValueVariant;
using namespace recomp::mods;

// Has no optional fields, so whatever a test finds in those comes from its own changes or from the
// defaults.
json valid_manifest() {
    return {
        {"game_id", "velmora"},
        {"id", "my_mod"},
        {"display_name", "My Mod"},
        {"version", "1.2.3"},
        {"authors", {"A", "B"}},
        {"minimum_recomp_version", "0.9.0"},
    };
}

// The return value of parse_manifest together with its three outputs.
struct Parsed {
    ModOpenError code;
    std::string param;
    ModManifest manifest;
    Config config;
};

std::unique_ptr<Parsed> parse_text(const std::string& text) {
    auto p = std::make_unique<Parsed>();
    // A marker. If it is still there after the call, no parameter was written, which is expected
    // on success and for text that isn't JSON or isn't an object.
    p->param = "untouched";
    p->code = parse_manifest(p->manifest, std::vector<uint8_t>(text.begin(), text.end()), p->param, p->config);
    return p;
}

std::unique_ptr<Parsed> parse_json(const json& doc) {
    return parse_text(doc.dump());
}

// Works on a copy, as `doc` is taken by value. A null removes the key, so {{"id", nullptr}} gives
// a manifest without an id, and a field that is JSON null can't be made this way. Other values
// replace the old one whole; nested objects aren't merged.
json with(json doc, const json& changes) {
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null()) {
            doc.erase(key);
        } else {
            doc[key] = value;
        }
    }
    return doc;
}

json schema_with(const json& options) {
    return with(valid_manifest(), {{"config_schema", {{"options", options}}}});
}

TEST(Manifest, ReadsEveryFieldAndItsDefaults) {
    auto p = parse_json(with(valid_manifest(), {
        {"description", "d"},
        {"version", "01.002.3-beta"},
        {"dependencies", {"lib_a", "lib_a:2.0.0"}},
        {"optional_dependencies", {"opt_b:1.0.0"}},
        {"native_libraries", {{"zeta", {"z1"}}, {"alpha", json::array()}}},
        {"unknown_key", 5},
    }));
    ASSERT_EQ(p->code, ModOpenError::Good) << p->param;
    const ModManifest& m = p->manifest;
    EXPECT_EQ(m.mod_game_ids, std::vector<std::string>{"velmora"});
    EXPECT_EQ(m.mod_id, "my_mod");
    EXPECT_EQ(m.display_name, "My Mod");
    EXPECT_EQ(m.description, "d");
    EXPECT_EQ(m.short_description, "");
    // The parts are read as numbers, so "01.002.3-beta" loses its leading zeros, while the suffix
    // is kept.
    EXPECT_EQ(m.version.to_string(), "1.2.3-beta");
    EXPECT_EQ(m.minimum_recomp_version.to_string(), "0.9.0");
    EXPECT_EQ(m.authors, (std::vector<std::string>{"A", "B"}));
    // A manifest that says nothing about it is enabled, although a default-constructed record is
    // not.
    EXPECT_TRUE(m.enabled_by_default);
    EXPECT_FALSE(m.custom_gamemode);
    ASSERT_EQ(m.dependencies.size(), 3u);
    // "lib_a" names no version, which reads as 0.0.0.
    EXPECT_EQ(m.dependencies[0].version.to_string(), "0.0.0");
    EXPECT_EQ(m.dependencies[1].version.to_string(), "2.0.0");
    // Optional dependencies follow the required ones in the same list and are told apart by the
    // flag.
    EXPECT_EQ(m.dependencies[2].mod_id, "opt_b");
    EXPECT_FALSE(m.dependencies[1].optional);
    EXPECT_TRUE(m.dependencies[2].optional);
    // lib_a is listed twice. Both entries stay in the list, at 0 and 1, and the lookup by id keeps
    // the first.
    EXPECT_EQ(m.dependencies_by_id.at("lib_a"), 0u);
    EXPECT_EQ(m.dependencies_by_id.at("opt_b"), 2u);
    ASSERT_EQ(m.native_libraries.size(), 2u);
    // The manifest is written with zeta first, but a JSON object here keeps its keys sorted, so
    // the libraries come in name order.
    EXPECT_EQ(m.native_libraries[0].name, "alpha");
    EXPECT_EQ(m.native_libraries[1].name, "zeta");
    EXPECT_EQ(m.native_libraries[1].exports, std::vector<std::string>{"z1"});
    EXPECT_TRUE(p->config.get_config_schema().options.empty());
    EXPECT_EQ(p->param, "untouched");
}

TEST(Manifest, DefaultRecordIsEmptyWithUnreadVersions) {
    ModManifest m;
    // -1 in each part marks a version that was never read, distinct from the 0.0.0 of a dependency
    // that names none.
    EXPECT_EQ(m.version.to_string(), "-1.-1.-1");
    EXPECT_EQ(m.minimum_recomp_version.to_string(), "-1.-1.-1");
    EXPECT_FALSE(m.enabled_by_default);
    EXPECT_EQ(m.file_handle, nullptr);
}

// `param` is a key for some codes, the offending text itself for a bad version or dependency, and
// "untouched" where the parse names nothing.
struct ErrorCase {
    const char* what;
    std::string text;
    ModOpenError code;
    const char* param;
    const char* message;
};

// One fixture per code that reading "mod.json" can give, with the code's text.
TEST(Manifest, EachFailureHasItsCodeParameterAndText) {
    const json v = valid_manifest();
    // Some cases also fix an order or a choice. With both game_id and id gone, game_id is the one
    // reported. Of the dependencies "ok" and "lib-a", the parameter names the bad one and not the
    // first. "Fast" and "fast" count as duplicates because case is ignored.
    const ErrorCase cases[] = {
        {"empty file", "", ModOpenError::ManifestParseFailed, "untouched", "Failed to parse mod's mod.json"},
        {"comment", "// hi\n" + v.dump(), ModOpenError::ManifestParseFailed, "untouched",
         "Failed to parse mod's mod.json"},
        {"trailing text", v.dump() + " x", ModOpenError::ManifestParseFailed, "untouched",
         "Failed to parse mod's mod.json"},
        {"array", "[]", ModOpenError::InvalidManifestSchema, "untouched", "Mod's mod.json has an invalid schema"},
        {"authors as string", with(v, {{"authors", "A"}}).dump(), ModOpenError::IncorrectManifestFieldType,
         "authors", "Incorrect type for field in mod.json"},
        {"authors with number", with(v, {{"authors", {"A", 1}}}).dump(), ModOpenError::IncorrectManifestFieldType,
         "authors", "Incorrect type for field in mod.json"},
        {"flag as string", with(v, {{"custom_gamemode", "yes"}}).dump(), ModOpenError::IncorrectManifestFieldType,
         "custom_gamemode", "Incorrect type for field in mod.json"},
        {"native library exports", with(v, {{"native_libraries", {{"lib", "f"}}}}).dump(),
         ModOpenError::IncorrectManifestFieldType, "native_libraries", "Incorrect type for field in mod.json"},
        {"schema not object", with(v, {{"config_schema", json::array()}}).dump(),
         ModOpenError::IncorrectManifestFieldType, "config_schema", "Incorrect type for field in mod.json"},
        {"schema without options", with(v, {{"config_schema", json::object()}}).dump(),
         ModOpenError::MissingConfigSchemaField, "options", "Missing required field in config schema in mod.json"},
        {"option type lower case", schema_with({{{"id", "o"}, {"name", "O"}, {"type", "enum"}}}).dump(),
         ModOpenError::IncorrectConfigSchemaType, "type", "Incorrect type for field in config schema in mod.json"},
        {"enum default unknown", schema_with({{{"id", "o"}, {"name", "O"}, {"type", "Enum"}, {"default", "x"}}}).dump(),
         ModOpenError::InvalidConfigSchemaDefault, "default", "Invalid default for option in config schema in mod.json"},
        {"version 1.0", with(v, {{"version", "1.0"}}).dump(), ModOpenError::InvalidVersionString, "1.0",
         "Invalid version string in mod.json"},
        {"minimum version", with(v, {{"minimum_recomp_version", "x.1.2"}}).dump(),
         ModOpenError::InvalidMinimumRecompVersionString, "x.1.2",
         "Invalid minimum recomp version string in mod.json"},
        {"dependency lib-a", with(v, {{"optional_dependencies", {"ok", "lib-a"}}}).dump(),
         ModOpenError::InvalidDependencyString, "lib-a", "Invalid dependency string in mod.json"},
        {"no game_id and no id", with(v, {{"game_id", nullptr}, {"id", nullptr}}).dump(),
         ModOpenError::MissingManifestField, "game_id", "Missing required field in mod.json"},
        {"no minimum version", with(v, {{"minimum_recomp_version", nullptr}}).dump(),
         ModOpenError::MissingManifestField, "minimum_recomp_version", "Missing required field in mod.json"},
        {"bad disable rule",
         schema_with({{{"id", "o"}, {"name", "O"}, {"type", "Bool"}, {"disabled_from", {{"id", "nope"}}}}}).dump(),
         ModOpenError::InvalidDisableOptionDependency, "disabled_from",
         "Invalid disable option dependency in mod.json"},
        {"bad hide rule",
         schema_with({{{"id", "o"}, {"name", "O"}, {"type", "Bool"}, {"hidden_from", "o"}}}).dump(),
         ModOpenError::InvalidHiddenOptionDependency, "hidden_from", "Invalid hidden option dependency in mod.json"},
        {"duplicate enum strings",
         schema_with({{{"id", "o"}, {"name", "O"}, {"type", "Enum"}, {"options", {"Fast", "Slow", "fast"}}}}).dump(),
         ModOpenError::DuplicateEnumStrings, "options",
         "Duplicate enum strings found in mod.json (enum strings are case insensitive)"},
    };
    for (const ErrorCase& c : cases) {
        auto p = parse_text(c.text);
        EXPECT_EQ(p->code, c.code) << c.what;
        EXPECT_EQ(p->param, c.param) << c.what;
        // The message is looked up from the expected code, so it is checked even if the parse gave
        // another one.
        EXPECT_EQ(error_to_string(c.code), c.message) << c.what;
    }
}

// The id names the mod's configuration file and save folder, a native library a file beside the
// mod: each must stay one plain name.
TEST(Manifest, PathFormingNamesMustBeSingleNames) {
    // The last name has a zero byte inside; the explicit length 3 keeps the string from ending at
    // "a". The backslash name has to be refused even where the host doesn't use it as a separator.
    const std::string names[] = {"", ".", "..", "a/b", "/abs", "..\\up", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        auto by_id = parse_json(with(valid_manifest(), {{"id", name}}));
        EXPECT_EQ(by_id->code, ModOpenError::InvalidFileNameInManifest) << name;
        EXPECT_EQ(by_id->param, "id");
        // The library lists no exports, so it is the name alone that gets refused.
        auto by_lib = parse_json(with(valid_manifest(), {{"native_libraries", {{name, json::array()}}}}));
        EXPECT_EQ(by_lib->code, ModOpenError::InvalidFileNameInManifest) << name;
        EXPECT_EQ(by_lib->param, "native_libraries");
    }
    // A dot within a name is fine; just "." and ".." as whole names are refused.
    EXPECT_EQ(parse_json(with(valid_manifest(), {{"id", "example.mod"}}))->code, ModOpenError::Good);
    EXPECT_EQ(error_to_string(ModOpenError::InvalidFileNameInManifest),
              "Name in mod.json is not a plain file name (no folders, \"..\" or separators)");
}

// Codes raised while a mod is being opened rather than by its manifest.
TEST(Manifest, OpeningCodesHaveTheirTexts) {
    const std::pair<ModOpenError, const char*> cases[] = {
        {ModOpenError::Good, "Good"},
        {ModOpenError::ModDoesNotExist, "Mod does not exist"},
        {ModOpenError::NotAFileOrFolder, "Mod is not a file or folder"},
        {ModOpenError::FileReadError, "Error reading mod file(s)"},
        {ModOpenError::InvalidZipFile, "Mod is an invalid zip file"},
        {ModOpenError::MissingManifest, "Mod is missing a mod.json"},
        {ModOpenError::DuplicateMod, "Duplicate mod found"},
        {ModOpenError::WrongGame, "Mod is for a different game"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(error_to_string(code), text);
    }
}

TEST(Manifest, UnknownCodesSayWhichValue) {
    // Both values lie outside the named codes, so the text carries the number, sign included.
    EXPECT_EQ(error_to_string(static_cast<ModOpenError>(22)), "Unknown mod opening error: 22");
    EXPECT_EQ(error_to_string(static_cast<ModOpenError>(-1)), "Unknown mod opening error: -1");
}

// `options` takes the place of the schema's whole list, so a case can also give something that
// isn't an array.
struct SchemaErrorCase {
    const char* what;
    json options;
    ModOpenError code;
    const char* param;
};

TEST(ManifestSchema, ErrorsNameTheirKey) {
    const json o = {{"id", "o"}, {"name", "O"}};
    // Makes a list of one option from `o`, with null dropping a key as in with(). `o` has no type,
    // so opt({}) is the case without one.
    auto opt = [&](const json& extra) { return json::array({with(o, extra)}); };
    // The code tells where the mistake lies. A wrong `options` key is a manifest field error, and
    // mistakes inside an element give schema codes. An element that isn't an object is reported as
    // lacking its id. A default of the wrong type is a type error, while a string that matches no
    // choice is an invalid default; an unknown word for `type` counts as a type error too.
    const SchemaErrorCase cases[] = {
        {"options not array", json::object(), ModOpenError::IncorrectManifestFieldType, "options"},
        {"element not object", json::array({1}), ModOpenError::MissingConfigSchemaField, "id"},
        {"no id", opt({{"id", nullptr}, {"type", "Bool"}}), ModOpenError::MissingConfigSchemaField, "id"},
        {"id not string", opt({{"id", 1}, {"type", "Bool"}}), ModOpenError::IncorrectConfigSchemaType, "id"},
        {"no name", opt({{"name", nullptr}, {"type", "Bool"}}), ModOpenError::MissingConfigSchemaField, "name"},
        {"description not string", opt({{"description", false}, {"type", "Bool"}}),
         ModOpenError::IncorrectConfigSchemaType, "description"},
        {"no type", opt({}), ModOpenError::MissingConfigSchemaField, "type"},
        {"type not string", opt({{"type", 1}}), ModOpenError::IncorrectConfigSchemaType, "type"},
        {"unknown type", opt({{"type", "Float"}}), ModOpenError::IncorrectConfigSchemaType, "type"},
        {"enum options not strings", opt({{"type", "Enum"}, {"options", {"a", 1}}}),
         ModOpenError::IncorrectConfigSchemaType, "options"},
        {"enum default not string", opt({{"type", "Enum"}, {"options", {"a"}}, {"default", 0}}),
         ModOpenError::IncorrectConfigSchemaType, "default"},
        {"enum default without options", opt({{"type", "Enum"}, {"default", "a"}}),
         ModOpenError::InvalidConfigSchemaDefault, "default"},
        {"number min string", opt({{"type", "Number"}, {"min", "0"}}), ModOpenError::IncorrectConfigSchemaType, "min"},
        {"number precision bool", opt({{"type", "Number"}, {"precision", true}}),
         ModOpenError::IncorrectConfigSchemaType, "precision"},
        {"number percent number", opt({{"type", "Number"}, {"percent", 1}}), ModOpenError::IncorrectConfigSchemaType,
         "percent"},
        {"number default string", opt({{"type", "Number"}, {"default", "1"}}),
         ModOpenError::IncorrectConfigSchemaType, "default"},
        {"string default number", opt({{"type", "String"}, {"default", 1}}),
         ModOpenError::IncorrectConfigSchemaType, "default"},
        {"bool default number", opt({{"type", "Bool"}, {"default", 0}}), ModOpenError::IncorrectConfigSchemaType,
         "default"},
    };
    for (const SchemaErrorCase& c : cases) {
        auto p = parse_json(with(valid_manifest(), {{"config_schema", {{"options", c.options}}}}));
        EXPECT_EQ(p->code, c.code) << c.what;
        EXPECT_EQ(p->param, c.param) << c.what;
    }
}

TEST(ManifestSchema, OptionsTakeTheirTypedFields) {
    // -1, 10u, 0.5 and 3 reach the parser as signed, unsigned and floating JSON numbers, and all
    // of them have to end up as doubles.
    auto p = parse_json(schema_with({
        {{"id", "e"}, {"name", "E"}, {"type", "Enum"}, {"options", {"Fast", "Slow"}}, {"default", "slow"}},
        {{"id", "e0"}, {"name", "E0"}, {"type", "Enum"}},
        {{"id", "n"}, {"name", "N"}, {"type", "Number"}, {"min", -1}, {"max", 10u}, {"step", 0.5},
         {"precision", 2.9}, {"percent", true}, {"default", 3}},
        {{"id", "n0"}, {"name", "N0"}, {"type", "Number"}},
        {{"id", "big"}, {"name", "B"}, {"type", "Number"}, {"precision", 1e300}},
        {{"id", "small"}, {"name", "S"}, {"type", "Number"}, {"precision", -1e300}},
        {{"id", "s"}, {"name", "S"}, {"description", "text"}, {"type", "String"}, {"default", "hi"}},
        {{"id", "b"}, {"name", "B"}, {"type", "Bool"}},
    }));
    ASSERT_EQ(p->code, ModOpenError::Good) << p->param;
    const Config& c = p->config;
    const auto& e = std::get<ConfigOptionEnum>(c.get_option("e").variant);
    ASSERT_EQ(e.options.size(), 2u);
    // A choice is one string in the manifest and serves as both key and name.
    EXPECT_EQ(e.options[1].key, "Slow");
    EXPECT_EQ(e.options[1].name, "Slow");
    // "slow" finds "Slow" because case is ignored, and the default is kept as its index, 1.
    EXPECT_EQ(e.default_value, 1u);
    EXPECT_TRUE(std::get<ConfigOptionEnum>(c.get_option("e0").variant).options.empty());
    // The value of an enum is an index, and it is 0 even when there are no choices to point at.
    EXPECT_EQ(c.get_option_value("e0"), ConfigValueVariant(uint32_t{0}));
    const auto& n = std::get<ConfigOptionNumber>(c.get_option("n").variant);
    // A precision of 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(std::tie(n.min, n.max, n.step, n.precision, n.percent, n.default_value),
              std::make_tuple(-1.0, 10.0, 0.5, 2, true, 3.0));
    const auto& n0 = std::get<ConfigOptionNumber>(c.get_option("n0").variant);
    // Number fields left out of the manifest are zero, and percent is false.
    EXPECT_EQ(std::tie(n0.min, n0.max, n0.step, n0.precision, n0.percent, n0.default_value),
              std::make_tuple(0.0, 0.0, 0.0, 0, false, 0.0));
    // Precision saturates instead of overflowing the conversion.
    EXPECT_EQ(std::get<ConfigOptionNumber>(c.get_option("big").variant).precision, INT32_MAX);
    EXPECT_EQ(std::get<ConfigOptionNumber>(c.get_option("small").variant).precision, INT32_MIN);
    EXPECT_EQ(c.get_option("s").description, "text");
    EXPECT_EQ(c.get_option_value("s"), ConfigValueVariant(std::string("hi")));
    // A Bool without a default starts as false.
    EXPECT_EQ(c.get_option_value("b"), ConfigValueVariant(false));
    EXPECT_FALSE(c.get_option("b").hidden);
}

// `matches` goes into the rule as it is, and bool_source picks the type of the option the rule
// looks at.
struct RuleCase {
    const char* what;
    json matches;
    bool bool_source;
    ConfigValueList values; // empty: the rule is invalid
};

TEST(ManifestSchema, RuleMatchesBecomeSourceValues) {
    // Enum matches become indexes into Low, Mid, High, so {"Mid", "High"} gives 1 and 2. An
    // unknown name ends the list but keeps what came before it: {"Mid", "Max", "High"} gives just
    // 1. If nothing is left, the rule is invalid. An enum source needs an array, and a Bool source
    // needs a bare true or false.
    const RuleCase cases[] = {
        {"enum two choices", {"Mid", "High"}, false, {uint32_t{1}, uint32_t{2}}},
        {"enum stops at unknown", {"Mid", "Max", "High"}, false, {uint32_t{1}}},
        {"enum case-insensitive", {"high"}, false, {uint32_t{2}}},
        {"enum only unknown", {"Max"}, false, {}},
        {"enum empty array", json::array(), false, {}},
        {"enum bare string", "Mid", false, {}},
        {"bool true", true, true, {true}},
        {"bool false", false, true, {false}},
        {"bool in array", {true}, true, {}},
    };
    for (const RuleCase& c : cases) {
        for (const char* key : {"disabled_from", "hidden_from"}) {
            const bool hiding = std::string(key) == "hidden_from";
            // `dep` is option 0 and `src` option 1, so the rule names an option that is declared
            // after it. A Bool source gets the `options` key as well, which doesn't stop the
            // parse.
            auto p = parse_json(schema_with({
                {{"id", "dep"}, {"name", "D"}, {"type", "String"}, {key, {{"id", "src"}, {"matches", c.matches}}}},
                {{"id", "src"}, {"name", "S"}, {"type", c.bool_source ? "Bool" : "Enum"},
                 {"options", {"Low", "Mid", "High"}}},
            }));
            if (c.values.empty()) {
                EXPECT_EQ(p->code, hiding ? ModOpenError::InvalidHiddenOptionDependency
                                          : ModOpenError::InvalidDisableOptionDependency)
                    << c.what;
                continue;
            }
            ASSERT_EQ(p->code, ModOpenError::Good) << c.what << " " << p->param;
            const auto& schema = p->config.get_config_schema();
            const auto& rules = hiding ? schema.hidden_dependencies : schema.disable_dependencies;
            // dependency_values is looked up by the index of the option that has the rule, here 0.
            EXPECT_EQ(rules.dependency_values.at(0), c.values) << c.what;
            // The reverse direction: dependents is looked up by the index of the source, 1, and
            // holds the options that depend on it.
            EXPECT_EQ(rules.dependents.at(1).count(0), 1u) << c.what;
            // Reading a rule evaluates nothing.
            EXPECT_FALSE(p->config.is_option_disabled(0));
            EXPECT_FALSE(p->config.is_option_hidden(0));
        }
    }
}

TEST(ManifestSchema, InvalidRuleSources) {
    const json sources = {{{"id", "num"}, {"name", "N"}, {"type", "Number"}},
                          {{"id", "str"}, {"name", "S"}, {"type", "String"}}};
    // The first two rules are well formed but point at a Number and a String, which can't be
    // sources, and the third at an id that doesn't exist. The others lack `matches`, lack `id`, or
    // have an id that isn't a string.
    const json rules[] = {
        {{"id", "num"}, {"matches", true}},
        {{"id", "str"}, {"matches", true}},
        {{"id", "missing"}, {"matches", true}},
        {{"id", "num"}},
        {{"matches", true}},
        {{"id", 5}, {"matches", true}},
    };
    for (const json& rule : rules) {
        // A copy for each rule, so the option appended below doesn't pile up from one round to the
        // next.
        json options = sources;
        options.push_back({{"id", "dep"}, {"name", "D"}, {"type", "Bool"}, {"hidden_from", rule}});
        auto p = parse_json(schema_with(options));
        EXPECT_EQ(p->code, ModOpenError::InvalidHiddenOptionDependency) << rule.dump();
        EXPECT_EQ(p->param, "hidden_from");
    }
}

TEST(ManifestSchema, TwoRulesActIndependentlyOnceSourcesChange) {
    // Both rules sit on option 0, each with its own source: `a` disables it and `b` hides it.
    auto p = parse_json(schema_with({
        {{"id", "dep"}, {"name", "D"}, {"type", "Bool"},
         {"disabled_from", {{"id", "a"}, {"matches", true}}},
         {"hidden_from", {{"id", "b"}, {"matches", {"On"}}}}},
        {{"id", "a"}, {"name", "A"}, {"type", "Bool"}},
        {{"id", "b"}, {"name", "B"}, {"type", "Enum"}, {"options", {"Off", "On"}}},
    }));
    ASSERT_EQ(p->code, ModOpenError::Good) << p->param;
    Config& c = p->config;
    // Setting a source's value is what evaluates its rule; the parse alone leaves both states
    // false.
    c.set_option_value("a", true);
    EXPECT_TRUE(c.is_option_disabled(0));
    EXPECT_FALSE(c.is_option_hidden(0));
    // Index 1 is "On", the choice the hiding rule waits for.
    c.set_option_value("b", uint32_t{1});
    // Turning `a` back lifts the disabling, while the hiding that depends on `b` stays.
    c.set_option_value("a", false);
    EXPECT_FALSE(c.is_option_disabled(0));
    EXPECT_TRUE(c.is_option_hidden(0));
}

TEST(ManifestSchema, EmptyOptionsGiveAConfigurationWithoutOptions) {
    // An empty list is valid, unlike a schema without the `options` key, which is refused as
    // missing a field.
    auto p = parse_json(schema_with(json::array()));
    EXPECT_EQ(p->code, ModOpenError::Good);
    EXPECT_TRUE(p->config.get_config_schema().options.empty());
}

} // namespace
