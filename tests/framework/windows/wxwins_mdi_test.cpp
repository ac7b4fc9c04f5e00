/*
 * Drives real Windows MDI windows to check that a client creates, arranges and destroys document
 * windows. The one test uses the client that AMdiClientNativeWindow::current() reports or, when
 * that is null, builds a TMdiClient on a bare component. It then makes a TMdiDoc, whose
 * createNativeWindow() supplies a TMdiChild, and follows the child's handle, class use count and
 * messages until that window is destroyed. The current client and its handle are static state, so
 * a client made here is deleted before its owner and the earlier handle is put back last.
 */
#include "framework/application/fappli.h"
#include "platform/testing/testing.h"
#include "platform/user/mdi.h"
#include "wxwins_support.h"

using fwtest::NativeTest;
using fwtest::TWin;

namespace {

class TClientOwner : public AComponent
{
public:
    TClientOwner() = default;
};

class TMdiClient : public AComponentHandler, public AMdiClientNativeWindow
{
public:
    explicit TMdiClient(AComponent* owner)
        : AComponentHandler(owner), AMdiClientNativeWindow(nullptr, 0xFF00, "", 0, ARect(0, 0, 0, 0), 0, 0)
    {
        // WS_BORDER is requested here, yet the test expects the finished window to lack it, so the
        // bit has to be dropped while the window is created.
        create("", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER, ARect(0, 0, 400, 300), 0, 1);
    }
    void dispatch(ANativeResult* result, ANativeMessage* message) override
    {
        AComponentHandler::dispatch(result, message);
    }
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    HWND hwnd() const { return AMdiClientNativeWindow::getHandle(); }
};

class TMdiChild : public AWindowHandler, public AMdiChildNativeWindow
{
public:
    TMdiChild(AWindow* window, const ARect& frame)
        : AWindowHandler(window), AMdiChildNativeWindow("", 0, frame, 0, 0)
    {
        create("child", WS_OVERLAPPEDWINDOW | WS_VISIBLE, frame, 0, 1);
    }
    void dispatch(ANativeResult* result, ANativeMessage* message) override
    {
        AWindowHandler::dispatch(result, message);
    }
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    HWND hwnd() const { return AMdiChildNativeWindow::getHandle(); }
};

// A document window whose native window is a TMdiChild.
class TMdiDoc : public AWindow
{
public:
    TMdiDoc(AComponent* parent, const ARect& frame)
        : AWindow(parent, 0, AResizeRect(frame), "", "", 0, 0, 0, 0, 0, 0), fNativeFrame(frame)
    {
    }
    ANativeWindow* createNativeWindow() override
    {
        // The test reads fNative straight after initObject(), so this must have run by the time
        // that call returns.
        fNative = new TMdiChild(this, fNativeFrame);
        return fNative;
    }
    ARect fNativeFrame;
    TMdiChild* fNative = nullptr;
};

} // namespace

// There is one MDI client at a time: the application's when it made one, else one made
// here for a component of its own.
TEST_F(NativeTest, AnMdiClientHoldsDocumentWindowsMadeThroughIt)
{
    AMdiClientNativeWindow* client = AMdiClientNativeWindow::current();
    TClientOwner* owner = nullptr;
    TMdiClient* own = nullptr;
    // Read before a TMdiClient can be made, because making one changes the value that the end of
    // the test restores.
    HWND previousHandle = ANativeHandler::mdiClientHandle();
    if (!client) {
        owner = initObject(new TClientOwner());
        own = new TMdiClient(owner);
        client = own;
        EXPECT_EQ(GetDlgCtrlID(own->hwnd()), 1);
        // Its messages reach its handler through the replaced procedure.
        EXPECT_EQ(componentOfWindow(own->hwnd()), owner);
    }
    HWND clientHandle = client->getHandle();
    ASSERT_TRUE(IsWindow(clientHandle));
    EXPECT_EQ(GetParent(clientHandle), app->getFrameWindow());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(clientHandle, GWL_STYLE)) & WS_BORDER, 0u);
    EXPECT_EQ(ANativeHandler::mdiClientHandle(), clientHandle);
    EXPECT_EQ(AMdiClientNativeWindow::current(), client);

    // Counted relative to the start, since an application that already has a client may also have
    // child windows of this class.
    const int32_t usesBefore = mdiChildWindowClass().getUseCount();
    auto* document = initObject(new TMdiDoc(app, ARect(10, 10, 130, 90)));
    TMdiChild* native = document->fNative;
    HWND child = native->hwnd();
    ASSERT_TRUE(IsWindow(child));
    EXPECT_EQ(GetParent(child), clientHandle);
    EXPECT_EQ(componentOfWindow(child), document);
    char name[32] = {0};
    GetClassNameA(child, name, sizeof name);
    EXPECT_STREQ(name, "JQ_MdiChildWindow");
    EXPECT_EQ(mdiChildWindowClass().getUseCount(), usesBefore + 1);

    struct Case
    {
        void (AMdiClientNativeWindow::*op)();
        UINT message;
    };
    const Case cases[] = {
        {&AMdiClientNativeWindow::tileChildren, WM_MDITILE},
        {&AMdiClientNativeWindow::cascadeChildren, WM_MDICASCADE},
        {&AMdiClientNativeWindow::arrangeIcons, WM_MDIICONARRANGE},
    };
    for (const Case& c : cases) {
        // A new log for each operation keeps the earlier arrange messages out of the count of one.
        vqtest::MessageLog log;
        (client->*c.op)();
        EXPECT_EQ(log.of(clientHandle, {c.message}).size(), 1u) << std::hex << c.message;
    }

    // Deleting the document object destroys its window through the client.
    {
        vqtest::MessageLog log;
        // Destroying just the native window, with the document still alive, lets the class count
        // be checked before deleteObject(). The handle was copied earlier for the same checks.
        document->destroyNativeWindow();
        EXPECT_FALSE(IsWindow(child));
        EXPECT_EQ(log.of(clientHandle, {WM_MDIDESTROY}).size(), 1u);
    }
    EXPECT_EQ(mdiChildWindowClass().getUseCount(), usesBefore);
    deleteObject(document);

    if (own) {
        // The handler was built on owner, so it goes first; its destruction must take the window
        // down and clear both static values.
        delete own;
        EXPECT_FALSE(IsWindow(clientHandle));
        EXPECT_EQ(AMdiClientNativeWindow::current(), nullptr);
        EXPECT_EQ(ANativeHandler::mdiClientHandle(), nullptr);
        deleteObject(owner);
        ANativeHandler::setMdiClientHandle(previousHandle);
    }
}
