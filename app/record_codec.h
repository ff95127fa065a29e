#pragma once
// Reading a record (every line checked: a damaged or foreign file is a one-line error, never a
// crash) and the record lines of window events.
#include <optional>
#include <string>
#include <string_view>

#include <SDL_events.h>

#include "app/record_format.h"

namespace sk::app {

/// Reads a record; on failure, nothing, with `error` saying what is wrong and on which line.
std::optional<Recording> parse_recording(std::string_view text, std::string& error);
/// The same from a file, read through the guarded reader (a regular file of at most
/// kLongestRecord bytes).
std::optional<Recording> read_recording(const std::string& path, std::string& error);

/// The record line of an event, or null for events a record leaves out (controllers, quit, ...).
std::string encode_event(const SDL_Event& event);

} // namespace sk::app
