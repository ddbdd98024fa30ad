// What a test in the same process can set and see of the simulated engines. The module exports it as
// SimulatorRig; both sides are built by one compiler and share the C run time's heap.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/com/Com.h"

namespace simulator {

// Calls go by the method's name, properties by "get Name" and "put Name". The steps of the start are
// "SetClientSite" and "InitNew".
struct Script {
  long startCode = 0;
  // A call answers this in place of S_OK: a failure without doing anything, S_FALSE after its work.
  std::map<std::string, HRESULT> results;
  // Whether a failure comes with error information: "<call> went wrong", from "Sorbane".
  bool describesFailures = true;
  // A property read answers this in place of its value.
  std::map<std::string, _variant_t> answers;
  // Interfaces that the engines deny having.
  std::vector<IID> denied;
  // A match overwrites the registration template, as an engine that learns would.
  bool rewritesTemplates = false;
  // EncodeTemplate answers false, and writes a text all the same.
  bool refusesToEncode = false;

  bool recording = true;
  // Such as "SetOneToOneParams(0, 2)".
  std::vector<std::string> calls;
};

struct Rig {
  Script script;
  int liveEngines = 0;
  // Raises any event from the engine that was connected last, and answers what the sink did.
  std::function<HRESULT(DISPID id, DISPPARAMS arguments)> raise;
};

using RigFunction = Rig* (*)();

}  // namespace simulator
