// The control as a host holds it, and a host's event sink.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "tests/support/Support.h"
#include "veltplindo_TLB.h"

namespace plindo {

// Inside.cpp takes it from the code that is linked in, Outside.cpp from the registered library.
ComPtr<IClassFactory> ControlFactory();

class Control {
 public:
  Control();
  explicit Control(IUnknown* object) : Main(TryQuery<IAFXPlindoMain>(object)) {}

  IAFXPlindoMain* operator->() const { return Main.Get(); }
  template <class T>
  ComPtr<T> As() const {
    return TryQuery<T>(Main.Get());
  }

  // Early-bound; an error result fails the test.
  bool Register() { return Run(&IAFXPlindoMain::Register); }
  bool Verify() { return Run(&IAFXPlindoMain::Verify); }
  bool GetVerTemplate() { return Run(&IAFXPlindoMain::GetVerTemplate); }

  // Late-bound. Both answer the result as text, true being "-1", or the error as ErrorText has it.
  std::string Ask(const wchar_t* member, std::vector<_variant_t> arguments = {}) {
    return Invoke(member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments);
  }
  std::string Put(const wchar_t* property, const _variant_t& value) {
    return Invoke(property, DISPATCH_PROPERTYPUT, {value});
  }
  std::string Invoke(const wchar_t* member, WORD kind, const std::vector<_variant_t>& arguments);

  ComPtr<IAFXPlindoMain> Main;

 private:
  bool Run(HRESULT (STDMETHODCALLTYPE IAFXPlindoMain::*call)(VARIANT_BOOL*));
};

class EventSink : public UntypedDispatch<ComObject<IDispatch>> {
 public:
  // The events' names, without "OnPaint", which is only counted.
  std::vector<std::string> Events;
  int Paints = 0;
  std::function<void(const std::string& event, DISPPARAMS& arguments)> Handler;

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* arguments, VARIANT*, EXCEPINFO*,
                      UINT*) override;
};

}  // namespace plindo
