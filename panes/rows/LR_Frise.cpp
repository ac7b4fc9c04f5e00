/*
 * Shows an article's pictures one by one, in a view that has clickable zones over the picture.
 * setDocument builds fStrip from the article's strip field, and refresh copies the strip's current
 * pair into fPictureDoc and fArticlePos and loads the picture. The previous and next commands move
 * the strip and then call refresh. A click on a zone and the list's own command both end in
 * followLink, which scrolls the article. attachItems creates the picture resolver that showing
 * needs, and detachFromParent gives it up together with the strip.
 */
#include "panes/rows/LR_Frise.h"

#include "app/application/object/app.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appclassVQ_frise.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghotspot.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_picture.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/rows/rowlinks.h"

namespace {
const char kLRFriseUnit[] = "LR_Frise";
constexpr int16_t kHitLink = 3;
} // namespace

VQ_IMPLEMENT_CLASS(LR_Frise, LRExtPane, "LR_Frise", 0)

LR_Frise::LR_Frise() = default;

// Goes straight to VQPane, past LRExtPane, and keeps the frame it finds.
void LR_Frise::attachToParent()
{
    VQPane::attachToParent();
    fFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRFriseUnit, 105);
}

void LR_Frise::attachItems()
{
    LRExtPane::attachItems();
    fListView->setTransparent(true);
    fCountText = checkAlloc(objectCast<AStaticText>(getItem(kCountText)), kLRFriseUnit, 63);
    fCountText->setTransparent(true);

    TheApp* app = checkAlloc(gTheAppObject, kLRFriseUnit, 67);
    // The picture resolver works on this data set, so its absence is reported here and not at the
    // first picture.
    AVQDataManager* manager = app->getDataManager();
    if (!manager || !manager->getDataSet(kArticles))
        assertFailed(kLRFriseUnit, 67);
    fPictureResolver = checkAlloc(new AVQPictureResolver(kArticles, kPictureItem), kLRFriseUnit, 68);
    // This is the pane's own reference; detachFromParent releases it.
    ARefCounted::addRef(fPictureResolver);

    auto* view = checkAlloc(objectCast<AHotspotView>(fListView), kLRFriseUnit, 73);
    AHotspotList* zones = app->createHotspotObject(view);
    // Clears one bit and leaves the other settings alone. The cast is needed because ~ yields a
    // wider integer.
    zones->fSettings &= static_cast<uint16_t>(~AHotspotList::kShowZones);
    // Must follow createHotspotObject: showZones does nothing unless the renderer is a hotspot
    // list.
    showZones();
}

void LR_Frise::showZones()
{
    auto* zones = dynamic_cast<AHotspotList*>(renderer());
    if (!zones)
        return;
    // Built here rather than by the list, so that each allocation reports this pane's line.
    auto* reader = checkAlloc(new AStringReader(kZoneText, -1), kLRFriseUnit, 77);
    auto* text = checkAlloc(new ATextParser(reader), kLRFriseUnit, 78);
    auto* fragments = checkAlloc(new AZoneFragParser('/'), kLRFriseUnit, 79);
    zones->setModel(checkAlloc(new ADocModel(text, fragments, nullptr), kLRFriseUnit, 81));
    zones->invalidate();
    fZonesDropped = false;
}

void LR_Frise::detachFromParent()
{
    LRExtPane::detachFromParent();
    // Both fields are set to null before their objects go, so code reached during the release or
    // the delete finds no dead pointer.
    APictureResolver* resolver = fPictureResolver;
    fPictureResolver = nullptr;
    if (resolver)
        ARefCounted::release(resolver);
    AFriseDataView* strip = fStrip;
    fStrip = nullptr;
    delete strip;
}

void LR_Frise::installActions()
{
    LRPane::installActions();
    addAction(kPrevious, this, kPrevious, nullptr);
    addAction(kNext, this, kNext, nullptr);
}

// A possible step gives 1 and an impossible one 2; without a strip both buttons get 2.
int16_t LR_Frise::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kPrevious)
        return canGoPrevious() ? 1 : 2;
    if (command == kNext)
        return canGoNext() ? 1 : 2;
    return LRPane::commandStatus(command, value);
}

ACommand* LR_Frise::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kListView:
        if (renderer()) {
            // With fArticlePos 1200 and fPictureDoc 35 the link is ">1200:G:35:0". followLink uses
            // only the 1200.
            AString link(">");
            link += AString(static_cast<long>(fArticlePos), "%ld");
            link += ":G:";
            link += AString(static_cast<long>(fPictureDoc), "%ld");
            link += ":0";
            followLink(link.text());
        }
        return gNoChangeCommand;
    case kPrevious:
    case kNext:
        // The buttons are disabled without a strip; a late command does nothing.
        if (fStrip) {
            if (command == kPrevious)
                fStrip->previous(0);
            else
                fStrip->next(0);
            // Moving the strip changes nothing on screen; refresh reads the new current pair and
            // loads its picture.
            refresh();
        }
        return gNoChangeCommand;
    default:
        return LRPane::doMenuCommand(command, value);
    }
}

bool LR_Frise::canGoPrevious()
{
    return fStrip && fStrip->hasPrevious(0);
}

bool LR_Frise::canGoNext()
{
    return fStrip && fStrip->hasNext(0);
}

// A count of 1 gives "1 media", 2 gives "2 medias", and 0 or less an empty text.
AString LR_Frise::countText(int32_t count)
{
    if (count <= 0)
        return AString();
    AString text(static_cast<long>(count), "%ld");
    text += count >= 2 ? " medias" : " media";
    return text;
}

void LR_Frise::showCount(int32_t count)
{
    if (fCountText)
        fCountText->setText(countText(count));
    postChange(0);
}

void LR_Frise::setDocument(int32_t doc)
{
    // The early return leaves fStrip and the count line as they were; only the zones are replaced
    // by an empty model.
    if (doc < 0) {
        if (ARenderer* zones = renderer())
            zones->setModelFromText("", nullptr);
        fZonesDropped = true;
        return;
    }
    // A document without a strip dropped the zones: the next strip has them again.
    if (fZonesDropped)
        showZones();
    TheApp* app = checkAlloc(gTheAppObject, kLRFriseUnit, __LINE__);
    AVQDataManager* manager = checkAlloc(app->getDataManager(), kLRFriseUnit, __LINE__);
    const ADocRecord record = manager->getDocRecord(doc);
    JQAccessor* articles = manager->getDataSet(kArticles);
    AString text;
    // The record's number is first turned into a reference for the strip item, and that reference
    // selects the field to read. Without the data set or a valid number the text stays empty,
    // which leads to a strip without pictures.
    if (articles && record.fNumber >= 0) {
        const auto ref = static_cast<int32_t>(articles->toDocRef(kStripItem, record.fNumber));
        articles->getDocField(text, kStripItem, ref, 0);
    }
    // The field is null while the new strip is being made, so a failed allocation cannot leave it
    // pointing at the deleted one.
    delete fStrip;
    fStrip = nullptr;
    // An empty strip is no pictures at all, not the single pair (0, 0) of the parser.
    fStrip = checkAlloc(new AFriseDataView(text.length() ? text.text() : nullptr), kLRFriseUnit, 233);
    showCount(fStrip->count());
    // fPictureDoc and fArticlePos still belong to the previous strip here; the next refresh
    // updates them.
    postChange(0);
}

void LR_Frise::refresh()
{
    if (!fStrip)
        return;
    // The stored value is taken over only from a state marked fClone or fHisto; otherwise the pane
    // keeps its own, which saveState writes back under the same key.
    if (ARightPaneState* state = getRightState())
        if (state->fClone || state->fHisto)
            fStateValue = state->getUserInfo(kStateKey, 0);
    if (fStrip->count() > 0) {
        fPictureDoc = fStrip->currentValue();
        fArticlePos = fStrip->currentSecond();
    } else {
        // -1 means no picture, since 0 passes the test below as a document number. The old picture
        // is then cleared from the layer.
        fPictureDoc = -1;
        fArticlePos = 0;
    }
    if (fPictureDoc >= 0) {
        showCurrentPicture();
    } else if (auto* view = objectCast<AHotspotView>(fListView)) {
        if (ABitmapLayer* layer = view->getBitmapLayer())
            layer->clearPicture();
    }
    LRExtPane::refresh();
    setTogglePicture(kHeaderPicture);
    postChange(0);
}

void LR_Frise::showCurrentPicture()
{
    auto* view = objectCast<AHotspotView>(fListView);
    if (!view || !fPictureResolver)
        return;
    // The resolver receives the address of the number's text as an integer. The string has to be a
    // named local so that the address stays valid during the call.
    const AString reference(static_cast<long>(fPictureDoc), "%ld");
    APictureSpec spec;
    fPictureResolver->resolve(reinterpret_cast<intptr_t>(reference.text()), spec);
    // No picture to show: its base's file is damaged.
    if (spec.flags == kPictureEmpty) {
        if (ABitmapLayer* layer = view->getBitmapLayer())
            layer->clearPicture();
        return;
    }
    // The picture keeps its own palette.
    spec.setJpeg(true);
    if (ABitmapLayer* layer = view->getBitmapLayer()) {
        layer->setZoom(100, true, true);
        layer->setFitToView(true, false);
    }
    view->setPicture(spec);
}

void LR_Frise::saveState(APaneState* state)
{
    ListPane::saveState(state);
    if (state)
        state->setUserInfo(kStateKey, fStateValue);
}

// The saved state gets -1 here, while resetState puts the pane's own value to 0.
void LR_Frise::forgetSelection(APaneState* state)
{
    ListPane::forgetSelection(state);
    if (state)
        state->setUserInfo(kStateKey, -1);
}

void LR_Frise::resetState(int32_t)
{
    // The picture's selection is never cleared here.
    LRExtPane::resetState(0);
    fStateValue = 0;
}

void LR_Frise::rowClicked(ARenderer* list)
{
    if (list && list->hitKind() == kHitLink)
        followLink(list->hitLink().text());
}

// ">1200:G:35:0" and "1200" both give 1200, as reading stops at the first character that is no
// digit.
int32_t LR_Frise::linkPosition(const char* link)
{
    if (link && *link == '>')
        ++link;
    return leadingDigits(link);
}

void LR_Frise::followLink(const char* link)
{
    TheApp* app = gTheAppObject;
    Frame1* frame = app ? app->fFrame : nullptr;
    auto* dock = frame ? dynamic_cast<DockLCRPane*>(frame->getDockLCRPane()) : nullptr;
    auto* article = dock ? objectCast<DocJqcfPane>(dock->fDocJqcfPane) : nullptr;
    if (!article)
        return;
    const int32_t position = linkPosition(link);
    // toggleMedia switches between two states, so it is called only when the media are hidden;
    // calling it regardless would fold them when they are already open. It comes before the
    // scroll.
    if (!article->isMediaShown())
        article->toggleMedia();
    article->scrollToStoredPosition(position);
    // Without a top pane the bottom pane is not notified either.
    if (!dock->fDockTopJqcfPane)
        return;
    dock->fDockTopJqcfPane->postChange(0);
    if (dock->fDockBottomJqcfPane)
        dock->fDockBottomJqcfPane->postChange(0);
}
