#include "panes/base/TextPane.h"

#include "app/data/windows/captioncontrol.h"
#include "base/errors/berror.h"
#include "framework/controls/fcontrol.h"

namespace {
const char kTextPaneUnit[] = "TextPane";
} // namespace

VQ_IMPLEMENT_CLASS(TextPane, SearchPane, "TextPane", 0)
VQ_IMPLEMENT_CLASS(FindDialog, AWindow, "FindDialog", 0)

SearchPane* FindDialog::searchPane()
{
    return checkAlloc(objectCast<SearchPane>(findAncestor(SearchPane::staticClassInfo())), kTextPaneUnit,
                      __LINE__);
}

void FindDialog::attachItems()
{
    AWindow::attachItems();
    fEditBox = checkAlloc(objectCast<AEditBox>(getItem(kEditBox)), kTextPaneUnit, __LINE__);
    fEditBox->setText(searchPane()->getFindText());
    fEditBox->setFilter(checkAlloc(new ACaptionControl(fEditBox), kTextPaneUnit, __LINE__));
}

void FindDialog::installActions()
{
    AWindow::installActions();
    for (int16_t id : {kEditBox, kPreviousButton, kNextButton})
        addAction(id, this, id, nullptr);
}

int16_t FindDialog::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kEditBox || command == kPreviousButton || command == kNextButton)
        return 1;
    return AWindow::commandStatus(command, value);
}

ACommand* FindDialog::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kEditBox || command == kNextButton || command == kPreviousButton) {
        SearchPane* pane = searchPane();
        // The word is read at every press: the reader may change it between two.
        pane->setFindText(fEditBox->getText().text());
        return command == kPreviousButton ? pane->findPrevious() : pane->findNext();
    }
    return AWindow::doMenuCommand(command, value);
}

ACommand* FindDialog::tryClose()
{
    if (!canClose(1))
        return gNoChangeCommand;
    searchPane()->forgetFindDialog();
    return close();
}
