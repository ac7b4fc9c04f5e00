// A text view showing article text with tables in the headless test window, and ways to
// reach the table runs of its lines and measure text the way the cells lay it out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_support.h"
#include "document/lines/glines.h"
#include "document/tables/jqtab.h"
#include "document/tables/jqtab_run.h"
#include "fw_window_support.h"

namespace doctest {

class TableViewTest : public ::testing::Test
{
protected:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 300;

    void SetUp() override;
    void TearDown() override;
    // Shows the text, parsed with the article table maker ('#' separates rows and cells).
    void show(const std::string& text, int32_t width = kWidth);
    // The n-th table run of the laid-out lines, and the line holding it.
    ATableRun* table(int n = 0);
    const ALine* tableLine(int n = 0);
    // Places the table where its line shows, as drawing and hit tests do.
    void place(ATableRun* run);
    // The width of a one-line text in the default font and the height of its line.
    int32_t textWidth(const std::string& text);
    int32_t lineHeight();
    // Draws the view and answers its pixels (0x00RRGGBB).
    std::vector<uint32_t> draw();
    uint32_t at(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) const
    {
        return pixels[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFF;
    }
    // Saves the window as a PNG (copied to $VQ_KEEP_SNAPSHOTS when set).
    void snapshot(const std::string& name);

    TextView view;
    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    ATextList* renderer = nullptr;
};

// A segment over a text whose fragments a table maker of that separator made, without a
// model; the first table among them.
class TableSegment
{
public:
    TableSegment(const std::string& text, char separator);
    ~TableSegment();
    TableSegment(const TableSegment&) = delete;
    TableSegment& operator=(const TableSegment&) = delete;

    ATableFragment* table() const;

    AFragParser* parser;
    ASegment* segment;
};

// A model over the text whose fragment parser makes article tables.
ADocModel* tableModel(const std::string& text);

// "/&TABLE:<header>[[<rows>]]&/" with the rows joined by '#': each row's cells joined
// by '#' inside brackets.
std::string tableMarkup(const std::string& header, const std::vector<std::vector<std::string>>& rows);

} // namespace doctest
