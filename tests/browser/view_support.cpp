/*
 * Puts browser views in front of a recording engine and turns the events they send into lines of
 * text that tests can compare. A view from makeView carries a LineListener, which passes an
 * incoming event to describe and appends the line to the fixture's events; take hands the lines
 * over and empties the list. SetUp goes from the base fixture to the browser, the window and the
 * page folder, and TearDown resets the hooks first and stops the browser last.
 */
#include "view_support.h"

#include <utility>

#include "framework/windows/fwindow.h"
#include "platform/browser/browser_prefs.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"

namespace brtest {

std::string describe(AMozillaEvent* event)
{
    // A std::string cannot be built from null, so an event without a name gives an empty word.
    std::string name = event->fName.text() ? event->fName.text() : "";
    if (auto* e = objectCast<AMozillaUpdateUrlEvent>(event))
        return name + " " + e->fUrl.text() + " " + std::to_string(e->fFromLoad);
    if (auto* e = objectCast<AMozillaUpdateTitleEvent>(event))
        return name + " " + e->fTitle.text();
    if (auto* e = objectCast<AMozillaUpdateProgressEvent>(event))
        return name + " " + std::to_string(e->fProgress) + "/" + std::to_string(e->fProgressMax);
    if (auto* e = objectCast<AMozillaStatusChangedEvent>(event))
        return name + " " + e->fStatus.text();
    if (auto* e = objectCast<AMozillaObserveEvent>(event))
        return name + " " + e->fTopic.text() + " " + e->fData.text();
    return name;
}

int16_t LineListener::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    fLastView = view;
    if (auto* observe = objectCast<AMozillaObserveEvent>(event)) {
        fObserveSender = observe->fSender;
        fObserveOrigin = observe->fOrigin.text();
    }
    // Without a view, the address and title seen last stay as they were.
    if (view) {
        fUrlSeen = view->getUrl().text() ? view->getUrl().text() : "";
        fTitleSeen = view->getTitle().text() ? view->getTitle().text() : "";
    }
    if (fLines)
        fLines->push_back(fTag + describe(event));
    return fAnswer;
}

void BrowserViewTest::SetUp()
{
    WindowAppTest::SetUp();
    ASSERT_TRUE(start());
    VqBrowserStart();
    openWindow(ARect(100, 100, 700, 500), "Fenetre");
    // The tests' pages stand for the reader's own, as the disc's data folder's are.
    std::string folder;
    ASSERT_TRUE(VqWindowsPathOf(std::string(VQ_TEST_DATA) + "/browser", &folder));
    ASSERT_TRUE(VqPageSchemeAddInstalledFolder(folder));
}

void BrowserViewTest::TearDown()
{
    // These settings belong to no object of the fixture, so the next test would inherit them if
    // they stayed.
    VqRecordingBrowserView::withoutFaces({});
    setMozillaObserverServiceHook(nullptr);
    setMozillaPagePolicy(nullptr);
    VqPageSchemeForgetInstalledFolders();
    WindowAppTest::TearDown();
    VqBrowserStop();
}

AMozillaView* BrowserViewTest::makeView(const ARect& frame, int16_t answer)
{
    auto* view = initObject(new AMozillaView(window, 0, AResizeRect(frame)));
    // The listener keeps a pointer to the fixture's events.
    view->addEventListener(new LineListener(&events, answer), "AllEvent");
    view->show();
    drain();
    return view;
}

VqRecordingBrowserView* BrowserViewTest::engineOf(AMozillaView* view)
{
    // The cast is unchecked: it holds only while the engine is the recording one.
    return static_cast<VqRecordingBrowserView*>(view->getBrowser());
}

std::string BrowserViewTest::pageUrl(const char* name)
{
    std::string windowsPath;
    EXPECT_TRUE(VqWindowsPathOf(std::string(VQ_TEST_DATA) + "/browser/" + name, &windowsPath));
    for (char& c : windowsPath)
        if (c == '\\')
            c = '/';
    return "File:///" + windowsPath;
}

std::vector<std::string> BrowserViewTest::take()
{
    return std::exchange(events, {});
}

} // namespace brtest
