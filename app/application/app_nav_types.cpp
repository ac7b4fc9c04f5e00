// What a document number stands for beyond the display kinds: the type groups the panes
// test, the annotation kind of the current document, the icons in front of a list row,
// and the flag through which list panes tell the frame whether a command applies.
#include "app/application/app.h"
#include "app/data/appclassVQ_lines.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"

namespace {

// The icons of a row: the type icon is the type code plus this number.
constexpr int32_t kTypeIconBase = 4;
constexpr int16_t kExpandedType = 26;
// The document type of a state that shows a country-statistics entry, and its note kind.
constexpr int16_t kPxrDocType = 9;
constexpr int16_t kPxrNoteKind = 2;

AString inlineIcon(int32_t icon)
{
    return "/!" + AString(static_cast<long>(icon), "%ld") + "!/";
}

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
    const AppState* state = fFrame ? fFrame->getAppState() : nullptr;
    if (!state || !state->fDocState)
        return 0;
    return state->fDocState->fDocType == kPxrDocType ? kPxrNoteKind : 0;
}

AString TheApp::docTypeIconCode(int16_t type)
{
    return inlineIcon(static_cast<int16_t>(type + kTypeIconBase));
}

// The reader's stores answer through the row services that their owner installs; until
// then no document has a post-it or a folder.
AString TheApp::postitIconCode(int32_t doc, int16_t)
{
    const ALineRowHooks& hooks = ALineRowServices::hooks();
    return hooks.hasPostit && hooks.hasPostit(doc) ? inlineIcon(25) : AString();
}

AString TheApp::folderIconCode(int32_t doc)
{
    const ALineRowHooks& hooks = ALineRowServices::hooks();
    return doc >= 0 && hooks.inFolder && hooks.inFolder(doc) ? inlineIcon(26) : AString();
}

AString TheApp::buildRowIcons(int16_t type, int32_t doc, int16_t* count)
{
    return ALineRowServices::buildRowIcons(type, doc, count);
}

AString TheApp::buildIconCell(int16_t type, int32_t doc, int16_t typeOnly)
{
    return ALineRowServices::buildIconCell(type, doc, typeOnly);
}

void TheApp::setSelectionFlag(int16_t flag)
{
    fSelectionFlag = flag;
}
