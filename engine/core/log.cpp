/*
 * Sends every message through one logger, built on first use, whose sinks are the current console
 * and the captures alive at the time. The console's level sits on its sink, so silencing it or
 * moving it between stderr and stdout leaves captures as they were. Hush turns off the logger
 * itself, so captures hear nothing either while it lasts.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace sk::log {

struct Capture::Sink final : spdlog::sinks::base_sink<std::mutex> {
    std::vector<Line> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Critical counts as Error too, while trace and debug fall through to Info.
        Level level = msg.level >= spdlog::level::err    ? Level::Error
                      : msg.level == spdlog::level::warn ? Level::Warning
                                                         : Level::Info;
        // The payload is only a view, so the text is copied; it comes without the console
        // pattern's level prefix.
        lines.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

namespace {

struct State {
    std::shared_ptr<spdlog::logger> logger;
    spdlog::sink_ptr console;
    bool stdout_mode = false;
    spdlog::level::level_enum console_level = spdlog::level::info;
};

State& state() {
    static State s = [] {
        State st;
        st.console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        st.console->set_pattern("[%l] %v");
        st.logger = std::make_shared<spdlog::logger>("sk", st.console);
        // The logger lets everything through and leaves filtering to the sinks, so a capture still
        // gets info lines when the console shows errors only.
        st.logger->set_level(spdlog::level::trace);
        return st;
    }();
    return s;
}

void replace_console(State& s, spdlog::sink_ptr sink) {
    auto& sinks = s.logger->sinks();
    // Replaces only the console's entry; captures keep their places in the list.
    std::replace(sinks.begin(), sinks.end(), s.console, sink);
    s.console = std::move(sink);
    // A new sink starts with its own pattern and level, so both are set again; otherwise a
    // silenced console would speak after a switch.
    s.console->set_pattern("[%l] %v");
    s.console->set_level(s.console_level);
}

} // namespace

// The text is an argument and not the format string, so braces in it are printed as they stand.
void info(std::string_view text) { state().logger->info("{}", text); }
void warning(std::string_view text) { state().logger->warn("{}", text); }
void error(std::string_view text) { state().logger->error("{}", text); }

void to_stdout(bool on) {
    auto& s = state();
    if (on == s.stdout_mode)
        return;
    s.stdout_mode = on;
    if (on)
        replace_console(s, std::make_shared<spdlog::sinks::stdout_color_sink_mt>());
    else
        replace_console(s, std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
}

void set_console_level(Level level) {
    auto& s = state();
    s.console_level = level == Level::Error     ? spdlog::level::err
                      : level == Level::Warning ? spdlog::level::warn
                                                : spdlog::level::info;
    s.console->set_level(s.console_level);
}

void silence_console() {
    auto& s = state();
    s.console_level = spdlog::level::off;
    s.console->set_level(s.console_level);
}

// Keeps the level it found, so nested ones unwind in order: the inner one puts back off, the outer
// one trace.
Hush::Hush() : level_(static_cast<int>(state().logger->level())) {
    state().logger->set_level(spdlog::level::off);
}

Hush::~Hush() {
    state().logger->set_level(static_cast<spdlog::level::level_enum>(level_));
}

Capture::Capture() : sink_(std::make_shared<Sink>()) { state().logger->sinks().push_back(sink_); }

Capture::~Capture() {
    auto& sinks = state().logger->sinks();
    // Matches by pointer, so captures can end in any order without dropping each other's sinks.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), std::static_pointer_cast<spdlog::sinks::sink>(sink_)),
                sinks.end());
}

std::vector<Line> Capture::lines() const { return sink_->lines; }

std::vector<std::string> Capture::texts() const {
    std::vector<std::string> out;
    for (const auto& l : sink_->lines)
        out.push_back(l.text);
    return out;
}

bool Capture::has(Level level, std::string_view text) const {
    // The whole text must be equal; a part of a line does not count.
    return std::any_of(sink_->lines.begin(), sink_->lines.end(),
                       [&](const Line& l) { return l.level == level && l.text == text; });
}

void Capture::clear() { sink_->lines.clear(); }

} // namespace sk::log
