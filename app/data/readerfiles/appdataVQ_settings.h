// The reader's preferences file: numbered long values behind a versioned header, with
// defaults, and the listeners told when the preferences change.
#pragma once

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "framework/files/fextras.h"

#include <cstdint>

class AVQSettingsFile;

// Told when the preferences were changed; each listening pane owns one through the
// settings file and removes it when it goes.
class AVQSettingsListener
{
public:
    virtual ~AVQSettingsListener() = default;
    virtual void settingsChanged(AVQSettingsFile*) {}
};

class AVQSettingsFile : public ASettingsFile
{
public:
    // Both load the file at once; a null or empty version text takes the application's.
    AVQSettingsFile(const APath& folder, const char* fileName, int16_t coded, const char* version,
                    int16_t prevImported);
    AVQSettingsFile(const char* fileName, int16_t coded, const char* version, int16_t prevImported);
    // Saves the file, then deletes the listeners.
    ~AVQSettingsFile() override;

    void read(AFile& file) override;
    void write(AFile& file) override;
    void reset() override { setDefaults(); }

    void setDefaults();
    // The settings file owns the listener from then on.
    void addListener(AVQSettingsListener* listener);
    // Deletes the listener; nothing when it is not registered.
    void removeListener(AVQSettingsListener* listener);
    void notifyListeners();
    int32_t isWorkOnline() { return get(1009); }

    ALongMap fListeners;
    AString fFileVersion;
    AString fVersion;
    int16_t fPrevImported = 0;

private:
    void start(int16_t coded, const char* version, int16_t prevImported);
};
