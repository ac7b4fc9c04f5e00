// The product's line formatters: each turns one TAB-separated record into the display
// markup of a list row followed by "#" and the row's key (documents, index results,
// folder entries and data-set entries).
#pragma once

#include "app/lists/sfeeders.h"
#include "base/strings/bstring.h"

#include <cstdint>

// The list-row services of the application that the row writers call. The application
// installs what it knows of post-its, folders and the reference database; without it no
// document has a post-it or stands in a folder and the reference database is off.
struct ALineRowHooks
{
    int16_t (*hasPostit)(int32_t document) = nullptr;
    int16_t (*inFolder)(int32_t document) = nullptr;
    int16_t (*useRefDb)() = nullptr;
    AString (*readRefDbEntry)(int32_t document) = nullptr;
};

class ALineRowServices
{
public:
    static void install(const ALineRowHooks& hooks);
    static const ALineRowHooks& hooks();

    // The label as row markup shows it (rowtext::escape): no "#", sub-style byte or run of
    // backslashes in it can take the place of the "#" that the writer puts before the key.
    static AString escapeRowText(const char* text, const char* set);
    // A plain text (a name or a title the reader typed) as a row shows it whole: the switch
    // of the row's codes, its escape and the braces of links are escaped, and the extra set.
    static AString escapePlainRowText(const char* text, const char* extra = "");
    static int16_t useRefDb();
    // The document's entry of the reference database; empty while it is not used.
    static AString refDbEntry(int32_t document);
};

class ATableLineFormatter : public ALineFormatter
{
public:
    ATableLineFormatter();

    // The row without a key.
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;

    int16_t fTypeIconOnly;
    int16_t fLabelStyleB;

protected:
    AString tableRow(const char* line, int16_t selected);
};

class AListLineFormatter : public ATableLineFormatter
{
public:
    // The row, "#" and the document reference.
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;
};

class ARechIndexLineFormatter : public ALineFormatter
{
public:
    explicit ARechIndexLineFormatter(int32_t headingRecord);

    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;

    int32_t fHeadingRecord;
};

class AFolderLineFormatter : public ATableLineFormatter
{
public:
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;
    // The row of a country-statistics entry (the rest of the line: number, TAB, title).
    AString formatPxrRow(int32_t record, const char* rest, int16_t rowMode, int16_t selected);
};

class ADataSetLineFormatter : public ALineFormatter
{
public:
    ADataSetLineFormatter();

    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;
};
