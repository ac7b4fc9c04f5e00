#include "app/data/windows/appclassVQ_windows.h"
#include "app/data/records/appclassVQ.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "document/views/glist.h"
#include "framework/components/classlink.h"

namespace {

constexpr int32_t kTextSheet = 2;
constexpr int32_t kListSheet = 3;
constexpr int16_t kArticles = 1;
// The text object's settings: no rule under the text and no ruled frame, as the word view
// of the sound-alike window.
constexpr uint16_t kTextSettingCleared = 0x0008;
constexpr uint16_t kTextSettings = 0x0040 | 0x4000;
constexpr int kListTextColor = 0;
constexpr uint32_t kWhite = 0x00FFFFFF;

} // namespace

VQ_IMPLEMENT_CLASS(PhonetiseurWin, AWindow, "PhonetiseurWin", 0)
VQ_IMPLEMENT_CLASS(AMediaView, AHotspotView, "AMediaView", 0)

void PhonetiseurWin::attachItems()
{
    AWindow::attachItems();
    fText = checkAlloc(objectCast<ARendererView>(getItem(kTextView)), kAppclassVQUnit, __LINE__);
    fList = checkAlloc(objectCast<ARendererView>(getItem(kListView)), kAppclassVQUnit, __LINE__);
    fText->setTransparent(true);
    TheApp* app = checkAlloc(gTheAppObject, kAppclassVQUnit, __LINE__);
    AAppTextObject* text = app->createTextObject(fText, nullptr, kTextSheet);
    text->fSettings = static_cast<uint16_t>((text->fSettings & ~kTextSettingCleared) | kTextSettings);
    AVQDataManager* manager = app->getDataManager();
    if (!manager || !manager->getDataSet(kArticles))
        assertFailed(kAppclassVQUnit, __LINE__);
    fList->addDependent(this);
    ALineList* list = app->createLineList(fList, 0, kListSheet);
    list->fColors[kListTextColor] = kWhite;
}

void PhonetiseurWin::installActions()
{
    AWindow::installActions();
    for (int16_t id : {kListView, kCommand2, kCommand3})
        addAction(id, this, id, nullptr);
}

int16_t PhonetiseurWin::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kListView || command == kCommand2 || command == kCommand3)
        return 1;
    return AWindow::commandStatus(command, value);
}

ACommand* PhonetiseurWin::doMenuCommand(int16_t command, AActionEvent* value)
{
    // The phonetic search itself runs in the sound-alike window; this form only answers.
    if (command == kWorks || command == kCommand2 || command == kCommand3)
        return gNoChangeCommand;
    return AWindow::doMenuCommand(command, value);
}

void AMediaView::printPage(const ARect& rect, int16_t page, int16_t draw)
{
    if (AViewLayer* layer = getLayer(0))
        layer->printPage(rect, page, draw);
}

void AProductClassesInstall()
{
    linkClasses({PhonetiseurWin::staticClassInfo(), AMediaView::staticClassInfo()});
}
