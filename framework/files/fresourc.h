// Resources of the program or of a resource library: named by number or name, with a
// type, opened and closed in nesting pairs; and the string lists of type 258.
#pragma once

#include <cstdint>

#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/win32/win32.h"

// A resource's name: a number or a text, and the library that holds it (an empty path
// for the program itself).
class AResourceName
{
public:
    explicit AResourceName(int16_t number);
    AResourceName(int16_t number, const APath& module);
    explicit AResourceName(const char* name);
    AResourceName(const char* name, const APath& module);
    AResourceName(const AResourceName& other) = default;
    AResourceName& operator=(const AResourceName& other);
    ~AResourceName() = default;

    // A pointer whose high 16 bits are zero is a number in disguise.
    void setName(const char* name);
    bool operator==(const AResourceName& other) const;

    bool byNumber() const { return fByNumber != 0; }
    int16_t number() const { return fNumber; }
    const AString& name() const { return fName; }
    const APath& module() const { return fModule; }
    // The name argument of the resource functions.
    LPCSTR argument() const;

private:
    int16_t fNumber = 0;
    AString fName;
    APath fModule;
    int16_t fByNumber = 0;
};

class AResourceSpec
{
public:
    AResourceSpec(LPCSTR type, int16_t number);
    AResourceSpec(LPCSTR type, const char* name);
    AResourceSpec(LPCSTR type, const AResourceName& name);
    AResourceSpec(const AResourceSpec& other);
    AResourceSpec& operator=(const AResourceSpec&) = delete;

    void setType(LPCSTR type);
    HRSRC find(HMODULE module) const;
    bool exists() const;
    static void freeResource(HGLOBAL data);

    const AResourceName& name() const { return fName; }
    LPCSTR type() const { return fType; }

private:
    AResourceName fName;
    LPCSTR fType = nullptr;
    AString fTypeText;
};

// The library a resource comes from, loaded while the resource is open.
class AResourceModule
{
public:
    AResourceModule() = default;
    explicit AResourceModule(const AResourceName& name);
    virtual ~AResourceModule();

    AResourceModule(const AResourceModule&) = delete;
    AResourceModule& operator=(const AResourceModule&) = delete;

    void setModule(const APath& path);
    void load();
    void unload();
    // The loaded library, or the application's instance handle.
    HMODULE getModule() const;

private:
    APath fPath;
    HMODULE fModule = nullptr;
};

class AResource
{
public:
    AResource(LPCSTR type, int16_t number);
    AResource(LPCSTR type, const char* name);
    AResource(LPCSTR type, const AResourceName& name);
    explicit AResource(const AResourceSpec& spec);
    virtual ~AResource();

    AResource(const AResource&) = delete;
    AResource& operator=(const AResource&) = delete;

    bool exists() const { return fSpec.exists(); }
    void open();
    void close();
    int32_t getSize();
    const void* getData() const;
    bool isOpen() const { return fOpenCount > 0; }

private:
    AResourceSpec fSpec;
    AResourceModule fModule;
    HGLOBAL fDataHandle = nullptr;
    const void* fData = nullptr;
    int16_t fOpenCount = 0;
    int32_t fSize = -1;
    HRSRC fFound = nullptr;
};

// Reads an open resource's bytes in place as a memory stream: the resource is open for
// the life of the stream.
class AResourceStream : public AMemStream
{
public:
    explicit AResourceStream(AResource& resource);
    // Reads bytes that are already in memory, with no resource behind them.
    AResourceStream(const void* bytes, int32_t size);
    ~AResourceStream() override;

    AResourceStream(const AResourceStream&) = delete;
    AResourceStream& operator=(const AResourceStream&) = delete;

    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(fBegin); }
    int32_t size() const { return fCapacity; }
    int32_t remaining() const { return fCapacity - tell(); }

private:
    AResource* fResource;
};

// A string list, resource type 258: a count, a table of offsets, then the texts.
class AStringList
{
public:
    explicit AStringList(int16_t number);
    explicit AStringList(const AResourceName& name);
    virtual ~AStringList();

    AStringList(const AStringList&) = delete;
    AStringList& operator=(const AStringList&) = delete;

    int32_t getCount();
    AString getString(int32_t index);

private:
    int16_t readShort(int32_t offset);

    AResource fResource;
    AResourceStream fStream;
    int32_t fCount = -1;
};

// Item index (from 0) of the string list with that number.
void getResourceString(AString& text, int16_t listId, int32_t index);

// The resource type of layout templates and of string lists.
#define RT_TEMPLATE MAKEINTRESOURCEA(257)
#define RT_STRINGLIST MAKEINTRESOURCEA(258)
