/*
 * Looks words up in the dictionary library and shows the answer beside a searchable word list. The
 * word field, a row of the list and showWord all end in lookUp, which requests the entry, passes
 * it through a temporary file and a parser, and fills the entry and title views. The list, its
 * feeder and the search share one word base, loaded by the first call to prepare. What reads that
 * base has to be gone before the base is deleted.
 */
#include "panes/dico/DicoPane.h"

#include "app/application/media/dictionarydll.h"
#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/rows/appclassVQ_rows_dataset.h"
#include "app/data/windows/appclassVQ_selmenu.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "panes/home/mlParse.h"
#include "panes/lists/typeahead/vqsearchinlist.h"

#include <cstring>

VQ_IMPLEMENT_CLASS(DicoPane, AWindow, "DicoPane", 0)

namespace {

const char kDicoPaneUnit[] = "DicoPane";

const char kWordBaseName[] = "DICO";
const char kAnswerFile[] = "synapse.xml";
constexpr int32_t kListSheet = 3;
constexpr int32_t kTextSheet = 11;
constexpr uint16_t kTextSettingCleared = 0x0008;
constexpr int32_t kMaxWordLength = 128;
constexpr uint32_t kParserFlags = 0x41;

} // namespace

// After a normal detach this finds null pointers and does nothing; it matters for a pane destroyed
// without being detached.
DicoPane::~DicoPane()
{
    releaseWordList();
}

// Sets up the views and the field only. The word base and its search come later, in prepare, so
// until then both pointers are null and the code that uses them tests for that.
void DicoPane::attachItems()
{
    AWindow::attachItems();
    TheApp* app = checkAlloc(gTheAppObject, kDicoPaneUnit, __LINE__);
    fWordListView = checkAlloc(objectCast<ARendererView>(getItem(kWordList)), kDicoPaneUnit, __LINE__);
    fWordListView->addDependent(this);
    fWordListView->setViewSetting(0);
    // The arrows show the word they reach, as a click does.
    app->createLineList(fWordListView, 0, kListSheet)->setArrowsOpen(true);
    fTitleView = checkAlloc(objectCast<ARendererView>(getItem(kTitleView)), kDicoPaneUnit, __LINE__);
    fEntryView = checkAlloc(objectCast<ARendererView>(getItem(kEntryView)), kDicoPaneUnit, __LINE__);
    for (ARendererView* view : {fTitleView, fEntryView}) {
        AAppTextObject* text = app->createTextObject(view, nullptr, kTextSheet);
        // Clears this one bit and leaves the text object's other settings as they were created.
        text->fSettings = static_cast<uint16_t>(text->fSettings & ~kTextSettingCleared);
    }
    fWordField = checkAlloc(objectCast<AEditBox>(getItem(kWordField)), kDicoPaneUnit, __LINE__);
    fWordField->setMaxLength(kMaxWordLength);
    fWordField->setTransparent(true);
    fWordField->addDependent(this);
    fWordField->setText(AString(""));
    fWordField->setFilter(checkAlloc(new ACaptionControl(fWordField), kDicoPaneUnit, __LINE__));
    for (ADisplayComponent* item :
         {static_cast<ADisplayComponent*>(fWordListView), static_cast<ADisplayComponent*>(fTitleView),
          static_cast<ADisplayComponent*>(fEntryView), static_cast<ADisplayComponent*>(fWordField)})
        item->setTransparent(true);
}

// The feeder was built over the base, so it is released before the base is deleted. Both pointers
// are nulled because detaching and the destructor each call this.
void DicoPane::releaseWordList()
{
    ARefCounted::release(fWordFeeder);
    fWordFeeder = nullptr;
    delete fWordBase;
    fWordBase = nullptr;
}

void DicoPane::detachFromParent()
{
    // The search goes with the other children; it must not look into a base deleted here.
    fWordSearch = nullptr;
    // The children go before the word list is released, since the list view was given the feeder
    // as its model source.
    AWindow::detachFromParent();
    releaseWordList();
}

void DicoPane::installActions()
{
    AWindow::installActions();
    addAction(kWordList, this, kWordList, nullptr);
    addAction(kWordField, this, kWordField, nullptr);
}

int16_t DicoPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kWordField || command == kWordList)
        return 1;
    return AWindow::commandStatus(command, value);
}

ACommand* DicoPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kWordField:
        // The field's command looks up the row selected in the list, not the text typed in the
        // field.
        lookUpSelectedRow();
        return gNoChangeCommand;
    case kWordList: {
        AString word;
        // Without a link hit to take, the command does nothing and the entry shown stays.
        if (takeLinkHit(fWordListView, &word))
            lookUp(word.text());
        return gNoChangeCommand;
    }
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

void DicoPane::update(AComponent* source, AChangeSet& codes)
{
    AWindow::update(source, codes);
    runHitCommand(this, fWordListView, kWordList, source, codes);
}

ACommand* DicoPane::tryClose()
{
    // A refusal leaves the window open and the frame's pointer to it untouched.
    if (!canClose(1))
        return gNoChangeCommand;
    // The frame drops its pointer before the close, and only when it points to this window.
    if (auto* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr)
        if (frame->fDictionaryWindow == this)
            frame->forgetDictionaryWindow();
    return close();
}

void DicoPane::prepare()
{
    // The base is loaded once and kept; later calls only empty the field.
    if (!fWordBase)
        loadWordList(kWordBaseName);
    fWordField->setText(AString(""));
}

void DicoPane::loadWordList(const char* baseName)
{
    // The search works on the old base, so it is deleted first. Its pointer is cleared beforehand
    // so that nothing run during the deletion can reach it through the pane.
    if (fWordSearch) {
        AComponent* search = fWordSearch;
        fWordSearch = nullptr;
        deleteObject(search);
    }
    delete fWordBase;
    fWordBase = nullptr;
    if (baseName && *baseName) {
        fWordBase = checkAlloc(new JQAbpBase(gDocBase, baseName), kDicoPaneUnit, __LINE__);
        ARefCounted::release(fWordFeeder);
        fWordFeeder = checkAlloc(new AFormattedDataSetFeeder(fWordBase, nullptr), kDicoPaneUnit, __LINE__);
        // The pane's own reference, given back by releaseWordList or by the next load.
        ARefCounted::addRef(fWordFeeder);
        if (ARenderer* list = viewRenderer(fWordListView)) {
            list->setModelFromParser(fWordFeeder, nullptr);
            list->setFragmentMaker('*');
            list->invalidate();
        }
        fWordSearch = checkAlloc(initObject(new AVQSearchInList(this, kWordField, kWordList, fWordBase, 0)),
                                 kDicoPaneUnit, __LINE__);
        fWordField->show();
    }
    postChange(0);
}

void DicoPane::showWord(const char* word)
{
    fWordField->setText(AString(word ? word : ""));
    // The search has to run before the lookup, which reads the list's selection and not the field.
    // The entry shown is therefore that of the selected row, which need not be the word passed in.
    if (fWordSearch)
        fWordSearch->search();
    lookUpSelectedRow();
}

void DicoPane::lookUpSelectedRow()
{
    ARenderer* list = viewRenderer(fWordListView);
    // With no list the row is -1, for which rowWord answers an empty word; lookUp still sends that
    // as a request.
    const int32_t row = list ? list->firstSelectedItem() : -1;
    lookUp(rowWord(row).text());
}

// The word is what follows the first '#' of the row's line: "12#maison\r\n" gives "maison", six
// characters, and "a#b#c" gives "b#c". A negative row, a missing feeder or a line without '#'
// gives an empty string.
AString DicoPane::rowWord(int32_t row)
{
    if (!fWordFeeder || row < 0)
        return AString("");
    AString line;
    fWordFeeder->getLineText(line, row, 0);
    const char* hash = std::strchr(line.text(), '#');
    if (!hash)
        return AString("");
    // The row's line ends with its line feed, which is no part of the word.
    const char* word = hash + 1;
    return AString(word, static_cast<uint32_t>(std::strcspn(word, "\r\n")));
}

void DicoPane::lookUp(const char* word)
{
    ADictionaryDll* dictionary = gDictionaryDll;
    if (!dictionary)
        assertFailed(kDicoPaneUnit, 197);
    dictionary->request(word ? word : "");
    // An empty answer returns early, so the previous entry and title stay on screen.
    const AString entry = dictionary->getDefinition();
    if (entry.length() == 0)
        return;
    // The answer goes through a file of the reader's own temporary folder, never a shared
    // one. One its disk refuses is told: the pane kept the last entry, and said nothing.
    const APath path(appServices().getTempFolder(), kAnswerFile);
    const AFileSpec spec(path, 1, &kDefaultCache, 0);
    if (!TheApp::writeTemporaryFile(path, entry,
                                    "la d\xE9"
                                    "finition du dictionnaire"))
        return;
    // Declared before the parser, so the table outlives the parser that is handed it.
    SgmlEntity entities[kDicoEntityCount];
    makeDicoEntities(entities);
    ADicoMlParser parser(kParserFlags);
    parser.setEntities(entities, kDicoEntityCount);
    AFile in(spec, "r");
    parser.parse(&in);
    // The entry and the title both come from the single parse above, so neither can be read before
    // it.
    showEntry(parser.getResult().text());
    showTitle(parser.getTitle().text());
    in.close();
}

void DicoPane::showTitle(const char* text)
{
    ARenderer* renderer = viewRenderer(fTitleView);
    if (!renderer)
        assertFailed(kDicoPaneUnit, __LINE__);
    // The title is prefixed with this markup: "maison" becomes "/Z/9maison", and a null text
    // leaves the prefix alone.
    AString markup("/Z/9");
    markup.append(text ? text : "");
    renderer->setModelFromText(markup.text(), nullptr);
    renderer->invalidate();
    fTitleView->show();
}

void DicoPane::showEntry(const char* text)
{
    ARenderer* renderer = viewRenderer(fEntryView);
    if (!renderer)
        assertFailed(kDicoPaneUnit, __LINE__);
    renderer->setModelFromText(text ? text : "", nullptr);
    // Set again for each entry, once the new model is in place and before the redraw is asked for.
    attachSelectionMenu();
    renderer->invalidate();
    fEntryView->show();
}

void DicoPane::attachSelectionMenu()
{
    ARenderer* renderer = viewRenderer(fEntryView);
    // Without a renderer or an application the handler is left as it is, whereas showEntry asserts
    // when the renderer is missing.
    if (renderer && gTheAppObject)
        renderer->fSelectionMenuHandler = gTheAppObject->getSelectionMenuHandler(0);
}
