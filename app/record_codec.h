#pragma once
// Reading a record (every line checked: a damaged or foreign file is a one-line error, never a
// crash) and the record lines of window events.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_events.h>

#include "app/record_format.h"

namespace sk::app {

/// Reads a record; on failure, nothing, with `error` saying what is wrong and on which line.
std::optional<Recording> parse_recording(std::string_view text, std::string& error);
/// The same from a file, read through the guarded reader (a regular file of at most
/// kLongestRecord bytes).
std::optional<Recording> read_recording(const std::string& path, std::string& error);

/// The runs' first frames a record's end line gives (version 3), read from its last line alone
/// (a kept run's seed is found without reading the frames); empty when it gives none.
std::vector<std::uint64_t> claimed_runs(std::string_view text);

/// The lines of a record: its header (as `version`, with this build's game and rules), a frame
/// (its frame time when `with_dt`) and the end line (with the runs' first frames for version 3).
std::string header_line(const RecordHeader& header, int version);
std::string frame_line(const InputFrame& frame, bool with_dt);
std::string end_line(std::uint64_t frames, const RunResult& result, const std::vector<std::uint64_t>* runs);
/// A whole record's text, as parse_recording reads it back (the end line when `complete`).
std::string encode_recording(const Recording& recording);

/// The record line of an event, or null for events a record leaves out (controllers, quit, ...).
std::string encode_event(const SDL_Event& event);

} // namespace sk::app
