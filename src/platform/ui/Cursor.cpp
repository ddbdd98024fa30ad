/*
 * Looks up a system cursor by its number and shows it at once.
 */
#include "platform/ui/Cursor.h"

#include "platform/com/Com.h"

namespace plindo {

void UseCursor(TCursor cursor) {
  static const struct {
    TCursor number;
    LPCSTR shape;
  } kShapes[] = {{-3, IDC_CROSS},         {-4, IDC_IBEAM},    {-5, IDC_SIZEALL},      {-6, IDC_SIZENESW},
                 {-7, IDC_SIZENS},        {-8, IDC_SIZENWSE}, {-9, IDC_SIZEWE},       {-10, IDC_UPARROW},
                 {-11, IDC_WAIT},         {-18, IDC_NO},      {-19, IDC_APPSTARTING}, {-20, IDC_HELP},
                 {crHandPoint, IDC_HAND}, {-22, IDC_SIZEALL}};
  // Stays the arrow unless the table has the number; crDefault isn't in it.
  LPCSTR chosen = IDC_ARROW;
  for (const auto& [number, shape] : kShapes) {
    if (number == cursor) chosen = shape;
  }
  // A null cursor hides the pointer. Those from LoadCursorA are shared, so they are not destroyed.
  SetCursor(cursor == crNone ? nullptr : LoadCursorA(nullptr, chosen));
}

}  // namespace plindo
