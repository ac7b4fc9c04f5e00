#include "panes/panesinstall.h"
#include "panes/framewindows.h"

#include "app/application/navigation/app_search_phonem.h"
#include "framework/components/classlink.h"
// The folders and notes windows.
#include "app/folders/dossier_window.h"
#include "app/notes/Postit.h"
#include "panes/notes/NotePane.h"

#include "browser/appmoz.h"
#include "panes/base/CenterPane.h"
#include "panes/base/TextPane.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/doc/DocMozillaPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/docks/DockRightPane.h"
#include "panes/docks/DockTopAtlasPane.h"
#include "panes/docks/DockTopFlashPane.h"
#include "panes/docks/DockTopHtmlPane.h"
#include "panes/docks/DockTopJqcfPane.h"
#include "panes/docks/DockTopLeftImgPane.h"
#include "panes/docks/DockTopPane.h"
#include "panes/folders/DossierPane.h"
#include "panes/lists/results/LROptionsDVDPane.h"
#include "panes/lists/results/LROptionsNetPane.h"
#include "panes/lists/results/LROptionsPane.h"
#include "panes/lists/sections/LRPane.h"
#include "panes/lists/trees/TreeListePane.h"
// The media windows and their panes.
#include "panes/media/MediaDCRPane.h"
#include "panes/media/MediaFlashPane.h"
#include "panes/media/MediaImagePane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaVideoPane.h"
#include "panes/media/MediaWin.h"
// The home screen.
#include "panes/home/AccueilHtmlPane.h"
#include "panes/home/AccueilPane.h"
#include "panes/home/DockLeftEphemeridePane.h"
#include "panes/home/DockTopAccueilPane.h"
#include "panes/home/EphemeridePane.h"
#include "panes/home/LREphemeride.h"
#include "panes/home/PhonemPane.h"
#include "panes/home/TopAccueilPane.h"
// The search forms.
#include "panes/search/DockLeftOngletPane.h"
#include "panes/search/DockLeftRechSIPane.h"
#include "panes/search/DockLeftSSPane.h"
#include "panes/search/DockTopLeftRechPane.h"
#include "panes/search/LR_DVD.h"
// The relation rows of the right dock.
#include "panes/rows/LR_DocLink.h"
#include "panes/rows/LR_Ensemble.h"
#include "panes/rows/LR_LinkNet.h"
#include "panes/rows/LR_Salle.h"
#include "panes/search/RechIndexPrec.h"
// The pop-ups of the main frame's tool bar, the type-ahead searches in lists.
#include "panes/lists/popups/toolmenu_source.h"
#include "panes/lists/typeahead/vqsearchinlist.h"
// The dictionary window.
#include "panes/dico/DicoPane.h"
// The glossary window.
#include "panes/atlas3d/atlad3d.h"
#include "panes/complweb/ComplWebPane.h"
#include "panes/glossary/GlossairePane.h"
#include "panes/panesobjects.h"
// The chronology.
#include "panes/chrono/ChronoPane.h"
#include "panes/chrono/DockTopChronoPane.h"
#include "panes/chrono/chrono_layer.h"
#include "panes/chrono/chrono_view.h"
// The A-to-Z search.
#include "panes/bottom/texttoolstrip.h"
#include "panes/lexicon/DockLeftRechAZPane.h"
#include "panes/lexicon/LR_RechAZ.h"
#include "panes/lexicon/Lexique.h"
#include "panes/stats/DocPxrPane.h"
#include "panes/stats/DockBottomPxrPane.h"
#include "panes/stats/DockLeftRechPXRPane.h"
#include "panes/stats/DockTopPxrPane.h"
#include "panes/stats/LR_TAVUNE.h"
// The chronology's left dock and the left docks' brace strips.
#include "panes/leftdocks/AccoladeResize.h"
#include "panes/leftdocks/ChronoMotsCle.h"
#include "panes/leftdocks/ChronoThemePrec.h"
#include "panes/leftdocks/DockLeftChronoMotsCle.h"
#include "panes/leftdocks/DockLeftChronoPane.h"
#include "panes/leftdocks/DockLeftChronoTheme.h"
#include "panes/leftdocks/LR_Chrono_Evemnt.h"
// The bottom dock and its strips.
#include "panes/bottom/DockBottomAtlasPane.h"
#include "panes/bottom/DockBottomChronoPane.h"
#include "panes/bottom/DockBottomFlashPane.h"
#include "panes/bottom/DockBottomHtmlNetPane.h"
#include "panes/bottom/DockBottomHtmlPane.h"
// The browser-hosted document panes.
#include "panes/bottom/DockBottomJqcfPane.h"
#include "panes/bottom/DockBottomPane.h"
// The advanced search form.
#include "panes/search/DockLeftRechAVPane.h"
#include "panes/search/LR_DVDAV.h"
// The article's summary and media strip, the country chooser, the classification.
#include "app/frame/frame1_windows.h"
#include "panes/classif/ClassifMotsCle.h"
#include "panes/classif/ClassifTheme.h"
#include "panes/classif/DockLeftClassifPane.h"
#include "panes/classif/LR_ClassifDVD.h"
#include "panes/classif/classif_page.h"
#include "panes/country/PXRPays.h"
#include "panes/html/DockTopHtmlNetPane.h"
#include "panes/html/FlashPane.h"
#include "panes/html/HtmlPane.h"
#include "panes/rows/DockRightArtPane.h"
#include "panes/rows/LR_Frise.h"
#include "panes/rows/LR_Legende.h"
#include "panes/rows/LR_Sommaire.h"
#include "panes/rows/LR_Theme.h"
#include "panes/rows/MediaDockRightPane.h"
// The atlas room's left dock, its small map and its lists of places.
#include "panes/leftdocks/AtlasPrec.h"
#include "panes/leftdocks/DockLeftAtlasAllMap.h"
#include "panes/leftdocks/DockLeftAtlasCurrentMap.h"
#include "panes/leftdocks/DockLeftAtlasPane.h"
#include "panes/rows/LR_Atlas.h"
#include "panes/rows/LR_AtlasAllMap.h"
#include "panes/rows/LR_AtlasCurrentMap.h"
// The outlines with a search or filter field, the rooms' left dock, tree and list.
#include "panes/leftdocks/DockLeftSalleGI.h"
#include "panes/leftdocks/DockLeftSalleTMCPane.h"
#include "panes/leftdocks/LR_SalleDVD.h"
#include "panes/leftdocks/SalleGIPrec.h"
#include "panes/lists/trees/EditFilterTreeListePane.h"

void APanesInstall()
{
    // The classes register themselves in their units, which this brings into the program.
    linkClasses(
        {APane::staticClassInfo(), VQPane::staticClassInfo(), SearchPane::staticClassInfo(),
         RechPane::staticClassInfo(), TextPane::staticClassInfo(), FindDialog::staticClassInfo(),
         CenterPane::staticClassInfo(), GoAwayPane::staticClassInfo(), CredPane::staticClassInfo(),
         DockLCRPane::staticClassInfo(), DockTopPane::staticClassInfo(), DockLeftPane::staticClassInfo(),
         AppDockRightPane::staticClassInfo(), DockRightPane::staticClassInfo(),
         ADockLeftCmd::staticClassInfo(),
         // The top dock's header panes, the authors' pop-down and the top-left picture.
         DockTopJqcfPane::staticClassInfo(), APopDownCluster::staticClassInfo(),
         ADockTopHeaderPane::staticClassInfo(), DockTopAtlasPane::staticClassInfo(),
         DockTopFlashPane::staticClassInfo(), DockTopHtmlPane::staticClassInfo(),
         DockTopLeftImgPane::staticClassInfo(),
         // The article pane and the browser document container with its views.
         DocJqcfPane::staticClassInfo(), DocMozillaPane::staticClassInfo(),
         AMozillaTargetView::staticClassInfo(), AMozillaProtectedView::staticClassInfo(),
         // The list panes.
         ALayoutPane::staticClassInfo(), AClientPane::staticClassInfo(), ListPane::staticClassInfo(),
         ListEditPane::staticClassInfo(), ListEditFilterPane::staticClassInfo(), LRPane::staticClassInfo(),
         LRExtPane::staticClassInfo(), LRNbResPane::staticClassInfo(),
         // The media windows and their panes.
         MediaWin::staticClassInfo(), MediaPane::staticClassInfo(), MediaImagePane::staticClassInfo(),
         MediaVideoPane::staticClassInfo(), MediaFlashPane::staticClassInfo(),
         MediaDCRPane::staticClassInfo(), AMediaFlashPaneCmd::staticClassInfo(),
         // The home screen.
         AccueilPane::staticClassInfo(), TopAccueilPane::staticClassInfo(), EphemeridePane::staticClassInfo(),
         DockLeftEphemeridePane::staticClassInfo(), LREphemeride::staticClassInfo(),
         PhonemPane::staticClassInfo(), AccueilHtmlPane::staticClassInfo(),
         DockTopAccueilPane::staticClassInfo(), ComplWebPane::staticClassInfo(),
         ASavePageCmd::staticClassInfo(), ALoadUrlCmd::staticClassInfo(), AConnectToWebCmd::staticClassInfo(),
         // The link with the external atlas program.
         AAtlasCommand::staticClassInfo(), ARunAtlasCommand::staticClassInfo(),
         // The folders window's dialogs.
         VQDialog::staticClassInfo(), VQGetTextDialog::staticClassInfo(),
         // The folders and notes windows.
         DossierWin::staticClassInfo(), NotePane::staticClassInfo(),
         // The search forms.
         LROptionsDVDPane::staticClassInfo(), DockLeftSSPane::staticClassInfo(),
         DockTopLeftRechPane::staticClassInfo(), AExecSearchCmd::staticClassInfo(),
         DockLeftRechSIPane::staticClassInfo(), RechIndexPrec::staticClassInfo(), LR_DVD::staticClassInfo(),
         LR_DVD_VQ::staticClassInfo(), LR_DVD_FT::staticClassInfo(), DockLeftOngletPane::staticClassInfo(),
         // The type-ahead searches in lists.
         SearchInList::staticClassInfo(), AVQSearchInList::staticClassInfo(),
         AVQFilterSearchInList::staticClassInfo(),
         // The dictionary window.
         DicoPane::staticClassInfo(),
         // The glossary window.
         GlossairePane::staticClassInfo(),
         // The relation rows of the right dock.
         LR_DocLink::staticClassInfo(), LR_Salle::staticClassInfo(), LR_Ensemble::staticClassInfo(),
         LR_LinkNet::staticClassInfo(),
         // The chronology.
         ChronoPane::staticClassInfo(), DockTopChronoPane::staticClassInfo(), AChronoView::staticClassInfo(),
         AChronoScaleLayer::staticClassInfo(),
         // The A-to-Z search of the left dock.
         DockLeftRechAZPane::staticClassInfo(), LR_RechAZ::staticClassInfo(),
         // The lexicon pop-up.
         Lexique::staticClassInfo(), ExecSearchCmd::staticClassInfo(),
         // The country-statistics search of the left dock.
         DockLeftRechPXRPane::staticClassInfo(), ATavuneExecSearchCmd::staticClassInfo(),
         LR_TAVUNE::staticClassInfo(),
         // The country-statistics entry with its title line and tool bar.
         DocPxrPane::staticClassInfo(), DockTopPxrPane::staticClassInfo(),
         DockBottomPxrPane::staticClassInfo(), ATextToolStrip::staticClassInfo(),
         // The chronology's left dock and the left docks' brace strips.
         DockLeftChronoPane::staticClassInfo(), AChronoTabPane::staticClassInfo(),
         DockLeftChronoTheme::staticClassInfo(), DockLeftChronoMotsCle::staticClassInfo(),
         ChronoThemePrec::staticClassInfo(), ChronoMotsCle::staticClassInfo(),
         LR_Chrono_Evemnt::staticClassInfo(), AccoladeResize::staticClassInfo(),
         // The bottom dock and its strips.
         ABottomStrip::staticClassInfo(), DockBottomPane::staticClassInfo(),
         DockBottomJqcfPane::staticClassInfo(), DockBottomHtmlPane::staticClassInfo(),
         DockBottomAtlasPane::staticClassInfo(), DockBottomFlashPane::staticClassInfo(),
         DockBottomChronoPane::staticClassInfo(), DockBottomHtmlNetPane::staticClassInfo(),
         // The advanced search form.
         DockLeftRechAVPane::staticClassInfo(), AAVExecSearchCmd::staticClassInfo(),
         LR_DVDAV::staticClassInfo(),
         // The article's summary and media strip, the country chooser.
         LR_Sommaire::staticClassInfo(), LR_Frise::staticClassInfo(), PXRPaysDlg::staticClassInfo(),
         PXRPaysFlashPaneCmd::staticClassInfo(),
         // The classification's left dock.
         DockLeftClassifPane::staticClassInfo(), AClassifPage::staticClassInfo(),
         DockLeftClassifTheme::staticClassInfo(), DockLeftClassifMotsCle::staticClassInfo(),
         ClassifTheme::staticClassInfo(), LR_ClassifDVD::staticClassInfo(),
         LRFilterEditDVDPane::staticClassInfo(), ClassifMotsCle::staticClassInfo(),
         // The browser-hosted document panes.
         VQHtmlFlashPane::staticClassInfo(), VQFlashPane::staticClassInfo(), FlashPane::staticClassInfo(),
         AHtmlFlashPaneCmd::staticClassInfo(), APostFrameCmd::staticClassInfo(), HtmlPane::staticClassInfo(),
         HtmlNetPane::staticClassInfo(), DockTopHtmlNetPane::staticClassInfo(),
         // The outline lists.
         TreeListePane::staticClassInfo(), TreeListeLevelViewPane::staticClassInfo(),
         // The result lists with an options area.
         LROptionsPane::staticClassInfo(), LROptionsAfficherDVDPane::staticClassInfo(),
         LROptionsAfficherFilterEditDVDPane::staticClassInfo(), LROptionsNetPane::staticClassInfo(),
         // The right dock's article pane and its rows, with their twins of the media viewer.
         DockRightArtPane::staticClassInfo(), MediaDockRightArtPane::staticClassInfo(),
         MediaDockRightPane::staticClassInfo(), LR_Theme::staticClassInfo(), LR_Legende::staticClassInfo(),
         LR_DocLinkMedia::staticClassInfo(), LR_SalleMedia::staticClassInfo(),
         LR_ThemeMedia::staticClassInfo(), LR_LinkNetMedia::staticClassInfo(),
         LR_LegendeMedia::staticClassInfo(),
         // The atlas room's left dock, its small map and its lists of places.
         DockLeftAtlasPane::staticClassInfo(), DockLeftAtlasAllMap::staticClassInfo(),
         DockLeftAtlasCurrentMap::staticClassInfo(), AtlasPrec::staticClassInfo(),
         AAtlasPrecCmd::staticClassInfo(), LR_Atlas::staticClassInfo(), LR_AtlasAllMap::staticClassInfo(),
         LR_AtlasCurrentMap::staticClassInfo(),
         // The outlines with a search or filter field, the rooms' left dock, tree and list.
         EditSearchTreeListePane::staticClassInfo(), EditFilterTreeListePane::staticClassInfo(),
         DockLeftSallePane::staticClassInfo(), DockLeftSalleTMCPane::staticClassInfo(),
         DockLeftSalleGI::staticClassInfo(), SalleGIPrec::staticClassInfo(), LR_SalleDVD::staticClassInfo(),
         LR_SalleGIDVD::staticClassInfo()});
    // The sound-alike window offers the candidates of searches that found nothing.
    setPhonemChooser(PhonemPane::choose);
    // The main frame opens the folders window, and the post-its the notes window.
    setFolderWindowOpener(
        [](Frame1* frame, int32_t docNo, int16_t kind) { DossierWin::showFolderWindow(frame, docNo, kind); });
    setNoteWindowOpener(NotePane::showNoteWindow);
    // The tool bar's pop-ups of the main frame.
    installFramePopups();
    // The dictionary and author windows the frame opens.
    installFrameWindows();
    // The statistics search's country chooser the frame runs.
    setPxrCountryChooser(PXRPaysDlg::choose);
    // The glossary window the frame opens, given its words.
    installGlossairePane();
    // The label tables and the atlas link the application keeps.
    static APanesObjects objects;
    setPanesService(&objects);
}
