// What the panes that lay out a document of the base share about its text object: the
// description's numbers, the reader's size and media preferences, the text-size steps, the
// highlighting switch, the margin rule, the steps through the hits and the notes.
#pragma once

#include <cstdint>

class AAppTextObject;
class ACommand;
class ADataFileSpec;
class AError;
class AHiliteSet;
class AIncludeReader;
class AOutlineModel;
class ATextFilter;
class ATextResolver;
class AVQLoSearchState;
class AComponent;
class AHitNavigator;
class ALeftPaneState;
class AVQSettingsFile;
class SearchPane;
class VQPane;

namespace doctext {

// The reader's preferences: text size and whether documents show their media.
constexpr int32_t kTextSizeSetting = 1001;
constexpr int32_t kMediaSetting = 1005;

// A keyed text of the description read as a number: 0 when absent.
int32_t descriptionNumber(const char* key);
// The substitute texts of the base's documents ("substituts.txt" among its resources:
// "text TAB substitute" a line), drawn after the texts they key; null when it has none.
ATextResolver* substituteTexts();
// The description's text-size limit: "FONT_DELTA_SIZE", 2 below 1.
int32_t maxSizeStep();
// The look of a laid-out document: margin, line spacing, drawn at once, laid out as a text.
void setUpDocumentText(AAppTextObject* text, int32_t margin);

// The highlight set of a saved search's words in a text read through that filter; null
// without a search or words. The unit names a failed allocation.
AHiliteSet* searchHighlights(AVQLoSearchState* search, const ATextFilter& filter, const char* unit);
// A document read as an outline with its inline tables ('#'); the include reader (may be
// null) must outlive the model. The highlight set is taken in every case: the model's once
// made, dropped when the read fails. A file that ends before the document's text is told
// as its data file's damage and reads as an empty text, or, with no one to tell (a
// temporary copy the disk refused), raises a file error that reaches the caller.
AOutlineModel* readOutline(const ADataFileSpec& file, AHiliteSet* hilites, AIncludeReader* includes,
                           const char* unit);
// Whether the error is readOutline's for a temporary copy of the text cut short.
bool isCutCopy(const AError& error);

// Applies the reader's preferences: the text-size step of preference 1001 and the outline
// collapsed without media unless the document is always shown expanded. The unit names
// the failure of a text object without a style sheet.
void applySettings(AAppTextObject* text, AVQSettingsFile* settings, int16_t& sizeStep, int16_t& withoutMedia,
                   const char* unit);
// One step of text size (0: back to the base sizes); a beep past the limit.
void changeTextSize(AAppTextObject* text, int16_t& sizeStep, int32_t maxStep, int16_t step);
// Draws the search words lit (off 0) or not.
void setHighlightHidden(AAppTextObject* text, int16_t off);
// The wider margin while the left dock is narrow (width modes 0 and 1).
void applyMargin(AAppTextObject* text, ALeftPaneState* left, int32_t margin, int32_t bigMargin);

// The navigator that placed the text on its first hit when it opened.
AHitNavigator* hitNavigator(AAppTextObject* text);
// The one the reader steps with: the pane's query navigator, which moves from the
// selection and selects each hit it shows; the text's own without it.
AHitNavigator* stepNavigator(AAppTextObject* text);
bool hasHit(int16_t hasHits, AHitNavigator* navigator, bool forward);
// Shows the previous or next hit of the navigator under a busy cursor and tells the pane
// and its frame; a beep when there is none.
ACommand* stepHit(int16_t hasHits, AHitNavigator* navigator, bool forward, AComponent* pane,
                  AComponent* frame);

// Scrolls the text to a place the model keeps (a post-it's anchor): a closed part above
// moves where it shows, and a place inside one shows at the part's title.
void scrollToKey(AAppTextObject* text, int32_t key);

// Binds the reader's post-its of a document of that kind to the text.
void showNotes(AAppTextObject* text, int32_t docNo, int16_t kind, SearchPane* pane);
// Cuts the notes' binding loose from a pane that goes.
void hideNotes(SearchPane* pane);

// A "G" link ("G", one separator, document[:start]): a media document opens in a media
// window; another document than the one shown opens as a new state of its display kind.
void openDocumentLink(VQPane* pane, const char* text);

} // namespace doctext
