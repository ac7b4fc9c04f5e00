/*
 * Reads a tab-separated result file from the temporary folder and shows it as an outline with one
 * collapsible heading per group. setQuery loads the file into fNetHeader and fNetLines, makes the
 * line list, then has fillList build the model from those two strings. A change of display mode
 * builds the model again from the same strings, without reading the file. The tree borrows its key
 * source and its labels, so the pane holds all three and replaces them together, once the new
 * model is on the list.
 */
#include "panes/lists/results/LROptionsNetPane.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "app/application/object/app.h"
#include "app/application/online/app_search_online.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "app/lists/sfeeders_textfilter.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/files/fresourc.h"
#include "panes/lists/trees/grouptrees.h"
#include "panes/lists/trees/treeliner_feeder.h"

namespace {
const char kLROptionsNetPaneUnit[] = "LROptionsNetPane";
constexpr int32_t kListStyleSheet = 3;

// The name is joined to the temporary folder: only a bare file name stays inside it.
bool isBareName(const char* name)
{
    // Null, the empty name, a separator, a colon and two dots in a row are refused: "res12"
    // passes, "a/b" and "a..b" do not.
    return name && *name && !std::strpbrk(name, "\\/:") && std::strstr(name, "..") == nullptr;
}

// The fields of a line split at one separator, empty ones kept: "" is one empty field.
std::string fieldOf(const std::string& line, char separator, int index)
{
    // Steps over index separators. On the entry "12:Laws:3" split at ':', index 1 gives "Laws" and
    // index 3 gives "", so a missing field reads the same as an empty one.
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t next = line.find(separator, start);
        if (next == std::string::npos)
            return "";
        start = next + 1;
    }
    const size_t end = line.find(separator, start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
} // namespace

VQ_IMPLEMENT_CLASS(LROptionsNetPane, LROptionsAfficherDVDPane, "LROptionsNetPane", 0)

LROptionsNetPane::~LROptionsNetPane()
{
    // The tree goes before the source and the labels, which it reads without owning.
    releaseGroupTree();
    releaseGroupParts(fGroupSource, fGroupLabels);
}

void LROptionsNetPane::releaseGroupParts(ATextFeeder* source, AStyledTreeLabels* labels)
{
    // The feeder is shared by reference count and gets one release; the labels have the pane as
    // sole owner and are deleted, which does nothing on null.
    if (source)
        ARefCounted::release(source);
    delete labels;
}

void LROptionsNetPane::loadNetFile(const char* name, int32_t& count)
{
    // Both results are emptied before the first return, so a refused name or a missing file leaves
    // no lines of an earlier search.
    count = 0;
    fNetLines = AString("");
    if (!isBareName(name))
        return;
    APath path(appServices().getTempFolder(), name);
    path.setExtension(".net", 0);
    if (!path.exists())
        return;
    AFile file(AFileSpec(GetJQFileManager(), path, 1, nullptr, 0), "rb");
    short end = 0;
    fNetHeader = file.readLine(&end);
    fNetLines = AString("");
    // An empty line ends the results just as the end of the file does; count matches the number of
    // lines put into fNetLines.
    while (!end) {
        const AString line = file.readLine(&end);
        if (end || line.length() == 0)
            break;
        fNetLines += line;
        fNetLines += "\n";
        ++count;
    }
    file.close();
}

AString LROptionsNetPane::headerToLabels()
{
    // Counted afresh at each call, since each rebuild of the model comes through here.
    fGroupsWithResults = 0;
    std::string text;
    const std::string header(fNetHeader.text(), fNetHeader.length());
    size_t start = 0;
    for (;;) {
        const size_t tab = header.find('\t', start);
        const std::string entry =
            header.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        // The count stays text, as the headings show it. The header "1:Codes:4", TAB, "2:Notes:0"
        // gives two lines and leaves fGroupsWithResults at 1.
        const std::string count = fieldOf(entry, ':', 2);
        text += fieldOf(entry, ':', 0) + "\t" + fieldOf(entry, ':', 1) + "\t" + count + "\n";
        if (count != "0")
            ++fGroupsWithResults;
        // Tested after the entry is written, so that the last one, which no TAB follows, is kept.
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return AString(text.c_str());
}

void LROptionsNetPane::buildGroupedModel(ALineList* lines)
{
    if (!lines)
        return;
    auto* source = checkAlloc(new ATextFeeder(fNetLines.text(), "\n\r"), kLROptionsNetPaneUnit, __LINE__);
    ARefCounted::addRef(source);
    AString labelText = headerToLabels();
    // A result whose key the header does not declare goes under an untitled heading,
    // rather than failing on a missing label.
    std::set<long> declared;
    // Even a blank header entry makes a line of two TABs, so an empty field here means the end of
    // the text.
    for (int32_t line = 0;; ++line) {
        const std::string entry = fieldOf(labelText.text(), '\n', line);
        if (entry.empty())
            break;
        // atol stops at the TAB after the key: "12", TAB, "Laws" gives 12.
        declared.insert(std::atol(entry.c_str()));
    }
    // The keys are read as the tree reads them, row by row of the feeder, which also ends a
    // row at a lone carriage return.
    auto* keys = checkAlloc(new ALineKeyGroupList(source), kLROptionsNetPaneUnit, __LINE__);
    for (int32_t row = 0; row < keys->count(); ++row) {
        const long key = keys->groupKeyAt(row);
        // insert reports true just the first time a key is met: ten results with the undeclared
        // key 7 add a single line for 7, with blank title and count.
        if (declared.insert(key).second)
            labelText += (std::to_string(key) + "\t\t\n").c_str();
    }
    // Made after the loop above, which may still add lines to the text.
    auto* labels = checkAlloc(new AStyledTreeLabels(labelText.text()), kLROptionsNetPaneUnit, __LINE__);
    auto* rows = checkAlloc(new ANetResultFeeder(fNetLines.text(), fDisplayMode != kListMode ? 1 : 0),
                            kLROptionsNetPaneUnit, __LINE__);
    auto* tree = checkAlloc(new ALayoutTreeLiner(rows, labels, keys), kLROptionsNetPaneUnit, __LINE__);
    // The headings show the header's count texts.
    tree->setUseLabelCounts(1);
    // The pane's own reference, given back by releaseGroupTree when a later tree takes its place.
    ARefCounted::addRef(tree);
    auto* lineSource = checkAlloc(new AFeederLiner(tree), kLROptionsNetPaneUnit, __LINE__);
    // A heading's group is found by its row: a click on it opens or closes the group.
    lineSource->fLineIsPosition = true;
    auto* marks = checkAlloc(new AMarkFragParser('/'), kLROptionsNetPaneUnit, __LINE__);
    // Each result is a table row.
    marks->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kLROptionsNetPaneUnit, __LINE__));
    auto* model = checkAlloc(new AOutlineModel(lineSource, marks, nullptr), kLROptionsNetPaneUnit, __LINE__);
    // The groups start closed; when headerToLabels found a single group with results, the outline
    // opens at once.
    model->collapseAll(0);
    if (fGroupsWithResults == 1)
        model->expandAll(0);
    lines->setModel(model);
    // The replaced tree and its parts go only now that no model reads them.
    setFeeder(nullptr);
    releaseGroupTree();
    fGroupTree = tree;
    releaseGroupParts(fGroupSource, fGroupLabels);
    fGroupSource = source;
    fGroupLabels = labels;
}

ALineList* LROptionsNetPane::lineList() const
{
    // Null without a renderer, or when the renderer is another kind of view, so callers test the
    // result.
    return dynamic_cast<ALineList*>(renderer());
}

void LROptionsNetPane::setQuery(const char* name)
{
    if (!name || !*name) {
        if (ARenderer* list = renderer())
            list->setModel(nullptr);
        return;
    }
    // The order matters: fillList does nothing until createListView has made a line list, and the
    // layout comes last because showing the options depends on the result count.
    int32_t count = 0;
    loadNetFile(name, count);
    createListView();
    fillList();
    configureList(0);
    updateOptions(0);
    setResultCount(count, 0);
    updateOptionsLayout();
}

ACommand* LROptionsNetPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kDisplayCommand)
        return LROptionsAfficherDVDPane::doMenuCommand(command, value);
    const int16_t mode = value ? value->fIndex : 0;
    // Choosing the current mode again must not rebuild the model, which would close the groups the
    // reader opened.
    if (mode == fDisplayMode || mode < kListMode || mode > kThumbnailMode)
        return gNoChangeCommand;
    fDisplayMode = mode;
    if (ALineList* lines = lineList()) {
        // Read before applyDisplayMode, which makes a new list and sends it to its top.
        fTopPosition = lines->topPosition();
        fSelection = lines->firstSelectedItem();
    }
    applyDisplayMode(1);
    // Asked for again: the list found above has been replaced by now.
    ALineList* lines = lineList();
    if (lines) {
        if (auto* model = dynamic_cast<AOutlineModel*>(lines->fModel))
            model->collapseAll(0);
        if (TheApp* app = gTheAppObject)
            app->selectAndShowLine(lines, fTopPosition, fSelection);
    }
    updateOptions(0);
    return gNoChangeCommand;
}

bool LROptionsNetPane::isEmpty()
{
    return fNetLines.length() == 0;
}

void LROptionsNetPane::rowClicked(ARenderer* list)
{
    // Kind 3 is a row's link; a heading only opens or closes its group.
    if (!list || list->hitKind() != 3)
        return;
    // A key that yields a negative number opens nothing.
    const int32_t number = onlineNumberOfKey(list->hitLink().text());
    TheApp* app = gTheAppObject;
    if (number >= 0 && app && app->fFrame)
        app->fFrame->showOnlineDocument(number);
}

void LROptionsNetPane::restoreOptions(APaneState* state)
{
    restoreShownAndMode(state, kNetOptionsShownInfo, kNetDisplayModeInfo);
}

int16_t LROptionsNetPane::isDetailedDisplay()
{
    return fDisplayMode != kListMode ? 1 : 0;
}

void LROptionsNetPane::updateOptions(int16_t)
{
    // The parent may switch the summary mode off, so it must run before the loop that makes all
    // the modes available.
    LROptionsAfficherDVDPane::updateOptions(0);
    for (int16_t& available : fModeAvailable)
        available = 1;
    updateOptionsLabel();
    postChange(0);
}

AString LROptionsNetPane::getOptionsLabel()
{
    // Unlike the parent's, the text starts with a blank.
    return displayModeLabel(" Afficher par");
}

void LROptionsNetPane::createListView()
{
    // A line list in thumbnail mode too: with the parent's tile list, lineList would return null
    // and fillList would show nothing.
    if (TheApp* app = gTheAppObject)
        if (fListView)
            app->createLineList(fListView, 1, kListStyleSheet);
}

void LROptionsNetPane::fillList()
{
    ALineList* lines = lineList();
    if (!lines)
        return;
    // The old model is taken off first, so the list does not read it while its tree is being
    // replaced.
    lines->setModel(nullptr);
    buildGroupedModel(lines);
}

void LROptionsNetPane::configureList(int16_t redraw)
{
    // Its rows are never thumbnails: the parent's line-list look.
    LROptionsAfficherDVDPane::configureList(redraw);
}
