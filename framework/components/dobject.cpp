/*
 * Registers classes, answers ancestry questions about them and runs the two-step creation and
 * deletion of objects. Class records chain themselves together during static initialisation;
 * buildNameIndex walks that chain afterwards, and findByName gives null until it has. Objects pass
 * through initialize after construction and destroy before destruction, with counters kept along
 * the way.
 */
#include "framework/components/dobject.h"

#include <cstdio>

#include "base/containers/cdict.h"
#include "base/errors/berror.h"
#include "framework/application/fappmain.h"

namespace {

// Constant-initialised, so it is already null when the first record's constructor, in whatever
// unit, links itself here.
const AClassInfo* gClassList = nullptr;
ASortedDict* gNameIndex = nullptr;

int32_t gLiveObjects = 0;
int32_t gInitializedObjects = 0;
int32_t gDestroyedObjects = 0;

const AClassInfo* const kNoParents[] = {nullptr};

AObject* makeBareObject()
{
    return new AObject();
}

} // namespace

AClassInfo::AClassInfo(const char* name, AObjectFactory factory, const AClassInfo* const* parents,
                       int32_t classId)
    : fName(name), fParents(parents), fNext(gClassList), fClassId(classId), fFactory(factory)
{
    gClassList = this;
}

AClassInfo::~AClassInfo() = default;

int16_t AClassInfo::isKindOf(const AClassInfo* other) const
{
    if (other == this)
        return 1;
    if (!fParents)
        return 0;
    // With parents {B, C, null}, B and all its ancestors are tried before C; the null ends the
    // walk.
    for (const AClassInfo* const* p = fParents; *p; ++p) {
        if ((*p)->isKindOf(other))
            return 1;
    }
    return 0;
}

const AClassInfo* AClassInfo::listHead()
{
    return gClassList;
}

void AClassInfo::buildNameIndex()
{
    gNameIndex = static_cast<ASortedDict*>(checkAlloc(new ASortedDict(nullptr, 1), "dobject", 113));
    for (const AClassInfo* info = gClassList; info; info = info->fNext) {
        if (gNameIndex->findEntry(info->fName)) {
            char text[256];
            snprintf(text, sizeof text, "Duplicate Class : %s", info->fName);
            appThrowAssert(text, "dobject", 120);
        }
        gNameIndex->set(info->fName, const_cast<AClassInfo*>(info));
    }
}

void AClassInfo::releaseNameIndex()
{
    delete gNameIndex;
    gNameIndex = nullptr;
}

const AClassInfo* AClassInfo::findByName(const char* name)
{
    if (!gNameIndex || !name)
        return nullptr;
    return static_cast<const AClassInfo*>(gNameIndex->get(name));
}

AClassInfo AObject::sClassInfo("Object", &makeBareObject, kNoParents, 0);

AObject::AObject()
{
    ++gLiveObjects;
}

AObject::~AObject()
{
    --gLiveObjects;
}

const AClassInfo* AObject::classInfo() const
{
    return &sClassInfo;
}

void* AObject::castTo(const AClassInfo* info)
{
    // Generated overrides compare their own record, then ask their base, so an unmatched request
    // ends here with null.
    return info == &sClassInfo ? this : nullptr;
}

void* AObject::self()
{
    // A virtual base may lie at an offset inside the object; this cast yields the start of the
    // most derived object.
    return dynamic_cast<void*>(this);
}

int16_t AObject::isKindOf(const AClassInfo* info) const
{
    return classInfo()->isKindOf(info);
}

void AObject::initialize()
{
    ++gInitializedObjects;
}

void AObject::destroy()
{
    ++gDestroyedObjects;
}

int32_t AObject::liveCount()
{
    return gLiveObjects;
}
int32_t AObject::initializedCount()
{
    return gInitializedObjects;
}
int32_t AObject::destroyedCount()
{
    return gDestroyedObjects;
}

void* initObjectRaw(AObject* object)
{
    if (!object)
        return nullptr;
    try {
        object->initialize();
    } catch (...) {
        // initialize may have stopped halfway, so destroy must cope with members not yet set up.
        deleteObjectRaw(object);
        throw;
    }
    return object->self();
}

void deleteObjectRaw(AObject* object)
{
    if (!object)
        return;
    // Must precede the delete: once destructors run, overrides in derived classes are no longer
    // reached.
    object->destroy();
    delete object;
}
