// The native windows under a pop-down. The pop-down is drawn in its parent's window, whose
// painting never covers its child windows: while it shows, each native window it lies over
// (a scroll bar, a control) is cut where it lies, so that it is seen whole and takes the
// clicks there, and is given back its whole rectangle when the pop-down goes.
#pragma once

class ADisplayComponent;

// Cuts the pop-down's place out of the native windows it lies over, its own apart; again
// after a move gives back what it left and cuts where it now lies.
void coverNativeWindows(ADisplayComponent* popDown);
// Gives every window cut its whole rectangle back.
void uncoverNativeWindows();
// The pop-down the windows are cut for while it shows, else null.
ADisplayComponent* coveringPopDown();
