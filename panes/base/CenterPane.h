// Panes that sit in the middle of their parent at their own size: the plain one, one
// that a mouse press sends back one step in the history, and the credits pane, whose
// press asks to quit.
#pragma once

#include "panes/base/VQPane.h"

class CenterPane : public VQPane
{
    VQ_DECLARE_CLASS(CenterPane)
public:
    CenterPane() = default;
    CenterPane(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}
    void attachItems() override;
};

class GoAwayPane : public CenterPane
{
    VQ_DECLARE_CLASS(GoAwayPane)
public:
    GoAwayPane() = default;
    GoAwayPane(AComponent* parent, int16_t id, const AResizeRect& frame) : CenterPane(parent, id, frame) {}
    ACommand* doMouseDown(ALocatedPoint& event) override;
};

class CredPane : public CenterPane
{
    VQ_DECLARE_CLASS(CredPane)
public:
    CredPane() = default;
    CredPane(AComponent* parent, int16_t id, const AResizeRect& frame) : CenterPane(parent, id, frame) {}
    void attachItems() override;
    ACommand* doMouseDown(ALocatedPoint& event) override;
    void refresh() override {}
};
