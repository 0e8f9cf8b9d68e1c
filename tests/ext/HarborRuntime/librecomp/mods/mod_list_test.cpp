// The enabled state and the order of the opened mods: the saved list, enabling with the
// dependency rules, blocking, reordering and the questions asked about that state.
#include <gtest/gtest.h>

#include "mod_fixture.hpp"

namespace {

using namespace recomp::mods;
using nlohmann::json;
using Ids = std::vector<std::string>;

// Each test adds its mods first and then opens them in a new context. The helpers turn the
// context's answers into lists of ids, so that a whole state is compared at once.
class ModList : public mods_test::ModsFixture {
protected:
    void add(const std::string& id, const json& extra = json::object()) {
        // Mods are off unless the caller says otherwise: the fields in `extra` are merged last and
        // override this default.
        json fields = {{"enabled_by_default", false}};
        fields.update(extra);
        // The running number keeps the folder names in the order of the calls, so a third call
        // with "c" makes "2_c". As text this holds for ten mods at most, since "10_" sorts before
        // "2_".
        folder_mod(mods() / (std::to_string(added_++) + "_" + id), {{"mod.json", manifest(id, fields)}});
    }

    // An empty game id asks for the mods of all games.
    static Ids order(const ModContext& context, const std::string& game = "") {
        Ids ids;
        for (const ModDetails& d : context.get_all_mod_details(game)) {
            ids.push_back(d.mod_id);
        }
        return ids;
    }

    // Asks one yes-or-no query about each id and keeps the ids that answer yes, in the order of
    // `universe`. The ids need not belong to opened mods, so a test can also ask about an unknown
    // one.
    static Ids which(const ModContext& context, const Ids& universe,
                     bool (ModContext::*query)(const std::string&) const) {
        Ids ids;
        for (const std::string& id : universe) {
            if ((context.*query)(id)) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    // The list of details and the position of a single mod are two views of the same order, so
    // they must agree after loading a list and after a move.
    static void expect_positions_follow_order(const ModContext& context) {
        const Ids ids = order(context);
        for (size_t position = 0; position < ids.size(); position++) {
            EXPECT_EQ(context.get_mod_order_position(ids[position]), position) << ids[position];
        }
    }

private:
    int added_ = 0;
};

struct ListCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and made of
    // letters, digits and underscores.
    const char* name;
    const char* mods_json; // null: no file
    Ids order;
    Ids enabled;
    std::string game_mode;
};

class ModListFile : public ModList, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ModListFile, DecidesOrderAndEnabledState) {
    const ListCase& c = GetParam();
    // Only b is off by default, so a saved state can be told from the default one.
    add("a", {{"enabled_by_default", true}});
    add("b");
    add("c", {{"enabled_by_default", true}});
    add("d", {{"enabled_by_default", true}});
    if (c.mods_json != nullptr) {
        // The file has to be in place before the mods are opened, because it decides their order
        // and state.
        mods_test::write_file(mods_json(), c.mods_json);
    }
    auto context = make_context();
    open_all(*context, mods());
    EXPECT_EQ(order(*context), c.order);
    // "ghost" is asked about too, so that an unknown id taken over from the saved list would show
    // up here.
    EXPECT_EQ(which(*context, {"a", "b", "c", "d", "ghost"}, &ModContext::is_mod_enabled), c.enabled);
    EXPECT_EQ(context->get_latest_game_mode(), c.game_mode);
    expect_positions_follow_order(*context);
}

// A mod missing from the saved order counts as new: it goes to the front, in opened order, and
// takes its default state. With the order c, a and only c enabled, b and d come first, giving b,
// d, c, a; d is on by default, while a was listed but not enabled and stays off. A list of the
// wrong type, or with one element that is not a string, is dropped whole, so those cases end like
// the one with no file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModListFile,
    ::testing::Values(
        ListCase{"NoFile", nullptr, {"a", "b", "c", "d"}, {"a", "c", "d"}, ""},
        ListCase{"SavedOrderAndState",
                 R"({"enabled_mods": ["b"], "mod_order": ["d", "c", "b", "a"], "latest_game_mode": "cup"})",
                 {"d", "c", "b", "a"},
                 {"b"},
                 "cup"},
        ListCase{"UnlistedModsFirstByDefault",
                 R"({"enabled_mods": ["c"], "mod_order": ["c", "a"]})",
                 {"b", "d", "c", "a"},
                 {"c", "d"},
                 ""},
        ListCase{"IdListedTwiceTakesItsLaterPlace", R"({"mod_order": ["a", "c", "a"]})", {"b", "d", "c", "a"}, {"d"}, ""},
        ListCase{"UnknownIdsAreIgnored",
                 R"({"enabled_mods": ["ghost", "a"], "mod_order": ["ghost", "b", "a", "c", "d"]})",
                 {"b", "a", "c", "d"},
                 {"a"},
                 ""},
        ListCase{"NonStringsReadAsNothing",
                 R"({"enabled_mods": ["b", 3], "mod_order": ["d", 1], "latest_game_mode": 5})",
                 {"a", "b", "c", "d"},
                 {"a", "c", "d"},
                 ""},
        ListCase{"WrongTypesReadAsNothing",
                 R"({"enabled_mods": "b", "mod_order": {"d": 1}})",
                 {"a", "b", "c", "d"},
                 {"a", "c", "d"},
                 ""},
        ListCase{"NotAnObject", "[1, 2]", {"a", "b", "c", "d"}, {"a", "c", "d"}, ""},
        ListCase{"Unparsable", "{\"mod_order\": [", {"a", "b", "c", "d"}, {"a", "c", "d"}, ""}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

struct EnableCase {
    const char* name;
    Ids steps; // "+id" enable, "-id" disable, "!id" block every version of id
    // Holds what the user switched on. Mods that are on because another one needs them are counted
    // apart, in dependency_enabled, and a mod can be in both.
    Ids enabled;
    Ids dependency_enabled;
};

class ModEnable : public ModList, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(ModEnable, FollowsRequirements) {
    const EnableCase& c = GetParam();
    // app needs lib and merely accepts extra, app2 shares lib, needs_ghost asks for a mod that
    // does not exist, and cyc_a and cyc_b need each other.
    add("app", {{"dependencies", {"lib:1.0.0"}}, {"optional_dependencies", {"extra"}}});
    add("app2", {{"dependencies", {"lib"}}});
    add("lib");
    add("extra");
    add("needs_ghost", {{"dependencies", {"ghost"}}});
    add("cyc_a", {{"dependencies", {"cyc_b"}}});
    add("cyc_b", {{"dependencies", {"cyc_a"}}});
    add("old_user", {{"dependencies", {"old_lib:1.0.0"}}});
    add("new_user", {{"dependencies", {"old_lib:2.0.0"}}});
    // old_lib is present as 2.0.0 but blocked up to 1.5.0. What counts is the version the
    // dependent mod asks for: old_user's 1.0.0 falls under the block and is not marked, new_user's
    // 2.0.0 does not and is.
    add("old_lib", {{"version", "2.0.0"}});
    auto context = make_context();
    context->add_blocked_mod("old_lib", 2, recomp::Version{1, 5, 0, ""});
    open_all(*context, mods());

    for (const std::string& step : c.steps) {
        const std::string id = step.substr(1);
        if (step[0] == '!') {
            // A default Version blocks every version of the mod.
            context->add_blocked_mod(id, 3, recomp::Version{});
        } else {
            context->enable_mod(id, step[0] == '+', true);
        }
    }
    // The results are compared as ordered lists, so the expected ids in the cases must follow this
    // order.
    const Ids universe = {"app", "app2", "lib", "extra", "needs_ghost", "ghost", "cyc_a", "cyc_b",
                          "old_user", "new_user", "old_lib"};
    EXPECT_EQ(which(*context, universe, &ModContext::is_mod_enabled), c.enabled);
    EXPECT_EQ(which(*context, universe, &ModContext::is_mod_dependency_enabled), c.dependency_enabled);
}

// Marks last as long as some enabled mod still leads to them: lib stays while app2 is on and goes
// with it. In the cycle, disabling cyc_a must clear both marks although each mod still requires
// the other, so a mark cannot be kept alive by another mark alone. A mod blocked while enabled
// stays enabled, since the block stops switching in both directions.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModEnable,
    ::testing::Values(
        EnableCase{"RequiredButNotOptional", {"+app"}, {"app"}, {"lib"}},
        EnableCase{"MissingDependencyStillMarked", {"+needs_ghost"}, {"needs_ghost"}, {"ghost"}},
        EnableCase{"SharedDependencyStaysWhileOneUserIsOn", {"+app", "+app2", "-app"}, {"app2"}, {"lib"}},
        EnableCase{"SharedDependencyGoesWithTheLastUser", {"+app", "+app2", "-app", "-app2"}, {}, {}},
        EnableCase{"CycleMarksBoth", {"+cyc_a"}, {"cyc_a"}, {"cyc_a", "cyc_b"}},
        EnableCase{"CycleUnmarkedOnDisable", {"+cyc_a", "-cyc_a"}, {}, {}},
        EnableCase{"DependencyAtABlockedVersionIsNotMarked", {"+old_user"}, {"old_user"}, {}},
        EnableCase{"DependencyAboveTheBlockedVersionIsMarked", {"+new_user"}, {"new_user"}, {"old_lib"}},
        EnableCase{"BlockedModCannotBeEnabled", {"!lib", "+lib"}, {}, {}},
        EnableCase{"BlockedModCannotBeDisabled", {"+lib", "!lib", "-lib"}, {"lib"}, {}},
        EnableCase{"BlockedDependencyIsSkipped", {"!lib", "+app"}, {"app"}, {}},
        EnableCase{"UnknownIdChangesNothing", {"+ghost", "-ghost"}, {}, {}},
        EnableCase{"EnablingTwiceIsOnce", {"+app", "+app", "-app"}, {}, {}}),
    [](const ::testing::TestParamInfo<EnableCase>& info) { return std::string(info.param.name); });

TEST_F(ModList, WhileAGameRunsOnlyItsToggleableModsSwitchAndRunTheirHandlers) {
    add("live", {{"dependencies", {"live_lib"}}});
    add("live_lib");
    add("coder");
    add("rally_only", {{"game_id", "rally"}});
    // Adds a file to a folder that add() made above; the number is the position of the add() call.
    // hooks.txt becomes a toggleable content type below, while mod_syms.bin makes "coder" a code
    // mod.
    folder_mod(mods() / "0_live", {{"hooks.txt", ""}});
    folder_mod(mods() / "1_live_lib", {{"hooks.txt", ""}});
    folder_mod(mods() / "2_coder", {{"mod_syms.bin", ""}});
    folder_mod(mods() / "3_rally_only", {{"hooks.txt", ""}});
    auto context = make_context();
    context->register_mod_game("rally");
    std::vector<std::string> calls;
    // Builds a handler that notes a sign and the mod's id, so that one list shows both which
    // handlers ran and in what order.
    auto record = [&calls](const char* what) {
        return [&calls, what](ModContext&, ModEntry& entry) { calls.push_back(what + entry.manifest.mod_id); };
    };
    // Registered before the mods are opened, so that hooks.txt is recognized in their folders. The
    // last handler, for reordering, is left empty.
    context->register_content_type({"hooks.txt", true, record("+"), record("-"), {}});
    open_all(*context, mods());
    // From here a game counts as running, so a mod switches only if its content can be toggled
    // live and it belongs to that game.
    ModContextTestAccess::set_active_game(*context, 0);

    context->enable_mod("coder", true, true);
    context->enable_mod("rally_only", true, true);
    context->enable_mod("live", true, true);
    context->enable_mod("live", false, true);
    EXPECT_FALSE(context->is_mod_enabled("coder"));
    EXPECT_FALSE(context->is_mod_enabled("rally_only"));
    // Switching live also runs the handlers of its dependency, after its own in both directions.
    // The two refused mods leave no entry.
    EXPECT_EQ(calls, (Ids{"+live", "+live_lib", "-live", "-live_lib"}));
}

struct OrderCase {
    const char* name;
    const char* game;
    const char* mod;
    // Counts only the mods of `game`, while `order` below lists the mods of both games.
    size_t position;
    Ids order;
};

class ModOrder : public ModList, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ModOrder, MovesAmongTheMatchingMods) {
    const OrderCase& c = GetParam();
    // m0, m2 and m4 belong to soccer, m1 and m3 to rally, so a position within one game differs
    // from the position in the whole list.
    const char* games[] = {"soccer", "rally", "soccer", "rally", "soccer"};
    for (int i = 0; i < 5; i++) {
        add("m" + std::to_string(i), {{"game_id", games[i]}});
    }
    // Only m0 carries the content type whose reorder handler is counted.
    folder_mod(mods() / "0_m0", {{"hooks.txt", ""}});
    auto context = make_context();
    context->register_mod_game("rally");
    int reorders = 0;
    context->register_content_type({"hooks.txt", true, {}, {}, [&reorders](ModContext&) { reorders++; }});
    open_all(*context, mods());

    context->set_mod_order(c.game, c.mod, c.position);
    EXPECT_EQ(order(*context), c.order);
    expect_positions_follow_order(*context);
    // The handler runs once if the moved mod itself has the content type. Moving m4 past m0
    // changes m0's place too but is not reported.
    EXPECT_EQ(reorders, std::string(c.mod) == "m0" ? 1 : 0);
}

// The mod is taken out first and then put before the matching mod at the given position, or at the
// end if there is none. In GameMiddle, removing m0 leaves m2 and m4 for soccer; position 1 is m4,
// so the result is m1, m2, m3, m0, m4. An unregistered game matches no mod, so m0 goes to the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModOrder,
    ::testing::Values(OrderCase{"ToTheFront", "", "m4", 0, {"m4", "m0", "m1", "m2", "m3"}},
                      OrderCase{"Forward", "", "m0", 2, {"m1", "m2", "m0", "m3", "m4"}},
                      OrderCase{"PastTheEnd", "", "m0", 99, {"m1", "m2", "m3", "m4", "m0"}},
                      OrderCase{"GameFront", "soccer", "m4", 0, {"m4", "m0", "m1", "m2", "m3"}},
                      OrderCase{"GameMiddle", "soccer", "m0", 1, {"m1", "m2", "m3", "m0", "m4"}},
                      OrderCase{"GamePastTheEnd", "soccer", "m0", 5, {"m1", "m2", "m3", "m4", "m0"}},
                      OrderCase{"OtherGameKeepsSoccerModsInPlace", "rally", "m3", 0, {"m0", "m3", "m1", "m2", "m4"}},
                      OrderCase{"UnregisteredGameMatchesNothing", "golf", "m0", 0, {"m1", "m2", "m3", "m4", "m0"}},
                      OrderCase{"UnknownMod", "", "ghost", 0, {"m0", "m1", "m2", "m3", "m4"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(ModList, DependencyStatusAndGameModes) {
    // "user" is added first and so has index 0, the index the status queries below ask about.
    add("user", {{"dependencies", {"core:1.2.0", "old:2.0.0", "absent"}}});
    add("core", {{"version", "1.2.0-beta"}});
    add("old", {{"version", "1.9.9"}});
    add("cup", {{"custom_gamemode", true}, {"enabled_by_default", true}});
    add("league", {{"custom_gamemode", true}});
    add("league_user", {{"dependencies", {"league"}}, {"enabled_by_default", true}});
    add("tour", {{"custom_gamemode", true}});
    auto context = make_context();
    open_all(*context, mods());
    // A dependency's status depends on the loaded mods, so these two are made active by hand,
    // without running a load.
    ModContextTestAccess::activate(*context, "core");
    ModContextTestAccess::activate(*context, "old");

    struct StatusCase {
        const char* dependency;
        DependencyStatus status;
    };
    const StatusCase cases[] = {
        {"core", DependencyStatus::Met}, // suffixes take no part
        {"old", DependencyStatus::WrongVersion},
        {"absent", DependencyStatus::NotLoaded},
        {"cup", DependencyStatus::NotDeclared},
    };
    for (const StatusCase& s : cases) {
        EXPECT_EQ(context->get_dependency_status(0, s.dependency), s.status) << s.dependency;
    }
    EXPECT_EQ(context->count_game_modes("", false), 2u); // cup enabled, league required
    // With true the modes that are off count as well, which adds tour to cup and league.
    EXPECT_EQ(context->count_game_modes("soccer", true), 3u);
    EXPECT_EQ(context->count_game_modes("golf", true), 0u);
}

TEST_F(ModList, BlockedVersionsAndReasons) {
    auto context = make_context();
    // Blocks this version and all lower ones. The suffix takes no part in the comparison, though
    // it is kept and returned with the version.
    context->add_blocked_mod("upto", 2, recomp::Version{1, 2, 3, "-x"});
    context->add_blocked_mod("every", 1, recomp::Version{});
    // Reason 0 means not blocked, so this entry has no effect even with a version that would cover
    // everything.
    context->add_blocked_mod("cleared", 0, recomp::Version{});
    struct Case {
        const char* id;
        recomp::Version version;
        bool blocked;
    };
    // The parts are compared from the left: 0.9.9 is below 1.2.3 in spite of its larger last
    // numbers, and 1.3.0 is above it in spite of its zero.
    const Case cases[] = {
        {"upto", {1, 2, 3, ""}, true}, {"upto", {1, 2, 2, "-z"}, true}, {"upto", {0, 9, 9, ""}, true},
        {"upto", {1, 2, 4, ""}, false}, {"upto", {1, 3, 0, ""}, false}, {"every", {9, 9, 9, ""}, true},
        {"cleared", {0, 0, 0, ""}, false}, {"ghost", {0, 0, 0, ""}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(context->is_mod_blocked(c.id, c.version), c.blocked) << c.id << " " << c.version.to_string();
    }
    EXPECT_EQ(context->get_mod_block_reason("upto"), 2);
    EXPECT_EQ(context->get_mod_block_reason("ghost"), 0);
    EXPECT_EQ(context->get_mod_block_version("upto").to_string(), "1.2.3-x");
    // An unknown id gives the default version, whose parts are all -1.
    EXPECT_EQ(context->get_mod_block_version("ghost").to_string(), "-1.-1.-1");
}

TEST_F(ModList, PreparingAModChecksTheRuntimeVersionAndQueuesCodeMods) {
    add("future", {{"minimum_recomp_version", "2.0.0"}});
    // Asks for exactly the numbers of the runtime version set below. The "-dev" suffix must not
    // make that version count as older than 1.4.0.
    add("coder", {{"minimum_recomp_version", "1.4.0"}});
    folder_mod(mods() / "1_coder", {{"mod_syms.bin", ""}});
    recomp::ProjectVersion v;
    ASSERT_TRUE(recomp::parse_project_version("1.4.0-dev", v));
    recomp::set_project_version(v);
    auto context = make_context();
    open_all(*context, mods());
    ModContextTestAccess::activate(*context, "coder");

    std::string detail;
    std::string future_detail;
    EXPECT_EQ(context->prepare_mod_for_load(ModContextTestAccess::entry(*context, 0), future_detail),
              LoadFailure::RuntimeTooOld);
    // On this failure the detail is the version the mod asks for, not the one that is running.
    EXPECT_EQ(future_detail, "2.0.0");
    EXPECT_EQ(context->prepare_mod_for_load(ModContextTestAccess::entry(*context, 1), detail), LoadFailure::Good);
    // Preparing a mod that has a symbol file queues its opened index for the later code steps, and
    // coder is at index 1.
    EXPECT_EQ(ModContextTestAccess::code_mods(*context), std::vector<size_t>{1});
}

} // namespace
