#pragma once
// The debug log: information, warning and error lines through one spdlog logger.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sk::log {

enum class Level { Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);

/// Sends every line to standard output instead of standard error (reports that print the log).
void to_stdout(bool on);
/// Hides lines below the level on the console; capture still sees every line.
void set_console_level(Level level);
/// Hides every line on the console (a program whose output is its own), until set_console_level.
void silence_console();

/// Holds back every line logged while it lives, from every sink (captures too): the lines of a
/// run played behind the scenes are not the session's. Hushes nest.
class Hush final {
  public:
    Hush();
    ~Hush();
    Hush(const Hush&) = delete;
    Hush& operator=(const Hush&) = delete;

  private:
    int level_;
};

/// Collects every line logged while it lives, for tests. Captures nest; each sees all lines.
class Capture final {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> lines() const;
    std::vector<std::string> texts() const;
    /// True if some line has this exact text and level.
    bool has(Level level, std::string_view text) const;
    void clear();

    struct Sink;

private:
    std::shared_ptr<Sink> sink_;
};

} // namespace sk::log
