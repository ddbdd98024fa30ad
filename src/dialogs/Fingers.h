// Fingers are numbered 1 to 10 from left to right across the two hands; 0 is no finger.
#pragma once

#include <array>
#include <string>

namespace plindo {

constexpr int kFingerCount = 10;

constexpr bool IsFinger(long number) { return number >= 1 && number <= kFingerCount; }

// One item for each finger, indexed by its number.
template <class T>
struct PerFinger {
  T& operator[](long finger) { return items.at(finger - 1); }
  const T& operator[](long finger) const { return items.at(finger - 1); }

  std::array<T, kFingerCount> items{};
};

using TTemplateTable = PerFinger<std::string>;

// The characters of a finger-state string.
constexpr char kNotEnrolled = '0';
constexpr char kEnrolled = '1';
// Only inside an open enrollment dialog.
constexpr char kDeleted = '2';
constexpr char kDuress = '3';

}  // namespace plindo
