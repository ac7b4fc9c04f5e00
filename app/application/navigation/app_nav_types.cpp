// What a document number stands for beyond the display kinds: the type groups the panes
// test, the annotation kind of the current document, and the flag through which list
// panes tell the frame whether a command applies.
#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"

namespace {

constexpr int16_t kExpandedType = 26;

} // namespace

bool TheApp::isRightDockFirstPageDoc(int32_t doc)
{
    const int16_t type = getDocType(doc);
    return type >= 8 && type <= 11;
}

bool TheApp::isAppletDoc(int32_t doc)
{
    return getDocType(doc) == 12;
}

bool TheApp::isIniDoc(int32_t doc)
{
    return getDocType(doc) == 24;
}

bool TheApp::isExpandedDoc(int32_t doc)
{
    return getDocType(doc) == kExpandedType;
}

bool TheApp::isCurrentDocExpanded()
{
    const AppState* state = fFrame ? fFrame->getAppState() : nullptr;
    return state && isExpandedDoc(state->getDocNo());
}

int16_t TheApp::currentDocNoteKind()
{
    return noteKindOf(fFrame ? fFrame->getAppState() : nullptr);
}

void TheApp::setSelectionFlag(int16_t flag)
{
    fSelectionFlag = flag;
}
