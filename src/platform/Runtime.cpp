// All that touches the insides of the static C++ run time. Linked into COM servers only: as it comes, the run
// time is large, expects to live as long as the process, and expects to be the only one there.
// Should it come to need another function of the kinds replaced here, the link fails: add it here.
#include <cxxabi.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

#include "platform/com/Errors.h"

extern "C" const IMAGE_TLS_DIRECTORY _tls_used;
extern "C" ULONG _tls_index;

namespace __gnu_cxx {
void __freeres();
}

// Size. The library's versions of these bring in a name demangler, printf and two whole string classes, about
// 150 KiB, for messages that nobody reads.

[[noreturn]] static void RaiseInternalError(const char* what) {
  throw plindo::Exception(L"Internal error: " + plindo::ToWide(what));
}

void __gnu_cxx::__verbose_terminate_handler() { std::abort(); }

void std::__throw_bad_alloc() { throw std::bad_alloc(); }
void std::__throw_bad_array_new_length() { throw std::bad_alloc(); }
void std::__throw_bad_function_call() { RaiseInternalError("empty function called"); }
void std::__throw_length_error(const char* what) { RaiseInternalError(what); }
void std::__throw_logic_error(const char* what) { RaiseInternalError(what); }
void std::__throw_out_of_range(const char* what) { RaiseInternalError(what); }
void std::__throw_out_of_range_fmt(const char*, ...) { RaiseInternalError("index out of range"); }

// Unloading. The thread library takes a thread-local storage slot, handles and memory at every load, and
// gives none back. With these in its place it is not linked at all; they own nothing that needs freeing.

// One lock for all of the run time's mutexes: it holds them briefly, and never two at a time.
static SRWLOCK gLock = SRWLOCK_INIT;
static CONDITION_VARIABLE gWakeUp = CONDITION_VARIABLE_INIT;

int pthread_mutex_init(pthread_mutex_t*, const pthread_mutexattr_t*) { return 0; }
int pthread_mutex_destroy(pthread_mutex_t*) { return 0; }
int pthread_mutex_lock(pthread_mutex_t*) { return AcquireSRWLockExclusive(&gLock), 0; }
int pthread_mutex_unlock(pthread_mutex_t*) { return ReleaseSRWLockExclusive(&gLock), 0; }
int pthread_cond_broadcast(pthread_cond_t*) { return WakeAllConditionVariable(&gWakeUp), 0; }
int pthread_cond_wait(pthread_cond_t*, pthread_mutex_t*) {
  return !SleepConditionVariableSRW(&gWakeUp, &gLock, INFINITE, 0);
}

int pthread_once(pthread_once_t* done, void (*initialize)()) {
  static SRWLOCK lock = SRWLOCK_INIT;
  AcquireSRWLockExclusive(&lock);
  if (!std::exchange(*done, 1)) initialize();
  ReleaseSRWLockExclusive(&lock);
  return 0;
}

// A thread's exceptions in flight: the C++ ABI's list and count. This compiler's thread_local needs the
// thread library, so they go in the module's own thread-local section, whose copies Windows makes and frees.
[[gnu::section(".tls$")]] static void* gExceptions[2];

abi::__cxa_eh_globals* abi::__cxa_get_globals() noexcept {
  // The ThreadLocalStoragePointer of the thread's environment block: one copy for each module.
  const ULONG_PTR* copies;
#ifdef _WIN64
  asm("mov %%gs:0x58, %0" : "=r"(copies));
#else
  asm("mov %%fs:0x2C, %0" : "=r"(copies));
#endif
  const ULONG_PTR offset = reinterpret_cast<ULONG_PTR>(gExceptions) - _tls_used.StartAddressOfRawData;
  return reinterpret_cast<__cxa_eh_globals*>(copies[_tls_index] + offset);
}

abi::__cxa_eh_globals* abi::__cxa_get_globals_fast() noexcept { return __cxa_get_globals(); }

// The reserve for throwing when memory has run out is allocated at every load, too.
[[gnu::destructor]] static void FreeExceptionReserve() { __gnu_cxx::__freeres(); }

#ifndef _WIN64
// Other run times. The start-up code asks GetModuleHandleA for libgcc_s_dw2-1.dll and, if the host has it,
// registers our unwind tables there, where our own unwinder never looks: the first exception would abort.
// This takes the import's place and finds no module, so the rest of the code must use GetModuleHandleW.
static HMODULE WINAPI FindNoModule(LPCSTR) { return nullptr; }
auto* gGetModuleHandleImport asm("__imp__GetModuleHandleA@4") = FindNoModule;
#endif
