/*
 * Builds the example template with TemplateWriter and compares template bytes with fixed expected
 * values. Those values are little-endian and include the 12-letter name AMozillaView, so a
 * template with another class name or byte order does not match.
 */
#include "fw_template_support.h"

#include <gtest/gtest.h>

namespace fwtest {

// The example "AAPPMOZILLAVIEW" of the template format, with the view's class name given.
std::vector<uint8_t> mozillaTemplate(const char* viewClass, bool bigEndian)
{
    TemplateWriter w(bigEndian);
    w.header().list(1).display("ADisplayComponent", 0, 0, 0, 790, 448);
    w.list(1).display(viewClass, 8025, 0, 0, 0, 0, 0x1030);
    // The two zeros, the empty text and the first end marker are what item(0, 0) writes; the other
    // four markers follow it.
    w.s16(0).s16(0).text("").end().end().end().end().end();
    w.list(0);
    return w.bytes;
}

void expectTheExampleBytes(const std::vector<uint8_t>& bytes)
{
    // A wrong size returns from here, so the slices below stay inside the vector: the last one
    // ends at 138 + 6 = 144.
    ASSERT_EQ(bytes.size(), 144u);
    struct Expected
    {
        size_t offset;
        std::vector<uint8_t> bytes;
    } expected[] = {
        {0, {0x02, 0x00, 0x02, 0x00}},
        {4, {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}},
        {10, {'A', 'D', 'i', 's', 'p', 'l', 'a', 'y'}},
        {28, {0x00, 0x00, 0xFF, 0xFF}},
        {48, {0x16, 0x03, 0x00, 0x00}}, // right: 790
        {56, {0xC0, 0x01, 0x00, 0x00}}, // bottom: 448
        {64, {0xFF, 0xFF}},
        {66, {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}},
        {72, {'A', 'M', 'o', 'z', 'i', 'l', 'l', 'a', 'V', 'i', 'e', 'w', 0}},
        {85, {0x59, 0x1F, 0xFF, 0xFF}},
        {89, {0x00, 0x00, 0x00, 0x00, 0x30, 0x10, 0x00, 0x00}},
        {121, {0xFF, 0xFF}},
        {138, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(e.offset),
                                       bytes.begin() + static_cast<long>(e.offset + e.bytes.size())),
                  e.bytes)
            << "offset " << e.offset;
}

} // namespace fwtest
