// A named part of a form. A component is a C++ member or local like any other; its owner only lists it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plindo {

class TComponent {
 public:
  TComponent(TComponent* owner, std::string name) : FOwner(owner), FName(std::move(name)) {
    if (FOwner) FOwner->FComponents.push_back(this);
  }
  TComponent(const TComponent&) = delete;
  virtual ~TComponent() {
    if (FOwner) std::erase(FOwner->FComponents, this);
  }

  const std::string& Name() const { return FName; }
  // In the order of their creation.
  const std::vector<TComponent*>& Components() const { return FComponents; }

  // Sets the string property of that name, in any letter case, if the class has one.
  virtual void SetStringProperty(std::string_view /*name*/, const std::string& /*value*/) {}

 private:
  TComponent* const FOwner;
  const std::string FName;
  std::vector<TComponent*> FComponents;
};

}  // namespace plindo
