// Every compression method written by the encoders and read back by the decoders, on
// more than a megabyte of French text, through files and through buffers of any size.
#include "decoder_support.h"
#include "support/corpus.h"
#include "tools/encoders/encoders.h"

#include <gtest/gtest.h>

#include <random>

using decodertest::asString;
using decodertest::decodeFile;
using decodertest::decodeFileToFile;
using decodertest::decodeMemory;

namespace {

struct Method
{
    const char* name;
    uint8_t method;
    std::vector<uint8_t> (*encode)(const uint8_t*, size_t);
};

std::vector<uint8_t> arith(const uint8_t* d, size_t n)
{
    return vqenc::encodeArith(d, n);
}

const Method kMethods[] = {
    {"LZW", CODEC_LZW, vqenc::encodeLzw},
    {"LZSS", CODEC_LZSS, vqenc::encodeLzss},
    {"arithmetic", CODEC_ARITH, arith},
    {"arithmetic BIN", CODEC_ARITH_BIN, arith},
};

class RoundTrip : public ::testing::TestWithParam<Method>
{
protected:
    vqtest::IsolatedHome fHome;
};

std::string encoded(const Method& m, const std::string& text)
{
    return asString(m.encode(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST_P(RoundTrip, AMegabyteOfFrenchTextComesBackWhole)
{
    std::string text = vqtest::frenchCorpus(1100000);
    if (text.empty())
        GTEST_SKIP() << "the wfrench word list is not installed";
    ASSERT_GE(text.size(), 1000000u);
    const Method& m = GetParam();
    std::string packed = encoded(m, text);
    EXPECT_LT(packed.size(), text.size() * 3 / 4) << "French text compresses";
    int32_t size = static_cast<int32_t>(text.size());

    auto whole = decodeFileToFile(m.method, packed, size, 0);
    EXPECT_EQ(whole.code, CODEC_DONE);
    EXPECT_EQ(whole.pieces, size) << "bytes written";
    EXPECT_TRUE(whole.bytes == text) << "file to file";

    // Buffers of an odd size, so that every piece ends somewhere inside a string or match.
    auto pieces = decodeFile(m.method, packed, 65521, size);
    EXPECT_EQ(pieces.code, CODEC_DONE);
    EXPECT_EQ(pieces.pieces, (size + 65520) / 65521);
    EXPECT_TRUE(pieces.bytes == text) << "file to memory in pieces";
}

TEST_P(RoundTrip, ShortTextsOfEveryKind)
{
    const Method& m = GetParam();
    std::mt19937 random(7);
    std::string randomBytes(3000, '\0');
    for (char& c : randomBytes)
        c = static_cast<char>(random());
    const std::string texts[] = {
        "",
        "a",
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
        std::string(5000, '\0'),
        "L'\xE9t\xE9 \xE0 Paris, No\xEBl \xE0 C\xF4te-d'Ivoire \x80 \x9C\x9Cuvre.",
        randomBytes,
        std::string(70000, 'x') + randomBytes, // long runs: LZW widens to 15 bits and resets
    };
    for (const std::string& text : texts) {
        std::string packed = encoded(m, text);
        int32_t size = static_cast<int32_t>(text.size());
        for (int32_t piece : {1, 7, 4096}) {
            auto d = decodeMemory(m.method, packed, piece, size);
            ASSERT_EQ(d.code, CODEC_DONE) << m.name << " size " << text.size() << " piece " << piece;
            ASSERT_TRUE(d.bytes == text) << m.name << " size " << text.size() << " piece " << piece;
        }
    }
}

TEST_P(RoundTrip, OutputStopsWhereTheCallerExpectsIt)
{
    const Method& m = GetParam();
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "ligne " + std::to_string(i) + "\r\n";
    std::string packed = encoded(m, text);
    int32_t size = static_cast<int32_t>(text.size());

    // Exactly the buffer: done at once with the whole count.
    auto exact = decodeMemory(m.method, packed, size, size);
    EXPECT_EQ(exact.code, CODEC_DONE);
    EXPECT_EQ(exact.pieces, 1);
    EXPECT_TRUE(exact.bytes == text);

    // One byte short: more is due, and a one-byte continuation brings the last byte.
    CodecContext c{};
    codecSetMethod(&c, m.method);
    std::string buf(text.size() - 1, '\0');
    int32_t count = size - 1;
    ASSERT_EQ(codecDecodeMemory(&c, packed.data(), static_cast<int32_t>(packed.size()), buf.data(), &count,
                                size, 0),
              CODEC_MORE);
    EXPECT_EQ(count, size - 1);
    char last = 0;
    count = 1;
    ASSERT_EQ(codecContinueMemory(&c, &last, &count), CODEC_DONE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(last, text.back());
    EXPECT_EQ(c.fLzw, nullptr);
    EXPECT_EQ(c.fLzss, nullptr);
    EXPECT_EQ(c.fArith, nullptr);

    // Expecting fewer bytes than the data hold: the rest is decoded and dropped.
    auto file = decodeFileToFile(m.method, packed, 1000, 0);
    EXPECT_EQ(file.code, CODEC_DONE);
    EXPECT_EQ(file.bytes, text.substr(0, 1000));
    auto offset = decodeFileToFile(m.method, packed, 1000, 400);
    EXPECT_EQ(offset.bytes, text.substr(0, 600)) << "size less offset bytes";
    auto memory = decodeMemory(m.method, packed, 300, 1000);
    EXPECT_EQ(memory.code, CODEC_DONE);
    EXPECT_EQ(memory.bytes, text.substr(0, 1200)) << "the fourth buffer ends the decoding";
}

INSTANTIATE_TEST_SUITE_P(Methods, RoundTrip, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<Method>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ')
                                     ch = '_';
                             return n;
                         });

} // namespace
