// The document model: a text seen as segments parsed on demand from a paragraph parser,
// the most recently released of them kept in an idle ring; with the reader's selection,
// the selected items, the search-hit set, the annotations and nested models, and the
// change notification that tells renderers what to lay out again.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "document/description/mapping.h"
#include "framework/commands/fnotify.h"
#include "framework/components/fsorted.h"
#include "platform/win32/windef.h"

class AParser;
class AFragBuilder;
class ASegment;
class AFragment;
class AHiliteSet;
class AAnnotationList;
class ATextResolver;
struct AExpandItem;
class AExportSource;
class ATextSink;
class AFile;

// A place in a model: a model position and, once resolved, the segment key and index.
class ADocPosition
{
public:
    explicit ADocPosition(int32_t position = 0) { setOffset(position, nullptr); }
    ADocPosition(ASegment* segment, int32_t index, bool toTop) { setFromSegment(segment, index, toTop); }

    void setOffset(int32_t position, ASegment* segment);
    void resolve(ASegment* segment);
    void resolveIn(class ADocModelBase* model);
    void setFromSegment(ASegment* segment, int32_t index, bool toTop);
    bool isResolved() const { return fSegmentKey != -1; }

    int32_t fPosition = 0;
    int32_t fSegmentKey = 0;
    int32_t fIndex = 0;
};

struct AChildRecord
{
    int32_t start;
    int32_t end;
    class ADocModelBase* child;
};

// Tests that fragment searches apply.
class AFragmentTest
{
public:
    virtual ~AFragmentTest() = default;
    virtual bool test(AFragment* fragment) = 0;
};

class AFragmentKindTest : public AFragmentTest
{
public:
    explicit AFragmentKindTest(int32_t kind = 3) : fKind(kind) {}
    bool test(AFragment* fragment) override;
    int32_t fKind;
};

class ALinkFragmentTest : public AFragmentTest
{
public:
    bool test(AFragment* fragment) override;
};

class ANamedFragmentTest : public AFragmentKindTest
{
public:
    explicit ANamedFragmentTest(const AString& name) : AFragmentKindTest(6), fName(name) {}
    bool test(AFragment* fragment) override;
    AString fName;
};

// Word scans over [begin, end): a byte after a lead byte is never a delimiter.
using ALeadByteTest = bool (*)(unsigned char c);
const char* lastDelimiter(const char* begin, const char* end, class ADocModelBase& model,
                          ALeadByteTest isLead);
const char* firstDelimiter(const char* begin, const char* end, class ADocModelBase& model,
                           ALeadByteTest isLead);
const char* firstLeadByte(const char* begin, const char* end, ALeadByteTest isLead);

class ADocModelBase : public ARefCounted, public ANotifier
{
public:
    ADocModelBase(AParser* parser, AFragBuilder* fragmentParser);
    ADocModelBase(const ADocModelBase& other);
    ~ADocModelBase() override;

    virtual ADocModelBase* clone() const;
    virtual ASegment* segmentAt(int32_t key, bool containing);
    virtual int32_t sourceLength();
    virtual int32_t modelLength() { return sourceLength(); }
    virtual void changed(const ARange& range, intptr_t argument, int32_t code);
    virtual void invalidate(const ARange&, bool) {}
    virtual void resolveSelection(ASegment* segment);
    virtual void selectionToKeys();
    virtual void selectionToPositions(const ARange& range);
    virtual void segmentAcquired(ASegment*) {}
    virtual void segmentReleased(ASegment*) {}
    virtual void forgetSegment(ASegment*) {}
    virtual ASortedArrayIter getSelectedItems() const { return ASortedArrayIter(); }
    virtual bool isItemSelected(int32_t) const { return false; }
    virtual void setItemsSelected(const ARange&, bool, intptr_t) {}
    virtual int32_t selectedItemCount() const { return 0; }
    virtual ARange selectedItemAt(int32_t) const { return ARange{0, 0}; }
    virtual AHiliteSet* hiliteSet() { return nullptr; }
    virtual void setHiliteSet(AHiliteSet* set);
    virtual void markHit(ASegment*, int32_t) {}
    virtual void markScanned(ASegment*) {}
    virtual AAnnotationList* annotations() { return fAnnotations; }
    // The substitute texts of the fragments; a nested model without its own answers its
    // parent's. Holds a reference; null for none.
    ATextResolver* textResolver() const;
    void setTextResolver(ATextResolver* resolver);
    virtual void setAnnotations(AAnnotationList*) {}
    virtual AExpandItem* itemAt(int32_t) { return nullptr; }
    virtual class AExpandTree* expandState() { return nullptr; }
    virtual bool revealKey(int32_t, std::vector<int32_t>*, intptr_t) { return false; }
    virtual bool toggleItems(std::vector<int32_t>*, intptr_t) { return false; }
    virtual int32_t positionToKey(int32_t position) { return position; }
    virtual int32_t keyToPosition(int32_t key) { return key; }
    // How many times what the segments show changed (a range made again, rows selected or
    // not, another text resolver): a view laying out the same count lays out the same lines.
    // -1: the model cannot tell.
    virtual int64_t contentChanges() const { return -1; }

    // Selection.
    ADocPosition getSelectionStart();
    ADocPosition getSelectionEnd();
    ARange getSelectionRange();
    // The same answers written into the caller's place.
    void getSelectionStart(ADocPosition& out) { out = getSelectionStart(); }
    void getSelectionEnd(ADocPosition& out) { out = getSelectionEnd(); }
    void getSelectionRange(ARange& out) { out = getSelectionRange(); }
    void setSelection(const ADocPosition& start, const ADocPosition& end, intptr_t argument);
    void setSelectionRange(const ARange& range, intptr_t argument);
    void selectionIndexes(ARange& out, ASegment* segment, const ADocPosition& start, const ADocPosition& end);
    void segmentSelection(ARange& out, ASegment* segment);

    // Nesting.
    void addChild(ADocModelBase* child, const ARange& range);
    void removeChild(ADocModelBase* child);
    ADocModelBase* childAt(int32_t key) const;
    void setParent(ADocModelBase* parent, int32_t baseOffset);
    ADocModelBase* parentModel() const { return fParent; }
    int32_t baseOffset() const { return fBaseOffset; }
    int32_t toParent(int32_t position);
    int32_t fromParent(int32_t position);
    ARange fragmentRangeAt(int32_t key);
    void fragmentRangeAt(ARange& out, int32_t key) { out = fragmentRangeAt(key); }

    // Segment navigation and plain text.
    ASegment* segmentAtPosition(int32_t position) { return segmentAt(positionToKey(position), true); }
    ASegment* nextSegment(ASegment* segment);
    ASegment* previousSegment(ASegment* segment);
    // The shown text of a range of model positions, paragraphs ended by "\r\n".
    AString getText(const ARange& range);
    // The display text of the first fragment of a link kind in the segment at the key.
    AString fragmentTextAt(int32_t key, uint16_t linkKind);
    AString segmentTextAt(int32_t key);
    // Into the caller's string; the fragment is the first link of kind 3.
    void fragmentTextAt(AString& out, int32_t key) { out = fragmentTextAt(key, 3); }
    void segmentTextAt(AString& out, int32_t key) { out = segmentTextAt(key); }

    // Fragment search: the fragment found is held through its segment (release it with
    // AFragmentRef::clear or ASegment::release of its segment).
    virtual AFragment* findFragment(AFragmentTest* test, ASegment* segment, int32_t limit);
    AFragment* findFragmentFrom(AFragmentTest* test, int32_t key, int32_t limit);
    int32_t findSegmentStart(AFragmentTest* test, int32_t key, int32_t limit);

    // Export of a range of model positions with the writer of a clipboard format
    // (kExportTagged, kExportPlain, richTextFormat()); an empty range exports the whole
    // model. A null source is the model itself, without style sheet, trailer or title.
    void setTextFilter(const ATextFilter& filter) { fTextFilter = filter; }
    void exportRange(const ARange& range, ATextSink* sink, AExportSource* source, uint32_t format);
    void exportRange(const ARange& range, AString& out, uint32_t format, AExportSource* source = nullptr);
    // The same export made by a print job for its own pages, which the job's refusal of
    // exports (the reader's, from its cancel check) does not stop.
    void exportRangeInJob(const ARange& range, AString& out, uint32_t format);
    void getText(AString& out, const ARange& range, uint32_t format) { exportRange(range, out, format); }
    HGLOBAL exportToHandle(const ARange& range, uint32_t format, AExportSource* source = nullptr);
    void getSelectedText(AString& out, uint32_t format) { exportRange(getSelectionRange(), out, format); }
    HGLOBAL exportSelectionToHandle(uint32_t format) { return exportToHandle(getSelectionRange(), format); }
    HGLOBAL exportDocumentToHandle(uint32_t format)
    {
        return exportToHandle(ARange{0, modelLength()}, format);
    }
    // The same export written to an open file; false when the file took less than all of it
    // (no file, or a failed write), so that a caller saving a document can say so.
    bool writeRange(const ARange& range, AFile& stream, uint32_t format, AExportSource* source = nullptr);
    bool writeSelection(AFile& stream, uint32_t format)
    {
        return writeRange(getSelectionRange(), stream, format);
    }
    bool writeDocument(AFile& stream, uint32_t format)
    {
        return writeRange(ARange{0, modelLength()}, stream, format);
    }
    // The same exports with the cursor named before the format, the order the callers of the
    // model's export write it in; a null cursor is the model itself. The short getText is
    // tagged text.
    void exportRange(const ARange& range, AString& out, AExportSource* cursor, uint32_t format)
    {
        exportRange(range, out, format, cursor);
    }
    void getText(AString& out, const ARange& range, AExportSource* cursor, uint32_t format = 0)
    {
        exportRange(range, out, format, cursor);
    }
    HGLOBAL exportToHandle(const ARange& range, AExportSource* cursor, uint32_t format)
    {
        return exportToHandle(range, format, cursor);
    }
    bool writeRange(const ARange& range, AFile& stream, AExportSource* cursor, uint32_t format)
    {
        return writeRange(range, stream, format, cursor);
    }
    void getSelectedText(AString& out, AExportSource* cursor, uint32_t format)
    {
        exportRange(getSelectionRange(), out, format, cursor);
    }
    HGLOBAL exportSelectionToHandle(AExportSource* cursor, uint32_t format)
    {
        return exportToHandle(getSelectionRange(), format, cursor);
    }
    bool writeSelection(AFile& stream, AExportSource* cursor, uint32_t format)
    {
        return writeRange(getSelectionRange(), stream, format, cursor);
    }
    HGLOBAL exportDocumentToHandle(AExportSource* cursor, uint32_t format)
    {
        return exportToHandle(ARange{0, modelLength()}, format, cursor);
    }
    bool writeDocument(AFile& stream, AExportSource* cursor, uint32_t format)
    {
        return writeRange(ARange{0, modelLength()}, stream, format, cursor);
    }

    ATextFilter fTextFilter;

    AAnnotationList* fAnnotations = nullptr;
    ATextResolver* fTextResolver = nullptr;
    std::vector<AChildRecord> fChildren;
    // Children whose records newer children replaced and that are still alive.
    std::vector<ADocModelBase*> fReplacedChildren;
    AString fWordDelimiters;
    ADocPosition* fSelection = nullptr; // [0] start, [1] end
    AParser* fParser = nullptr;
    AFragBuilder* fFragmentParser = nullptr;
    ADocModelBase* fParent = nullptr;
    int32_t fBaseOffset = 0;
    int64_t fContentChanges = 0;

protected:
    // A change of a nested model's content is one of every model it lies in: the
    // outermost one's count covers the whole text.
    void noteContentChange()
    {
        for (ADocModelBase* m = this; m; m = m->fParent)
            ++m->fContentChanges;
    }
    static const char kDefaultDelimiters[];

private:
    // The export itself, without the running job's refusal.
    void writeExport(const ARange& range, ATextSink* sink, AExportSource* source, uint32_t format);
    void exportToString(const ARange& range, AString& out, uint32_t format, AExportSource* source,
                        bool refusedInJob);
};

// Keeps a model alive across a change whose dropped segments give back their model
// references; the count is only ever lowered again, never to a deletion here.
class AModelHold
{
public:
    explicit AModelHold(ADocModelBase* model) : fModel(model) { ++fModel->fRefCount; }
    ~AModelHold() { --fModel->fRefCount; }
    AModelHold(const AModelHold&) = delete;
    AModelHold& operator=(const AModelHold&) = delete;

private:
    ADocModelBase* fModel;
};

class ADocModel : public ADocModelBase, public AListener
{
public:
    ADocModel(AParser* parser, AFragBuilder* fragmentParser, AHiliteSet* hilites);
    ADocModel(const ADocModel& other);
    ~ADocModel() override;

    ADocModelBase* clone() const override;
    ASegment* segmentAt(int32_t key, bool containing) override;
    void invalidate(const ARange& range, bool relocate) override;
    void segmentAcquired(ASegment* segment) override;
    void segmentReleased(ASegment* segment) override;
    void forgetSegment(ASegment* segment) override { unregisterSegment(segment); }
    ASortedArrayIter getSelectedItems() const override { return ASortedArrayIter(&fSelectedItems); }
    bool isItemSelected(int32_t key) const override;
    void setItemsSelected(const ARange& range, bool on, intptr_t argument) override;
    int32_t selectedItemCount() const override { return fSelectedItems.count(); }
    ARange selectedItemAt(int32_t index) const override;
    AHiliteSet* hiliteSet() override;
    void setHiliteSet(AHiliteSet* set) override;
    void markHit(ASegment* segment, int32_t index) override;
    void markScanned(ASegment* segment) override;
    void setAnnotations(AAnnotationList* list) override;
    void update(ANotifier* notifier, int32_t code, intptr_t argument) override;
    // A nested model shows its parents' changes too, which its own count does not hold;
    // the outermost model's count holds its children's.
    int64_t contentChanges() const override { return fParent ? -1 : fContentChanges; }

    void setItemSelected(int32_t key, bool on, intptr_t argument);
    int32_t firstSelectedItem() const;
    // Makes the fragments overlapping [start, end) again; flag 1 also re-places the others
    // on their (possibly moved) text.
    void updateRange(int32_t start, int32_t end, int16_t flag);
    void flushCache();
    void notifyAll(int32_t code, intptr_t argument);
    // Lays the whole text out again for the views; nothing to do for a lazy model.
    virtual void refreshAll(intptr_t) {}

    int32_t idleCount() const { return fIdleCount; }
    int32_t registeredCount() const { return static_cast<int32_t>(fSegments.size()); }
    const ASortedArray<>& covered() const { return fCovered; }

    int32_t fIdleLimit = 100;
    int32_t fIdleCount = 0;
    ASegment* fIdleRing = nullptr;
    std::map<int32_t, ASegment*> fSegments;
    ASortedArray<> fCovered;
    ASortedArray<> fSelectedItems;
    AHiliteSet* fHiliteSet = nullptr;

private:
    ASegment* registerSegment(ASegment* segment);
    void unregisterSegment(ASegment* segment);
    void dropSegment(ASegment* segment);
};
