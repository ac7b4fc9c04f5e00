// The product's small classes over the data sets: the country-statistics record, the
// include reader of article texts and the picture resolvers.
#pragma once

#include "app/lists/sfeeders_concrete.h"

#include "app/frame/appdata.h"
#include "base/containers/cstrdic.h"
#include "base/strings/bstring.h"
#include "document/model/greader_include.h"
#include "framework/drawing/fdraw_picture.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kAppclassVQUnit[] = "appclassVQ";

// One entry of data set 20: TAB-separated document number, six texts and a title.
class APxrRecord : public AAppDataRecord
{
public:
    // The empty record: no document, the second and third texts "-1".
    APxrRecord();
    // The record for an entry, to be filled by parse.
    APxrRecord(int32_t entry, int16_t dataSet, int16_t base);
    APxrRecord(const APxrRecord& other) = default;
    APxrRecord& operator=(const APxrRecord& other) = default;

    // Fields after the eighth are ignored; missing fields read as empty texts.
    void parse(const char* line) override;
    // The document type under which an entry of data set 20 opens.
    int16_t typeId() const { return 9; }

    AString fText1;
    AString fText2;
    AString fText3;
    AString fText4;
    AString fText5;
    AString fText6;
    AString fTitle;
};

// The product's include reader: included strings are a fixed placeholder; included files
// are a theme information text ("T", one character, a number) or the "PAR" text of a
// document of the document table (a number).
class AIncludeReader : public AIncludeSource
{
public:
    AString includedText(const AString& name) override;
    // The empty file description for a name that designates nothing.
    ADataFileSpec includedFile(const AString& name) override;
};

// Pictures named by a document number of one base of a data set. The data set is asked of
// the product data manager at each picture, so that a data set closed since (before a
// disc change) is never read through the object it was made with.
class AVQPictureResolver : public ABasePictureResolver
{
public:
    // The data set must be open when the resolver is made.
    AVQPictureResolver(int16_t dataSet, int16_t base);

    int16_t fDataSet;

protected:
    JQAccessor* currentDataSet() override;
};

// One source of an AVQMultiPictureResolver.
struct APictureSource
{
    int16_t fDataSet;
    int16_t fBase;
};

// Pictures of several sources: a reference "F" and a number names source "F", a number
// alone source "M".
class AVQMultiPictureResolver : public APictureResolver
{
public:
    explicit AVQMultiPictureResolver(int16_t flags) : fFlags(flags) {}
    ~AVQMultiPictureResolver() override;

    // The first registration of a name stays.
    void addSource(const AString& name, int16_t dataSet, int16_t base);
    // A reference that names no picture (a negative number, a source not registered)
    // leaves the picture record empty: no picture is shown.
    void resolve(intptr_t reference, APictureSpec& spec) override;

    AStringKeyMap fSources;
    int16_t fFlags;
};

// The picture of one document whatever the reference: the media page printed with its
// legend shows its document's picture through it.
class ADocPictureResolver : public APictureResolver
{
public:
    explicit ADocPictureResolver(int32_t docNo) : fDocNo(docNo) {}

    void resolve(intptr_t reference, APictureSpec& spec) override;

    int32_t fDocNo;
};
