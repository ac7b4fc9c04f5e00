// The country chooser of the statistics-by-country search: a window over the clickable
// map of the countries, a movie of the rooms' "PXR" folder shown through a page written
// into the program's temporary folder. A click on a country writes its number into the
// caller's string and closes the window; "Annuler" closes it and leaves the string.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "browser/appmoz.h"
#include "browser/jqMozillaEvents.h"
#include "framework/windows/fwindow.h"

class ALink;
class AMozillaView;
class Frame1;
class PXRPaysListener;

class PXRPaysDlg : public AWindow
{
    VQ_DECLARE_CLASS(PXRPaysDlg)
public:
    enum : int16_t { kCancelButton = 6601, kView = 6630 };
    // The link kind that names a country.
    static constexpr int16_t kCountryLink = 12;

    PXRPaysDlg() = default;
    ~PXRPaysDlg() override;
    void destroy() override;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // The view's changes need nothing of the dialog.
    void update(AComponent*, AChangeSet&) override {}
    // Every way out removes the page's files and ends the wait.
    ACommand* close() override;
    // "Annuler": the close above; answers its command (the window's delete, when it is
    // deleted on close).
    ACommand* closeCommand();
    // Escape closes it as "Annuler" does.
    ACommand* handleKeyEvent(AKeyEvent& event) override;

    void setResultText(AString* result) { fResult = result; }
    // Writes the page of the movie, copies its data file beside it and loads it.
    void loadPage();
    // A country link: its number becomes the result and the dialog closes.
    void chooseCountry(const ALink& link);
    void removePageFiles();
    // Whether a notification comes from the page this dialog loaded, in its own view.
    bool isOwnNotification(const AMozillaView* sender, const char* origin) const;

    // The chooser as the main frame runs it: a new dialog, the wait, then the dialog goes.
    static void choose(Frame1* frame, AString& result);

    AString* fResult = nullptr; // the caller's
    AString fSwfPath;
    AString fPagePath;
    AMozillaView* fView = nullptr;        // the template's
    PXRPaysListener* fListener = nullptr; // held by the view
    // The data file copied beside the page, a plain name; empty when none was.
    AString fDataFile;
};

class PXRPaysListener : public AMozillaHandler
{
public:
    explicit PXRPaysListener(PXRPaysDlg* dialog) : fDialog(dialog) {}
    // "Observe" from the dialog's own page while the view is shown runs the notification;
    // "UpdateTitle" is taken and dropped.
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    PXRPaysDlg* fDialog; // cleared when the dialog goes
};

class PXRPaysFlashPaneCmd : public AMozillaFlashCmd
{
    VQ_DECLARE_CLASS(PXRPaysFlashPaneCmd)
public:
    PXRPaysFlashPaneCmd() : AMozillaFlashCmd(nullptr, AString(""), nullptr) {}
    PXRPaysFlashPaneCmd(AComponent* target, const AString& text, PXRPaysListener* listener)
        : AMozillaFlashCmd(target, text, listener)
    {
    }
    void* self() override { return this; }
    void doIt() override;
};
