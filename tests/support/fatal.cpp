/*
 * Turns fatal errors into FatalError exceptions while a scope lives, then restores the previous
 * handler, so scopes can nest.
 */
#include "support/fatal.hpp"

namespace support {
namespace {

void throw_fatal(int status, recomp::FatalStream stream, const std::string& message) {
    throw FatalError(status, stream, message);
}

} // namespace

FatalThrowScope::FatalThrowScope() : previous_(recomp::set_fatal_handler(throw_fatal)) {}

FatalThrowScope::~FatalThrowScope() { recomp::set_fatal_handler(previous_); }

} // namespace support
