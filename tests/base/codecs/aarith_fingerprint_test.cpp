// The arithmetic format pinned down: what the encoder writes and what the decoder gives
// back, whole or damaged, hashed over a spread of inputs. A round trip alone cannot see a
// change of the model's arithmetic, since the encoder drives the same model; these hashes
// were taken from the straightforward model, before its hot paths were tuned, and any
// change to a count, an order, a rescaling or an escape changes them.
#include "base/codecs/aarith.h"
#include "decoder_support.h"
#include "tools/encoders/encoders.h"

#include <gtest/gtest.h>

#include <random>

using decodertest::asString;
using decodertest::decodeMemory;

namespace {

// FNV-1a, 64 bits.
class Fingerprint
{
public:
    void add(const std::string& bytes)
    {
        addNumber(bytes.size());
        for (unsigned char ch : bytes)
            addByte(ch);
    }
    void addNumber(uint64_t n)
    {
        for (int i = 0; i < 8; ++i)
            addByte(static_cast<unsigned char>(n >> (8 * i)));
    }
    uint64_t value() const { return fHash; }

private:
    void addByte(unsigned char ch)
    {
        fHash ^= ch;
        fHash *= 0x100000001B3ull;
    }
    uint64_t fHash = 0xCBF29CE484222325ull;
};

// Text of French words and punctuation, the same on every machine (the engine's raw
// output is fixed by the standard).
std::string wordText(uint32_t seed, size_t size)
{
    static const char* const kWords[] = {"le ",
                                         "la ",
                                         "les ",
                                         "de ",
                                         "des ",
                                         "et ",
                                         "\xE0 ",
                                         "un ",
                                         "une ",
                                         "roi ",
                                         "r\xE9gne ",
                                         "ann\xE9"
                                         "e ",
                                         "encyclop\xE9"
                                         "die ",
                                         "fran\xE7"
                                         "ais ",
                                         "Paris, ",
                                         "1643 ",
                                         "\xE9t\xE9 ",
                                         "No\xEBl ",
                                         "c\xF4te ",
                                         "\x9C"
                                         "uvre ",
                                         "histoire ",
                                         "article ",
                                         "\r\n",
                                         ". ",
                                         "L'",
                                         "(voir ",
                                         "tableau) ",
                                         "XIV ",
                                         "qui ",
                                         "dans "};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size)
        text += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    return text;
}

std::string noise(uint32_t seed, size_t size)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& ch : bytes)
        ch = static_cast<char>(random());
    return bytes;
}

struct Source
{
    std::string text;
    bool flushWhenPoor;
};

std::vector<Source> sources()
{
    std::string runs;
    for (int i = 0; i < 40; ++i)
        runs += std::string(300 + 37 * i, static_cast<char>('a' + i % 5)) + noise(100 + i, 20);
    std::string cycles;
    for (int i = 0; i < 60000; ++i)
        cycles += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return {
        {wordText(1, 150000), false},
        {wordText(2, 20000) + noise(3, 6000) + wordText(4, 20000), true},
        {wordText(5, 20000) + noise(6, 6000) + wordText(7, 20000), false},
        {noise(8, 30000), true},
        {noise(9, 30000), false},
        {runs, true},
        {cycles, false},
        {std::string(70000, '\0'), false},
        {"", false},
        {"x", false},
    };
}

void addDecoding(Fingerprint& f, const std::string& stream, int32_t piece, int32_t expected)
{
    auto d = decodeMemory(CODEC_ARITH, stream, piece, expected);
    f.addNumber(static_cast<uint32_t>(d.code));
    f.addNumber(static_cast<uint32_t>(d.pieces));
    f.add(d.bytes);
}

// Each test runs with each build of the decoder's loop: the one for any processor, and the
// one this processor picks.
class ArithFingerprint : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override { arithDecodeWithPlainLoop(GetParam()); }
    void TearDown() override { arithDecodeWithPlainLoop(false); }
};

INSTANTIATE_TEST_SUITE_P(Loops, ArithFingerprint, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "AnyProcessor" : "ThisProcessor";
                         });

TEST_P(ArithFingerprint, EncodedStreamsAndTheirDecodingsStayTheSame)
{
    Fingerprint encoded, decoded;
    for (const Source& s : sources()) {
        std::string packed = asString(vqenc::encodeArith(reinterpret_cast<const uint8_t*>(s.text.data()),
                                                         s.text.size(), s.flushWhenPoor));
        encoded.add(packed);
        auto size = static_cast<int32_t>(s.text.size());
        auto whole = decodeMemory(CODEC_ARITH, packed, size + 1, size);
        ASSERT_EQ(whole.code, CODEC_DONE);
        ASSERT_TRUE(whole.bytes == s.text);
        addDecoding(decoded, packed, 4093, size);
    }
    EXPECT_EQ(encoded.value(), 0x64DEB16FF711A182ull);
    EXPECT_EQ(decoded.value(), 0x8055462A8DC1709Dull);
}

// Ways to damage a stream: a bit flipped, the end cut off, a byte replaced, the tail
// replaced by noise.
using Damage = void (*)(std::string&, std::mt19937&);
const Damage kDamages[] = {
    [](std::string& s, std::mt19937& r) { s[r() % s.size()] ^= static_cast<char>(1 << (r() % 8)); },
    [](std::string& s, std::mt19937& r) { s.resize(r() % s.size()); },
    [](std::string& s, std::mt19937& r) { s[r() % s.size()] = static_cast<char>(r()); },
    [](std::string& s, std::mt19937& r) {
        for (size_t i = r() % s.size(); i < s.size(); ++i)
            s[i] = static_cast<char>(r());
    },
};

TEST_P(ArithFingerprint, DamagedAndRandomStreamsDecodeToTheSameBytesAndCodes)
{
    Fingerprint f;
    std::mt19937 random(17);
    int damaged = 0;
    for (const Source& s : sources()) {
        if (s.text.size() < 2)
            continue;
        std::string text = s.text.substr(0, 12000);
        std::string packed = asString(
            vqenc::encodeArith(reinterpret_cast<const uint8_t*>(text.data()), text.size(), s.flushWhenPoor));
        auto size = static_cast<int32_t>(text.size());
        for (int trial = 0; trial < 16; ++trial) {
            std::string broken = packed;
            kDamages[trial % 4](broken, random);
            auto d = decodeMemory(CODEC_ARITH, broken, size + 1000, size);
            damaged += d.code == CODEC_DAMAGED;
            f.addNumber(static_cast<uint32_t>(d.code));
            f.add(d.bytes);
        }
    }
    // Streams that were never written by the encoder.
    for (int trial = 0; trial < 100; ++trial) {
        std::string stream = noise(1000 + trial, 1 + random() % 3000);
        auto d = decodeMemory(CODEC_ARITH, stream, 1 << 16, 1 << 15);
        damaged += d.code == CODEC_DAMAGED;
        f.addNumber(static_cast<uint32_t>(d.code));
        f.add(d.bytes);
    }
    EXPECT_GT(damaged, 60) << "damage is recognised";
    EXPECT_EQ(f.value(), 0x67282FF4697DEF04ull);
}

// A context followed by every byte, often enough that its counts add up past the limit past
// which its totals are laid out afresh for each symbol, with some damage: both builds of the
// decoder's loop give back the text and agree on every damaged stream.
TEST(ArithLoops, ContextPastTheSumLimitDecodesAlikeInBothBuilds)
{
    std::string text;
    for (int round = 0; round < 90; ++round)
        for (int c = 0; c < 256; ++c)
            text += std::string("ab") + static_cast<char>(c);
    std::string packed =
        asString(vqenc::encodeArith(reinterpret_cast<const uint8_t*>(text.data()), text.size(), false));
    auto size = static_cast<int32_t>(text.size());
    std::vector<decodertest::Decoded> results[2];
    for (bool plain : {true, false}) {
        arithDecodeWithPlainLoop(plain);
        auto whole = decodeMemory(CODEC_ARITH, packed, 4093, size);
        EXPECT_EQ(whole.code, CODEC_DONE);
        EXPECT_TRUE(whole.bytes == text) << (plain ? "any processor" : "this processor");
        std::mt19937 random(5);
        for (int trial = 0; trial < 12; ++trial) {
            std::string broken = packed;
            kDamages[trial % 4](broken, random);
            results[plain].push_back(decodeMemory(CODEC_ARITH, broken, size + 1000, size));
        }
    }
    arithDecodeWithPlainLoop(false);
    for (size_t k = 0; k < results[0].size(); ++k) {
        EXPECT_EQ(results[0][k].code, results[1][k].code) << "damage " << k;
        EXPECT_TRUE(results[0][k].bytes == results[1][k].bytes) << "damage " << k;
    }
}

} // namespace
