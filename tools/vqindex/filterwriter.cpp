#include "tools/vqindex/filterwriter.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace vqindex {

namespace {

void put16(std::string& out, int32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

class BitWriter
{
public:
    explicit BitWriter(std::string& bytes, size_t start)
        : fBytes(&bytes), fBit(start * 8), fEnd((start + 512) * 8)
    {
    }
    bool put(uint64_t value, int width)
    {
        if (fBit + static_cast<size_t>(width) > fEnd)
            return false;
        for (int i = width - 1; i >= 0; --i, ++fBit)
            if ((value >> i) & 1)
                (*fBytes)[fBit / 8] = static_cast<char>((*fBytes)[fBit / 8] | (0x80 >> (fBit % 8)));
        return true;
    }

private:
    std::string* fBytes;
    size_t fBit, fEnd;
};

} // namespace

std::string compiledFilterBytes(const FilterImage& image)
{
    std::string out;
    int first = image.leads.empty() ? 1 : image.leads.begin()->first;
    int last = image.leads.empty() ? 0 : image.leads.rbegin()->first;
    put16(out, image.version);
    put16(out, static_cast<int32_t>(image.leads.size()));
    put16(out, first);
    put16(out, last);
    for (int16_t e : image.single)
        put16(out, e);
    for (const auto& [lead, table] : image.leads)
        for (int16_t e : table)
            put16(out, e);
    std::string flags(static_cast<size_t>(last + 1), '\0');
    for (const auto& entry : image.leads)
        flags[static_cast<size_t>(entry.first)] = 1;
    return out + flags;
}

namespace {

int entriesPerSubBlock(int wideBits, int narrowBits, int startBits)
{
    return (4096 - startBits) / (((wideBits + narrowBits) >> 1) + 1);
}

// blockStarts, when given, is where each sub-block starts; entries, when not 0, the entries
// a sub-block holds (the header gives the reader its count).
std::string catalogueOf(const std::vector<int32_t>& lengths, int wideBits, int narrowBits, int startBits,
                        int32_t firstStart, bool restart, const std::vector<int64_t>* blockStarts = nullptr,
                        size_t entries = 0)
{
    int per = entries ? int(entries) : entriesPerSubBlock(wideBits, narrowBits, startBits);
    size_t blocks = (lengths.size() + 4 * per - 1) / (4 * per);
    std::string out((1 + (blocks ? blocks : 1)) * 2048, '\0');
    out[0] = static_cast<char>(wideBits);
    out[1] = static_cast<char>(narrowBits);
    out[2] = static_cast<char>(startBits);
    out[3] = static_cast<char>(per & 0xFF);
    out[4] = static_cast<char>(per >> 8);
    uint32_t count = static_cast<uint32_t>(lengths.size());
    for (int i = 0; i < 4; ++i)
        out[5 + i] = static_cast<char>(count >> (8 * i));
    int64_t start = firstStart;
    BitWriter bits(out, 2048);
    if (lengths.empty() && !bits.put(static_cast<uint64_t>(start), startBits))
        return {};
    int64_t previous = 0;
    for (size_t k = 0; k < lengths.size(); ++k) {
        size_t block = k / (4 * per), sub = (k % (4 * per)) / per;
        int64_t d;
        if (k % per == 0) {
            if (restart)
                start = 0;
            if (blockStarts)
                start = (*blockStarts)[k / size_t(per)];
            bits = BitWriter(out, (block + 1) * 2048 + sub * 512);
            if ((start >> startBits) != 0 || !bits.put(static_cast<uint64_t>(start), startBits))
                return {};
            d = -static_cast<int64_t>(lengths[k]);
        } else {
            d = previous - lengths[k];
        }
        uint64_t magnitude = d < 0 ? static_cast<uint64_t>(-d) : static_cast<uint64_t>(d);
        bool narrow = wideBits != narrowBits && magnitude <= (uint64_t{1} << (narrowBits - 1));
        int width = narrow ? narrowBits : wideBits;
        if ((magnitude >> width) != 0)
            return {};
        if (wideBits != narrowBits && !bits.put(narrow ? 0 : 1, 1))
            return {};
        if (!bits.put(d < 0 ? 1 : 0, 1) || !bits.put(magnitude, width))
            return {};
        start += lengths[k];
        // The reader takes no range that ends past 31 bits.
        if ((start >> 31) != 0)
            return {};
        previous = lengths[k];
    }
    return out;
}

} // namespace

std::string catalogueBytes(const std::vector<int32_t>& lengths, int wideBits, int narrowBits, int startBits,
                           int32_t firstStart)
{
    return catalogueOf(lengths, wideBits, narrowBits, startBits, firstStart, false);
}

namespace {

int bitsFor(int64_t value)
{
    int bits = 1;
    while (bits < 63 && (value >> bits) != 0)
        ++bits;
    return bits;
}

// The blocks a catalogue of these widths takes; 0 when a sub-block cannot hold its entries.
size_t blocksWith(const std::vector<int32_t>& lengths, int wide, int narrow, int start)
{
    const size_t per = size_t((4096 - start) / (((wide + narrow) >> 1) + 1));
    if (per == 0)
        return 0;
    const bool selector = wide != narrow;
    int64_t bits = 0, previous = 0;
    for (size_t k = 0; k < lengths.size(); ++k) {
        int64_t d = k % per == 0 ? lengths[k] : previous - lengths[k];
        if (k % per == 0)
            bits = start;
        d = d < 0 ? -d : d;
        const bool small = selector && d <= (int64_t{1} << (narrow - 1));
        bits += (selector ? 1 : 0) + 1 + (small ? narrow : wide);
        if (bits > 4096)
            return 0;
        previous = lengths[k];
    }
    return std::max<size_t>(1, (lengths.size() + 4 * per - 1) / (4 * per));
}

// The most entries a sub-block of these widths holds with every sub-block's entries within
// its 4,096 bits; the reader takes the count from the header, and at most half the bits
// after the start (no entry is shorter than two bits). The widths' own count leaves most
// of a sub-block empty where nearly every entry takes the narrow width.
size_t mostEntriesFitting(const std::vector<int32_t>& lengths, int wide, int narrow, int start)
{
    const bool selector = wide != narrow;
    const auto bitsOf = [&](int64_t d) {
        d = d < 0 ? -d : d;
        return int64_t(selector ? 1 : 0) + 1 +
               (selector && d <= (int64_t{1} << (narrow - 1)) ? narrow : wide);
    };
    // later[k]: the bits of entries 0 to k-1 each as a difference from the one before.
    std::vector<int64_t> later(lengths.size() + 1, 0);
    for (size_t k = 0; k < lengths.size(); ++k)
        later[k + 1] = later[k] + bitsOf(k ? int64_t(lengths[k - 1]) - lengths[k] : lengths[k]);
    const auto fits = [&](size_t per) {
        for (size_t first = 0; first < lengths.size(); first += per) {
            const size_t end = std::min(lengths.size(), first + per);
            if (start + bitsOf(lengths[first]) + later[end] - later[first + 1] > 4096)
                return false;
        }
        return true;
    };
    size_t low = 0, high = std::min<size_t>(0xFFFF, size_t(4096 - start) / 2);
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low != 0 && fits(low) ? low : 0;
}

size_t blocksOf(size_t count, size_t per)
{
    return std::max<size_t>(1, (count + 4 * per - 1) / (4 * per));
}

} // namespace

CatalogueWidths smallestCatalogueWidths(const std::vector<int32_t>& lengths, bool restart, bool fill)
{
    int64_t largest = 0, previous = 0, total = 0;
    for (int32_t length : lengths) {
        // A sub-block's first entry is its length itself, any other its difference.
        const int64_t d = length - previous;
        largest = std::max({largest, int64_t(length), d < 0 ? -d : d});
        previous = length;
        total += length;
    }
    CatalogueWidths best;
    best.wide = best.narrow = std::min(31, bitsFor(largest));
    // Starts run up to the total, or stay at 0 when every sub-block starts again.
    best.start = restart ? 1 : std::min(31, bitsFor(total));
    size_t fewest = blocksWith(lengths, best.wide, best.narrow, best.start);
    for (int narrow = 1; narrow < best.wide; ++narrow) {
        const size_t blocks = blocksWith(lengths, best.wide, narrow, best.start);
        if (blocks != 0 && blocks < fewest) {
            fewest = blocks;
            best.narrow = narrow;
        }
    }
    // Two widths' sub-blocks filled to their last bit, at the second width that then takes
    // the fewest blocks, where that is fewer than the widths' own count gives. Equal widths
    // fill theirs already, and keep their backward steps.
    if (fill && best.narrow != best.wide) {
        const CatalogueWidths own = best;
        for (int narrow = own.wide - 1; narrow >= 1; --narrow) {
            const size_t per = mostEntriesFitting(lengths, own.wide, narrow, own.start);
            if (per != 0 && blocksOf(lengths.size(), per) < fewest) {
                fewest = blocksOf(lengths.size(), per);
                best.narrow = narrow;
                best.per = per;
            }
        }
    }
    return best;
}

std::string smallestCatalogueBytes(const std::vector<int32_t>& lengths)
{
    const CatalogueWidths w = smallestCatalogueWidths(lengths);
    return catalogueOf(lengths, w.wide, w.narrow, w.start, 0, false, nullptr, w.per);
}

size_t subBlockEntries(const CatalogueWidths& widths)
{
    return widths.per ? widths.per : size_t(entriesPerSubBlock(widths.wide, widths.narrow, widths.start));
}

std::string startedCatalogueBytes(const std::vector<int32_t>& lengths,
                                  const std::vector<int64_t>& blockStarts, const CatalogueWidths& w)
{
    const size_t per = subBlockEntries(w);
    if (per == 0 || blockStarts.size() != (lengths.size() + per - 1) / per)
        return {};
    return catalogueOf(lengths, w.wide, w.narrow, w.start, 0, false, &blockStarts, w.per);
}

std::string numberCatalogueBytes(const std::vector<int32_t>& numbers)
{
    const CatalogueWidths w = smallestCatalogueWidths(numbers, true);
    return catalogueOf(numbers, w.wide, w.narrow, w.start, 0, true, nullptr, w.per);
}

namespace {

// Where each sub-block of per entries starts, its ranges with bytes following one another
// from there (an empty range holds no bytes to place); false when they do not.
bool rangeBlockStarts(const std::vector<int32_t>& starts, const std::vector<int32_t>& lengths, size_t per,
                      std::vector<int64_t>* blockStarts)
{
    blockStarts->clear();
    for (size_t first = 0; first < lengths.size(); first += per) {
        int64_t at = -1;
        for (size_t k = first; k < std::min(lengths.size(), first + per); ++k) {
            if (lengths[k] == 0)
                continue;
            if (starts[k] < 0 || (at >= 0 && starts[k] != at))
                return false;
            if (at < 0)
                blockStarts->push_back(starts[k]);
            at = int64_t(starts[k]) + lengths[k];
        }
        if (at < 0)
            blockStarts->push_back(0);
    }
    return true;
}

} // namespace

std::string rangeCatalogueBytes(const std::vector<int32_t>& starts, const std::vector<int32_t>& lengths)
{
    if (starts.size() != lengths.size())
        return {};
    int64_t end = 0;
    for (size_t k = 0; k < lengths.size(); ++k)
        end = std::max(end, int64_t(starts[k]) + lengths[k]);
    const int startBits = (end >> 30) != 0 ? 31 : 30;
    // The widths that make the fewest blocks first, equal ones before a pair of the same
    // size (the reader then steps back without decoding the sub-block again); narrower
    // widths pack more entries a sub-block, whose ranges must then still follow one another,
    // so the next widths are tried where they do not. The default width is among them.
    const int least = smallestCatalogueWidths(lengths).wide;
    struct Widths
    {
        size_t blocks;
        bool twoWidths;
        int wide, narrow;
    };
    std::vector<Widths> tries;
    for (int wide = least; wide <= std::max(20, least); ++wide)
        for (int narrow = 1; narrow <= wide; ++narrow)
            if (const size_t blocks = blocksWith(lengths, wide, narrow, startBits); blocks != 0)
                tries.push_back({blocks, narrow != wide, wide, narrow});
    std::stable_sort(tries.begin(), tries.end(), [](const Widths& x, const Widths& y) {
        return std::tie(x.blocks, x.twoWidths) < std::tie(y.blocks, y.twoWidths);
    });
    std::vector<int64_t> blockStarts;
    for (const Widths& w : tries) {
        const auto per = size_t(entriesPerSubBlock(w.wide, w.narrow, startBits));
        if (per == 0 || !rangeBlockStarts(starts, lengths, per, &blockStarts))
            continue;
        if (std::string bytes = catalogueOf(lengths, w.wide, w.narrow, startBits, 0, false, &blockStarts);
            !bytes.empty())
            return bytes;
    }
    return {};
}

std::string recordFileBytes(const std::vector<uint32_t>& records)
{
    std::string out;
    out.reserve(records.size() * 4);
    for (uint32_t r : records)
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(r >> (8 * i));
    return out;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes)
{
    std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace vqindex
