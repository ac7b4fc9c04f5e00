/*
 * Shows one line that carries the document's online reference as its link. setListText has
 * buildLinkLine put '@' before the reference, and rowClicked accepts only links with that mark and
 * hands the rest to the application.
 */
#include "panes/rows/LR_LinkNet.h"

#include <cstring>

#include "app/application/object/app.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"

namespace {

const char kLRLinkNetUnit[] = "LR_LinkNet";

} // namespace

VQ_IMPLEMENT_CLASS(LR_LinkNet, LRExtPane, "LR_LinkNet", 0)
VQ_IMPLEMENT_CLASS(LR_LinkNetMedia, LR_LinkNet, "LR_LinkNetMedia", 0)

LR_LinkNet::LR_LinkNet()
{
    fTopPositionKey = 2020;
    fSelectionKey = 2021;
}

void LR_LinkNet::attachToParent()
{
    LRExtPane::attachToParent();
    checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRLinkNetUnit, __LINE__);
}

void LR_LinkNet::refresh()
{
    LRExtPane::refresh();
    setTogglePicture(kHeaderPicture);
}

// The label "Web" and the link "12" give "/!23!/Web#@12". The label is escaped so that its
// characters cannot act as markup; the link is not.
AString LR_LinkNet::buildLinkLine(const char* label, const char* link)
{
    AString line("/!");
    line.append(AString(static_cast<long>(kLineStyle), "%ld").text());
    line.append("!/");
    line.append(TheApp::escapeChars(label, "&<>*[]|").text());
    line.append("#@");
    line.append(link);
    return line;
}

void LR_LinkNet::setListText(const char* text)
{
    if (emptiedFor(text))
        return;
    ARenderer* list = renderer();
    AString label;
    // Without gDocBase the label stays empty, but the line still carries its link.
    if (gDocBase)
        gDocBase->userString(label, "LINKNET_LIBEL");
    const AString line = buildLinkLine(label.text(), text);
    list->fMinAscent = 15;
    list->fMinDescent = 5;
    // One line: no separator of the feeder occurs in it.
    showRows(checkAlloc(new ATextFeeder(line.text(), "\n"), kLRLinkNetUnit, __LINE__), true);
    placeFromRightState();
}

void LR_LinkNet::rowClicked(ARenderer* list)
{
    if (!list || list->hitKind() != 3)
        return;
    const AString link = list->hitLink();
    if (link.length() == 0 || link.text()[0] != '@')
        return;
    // The other rows are reset before the links are opened.
    if (fArtPane)
        fArtPane->resetOtherRows(this);
    if (TheApp* app = gTheAppObject)
        app->openComplementLinks(link.text() + 1);
    postChange(0);
}
