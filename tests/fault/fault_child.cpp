// The program the fault-injection test runs under the shim: one change to the progress record of a
// data directory, made as a scene makes it.
//   fault_child load DIR   a scene's HighScore is created: it loads the record (recovering it from
//                          the backup when the save is damaged, or writing a first-start record)
//   fault_child save DIR   the same, then RewardedADS(10): ten coins more, saved
#include <cstdio>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/progress/HighScore.h"

int main(int argc, char** argv) {
    using namespace sk;
    if (argc != 3 || (std::string(argv[1]) != "load" && std::string(argv[1]) != "save")) {
        std::fprintf(stderr, "usage: fault_child load|save DIR\n");
        return 2;
    }
    RuntimeConfig config;
    config.data_dir = argv[2];
    Runtime runtime(config);
    runtime.register_scene(0, "Progress", [](Scene& s) { s.create("HighScore").add<game::HighScore>(); });
    runtime.load_scene(0);
    game::HighScore* record = runtime.scene()->find_object_of_type<game::HighScore>();
    if (!record) {
        std::fprintf(stderr, "fault_child: no HighScore in the scene\n");
        return 1;
    }
    if (std::string(argv[1]) == "save")
        record->RewardedADS(10);
    return 0;
}
