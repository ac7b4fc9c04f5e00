// The feedback window's five pages, each a local cluster of its own template: they find
// the window when attached, refill their boxes from it when shown and hand the boxes over
// before a remark is sent or printed.
#include "online/VousANous.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/captioncontrol.h"
#include "base/errors/berror.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"

VQ_IMPLEMENT_CLASS(VousANous_Accueil, ALocalCluster, "VousANous_Accueil", 0)
VQ_IMPLEMENT_CLASS(VousANous_Ecart, ALocalCluster, "VousANous_Ecart", 0)
VQ_IMPLEMENT_CLASS(VousANous_Anomalie, ALocalCluster, "VousANous_Anomalie", 0)
VQ_IMPLEMENT_CLASS(VousANous_Annuaire, ALocalCluster, "VousANous_Annuaire", 0)
VQ_IMPLEMENT_CLASS(VousANous_Suggerer, ALocalCluster, "VousANous_Suggerer", 0)

namespace {

constexpr int16_t kPageStatusEnabled = 1;
constexpr int16_t kPageStatusDisabled = 2;
constexpr int16_t kStatusChecked = 5;
// The document title's style sheet and what its text object is given.
constexpr int32_t kTitleSheet = 2;
constexpr uint32_t kPageTextRuleFlag = 0x8;
constexpr uint16_t kTitleSettings = 0x0040 | 0x4000;

// Finds an item of the page by id and type. An absent item and one of another class both become
// null before the check, and the caller's line is passed on so that an error points at the box
// that was wanted, not at this helper.
template <class T> T* pageItem(AItemCluster& page, int16_t id, int32_t line)
{
    AClusterItem* item = page.getItem(id);
    return checkAlloc(item ? objectCast<T>(item) : nullptr, kVousANousUnit, line);
}

// A box of the page, given the filter that keeps pasted captions to one plain line.
AEditBox* editBox(AItemCluster& page, int16_t id, int32_t line)
{
    AEditBox* box = pageItem<AEditBox>(page, id, line);
    box->setFilter(checkAlloc(new ACaptionControl(box), kVousANousUnit, line));
    return box;
}

// The page finds its window by class among its ancestors, so it does not matter how many holders
// lie between them, but the page must already be placed inside the window.
VousANousDlg* dialogOf(AComponent& page, int32_t line)
{
    AComponent* found = page.findAncestor(VousANousDlg::staticClassInfo());
    return checkAlloc(found ? objectCast<VousANousDlg>(found) : nullptr, kVousANousUnit, line);
}

void bindItems(AComponent& page, std::initializer_list<int16_t> ids)
{
    // The page is the target of its own items and each id is its own command, so the pages'
    // commandStatus and doMenuCommand compare against box and button ids.
    for (int16_t id : ids)
        page.addAction(id, &page, id, nullptr);
}

} // namespace

// ---- the welcome page ---------------------------------------------------------------

void VousANous_Accueil::attachItems()
{
    ALocalCluster::attachItems();
    fDlg = dialogOf(*this, __LINE__);
    // The link goes both ways: the page reads its context from fDlg, and the window reaches the
    // page through the pointer set here.
    fDlg->fAccueil = this;
}

void VousANous_Accueil::installActions()
{
    ALocalCluster::installActions();
    bindItems(*this, {kEcartButton, kAnnuaireButton, kAnomalieButton, kSuggererButton});
}

int16_t VousANous_Accueil::commandStatus(int16_t command, AActionEvent* value)
{
    // Which kinds are offered follows from what the window was opened on.
    auto offer = [this](std::initializer_list<int16_t> ids, bool on) {
        // Asking the state of one button also shows or hides its whole group, so the two site
        // buttons appear and vanish together.
        for (int16_t id : ids)
            if (auto* button = objectCast<ADisplayComponent>(getItem(id)))
                button->setVisible(on);
        return on ? kPageStatusEnabled : kPageStatusDisabled;
    };
    switch (command) {
    case kEcartButton:
    case kAnnuaireButton:
        // A site remark needs an address and no document. With fDocNo at -1 and an empty address
        // both buttons are hidden.
        return offer({kEcartButton, kAnnuaireButton},
                     fDlg && fDlg->fDocNo < 0 && fDlg->getSiteUrl().length() > 0);
    case kAnomalieButton:
        // Document number 0 is a valid document; only negative numbers mean none.
        return offer({kAnomalieButton}, fDlg && fDlg->fDocNo >= 0);
    case kSuggererButton:
        return kPageStatusEnabled;
    default:
        return ALocalCluster::commandStatus(command, value);
    }
}

ACommand* VousANous_Accueil::doMenuCommand(int16_t command, AActionEvent* value)
{
    // The buttons are numbered in the order of the kinds. For kAnomalieButton, 6213 - 6211 = 2,
    // and kVanEcart + 2 = 3 is kVanAnomalie. A new button or kind has to keep both sequences in
    // step.
    if (command >= kEcartButton && command <= kSuggererButton) {
        if (fDlg)
            fDlg->showPage(static_cast<int16_t>(kVanEcart + (command - kEcartButton)));
        return gNoChangeCommand;
    }
    return ALocalCluster::doMenuCommand(command, value);
}

// ---- the two site pages -------------------------------------------------------------

void VousANousSitePage::attachSiteItems(int16_t firstBox)
{
    // The three ids must be consecutive, in the order address, title, comment: a first box of 6231
    // takes 6232 as the title and 6233 as the comment.
    fUrlEdit = editBox(*this, firstBox, __LINE__);
    fTitleEdit = editBox(*this, static_cast<int16_t>(firstBox + 1), __LINE__);
    fCommentEdit = editBox(*this, static_cast<int16_t>(firstBox + 2), __LINE__);
}

void VousANousSitePage::fillFields()
{
    // fDlg is set after the boxes are found, so a page that has its window has its boxes too.
    if (!fDlg)
        return;
    // Only the address and title come from the window. The comment box is not refilled, so what
    // was typed there stays when the reader goes back and returns.
    fUrlEdit->setText(fDlg->getSiteUrl());
    fTitleEdit->setText(fDlg->getSiteTitle());
}

void VousANousSitePage::collectFields()
{
    if (!fDlg)
        return;
    const AString url = fUrlEdit->getText();
    const AString title = fTitleEdit->getText();
    // The edited address and title replace those the window was opened with, so the next
    // fillFields shows the reader's corrections.
    fDlg->setSiteInfo(url.text(), title.text());
    fDlg->setComment(fCommentEdit->getText().text());
}

void VousANous_Ecart::attachItems()
{
    ALocalCluster::attachItems();
    attachSiteItems(kUrlBox);
    fDlg = dialogOf(*this, __LINE__);
    fDlg->fEcart = this;
}

void VousANous_Ecart::installActions()
{
    ALocalCluster::installActions();
    bindItems(*this, {kUrlBox, kTitleBox, kCommentBox});
}

int16_t VousANous_Ecart::commandStatus(int16_t command, AActionEvent* value)
{
    // The range test relies on the address, title and comment ids being consecutive, 6221 to 6223.
    if (command >= kUrlBox && command <= kCommentBox)
        return kPageStatusEnabled;
    return ALocalCluster::commandStatus(command, value);
}

ACommand* VousANous_Ecart::doMenuCommand(int16_t command, AActionEvent* value)
{
    // The boxes are bound as actions, so their commands arrive here. Nothing needs doing, since
    // the texts are read only when the remark is sent or printed.
    if (command >= kUrlBox && command <= kCommentBox)
        return gNoChangeCommand;
    return ALocalCluster::doMenuCommand(command, value);
}

void VousANous_Annuaire::attachItems()
{
    ALocalCluster::attachItems();
    attachSiteItems(kUrlBox);
    // The first level is preselected. The choice lives in the page until collectFields copies it
    // to the window.
    fQualification = 0;
    fDlg = dialogOf(*this, __LINE__);
    fDlg->fAnnuaire = this;
}

void VousANous_Annuaire::installActions()
{
    ALocalCluster::installActions();
    bindItems(*this, {kUrlBox, kTitleBox, kCommentBox, kBeginnerButton, kIntermediateButton, kExpertButton});
}

int16_t VousANous_Annuaire::commandStatus(int16_t command, AActionEvent* value)
{
    if (command >= kUrlBox && command <= kCommentBox)
        return kPageStatusEnabled;
    // The three buttons act as a radio group: with fQualification at 1, only 6234 + 1 = 6235
    // answers as checked.
    if (command >= kBeginnerButton && command <= kExpertButton)
        return fQualification == command - kBeginnerButton ? kStatusChecked : kPageStatusEnabled;
    return ALocalCluster::commandStatus(command, value);
}

ACommand* VousANous_Annuaire::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command >= kUrlBox && command <= kCommentBox)
        return gNoChangeCommand;
    if (command >= kBeginnerButton && command <= kExpertButton) {
        // The offset is also the index of the level's name in getQualificationText: 6236 - 6234 =
        // 2 selects "Expert".
        fQualification = static_cast<int16_t>(command - kBeginnerButton);
        postChange(0);
        return gNoChangeCommand;
    }
    return ALocalCluster::doMenuCommand(command, value);
}

void VousANous_Annuaire::collectFields()
{
    // This method hides the base one instead of overriding it, so the base must be called by name
    // or the address, title and comment would be lost.
    VousANousSitePage::collectFields();
    if (fDlg)
        fDlg->fQualification = fQualification;
}

// ---- the anomaly page ---------------------------------------------------------------

void VousANous_Anomalie::attachItems()
{
    ALocalCluster::attachItems();
    fDescriptionEdit = editBox(*this, kDescriptionBox, __LINE__);
    fDocTitleView = pageItem<ARendererView>(*this, kDocTitleView, __LINE__);
    fDocTitleView->setTransparent(true);
    if (!gTheAppObject)
        assertFailed(kVousANousUnit, __LINE__);
    AAppTextObject* text = checkAlloc(gTheAppObject->createTextObject(fDocTitleView, nullptr, kTitleSheet),
                                      kVousANousUnit, __LINE__);
    setFlagBits(text->fTextStyle.fFlags, kPageTextRuleFlag, 0);
    text->fSettings = static_cast<uint16_t>(text->fSettings | kTitleSettings);
    // The link to the window comes last, so the window sees this page only once its box and title
    // view are ready.
    fDlg = dialogOf(*this, __LINE__);
    fDlg->fAnomalie = this;
}

void VousANous_Anomalie::installActions()
{
    ALocalCluster::installActions();
    bindItems(*this, {kDocTitleView, kDescriptionBox});
}

int16_t VousANous_Anomalie::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kDescriptionBox:
        return kPageStatusEnabled;
    case kDocTitleView:
        // The title is only displayed; the reader cannot act on it.
        return kPageStatusDisabled;
    default:
        return ALocalCluster::commandStatus(command, value);
    }
}

ACommand* VousANous_Anomalie::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kDescriptionBox || command == kDocTitleView)
        return gNoChangeCommand;
    return ALocalCluster::doMenuCommand(command, value);
}

void VousANous_Anomalie::fillFields()
{
    if (!fDlg || !gTheAppObject)
        return;
    // Without a document the title is empty and the view is given the "/3" prefix alone, which
    // clears a title shown earlier.
    const AString title =
        fDlg->fDocNo < 0 ? AString() : gTheAppObject->getDataManager()->getDocTitle(fDlg->fDocNo);
    // The title keeps its inline style codes here because the renderer reads them, whereas the
    // window's docTitle() strips them for the request and the summary.
    const AString model = "/3" + title;
    ARendererLayer* layer = fDocTitleView->getRendererLayer();
    if (ARenderer* renderer = layer ? layer->getRenderer() : nullptr) {
        renderer->setModelFromText(model.text(), nullptr);
        renderer->redraw(7, false);
    }
}

void VousANous_Anomalie::collectFields()
{
    // Only the description goes back to the window. The document was fixed when the window was
    // opened and cannot be edited here.
    if (fDlg)
        fDlg->setComment(fDescriptionEdit->getText().text());
}

// ---- the suggestion page ------------------------------------------------------------

void VousANous_Suggerer::attachItems()
{
    ALocalCluster::attachItems();
    fSuggestionEdit = editBox(*this, kSuggestionBox, __LINE__);
    fDlg = dialogOf(*this, __LINE__);
    fDlg->fSuggerer = this;
}

void VousANous_Suggerer::installActions()
{
    ALocalCluster::installActions();
    bindItems(*this, {kSuggestionBox});
}

int16_t VousANous_Suggerer::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kSuggestionBox)
        return kPageStatusEnabled;
    return ALocalCluster::commandStatus(command, value);
}

ACommand* VousANous_Suggerer::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kSuggestionBox)
        return gNoChangeCommand;
    return ALocalCluster::doMenuCommand(command, value);
}

void VousANous_Suggerer::collectFields()
{
    // The suggestion is carried in the window's comment field, the same one the other forms use,
    // so the text builders need no separate value for it. Each collection overwrites what the
    // field held before.
    if (fDlg)
        fDlg->setComment(fSuggestionEdit->getText().text());
}
