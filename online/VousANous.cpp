/*
 * Runs the feedback window as one dialog whose pages take turns: showPage hides every holder,
 * reveals the chosen one, refills its form and moves the keyboard to it. The pages write
 * themselves into the window's page pointers when they attach, so each use here tests the pointer
 * first. fKind says which form is up and fBackKind where the back button leads, and the two
 * together decide whether print, send and back are enabled. Sending and printing both build their
 * text through methods that first collect the page's boxes.
 */
#include "online/VousANous.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "platform/user/user.h"

VQ_IMPLEMENT_CLASS(VousANousDlg, AWindow, "VousANousDlg", 0)

namespace {

constexpr int16_t kStatusEnabled = 1;
constexpr int16_t kStatusDisabled = 2;
// What the product's text panes give a new text object: no rule under the text, and its
// own display settings.
constexpr uint32_t kTextRuleFlag = 0x8;
constexpr uint16_t kTextSettings = 0x0040;

constexpr int16_t kButtons[] = {VousANousDlg::kCloseButton, VousANousDlg::kPrintButton,
                                VousANousDlg::kSendButton, VousANousDlg::kBackButton};

// The item that holds the page of a kind.
int16_t holderOf(int16_t kind)
{
    // Holder ids follow the order of the kinds: kVanAnomalie is 3, so its page sits in item 6201 +
    // 3 = 6204.
    return static_cast<int16_t>(VousANousDlg::kFirstHolder + kind);
}

TheApp& app()
{
    if (!gTheAppObject)
        assertFailed(kVousANousUnit, __LINE__);
    return *gTheAppObject;
}

} // namespace

void VousANousDlg::attachItems()
{
    AWindow::attachItems();
    if (auto* close = objectCast<ADisplayComponent>(getItem(kCloseButton)))
        close->setTransparent(true);
    // Start on the welcome page with nowhere to go back to, which keeps print, send and back
    // disabled until a form is shown.
    fKind = kVanAccueil;
    fBackKind = -1;
    AClusterItem* view = getItem(kPrintView);
    fView = checkAlloc(view ? objectCast<ARendererView>(view) : nullptr, kVousANousUnit, __LINE__);
    // The view is never shown: printSummary loads the summary into its renderer and prints from
    // there.
    fView->setVisible(false);
    AAppTextObject* text = checkAlloc(app().createTextObject(fView, nullptr, 0), kVousANousUnit, __LINE__);
    setFlagBits(text->fTextStyle.fFlags, kTextRuleFlag, 0);
    text->fSettings = static_cast<uint16_t>(text->fSettings | kTextSettings);
}

void VousANousDlg::installActions()
{
    AWindow::installActions();
    // The item id doubles as the command number, which is why the switches below can use the
    // button constants.
    for (int16_t id : kButtons)
        addAction(id, this, id, nullptr);
}

int16_t VousANousDlg::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kCloseButton:
        return kStatusEnabled;
    case kPrintButton:
    case kSendButton:
    case kBackButton:
        // The || binds before the ?:, so either condition disables all three buttons. On the
        // anomaly page fBackKind is 0 and fKind is 3, which enables them.
        return fBackKind <= -1 || fKind == kVanAccueil ? kStatusDisabled : kStatusEnabled;
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* VousANousDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kCloseButton:
        return close();
    case kPrintButton:
        return printSummary();
    case kSendButton:
        return sendRemark();
    case kBackButton:
        return back();
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

ACommand* VousANousDlg::handleKeyEvent(AKeyEvent& event)
{
    // The window has no close box and no cancel item: Escape does what its FERMER does.
    if (event.fDown != 0 && event.fKey == VK_ESCAPE)
        return doMenuCommand(kCloseButton, nullptr);
    return AWindow::handleKeyEvent(event);
}

void VousANousDlg::setDocument(int32_t docNumber)
{
    // The site fields are left alone: a number of 0 or more is what makes the welcome page offer
    // the anomaly form instead of the site forms.
    fDocNo = docNumber;
    TheApp& application = app();
    fDocLabel = application.getDataManager()->getDocLabel(docNumber, application.getVersionString().text());
    postChange(0);
}

void VousANousDlg::setSiteInfo(const char* url, const char* title)
{
    // The site pages also come through here when they hand over their boxes, so a collected site
    // remark stays without a document.
    fDocNo = -1;
    fSiteUrl = AString(url ? url : "");
    fSiteTitle = AString(title ? title : "");
    postChange(0);
}

void VousANousDlg::setComment(const char* text)
{
    fComment = AString(text ? text : "").removeChars("\r");
    postChange(0);
}

void VousANousDlg::showPage(int16_t kind)
{
    fKind = kind;
    // Reset first, so a kind outside the range leaves -1 and with it the disabled buttons.
    fBackKind = -1;
    for (int16_t page = kVanAccueil; page <= kVanSuggerer; ++page)
        if (auto* holder = objectCast<ADisplayComponent>(getItem(holderOf(page))))
            holder->setVisible(false);
    if (kind >= kVanAccueil && kind <= kVanSuggerer) {
        if (auto* holder = objectCast<ADisplayComponent>(getItem(holderOf(kind))))
            holder->setVisible(true);
        // Each form leads back to the welcome page only; there is no longer history.
        if (kind != kVanAccueil)
            fBackKind = kVanAccueil;
    }
    ALocalCluster* form = nullptr;
    switch (kind) {
    case kVanEcart:
        if (fEcart)
            fEcart->fillFields();
        form = fEcart;
        break;
    case kVanAnnuaire:
        if (fAnnuaire)
            fAnnuaire->fillFields();
        form = fAnnuaire;
        break;
    case kVanAnomalie:
        if (fAnomalie)
            fAnomalie->fillFields();
        form = fAnomalie;
        break;
    case kVanSuggerer:
        // This form shows nothing from the window, so it has no fields to refill.
        form = fSuggerer;
        break;
    default:
        break;
    }
    // The button that chose the page keeps no keys: the page's first box takes them, as a
    // window's first field does when it opens.
    if (AClusterItem* first = form ? form->firstFocusItem() : nullptr; first && first != form)
        first->becomeTarget(true);
    postChange(0);
}

void VousANousDlg::collectPageFields()
{
    // collectFields is not virtual: the call through fAnnuaire's own type is what reaches the
    // version that also hands over the level. The welcome page has nothing to collect.
    switch (fKind) {
    case kVanEcart:
        if (fEcart)
            fEcart->collectFields();
        break;
    case kVanAnnuaire:
        if (fAnnuaire)
            fAnnuaire->collectFields();
        break;
    case kVanAnomalie:
        if (fAnomalie)
            fAnomalie->collectFields();
        break;
    case kVanSuggerer:
        if (fSuggerer)
            fSuggerer->collectFields();
        break;
    default:
        break;
    }
}

ACommand* VousANousDlg::back()
{
    // The kind is passed by value, so showPage may reset fBackKind while it works.
    showPage(fBackKind);
    return gNoChangeCommand;
}

ACommand* VousANousDlg::printSummary()
{
    if (!fView)
        assertFailed(kVousANousUnit, __LINE__);
    const AString summary = buildSummary();
    ARendererLayer* layer = fView->getRendererLayer();
    if (ARenderer* renderer = layer ? layer->getRenderer() : nullptr) {
        renderer->setModelFromText(summary.text(), nullptr);
        renderer->redraw(7, false);
    }
    return fView->doPrint();
}

ACommand* VousANousDlg::sendRemark()
{
    const AString request = buildRemarkRequest();
    app().postRemark(request.text());
    return gNoChangeCommand;
}

AString VousANousDlg::getQualificationText(int16_t asNumber)
{
    // The literals are split after \xE9 because the letters "b" and "d" are hexadecimal digits and
    // would be read as part of the escape.
    static const char* const kLevelNames[] = {"D\xE9"
                                              "butant",
                                              "Interm\xE9"
                                              "diaire",
                                              "Expert"};
    if (fQualification < 0 || fQualification > 2)
        return AString();
    // Levels are stored from 0 and sent from 1: a stored 2 gives "3" as a number and "Expert" as a
    // name.
    if (asNumber)
        return AString(static_cast<long>(fQualification) + 1, "%ld");
    return AString(kLevelNames[fQualification]);
}

AString VousANousDlg::docTitle()
{
    // A negative number means no document, and the data manager is not asked.
    if (fDocNo < 0)
        return AString();
    return TheApp::stripStyleCodes(app().getDataManager()->getDocTitle(fDocNo).text());
}
