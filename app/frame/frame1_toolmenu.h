// The check the main frame makes of its tool bar pop-ups' texts as the data set gives them,
// declared apart so that any bytes can be tried against it.
#pragma once

// A pop-up's text as the base gives it: lines of a label, then "#" and a key either empty or
// of two numbers joined by ":" (a line without "#" is a label alone). Bytes turned over by a
// disk or a copy break it where they fall.
bool isToolMenuText(const char* text);
