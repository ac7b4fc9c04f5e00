// Texts and input between the engine and the system: the engine's texts are UTF-16, the
// system's Windows-1252, converted character for character by the code page's table both
// ways (a character the code page lacks becomes "?"); the page's key and mouse events
// become the framework's input records.
#pragma once

#include <string>

#include "base/strings/bstring.h"
#include "framework/windows/wxwins.h"
#include "platform/browser/browser_view.h"

extern AString JqMozillaEmptyString;

nsAString JqMozillaToUnicode(const AString& text);
// Up to the first zero unit.
AString JqMozillaFromUnicode(const nsAString& text);
// Null gives an empty text.
AString JqMozillaFromUnichars(const char16_t* text);

// The events are valid and kept by no one. Modifier bits are left unread, so a handler
// reads the keyboard when it asks.
AKeyEvent JqMozillaKeyEvent(nsIDOMKeyEvent* event);
// Client coordinates, with the key-state word: 8 for Control, 4 for Shift.
ALocatedPoint JqMozillaMouseEvent(nsIDOMMouseEvent* event);
