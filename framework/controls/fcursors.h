// Mouse cursors: loaded once per id and kept by the application, and the scoped changers
// that show a cursor for the length of an operation (an id with the mouse captured, an
// animated busy cursor turned by the idle poll, the system hourglass).
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

class AApp;

class ACursor
{
public:
    // Ids from 0x7F00 up are the system's cursors; without an owner any other id shows the
    // arrow.
    ACursor(AApp* owner, int16_t id);
    virtual ~ACursor();
    ACursor(const ACursor&) = delete;
    ACursor& operator=(const ACursor&) = delete;

    void apply() const;
    int16_t show();
    void detachOwner() { fOwner = nullptr; }
    HCURSOR handle() const { return fHandle; }
    bool isSystem() const { return fSystem != 0; }

private:
    AApp* fOwner;
    int16_t fId;
    HCURSOR fHandle;
    int16_t fSystem;
};

void setArrowCursor();

class ACursorChanger
{
public:
    ACursorChanger(AApp* owner, int16_t id);
    virtual ~ACursorChanger();
    ACursorChanger(const ACursorChanger&) = delete;
    ACursorChanger& operator=(const ACursorChanger&) = delete;

    virtual void detachOwner() { fOwner = nullptr; }
    void setPreviousId(int16_t id) { fPreviousId = id; }

protected:
    int16_t fPreviousId = -4;
    AApp* fOwner;
    ACursor* fOwnCursor = nullptr;
};

// A busy cursor cycling through the cursor resources firstId .. firstId + count - 1.
class AAnimatedCursor : public ACursorChanger
{
public:
    AAnimatedCursor(AApp* owner, int16_t firstId, int16_t count);
    ~AAnimatedCursor() override;

    void detachOwner() override;
    void step();
    int16_t frame() const { return fFrame; }

private:
    int16_t fFirstId;
    int16_t fFrame = 0;
    int16_t fCount;
    AAnimatedCursor* fPrevious = nullptr;
};

// The system hourglass, at the level of cursor handles: the application's recorded
// cursor is left alone.
class AWaitCursor
{
public:
    AWaitCursor();
    virtual ~AWaitCursor();
    AWaitCursor(const AWaitCursor&) = delete;
    AWaitCursor& operator=(const AWaitCursor&) = delete;

private:
    HCURSOR fPrevious;
};
