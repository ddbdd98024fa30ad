/*
 * Connects listeners to an object's outgoing interfaces and lets callers enumerate both points and
 * connections. Advise files a sink in FSinks under a new cookie, and Unadvise takes it out by that
 * cookie. Sinks and the enumerators work on copies, so connecting or disconnecting doesn't disturb
 * a walk in progress. Connection is the listener's end: it finds the point and advises when built,
 * and gives the cookie back when destroyed.
 */
#include "platform/com/ConnectionPoint.h"

#include <algorithm>

namespace plindo {
namespace {

using SinkEntry = std::pair<DWORD, ComPtr<IUnknown>>;

// Detach passes the parameter's reference on to the caller, who has to release it. The overloads
// let one Next serve both kinds of list.
IConnectionPoint* HandOut(ComPtr<IConnectionPoint> point) { return point.Detach(); }
CONNECTDATA HandOut(SinkEntry entry) { return {entry.second.Detach(), entry.first}; }

template <class Interface, class Item>
class Enumerator final : public ComObject<Interface> {
 public:
  Enumerator(std::vector<Item> items, size_t next) : FItems(std::move(items)), FNext(next) {}

  static HRESULT Create(const auto& items, Interface** list, size_t next = 0) {
    return Guarded([&] {
      auto& result = EmptyOut(list);
      result = MakeCom<Enumerator>(std::vector<Item>(items.begin(), items.end()), next).Detach();
    });
  }

  // `fetched` may be null only when one item is wanted. Asking for two with one left stores that
  // one and answers S_FALSE.
  STDMETHODIMP Next(ULONG wanted, decltype(HandOut(Item{}))* items, ULONG* fetched) override {
    if (!items || (!fetched && wanted != 1)) return E_POINTER;
    ULONG count = 0;
    while (count < wanted && FNext < FItems.size()) items[count++] = HandOut(FItems[FNext++]);
    if (fetched) *fetched = count;
    return count == wanted ? S_OK : S_FALSE;
  }

  STDMETHODIMP Skip(ULONG wanted) override {
    // FNext never passes the end, so the subtraction can't wrap. Skipping too far stops at the
    // end.
    const size_t count = std::min<size_t>(wanted, FItems.size() - FNext);
    FNext += count;
    return count == wanted ? S_OK : S_FALSE;
  }

  STDMETHODIMP Reset() override {
    FNext = 0;
    return S_OK;
  }

  STDMETHODIMP Clone(Interface** copy) override { return Create(FItems, copy, FNext); }

 private:
  const std::vector<Item> FItems;
  size_t FNext;
};

}  // namespace

// Each copy holds its own reference, so a sink that disconnects during a call stays alive until
// the vector goes.
std::vector<ComPtr<IUnknown>> ConnectionPoint::Sinks() const {
  std::vector<ComPtr<IUnknown>> sinks;
  for (const auto& [cookie, sink] : FSinks) sinks.push_back(sink);
  return sinks;
}

HRESULT ConnectionPoint::Find(std::initializer_list<ConnectionPoint*> points, REFIID iid,
                              IConnectionPoint** found) {
  if (!found) return E_POINTER;
  // The match becomes a ComPtr on its way into HandOut, which adds the caller's reference; a
  // point's references count on its container.
  const auto point = std::ranges::find(points, iid, &ConnectionPoint::FIid);
  *found = point == points.end() ? nullptr : HandOut(*point);
  return *found ? S_OK : CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPoint::Enumerate(std::initializer_list<ConnectionPoint*> points,
                                   IEnumConnectionPoints** list) {
  return Enumerator<IEnumConnectionPoints, ComPtr<IConnectionPoint>>::Create(points, list);
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  return Guarded([&] { Deref(iid) = FIid; });
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  return FContainer.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  return Guarded([&] {
    DWORD& result = EmptyOut(cookie);
    // Typed as IUnknown, but the pointer is the one QueryInterface gave for FIid.
    auto listener = TryQuery<IUnknown>(&Deref(sink), FIid);
    if (FKind == Kind::kOneDispatchSink) {
      if (!FSinks.empty()) return CONNECT_E_CANNOTCONNECT;
      // Some script hosts' sinks own up to IDispatch only.
      if (!listener) listener = TryQuery<IUnknown>(sink, IID_IDispatch);
    }
    if (!listener) return CONNECT_E_CANNOTCONNECT;
    // Cookies start at 1, so the zero that EmptyOut left behind tells a refused caller that there
    // is no connection.
    FSinks.emplace(++FLastCookie, listener);
    result = FLastCookie;
    if (OnConnect) OnConnect(listener.Get());
    return S_OK;
  });
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  return Guarded([&] {
    // Released last: the sink's end may be the container's too.
    const auto entry = FSinks.extract(cookie);
    if (!entry) return CONNECT_E_NOCONNECTION;
    // By now the map has let go of the sink, so a handler that looks at Sinks no longer finds it.
    if (OnConnect) OnConnect(nullptr);
    return S_OK;
  });
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** list) {
  return Enumerator<IEnumConnections, SinkEntry>::Create(FSinks, list);
}

// If a step fails the constructor throws and the destructor never runs, so Unadvise is only called
// for a connection that was made.
Connection::Connection(IUnknown& source, REFIID iid, IUnknown& sink) {
  ComPtr<IConnectionPointContainer> container;
  OleCheck(source.QueryInterface(IID_IConnectionPointContainer, &container));
  OleCheck(container->FindConnectionPoint(iid, &FPoint));
  OleCheck(FPoint->Advise(&sink, &FCookie));
}

}  // namespace plindo
