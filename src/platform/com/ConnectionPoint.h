// Outgoing interfaces: a connection point for the object that raises them, a connection for the listener.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "platform/com/ComObject.h"

namespace plindo {

// A member of its container, whose lifetime it shares.
class ConnectionPoint final : public Implements<IConnectionPoint> {
 public:
  enum class Kind { kOneDispatchSink, kManySinks };

  ConnectionPoint(IConnectionPointContainer& container, REFIID iid, Kind kind)
      : FContainer(container), FIid(iid), FKind(kind) {}

  // Told of each sink that connects, and of null when one disconnects.
  std::function<void(IUnknown* sink)> OnConnect;

  // A copy, since a sink may disconnect while it is being called. Each points at the outgoing interface.
  std::vector<ComPtr<IUnknown>> Sinks() const;

  // IConnectionPointContainer, for a container with these points.
  static HRESULT Find(std::initializer_list<ConnectionPoint*> points, REFIID iid, IConnectionPoint** found);
  static HRESULT Enumerate(std::initializer_list<ConnectionPoint*> points, IEnumConnectionPoints** list);

  STDMETHODIMP_(ULONG) AddRef() override { return FContainer.AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return FContainer.Release(); }
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** list) override;

 private:
  IConnectionPointContainer& FContainer;
  const IID FIid;
  const Kind FKind;
  std::map<DWORD, ComPtr<IUnknown>> FSinks;
  DWORD FLastCookie = 0;
};

// Keeps a sink connected to an object's outgoing interface for as long as it lives.
class Connection {
 public:
  Connection(IUnknown& source, REFIID iid, IUnknown& sink);
  Connection(const Connection&) = delete;
  ~Connection() { FPoint->Unadvise(FCookie); }

 private:
  ComPtr<IConnectionPoint> FPoint;
  DWORD FCookie = 0;
};

}  // namespace plindo
