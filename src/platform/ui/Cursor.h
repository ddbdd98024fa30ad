// Mouse cursors by the numbers that hosts know them by.
#pragma once

namespace plindo {

using TCursor = short;

constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crHandPoint = -21;

// Shows that cursor; the arrow for a number that names none.
void UseCursor(TCursor cursor);

}  // namespace plindo
