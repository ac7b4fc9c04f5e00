#include "framework/files/fresourc.h"

#include <cstring>

#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"
#include "framework/application/fcheck.h"

namespace {

const char kFresourcUnit[] = "fresourc";

bool isNumber(const char* p)
{
    return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}

// A string list whose count or offsets point outside it. Resource libraries are files, so
// this is damaged data: an error the caller handles, not a broken invariant.
[[noreturn]] void refuseDamagedList(int32_t line)
{
    formatErrorMessage("%s", "Damaged string list");
    ALocalError error;
    error.fFile = kFresourcUnit;
    error.fLine = line;
    throwError(error);
}

} // namespace

// ---------------------------------------------------------------------------
// Names and specs

AResourceName::AResourceName(int16_t number) : fNumber(number), fByNumber(1) {}

AResourceName::AResourceName(int16_t number, const APath& module)
    : fNumber(number), fModule(module), fByNumber(1)
{
}

AResourceName::AResourceName(const char* name)
{
    setName(name);
}

AResourceName::AResourceName(const char* name, const APath& module) : fModule(module)
{
    setName(name);
}

AResourceName& AResourceName::operator=(const AResourceName& other)
{
    if (this == &other)
        return *this;
    fByNumber = other.fByNumber;
    fNumber = other.fNumber;
    fName = other.fName;
    fModule = other.fModule;
    return *this;
}

void AResourceName::setName(const char* name)
{
    if (isNumber(name)) {
        fByNumber = 1;
        fNumber = static_cast<int16_t>(reinterpret_cast<uintptr_t>(name) & 0xFFFF);
    } else {
        fByNumber = 0;
        fName = name;
    }
}

bool AResourceName::operator==(const AResourceName& other) const
{
    if (this == &other)
        return true;
    if (fByNumber != other.fByNumber || fModule != other.fModule)
        return false;
    return fByNumber ? fNumber == other.fNumber : std::strcmp(fName.text(), other.fName.text()) == 0;
}

LPCSTR AResourceName::argument() const
{
    return fByNumber ? MAKEINTRESOURCEA(static_cast<uint16_t>(fNumber)) : fName.text();
}

AResourceSpec::AResourceSpec(LPCSTR type, int16_t number) : fName(number)
{
    setType(type);
}

AResourceSpec::AResourceSpec(LPCSTR type, const char* name) : fName(name)
{
    setType(type);
}

AResourceSpec::AResourceSpec(LPCSTR type, const AResourceName& name) : fName(name)
{
    setType(type);
}

AResourceSpec::AResourceSpec(const AResourceSpec& other) : fName(other.fName)
{
    setType(other.fType);
}

void AResourceSpec::setType(LPCSTR type)
{
    if (isNumber(type)) {
        fType = type;
    } else {
        fTypeText = type;
        fType = fTypeText.text();
    }
}

HRSRC AResourceSpec::find(HMODULE module) const
{
    return FindResourceA(module, fName.argument(), fType);
}

bool AResourceSpec::exists() const
{
    AResourceModule module(fName);
    return find(module.getModule()) != nullptr;
}

void AResourceSpec::freeResource(HGLOBAL data)
{
    fwCheck(FreeResource(data) == 0, kFresourcUnit, 295);
}

// ---------------------------------------------------------------------------
// Modules

AResourceModule::AResourceModule(const AResourceName& name)
{
    if (!name.module().isEmpty())
        setModule(name.module());
}

AResourceModule::~AResourceModule()
{
    unload();
}

void AResourceModule::setModule(const APath& path)
{
    unload();
    fPath = path;
    load();
}

void AResourceModule::load()
{
    unload();
    fwCheck(!fPath.isEmpty() && fPath.exists() && gApp != nullptr, kFresourcUnit, 329);
    fModule = LoadLibraryA(fPath.text());
    fwCheck(fModule != nullptr, kFresourcUnit, 342);
}

void AResourceModule::unload()
{
    if (fModule) {
        FreeLibrary(fModule);
        fModule = nullptr;
    }
}

HMODULE AResourceModule::getModule() const
{
    if (fModule)
        return fModule;
    return gApp ? gApp->getInstanceHandle() : GetModuleHandleA(nullptr);
}

// ---------------------------------------------------------------------------
// Resources

AResource::AResource(LPCSTR type, int16_t number) : fSpec(type, number) {}

AResource::AResource(LPCSTR type, const char* name) : fSpec(type, name) {}

AResource::AResource(LPCSTR type, const AResourceName& name) : fSpec(type, name) {}

AResource::AResource(const AResourceSpec& spec) : fSpec(spec) {}

AResource::~AResource()
{
    fwCheck(fOpenCount == 0 && fDataHandle == nullptr, kFresourcUnit, 486);
}

void AResource::open()
{
    if (fOpenCount++ != 0)
        return;
    try {
        fwCheck(fDataHandle == nullptr, kFresourcUnit, 496);
        if (!fSpec.name().module().isEmpty())
            fModule.setModule(fSpec.name().module());
        HMODULE module = fModule.getModule();
        fFound = fSpec.find(module);
        fDataHandle = fFound ? LoadResource(module, fFound) : nullptr;
        checkAlloc(fDataHandle, kFresourcUnit, 510);
        fData = LockResource(fDataHandle);
        fwCheck(fData != nullptr, kFresourcUnit, 513);
    } catch (...) {
        // A failed open leaves the resource closed, so that its end is not a second fault.
        --fOpenCount;
        fDataHandle = nullptr;
        fData = nullptr;
        fModule.unload();
        throw;
    }
}

void AResource::close()
{
    if (--fOpenCount != 0)
        return;
    fwCheck(fDataHandle != nullptr && fData != nullptr, kFresourcUnit, 519);
    AResourceSpec::freeResource(fDataHandle);
    fDataHandle = nullptr;
    fData = nullptr;
    fModule.unload();
}

int32_t AResource::getSize()
{
    if (fSize == -1) {
        if (fOpenCount == 0)
            appThrowAssert("AResource::getSize() : Resource must be open", kFresourcUnit, 535);
        int32_t size = static_cast<int32_t>(SizeofResource(fModule.getModule(), fFound));
        fSize = size > 0 ? size : static_cast<int32_t>(GlobalSize(fDataHandle));
    }
    return fSize;
}

const void* AResource::getData() const
{
    fwCheck(fOpenCount > 0, kFresourcUnit, 551);
    return fData;
}

// ---------------------------------------------------------------------------
// Resource streams

AResourceStream::AResourceStream(AResource& resource) : AMemStream(nullptr, 0), fResource(&resource)
{
    fResource->open();
    // The bytes are read in place and never written.
    setBuffer(const_cast<void*>(fResource->getData()), fResource->getSize());
}

AResourceStream::AResourceStream(const void* bytes, int32_t size)
    : AMemStream(const_cast<void*>(bytes), size), fResource(nullptr)
{
}

AResourceStream::~AResourceStream()
{
    if (fResource)
        fResource->close();
}

// ---------------------------------------------------------------------------
// String lists

AStringList::AStringList(int16_t number) : fResource(RT_STRINGLIST, number), fStream(fResource) {}

AStringList::AStringList(const AResourceName& name) : fResource(RT_STRINGLIST, name), fStream(fResource) {}

AStringList::~AStringList() = default;

int16_t AStringList::readShort(int32_t offset)
{
    if (offset < 0 || offset + 2 > fStream.size())
        refuseDamagedList(581);
    fStream.seek(offset);
    return fStream.readShort();
}

int32_t AStringList::getCount()
{
    if (fCount == -1)
        fCount = readShort(0);
    return fCount;
}

AString AStringList::getString(int32_t index)
{
    int32_t count = getCount();
    fwCheck(index >= 0 && index <= count - 1, kFresourcUnit, 605);
    int32_t offset = readShort(2 * (index + 1));
    int32_t size = fStream.size();
    if (offset < 0 || offset > size)
        refuseDamagedList(609);
    // The text runs to its zero byte, or to the end of a damaged list.
    const char* text = reinterpret_cast<const char*>(fStream.data() + offset);
    return AString(text, static_cast<uint32_t>(strnlen(text, static_cast<size_t>(size - offset))));
}

void getResourceString(AString& text, int16_t listId, int32_t index)
{
    AResourceSpec spec(RT_STRINGLIST, listId);
    if (!spec.exists()) {
        text = "";
        return;
    }
    AStringList list(listId);
    text = index >= 0 && index < list.getCount() ? list.getString(index) : AString();
}
