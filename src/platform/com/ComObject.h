// IUnknown, written once: for objects on the heap, and for class factories.
#pragma once

#include <algorithm>
#include <span>
#include <utility>

#include "platform/com/Errors.h"
#include "platform/com/Module.h"

namespace plindo {

// Answers QueryInterface for the interfaces listed, and leaves the counting to the derived class.
template <class... Interfaces>
class Implements : public Interfaces... {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    IUnknown* found = FindInterface(iid);
    *object = found;
    if (!found) return E_NOINTERFACE;
    found->AddRef();
    return S_OK;
  }

 protected:
  ~Implements() = default;

  virtual IUnknown* FindInterface(REFIID iid) {
    const std::pair<const IID&, IUnknown*> offered[] = {
        {__uuidof(Interfaces), static_cast<Interfaces*>(this)}...};
    for (const auto& [id, pointer] : offered) {
      if (iid == id || iid == IID_IUnknown) return pointer;
    }
    return nullptr;
  }
};

template <class... Interfaces>
class ComObject : public Implements<Interfaces...> {
 public:
  STDMETHODIMP_(ULONG) AddRef() override { return ++FReferences; }

  STDMETHODIMP_(ULONG) Release() override {
    if (--FReferences > 0) return FReferences;
    // Code that the destructor calls may take and drop references.
    FReferences = 1;
    delete this;
    return 0;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  ModuleLock FModuleLock;
  ULONG FReferences = 0;
};

template <class T, class... Arguments>
ComPtr<T> MakeCom(Arguments&&... arguments) {
  return new T(std::forward<Arguments>(arguments)...);
}

// A copy for a caller who frees it with CoTaskMemFree.
template <class T>
T* CopyToTaskMemory(std::span<const T> items) {
  auto* copy = static_cast<T*>(CoTaskMemAlloc(items.size_bytes()));
  if (!copy) throw EOleSysError(E_OUTOFMEMORY);
  std::ranges::copy(items, copy);
  return copy;
}

// A class factory lives as long as its module, so references to it are not counted.
class ClassFactory : public Implements<IClassFactory> {
 public:
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  STDMETHODIMP LockServer(BOOL lock) override {
    LockModule(lock);
    return S_OK;
  }

  // DllGetClassObject, for a module whose only class this factory makes.
  HRESULT GetClassObject(REFCLSID wanted, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    return wanted == ClassId ? QueryInterface(iid, object) : CLASS_E_CLASSNOTAVAILABLE;
  }

  const CLSID ClassId;

 protected:
  explicit ClassFactory(REFCLSID classId) : ClassId(classId) {}
  ~ClassFactory() = default;
};

// The part of IDispatch that an object without type information declines.
template <class Base>
class UntypedDispatch : public Base {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    return Guarded([&] { Deref(count) = 0; });
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

}  // namespace plindo
