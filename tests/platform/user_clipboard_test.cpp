// The clipboard: owners, formats, registered formats and rendering on demand.
#include "user_support.h"

#include "platform/kernel/kernel_memory.h"

#include <cstring>
#include <string>
#include <vector>

namespace vqtest {
namespace {

// Passes global memory blocks between windows through the clipboard and checks who owns them, how
// formats are listed and when promised data is made. A writer opens the clipboard, empties it,
// sets its data and closes it, in that order; emptying is what makes its window the owner. A block
// that SetClipboardData accepts belongs to the clipboard from then on, while a refused one stays
// with the test. What was set can outlive its window, so TearDown empties the clipboard.
class ClipboardTest : public UserTest
{
protected:
    void TearDown() override
    {
        // Opening fails if a test stopped with the clipboard still open; the second condition then
        // finds the window that holds it, so it is emptied and closed in that case too.
        if (OpenClipboard(nullptr) || GetOpenClipboardWindow()) {
            EmptyClipboard();
            CloseClipboard();
        }
        UserTest::TearDown();
    }
    // Copies exactly the bytes given and adds no terminator, which is why the text test appends
    // its own zero.
    static HGLOBAL block(const std::string& bytes)
    {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        return h;
    }
    static std::string contents(HGLOBAL h)
    {
        const char* p = static_cast<const char*>(GlobalLock(h));
        // The length is the size of the block, so zeros inside the data are kept and the
        // comparisons rely on a block having the size it was allocated with.
        std::string s(p, GlobalSize(h));
        GlobalUnlock(h);
        return s;
    }
};

TEST_F(ClipboardTest, TextAndPicturesGoThroughTheClipboard)
{
    HWND a = make(WS_OVERLAPPEDWINDOW);
    HWND b = make(WS_OVERLAPPEDWINDOW);
    std::string text("Bonjour \xe9t\xe9");
    text.push_back('\0');
    // A packed device-independent picture: the header and four pixels.
    std::string dib(40 + 16, '\0');
    // The header gives its own size of 40, a width and height of 2, one plane and 32 bits a pixel:
    // 2 * 2 * 4 = 16 bytes of pixels follow.
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 2;
    dib[12] = 1;
    dib[14] = 32;
    // Each pixel byte gets its own index, 40 to 55, so a shifted or shortened copy shows.
    for (int i = 40; i < 56; ++i)
        dib[static_cast<size_t>(i)] = static_cast<char>(i);

    ASSERT_TRUE(OpenClipboard(a));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL t = block(text);
    EXPECT_EQ(SetClipboardData(CF_TEXT, t), t);
    EXPECT_TRUE(SetClipboardData(CF_DIB, block(dib)));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), a);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    // Only what was set is on offer: the DIB does not bring CF_BITMAP with it, and the count stays
    // at two.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(CountClipboardFormats(), 2);

    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_FALSE(OpenClipboard(a)); // one at a time
    EXPECT_EQ(GetOpenClipboardWindow(), b);
    // Zero starts the listing, each format found leads to the next in the order they were set, and
    // zero ends it.
    EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), static_cast<UINT>(CF_DIB));
    EXPECT_EQ(EnumClipboardFormats(CF_DIB), 0u);
    HGLOBAL got = GetClipboardData(CF_TEXT);
    // The reader gets the clipboard's own handle, not a copy, and so must not free it.
    EXPECT_EQ(got, t);
    EXPECT_EQ(contents(got), text);
    EXPECT_EQ(contents(GetClipboardData(CF_DIB)), dib);
    // Taking the clipboard over tells the owner and frees what it held.
    MessageLog log;
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(log.of(a), (std::vector<UINT>{WM_DESTROYCLIPBOARD}));
    EXPECT_EQ(GlobalFlags(t), static_cast<UINT>(GMEM_INVALID_HANDLE));
    EXPECT_EQ(GetClipboardOwner(), b);
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();

    // Closed, the clipboard takes and gives nothing.
    HGLOBAL spare = block("x");
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, spare), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());
    // The closed clipboard refused the block, so it still belongs to the test.
    GlobalFree(spare);
}

TEST_F(ClipboardTest, RegisteredFormatsShareTheirNumberByName)
{
    UINT rtf = RegisterClipboardFormatA("Rich Text Format");
    // Registered formats are numbered from C000 up, clear of the predefined ones.
    EXPECT_GE(rtf, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA("RICH TEXT FORMAT"), rtf);
    char name[64];
    // The length leaves out the terminating zero, and the name keeps its first spelling although
    // it was asked for again in capitals.
    EXPECT_EQ(GetClipboardFormatNameA(rtf, name, sizeof name), 16);
    EXPECT_STREQ(name, "Rich Text Format");
    // A predefined format has no registered name, so the answer is 0.
    EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);
    HWND a = make(WS_OVERLAPPEDWINDOW);
    OpenClipboard(a);
    EmptyClipboard();
    SetClipboardData(rtf, block("{\\rtf1 x}"));
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(rtf));
}

TEST_F(ClipboardTest, PromisedFormatsAreRenderedWhenAskedFor)
{
    int renders = 0, renderAlls = 0;
    HWND owner = make(WS_OVERLAPPEDWINDOW, nullptr, RECT{0, 0, 100, 100}, "o",
                      [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
                          if (m == WM_RENDERFORMAT) {
                              ++renders;
                              // This runs while the reader has the clipboard open, so the owner
                              // sets the data without opening or emptying it; emptying would also
                              // drop the other promise.
                              SetClipboardData(static_cast<UINT>(wp), block("rendered"));
                              return 0;
                          }
                          if (m == WM_RENDERALLFORMATS) {
                              ++renderAlls;
                              // Answered without rendering anything, so the promise of CF_DIB is
                              // still unkept when the owner goes.
                              return 0;
                          }
                          return std::nullopt;
                      });
    HWND reader = make(WS_OVERLAPPEDWINDOW);
    OpenClipboard(owner);
    EmptyClipboard();
    // A null handle is a promise: the format is listed as available at once, and the owner is
    // asked for the data when someone reads it.
    SetClipboardData(CF_TEXT, nullptr);
    SetClipboardData(CF_DIB, nullptr);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    OpenClipboard(reader);
    HGLOBAL h = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(h);
    EXPECT_EQ(contents(h), "rendered");
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(GetClipboardData(CF_TEXT), h); // once rendered, kept
    EXPECT_EQ(renders, 1);
    CloseClipboard();
    // The owner going away renders what it still promised; what it does not is dropped.
    DestroyWindow(owner);
    EXPECT_EQ(renderAlls, 1);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // The text remains without an owner, since its block belongs to the clipboard and not to the
    // window that rendered it.
    EXPECT_EQ(GetClipboardOwner(), nullptr);
}

} // namespace
} // namespace vqtest
