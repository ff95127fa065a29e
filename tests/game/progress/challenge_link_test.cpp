// A challenge as a link's value: what the run starts from and the sender's result, and back; a
// link changed, cut or not ours is refused with its line.
#include <gtest/gtest.h>

#include <string>

#include "game/progress/challenge_link.h"
#include "game/progress/nrbf_writer.h"
#include "tests/game/progress/progress_test_support.h"

namespace sk::game {
namespace {

// Encodes challenge terms into a link and decodes them again, then damages such a link in nine
// ways and checks which line refuses it. The terms built here are the demanding case: a full start
// record, the largest 64-bit seed and a sender's result. Default terms, without a start, are the
// other.
ChallengeTerms upgraded_terms() {
    ChallengeTerms t;
    t.seed = 18446744073709551615ull;
    DataClass d = progress_test::distinct_record();
    d.CoinCount = 48213.f;
    // Seven additions of 0.2f gather rounding error, so the link has to carry the exact float and
    // not a shortened decimal.
    for (int i = 0; i < 7; ++i)
        d.DamageMultiplier += 0.2f;
    t.start = d;
    t.sender = {1377.0, 12, 1377, 386.5};
    return t;
}

TEST(ChallengeLink, CarriesTheSeedTheStartAndTheSendersResult) {
    for (const ChallengeTerms& sent : {upgraded_terms(), ChallengeTerms{}}) {
        const std::string link = encode_challenge_link(sent);
        EXPECT_LE(link.size(), 130u) << link;
        EXPECT_EQ(link.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ."), std::string::npos)
            << "only characters a URL carries as they are: " << link;
        std::string why;
        const auto got = decode_challenge_link(link, why);
        ASSERT_TRUE(got) << why;
        EXPECT_EQ(got->seed, sent.seed);
        EXPECT_EQ(got->sender.score, sent.sender.score);
        EXPECT_EQ(got->sender.waves, sent.sender.waves);
        EXPECT_EQ(got->sender.kills, sent.sender.kills);
        EXPECT_EQ(got->sender.time, sent.sender.time);
        // A missing start must come back missing, not as a default record.
        ASSERT_EQ(got->start.has_value(), sent.start.has_value());
        if (sent.start) {
            // Compared as save bytes, so a difference in the last bit of a multiplier shows.
            EXPECT_EQ(encode_data_class(*got->start), encode_data_class(*sent.start))
                << "the run starts from the same save file";
        }
    }
}

TEST(ChallengeLink, ADamagedOrForeignLinkIsRefused) {
    const std::string link = encode_challenge_link(upgraded_terms());
    // The fields are split by dots: the version comes first, then the seed, then the score.
    const std::size_t seed_at = link.find('.') + 1;
    std::string other_seed = link;
    // Picks a digit other than the one there, so the text changes whatever the seed starts with.
    other_seed[seed_at] = other_seed[seed_at] == '1' ? '2' : '1';
    std::string other_score = link;
    other_score.insert(link.find('.', seed_at) + 1, "9");
    std::string other_code = link;
    // The last dot precedes the check and the one before it precedes the code, so this is the
    // code's first character.
    const std::size_t code_at = link.rfind('.', link.rfind('.') - 1) + 1;
    other_code[code_at + 3] = other_code[code_at + 3] == 'A' ? 'B' : 'A';
    // Only the version digit changes; the check stays that of the old text.
    std::string newer = "2" + link.substr(1);
    // Text with the shape of a link but altered content is called damaged; text without that
    // shape, such as one that lost its whole check field, is called not a Sourcekeeper link.
    const struct {
        const char* what;
        std::string text;
        const char* line;
    } cases[] = {
        {"a digit of the seed changed", other_seed, "damaged"},
        {"a digit added to the score", other_score, "damaged"},
        {"a character of the code changed", other_code, "damaged"},
        {"cut short", link.substr(0, link.size() - 3), "damaged"},
        {"its check gone", link.substr(0, link.rfind('.')), "not a Sourcekeeper"},
        {"another version", newer, "damaged"},
        {"garbage", "hello.world", "not a Sourcekeeper"},
        {"empty", "", "not a Sourcekeeper"},
        {"far too long", std::string(300, '1'), "not a Sourcekeeper"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(decode_challenge_link(c.text, why)) << c.what;
        EXPECT_NE(why.find(c.line), std::string::npos) << c.what << ": " << why;
    }
}

} // namespace
} // namespace sk::game
