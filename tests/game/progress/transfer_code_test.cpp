// The transfer code: a record as typed text and back, and what is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "game/progress/nrbf_writer.h"
#include "game/progress/transfer_code.h"
#include "tests/game/progress/progress_test_support.h"

namespace sk::game {
namespace {

// The name is more than a label for failures: the length check below picks out "odd values" by
// this text, so renaming that record changes which limit applies to it.
struct NamedRecord {
    const char* name;
    DataClass data;
};

// Both the round trip and the one-character test run over these records, so each one added here
// also multiplies the decodes made there.
std::vector<NamedRecord> records() {
    DataClass rich = progress_test::distinct_record();
    rich.CoinCount = 48213.f;
    rich.HighScore = 1377.f;
    // As the shop makes them: 0.2 added again and again, which no tenth matches exactly.
    for (int i = 0; i < 7; ++i)
        rich.DamageMultiplier += 0.2f;
    DataClass all;
    all.AK = all.PumpShotgun = all.ImpAR = all.GatlingGun = all.Bazooka = all.Uzi = all.GrenadeLauncher =
        all.Deagle = true;
    all.CoinCount = 9876543.f;
    all.HighScore = 99999.f;
    // Twenty additions of 0.2 to 1 come to about 5, carrying the rounding error of each step. All
    // four multipliers share the result.
    float m = 1.f;
    for (int i = 0; i < 20; ++i)
        m += 0.2f;
    all.healthMultiplier = all.ShieldMultiplier = all.SourceMultiplier = all.DamageMultiplier = m;
    all.healthMultiplierCost = all.ShieldMultiplierCost = all.SourceMultiplierCost =
        all.DamageMultiplierCost = 1100;
    all.Music = all.Sound = false;
    all.Qualitylevel = 3;
    all.MusicValue = 3.f;
    all.SoundValue = 0.f;
    // Values that a shortened number format easily loses: negative zero, the largest float, a
    // negative cost and both ends of the 32-bit range.
    DataClass odd;
    odd.CoinCount = -0.f;
    odd.HighScore = std::numeric_limits<float>::max();
    // The closest float below 100; a code that rounded to a few decimals would give back 100
    // instead.
    odd.MusicValue = std::nextafter(100.f, 0.f);
    odd.healthMultiplierCost = -7;
    odd.ShieldMultiplierCost = std::numeric_limits<std::int32_t>::min();
    odd.SourceMultiplierCost = std::numeric_limits<std::int32_t>::max();
    return {{"first start", DataClass{}}, {"rich", rich}, {"every unlock", all}, {"odd values", odd}};
}

TEST(TransferCode, GivesBackTheSameSaveFileAndStaysShort) {
    for (const NamedRecord& r : records()) {
        SCOPED_TRACE(r.name);
        const std::string code = encode_transfer_code(r.data);
        std::cout << r.name << ": " << code.size() << " characters  " << code << "\n";
        // Searching backwards from position 0 can match only at the very start, so this means
        // "begins with the prefix".
        EXPECT_EQ(code.rfind(kTransferCodePrefix, 0), 0u);
        if (std::string(r.name) != "odd values") {
            EXPECT_LE(code.size(), 120u);
        }
        const TransferCodeResult back = decode_transfer_code(code);
        ASSERT_EQ(back.status, TransferCodeStatus::Loaded) << back.problem;
        // Comparing the encoded save files instead of the fields catches differences that ==
        // hides, such as -0 coming back as 0.
        EXPECT_EQ(encode_data_class(back.data), encode_data_class(r.data));
        // As a player may type it: lower case, in groups, O for 0.
        std::string typed;
        // A space follows index 5, 10, 15 and so on; i > 3 keeps one from following index 0. For
        // example SK-A0B1C is typed as "sk-aob 1c", so the prefix is in lower case too.
        for (std::size_t i = 0; i < code.size(); ++i) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
            typed += c == '0' ? 'o' : c;
            if (i > 3 && i % 5 == 0)
                typed += ' ';
        }
        // The space in front and the newline behind stand for what is easily picked up when text
        // is pasted.
        const TransferCodeResult typed_back = decode_transfer_code(" " + typed + "\n");
        ASSERT_EQ(typed_back.status, TransferCodeStatus::Loaded) << typed;
        EXPECT_EQ(encode_data_class(typed_back.data), encode_data_class(r.data));
    }
}

// Every character of the body changed to every other symbol, one at a time, and one dropped or
// doubled: each is refused as damaged, never read as another record.
TEST(TransferCode, OneCharacterChangedMissingOrExtraIsRefused) {
    // The ten digits and 22 letters, without I, L, O and U: 32 symbols. As O is not among them, a
    // typed O can be read as 0 without ambiguity.
    const std::string symbols = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    for (const NamedRecord& r : records()) {
        SCOPED_TRACE(r.name);
        const std::string code = encode_transfer_code(r.data);
        // Starts behind the prefix, because a changed prefix makes the text Foreign and not
        // Damaged, as the next test shows. A body of 60 such symbols means 60 * 31 = 1,860 changed
        // codes for one record.
        for (std::size_t at = kTransferCodePrefix.size(); at < code.size(); ++at) {
            for (char s : symbols) {
                if (s == code[at])
                    continue;
                std::string changed = code;
                changed[at] = s;
                const TransferCodeResult got = decode_transfer_code(changed);
                EXPECT_EQ(got.status, TransferCodeStatus::Damaged) << changed;
                EXPECT_NE(got.problem.find("damaged"), std::string::npos);
            }
            std::string dropped = code;
            dropped.erase(at, 1);
            // Dropping or doubling a character changes the length, so the check accepts either
            // kind of refusal and insists only that no record is loaded.
            EXPECT_NE(decode_transfer_code(dropped).status, TransferCodeStatus::Loaded) << dropped;
            std::string doubled = code;
            doubled.insert(at, 1, code[at]);
            EXPECT_NE(decode_transfer_code(doubled).status, TransferCodeStatus::Loaded) << doubled;
        }
    }
}

TEST(TransferCode, ForeignOrGarbageTextIsRefusedWithAReason) {
    const std::string good = encode_transfer_code(progress_test::distinct_record());
    // The bytes of a real save file; the case below builds its string from both iterators, so zero
    // bytes do not cut it short.
    const std::vector<std::uint8_t> file = encode_data_class(progress_test::distinct_record());
    DataClass nan;
    // The encoder still produces a code for this record, so it is the decoder that has to turn the
    // value down.
    nan.CoinCount = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::string text;
        TransferCodeStatus status;
    };
    // Text without the prefix is Foreign, and text with the prefix but a bad body is Damaged. The
    // overlong case is the exception: it begins with a good code and still counts as Foreign.
    const Case cases[] = {
        {"empty", "", TransferCodeStatus::Foreign},
        {"a word", "hello there", TransferCodeStatus::Foreign},
        {"another game's code", "XB-" + good.substr(3), TransferCodeStatus::Foreign},
        {"the prefix alone", "SK-", TransferCodeStatus::Damaged},
        {"punctuation", "SK-!!!!????****", TransferCodeStatus::Damaged},
        {"a save file as text", std::string(file.begin(), file.end()), TransferCodeStatus::Foreign},
        {"far too long", good + std::string(200, 'A'), TransferCodeStatus::Foreign},
        {"cut short", good.substr(0, good.size() - 7), TransferCodeStatus::Damaged},
        {"a value that is not a number", encode_transfer_code(nan), TransferCodeStatus::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransferCodeResult r = decode_transfer_code(c.text);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.problem.empty());
    }
}

} // namespace
} // namespace sk::game
