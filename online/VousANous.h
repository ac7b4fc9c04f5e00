// The reader's feedback window "De Vous à Nous": a welcome page that offers the kinds of
// remark fitting what the window was opened on (a document or a web page), and one form
// page per kind. A remark is sent to the online service as a form body, or printed as a
// short summary. The pages keep nothing of their own: what they hold goes into the
// window's fields when the remark is sent or printed.
#pragma once

#include "base/strings/bstring.h"
#include "framework/components/fitems.h"
#include "framework/windows/fwindow.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kVousANousUnit[] = "VousANous";

class AEditBox;
class ARendererView;
class VousANous_Accueil;
class VousANous_Ecart;
class VousANous_Annuaire;
class VousANous_Anomalie;
class VousANous_Suggerer;

// The page shown: the welcome page, then the four kinds of remark.
enum VousANousKind : int16_t {
    kVanAccueil = 0,
    kVanEcart = 1,    // a web site to set aside
    kVanAnnuaire = 2, // a web site proposed for the directory
    kVanAnomalie = 3, // an anomaly in a document
    kVanSuggerer = 4  // a subject for a new article
};

class VousANousDlg : public AWindow
{
    VQ_DECLARE_CLASS(VousANousDlg)
public:
    enum : int16_t {
        kCloseButton = 6206,
        kPrintButton = 6207,
        kSendButton = 6208,
        kBackButton = 6209,
        kPrintView = 6552,
        kFirstHolder = 6201 // the welcome page's; the kinds' follow
    };

    VousANousDlg() = default;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* handleKeyEvent(AKeyEvent& event) override;

    // The context: a document (its reference number taken from the document table), or a
    // web site (no document any more).
    void setDocument(int32_t docNumber);
    void setSiteInfo(const char* url, const char* title);
    // Carriage returns go; line feeds stay.
    void setComment(const char* text);
    void showCurrentPage() { showPage(fKind); }
    // Any kind outside the five shows no page.
    void showPage(int16_t kind);
    void collectPageFields();
    ACommand* back();
    ACommand* printSummary();
    // The form body of the remark of the page shown, handed to the application to post.
    ACommand* sendRemark();
    AString buildRemarkRequest();
    // The summary in the display markup, as it is printed.
    AString buildSummary();
    // The level as "1" to "3" (asNumber) or as its name; empty for any other level.
    AString getQualificationText(int16_t asNumber);

    AString getComment() const { return fComment; }
    AString getSiteUrl() const { return fSiteUrl; }
    AString getDocLabel() const { return fDocLabel; }
    AString getSiteTitle() const { return fSiteTitle; }

    int16_t fKind = kVanAccueil;
    int16_t fBackKind = -1;
    int32_t fDocNo = -1;
    AString fSiteUrl;
    AString fSiteTitle;
    AString fComment;
    int16_t fQualification = 0;
    AString fDocLabel;
    VousANous_Accueil* fAccueil = nullptr;
    VousANous_Ecart* fEcart = nullptr;
    VousANous_Annuaire* fAnnuaire = nullptr;
    VousANous_Anomalie* fAnomalie = nullptr;
    VousANous_Suggerer* fSuggerer = nullptr;
    ARendererView* fView = nullptr;

private:
    // The display title of the document, its inline style codes removed.
    AString docTitle();
};

// The welcome page: one button per kind, offered by the context.
class VousANous_Accueil : public ALocalCluster
{
    VQ_DECLARE_CLASS(VousANous_Accueil)
public:
    enum : int16_t {
        kEcartButton = 6211,
        kAnnuaireButton = 6212,
        kAnomalieButton = 6213,
        kSuggererButton = 6214
    };

    VousANous_Accueil() = default;
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    VousANousDlg* fDlg = nullptr;
};

// What the two site pages share: their address, title and comment boxes. Not a class of
// the registry: each page is registered as a local cluster of its own.
class VousANousSitePage : public ALocalCluster
{
public:
    void fillFields();
    void collectFields();

    VousANousDlg* fDlg = nullptr;
    AEditBox* fUrlEdit = nullptr;
    AEditBox* fTitleEdit = nullptr;
    AEditBox* fCommentEdit = nullptr;

protected:
    VousANousSitePage() = default;
    // Takes the three boxes from the first id on, then the dialog.
    void attachSiteItems(int16_t firstBox);
    void bindSiteItems(int16_t firstBox);
};

class VousANous_Ecart : public VousANousSitePage
{
    VQ_DECLARE_CLASS(VousANous_Ecart)
public:
    enum : int16_t { kUrlBox = 6221, kTitleBox = 6222, kCommentBox = 6223 };

    VousANous_Ecart() = default;
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
};

class VousANous_Annuaire : public VousANousSitePage
{
    VQ_DECLARE_CLASS(VousANous_Annuaire)
public:
    enum : int16_t {
        kUrlBox = 6231,
        kTitleBox = 6232,
        kCommentBox = 6233,
        kBeginnerButton = 6234,
        kIntermediateButton = 6235,
        kExpertButton = 6236
    };

    VousANous_Annuaire() = default;
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // Also hands the level over.
    void collectFields();

    int16_t fQualification = 0;
};

class VousANous_Anomalie : public ALocalCluster
{
    VQ_DECLARE_CLASS(VousANous_Anomalie)
public:
    enum : int16_t { kDescriptionBox = 6241, kDocTitleView = 6242 };

    VousANous_Anomalie() = default;
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void fillFields();
    void collectFields();

    VousANousDlg* fDlg = nullptr;
    ARendererView* fDocTitleView = nullptr;
    AEditBox* fDescriptionEdit = nullptr;
};

class VousANous_Suggerer : public ALocalCluster
{
    VQ_DECLARE_CLASS(VousANous_Suggerer)
public:
    enum : int16_t { kSuggestionBox = 6251 };

    VousANous_Suggerer() = default;
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void collectFields();

    VousANousDlg* fDlg = nullptr;
    AEditBox* fSuggestionEdit = nullptr;
};
