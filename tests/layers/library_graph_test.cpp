// The library graph points down the layers: the project's CMake targets as the build links them
// have no cycle, every include across folders is a link of the including library, the engine
// reaches nothing of the game and the game nothing of app/. The checker itself is tried first on
// small trees made for it, so that a pass on the project's tree means something.
#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/layers/library_graph.h"
#include "tests/support/temp_dir.h"

namespace sk::layers {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A tree of three libraries: low (a/low), mid (a/mid) linking low, high (b/high) linking mid
// through the aggregate "all"; high's source includes low's header, which it reaches through two
// links.
struct SmallTree {
    test_support::TempDir dir{"sk-layers"};
    SmallTree() {
        write(dir.file("graph.txt"), "library low game/low\n"
                                     "library mid game/mid\n"
                                     "library high game/high\n"
                                     "link low ext::lib\n"
                                     "link mid low\n"
                                     "link all mid\n"
                                     "link high all\n");
        write(dir.file("game/low/low.h"), "#pragma once\n");
        write(dir.file("game/low/low.cpp"), "#include \"game/low/low.h\"\n#include <vector>\n");
        write(dir.file("game/mid/mid.h"), "#pragma once\n#include \"game/low/low.h\"\n");
        write(dir.file("game/high/high.cpp"),
              "#include \"game/mid/mid.h\"\n  #  include \"game/low/low.h\"\n");
    }
    LibraryGraph graph() const { return read_library_graph(dir.file("graph.txt")); }
    void add(const std::string& line) const {
        std::ofstream(dir.file("graph.txt"), std::ios::app) << line << "\n";
    }
};

TEST(LibraryGraphCheck, ASoundTreePasses) {
    SmallTree tree;
    const LibraryGraph g = tree.graph();
    EXPECT_EQ(g.folder_of.size(), 3u);
    EXPECT_EQ(reachable(g, "high"), (std::set<std::string>{"all", "mid", "low", "ext::lib"}));
    EXPECT_TRUE(find_cycle(g).empty());
    EXPECT_TRUE(undeclared_includes(g, tree.dir.path()).empty());
    EXPECT_TRUE(folders_without_library(g, tree.dir.path()).empty());
}

TEST(LibraryGraphCheck, FindsACycleThroughAnAggregate) {
    SmallTree tree;
    tree.add("link low all"); // low -> all -> mid -> low
    const std::vector<std::string> cycle = find_cycle(tree.graph());
    ASSERT_EQ(cycle.size(), 4u);
    EXPECT_EQ(cycle.front(), cycle.back());
    for (const char* target : {"low", "mid", "all"})
        EXPECT_NE(std::find(cycle.begin(), cycle.end(), target), cycle.end()) << target;
}

TEST(LibraryGraphCheck, FindsIncludesTheLinksDoNotCover) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* expected; // empty: no finding
    };
    const Case cases[] = {
        {"upward", "game/low/up.cpp", "#include \"game/mid/mid.h\"\n",
         "game/low/up.cpp includes game/mid/mid.h of mid, not a link of low"},
        {"upward from a header", "game/mid/up.h", "#include <game/high/high.h>\n",
         "game/mid/up.h includes game/high/high.h of high, not a link of mid"},
        {"a folder nobody owns", "game/mid/odd.cpp", "#include \"engine/nowhere/x.h\"\n",
         "game/mid/odd.cpp includes engine/nowhere/x.h, of a folder no library owns"},
        {"downward, two links away", "game/high/down.h", "#include \"game/low/low.h\"\n", ""},
        {"a commented include", "game/low/note.cpp", "// #include \"game/high/high.h\"\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallTree tree;
        write(tree.dir.file(c.file), c.text);
        const std::vector<std::string> found = undeclared_includes(tree.graph(), tree.dir.path());
        if (*c.expected)
            EXPECT_EQ(found, std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(found.empty()) << found.front();
    }
}

TEST(LibraryGraphCheck, FindsAFolderOfSourcesWithoutALibrary) {
    SmallTree tree;
    write(tree.dir.file("game/shop/Buy.cpp"), "\n");
    write(tree.dir.file("engine/README.md"), "\n");
    EXPECT_EQ(folders_without_library(tree.graph(), tree.dir.path()), std::vector<std::string>{"game/shop"});
}

// --- The project's own tree, as this build links it. ---

class ProjectGraph : public ::testing::Test {
  protected:
    const fs::path root{SK_SOURCE_DIR};
    const LibraryGraph graph = read_library_graph(SK_LIBRARY_GRAPH);
};

TEST_F(ProjectGraph, HoldsEveryFolderLibrary) {
    // A graph that lost its libraries would pass the checks below without checking anything.
    for (const char* library :
         {"engine_core", "engine_render", "engine_anim", "game_progress", "game_shop", "game_ui", "game_ads",
          "game_enemies", "game_waves", "game_scenes", "sourcekeeper_app"})
        EXPECT_TRUE(graph.folder_of.count(library)) << library;
    if (const auto shop = graph.folder_of.find("game_shop"); shop != graph.folder_of.end()) {
        EXPECT_EQ(shop->second, "game/shop");
    }
    EXPECT_TRUE(folders_without_library(graph, root).empty())
        << folders_without_library(graph, root).front() << " has sources and no library";
}

TEST_F(ProjectGraph, LinksHaveNoCycle) {
    std::string path;
    for (const std::string& t : find_cycle(graph))
        path += (path.empty() ? "" : " -> ") + t;
    EXPECT_TRUE(path.empty()) << path;
}

TEST_F(ProjectGraph, EveryIncludeIsALinkOfTheIncludingLibrary) {
    for (const std::string& finding : undeclared_includes(graph, root))
        ADD_FAILURE() << finding;
}

TEST_F(ProjectGraph, LinksPointDownTheLayers) {
    for (const auto& [library, folder] : graph.folder_of) {
        const std::string layer = folder.substr(0, folder.find('/'));
        for (const std::string& dep : reachable(graph, library)) {
            const auto owned = graph.folder_of.find(dep);
            if (owned == graph.folder_of.end())
                continue;
            const std::string below = owned->second.substr(0, owned->second.find('/'));
            if (layer == "engine") {
                EXPECT_EQ(below, "engine") << library << " reaches " << dep;
            } else if (layer == "game") {
                EXPECT_NE(below, "app") << library << " reaches " << dep;
            }
            if (library == "engine_core") {
                ADD_FAILURE() << "engine_core reaches " << dep;
            }
        }
    }
}

} // namespace
} // namespace sk::layers
