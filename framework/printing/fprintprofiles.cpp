#include "framework/printing/fprintprofiles.h"

AProfileFile::AProfileFile(const APath& folder, const char* fileName) : ASettingsFile(folder, fileName, 0)
{
    load();
}

AProfileFile::AProfileFile(const char* fileName) : ASettingsFile(fileName, 0)
{
    load();
}

AProfileFile::~AProfileFile()
{
    // Raising here would end the program before the notes and folders are written.
    saveOrLog();
}

APath AExportProfile::getFolder() const
{
    // A text of a damaged profile that makes no path is none.
    const AString text = fTexts.getText(0);
    return text.length() > 0 ? APath(text.text(), false) : APath();
}

void AExportProfile::setFolder(const APath& folder)
{
    fTexts.setText(0, folder.path().text());
}
