// The export dialog of the reader: the profile that keeps the export choices and the
// folder last exported into, and the dialog whose Export asks for the file and has the
// document view write it as RTF.
#pragma once

#include <cstdint>

#include "base/bstream.h"
#include "framework/fextras.h"
#include "framework/fwindow.h"

class ARendererView;

// "export.prf": the choices as numbered values, the last folder as text 0.
class AExportProfile : public ASettingsFile
{
public:
    AExportProfile(const APath& folder, const char* fileName);
    explicit AExportProfile(const char* fileName);
    ~AExportProfile() override;
    AExportProfile(const AExportProfile&) = delete;
    AExportProfile& operator=(const AExportProfile&) = delete;

    // Empty when none was stored.
    APath getLastFolder() const;
    void setLastFolder(const APath& folder);
};

class AExportOptionsDlg : public AWindow
{
    VQ_DECLARE_CLASS(AExportOptionsDlg)
public:
    AExportOptionsDlg();
    ~AExportOptionsDlg() override;
    AExportOptionsDlg(const AExportOptionsDlg&) = delete;
    AExportOptionsDlg& operator=(const AExportOptionsDlg&) = delete;

    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    // Sets the dialog's items from the profile; the product's dialog has items to set.
    virtual void readOptions() {}
    // Asks for the file, writes the RTF, reports a file that cannot be opened and keeps
    // the folder.
    ACommand* doExport();

    AExportProfile* fProfile = nullptr;
    ARendererView* fExportSource = nullptr;
    int16_t fWholeDocument = 1;
};

// The export dialog open, or null.
extern AExportOptionsDlg* gExportDialog;
