/*
 * Builds an article's theme outline in two steps. setDocument reads the theme field and
 * outlineText flattens it into one comma-separated list of numbers, with the headings put aside in
 * a map; the feeder's rawLine later turns a number back into a line. The sign links the two steps:
 * a negative number is a key into the map, another one is a document. The map passes from
 * setDocument to the feeder, which deletes it. The row holds its own reference to the liner until
 * the next model is in place or the row is detached.
 */
#include "panes/rows/LR_Theme.h"

#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "document/views/grender.h"
#include "panes/lists/trees/themetrees.h"
#include "panes/lists/trees/treeliner_feeder.h"
#include "panes/rows/rowlinks.h"

namespace {

const char kLRThemeUnit[] = "LR_Theme";

// The group-label map with its texts.
void deleteLabels(ALongMap* labels)
{
    if (!labels)
        return;
    // The map holds plain pointers, so the texts must be deleted before clear() drops the last way
    // to reach them.
    for (Pix p = labels->first(); p; labels->next(p))
        delete static_cast<AString*>(labels->contents(p));
    labels->clear();
    delete labels;
}

} // namespace

VQ_IMPLEMENT_CLASS(LR_Theme, LRExtPane, "LR_Theme", 0)
VQ_IMPLEMENT_CLASS(LR_ThemeMedia, LR_Theme, "LR_ThemeMedia", 0)

// ---- the outline's feeder -----------------------------------------------------------------

ALRThemeFeeder::~ALRThemeFeeder()
{
    deleteLabels(fGroupLabels);
}

void ALRThemeFeeder::setGroupLabels(ALongMap* labels)
{
    // Ownership passes here; a map set earlier is not deleted, so call this once per feeder.
    fGroupLabels = labels;
}

AString& ALRThemeFeeder::rawLine(AString& out, int32_t record, int32_t row, int16_t selected)
{
    AString item;
    ATextFeeder::rawLine(item, record, row, selected);
    const long value = std::atol(item.text());
    // Item "-2" looks up key 2 and gives that group's text, such as "Arts#-1". Item "345" gives
    // "\t345#345": the tab sets it below the group line, and the number stands on both sides of
    // the '#'.
    if (value < 0) {
        Pix p = fGroupLabels ? fGroupLabels->seek(static_cast<int32_t>(-value)) : nullptr;
        // Without a map, or for a number it lacks, the line comes out empty.
        auto* label = p ? static_cast<AString*>(fGroupLabels->contents(p)) : nullptr;
        out = label ? *label : AString();
        return out;
    }
    out = "\t";
    out.append(item.text());
    out.append("#");
    out.append(item.text());
    return out;
}

// ---- the row --------------------------------------------------------------------------

LR_Theme::LR_Theme()
{
    fTopPositionKey = 2040;
    fSelectionKey = 2041;
}

void LR_Theme::attachToParent()
{
    LRExtPane::attachToParent();
    // The frame found is not kept; the check alone holds the row to its place inside a Frame1.
    checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRThemeUnit, __LINE__);
}

void LR_Theme::detachFromParent()
{
    LRExtPane::detachFromParent();
    // The list view went before with the model that read the liner.
    ALRThemeTreeLiner* liner = fTreeLiner;
    // The member is cleared before the release, so it does not point to a liner that is going
    // away.
    fTreeLiner = nullptr;
    if (liner)
        ARefCounted::release(liner);
}

void LR_Theme::refresh()
{
    LRExtPane::refresh();
    setTogglePicture(kHeaderPicture);
}

AString LR_Theme::storedListText(const char* reference)
{
    // In "12:345" the entry is 345. The part before the colon is not used: the line is read from
    // kStoredLists.
    const ASplitString parts(reference ? reference : "", ':');
    const auto entry = atol32(parts.item(1));
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (entry == -1 || !manager)
        return AString();
    const AString line = manager->getListLine(kStoredLists, entry);
    // "count:max:documents"; a line with fewer parts has none.
    const char* documents = std::strchr(line.text(), ':');
    // The second colon ends the counts: "3:50:101,102,103" gives "101,102,103", whose commas are
    // the separator that setDocument hands to the feeder.
    documents = documents ? std::strchr(documents + 1, ':') : nullptr;
    return AString(documents ? documents + 1 : "");
}

// Lines "Arts#5:12" and "Musique#5:30", with stored documents "7,9" and "4", give "-1,7,9,-2,4"
// and the labels 1 "Arts#-1" and 2 "Musique#-1". Groups count from 1 because 0 has no negative
// form to tell it from a document.
AString LR_Theme::outlineText(const char* themes, ALongMap& labels)
{
    const ASplitString lines(themes ? themes : "", "\r\n");
    AString outline;
    for (int16_t i = 0; i < lines.count(); ++i) {
        const char* line = lines.item(i);
        // An empty line makes no group but keeps its number.
        if (!*line)
            continue;
        const ASplitString parts(line, '#');
        auto* label = checkAlloc(new AString(parts.item(0)), kLRThemeUnit, __LINE__);
        label->append("#-1");
        labels[i + 1] = label;
        if (i > 0)
            outline.append(",");
        outline.append(AString(static_cast<long>(-(i + 1)), "%ld").text());
        outline.append(",");
        outline.append(storedListText(parts.item(1)).text());
    }
    return outline;
}

void LR_Theme::setDocument(int32_t entry)
{
    AString themes;
    // For an entry below 0 the list is already emptied at this point; the old liner's reference is
    // then kept until the next document or the detach.
    if (!readArticleField(this, entry, kThemeField, themes))
        return;
    ARenderer* list = renderer();
    auto* labels = checkAlloc(new ALongMap, kLRThemeUnit, __LINE__);
    AString outline;
    try {
        outline = outlineText(themes.text(), *labels);
    } catch (...) {
        // Until the feeder takes the map nothing else owns it, so a failure while the text is
        // built must delete it here.
        deleteLabels(labels);
        throw;
    }
    auto* feeder = checkAlloc(new ALRThemeFeeder(outline.text(), ","), kLRThemeUnit, __LINE__);
    feeder->setGroupLabels(labels);
    auto* liner = checkAlloc(new ALRThemeTreeLiner(feeder), kLRThemeUnit, __LINE__);
    // This is the row's own reference, taken before the liner is handed on to the model.
    ARefCounted::addRef(liner);
    liner->setLabelStyle(1);
    auto* fragments = checkAlloc(new AMarkFragParser('/'), kLRThemeUnit, __LINE__);
    fragments->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kLRThemeUnit, __LINE__));
    list->setModel(
        checkAlloc(new AOutlineModel(new AFeederLiner(liner), fragments, nullptr), kLRThemeUnit, __LINE__));
    // The old model went with the new one in place: its liner may go now.
    if (fTreeLiner)
        ARefCounted::release(fTreeLiner);
    fTreeLiner = liner;
    placeFromRightState();
}
