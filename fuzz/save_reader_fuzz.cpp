// libFuzzer target for the save file reader: any bytes must be read without a crash, and every
// record it accepts must come back the same through our writer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "game/progress/nrbf_reader.h"
#include "game/progress/nrbf_writer.h"

namespace {

bool same_bits(const sk::game::DataClass& a, const sk::game::DataClass& b) {
    bool same = true;
    for (const auto& m : sk::game::kDataClassMembers)
        std::visit(
            [&](auto field) {
                // Bits, not values: a negative zero must survive too.
                same = same && std::memcmp(&(a.*field), &(b.*field), sizeof(a.*field)) == 0;
            },
            m.field);
    return same;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sk::game;
    const SaveReadResult first = decode_data_class(std::span(data, size));
    if (first.status != SaveReadStatus::Loaded)
        return 0;
    const auto written = encode_data_class(first.data);
    const SaveReadResult again = decode_data_class(written);
    if (again.status != SaveReadStatus::Loaded || !same_bits(first.data, again.data) ||
        encode_data_class(again.data) != written)
        __builtin_trap();
    return 0;
}
