// The arithmetic decoder against a second one written plainly, table by table and bit by
// bit, with none of the first one's shortcuts: both must give the same bytes for what the
// encoder writes and for streams of random bits alike.
#include "base/codecs/aarith.h"
#include "decoder_support.h"
#include "tools/encoders/encoders.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using decodertest::asString;
using decodertest::decodeMemory;

namespace {

// Decodes an order-2 arithmetic stream with tables kept in vectors, then holds the tested decoder
// against it on encoded texts and on noise. The constructor builds the tables of orders -2 to 2
// and reads the first 16 bits; decode() then repeats decodeSymbol(), update() and next().
// decodeSymbol() starts at fOrder and steps down on each escape, while total() fills fTotals and
// marks fExcluded for the orders below. update() must run before the contexts move, because it
// counts the symbol in the tables it was coded in.
class PlainArithDecoder
{
public:
    // Keeps a reference, so the string must outlive the decoder. An input of less than two bytes
    // has failed by the end of the constructor.
    explicit PlainArithDecoder(const std::string& input) : fInput(input)
    {
        Table* minus1 = make(nullptr);
        for (int c = 0; c < 256; ++c)
            minus1->stats.push_back({static_cast<uint8_t>(c), 1});
        // The control symbols are stored as the bytes 1 and 2; decodeSymbol() negates them to -1
        // (done) and -2 (flush), so neither can be taken for a byte of text.
        Table* minus2 = make(nullptr);
        minus2->stats = {{2, 1}, {1, 1}};
        context(-1) = minus1;
        context(-2) = minus2;
        // The start contexts are those of two zero bytes. Order 0 hangs on entry 0 of order -1,
        // which is where next() ends its recursion.
        context(0) = child(minus1, 0, minus1);
        context(1) = child(context(0), 0, context(0));
        context(2) = child(context(1), 0, context(1));
        for (int i = 0; i < 16; ++i)
            fCode = static_cast<uint16_t>((fCode << 1) | bit());
    }

    // The bytes up to the done symbol, or up to where the stream ran out or went wrong.
    std::string decode(size_t most)
    {
        std::string out;
        while (!fFailed && out.size() < most) {
            int symbol = decodeSymbol();
            // A symbol whose decoding ran past the input is dropped, not written.
            if (fFailed || symbol == -1)
                break;
            if (symbol == -2) {
                ++fReached.flushes;
                flush(context(0));
            } else {
                out += static_cast<char>(symbol);
            }
            update(symbol);
            if (symbol >= 0) {
                context(2) = next(context(2), symbol, 2);
                context(1) = context(2)->lesser;
            }
        }
        return out;
    }

    bool failed() const { return fFailed; }

    // How often the rules that the common case passes by were taken.
    struct Reached
    {
        int atLimit = 0, at255 = 0, flushes = 0, drops = 0, promotions = 0;
    } fReached;

private:
    // Entries stay sorted by falling count: update() promotes before it counts, and halving keeps
    // the order.
    struct Stat
    {
        uint8_t symbol;
        uint8_t count;
    };
    struct Table
    {
        std::vector<Stat> stats; // the last index is size - 1
        // Once this is set, links[i] belongs to stats[i] and both vectors have the same size, with
        // null where no deeper table exists yet.
        bool hasLinks = false;
        std::vector<Table*> links;
        Table* lesser = nullptr;
    };

    Table*& context(int order) { return fContexts[order + 2]; }

    Table* make(Table* lesser)
    {
        fTables.push_back(std::make_unique<Table>());
        fTables.back()->lesser = lesser;
        return fTables.back().get();
    }

    static int find(const Table* t, int symbol)
    {
        for (size_t i = 0; i < t->stats.size(); ++i)
            if (t->stats[i].symbol == symbol)
                return static_cast<int>(i);
        return -1;
    }

    // A symbol not yet in the parent enters with count 0: it can carry a link but gets no share of
    // the interval until update() counts it.
    Table* child(Table* parent, int symbol, Table* lesser)
    {
        int i = find(parent, symbol);
        if (i < 0) {
            parent->stats.push_back({static_cast<uint8_t>(symbol), 0});
            i = static_cast<int>(parent->stats.size()) - 1;
        }
        parent->hasLinks = true;
        if (parent->links.size() < parent->stats.size())
            parent->links.resize(parent->stats.size(), nullptr);
        Table* t = make(lesser);
        parent->links[static_cast<size_t>(i)] = t;
        return t;
    }

    void rescale(Table* t)
    {
        if (t->stats.empty())
            return;
        for (Stat& s : t->stats)
            s.count = static_cast<uint8_t>(s.count / 2);
        // With falling counts, a last entry above zero means that no entry is zero. A table with
        // links keeps its zeros, since popping them would part links from stats and lose the
        // deeper tables.
        if (t->stats.back().count == 0 && !t->hasLinks) {
            ++fReached.drops;
            while (!t->stats.empty() && t->stats.back().count == 0)
                t->stats.pop_back();
        }
    }

    // Halves the tables below t and then t itself. Started at order 0 it does not touch order -1,
    // whose counts of 1 would become 0.
    void flush(Table* t)
    {
        for (Table* link : t->links)
            if (link)
                flush(link);
        rescale(t);
    }

    // Reads each byte from its top bit down; a mask of 0x80 means that a new byte is due. Past the
    // end the mask stays there, so later calls fail as well.
    int bit()
    {
        if (fMask == 0x80) {
            if (fPos >= fInput.size()) {
                fFailed = true;
                return 0;
            }
            fRack = static_cast<uint8_t>(fInput[fPos++]);
        }
        int b = (fRack & fMask) ? 1 : 0;
        fMask = static_cast<uint8_t>(fMask == 1 ? 0x80 : fMask >> 1);
        return b;
    }

    // Fills fTotals with falling sums: entry i owns fTotals[i + 2] up to fTotals[i + 1], the
    // escape owns fTotals[1] up to fTotals[0]. Counts 3 and 2 give fTotals[3] = 0, fTotals[2] = 2,
    // fTotals[1] = 5 and, with an escape of 1, fTotals[0] = 6.
    int total(Table* t)
    {
        for (;;) {
            int m = static_cast<int>(t->stats.size()) - 1;
            fTotals[m + 2] = 0;
            int largest = 0;
            for (int i = m + 2; i >= 2; --i) {
                const Stat& e = t->stats[static_cast<size_t>(i - 2)];
                fTotals[i - 1] = fTotals[i];
                // At order -2 the values 1 and 2 are control symbols, so excluding the bytes 1 and
                // 2 must not remove them.
                if (e.count != 0 && (fOrder == -2 || !fExcluded[e.symbol]))
                    fTotals[i - 1] = static_cast<int16_t>(fTotals[i - 1] + e.count);
                largest = std::max<int>(largest, e.count);
            }
            // Nothing counted: the escape owns the whole interval and costs no bits.
            if (largest == 0) {
                fTotals[0] = 1;
            } else {
                // The escape weighs most in a half-full table with low counts. For m = 128 and a
                // largest count of 4 it is (128 * 128 >> 8) / 4 + 1 = 17; the added 1 keeps an
                // escape possible at m = 0.
                auto e = static_cast<int16_t>(256 - m);
                e = static_cast<int16_t>(e * m);
                e = static_cast<int16_t>(e >> 8);
                e = static_cast<int16_t>(e / largest);
                e = static_cast<int16_t>(e + 1);
                fTotals[0] = static_cast<int16_t>(e + fTotals[1]);
            }
            // Below this limit range * scale fits in 32 bits, as 65536 * 16382 is about 1.07
            // billion. The interval keeps at least 16386 values after shifting, so a counted
            // symbol cannot end up with none.
            if (fTotals[0] < 16383) {
                // An escape tells the lower orders that the symbol is none of these. The loop
                // stops short of index m, so the last entry stays unmarked.
                for (int i = 0; i < m; ++i)
                    if (t->stats[static_cast<size_t>(i)].count != 0)
                        fExcluded[t->stats[static_cast<size_t>(i)].symbol] = 1;
                return fTotals[0];
            }
            ++fReached.atLimit;
            rescale(t);
        }
    }

    int decodeSymbol()
    {
        for (;;) {
            Table* t = context(fOrder);
            int scale = total(t);
            int32_t range = static_cast<int32_t>(fHigh) - fLow + 1;
            // Maps the code's place in the interval to 0..scale - 1. If a text starts with 'a',
            // order -1 has scale 257 and 'a' owns 158 up to 159: fLow becomes 65536 * 158 / 257 =
            // 40290 and fHigh 65536 * 159 / 257 - 1 = 40544.
            auto count = static_cast<int16_t>(((static_cast<int32_t>(fCode) - fLow + 1) * scale - 1) / range);
            int last = static_cast<int>(t->stats.size()) + 1;
            int c = 0;
            while (c <= last && count < fTotals[c])
                ++c;
            if (c == 0 || c > last) {
                fFailed = true; // outside the interval: only random bits get here
                return -1;
            }
            int32_t highCount = fTotals[c - 1], lowCount = fTotals[c];
            // fHigh comes first because it needs the old fLow.
            fHigh = static_cast<uint16_t>(fLow + (range * highCount) / scale - 1);
            fLow = static_cast<uint16_t>(fLow + (range * lowCount) / scale);
            for (;;) {
                if ((fHigh & 0x8000) == (fLow & 0x8000)) {
                } else if ((fLow & 0x4000) && !(fHigh & 0x4000)) {
                    // The bounds straddle the middle as 01.. and 10..: dropping their second bit
                    // widens the interval although the top bit is still open. fLow 0x7000 and
                    // fHigh 0x8FFF become 0x6000 and 0x9FFF, and the code is flipped to keep its
                    // place between them.
                    fCode ^= 0x4000;
                    fLow &= 0x3FFF;
                    fHigh |= 0x4000;
                } else {
                    break;
                }
                fLow = static_cast<uint16_t>(fLow << 1);
                fHigh = static_cast<uint16_t>((fHigh << 1) | 1);
                fCode = static_cast<uint16_t>((fCode << 1) + bit());
            }
            if (c != 1) {
                int symbol = t->stats[static_cast<size_t>(c - 2)].symbol;
                return fOrder == -2 ? -symbol : symbol;
            }
            if (fOrder == -2) {
                fFailed = true;
                return -1;
            }
            --fOrder;
        }
    }

    void update(int s)
    {
        // A symbol found at order 0 after two escapes is counted at orders 0, 1 and 2. Order -1 is
        // fixed, hence the 0, and a flush is negative and counts nowhere.
        for (int o = std::max(fOrder, 0); s >= 0 && o <= 2; ++o) {
            Table* t = context(o);
            int idx = find(t, s);
            if (idx < 0) {
                t->stats.push_back({static_cast<uint8_t>(s), 0});
                idx = static_cast<int>(t->stats.size()) - 1;
                if (fOrder < 2) {
                    t->hasLinks = true;
                    t->links.resize(t->stats.size(), nullptr);
                }
            }
            // Goes to the front of the run of equal counts so that counting keeps the order: with
            // 3, 2, 2, 2 the last entry trades places with index 1, and the counts become 3, 3, 2,
            // 2. Symbol and link move; the counts are equal anyway.
            int i = idx;
            while (i > 0 &&
                   t->stats[static_cast<size_t>(i - 1)].count == t->stats[static_cast<size_t>(idx)].count)
                --i;
            if (i != idx) {
                ++fReached.promotions;
                std::swap(t->stats[static_cast<size_t>(i)].symbol, t->stats[static_cast<size_t>(idx)].symbol);
                if (t->hasLinks)
                    std::swap(t->links[static_cast<size_t>(i)], t->links[static_cast<size_t>(idx)]);
            }
            if (++t->stats[static_cast<size_t>(i)].count == 255) {
                ++fReached.at255;
                rescale(t);
            }
        }
        fOrder = 2;
        std::fill(std::begin(fExcluded), std::end(fExcluded), 0);
    }

    // Returns the order k table for the history that now ends in c. A missing one is built from
    // the lowest order up, since it needs its order k - 1 counterpart as lesser.
    Table* next(Table* t, int c, int k)
    {
        Table* l = t->lesser;
        if (k == 0)
            return l->links[0];
        int i = find(l, c);
        if (i >= 0 && static_cast<size_t>(i) < l->links.size() && l->links[static_cast<size_t>(i)])
            return l->links[static_cast<size_t>(i)];
        Table* below = next(l, c, k - 1);
        return child(l, c, below);
    }

    const std::string& fInput;
    size_t fPos = 0;
    uint8_t fRack = 0;
    uint8_t fMask = 0x80;
    bool fFailed = false;
    std::vector<std::unique_ptr<Table>> fTables;
    Table* fContexts[5] = {};
    int fOrder = 2;
    int16_t fTotals[258] = {};
    unsigned char fExcluded[256] = {};
    uint16_t fCode = 0, fLow = 0, fHigh = 0xFFFF;
};

std::string noise(std::mt19937& random, size_t size)
{
    std::string bytes(size, '\0');
    for (char& ch : bytes)
        ch = static_cast<char>(random());
    return bytes;
}

// Texts that reach every rule of the model: promotions, counts at 255, totals at the
// limit, flushes of a poorly compressing stretch, the empty and the one-byte text.
std::vector<std::string> texts()
{
    std::mt19937 random(11);
    std::string words;
    const char* const kWords[] = {"le ", "roi ", "r\xE9gne ", "\xE0 ", "Paris, ", "1643 ", "\r\n", "(voir "};
    while (words.size() < 20000)
        words += kWords[random() % 8];
    // One context followed by 120 symbols in turn: its totals reach the limit long before
    // a count reaches 255.
    std::string wide;
    // 17500 symbols pass the limit of 16383, while each of the 120 comes about 146 times.
    for (int i = 0; i < 17500; ++i)
        wide += std::string("ab") + static_cast<char>(' ' + random() % 120);
    std::string runs;
    // From the third run on (282 bytes) a single symbol repeats more than 255 times.
    for (int i = 0; i < 12; ++i)
        runs += std::string(200 + 41 * i, static_cast<char>('a' + i % 4)) + noise(random, 15);
    return {
        "", "x", words, wide, runs, noise(random, 6000), words.substr(0, 9000) + noise(random, 3000) + words};
}

TEST(ArithPlainDecoder, DecodesWhatTheEncoderWritesAsTheFastDecoderDoes)
{
    PlainArithDecoder::Reached reached;
    for (bool flushWhenPoor : {false, true}) {
        for (const std::string& text : texts()) {
            std::string stream = asString(vqenc::encodeArith(reinterpret_cast<const uint8_t*>(text.data()),
                                                             text.size(), flushWhenPoor));
            PlainArithDecoder plain(stream);
            // One byte more than the text lets the loop go on to the done symbol, and would show a
            // surplus byte.
            std::string bytes = plain.decode(text.size() + 1);
            EXPECT_FALSE(plain.failed()) << text.size();
            EXPECT_TRUE(bytes == text) << "size " << text.size() << " flush " << flushWhenPoor;
            auto fast = decodeMemory(CODEC_ARITH, stream, 4096, static_cast<int32_t>(text.size()));
            EXPECT_EQ(fast.code, CODEC_DONE);
            EXPECT_TRUE(fast.bytes == text);
            reached.atLimit += plain.fReached.atLimit;
            reached.at255 += plain.fReached.at255;
            reached.flushes += plain.fReached.flushes;
            reached.promotions += plain.fReached.promotions;
        }
    }
    EXPECT_GT(reached.atLimit, 0) << "totals at the limit";
    EXPECT_GT(reached.at255, 0) << "a count at 255";
    EXPECT_GT(reached.flushes, 0);
    EXPECT_GT(reached.promotions, 0);
}

TEST(ArithPlainDecoder, RandomBitsDecodeToTheSameBytes)
{
    std::mt19937 random(5);
    int finished = 0;
    for (int round = 0; round < 60; ++round) {
        std::string stream = noise(random, 64 + random() % 1500);
        PlainArithDecoder plain(stream);
        std::string buffer(1 << 16, '\0');
        std::string expected = plain.decode(buffer.size());
        // One buffer that the stream cannot fill: what a failed decoding placed stays in it.
        CodecContext c{};
        codecSetMethod(&c, CODEC_ARITH);
        int32_t count = static_cast<int32_t>(buffer.size());
        int32_t code = codecDecodeMemory(&c, stream.data(), static_cast<int32_t>(stream.size()),
                                         buffer.data(), &count, count, 0);
        if (expected.size() == buffer.size()) {
            // Past what both were asked for: only the bytes compare.
        } else if (plain.failed()) {
            EXPECT_NE(code, CODEC_DONE) << "round " << round;
        } else {
            ++finished;
            EXPECT_EQ(code, CODEC_DONE) << "round " << round;
            EXPECT_EQ(count, static_cast<int32_t>(expected.size())) << "round " << round;
        }
        // Holds for failed streams too: what came out before the failure must already agree.
        EXPECT_TRUE(buffer.compare(0, expected.size(), expected) == 0) << "round " << round;
    }
    EXPECT_LT(finished, 60) << "most random streams run out before a done symbol";
}

} // namespace
