// Hit navigators: move a renderer's view to the first, next, previous or last hit of a
// highlight set, and tell which of those moves can be made.
#pragma once

#include <cstdint>

#include "base/core/bref.h"

class ADocModel;
class AHiliteSet;
class ARenderer;
class AWordHilite;

class AHitNavigator
{
public:
    enum : uint16_t { kPrivateCopy = 0x0001, kFromSelection = 0x0020, kSelectHit = 0x0100 };

    AHitNavigator(ARenderer* renderer, uint16_t flags);
    virtual ~AHitNavigator();
    AHitNavigator(const AHitNavigator&) = delete;
    AHitNavigator& operator=(const AHitNavigator&) = delete;

    virtual AHiliteSet* getHiliteSet() = 0;
    // The renderer took a new model.
    virtual void reset();
    // A change code of the renderer's model.
    virtual void update(int32_t code);

    // 1 when a hit was shown.
    int16_t gotoFirst();
    int16_t gotoLast();
    int16_t gotoNext();
    int16_t gotoPrevious();
    bool hasFirst();
    bool hasLast();
    bool hasNext();
    bool hasPrevious();
    // With moves relative to the selection: the selection end; else -1.
    int32_t currentPosition();

    ARenderer* fRenderer;
    ADocModel* fModel = nullptr; // counted
    ARange fCurrent{0, 0};
    uint16_t fFlags;

protected:
    void refreshModel();
    void applyHiliteSet(AHiliteSet* set);

private:
    int32_t firstHitPosition();
    int32_t lastHitPosition();
    // The hit a next or previous move goes to, -1 for none.
    int32_t nextHitPosition() { return stepHitPosition(true); }
    int32_t previousHitPosition() { return stepHitPosition(false); }
    int32_t stepHitPosition(bool forward);
    // True when showing pos would move the view; above and below are the first and last
    // visible lines (null: not asked).
    bool isOutOfView(int32_t pos, const ARange* above, const ARange* below);
    bool canShow(int32_t pos);
    int16_t showHit(int32_t pos, int16_t revealFlags);
    ARange topItemRange();
    ARange bottomItemRange();
    bool isShown(ADocModel* model, int32_t pos);
};

// Walks the highlight set of the renderer's own model.
class AModelHitNavigator : public AHitNavigator
{
public:
    AModelHitNavigator(ARenderer* renderer, uint16_t flags);
    AHiliteSet* getHiliteSet() override;
};

// Walks the hits of a pane's query in a private copy of the model.
class AQueryHitNavigator : public AHitNavigator
{
public:
    AQueryHitNavigator(ARenderer* renderer, uint16_t flags) : AHitNavigator(renderer, flags) {}
    ~AQueryHitNavigator() override;

    AHiliteSet* getHiliteSet() override { return fHiliteSet; }
    void setWordHilite(AWordHilite* wordHilite);
    void setHiliteSet(AHiliteSet* set);

    AHiliteSet* fHiliteSet = nullptr; // owned
};
