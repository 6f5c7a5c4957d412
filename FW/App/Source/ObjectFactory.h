#ifndef OBJECTFACTORY_H
#define OBJECTFACTORY_H

#include "FWList.h"
#include "FWStr.h"

// Makes an empty object of one class from its class name. Every factory links itself into
// one process-wide list while it lives. Factories are never deleted through this base.
template <class Base>
class ObjectFactory {
public:
    virtual Base* Create() = 0;
    virtual const FWStr<255>& Name() const = 0;

    // The first factory of that name, or null.
    static ObjectFactory* Find(const FWString& name)
    {
        FWList<ObjectFactory>* list = List(false);
        if (!list)
            return nullptr;
        for (ListNode<ObjectFactory>* node = list->Head(); node; node = node->Next())
            if (node->Data()->Name() == name)
                return node->Data();
        return nullptr;
    }

protected:
    ObjectFactory() { List(true)->Append(&fLink, this); }
    ~ObjectFactory()
    {
        FWList<ObjectFactory>* list = List(false);
        list->Remove(&fLink);
        if (list->IsEmpty())
            DeleteList();
    }

private:
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    static FWList<ObjectFactory>*& ListPointer()
    {
        static FWList<ObjectFactory>* list = nullptr;
        return list;
    }
    static FWList<ObjectFactory>* List(bool create)
    {
        FWList<ObjectFactory>*& list = ListPointer();
        if (!list && create)
            list = new FWList<ObjectFactory>(false);
        return list;
    }
    static void DeleteList()
    {
        delete ListPointer();
        ListPointer() = nullptr;
    }

    ListNode<ObjectFactory> fLink;
};

// The factory of class X (a Base with a no-argument constructor).
template <class Base, class X>
class SubClassFactory : public ObjectFactory<Base> {
public:
    explicit SubClassFactory(const char* name) : fName(name) {}
    ~SubClassFactory() = default;

    Base* Create() override { return new X; }
    const FWStr<255>& Name() const override { return fName; }

private:
    FWStr<255> fName;
};

#endif
