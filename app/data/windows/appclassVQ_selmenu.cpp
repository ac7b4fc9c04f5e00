#include "app/data/windows/appclassVQ_selmenu.h"
#include "app/data/records/appclassVQ.h"

#include "app/application/object/app.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstring.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"

#include <cstring>

namespace {

ASelectionMenuHandler::DictionaryOpener gDictionaryOpener = nullptr;

enum : int16_t {
    kDefinition = 0,
    kFindInText = 1,
    kSearchAll = 2,
    kCopy = 3,
};

constexpr uint32_t kLongestSearch = 128;

AComponent* copyTarget()
{
    AComponent* target = gApp ? gApp->getTarget() : nullptr;
    return target && target->canCopy() ? target : nullptr;
}

} // namespace

void ASelectionMenuHandler::setDictionaryOpener(DictionaryOpener opener)
{
    gDictionaryOpener = opener;
}

AString ASelectionMenuHandler::selectionText(const char* text)
{
    return AString(text ? text : "").replaceChars("\t\n\r", ' ', 0).trim(" ");
}

AString ASelectionMenuHandler::searchText(const AString& selection)
{
    if (selection.length() <= kLongestSearch)
        return selection;
    const char* text = selection.text();
    uint32_t length = kLongestSearch - 1;
    for (uint32_t i = length; i > 0; --i) {
        if (text[i - 1] == ' ') {
            length = i - 1;
            break;
        }
    }
    return AString(text, length);
}

void ASelectionMenuHandler::showSelectionMenu(APopupMenu* menu, const char* text)
{
    const AString selection = selectionText(text);

    menu->appendItem("D\xE9"
                     "finition");
    menu->enableItem(kDefinition, true);
    menu->appendItem("Rechercher dans le texte");
    menu->enableItem(kFindInText, fFindInText != 0);
    menu->appendItem("Rechercher dans l' Encyclop\xE9"
                     "die");
    menu->enableItem(kSearchAll, true);
    menu->appendItem("Copier");
    menu->enableItem(kCopy, copyTarget() != nullptr);

    switch (menu->popUpAtMouse(false)) {
    case kDefinition:
        if (gDictionaryOpener)
            gDictionaryOpener(selection.text());
        else if (gTheAppObject && gTheAppObject->fFrame)
            gTheAppObject->fFrame->showDictionary(selection.text());
        break;
    case kFindInText:
        if (gTheAppObject && gTheAppObject->fFrame)
            AComponent::doCommand(gTheAppObject->fFrame->findInText(selection.text()));
        break;
    case kSearchAll:
        if (gTheAppObject)
            gTheAppObject->searchAndShow(1, searchText(selection).text(), 0);
        break;
    case kCopy:
        // The item is greyed without a target that can copy, but the target may have
        // changed while the menu was up.
        if (AComponent* target = copyTarget())
            AComponent::doCommand(target->copy());
        break;
    default:
        break;
    }
}

ASelectionMenuHandler* TheApp::getSelectionMenuHandler(int16_t flag)
{
    // The first offers the search in the text, the second does not.
    ASelectionMenuHandler*& handler = fSelectionMenus[flag ? 0 : 1];
    if (!handler) {
        handler = checkAlloc(new ASelectionMenuHandler(), "app", __LINE__);
        handler->fFindInText = flag ? 1 : 0;
    }
    if (!handler)
        assertFailed(kAppclassVQUnit, __LINE__);
    return handler;
}
