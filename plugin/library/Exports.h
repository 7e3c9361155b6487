#pragma once
// The two functions the host calls: a tool number, and for the second an
// argument. Both run the plug-in's entry with this build's tool table.

#include <cstdint>

#if defined(_WIN32)
#define ZELK_EXPORT __declspec(dllexport)
#if defined(_M_IX86) || defined(__i386__)
#define ZELK_STDCALL __stdcall
#else
#define ZELK_STDCALL
#endif
#else
#define ZELK_EXPORT __attribute__((visibility("default")))
#define ZELK_STDCALL
#endif

extern "C" {
ZELK_EXPORT void ZELK_STDCALL ZelkR6(int32_t tool);
ZELK_EXPORT void ZELK_STDCALL ZelkR6Pro(int32_t tool, int32_t arg);
}
