#include "panes/base/SearchPane.h"

#include <cstring>

#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "base/text/textfilter.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_nav.h"
#include "document/hits/ghilite_words.h"
#include "document/model/gmodel.h"
#include "document/views/grender.h"
#include "framework/application/fappli.h"
#include "panes/base/TextPane.h"

namespace {
const char kSearchPaneUnit[] = "SearchPane";
// What ends a word for the highlighter: the punctuation of the product's texts, then a blank.
const char kWordSeparators[] = "', ;)-(+$\xFE!:; ";
// The navigator moves from the selection and selects the hit it shows, in its own copy.
constexpr uint16_t kHitStyle = 289;
} // namespace

VQ_IMPLEMENT_CLASS(SearchPane, VQPane, "SearchPane", 0)
VQ_IMPLEMENT_CLASS(RechPane, VQPane, "RechPane", 0)

SearchPane::~SearchPane()
{
    if (fWordHighlight)
        ARefCounted::release(fWordHighlight);
}

void SearchPane::attachToParent()
{
    VQPane::attachToParent();
    JQDocBase* base = checkAlloc(gDocBase, kSearchPaneUnit, __LINE__);
    ATextFilter filter;
    base->getFilter(filter, "HILITEMAJ");
    fWordHighlight = checkAlloc(new AWordHilite(kWordSeparators, filter), kSearchPaneUnit, __LINE__);
    ARefCounted::addRef(fWordHighlight);
}

void SearchPane::detachFromParent()
{
    if (fWordHighlight)
        ARefCounted::release(fWordHighlight);
    fWordHighlight = nullptr;
    VQPane::detachFromParent();
}

void SearchPane::setFindText(const char* text)
{
    if (!fWordHighlight)
        return;
    const ATextFilter filter = fWordHighlight->textFilter();
    const char* given = text ? text : "";
    AString pattern;
    filter.filterText(pattern, given, -1);
    const size_t length = std::strlen(given);
    AString findText = length > 0 && given[length - 1] == '*'
                           ? AString(given, static_cast<uint32_t>(length - 1))
                           : AString(given);
    // An occurrence is any word that begins with the filtered find text.
    pattern += "*";
    if (std::strcmp(pattern.text(), fFindPattern.text()) == 0)
        return;
    const bool first = fFindPattern.length() == 0;
    fFindText = findText;
    fFindPattern = pattern;
    fWordHighlight->setText(pattern.text());
    // The steps went through the saved search's words so far: from now on, the reader's.
    ARenderer* renderer = first ? getTextRenderer() : nullptr;
    if (renderer && renderer->highlighter())
        highlightQuery();
}

void SearchPane::highlightQuery()
{
    if (!fWordHighlight)
        return;
    ARenderer* renderer = getTextRenderer();
    if (!renderer)
        return;
    auto* navigator = checkAlloc(new AQueryHitNavigator(renderer, kHitStyle), kSearchPaneUnit, __LINE__);
    renderer->setHighlighter(navigator);
    // Until the reader gives a word of their own, the steps go through the words of the
    // saved search that the text shows lit.
    ADocModel* model = renderer->model();
    AHiliteSet* searched = model ? model->hiliteSet() : nullptr;
    if (fFindPattern.length() == 0 && searched)
        navigator->setHiliteSet(checkAlloc(searched->clone(), kSearchPaneUnit, __LINE__));
    else
        navigator->setWordHilite(fWordHighlight);
    // The navigator's own copy of the text finds its hits while the document's source is
    // still there: the tool strip asks for them after the next document took it.
    ADocModel* copy = navigator->fModel;
    AHiliteSet* hits = copy ? copy->hiliteSet() : nullptr;
    if (hits && (searched || fFindPattern.length() > 0))
        hits->findAllHits(copy);
}

ACommand* SearchPane::findInText(const char* text)
{
    if (fKeepStart == 1) {
        ARenderer* renderer = getTextRenderer();
        if (renderer && renderer->highlighter())
            fStartPosition = renderer->highlighter()->currentPosition();
        fWrapped = 0;
    }
    if (text && *text)
        setFindText(text);
    openFindDialog();
    return gNoChangeCommand;
}

void SearchPane::openFindDialog()
{
    if (!fFindDialog) {
        fFindDialog = checkAlloc(objectCast<FindDialog>(loadComponent(this, "RechDialog", 0)),
                                 kSearchPaneUnit, __LINE__);
        ADisplayComponent* host = getNativeAncestor();
        const APoint corner = host ? host->localToGlobal(APoint(10, 270)) : APoint(10, 270);
        fFindDialog->moveTo(corner, false);
    }
    fFindDialog->bringToFront();
}

ACommand* SearchPane::findNext()
{
    return step(Step::kNext);
}

ACommand* SearchPane::findPrevious()
{
    return step(Step::kPrevious);
}

ACommand* SearchPane::findFirst()
{
    return step(Step::kFirst);
}

ACommand* SearchPane::findLast()
{
    return step(Step::kLast);
}

ACommand* SearchPane::step(Step how)
{
    ARenderer* renderer = getTextRenderer();
    AHitNavigator* navigator = renderer ? renderer->highlighter() : nullptr;
    if (!navigator)
        return gNoChangeCommand;
    fForward = how == Step::kNext || how == Step::kFirst ? 1 : 0;
    int16_t found = 0;
    switch (how) {
    case Step::kNext:
        found = navigator->gotoNext();
        break;
    case Step::kPrevious:
        found = navigator->gotoPrevious();
        break;
    case Step::kFirst:
        found = navigator->gotoFirst();
        break;
    case Step::kLast:
        found = navigator->gotoLast();
        break;
    }
    afterStep(found != 0);
    return gNoChangeCommand;
}

// Wraps around once at either end, and beeps when the cycle comes back to where it
// started or when there is nothing to find.
void SearchPane::afterStep(bool found)
{
    if (fKeepStart == 0 && fStartPosition != 0 && !found) {
        beep(0);
        return;
    }
    if (!found) {
        if (fWrapped == 0) {
            fWrapped = 1;
            if (fForward == 1)
                findFirst();
            else
                findLast();
        } else {
            beep(0);
        }
        return;
    }
    if (fWrapped == 1) {
        ARenderer* renderer = getTextRenderer();
        const int32_t position = renderer->highlighter()->currentPosition();
        const bool complete = fForward == 1 ? position >= fStartPosition : position <= fStartPosition;
        if (complete) {
            fWrapped = 0;
            fStartPosition = position;
            beep(0);
        }
    }
}

void RechPane::clearSearchState()
{
    if (AppState* state = getAppState())
        state->setSearchState(nullptr);
}
