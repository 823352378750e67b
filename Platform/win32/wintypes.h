#pragma once
// Basic Win32 value types used by the engine and the other stand-ins.
#include <cstdint>

typedef int32_t BOOL;
typedef uint32_t UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int32_t LONG;
typedef int32_t INT;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef void* HANDLE;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint16_t ATOM;
typedef int64_t INT64;

typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HGDIOBJ__* HGDIOBJ;
typedef struct HBRUSH__* HBRUSH;
typedef struct HICON__* HICON;
typedef struct HCURSOR__* HCURSOR;
typedef struct HMENU__* HMENU;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;

struct POINT {
    LONG x;
    LONG y;
};

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A type of its own, so that enforcement tells an HRESULT from a BOOL.
// Failures are negative, success is zero or above.
enum HRESULT : int32_t {};

constexpr HRESULT S_OK = HRESULT(0);
constexpr HRESULT S_FALSE = HRESULT(1);
constexpr HRESULT E_FAIL = HRESULT(int32_t(0x80004005u));
constexpr HRESULT E_INVALIDARG = HRESULT(int32_t(0x80070057u));
constexpr HRESULT E_OUTOFMEMORY = HRESULT(int32_t(0x8007000Eu));
constexpr HRESULT E_NOTIMPL = HRESULT(int32_t(0x80004001u));
constexpr HRESULT E_NOINTERFACE = HRESULT(int32_t(0x80004002u));

inline bool SUCCEEDED(HRESULT hr) { return int32_t(hr) >= 0; }
inline bool FAILED(HRESULT hr) { return int32_t(hr) < 0; }
