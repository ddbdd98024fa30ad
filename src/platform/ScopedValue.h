// Gives a variable a value until the end of the scope.
#pragma once

#include <utility>

namespace plindo {

template <class T>
class ScopedValue {
 public:
  ScopedValue(T& variable, T value) : FVariable(variable), FPrevious(std::exchange(variable, value)) {}
  ScopedValue(const ScopedValue&) = delete;
  ~ScopedValue() { FVariable = FPrevious; }

 private:
  T& FVariable;
  const T FPrevious;
};

}  // namespace plindo
