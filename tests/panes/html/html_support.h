// The application started on the sample with its browser engine, whose views record
// what they are asked on the headless display: the browser-hosted document panes in its
// main frame, states pushed as the navigation pushes them, and the written pages read
// back through xmllint.
#pragma once

#include <string>
#include <vector>

#include "app/net_access_support.h"
#include "panes/panes_support.h"
#include "platform/browser/browser_view_recording.h"

class AMozillaView;

namespace htmltest {

using FakeNetAccess = apptest::FakeNetAccess;

class BrowserPaneTest : public panestest::SampleAppTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The keyed texts the sample gains for these tests.
    virtual std::string extraStrings() const;

    static VqRecordingBrowserView* engineOf(AMozillaView* view);
    // What the view's engine was asked since the last call.
    static std::vector<std::string> takeCalls(AMozillaView* view);
    // A state of that screen mode, document kind, document and room, with the text of a
    // page command, pushed and shown.
    AppState* pushRoomState(int16_t screenMode, int16_t docKind, int32_t doc, int16_t room,
                            const char* fsValue);
    // The rooms' data folder of the installed sample, as a Linux path.
    std::string roomsFolder() const;
    // A Windows path or a "File:///" address of the program as a Linux path.
    static std::string linuxPath(const std::string& path);
    // The result of an XPath expression over a page read as HTML by xmllint.
    static std::string xpath(const std::string& file, const std::string& expression);
    // The call that gives a running player a page, with the page's bytes it hands along
    // checked against the page's file (a test failure when they differ) and left out.
    static std::string withPageBytesChecked(const std::string& call, const std::string& pagePath);
    // The same call after that, with the movie's address and bytes it hands along checked
    // against the address given and the movie's file (a Linux path), and left out.
    static std::string withMovieBytesChecked(const std::string& call, const std::string& address,
                                             const std::string& movieFile);
};

// The first quoted literal of a script address from that offset, its "\xNN" escapes
// decoded.
std::string quotedLiteral(const std::string& call, size_t from);

} // namespace htmltest
