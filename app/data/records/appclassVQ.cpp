/*
 * Turns document numbers and short text references into files and pictures by way of
 * gProductDataManager, and splits statistics lines into records. The multi-source and
 * single-document resolvers both end in setPictureOf, while AVQPictureResolver only supplies the
 * current data set to its base class. A data set that is not open fails the assertion in
 * setPictureOf, but gives an empty description in the include reader.
 */
#include "app/data/records/appclassVQ.h"

#include "app/application/object/app.h"

#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

#include <cstdlib>

namespace {

// Base 15 of data set 1: the theme information texts.
constexpr int16_t kGlb = 1;
constexpr int16_t kThemeInfo = 15;

// The file of a document of a base of a data set, with picture flags 4 and one cell.
void setPictureOf(APictureSpec& spec, int16_t dataSet, int16_t base, int32_t doc)
{
    JQAccessor* accessor = gProductDataManager ? gProductDataManager->getDataSet(dataSet) : nullptr;
    if (!accessor)
        assertFailed(kAppclassVQUnit, __LINE__);
    // A base whose file is damaged has no picture to give (the start told the person which).
    if (accessor->brokenFile(base)) {
        spec = APictureSpec();
        return;
    }
    ADataFileSpec file;
    accessor->getDocFile(file, base, doc, 0);
    spec = APictureSpec(file, 4, 1);
}

// The reference is a text pointer carried as an integer. Null becomes an empty text, so the caller
// may look at the first character without a test.
const char* referenceText(intptr_t reference)
{
    const char* text = reinterpret_cast<const char*>(reference);
    return text ? text : "";
}

} // namespace

// ---- country-statistics records -----------------------------------------------------------

APxrRecord::APxrRecord() : fText2("-1"), fText3("-1") {}

APxrRecord::APxrRecord(int32_t entry, int16_t dataSet, int16_t base)
    : AAppDataRecord(entry, dataSet, base), fText1("-1"), fText2("-1"), fText3("-1")
{
}

void APxrRecord::parse(const char* line)
{
    const ASplitString fields(line ? line : "", '\t');
    fNumber = atol32(fields.item(0));
    // This order is the order of the columns: item 0 is the number, items 1 to 6 the texts and
    // item 7 the title. A short line overwrites them too, so the "-1" set by the constructors does
    // not outlast a parse.
    AString* const texts[] = {&fText1, &fText2, &fText3, &fText4, &fText5, &fText6, &fTitle};
    for (int16_t i = 0; i < 7; ++i)
        *texts[i] = AString(fields.item(static_cast<int16_t>(i + 1)));
}

// ---- include reader ------------------------------------------------------------------------

AString AIncludeReader::includedText(const AString&)
{
    return AString("xxx REzivuve included string xxx");
}

ADataFileSpec AIncludeReader::includedFile(const AString& name)
{
    ADataFileSpec out;
    const char* text = name.text();
    AVQDataManager* manager = gProductDataManager;
    if (!manager)
        assertFailed(kAppclassVQUnit, __LINE__);
    // The number starts after the "T" and one more character: "TA12" gives document 12. A lone "T"
    // has to be turned away first, because text + 2 would lie beyond its terminator.
    if (text[0] == 'T') {
        // "T" alone has no number after it: it designates nothing.
        if (text[1] == 0)
            return out;
        JQAccessor* glb = manager->getDataSet(kGlb);
        if (glb)
            glb->getDocFile(out, kThemeInfo, atol32(text + 2), 0);
        return out;
    }
    // Without the "T" the name is a document number, whose record leads to the data set and the
    // base. A negative value for either yields the empty description.
    const ADocRecord record = manager->getDocRecord(atol32(text));
    const int16_t dataSet = record.fLetterBase;
    const int16_t base = TheApp::mediaParamField(record);
    if (dataSet < 0 || base < 0)
        return out;
    if (JQAccessor* accessor = manager->getDataSet(dataSet))
        accessor->getDocFile(out, base, record.fNumber, 0);
    return out;
}

// ---- picture resolvers ---------------------------------------------------------------------

AVQPictureResolver::AVQPictureResolver(int16_t dataSet, int16_t base)
    : ABasePictureResolver(gProductDataManager ? gProductDataManager->getDataSet(dataSet) : nullptr, base),
      fDataSet(dataSet)
{
}

JQAccessor* AVQPictureResolver::currentDataSet()
{
    return gProductDataManager ? gProductDataManager->getDataSet(fDataSet) : nullptr;
}

AVQMultiPictureResolver::~AVQMultiPictureResolver()
{
    // The map holds the sources as plain integers, so clearing it would not free them.
    for (Pix p = fSources.first(); p; fSources.next(p))
        delete reinterpret_cast<APictureSource*>(fSources.contentsRef(p));
    fSources.clear();
}

void AVQMultiPictureResolver::addSource(const AString& name, int16_t dataSet, int16_t base)
{
    if (dataSet < 0)
        assertFailed(kAppclassVQUnit, __LINE__);
    // Tested before the allocation, so a repeated name neither replaces the first source nor leaks
    // a second.
    if (fSources.contains(name))
        return;
    auto* source = checkAlloc(new APictureSource{dataSet, base}, kAppclassVQUnit, __LINE__);
    fSources[name] = reinterpret_cast<intptr_t>(source);
}

void AVQMultiPictureResolver::resolve(intptr_t reference, APictureSpec& spec)
{
    const char* text = referenceText(reference);
    // "F12" gives source "F" and document 12; "12" gives source "M" and document 12. Sources added
    // under other names are not looked up here.
    const bool figure = text[0] == 'F';
    const Pix p = fSources.seek(AString(figure ? "F" : "M"));
    const int32_t doc = atol32(figure ? text + 1 : text);
    const auto* source = p ? reinterpret_cast<const APictureSource*>(fSources.contentsRef(p)) : nullptr;
    if (doc < 0 || !source || source->fBase < 0) {
        spec = APictureSpec();
        return;
    }
    setPictureOf(spec, source->fDataSet, source->fBase, doc);
}

void ADocPictureResolver::resolve(intptr_t, APictureSpec& spec)
{
    AVQDataManager* manager = gProductDataManager;
    if (!manager)
        assertFailed(kAppclassVQUnit, __LINE__);
    const ADocRecord record = manager->getDocRecord(fDocNo);
    setPictureOf(spec, record.fLetterBaseCD, record.fLetterDoc, record.fNumber);
    // Added after setPictureOf, which assigns the whole spec and would wipe the flag.
    spec.flags |= kPictureJpeg;
}
