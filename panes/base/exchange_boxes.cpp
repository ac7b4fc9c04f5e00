/*
 * Puts up the save box, the open box and the warning box of an exchange. The two choosers build
 * their filter from the caller's AExchangeFileKind and write the caller's path only once the box
 * is confirmed, so a cancelled box leaves it as it was.
 */
#include "panes/base/exchange_boxes.h"

#include "app/application/object/app.h"
#include "app/folders/dossier_exchange.h"
#include "framework/components/fcompo.h"
#include "framework/files/ffilebox.h"

namespace {

constexpr int32_t kWarningBox = 0x30;

} // namespace

bool chooseExportPath(const AExchangeFileKind& kind, const char* title, APath& path)
{
    const AFileFilter filter(kind.fPattern, kind.fFilterLabel);
    const APersonalFolder documents;
    ASaveFileBox box(firstFreeExportPath(documents, kind.fBaseName, kind.fExtension), filter, title);
    if (!box.isConfirmed())
        return false;
    path = box.getPath();
    return true;
}

bool chooseImportPath(const AExchangeFileKind& kind, const char* title, APath& path)
{
    const AFileFilter filter(kind.fPattern, kind.fFilterLabel);
    const APersonalFolder documents;
    AOpenFileBox box(filter, 0, title, &documents);
    if (!box.isConfirmed())
        return false;
    path = box.getPath();
    return true;
}

void warnExchangeFailed(AComponent* window, const AString& text)
{
    // The application object is tested first, since the title is read through it.
    const AString title = gTheAppObject ? gTheAppObject->getAppTitle() : AString("");
    window->messageBox(text.text(), title.text(), kWarningBox);
}
