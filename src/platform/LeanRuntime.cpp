// Linked into COM servers only, to keep them small. The C++ library's versions of these functions bring in
// a name demangler, printf and two whole string classes, about 150 KiB, for messages that nobody reads.
// Should the library come to need another of its __throw functions, the link fails: add it here.
#include <cstdlib>
#include <new>

#include "platform/com/Errors.h"

namespace {

[[noreturn]] void RaiseInternalError(const char* what) {
  throw plindo::Exception(L"Internal error: " + plindo::ToWide(what));
}

}  // namespace

void __gnu_cxx::__verbose_terminate_handler() { std::abort(); }

void std::__throw_bad_alloc() { throw std::bad_alloc(); }
void std::__throw_bad_array_new_length() { throw std::bad_alloc(); }
void std::__throw_bad_function_call() { RaiseInternalError("empty function called"); }
void std::__throw_length_error(const char* what) { RaiseInternalError(what); }
void std::__throw_logic_error(const char* what) { RaiseInternalError(what); }
void std::__throw_out_of_range(const char* what) { RaiseInternalError(what); }
void std::__throw_out_of_range_fmt(const char*, ...) { RaiseInternalError("index out of range"); }
