// Run-time class registry and the root of every registered class.
//
// Every registered class owns one static AClassInfo record, linked into one global
// list by its constructor at static initialisation; the framework indexes the list by
// name once it starts, so that layout templates can create objects by class name.
#pragma once

#include <cstdint>
#include <type_traits>

class AObject;
class ASortedDict;

using AObjectFactory = AObject* (*)();

class AClassInfo
{
public:
    // Links the record at the head of the global list (the list runs from the last
    // registered class to the first).
    AClassInfo(const char* name, AObjectFactory factory, const AClassInfo* const* parents, int32_t classId);
    virtual ~AClassInfo();

    AClassInfo(const AClassInfo&) = delete;
    AClassInfo& operator=(const AClassInfo&) = delete;

    // True when other is this record or an ancestor of it (depth first, parents in order).
    int16_t isKindOf(const AClassInfo* other) const;

    static void buildNameIndex();
    static void releaseNameIndex();
    static const AClassInfo* findByName(const char* name);
    static const AClassInfo* listHead();

    const char* fName;
    const AClassInfo* const* fParents;
    const AClassInfo* fNext;
    int32_t fClassId;
    AObjectFactory fFactory;
};

// Root of every registered class; a virtual base, so each object holds one AObject part
// whatever its inheritance graph.
class AObject
{
public:
    AObject();
    virtual ~AObject();

    AObject(const AObject&) = delete;
    AObject& operator=(const AObject&) = delete;

    static AClassInfo sClassInfo;
    static const AClassInfo* staticClassInfo() { return &sClassInfo; }

    virtual const AClassInfo* classInfo() const;
    // The object seen as the class of the record (a pointer to that subobject), or null.
    virtual void* castTo(const AClassInfo* info);
    // The complete object.
    virtual void* self();
    virtual int16_t isKindOf(const AClassInfo* info) const;
    // Second construction step, run once after the constructor (initObject).
    virtual void initialize();
    // First destruction step, run once before the destructor (deleteObject).
    virtual void destroy();

    static int32_t liveCount();
    static int32_t initializedCount();
    static int32_t destroyedCount();
};

// Typed form of castTo: null when the object is null or not of that class.
template <class T> T* objectCast(AObject* object)
{
    return object ? static_cast<T*>(object->castTo(T::staticClassInfo())) : nullptr;
}

// Runs initialize on a newly constructed object; an object whose initialize raises is
// deleted (destroy, then the destructor) before the exception goes on. Null gives null.
void* initObjectRaw(AObject* object);

template <class T> T* initObject(T* object)
{
    if (!object)
        return nullptr;
    initObjectRaw(object);
    return object;
}

// The deletion protocol: the reference is cleared first, then destroy, then the
// virtual destructor. A null object is ignored.
void deleteObjectRaw(AObject* object);

// Takes the address of the pointer: code reached while the object goes finds the pointer
// already empty. Framework objects run destroy first; other objects are only deleted.
template <class T> void destroyObject(T** ref)
{
    T* object = *ref;
    *ref = nullptr;
    if (!object)
        return;
    if constexpr (std::is_base_of_v<AObject, T>)
        deleteObjectRaw(object);
    else
        delete object;
}

template <class T> void deleteObject(T*& ref)
{
    destroyObject(&ref);
}

// Class registration. Inside the class body:
//     VQ_DECLARE_CLASS(AComponent)
// and in the unit, once:
//     VQ_IMPLEMENT_CLASS(AComponent, AObject, "AComponent", 100)
// which defines the record, its parent list (the base only), classInfo and castTo
// (the class itself, else the base's answer) and a factory using the default
// constructor. VQ_IMPLEMENT_CLASS_NOFACTORY leaves the factory null.
#define VQ_DECLARE_CLASS(Class)                                                                              \
public:                                                                                                      \
    static AClassInfo sClassInfo;                                                                            \
    static const AClassInfo* staticClassInfo()                                                               \
    {                                                                                                        \
        return &sClassInfo;                                                                                  \
    }                                                                                                        \
    const AClassInfo* classInfo() const override                                                             \
    {                                                                                                        \
        return &sClassInfo;                                                                                  \
    }                                                                                                        \
    void* castTo(const AClassInfo* info) override;

#define VQ_IMPLEMENT_CASTTO(Class, Base)                                                                     \
    void* Class::castTo(const AClassInfo* info)                                                              \
    {                                                                                                        \
        if (info == &Class::sClassInfo)                                                                      \
            return static_cast<Class*>(this);                                                                \
        return Base::castTo(info);                                                                           \
    }

#define VQ_IMPLEMENT_CLASS_WITH(Class, Base, Name, Id, Factory)                                              \
    static const AClassInfo* const Class##_vqParents[] = {&Base::sClassInfo, nullptr};                       \
    AClassInfo Class::sClassInfo(Name, Factory, Class##_vqParents, Id);                                      \
    VQ_IMPLEMENT_CASTTO(Class, Base)

#define VQ_IMPLEMENT_CLASS(Class, Base, Name, Id)                                                            \
    static AObject* Class##_vqFactory()                                                                      \
    {                                                                                                        \
        return static_cast<AObject*>(new Class());                                                           \
    }                                                                                                        \
    VQ_IMPLEMENT_CLASS_WITH(Class, Base, Name, Id, &Class##_vqFactory)

#define VQ_IMPLEMENT_CLASS_NOFACTORY(Class, Base, Name, Id)                                                  \
    VQ_IMPLEMENT_CLASS_WITH(Class, Base, Name, Id, nullptr)

// A class with two registered bases; castTo still follows the first one only.
#define VQ_IMPLEMENT_CLASS2(Class, Base, Base2, Name, Id)                                                    \
    static AObject* Class##_vqFactory()                                                                      \
    {                                                                                                        \
        return static_cast<AObject*>(new Class());                                                           \
    }                                                                                                        \
    static const AClassInfo* const Class##_vqParents[] = {&Base::sClassInfo, &Base2::sClassInfo, nullptr};   \
    AClassInfo Class::sClassInfo(Name, &Class##_vqFactory, Class##_vqParents, Id);                           \
    VQ_IMPLEMENT_CASTTO(Class, Base)
