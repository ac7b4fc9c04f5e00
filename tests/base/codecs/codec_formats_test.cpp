// The stored formats bit by bit, the arithmetic model's rules, and what the driver does
// with damaged data and bad requests.
#include "base/codecs/aarith.h"
#include "base/codecs/alzss.h"
#include "base/files/accessor.h"
#include "decoder_support.h"
#include "tools/encoders/bitwriter.h"
#include "tools/encoders/encoders.h"

#include <gtest/gtest.h>

#include <random>

using decodertest::asString;
using decodertest::decodeFile;
using decodertest::decodeMemory;

namespace {

// Packs bit fields into LZSS and LZW streams, takes others from the encoders, and checks what the
// codec driver makes of them whole, cut or corrupted. The format and damage tests go through
// decodeMemory() and decodeFile(), in pieces of different sizes; the request tests call the codec
// functions directly on a zeroed CodecContext, which carries the state from one call to the next.
// The model tests near the end drive ArithModel by hand and set fOrder themselves, because an
// update puts it back to 2.
struct Field
{
    uint32_t value;
    int bits;
};

// The fields go out in the order given and need not fill the last byte: two 9-bit codes make 18
// bits in three bytes.
std::string bitsOf(std::initializer_list<Field> fields)
{
    vqenc::BitWriter w;
    for (const Field& f : fields)
        w.putBits(f.value, f.bits);
    return asString(w.finish());
}

struct FormatCase
{
    const char* what;
    uint8_t method;
    std::string stream;
    std::string expected;
};

TEST(DecoderFormats, HandWrittenStreamsDecodeAsTheFormatSays)
{
    // An LZSS length field of 3 copies 3 + 2 = 5 bytes, here zeros, as the window starts zeroed.
    // In LZW, 256 ends, 257 makes the codes after it one bit wider, 258 resets, and 259 is the
    // first string defined. So 65, 66 defines 259 as AB; in 65, 259 the code is used while being
    // defined and means the last string plus its own first byte, AA.
    const FormatCase cases[] = {
        // LZSS: literal A, then a match of 2 at window index 1 that copies the A and then
        // its own first byte, then the end position 0.
        {"LZSS overlapping match", CODEC_LZSS,
         bitsOf({{1, 1}, {'A', 8}, {0, 1}, {1, 11}, {0, 3}, {0, 1}, {0, 11}}), "AAA"},
        {"LZSS match of unwritten window", CODEC_LZSS, bitsOf({{0, 1}, {100, 11}, {3, 3}, {0, 1}, {0, 11}}),
         std::string(5, '\0')},
        {"LZSS ends where its bytes run out", CODEC_LZSS, bitsOf({{1, 1}, {'Z', 8}, {0, 7}}), "Z"},
        {"LZW ABAB", CODEC_LZW, bitsOf({{65, 9}, {66, 9}, {259, 9}, {256, 9}}), "ABAB"},
        {"LZW code defined right now", CODEC_LZW, bitsOf({{65, 9}, {259, 9}, {256, 9}}), "AAA"},
        {"LZW wider codes", CODEC_LZW, bitsOf({{65, 9}, {257, 9}, {66, 10}, {259, 10}, {256, 10}}), "ABAB"},
        {"LZW reset", CODEC_LZW, bitsOf({{65, 9}, {66, 9}, {258, 9}, {67, 9}, {256, 9}}), "ABC"},
        // The last byte already taken: the next code reads as the end.
        {"LZW ends where its bytes run out", CODEC_LZW, bitsOf({{65, 9}, {66, 9}}), "AB"},
        {"arithmetic empty", CODEC_ARITH, asString(vqenc::encodeArith(nullptr, 0)), ""},
    };
    for (const FormatCase& c : cases) {
        // Pieces of one byte force a stop and a continuation after each byte of output; 64 takes
        // any of these texts in one go.
        for (int32_t piece : {1, 64}) {
            // Ten bytes of room beyond the expected text, so that the stream and not the size has
            // to end the decoding.
            auto d = decodeMemory(c.method, c.stream, piece, static_cast<int32_t>(c.expected.size()) + 10);
            EXPECT_EQ(d.code, CODEC_DONE) << c.what;
            EXPECT_EQ(d.bytes, c.expected) << c.what << " piece " << piece;
            auto f = decodeFile(c.method, c.stream, piece, static_cast<int32_t>(c.expected.size()) + 10);
            EXPECT_EQ(f.bytes, c.expected) << c.what << " from a file, piece " << piece;
        }
    }
}

TEST(DecoderFormats, LzwResetsBeforeItsCodesPassFifteenBits)
{
    // Text with ever new pairs fills the dictionary: the writer must widen to 15 bits and
    // reset, and the reader must follow.
    std::string text;
    std::mt19937 random(3);
    // Random letters repeat in short strings only, so the text takes many codes, and nearly every
    // code defines a new entry.
    for (int i = 0; i < 200000; ++i)
        text += static_cast<char>('a' + random() % 26);
    std::string packed =
        asString(vqenc::encodeLzw(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    auto d = decodeMemory(CODEC_LZW, packed, 8192, static_cast<int32_t>(text.size()));
    EXPECT_EQ(d.code, CODEC_DONE);
    EXPECT_TRUE(d.bytes == text);
}

// A full buffer inside a match: the state keeps the waiting byte, the match as its
// length field plus one, and how far the copy got.
TEST(DecoderFormats, AStopInsideAnLzssMatchKeepsWhereTheMatchStands)
{
    CodecContext c{};
    codecSetMethod(&c, CODEC_LZSS);
    // One literal and a match of 3 + 2 = 5 bytes: six A in all. The buffer takes the literal and
    // the first copied byte; the second copied byte is fetched and has to wait.
    const std::string stream = bitsOf({{1, 1}, {'A', 8}, {0, 1}, {1, 11}, {3, 3}, {0, 1}, {0, 11}});
    char buf[2];
    // Room on the way in, bytes placed on the way out, so it is set again before the next call.
    int32_t count = sizeof buf;
    ASSERT_EQ(codecDecodeMemory(&c, stream.data(), static_cast<int32_t>(stream.size()), buf, &count, 6, 0),
              CODEC_MORE);
    ASSERT_NE(c.fLzss, nullptr);
    EXPECT_EQ(c.fLzss->fResume, 2) << "a match byte is waiting";
    EXPECT_EQ(c.fLzss->fByte, 'A');
    EXPECT_EQ(c.fLzss->fMatchPos, 1);
    EXPECT_EQ(c.fLzss->fMatchLen, 4) << "length field 3 plus one";
    // Counts the byte that was placed, not the one still waiting.
    EXPECT_EQ(c.fLzss->fCopied, 1);
    // The literal went to index 1 and the first copy to index 2, so 3 is next.
    EXPECT_EQ(c.fLzss->fPosition, 3) << "the window holds only the bytes placed";
    std::string rest(10, '\0');
    count = static_cast<int32_t>(rest.size());
    EXPECT_EQ(codecContinueMemory(&c, rest.data(), &count), CODEC_DONE);
    EXPECT_EQ(std::string(buf, 2) + rest.substr(0, static_cast<size_t>(count)), "AAAAAA");
}

TEST(DecoderRequests, ContinuationsAndBadRequestsAreRefused)
{
    CodecContext c{};
    char buf[8];
    int32_t count = sizeof buf;
    EXPECT_EQ(codecContinueFileToMemory(&c, buf, &count), CODEC_BADSTATE) << "never started";
    EXPECT_EQ(codecContinueMemory(&c, buf, &count), CODEC_BADSTATE);

    std::string text(100, 'q');
    std::string packed =
        asString(vqenc::encodeLzss(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    codecSetMethod(&c, CODEC_LZSS);
    // Eight bytes of room for a text of 100 leave the decoding open, which the continuations below
    // need.
    count = sizeof buf;
    ASSERT_EQ(codecDecodeMemory(&c, packed.data(), static_cast<int32_t>(packed.size()), buf, &count, 100, 0),
              CODEC_MORE);
    count = sizeof buf;
    EXPECT_EQ(codecContinueFileToMemory(&c, buf, &count), CODEC_BADSTATE) << "started in the other mode";
    count = 0;
    EXPECT_EQ(codecContinueMemory(&c, buf, &count), CODEC_BADSTATE) << "an empty buffer";
    count = 100;
    std::string rest(100, '\0');
    // The two refused calls must not have disturbed the open decoding: 8 bytes are out, so 100 - 8
    // = 92 remain.
    EXPECT_EQ(codecContinueMemory(&c, rest.data(), &count), CODEC_DONE);
    EXPECT_EQ(count, 92);
    EXPECT_EQ(c.fMethod, CODEC_LZSS) << "the method stays for the next decoding";

    CodecContext none{};
    // Setting an unknown method reports nothing here; the refusal comes with the first decoding.
    codecSetMethod(&none, 9);
    count = sizeof buf;
    EXPECT_EQ(
        codecDecodeMemory(&none, packed.data(), static_cast<int32_t>(packed.size()), buf, &count, 100, 0),
        CODEC_BADSTATE)
        << "no such method";
}

struct DamageCase
{
    const char* what;
    uint8_t method;
    std::string stream;
};

TEST(DecoderDamage, BrokenStreamsAreRefusedWithACode)
{
    std::string arith = asString(vqenc::encodeArith(reinterpret_cast<const uint8_t*>("abcabcabc"), 9));
    // After 65 the next string to be defined is 259, so 400 has no meaning yet, and a first code
    // must be a plain byte because no string exists before it. Six codes of 257 take the width
    // from 9 to 15 bits; the seventh asks for 16. A single byte is too short for a 9-bit code, and
    // also for the 16 bits that an arithmetic decoder reads first.
    std::vector<DamageCase> cases = {
        {"LZW code far above the next", CODEC_LZW, bitsOf({{65, 9}, {400, 9}, {256, 9}})},
        {"LZW first code not a byte", CODEC_LZW, bitsOf({{300, 9}, {256, 9}})},
        {"LZW wider than 15 bits", CODEC_LZW,
         bitsOf(
             {{65, 9}, {257, 9}, {257, 10}, {257, 11}, {257, 12}, {257, 13}, {257, 14}, {257, 15}, {0, 16}})},
        {"LZW cut inside its first code", CODEC_LZW, std::string("\x20", 1)},
        {"arithmetic cut short", CODEC_ARITH, arith.substr(0, arith.size() - 3)},
        {"arithmetic with no bits", CODEC_ARITH, std::string("\x01", 1)},
    };
    // A dictionary filled past its 35072 entries without a reset: every code defines one.
    {
        vqenc::BitWriter w;
        // The variable is the number that each code defines; the first one, at 258, defines
        // nothing. It runs to 35099, past the last entry. The width stays at 9 because no 257 is
        // sent, and 65 always fits.
        for (uint32_t next = 258; next < 35100; ++next)
            w.putBits(65, 9);
        w.putBits(256, 9);
        cases.push_back({"LZW dictionary past its size", CODEC_LZW, asString(w.finish())});
    }
    for (const DamageCase& c : cases) {
        // The expected size is far above what these streams give, so the damage is met before the
        // size could end the decoding.
        auto d = decodeMemory(c.method, c.stream, 4096, 1 << 20);
        EXPECT_EQ(d.code, CODEC_DAMAGED) << c.what;
        auto f = decodeFile(c.method, c.stream, 4096, 1 << 20);
        EXPECT_EQ(f.code, CODEC_DAMAGED) << c.what << " from a file";
    }
}

TEST(DecoderDamage, RandomCorruptionNeverOverrunsOrEndsTheProgram)
{
    // Under the sanitizers any read or write out of bounds fails this test.
    std::string text = "Le roi Louis XIV r\xE9gna de 1643 \xE0 1715; ";
    // Doubled six times, the sentence stands 64 times in a row, which gives the dictionary and the
    // window long matches to break.
    for (int i = 0; i < 6; ++i)
        text += text;
    const uint8_t methods[] = {CODEC_LZW, CODEC_LZSS, CODEC_ARITH};
    std::mt19937 random(11);
    int refused = 0;
    for (uint8_t method : methods) {
        std::string packed;
        const auto* data = reinterpret_cast<const uint8_t*>(text.data());
        packed = asString(method == CODEC_LZW    ? vqenc::encodeLzw(data, text.size())
                          : method == CODEC_LZSS ? vqenc::encodeLzss(data, text.size())
                                                 : vqenc::encodeArith(data, text.size()));
        for (int trial = 0; trial < 300; ++trial) {
            std::string broken = packed;
            // In turn one flipped bit, a cut that takes off at least one byte and may leave
            // nothing, and a stream of pure noise of the same length.
            switch (trial % 3) {
            case 0:
                broken[random() % broken.size()] ^= static_cast<char>(1 << (random() % 8));
                break;
            case 1:
                broken.resize(random() % broken.size());
                break;
            default:
                for (char& ch : broken)
                    ch = static_cast<char>(random());
            }
            auto d = decodeMemory(method, broken, 997, static_cast<int32_t>(text.size()));
            // A corrupted stream may still reach a proper end with other text, so DONE is accepted
            // and the bytes are not compared. Any other code fails, such as a decoding still
            // waiting for room.
            ASSERT_TRUE(d.code == CODEC_DONE || d.code == CODEC_DAMAGED) << int(method) << " trial " << trial;
            refused += d.code == CODEC_DAMAGED;
        }
    }
    // Out of 900 trials; a decoder that called everything done would pass the loop above but not
    // this.
    EXPECT_GT(refused, 100) << "damage is recognised, not only survived";
}

TEST(DecoderDamage, EveryInputAndOutputPathDecodesTheSameBytesAndCodes)
{
    // Memory input and a large memory buffer take the decoders' direct paths; a file and
    // one-byte pieces take the general ones. Whole or damaged, the streams must give the
    // same bytes and the same final code either way.
    std::string text;
    std::mt19937 random(5);
    // The literals are split after \xE9 because a hex escape takes in all hex digits that follow:
    // the d of "die" and the e after "ann" would become part of it.
    const char* words[] = {"encyclop\xE9"
                           "die ",
                           "ann\xE9"
                           "e ",
                           "Vastoria ",
                           "de ",
                           "la ",
                           "r\xE9gne ",
                           "\n"};
    while (text.size() < 40000)
        text += words[random() % 7];
    const uint8_t methods[] = {CODEC_LZW, CODEC_LZSS, CODEC_ARITH};
    for (uint8_t method : methods) {
        const auto* data = reinterpret_cast<const uint8_t*>(text.data());
        std::string packed = asString(method == CODEC_LZW    ? vqenc::encodeLzw(data, text.size())
                                      : method == CODEC_LZSS ? vqenc::encodeLzss(data, text.size())
                                                             : vqenc::encodeArith(data, text.size()));
        // A quarter of the trials stay whole; the others get a flipped bit, a cut or one replaced
        // byte.
        for (int trial = 0; trial < 40; ++trial) {
            std::string input = packed;
            if (trial % 4 == 1)
                input[random() % input.size()] ^= static_cast<char>(1 << (random() % 8));
            else if (trial % 4 == 2)
                input.resize(random() % input.size());
            else if (trial % 4 == 3)
                input[random() % input.size()] = static_cast<char>(random());
            auto size = static_cast<int32_t>(text.size());
            // The first has room for the whole text at once, the second stops after each byte, and
            // the third reads a file with a piece size that does not divide the text evenly.
            auto direct = decodeMemory(method, input, 1 << 20, size);
            auto bytewise = decodeMemory(method, input, 1, size);
            auto file = decodeFile(method, input, 8191, size);
            ASSERT_EQ(direct.code, bytewise.code) << int(method) << " trial " << trial;
            ASSERT_EQ(direct.code, file.code) << int(method) << " trial " << trial;
            if (direct.code != CODEC_DONE)
                continue; // a refused decoding hands back no last piece, whatever its size
            // A buffer with room keeps what a stream gives past the expected size; pieces
            // stop there.
            auto expected = [&](const std::string& bytes) { return bytes.substr(0, text.size()); };
            // One-byte pieces cannot overshoot the expected size, so their bytes are compared
            // uncut; the file's last piece can, so both sides are cut below.
            ASSERT_TRUE(expected(direct.bytes) == bytewise.bytes) << int(method) << " trial " << trial;
            ASSERT_TRUE(expected(direct.bytes) == expected(file.bytes)) << int(method) << " trial " << trial;
            if (trial == 0) {
                ASSERT_EQ(direct.code, CODEC_DONE);
                ASSERT_TRUE(direct.bytes == text);
            }
        }
    }
}

// ------------------------------------------------------------------ the arithmetic model

class ArithModelTest : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body, but TearDown() still runs, on a model that was
    // zeroed before the call.
    void SetUp() override { ASSERT_EQ(arithModelInit(&m), 0); }
    void TearDown() override { arithModelFree(&m); }
    ArithModel m{};
};

TEST_F(ArithModelTest, TheFirstSymbolEscapesToTheUniformOrder)
{
    // A fresh model has no counted symbol at orders 2 to 0, so the total of 1 is the escape alone,
    // and index 1, the escape's place, is the answer for any symbol not found.
    for (int32_t order = 2; order >= 0; --order) {
        ASSERT_EQ(m.fOrder, order);
        EXPECT_EQ(arithTotal(&m), 1) << "no counted symbol at order " << order;
        EXPECT_EQ(arithIndexOf(&m, 'a'), 1);
        --m.fOrder;
    }
    EXPECT_EQ(arithTotal(&m), 257) << "256 symbols of count 1 and the escape";
    EXPECT_EQ(arithSymbolAt(&m, arithIndexOf(&m, 'a')), 'a');
    EXPECT_EQ(arithIndexOf(&m, ARITH_DONE), 1) << "done lives at order -2 only";
    --m.fOrder;
    arithTotal(&m);
    EXPECT_EQ(arithSymbolAt(&m, arithIndexOf(&m, ARITH_DONE)), ARITH_DONE);
    EXPECT_EQ(arithSymbolAt(&m, arithIndexOf(&m, ARITH_FLUSH)), ARITH_FLUSH);
}

TEST_F(ArithModelTest, ANewSymbolIsPromotedPastEqualCounts)
{
    m.fOrder = -1;
    // Order 0 starts with symbol 0 at count 0. The new 'a' is added behind it with count 0 as
    // well, moves to the front of the equal counts and is then counted, which leaves 'a' with 1
    // before symbol 0 with 0.
    ASSERT_EQ(arithUpdate(&m, 'a'), 0);
    ArithTable* order0 = m.context(0);
    ASSERT_EQ(order0->fMaxIndex, 1);
    EXPECT_EQ(order0->fStats[0].fSymbol, 'a');
    EXPECT_EQ(order0->fStats[0].fCount, 1);
    EXPECT_EQ(order0->fStats[1].fSymbol, 0);
    EXPECT_EQ(order0->fStats[1].fCount, 0);
    // An update ends by going back to the highest order, ready for the next symbol.
    EXPECT_EQ(m.fOrder, 2);
}

TEST_F(ArithModelTest, CountsAndTotalsAreHalvedAtTheirLimits)
{
    ArithTable* order0 = m.context(0);
    // 254 updates of one symbol coded at order 0: the 255th count halves the table.
    for (int i = 0; i < 254; ++i) {
        // Set again each time, as the update before left it at 2; otherwise order 0 would no
        // longer be counted.
        m.fOrder = 0;
        arithUpdate(&m, 'e');
    }
    ASSERT_EQ(order0->fStats[0].fCount, 254);
    m.fOrder = 0;
    arithUpdate(&m, 'e');
    // 255 / 2 rounded down; the count does not stay at 255.
    EXPECT_EQ(order0->fStats[0].fCount, 127);
}

TEST_F(ArithModelTest, TotalsPastTheLimitAreHalvedBeforeUse)
{
    // 200 symbols counted 100 times each in one table: 20000 in all.
    ArithTable* t = m.context(2);
    for (int round = 0; round < 100; ++round)
        for (int s = 0; s < 200; ++s) {
            // Puts the same table back for each update so that all 20000 counts gather in it. With
            // fOrder at 2 the lower orders are not counted.
            m.context(2) = t;
            m.fOrder = 2;
            arithUpdate(&m, s);
        }
    m.context(2) = t;
    m.fOrder = 2;
    // No count came near 255, so this call is the first to halve anything: 200 * 50 = 10000 plus
    // the escape is below the limit.
    EXPECT_LT(arithTotal(&m), 16383);
    int count10 = -1;
    for (int i = 0; i <= t->fMaxIndex; ++i)
        if (t->fStats[i].fSymbol == 10)
            count10 = t->fStats[i].fCount;
    EXPECT_EQ(count10, 50) << "100 halved";
}

TEST_F(ArithModelTest, TheLastEntryIsNeverExcluded)
{
    ArithTable* order0 = m.context(0);
    // Coded at order -1, both symbols are entered in order 0 with count 1 and pass symbol 0, which
    // stays last with count 0.
    for (int symbol : {'x', 'y'}) {
        m.fOrder = -1;
        arithUpdate(&m, symbol);
    }
    // order 0 holds x, y (counted) and 0 (count 0) last; order 2 and 1 have nothing counted.
    m.fOrder = 0;
    // Marks the counted symbols of order 0 as a side effect; the marks are what the checks below
    // read.
    arithTotal(&m);
    EXPECT_TRUE(m.fExcluded[uint8_t('x')]);
    EXPECT_TRUE(m.fExcluded[uint8_t('y')]);
    ASSERT_EQ(order0->fStats[order0->fMaxIndex].fSymbol, 0);
    EXPECT_FALSE(m.fExcluded[0]);
    // With a counted last entry, it is left out all the same.
    m.fOrder = -1;
    // Symbol 0 now has count 1 as well, but no equal count stands before it to pass once it is
    // counted, so it is still the last of three.
    arithUpdate(&m, 0);
    m.fOrder = 0;
    arithTotal(&m);
    EXPECT_FALSE(m.fExcluded[order0->fStats[order0->fMaxIndex].fSymbol]);
}

TEST_F(ArithModelTest, FlushHalvesEveryTableAndResetsTheOrder)
{
    // Three updates at order -1 bring 'q' to a count of 3 in order 0, so the flush must leave 3 /
    // 2 = 1. An odd count also shows that halving rounds down.
    for (int i = 0; i < 3; ++i) {
        m.fOrder = -1;
        arithUpdate(&m, 'q');
    }
    ArithTable* order0 = m.context(0);
    ASSERT_EQ(order0->fStats[0].fSymbol, 'q');
    int before = order0->fStats[0].fCount;
    arithFlushModel(&m);
    // The flush symbol itself is not counted in any table; this call just resets the order, and
    // the halved count must survive it.
    arithUpdate(&m, ARITH_FLUSH);
    EXPECT_EQ(order0->fStats[0].fCount, before / 2);
    EXPECT_EQ(m.fOrder, 2);
}

TEST(ArithEncoder, PoorlyCompressingDataFlushTheModel)
{
    std::mt19937 random(5);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const auto* data = reinterpret_cast<const uint8_t*>(noise.data());
    // The same data with and without the permission to flush: the streams can differ only if the
    // encoder made use of it.
    std::string flushed = asString(vqenc::encodeArith(data, noise.size(), true));
    std::string plain = asString(vqenc::encodeArith(data, noise.size(), false));
    EXPECT_NE(flushed, plain) << "the flush symbol was sent";
    // The decoder is not told which kind it gets; it has to follow a flush from the stream alone.
    for (const std::string& packed : {flushed, plain}) {
        auto d = decodeMemory(CODEC_ARITH, packed, 1000, static_cast<int32_t>(noise.size()));
        EXPECT_EQ(d.code, CODEC_DONE);
        EXPECT_TRUE(d.bytes == noise);
    }
}

} // namespace
