/* freexl's configure looks for locale_charset; freexl itself calls nothing
   from here. */
#ifndef NORVANE_LOCALCHARSET_H
#define NORVANE_LOCALCHARSET_H

#ifdef __cplusplus
extern "C" {
#endif

const char* locale_charset(void);

#ifdef __cplusplus
}
#endif

#endif
