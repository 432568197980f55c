/* iconv over MultiByteToWideChar and WideCharToMultiByte: from a code page
   ("CP932", "ASCII", "MacRoman", "UTF-16LE") to "UTF-8" only. Each call
   converts its whole input or nothing, which is how freexl calls it. */
#include "iconv.h"
#include "localcharset.h"

#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

enum { utf16le = 1200 };

static UINT code_page_named(const char* name) {
  if (_stricmp(name, "ASCII") == 0) return 20127;
  if (_stricmp(name, "MacRoman") == 0) return 10000;
  if (_stricmp(name, "UTF-16LE") == 0) return utf16le;
  if (_strnicmp(name, "CP", 2) != 0 || name[2] == '\0') return 0;
  char* end = NULL;
  const unsigned long number = strtoul(name + 2, &end, 10);
  return *end == '\0' && number < 65536 ? (UINT)number : 0;
}

iconv_t iconv_open(const char* to, const char* from) {
  const UINT page = code_page_named(from);
  if (_stricmp(to, "UTF-8") != 0 || page == 0 || (page != utf16le && !IsValidCodePage(page))) {
    errno = EINVAL;
    return (iconv_t)-1;
  }
  return (iconv_t)(uintptr_t)page;
}

static size_t failed(int reason) {
  errno = reason;
  return (size_t)-1;
}

size_t iconv(iconv_t converter, char** in, size_t* in_left, char** out, size_t* out_left) {
  if (in == NULL || *in == NULL || *in_left == 0) return 0;
  if (*in_left > INT_MAX) return failed(E2BIG);
  const UINT page = (UINT)(uintptr_t)converter;
  const int in_size = (int)*in_left;
  int wide_count = 0;
  wchar_t* wide = NULL;
  if (page == utf16le) {
    if (in_size % 2 != 0) return failed(EINVAL);
    wide_count = in_size / 2;
    wide = malloc((size_t)wide_count * sizeof(wchar_t));
    if (wide == NULL) return failed(ENOMEM);
    memcpy(wide, *in, (size_t)in_size);
  } else {
    wide_count = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, *in, in_size, NULL, 0);
    if (wide_count == 0) return failed(EILSEQ);
    wide = malloc((size_t)wide_count * sizeof(wchar_t));
    if (wide == NULL) return failed(ENOMEM);
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, *in, in_size, wide, wide_count);
  }
  const int utf8_size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wide_count, NULL, 0, NULL, NULL);
  if (utf8_size == 0) {
    free(wide);
    return failed(EILSEQ);
  }
  if ((size_t)utf8_size > *out_left) {
    free(wide);
    return failed(E2BIG);
  }
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wide_count, *out, utf8_size, NULL, NULL);
  free(wide);
  *in += in_size;
  *in_left = 0;
  *out += utf8_size;
  *out_left -= (size_t)utf8_size;
  return 0;
}

int iconv_close(iconv_t converter) {
  (void)converter;
  return 0;
}

const char* locale_charset(void) {
  static char name[16];
  snprintf(name, sizeof name, "CP%u", GetACP());
  return name;
}
