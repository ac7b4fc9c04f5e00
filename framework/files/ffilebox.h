// The file boxes: the system's open and save dialogs, run at once by the constructor; the
// box then holds the outcome. Every box opens where the last confirmed one was.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "framework/files/fresourc.h"

#include <vector>

class AComponent;

// One filter of a dialog's type list: a pattern ("*.rtf", several joined by ";") and its label.
struct AFileFilterPair
{
    const char* pattern;
    const char* label;
};

class AFileFilter
{
public:
    AFileFilter(const AString& pattern, const char* label);
    explicit AFileFilter(const AFileFilterPair& pair);
    // The label is an item (from 0) of a string list.
    AFileFilter(const AString& pattern, const AResourceName& stringList, int16_t index);
    AFileFilter(const AFileFilter& other) = default;
    AFileFilter& operator=(const AFileFilter& other) = default;

    // "*.*", labelled with item 3 of string list 129 ("Tous les fichiers").
    static AFileFilter allFiles();
    AString getLabel() const { return fLabel; }
    AString getPattern() const { return fPattern; }

    AString fPattern;
    AString fLabel;
};

using AFileFilterList = std::vector<AFileFilter>;

class AFileBox
{
public:
    AFileBox() = default;
    AFileBox(const AFileBox&) = delete;
    AFileBox& operator=(const AFileBox&) = delete;
    virtual ~AFileBox() = default;

    bool isConfirmed() const { return fConfirmed != 0; }
    APath getPath() const { return fPath; }
    int16_t getFilterIndex() const { return fFilterIndex; }

    AString fFileName;
    APath fPath;
    int16_t fFilterIndex = 0;
    int16_t fConfirmed = 0;

protected:
    enum Mode : int16_t { kOpen = 0, kSave = 1 };
    void runWithFilter(Mode mode, const APath* initial, const AFileFilter& filter, const char* title);
    void runWithPairs(Mode mode, const APath* initial, const AFileFilterPair* table, int16_t index,
                      const char* title);
    void runWithList(Mode mode, const APath* initial, AFileFilterList& list, int16_t index,
                     const char* title);

private:
    void run(const char* title, const APath* initial, const AFileFilterList& list, int16_t index, Mode mode);
};

class AOpenFileBox : public AFileBox
{
public:
    // context is not used; title null lets the system choose; initialFolder may be null.
    AOpenFileBox(const AFileFilter& filter, int32_t context, const char* title, const APath* initialFolder);
};

class ASaveFileBox : public AFileBox
{
public:
    ASaveFileBox(const APath& suggested, const AFileFilter& filter, const char* title);
    // Every filter of the table, up to its record whose pattern is null.
    ASaveFileBox(const APath& suggested, const AFileFilterPair* table, int16_t index, const char* title);

    // A writer that puts its own extension on the chosen name ("rapport.v2" written as
    // "rapport.rtf") writes a file the box never asked about: when that file exists, whether
    // the person lets it be replaced (a yes/no box under the box's title, held by owner).
    bool mayReplace(const APath& written, AComponent* owner) const;

private:
    AString fTitle;
};

// The folder every box opens in: where the last confirmed one was.
extern char gLastFileFolder[260];
