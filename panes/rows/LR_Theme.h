// The themes row of the right dock: the themes of the current article as an outline, one
// group per theme with the theme's documents under it; a document line opens it.
#pragma once

#include <cstdint>

#include "app/lists/sfeeders_concrete.h"
#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "panes/lists/sections/LRPane.h"
#include "panes/rows/mediarows.h"

class ALRThemeTreeLiner;

// The outline text's items as lines: -k is group k's label line, any other item a
// document line under it.
class ALRThemeFeeder : public ATextFeeder
{
public:
    ALRThemeFeeder(const char* text, const char* separators) : ATextFeeder(text, separators) {}
    ~ALRThemeFeeder() override;

    // Takes the map of group number -> owned AString "label#-1".
    void setGroupLabels(ALongMap* labels);
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    ALongMap* fGroupLabels = nullptr; // owned, with its texts
};

class LR_Theme : public LRExtPane
{
    VQ_DECLARE_CLASS(LR_Theme)
public:
    static constexpr int16_t kHeaderPicture = 1505;
    // Field "GLB:THMEXT" of the article entries.
    static constexpr int16_t kArticles = 1;
    static constexpr int16_t kThemeField = 7;

    LR_Theme();

    // Only inside the main frame.
    void attachToParent() override;
    void detachFromParent() override;
    void refresh() override;
    // The themes of article entry N; below 0 the list shows nothing.
    void setDocument(int32_t entry) override;

    // The outline text of a theme text: "-1,d1,d2,-2,..." with the labels into the map.
    static AString outlineText(const char* themes, ALongMap& labels);
    // The documents of a theme reference "list:entry" of the stored lists; "" for -1.
    static AString storedListText(const char* reference);

    ALRThemeTreeLiner* fTreeLiner = nullptr; // one reference, the list's source
};

class LR_ThemeMedia : public AMediaDocRow<LR_Theme>
{
    VQ_DECLARE_CLASS(LR_ThemeMedia)
};
