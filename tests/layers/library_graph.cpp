/*
 * Reads the link graph from its text form into a LibraryGraph and checks it, by itself for cycles
 * and against a source tree on disk for includes and folders. read_library_graph fills two maps
 * that the other functions only read. undeclared_includes goes from graph to disk: it pulls
 * headers out of each library's sources, maps a header's folder back to its owner and looks that
 * owner up among the library's reachable targets. folders_without_library goes the other way, from
 * disk to graph.
 */
#include "tests/layers/library_graph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace sk::layers {

namespace fs = std::filesystem;

namespace {

bool is_source(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp";
}

// The library that owns a folder, or empty.
std::string owner_of(const LibraryGraph& graph, const std::string& folder) {
    for (const auto& [library, owned] : graph.folder_of)
        if (owned == folder)
            return library;
    return {};
}

} // namespace

LibraryGraph read_library_graph(const fs::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    LibraryGraph graph;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string kind, a, b;
        // Words past the third are ignored. A line of nothing but spaces throws here, since only
        // an empty one is skipped.
        if (!(words >> kind >> a >> b))
            throw std::runtime_error("bad line in " + file.string() + ": " + line);
        // A second "library" line for a name replaces its folder, while "link" lines for one
        // target add up in a set.
        if (kind == "library")
            graph.folder_of[a] = b;
        else if (kind == "link")
            graph.links[a].insert(b);
        else
            throw std::runtime_error("bad line in " + file.string() + ": " + line);
    }
    return graph;
}

std::set<std::string> reachable(const LibraryGraph& graph, const std::string& library) {
    std::set<std::string> seen;
    std::vector<std::string> todo{library};
    while (!todo.empty()) {
        // A copy, because pop_back destroys the element it came from.
        const std::string at = todo.back();
        todo.pop_back();
        const auto it = graph.links.find(at);
        if (it == graph.links.end())
            continue;
        // Each target is queued only when first seen, so the walk ends even on a cyclic graph. The
        // test against `library` keeps it out of its own result when a cycle leads back to it.
        for (const std::string& dep : it->second)
            if (dep != library && seen.insert(dep).second)
                todo.push_back(dep);
    }
    return seen;
}

std::vector<std::string> find_cycle(const LibraryGraph& graph) {
    enum class Mark { None, OnPath, Done };
    // A target not met yet reads as None, the zero value that operator[] inserts.
    std::map<std::string, Mark> mark;
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& at) {
        mark[at] = Mark::OnPath;
        path.push_back(at);
        if (const auto it = graph.links.find(at); it != graph.links.end())
            for (const std::string& dep : it->second) {
                // Only a target still on the current path closes a cycle. One that is Done was
                // searched to the end without finding any, so meeting it again by another route is
                // harmless.
                if (mark[dep] == Mark::OnPath) {
                    // Drops the targets that merely lead to the cycle: with path a, b, c and c
                    // linking b, the result is b, c, b.
                    cycle.assign(std::find(path.begin(), path.end(), dep), path.end());
                    cycle.push_back(dep);
                    return true;
                }
                if (mark[dep] == Mark::None && visit(dep))
                    return true;
            }
        path.pop_back();
        mark[at] = Mark::Done;
        return false;
    };
    for (const auto& entry : graph.links)
        if (mark[entry.first] == Mark::None && visit(entry.first))
            return cycle;
    return {};
}

// The header an `#include "engine/..."` (or game/, app/; quotes or angle brackets) names; empty
// for any other line. Read by hand: GCC 12's std::regex warns falsely under the sanitizers.
std::string included_header(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return {};
    i = line.find_first_not_of(" \t", i + 7);
    // Also turns away `#include_next` and an include of a macro, as neither has a quote or bracket
    // next.
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<'))
        return {};
    const char close = line[i] == '"' ? '"' : '>';
    const std::size_t end = line.find(close, i + 1);
    if (end == std::string::npos)
        return {};
    // For `  #  include "game/low/low.h"` the quotes stand at 13 and 28, so 14 characters are
    // taken from 14 on.
    const std::string header = line.substr(i + 1, end - i - 1);
    for (const char* top : {"engine/", "game/", "app/"})
        if (header.rfind(top, 0) == 0 && header.size() > std::string(top).size())
            return header;
    return {};
}

std::vector<std::string> undeclared_includes(const LibraryGraph& graph, const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& [library, folder] : graph.folder_of) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir)) {
            found.push_back(library + "'s folder " + folder + " does not exist");
            continue;
        }
        const std::set<std::string> links = reachable(graph, library);
        std::vector<fs::path> files;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && is_source(e.path()))
                files.push_back(e.path());
        // Directory iteration has no set order; sorting keeps the findings the same from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                const std::string header = included_header(line);
                if (header.empty())
                    continue;
                // The header's folder must equal a library's folder exactly; a header in a
                // subfolder of it has a different owner or none.
                const std::string where = fs::path(header).parent_path().string();
                const std::string owner = owner_of(graph, where);
                const std::string from = folder + "/" + file.filename().string();
                // A library's own headers need the separate test, since reachable leaves the
                // library itself out.
                if (owner.empty())
                    found.push_back(from + " includes " + header + ", of a folder no library owns");
                else if (owner != library && !links.count(owner))
                    found.push_back(from + " includes " + header + " of " + owner + ", not a link of " +
                                    library);
            }
        }
    }
    return found;
}

std::vector<std::string> folders_without_library(const LibraryGraph& graph, const fs::path& root) {
    std::vector<std::string> found;
    for (const char* top : {"engine", "game"}) {
        if (!fs::is_directory(root / top))
            continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / top)) {
            if (!e.is_directory())
                continue;
            // Only files directly inside count, so a folder holding just subfolders is not
            // reported, and each subfolder is judged by itself.
            bool sources = false;
            for (const fs::directory_entry& f : fs::directory_iterator(e.path()))
                sources = sources || (f.is_regular_file() && is_source(f.path()));
            // Made relative to root to compare with the folders in the graph, such as "game/shop".
            const std::string folder = fs::relative(e.path(), root).string();
            if (sources && owner_of(graph, folder).empty())
                found.push_back(folder);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace sk::layers
