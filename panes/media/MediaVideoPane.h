// The video pane of the media viewer (template "MEDIAVIDEO"): plays the document's video in
// its movie viewer, fitted to the pane with the picture's proportions, and offers the media
// viewer pane the player's operations and their enable tests; it records the video and
// Director files for the projector.
#pragma once

#include <cstdint>

#include "panes/base/VQPane.h"

class AMovie;
class AMovieViewer;
class MediaPane;

class MediaVideoPane : public VQPane
{
    VQ_DECLARE_CLASS(MediaVideoPane)
public:
    enum : int16_t { kViewer = 6200 };
    // Posted on the movie when, playing, it leaves its start or reaches its end.
    static constexpr int32_t kPlaceChange = 21;

    MediaVideoPane() = default;
    MediaVideoPane(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}

    void attachToParent() override;
    void attachItems() override;
    void update(AComponent* source, AChangeSet& codes) override;
    bool sizeChanged(const APoint& size) override;
    ACommand* handleMouseDown(ALocatedPoint& event) override;

    // --- the pane interface ---
    void refresh() override;
    // Media kind 5 of the media viewer's state, outside the Director mode.
    bool isActive() override;
    AppState* getAppState() override;

    void showVideo(int32_t doc);
    void layoutViewer();
    static void placeViewer(ADisplayComponent* component, APoint size);

    // --- the player, for the media viewer pane ---
    ACommand* play();
    ACommand* pause();
    ACommand* stop();
    ACommand* rewind();
    ACommand* fastForward();
    bool canPlay();
    bool isPlaying();
    bool canRewind();
    bool canStop() { return canRewind(); }
    bool canFastForward();

    // A name from the data that may be joined to a data folder: no folder part, no "..",
    // no control byte.
    static bool isPlainFileName(const AString& name);

    MediaPane* fMediaPane = nullptr; // not owned
    AMovieViewer* fViewer = nullptr; // owned by the component tree
    int32_t fStepTime = 0;

private:
    AMovie* movie() const;
};
