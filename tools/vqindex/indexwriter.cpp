/*
 * Writes sorted keys as a tree of 4096-byte pages, optionally followed by bit-packed occurrence
 * streams, plus a character table, a stop word list and a thesaurus. Both writeIndexBase overloads
 * run writeBase, which checks the keys, packs leaves, builds branches upward, strips separators,
 * places the streams and only then fills and writes the pages. The order matters: stream offsets
 * need the final page count and the final gap width. Page 0 is the root, leaves start at page 1
 * and other branches follow them. writeThesaurus turns its entries into keys and takes the same
 * path. Errors come back as text, and an empty string means success.
 */
#include "tools/vqindex/indexwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>

namespace vqindex {

namespace {

constexpr int kPage = 4096;
// The six bytes left out are the page header: a two-byte count of used bytes, then a four-byte
// field that holds the flags on page 0 and the link to the next leaf on leaves.
constexpr int kArea = kPage - 6;

void putU32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
    v[at + 2] = uint8_t(x >> 16);
    v[at + 3] = uint8_t(x >> 24);
}

// Bits needed to hold n: 0 for 0, 1 for 1, 10 for 512.
int bitsOf(uint64_t n)
{
    int b = 0;
    while (n) {
        ++b;
        n >>= 1;
    }
    return b;
}

size_t commonLength(const std::string& a, const std::string& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

// Packs values highest bit first. Putting 0 in one bit and then 5 in nine gives the bytes 0x01
// 0x40, the unused low bits staying zero.
struct BitWriter
{
    std::vector<uint8_t> bytes;
    // 8 means no byte is open, so the first put appends one before it touches bytes.back().
    int used = 8; // bits used in the last byte
    void put(uint32_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            if ((value >> i) & 1)
                bytes.back() |= uint8_t(0x80 >> used);
            ++used;
        }
    }
    void align() { used = 8; }
};

// The bits putDelta writes for a gap.
uint64_t deltaBits(uint32_t delta, int docBits)
{
    // Must agree with putDelta bit for bit, since stream offsets are computed from this before any
    // stream is written.
    return delta < 512 ? 10 : 1 + uint64_t(docBits);
}

// A leading 0 bit announces nine bits, a leading 1 bit docBits of them. A gap wider than docBits
// would lose its high bits, which is why writeBase widens docBits first.
void putDelta(BitWriter& w, uint32_t delta, int docBits)
{
    if (delta < 512) {
        w.put(0, 1);
        w.put(delta, 9);
    } else {
        w.put(1, 1);
        w.put(delta, docBits);
    }
}

// A page under construction: its entries and, for branch pages, their children.
struct Branch
{
    // Page numbers, parallel to separators: separator j is the upper bound of child j.
    std::vector<int32_t> children;
    std::vector<std::string> separators; // full separators; the last one is empty
    int32_t page = 0;
    std::vector<Branch*> kids; // branch children (empty when the children are leaves)
};

size_t branchBytes(const std::vector<std::string>& seps)
{
    // Per child: a four-byte page number, the separator and its closing '@'. Full separators are
    // counted here, so the stripped ones written later never take more.
    size_t n = 0;
    for (auto& s : seps)
        n += 4 + s.size() + 1;
    return n;
}

// Gives the stored (prefix-stripped) separators of each branch page, following the
// reader's descent exactly: what the reader accumulates is what the writer strips.
bool assignStored(const Branch* node, const std::string& prefix, const std::string& parentChosen,
                  std::map<const Branch*, std::vector<std::string>>& stored, std::string* error)
{
    std::vector<std::string> mine;
    for (auto& s : node->separators) {
        if (s.compare(0, prefix.size(), prefix) != 0 && !s.empty()) {
            *error = "separator does not carry the accumulated prefix";
            return false;
        }
        mine.push_back(s.empty() ? s : s.substr(prefix.size()));
        if (!s.empty() && mine.back().empty()) {
            *error = "separator equal to the accumulated prefix";
            return false;
        }
    }
    stored[node] = mine;
    for (size_t i = 0; i < node->kids.size(); ++i) {
        // The child's prefix grows by what the separators on both sides of it share. With "car"
        // and "cat" around a child, it gains "ca", and its own separator "cast" is stored as "st".
        // The first child has no left neighbour here, so the separator chosen one level up is
        // used. The last child's separator is empty, so its prefix stays as it is.
        const std::string& lower = i == 0 ? parentChosen : mine[i - 1];
        const std::string& chosen = mine[i];
        std::string childPrefix = prefix + chosen.substr(0, commonLength(lower, chosen));
        if (!assignStored(node->kids[i], childPrefix, chosen, stored, error))
            return false;
    }
    return true;
}

// Each occurrence of a key, in order, for either form of the keys.
template <typename F> void forEachOccurrence(const KeyRecord& k, F f)
{
    for (const Occurrence& o : k.occurrences)
        f(o);
}

template <typename F> void forEachOccurrence(const PackedKeyRecord& k, F f)
{
    k.occurrences.forEach(f);
}

template <typename Key>
std::string writeBase(const std::string& path, const std::vector<Key>& keys, const BaseLayout& layout,
                      BaseInfo* info)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& k = keys[i];
        // The length plus one goes into a single byte of the leaf entry, and '@' ends a separator
        // in branch pages, so a key may not contain it. The strict comparison below also refuses
        // duplicate keys.
        if (k.key.empty() || k.key.size() > 126 || k.key.find('@') != std::string::npos ||
            k.key.find('\0') != std::string::npos)
            return "bad key: " + k.key;
        if (i && !(keys[i - 1].key < k.key)) // std::string compares as unsigned bytes
            return "keys out of order at " + k.key;
    }
    // Width of the long deltas: the document count's, widened for any delta that needs more.
    int docBits = bitsOf(layout.documentCount) + 1;
    if (layout.streams) {
        for (auto& k : keys) {
            int32_t prevDoc = 0, prevPos = 0;
            // The callback cannot stop the iteration, so the first fault is kept and the remaining
            // calls return at once. Starting from 0 also refuses negative documents and, where
            // positions are kept, negative positions.
            const char* fault = nullptr;
            forEachOccurrence(k, [&](const Occurrence& o) {
                if (fault)
                    return;
                if (o.doc < prevDoc) {
                    fault = "occurrences out of order in ";
                    return;
                }
                if (o.doc != prevDoc)
                    prevPos = 0;
                docBits = std::max(docBits, bitsOf(uint32_t(o.doc - prevDoc)));
                if (layout.positions) {
                    if (o.pos < prevPos) {
                        fault = "positions out of order in ";
                        return;
                    }
                    docBits = std::max(docBits, bitsOf(uint32_t(o.pos - prevPos)));
                    prevPos = o.pos;
                }
                prevDoc = o.doc;
            });
            if (fault)
                return fault + k.key;
        }
    }
    // Gaps are 32-bit values, so more bits are never needed, even where the document count alone
    // would give 33.
    docBits = std::min(docBits, 32);
    // The value alone, or the value, the occurrence count and the stream offset.
    const size_t dataSize = layout.streams ? 12 : 4;

    // Leaves: front-coded entries, each leaf starting with a whole key.
    struct Leaf
    {
        size_t first, last; // key range [first, last)
    };
    std::vector<Leaf> leaves;
    {
        size_t i = 0;
        // Runs once even without keys, so that an empty base still has one leaf for the root to
        // point at.
        while (i < keys.size() || leaves.empty()) {
            Leaf leaf{i, i};
            size_t used = 0;
            std::string prev;
            while (i < keys.size()) {
                size_t shared =
                    leaf.last == leaf.first ? 0 : std::min<size_t>(commonLength(prev, keys[i].key), 126);
                // Length byte, shared-count byte, the unshared tail and the data. After "carbon",
                // "card" shares 3 and takes 2 + 1 + 4 = 7 bytes without streams.
                size_t bytes = 2 + keys[i].key.size() - shared + dataSize;
                // An entry takes at most 2 + 126 + 12 = 140 bytes, so an empty leaf accepts at
                // least one and the outer loop advances.
                if (used + bytes > kArea)
                    break;
                used += bytes;
                prev = keys[i].key;
                leaf.last = ++i;
            }
            leaves.push_back(leaf);
            if (keys.empty())
                break;
        }
    }
    // Branch levels, bottom up: separators are the shortest prefixes of each next first key.
    std::vector<std::string> bounds; // bounds[j]: lower bound of leaf j (j >= 1)
    bounds.push_back("");
    for (size_t j = 1; j < leaves.size(); ++j) {
        const std::string& last = keys[leaves[j - 1].last - 1].key;
        const std::string& next = keys[leaves[j].first].key;
        // One byte past the common part exists because the next key is strictly greater. Between
        // "carbon" and "cattle" the bound is "cat": above the last key on the left, not above the
        // first on the right.
        bounds.push_back(next.substr(0, commonLength(last, next) + 1));
    }
    // Keeps the branches alive while level, kids and stored refer to them by plain pointer.
    std::vector<std::unique_ptr<Branch>> owned;
    struct Node
    {
        int32_t page; // leaf page number, or -1 for a branch (then branch is set)
        Branch* branch;
        std::string lowerBound;
    };
    std::vector<Node> level;
    for (size_t j = 0; j < leaves.size(); ++j)
        level.push_back({int32_t(1 + j), nullptr, bounds[j]});
    int32_t nextPage = int32_t(1 + leaves.size());
    Branch* root = nullptr;
    // Each round either closes the level under the root or groups it into branches that form a
    // shorter level. A child costs at most 131 bytes, so half a page takes many and the loop ends.
    for (;;) {
        std::vector<Node> up;
        size_t i = 0;
        // The root must take the whole level; other pages take what fits.
        std::vector<std::string> all;
        for (size_t j = 1; j < level.size(); ++j)
            all.push_back(level[j].lowerBound);
        all.push_back("");
        if (branchBytes(all) <= size_t(kArea) - 4) {
            owned.push_back(std::make_unique<Branch>());
            root = owned.back().get();
            for (size_t j = 0; j < level.size(); ++j) {
                root->children.push_back(level[j].page);
                root->separators.push_back(all[j]);
                if (level[j].branch)
                    root->kids.push_back(level[j].branch);
            }
            root->page = 0;
            break;
        }
        while (i < level.size()) {
            owned.push_back(std::make_unique<Branch>());
            Branch* b = owned.back().get();
            // The group's lower bound goes up with it and becomes the separator to its left in the
            // parent.
            std::string lower = level[i].lowerBound;
            size_t bytes = 0;
            while (i < level.size()) {
                size_t add = 4 + (i + 1 < level.size() ? level[i + 1].lowerBound.size() : 0) + 1;
                // Non-root branches are filled to about half the area. The test for an empty page
                // guarantees that at least one child is taken.
                if (!b->children.empty() && bytes + add > size_t(kArea) / 2)
                    break;
                bytes += add;
                b->children.push_back(level[i].page);
                if (level[i].branch)
                    b->kids.push_back(level[i].branch);
                b->separators.push_back(i + 1 < level.size() ? level[i + 1].lowerBound : "");
                ++i;
            }
            b->separators.back() = ""; // the last child takes the rest
            b->page = nextPage++;
            // The parent stores this page number as its child, and the branch pointer lets
            // assignStored descend into it.
            up.push_back({b->page, b, lower});
        }
        level = up;
    }
    std::map<const Branch*, std::vector<std::string>> stored;
    std::string error;
    if (!assignStored(root, "", "", stored, &error))
        return error;

    const int32_t pages = nextPage;
    // Streams follow the pages. Their places come first; each stream is then made and
    // written in turn, so that only one is held at a time.
    const auto eachGap = [&](const Key& k, auto put) {
        int32_t prevDoc = 0, prevPos = 0;
        forEachOccurrence(k, [&](const Occurrence& o) {
            if (o.doc != prevDoc)
                prevPos = 0;
            put(uint32_t(o.doc - prevDoc));
            if (layout.positions) {
                put(uint32_t(o.pos - prevPos));
                prevPos = o.pos;
            }
            prevDoc = o.doc;
        });
    };
    // Keys whose occurrences are the same (a word and its other form in the inflected forms'
    // index, the sounds of one word) point at one stream: the reader reads a key's stream
    // from its entry's offset alone.
    std::vector<int32_t> offsets(keys.size(), 0);
    std::vector<bool> sharing(keys.size(), false);
    if (layout.streams) {
        const auto gapsOf = [&](const Key& k) {
            std::vector<uint32_t> gaps;
            eachGap(k, [&](uint32_t delta) { gaps.push_back(delta); });
            return gaps;
        };
        std::unordered_map<uint64_t, size_t> firstWith;
        uint64_t off = uint64_t(pages) * kPage;
        for (size_t i = 0; i < keys.size(); ++i) {
            uint64_t bits = 0, hash = 1469598103934665603ull;
            eachGap(keys[i], [&](uint32_t delta) {
                bits += deltaBits(delta, docBits);
                hash = (hash ^ delta) * 1099511628211ull;
            });
            const auto [at, fresh] = firstWith.try_emplace(hash, i);
            // The hash only proposes a match; equal counts and equal gaps decide it. If two
            // different streams share a hash, the later key gets a stream of its own and the map
            // keeps the earlier one.
            if (!fresh && keys[at->second].occurrences.size() == keys[i].occurrences.size() &&
                gapsOf(keys[at->second]) == gapsOf(keys[i])) {
                offsets[i] = offsets[at->second];
                sharing[i] = true;
                continue;
            }
            if (off > 0x7FFFFFFF)
                return "index too large";
            offsets[i] = int32_t(off);
            // Rounded up to whole bytes because each stream starts on a fresh one: 20 bits take 3
            // bytes.
            off += (bits + 7) / 8;
        }
    }

    std::vector<uint8_t> file(size_t(pages) * kPage, 0);
    auto writeBranch = [&](const Branch* b) {
        size_t at = size_t(b->page) * kPage;
        size_t pos = at + 6;
        const auto& seps = stored[b];
        for (size_t j = 0; j < b->children.size(); ++j) {
            putU32(file, pos, uint32_t(b->children[j]));
            pos += 4;
            std::memcpy(&file[pos], seps[j].data(), seps[j].size());
            pos += seps[j].size();
            file[pos++] = '@';
        }
        // The count leaves out the six header bytes.
        uint16_t used = uint16_t(pos - at - 6);
        file[at] = uint8_t(used);
        file[at + 1] = uint8_t(used >> 8);
    };
    for (auto& b : owned)
        writeBranch(b.get());
    // Bit 0 says positions are present, bit 16 that streams are. Positions count only together
    // with streams.
    uint32_t header = (layout.positions && layout.streams ? 1u : 0u) | (layout.streams ? 1u : 0u) << 16;
    putU32(file, 2, header);
    for (size_t j = 0; j < leaves.size(); ++j) {
        size_t at = (1 + j) * kPage;
        size_t pos = at + 6;
        std::string prev;
        for (size_t i = leaves[j].first; i < leaves[j].last; ++i) {
            const std::string& key = keys[i].key;
            // Must be the same calculation as when the leaves were packed, or the entries could
            // outgrow the page.
            size_t shared = i == leaves[j].first ? 0 : std::min<size_t>(commonLength(prev, key), 126);
            file[pos++] = uint8_t(key.size() + 1);
            file[pos++] = uint8_t(shared);
            std::memcpy(&file[pos], key.data() + shared, key.size() - shared);
            pos += key.size() - shared;
            putU32(file, pos, uint32_t(keys[i].value));
            if (layout.streams) {
                putU32(file, pos + 4, uint32_t(keys[i].occurrences.size()));
                putU32(file, pos + 8, uint32_t(offsets[i]));
            }
            pos += dataSize;
            prev = key;
        }
        uint16_t used = uint16_t(pos - at - 6);
        file[at] = uint8_t(used);
        file[at + 1] = uint8_t(used >> 8);
        // Leaf j is page j + 1, so its successor is j + 2, marked by the top bit. Of two leaves
        // the first stores 0x80000002 and the last 0xFFFFFFFF.
        putU32(file, at + 2, j + 1 < leaves.size() ? 0x80000000u + uint32_t(j + 2) : 0xFFFFFFFFu);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (layout.streams) {
        BitWriter w;
        // Same key order and same skipped keys as in the offset pass; otherwise the stored offsets
        // would point into other streams.
        for (size_t i = 0; i < keys.size() && out; ++i) {
            if (sharing[i])
                continue;
            w.bytes.clear();
            // Needed after clear(): a partly used last byte would otherwise leave the next put
            // writing into an empty vector.
            w.align();
            eachGap(keys[i], [&](uint32_t delta) { putDelta(w, delta, docBits); });
            out.write(reinterpret_cast<const char*>(w.bytes.data()), std::streamsize(w.bytes.size()));
        }
    }
    if (!out)
        return "cannot write " + path;
    if (info) {
        info->docBits = docBits;
        // A document count that leads back to the same width: for docBits 11 this is 512, and
        // bitsOf(512) + 1 is 11.
        info->widthArgument = docBits >= 2 ? (1u << (docBits - 2)) : 0;
        info->pages = pages;
        info->leaves = int32_t(leaves.size());
    }
    return "";
}

} // namespace

// Appends one occurrence as gaps from the last one. An occurrence out of order is refused and
// changes nothing; an equal one is accepted.
bool PackedOccurrences::add(int32_t doc, int32_t pos)
{
    if (doc < fLastDoc || (fPositions && doc == fLastDoc && pos < fLastPos))
        return false;
    if (fCount == 0)
        fFirst = doc;
    const int32_t fromPos = doc == fLastDoc ? fLastPos : 0;
    put(uint32_t(doc - fLastDoc));
    if (fPositions)
        put(uint32_t(pos - fromPos));
    fLastDoc = doc;
    fLastPos = pos;
    ++fCount;
    return true;
}

// Seven bits a byte, lowest group first, the high bit set while more follow: 300 becomes 0xAC
// 0x02.
void PackedOccurrences::put(uint32_t value)
{
    while (value >= 0x80) {
        fBytes.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    fBytes.push_back(uint8_t(value));
}

// Reads back one value written by put and moves *at past it. It does not check for the end, so the
// caller must know that a value starts there.
uint32_t PackedOccurrences::next(size_t* at) const
{
    uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = fBytes[(*at)++];
        value |= uint32_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return value;
    }
}

std::string writeIndexBase(const std::string& path, const std::vector<KeyRecord>& keys,
                           const BaseLayout& layout, BaseInfo* info)
{
    return writeBase(path, keys, layout, info);
}

// Takes the same route as the overload above; only forEachOccurrence differs, decoding the
// occurrences as they are visited.
std::string writeIndexBase(const std::string& path, const std::vector<PackedKeyRecord>& keys,
                           const BaseLayout& layout, BaseInfo* info)
{
    return writeBase(path, keys, layout, info);
}

std::string writeCharTable(const std::string& path, const std::vector<TableRule>& rules)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "; character table\r\n";
    for (auto& r : rules) {
        out << r.start << ' ' << r.count << ' ';
        if (r.target < 0)
            out << "UNUSED";
        else
            out << r.target;
        out << "\r\n";
    }
    return out ? "" : "cannot write " + path;
}

std::string writeStopWords(const std::string& path, const std::vector<std::string>& words)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (auto& w : words)
        out << w << "\r\n";
    return out ? "" : "cannot write " + path;
}

// Terms go one a line into the .dct file, and the base maps a relation digit plus headword to the
// byte offsets of its terms, held as document numbers. The digit counts towards the key limit,
// which leaves 125 bytes for a headword.
std::string writeThesaurus(const std::string& path, const std::vector<ThesaurusEntry>& entries,
                           BaseInfo* info)
{
    std::string dct = "\n"; // the first line would name a table of the thesaurus's own
    std::map<std::string, KeyRecord> keys;
    for (auto& e : entries) {
        if (e.relation < 1 || e.relation > 5)
            return "bad relation";
        KeyRecord& head = keys["0" + e.headword];
        head.key = "0" + e.headword;
        // Entries with the same headword and relation add to one record. The text only grows, so
        // their offsets ascend as writeBase requires.
        KeyRecord& rel = keys[std::to_string(e.relation) + e.headword];
        rel.key = std::to_string(e.relation) + e.headword;
        for (auto& t : e.terms) {
            if (t.size() > 127 || t.find('\n') != std::string::npos)
                return "bad term";
            // The offset is taken before the term is appended: "cat" and "feline" as first terms
            // get 1 and 5.
            rel.occurrences.push_back({int32_t(dct.size()), 0});
            dct += t + "\n";
        }
        if (!rel.occurrences.empty())
            rel.value = rel.occurrences.front().doc;
    }
    {
        std::ofstream out(path + ".dct", std::ios::binary | std::ios::trunc);
        out << dct;
        if (!out)
            return "cannot write " + path + ".dct";
    }
    // The map yields its keys in the byte order that writeBase demands.
    std::vector<KeyRecord> sorted;
    for (auto& [k, r] : keys)
        sorted.push_back(r);
    BaseLayout layout;
    layout.streams = true;
    layout.positions = false;
    // Offsets stay below the text's size, so its width holds any gap between them.
    layout.documentCount = uint32_t(dct.size());
    return writeIndexBase(path, sorted, layout, info);
}

} // namespace vqindex
