/*
 * Makes the window that the engine requests for a page and hands back its chrome. A request enters
 * at CreateChromeWindow and goes on to createWindow, which offers it to the feature's callback and
 * builds the default window when that yields no view. The default path normalises the chrome flags
 * first, because both the frame style and the layout are chosen from the completed flags. The
 * finished view then leads back to the chrome, which the engine receives with its own reference.
 */
#include "browser/jqMozillaWindowCreator.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "browser/jqMozillaCallBacks.h"
#include "browser/jqMozillaChrome.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaPane.h"
#include "browser/jqMozillaView.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fdisplay.h"
#include "framework/windows/fwindow.h"

#include <exception>

namespace {

// Allocation checks of the window creation name the feature's unit, as its other engine
// objects do.

constexpr uint16_t kStyleModal = 0x0001;
constexpr uint16_t kStyleCaption = 0x0004;
constexpr uint16_t kStyleSizing = 0x0010;
constexpr uint16_t kStyleClosable = 0x0800;
constexpr uint16_t kStyleTopLevel = 0x1000;

// Item ids looked up once the AAppMozillaPane component is loaded; they must match the ids used
// there, or the lookups find nothing.
constexpr int16_t kPaneItem = 900;
constexpr int16_t kToolbarGroup = 910;
constexpr int16_t kViewGroup = 911;
constexpr int16_t kStatusGroup = 912;

constexpr int32_t kWidth = 790;
constexpr int32_t kHeight = 400;
constexpr int32_t kChromeSize = 10;
constexpr int32_t kMinimumWidth = 200;
constexpr int32_t kMinimumHeight = 200;
constexpr int32_t kGrowBoxSize = 16;
// The system's default position, in the frame's modular arithmetic.
constexpr int32_t kUseDefault = static_cast<int32_t>(0x80000000u);

constexpr uint16_t kFromSameEdge = 0x1030;
constexpr uint16_t kFromOtherEdge = 0x1020;

// Adds in unsigned arithmetic, so a sum past the signed range wraps instead of being undefined.
// From kUseDefault, a width of 790 gives 0x80000316.
int32_t plus(int32_t base, int32_t size)
{
    return static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(size));
}

// The lookup goes through checkAlloc, so callers use the group without a null test of their own.
ADisplayComponent* groupOf(ADisplayComponent* pane, int16_t id)
{
    return checkAlloc(objectCast<ADisplayComponent>(pane->findById(id, false, nullptr)),
                      kJqMozillaFeatureUnit, __LINE__);
}

} // namespace

int32_t AMozillaWindowCreator::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IWINDOWCREATOR_IID);
}

uint32_t AMozillaWindowCreator::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

// The parent is not passed on: createWindow gets null for it. The result is cleared before any
// work, so every failure after that leaves the caller with null.
int32_t AMozillaWindowCreator::CreateChromeWindow(VqBrowserClient*, uint32_t chromeFlags,
                                                  VqBrowserClient** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    // The engine expects only a result code: nothing raised while the window is made may
    // pass through its call.
    AMozillaView* view = nullptr;
    try {
        view = createWindow(nullptr, chromeFlags);
    } catch (const std::exception& error) {
        errorStream(5) << "CreateChromeWindow failed: " << error.what() << "\n";
        return NS_ERROR_FAILURE;
    } catch (...) {
        errorStream(5) << "CreateChromeWindow failed"
                       << "\n";
        return NS_ERROR_FAILURE;
    }
    jqMozillaBrowserChrome* chrome = view ? view->getChrome() : nullptr;
    if (!chrome)
        return NS_ERROR_FAILURE;
    // This count belongs to the caller, who releases it.
    chrome->AddRef();
    *result = chrome;
    return NS_OK;
}

// A callback declines by returning null. It is told of the view through viewCreated in either
// case, so it also hears of default windows.
AMozillaView* AMozillaWindowCreator::createWindow(AMozillaView* parent, uint32_t flags)
{
    AMozillaWindowCreatorCallBack* callBack = fFeature ? fFeature->fWindowCreatorCallBack : nullptr;
    AMozillaView* view = callBack ? callBack->createView(parent, flags) : nullptr;
    if (!view)
        view = createDefaultWindow(parent, flags);
    if (callBack && view)
        callBack->viewCreated(view);
    return view;
}

uint32_t AMozillaWindowCreator::normalizeFlags(uint32_t flags)
{
    // Compared as a whole value, so this test has to come before any bit is added to the flags.
    if (flags == kVqChromeDefault)
        flags = kVqChromeCloseBox | kVqChromeResize | kVqChromeToolbar | kVqChromeStatusbar;
    // styleFor looks at the modal bit only inside its dialog branch; without this a modal request
    // would get a plain captioned frame.
    if (flags & kVqChromeModal)
        flags |= kVqChromeOpenAsDialog;
    return flags;
}

// Expects normalised flags. The default request becomes 0x0010 | 0x0004 | 0x0800 = 0x0814, or
// 0x1814 when fTopLevel is set. A dialog gets a caption only if the title bar flag asks for it,
// while other windows always have one.
uint16_t AMozillaWindowCreator::styleFor(uint32_t flags) const
{
    uint16_t style = fTopLevel ? kStyleTopLevel : 0;
    const bool resizable = (flags & kVqChromeResize) != 0;
    if (flags & kVqChromeOpenAsDialog) {
        style |= (flags & kVqChromeModal) ? kStyleModal : kStyleTopLevel;
        if (flags & kVqChromeTitlebar)
            style |= kStyleCaption;
        if (resizable)
            style |= kStyleSizing;
    } else {
        style |= resizable ? (kStyleSizing | kStyleCaption) : kStyleCaption;
    }
    if (flags & kVqChromeCloseBox)
        style |= kStyleClosable;
    return style;
}

AMozillaView* AMozillaWindowCreator::createDefaultWindow(AMozillaView*, uint32_t flags)
{
    // The callback saw the flags as the engine sent them; from here on only the normalised ones
    // count.
    flags = normalizeFlags(flags);
    const uint16_t style = styleFor(flags);
    const bool asChrome = (flags & kVqChromeOpenAsChrome) != 0;
    AString title;
    if ((flags & kVqChromeOpenAsDialog) && gApp)
        title = gApp->getAppTitle();

    const int32_t width = asChrome ? kChromeSize : kWidth;
    const int32_t height = asChrome ? kChromeSize : kHeight;
    const ARect frame(kUseDefault, kUseDefault, plus(kUseDefault, width), plus(kUseDefault, height));
    auto* window =
        checkAlloc(new AWindow(gApp, 0, AResizeRect(frame), title.text(), "", style, 0, 0, 0, 0, 0),
                   kJqMozillaFeatureUnit, __LINE__);
    window->setAttributes("#env:1#background:170,170,170");
    initObject(window);

    // Has to precede the lookups below, since it brings in the pane and its groups.
    loadComponent(window, "AAppMozillaPane", 1);
    auto* pane = checkAlloc(objectCast<ABrowserPane>(window->findById(kPaneItem, false, nullptr)),
                            kJqMozillaFeatureUnit, __LINE__);
    AMozillaView* view = pane->getView();
    pane->show();
    window->layoutNow();

    const bool resizable = (style & kStyleSizing) != 0;
    if (resizable) {
        // Both axes run from -16 to 0, which makes a 16 by 16 box in the lower right corner.
        const AResizeRect corner(AResizeCoord(-kGrowBoxSize, kFromOtherEdge, 0),
                                 AResizeCoord(-kGrowBoxSize, kFromOtherEdge, 0),
                                 AResizeCoord(0, kFromSameEdge, 0), AResizeCoord(0, kFromSameEdge, 0));
        auto* growBox =
            checkAlloc(initObject(new AGrowBox(window, 0, corner)), kJqMozillaFeatureUnit, __LINE__);
        // Placed by the window's layout, following its edges.
        growBox->setResizeFrame(corner, true);
        growBox->show();
    }

    ADisplayComponent* toolbar = groupOf(pane, kToolbarGroup);
    ADisplayComponent* viewGroup = groupOf(pane, kViewGroup);
    ADisplayComponent* statusbar = groupOf(pane, kStatusGroup);
    // A local copy: changes to it take effect only through setResizeFrame below.
    AResizeRect viewFrame = viewGroup->getResizeFrame();
    // Grows by the height of each bar that stays, so the bars don't eat into the page's minimum.
    // With a toolbar of 30 and a status bar of 20 the limit is 250.
    int32_t minimumHeight = kMinimumHeight;
    bool changed = false;
    if (flags & kVqChromeToolbar) {
        minimumHeight += toolbar->getSize().v;
    } else {
        toolbar->setVisible(false);
        // Entry 1 is the top edge: at 0 the view takes over the hidden toolbar's room. Entry 3
        // does the same at the bottom for the status bar.
        viewFrame[1].fValue = 0;
        changed = true;
    }
    if (flags & kVqChromeStatusbar) {
        minimumHeight += statusbar->getSize().v;
    } else {
        statusbar->setVisible(false);
        viewFrame[3].fValue = 0;
        changed = true;
    }
    if (resizable)
        window->setSizeLimits(kMinimumWidth, minimumHeight, 0, 0);
    if (changed)
        viewGroup->setResizeFrame(viewFrame, true);
    // A second pass, as the bars' visibility and the view's frame may have changed since the
    // first.
    window->layoutNow();

    if (asChrome) {
        nsIWebBrowser* browser = nullptr;
        if (jqMozillaBrowserChrome* chrome = view->getChrome()) {
            chrome->GetWebBrowser(&browser);
            // The setup face carries a reference of its own, released apart from the browser's. A
            // browser left null simply yields no setup.
            if (nsIWebBrowserSetup* setup =
                    AMozillaGetInterface<nsIWebBrowserSetup>(browser, NS_IWEBBROWSERSETUP_IID)) {
                setup->SetProperty(nsIWebBrowserSetup::SETUP_IS_CHROME_WRAPPER, 1);
                setup->Release();
            }
            if (browser)
                browser->Release();
            chrome->SetChromeFlags(flags);
        }
    }
    return view;
}
