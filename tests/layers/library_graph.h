#pragma once
// The CMake targets' link graph, as the build writes it (tests/CMakeLists.txt), and the two rules
// it must keep: no cycle, and no include of another library's folder that the including library
// does not link, directly or through its links.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sk::layers {

struct LibraryGraph {
    /// Library -> the folder whose sources and headers are its own ("game/shop").
    std::map<std::string, std::string> folder_of;
    /// Target -> the targets it links (ours and outside ones alike).
    std::map<std::string, std::set<std::string>> links;
};

/// Reads the lines "library NAME FOLDER" and "link TARGET DEP"; throws on a line of neither kind.
LibraryGraph read_library_graph(const std::filesystem::path& file);

/// Every target the library reaches through its links, not counting itself.
std::set<std::string> reachable(const LibraryGraph& graph, const std::string& library);

/// A cycle of links as the path round it ("a", "b", "a"); empty when there is none.
std::vector<std::string> find_cycle(const LibraryGraph& graph);

/// Each include ("engine/...", "game/...", "app/...") of a library's folder (its .h and .cpp files)
/// that names another library's folder it does not reach, or a folder no library owns, one line each:
/// "game/ui/Music.cpp includes game/progress/HighScore.h of game_progress, not a link of game_ui".
std::vector<std::string> undeclared_includes(const LibraryGraph& graph, const std::filesystem::path& root);

/// The folders under root/engine and root/game that hold sources and no library owns.
std::vector<std::string> folders_without_library(const LibraryGraph& graph,
                                                 const std::filesystem::path& root);

} // namespace sk::layers
