#include <gtest/gtest.h>

#include "Transmute/context.hpp"

namespace Transmute {
namespace {

TEST(RecompilerContext, StartsEmptyWithItsDefaultFlags) {
    Context ctx;
    EXPECT_TRUE(ctx.skip_r26_addend_check);
    EXPECT_FALSE(ctx.treat_reference_sections_as_relocatable || ctx.lookup_every_call || ctx.emit_trace);
    EXPECT_TRUE(ctx.sections.empty() && ctx.functions.empty() && ctx.dependency_names.empty());
}

TEST(RecompilerContext, DependenciesAreKeptOncePerName) {
    Context ctx;
    ctx.add_dependency("core");
    ctx.add_dependency("*");
    ctx.add_dependency("core");
    EXPECT_EQ(ctx.dependency_names, (std::vector<std::string>{"core", "*"}));
    EXPECT_EQ(ctx.dependencies_by_name.at("*"), 1u);
    EXPECT_EQ(ctx.dependency_events_by_name.size(), 2u);
    EXPECT_EQ(ctx.imports_by_name.size(), 2u);
}

TEST(RecompilerContext, DependencyEventsAreDeduplicatedPerDependency) {
    Context ctx;
    ctx.add_dependency("a");
    ctx.add_dependency("b");
    uint64_t first = 99, again = 99, other = 99, refused = 99;
    EXPECT_TRUE(ctx.add_dependency_event("ready", 0, first));
    EXPECT_TRUE(ctx.add_dependency_event("ready", 0, again));
    EXPECT_TRUE(ctx.add_dependency_event("ready", 1, other));
    EXPECT_FALSE(ctx.add_dependency_event("ready", 2, refused));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(again, 0u);
    EXPECT_EQ(other, 1u);
    EXPECT_EQ(refused, 99u);
    ASSERT_EQ(ctx.dependency_events.size(), 2u);
    EXPECT_EQ(ctx.dependency_events[1].dependency_index, 1u);
}

TEST(RecompilerContext, ImportsAppendAndTheNameMapKeepsTheLast) {
    Context ctx;
    ctx.add_dependency("a");
    ctx.add_import("f", 0);
    ctx.add_import("f", 0);
    ASSERT_EQ(ctx.imports.size(), 2u);
    EXPECT_EQ(ctx.imports_by_name[0].at("f"), 1u);
    EXPECT_EQ(ctx.imports[1].section_index, section_index_import);
    EXPECT_TRUE(ctx.imports[1].is_function);

    ctx.add_event("e");
    ctx.add_event("e");
    ASSERT_EQ(ctx.events.size(), 2u);
    EXPECT_EQ(ctx.events[0].section_index, section_index_event);
    EXPECT_TRUE(ctx.add_callback(3, 7));
    EXPECT_EQ(ctx.callbacks[0].function_index, 7u);
    EXPECT_EQ(ctx.callbacks[0].dependency_event_index, 3u);
}

} // namespace
} // namespace Transmute
