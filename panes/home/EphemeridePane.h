// The on-this-day box of the home screen: one event of today's date from the
// encyclopedia's on-this-day data, with its picture, the linked document's icon and title
// and its text; arrows step through the day's events, a click on the picture or the
// caption opens the linked document, and "en savoir plus" opens the on-this-day screen.
// The index of the event shown is the main frame's; the day index and the day's count of
// events travel in the application state.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/base/VQPane.h"

class AFieldList;
class AHotspotView;
class ARendererView;
class AStaticText;

class EphemeridePane : public VQPane
{
    VQ_DECLARE_CLASS(EphemeridePane)
public:
    enum : int16_t {
        kRelatedButton = 1271,
        kPreviousButton = 1272,
        kNextButton = 1273,
        kDateText = 1274,
        kTextView = 1275,
        kPictureView = 1276,
        kCaptionView = 1277
    };
    // The application-state keys of the day shown and of its count of events.
    enum : int32_t { kEphemerideDayInfo = 3000, kEphemerideCountInfo = 3001 };
    // The left pane state's text key of the document list the on-this-day list shows.
    enum : int16_t { kEphemerideListText = 3003 };
    // The data set of the on-this-day data: field 0 the days' events, field 1 their texts.
    static constexpr int16_t kDataSet = 10;

    EphemeridePane() = default;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override { VQPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;

    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }

    // Moves the frame's event index on by one among the day's events (to 0 at the first
    // call of a run and after the last event) and answers it.
    int16_t selectNextEvent(int16_t dayIndex);
    static AString makeDateTitle(int16_t day, int16_t monthIndex, int16_t year);
    void showEventPicture(int32_t pictureDocument);
    AString makeEventCaption();
    void openEventDocument();
    bool canShowPrevious();
    bool canShowNext();

    // Day index of a date: twelve slots of 31 days, whether or not the date exists.
    static int16_t dayIndexOf(int16_t day, int16_t month) { return int16_t((month - 1) * 31 + day - 1); }

    Frame1* fMainFrame = nullptr;
    ARendererView* fTextView = nullptr;
    ARendererView* fCaptionView = nullptr;
    AStaticText* fDateText = nullptr;
    AHotspotView* fPictureView = nullptr;

private:
    // Whether the loaded list holds the event asked for with its four numbers.
    static bool hasEvent(const AFieldList& list, int16_t event);
    // Whether the day's events can be read: where their data set is damaged the home
    // screen shows the date alone (told once) and the event's commands are off.
    static bool eventsReadable(bool tell = false);
    // Empties the text, picture and caption: the day shows its date alone.
    void clearEvent();
    void showDateAlone(int16_t day, int16_t month);
    // A damaged pictures' file was told.
    bool fPictureTold = false;
    // A new on-this-day state (screen mode 6) with the left dock shown, carrying the day.
    AppState* newEphemerideState(int16_t docKind);
};
