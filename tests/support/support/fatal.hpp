#pragma once
// Fatal paths as exceptions, so a test can reach one and assert on what it says.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "librecomp/error.hpp"

namespace support {

struct FatalError : std::runtime_error {
    FatalError(int status, recomp::FatalStream stream, const std::string& message)
        : std::runtime_error(message), status(status), stream(stream), message(message) {}
    int status;
    recomp::FatalStream stream;
    std::string message;
};

// Installs a fatal handler that throws FatalError for the scope and restores the previous one.
// The handler is process-wide: a fatal end on another thread throws there, so a test that
// expects one off its own thread must catch it on that thread.
class FatalThrowScope {
public:
    FatalThrowScope();
    ~FatalThrowScope();
    FatalThrowScope(const FatalThrowScope&) = delete;
    FatalThrowScope& operator=(const FatalThrowScope&) = delete;

private:
    recomp::FatalHandler previous_;
};

} // namespace support

// Runs the statement (a throwing handler must be installed) and checks that it ends the
// program with the status and a message containing the text.
#define EXPECT_FATAL(statement, expected_status, text)                                             \
    do {                                                                                           \
        bool velmora_fatal_seen = false;                                                           \
        try {                                                                                      \
            statement;                                                                             \
        } catch (const ::support::FatalError& velmora_fatal) {                                     \
            velmora_fatal_seen = true;                                                             \
            EXPECT_EQ(velmora_fatal.status, (expected_status));                                    \
            EXPECT_NE(velmora_fatal.message.find(text), std::string::npos)                         \
                << "fatal message: " << velmora_fatal.message;                                     \
        }                                                                                          \
        EXPECT_TRUE(velmora_fatal_seen) << "no fatal end from: " #statement;                       \
    } while (0)
