// The article pane of the right dock: the rows about the current document (its summary,
// media strip, dossier, legend, linked documents, themes, online links and room) stacked
// by a layout box. Only the rows that have something for the document are shown; each can
// be folded to its header, and the open ones share the height.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/lists/sections/LRPane.h"
#include "panes/lists/sections/layout.h"

class ADocRecord;
class LR_DocLink;
class LR_Ensemble;
class LR_Frise;
class LR_Legende;
class LR_LinkNet;
class LR_Salle;
class LR_Sommaire;
class LR_Theme;
class MediaPane;

class DockRightArtPane : public ALayoutPane, public AArticleListsOwner
{
    VQ_DECLARE_CLASS(DockRightArtPane)
public:
    enum : int16_t {
        kEnsembleRow = 1420,
        kDocLinkRow = 1421,
        kThemeRow = 1422,
        kLinkNetRow = 1423,
        kRoomRow = 1424,
        kLegendRow = 1425,
        kSummaryRow = 1426,
        kFriezeRow = 1427
    };
    static constexpr int32_t kGap = 10;
    static constexpr int32_t kFriezeLength = 205;

    DockRightArtPane();

    void attachToParent() override;
    void attachItems() override;

    // --- the pane interface ---
    // Feeds the rows from the current document, then stacks those that have something.
    void refresh() override;
    // Active when the document has any relation or a summary.
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }
    void buildLayout() override;
    // A clicked line of a row that does not open it itself; nothing here.
    virtual void rowLinkClicked(ARenderer*) {}

    // Every other row shown for the document forgets its selection.
    void resetOtherRows(LRExtPane* row) override;

    // The rows in the order of the stack: summary, frieze, ensemble, legend, linked
    // documents, themes, online links, room; a row the pane does not hold is null.
    void stackedRows(LRExtPane* rows[8]) const;
    // Whether the row of that template item has something for the current document.
    bool showsRow(int16_t item);
    // The document of the state has a summary: flag 9 and a positive field 4.
    static bool hasSummary(int32_t doc);
    // The "EXT" field of the document's record cut at '#'; the item numbered index, or "".
    static AString extensionItem(const AString& extension, int32_t index);
    // The "EXT" text of the record's entry.
    static AString extensionText(const ADocRecord& record);
    // The extension's data file named as damaged, once.
    static void tellDamagedExtension(const ADocRecord& record);

    Frame1* fOwnerFrame = nullptr; // not owned
    LR_Sommaire* fSummaryRow = nullptr;
    LR_Frise* fFriezeRow = nullptr;
    LR_Ensemble* fEnsembleRow = nullptr;
    LR_Legende* fLegendRow = nullptr;
    LR_DocLink* fDocLinkRow = nullptr;
    LR_Theme* fThemeRow = nullptr;
    LR_LinkNet* fLinkNetRow = nullptr;
    LR_Salle* fRoomRow = nullptr;

protected:
    // The rows of the template; the media pane holds no summary and no frieze.
    void fetchRows(bool withArticleRows);
    // Hands the document-links, online-links and room rows their parts of "EXT".
    void feedListRows(const ADocRecord& record);
};

// The same pane in a media viewer: the state is the viewer's, there is no summary and no
// frieze, and a clicked line opens a media document in a media window.
class MediaDockRightArtPane : public DockRightArtPane
{
    VQ_DECLARE_CLASS(MediaDockRightArtPane)
public:
    void attachToParent() override;
    void attachItems() override;
    void refresh() override;
    AppState* getAppState() override;
    void rowLinkClicked(ARenderer* renderer) override;

    MediaPane* fMediaPane = nullptr; // not owned
};
