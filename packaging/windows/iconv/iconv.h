/* The part of iconv that freexl uses, over the Windows code-page API:
   MinGW has no iconv, and freexl only ever turns a whole string of a
   workbook's code page (or UTF-16LE) into UTF-8. */
#ifndef NORVANE_ICONV_H
#define NORVANE_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

iconv_t iconv_open(const char* to, const char* from);
size_t iconv(iconv_t converter, char** in, size_t* in_left, char** out, size_t* out_left);
int iconv_close(iconv_t converter);

#ifdef __cplusplus
}
#endif

#endif
