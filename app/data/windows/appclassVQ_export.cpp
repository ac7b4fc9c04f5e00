#include "app/data/windows/appclassVQ_export.h"
#include "app/data/records/appclassVQ.h"
#include <cstdlib>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/appclassVQ_print.h"
#include "app/frame/frame1.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "document/export/gexport.h"
#include "document/model/gmodel.h"
#include "document/model/goutline.h"
#include "document/model/gstyles.h"
#include "framework/files/fextras.h"

namespace {

// Settings of the export profile.
enum : int32_t {
    kAsShown = 5,
    kWithSummary = 6,
    kWithNotes = 7,
    kOpenSections = 8,
    kSizeStep = 9,
};

constexpr int32_t kPartsSheet = 2;

int32_t currentDocument()
{
    Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
    AppState* state = frame ? frame->getAppState() : nullptr;
    return state ? state->getDocNo() : -1;
}

// A model over the markup with one reference taken, or null for an empty text.
ADocModel* heldModel(const AString& markup)
{
    ADocModel* model = AExportSource::createModel(markup);
    ARefCounted::addRef(model);
    return model;
}

// A copy of the model with every section opened or every section closed; one reference.
ADocModel* outlinedCopy(ADocModel* model, bool open)
{
    auto* copy = checkAlloc(static_cast<ADocModel*>(model->clone()), kAppclassVQUnit, __LINE__);
    ARefCounted::addRef(copy);
    if (auto* outline = dynamic_cast<AOutlineModel*>(copy)) {
        if (open)
            outline->expandAll(0);
        else
            outline->collapseAll(0);
    }
    return copy;
}

} // namespace

AArticleExportSource::AArticleExportSource(ALongSettings* profile)
    : ARendererExportSource(nullptr, 0), fProfile(profile)
{
}

void AArticleExportSource::makeContext(AExportContext& out)
{
    if (!fProfile)
        assertFailed(kAppclassVQUnit, __LINE__);
    const auto open = static_cast<int16_t>(fProfile->get(kOpenSections));
    const auto notes = static_cast<int16_t>(fProfile->get(kWithNotes));
    const auto size = static_cast<int16_t>(fProfile->get(kSizeStep));
    const auto asShown = static_cast<int16_t>(fProfile->get(kAsShown));
    ARendererExportSource::makeContext(out);
    if (asShown != 0 || !out.fModel || !out.fStyleSheet)
        return;

    ADocModel* copy = outlinedCopy(out.fModel, open != 0);
    auto* sheet = checkAlloc(new AStyleSheet(*out.fStyleSheet), kAppclassVQUnit, __LINE__);
    ARefCounted::addRef(sheet);
    switch (size) {
    case 0:
        sheet->changeSizes(-2);
        break;
    case 1:
        sheet->changeSizes(0);
        break;
    case 2:
        sheet->changeSizes(2);
        break;
    default:
        break;
    }
    out.setStyleSheet(sheet);
    ARefCounted::release(sheet);
    out.setModel(copy);
    ARefCounted::release(copy);
    out.fNoteCalls = notes;
}

void AArticleExportSource::leadingPart(AExportContext& out, int32_t index, const ARange& range,
                                       const AExportContext& base)
{
    out = base;
    AStyleSheet* sheet = gTheAppObject && gTheAppObject->fStyleSheets
                             ? gTheAppObject->fStyleSheets->getStyleSheet(kPartsSheet)
                             : nullptr;
    if (!sheet)
        assertFailed(kAppclassVQUnit, __LINE__);
    ADocModel* model = leadingModel(index, range);
    out.setModel(model);
    ARefCounted::release(model);
    out.setStyleSheet(sheet);
}

ADocModel* AArticleExportSource::leadingModel(int32_t index, const ARange&)
{
    if (!fProfile)
        assertFailed(kAppclassVQUnit, __LINE__);
    const bool remade = fProfile->get(kAsShown) == 0;
    if (index == 0)
        return titleModel();
    if (index == 1 && remade && fProfile->get(kWithSummary) != 0)
        return summaryModel();
    return nullptr;
}

ADocModel* AArticleExportSource::trailingModel(int32_t index, const ARange&)
{
    if (!fProfile)
        assertFailed(kAppclassVQUnit, __LINE__);
    if (index == 0 && fProfile->get(kAsShown) == 0 && fProfile->get(kWithNotes) != 0)
        return notesModel();
    return nullptr;
}

int32_t AArticleExportSource::noteCallNumber(const AString& note)
{
    const int32_t doc = currentDocument();
    if (gTheAppObject && gTheAppObject->fNotes && doc >= 0) {
        const auto number = static_cast<int32_t>(std::strtol(note.text(), nullptr, 10));
        const int32_t listed =
            gTheAppObject->fNotes->notesTextNumber(doc, gTheAppObject->currentDocNoteKind(), number);
        if (listed > 0)
            return listed;
    }
    return ARendererExportSource::noteCallNumber(note);
}

ADocModel* AArticleExportSource::titleModel()
{
    const int32_t doc = currentDocument();
    if (!gProductDataManager || doc < 0)
        return nullptr;
    return heldModel(gProductDataManager->getDocTitle(doc));
}

ADocModel* AArticleExportSource::summaryModel()
{
    ARenderer* summary = summaryRenderer();
    return summary ? outlinedCopy(summary->model(), true) : nullptr;
}

ADocModel* AArticleExportSource::notesModel()
{
    const int32_t doc = currentDocument();
    if (!gTheAppObject || !gTheAppObject->fNotes || doc < 0)
        return nullptr;
    return heldModel(
        plainTextMarkup(gTheAppObject->fNotes->notesText(doc, gTheAppObject->currentDocNoteKind())));
}
