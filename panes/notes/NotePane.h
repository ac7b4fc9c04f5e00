// The notes window "Mes notes" (template "Note"): the documents that carry post-its on the
// left, which folds to a strip; on the right the current document's title, its post-its
// and the text of the current one. The reader edits and deletes post-its, goes to one in
// its document, and exports and imports ".not" files.
#pragma once

#include "base/files/bstream.h"
#include "framework/windows/fwindow.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kNotePaneUnit[] = "NotePane";

class AEditBox;
class AIconButton;
class AStaticImage;
class AStaticItem;
class ARendererView;
class APostitStore;
class VQPane;

class NotePane : public AWindow
{
    VQ_DECLARE_CLASS(NotePane)
public:
    enum : int16_t {
        kFoldButton = 6621,
        kUnfoldButton = 6631,
        kNoteList = 6622,
        kTitleLine = 6642,
        kDeleteButton = 6643,
        kDetailList = 6644,
        kTextBox = 6645,
        kCloseButton = 6646,
        kGotoButton = 6647,
        kLeftColumn = 6601,
        kListPanel = 6602,
        kListStrip = 6603,
        kNotePanel = 6604,
        kListBackground = 6650,
        kStripBackground = 6651,
        kImportButton = 6660,
        kExportButton = 6661,
        kDocumentScope = 6662,
        kAllScope = 6663,
    };

    NotePane() = default;

    void attachToParent() override { AWindow::attachToParent(); }
    void attachItems() override;
    void detachFromParent() override { AWindow::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    // The note's text is stored before every way of closing.
    ACommand* close() override;
    // Closed by the quit, a refused write of the notes is asked about again: the quit waits,
    // the notes in hand, unless it goes through.
    bool canClose(int16_t mayRefuse = 1) override;

    // Opens the window on a note of a document (note -1: its first), its owner the pane
    // that asks; an open window turns to it.
    static void showNoteWindow(int32_t docRef, int16_t kind, int32_t note, VQPane* owner);

    void setDocument(int32_t docRef, int16_t kind, int32_t note);
    void setOwner(AComponent* owner) { fOwner = owner; }
    void saveNoteText();
    // The typed text into the store, unwritten; true when it changed the store.
    bool takeNoteText();
    // The note asked for is there to be written: its box takes the keys, and a new note's
    // placeholder is selected so that what is typed replaces it.
    void focusNoteText();
    void selectNoteAt(int32_t entry, int32_t item);
    void selectNoteByIndex(int32_t index);
    void selectLastNote();
    void deleteCurrentNote();

    // The lists and the text.
    void updateNoteList();
    void updateNoteDetail();
    void setDisplayMode(int16_t mode);
    // The title line of the current document.
    AString titleLine();
    // The title of a document of the kind; empty when there is none.
    static AString documentTitle(int32_t docRef, int16_t kind);

    // Export and import.
    ACommand* exportNotes();
    int32_t writeNoteFile(APath path);
    ACommand* importNotes();
    int32_t readNoteFile(APath path);
    // The first of "mes_notes.not", "mes_notes1.not", ... that does not exist in the folder.
    static APath suggestedExportPath(const APath& folder);

    AStaticImage* fListBackground = nullptr;
    AStaticImage* fStripBackground = nullptr;
    ARendererView* fTitleView = nullptr;
    ARendererView* fNoteListView = nullptr;
    ARendererView* fDetailView = nullptr;
    AEditBox* fNoteTextBox = nullptr;
    AIconButton* fCloseButton = nullptr;
    AStaticItem* fLeftColumn = nullptr;
    AStaticItem* fListStrip = nullptr;
    AStaticItem* fListPanel = nullptr;
    AStaticItem* fNotePanel = nullptr;
    int32_t fListPanelWidth = 0;
    int32_t fListStripWidth = 0;
    int16_t fDisplayMode = 0;
    int32_t fOpenedDocRef = 0;
    int32_t fDocRef = -1;
    int16_t fDocKind = -1;
    int32_t fNoteNumber = -1;
    AComponent* fOwner = nullptr; // not owned
    int16_t fExportScope = 1;
    // The quit's canClose wrote the notes (the close that follows writes them not again).
    int16_t fWrittenToQuit = 0;

private:
    // Ends the choice of a note: the box shows the note's text, or nothing.
    void showNoteText();
    // The application's store; raises without one.
    static APostitStore& store();
};
