// The picture at the top dock's left end on the room screens and on the search screen
// with a left mode other than the search: the banner of the room or mode in force, a
// button that leads back into it; elsewhere a plain default picture.
#pragma once

#include <cstdint>

#include "panes/base/VQPane.h"

class AIconButton;
class AStaticImage;
class DockLCRPane;

class DockTopLeftImgPane : public VQPane
{
    VQ_DECLARE_CLASS(DockTopLeftImgPane)
public:
    enum : int16_t { kPaneId = 3106, kImage = 3107, kButton = 3108 };
    enum : int16_t { kDefaultPicture = 1101 };

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override { VQPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    // --- the pane interface ---
    void refresh() override { VQPane::refresh(); }
    bool isActive() override;
    void setVisible(int16_t visible) override;

    // Chooses the pictures from the current state; true when the button leads somewhere.
    bool updatePictures(bool shown);
    // The banner of a room (1 to 11) or of a left mode; 0 for a room without one.
    static int16_t roomPicture(int16_t room);
    static int16_t leftModePicture(int16_t mode);

    Frame1* fMainFrame = nullptr;      // not owned
    DockLCRPane* fDockFrame = nullptr; // not owned
    AStaticImage* fImage = nullptr;
    AIconButton* fButton = nullptr;

private:
    void showDefault();
    void setBanner(int16_t picture);
};
