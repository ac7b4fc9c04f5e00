// The factories of the panes' text objects: every list, text, hotspot picture and tile
// list gets the product's style sheet, colours, cursors and flags here. A style-sheet
// number the table lacks leaves the object its default colours and styles.
#include "app/application/shared/app_textobj.h"

#include "app/application/object/app.h"
#include "base/errors/berror.h"
#include "document/hits/ghotspot.h"
#include "document/lines/gfrag.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/gtile.h"
#include "document/views/gviews.h"

namespace {

// Colour numbers of a style sheet and where a renderer keeps them.
constexpr int32_t kSheetTextColor = 8;
constexpr int32_t kSheetSelectionColor = 7;
constexpr int32_t kSheetRuleColor = 15;
constexpr int kTextColor = 0;
constexpr int kAltTextColor = 1;
constexpr int kSelectionColor = 2;
constexpr int kRuleColor = 3;

// Bits of the renderer's flag words and of its default text style set here.
constexpr uint16_t kMultipleSelection = 0x80;
constexpr uint16_t kRunAtOnce = 0x40;
constexpr uint16_t kNoRule = 0x800;

// Cursors of the clickable kinds of text.
constexpr int16_t kLinkCursor = 310;
constexpr int16_t kWordCursor = 311;
constexpr int16_t kZoneCursor = 120;
constexpr int16_t kZoneAltCursor = 220;

ARendererLayer* layerOf(ARendererView* view, int32_t line)
{
    ARendererLayer* layer = view ? view->getRendererLayer() : nullptr;
    if (!layer)
        assertFailed(kAppUnit, line);
    return layer;
}

// The sheet of that number given to the renderer, or null when the table has none.
AStyleSheet* giveStyleSheet(ARenderer* renderer, AStyleSheetTable* table, int32_t number)
{
    AStyleSheet* sheet = table ? table->getStyleSheet(number) : nullptr;
    if (sheet)
        renderer->setStyleSheet(sheet);
    return sheet;
}

void giveColors(ARenderer* renderer, AStyleSheet* sheet, bool rule)
{
    if (!sheet)
        return;
    renderer->fColors[kTextColor] = sheet->getColor(kSheetTextColor);
    renderer->fColors[kSelectionColor] = sheet->getColor(kSheetSelectionColor);
    if (rule)
        renderer->fColors[kRuleColor] = sheet->getColor(kSheetRuleColor);
}

void giveTextCursors(ARenderer* renderer)
{
    renderer->setCursorFor(3, kLinkCursor, kLinkCursor);
    renderer->setCursorFor(2, kWordCursor, kWordCursor);
}

ALineList* makeLineList(ARendererView* view, int16_t styleSwitch, int32_t sheetNumber, bool rule,
                        AStyleSheetTable* table, int32_t line)
{
    ARendererLayer* layer = layerOf(view, line);
    ALineList* list = checkAlloc(new ALineList(layer), kAppUnit, line + 1);
    layer->setRenderer(list);
    AStyleSheet* sheet = giveStyleSheet(list, table, sheetNumber);
    list->fTrackFlags &= ~kMultipleSelection;
    setFlagBits(list->fTextStyle.fFlags, 0x200, styleSwitch);
    setFlagBits(list->fTextStyle.fFlags, 0x100, 1);
    list->fSettings = (list->fSettings | kRunAtOnce) & ~kNoRule;
    list->setMargin(0);
    list->fRunMode = 1;
    giveColors(list, sheet, rule);
    if (rule) {
        list->fSeparatorInsets[0] = 0;
        list->fSeparatorInsets[1] = 0;
    }
    giveTextCursors(list);
    view->setViewSetting(0);
    return list;
}

} // namespace

AAppTextObject::AAppTextObject(ADisplayComponent* owner) : ATextList(owner, ARect(0, 0, 0, 0), nullptr) {}

AAppTextObject::~AAppTextObject() = default;

ALineList* TheApp::createLineList(ARendererView* view, int16_t styleSwitch, int32_t sheet)
{
    return makeLineList(view, styleSwitch, sheet, true, fStyleSheets, 2010);
}

ALineList* TheApp::createLineList2(ARendererView* view, int16_t styleSwitch, int32_t sheet)
{
    return makeLineList(view, styleSwitch, sheet, false, fStyleSheets, 2030);
}

AAppTextObject* TheApp::createTextObject(ARendererView* view, APictureResolver* resolver, int32_t sheetNumber)
{
    AAppTextObject* text = makeTextObject(view, resolver, sheetNumber);
    layerOf(view, 2050)->setRenderer(text);
    view->setViewSetting(0);
    return text;
}

AAppTextObject* TheApp::makeTextObject(ARendererView* view, APictureResolver* resolver, int32_t sheetNumber)
{
    ARendererLayer* layer = layerOf(view, 2050);
    AAppTextObject* text = checkAlloc(new AAppTextObject(layer), kAppUnit, 2051);
    AStyleSheet* sheet = giveStyleSheet(text, fStyleSheets, sheetNumber);
    text->fTrackFlags = (text->fTrackFlags | 0x10) & ~0x1;
    setFlagBits(text->fTextStyle.fFlags, 0x8, 0);
    text->fSettings &= ~kNoRule;
    text->fLayoutValues[0] = 3;
    text->fLayoutValues[1] = -1;
    text->fLayoutValues[2] = -1;
    text->setPictureResolver(resolver);
    text->fExportMode = 1;
    text->fColors[kAltTextColor] = 0x02000080;
    giveColors(text, sheet, false);
    giveTextCursors(text);
    return text;
}

AHotspotList* TheApp::createHotspotObject(ARendererView* view)
{
    ARendererLayer* layer = layerOf(view, 2207);
    AHotspotList* hotspots = checkAlloc(new AHotspotList(layer), kAppUnit, 2071);
    layer->setRenderer(hotspots);
    for (int32_t kind : {1, 3, 2})
        hotspots->setCursorFor(kind, kZoneCursor, kZoneAltCursor);
    view->setViewSetting(0);
    return hotspots;
}

ATileList* TheApp::createTileList(ARendererView* view, int16_t sheetNumber)
{
    ARendererLayer* layer = layerOf(view, 2090);
    ATileList* tiles = checkAlloc(new ATileList(layer), kAppUnit, 2091);
    layer->setRenderer(tiles);
    AStyleSheet* sheet = giveStyleSheet(tiles, fStyleSheets, sheetNumber);
    tiles->fTrackFlags &= ~kMultipleSelection;
    setFlagBits(tiles->fTextStyle.fFlags, 0x200, 0);
    setFlagBits(tiles->fTextStyle.fFlags, 0x100, 1);
    tiles->fSettings |= kRunAtOnce | 0x1;
    static const int16_t kSlots[5] = {1, -1, 1, 0, 1};
    for (int i = 0; i < 5; ++i)
        tiles->fLayoutValues[i] = kSlots[i];
    // The tiles' rows stand 5 pixels apart.
    tiles->fLineSpacing = 5;
    giveColors(tiles, sheet, false);
    return tiles;
}
