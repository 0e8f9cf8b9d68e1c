#include "file_dialog/file_dialog.hpp"

#include <gtest/gtest.h>

namespace {

TEST(FileDialog, PortalUrisBecomeLocalPaths) {
    struct Case {
        const char* uri;
        std::string path;
    };
    const Case cases[] = {
        {"file:///home/a/game.z64", "/home/a/game.z64"},
        {"file:///a%20b/c%2Fd", "/a b/c/d"},
        {"file:///a%2", "/a%2"},              // a cut escape stays as written
        {"file:///a%00b", ""},                // an encoded zero cannot be part of a path
        {"file://host/share/game.z64", ""},   // another machine's file
        {"https://example.invalid/x", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vlm::platform::file_uri_to_path(c.uri), c.path) << c.uri;
    }
}

} // namespace
