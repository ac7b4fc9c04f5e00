// The windows the main frame opens that are the panes' classes, above the frame: the
// panes install this at start-up. Without it the frame opens none of them.
#pragma once

#include <cstdint>

class AString;
class AWindow;
class Frame1;

class AFrameWindows
{
public:
    virtual ~AFrameWindows() = default;
    // The dictionary window just made from its template: its word list, an empty field.
    virtual void prepareDictionary(AWindow* window) = 0;
    // The word (possibly empty) put into the field and looked up.
    virtual void showDictionaryWord(AWindow* window, const char* word) = 0;
    // The author window just made from its template, filled with that author's entry; the
    // reader came from that document.
    virtual void showAuthor(AWindow* window, int32_t author, int32_t fromDoc) = 0;
};

// The installed windows, or null.
AFrameWindows* frameWindows();
// Null takes them away.
void setFrameWindows(AFrameWindows* windows);

// The country chooser the frame runs for the statistics search; the panes install it.
using APxrCountryChooser = void (*)(Frame1* frame, AString& result);
// Null takes it away; without one the result stays as it was.
void setPxrCountryChooser(APxrCountryChooser chooser);

// Gives the glossary window just made from its template its word list ("word:number"
// lines); the panes install it. Null takes it away; without one the frame opens no glossary.
using AGlossaryFeed = void (*)(AWindow* window, const char* words);
void setGlossaryFeed(AGlossaryFeed feed);
// Whether the program has the glossary window, whose feed the panes install.
bool hasGlossaryWindow();
