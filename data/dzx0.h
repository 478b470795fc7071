/* dzx0.h: the ZX0 unpacker of dzx0_sdcc.s for C programs built by sdcc for the Z80.
 *
 *     #include "dzx0.h"
 *     dzx0(level_zx0, room);     unpacks the stream at level_zx0 into room
 *
 * Link dzx0_sdcc.rel (sdasz80 -o dzx0_sdcc.rel dzx0_sdcc.s) with the program. The routine takes the
 * stream's address in HL and the destination's in DE, sdcc's __sdcccall(1) convention (the default
 * since sdcc 4.2): the declaration says so, so a program built with --sdcccall 0, whose own
 * functions take their arguments on the stack, still calls this one correctly. sdcc before 4.2
 * knows no __sdcccall and would pass them on the stack, so it is refused here.
 * Compilers other than sdcc see a plain declaration (for tools that read the program). */
#ifndef ZXMAZE_DZX0_H
#define ZXMAZE_DZX0_H

#if defined(__SDCC)
#if __SDCC_VERSION_MAJOR < 4 || (__SDCC_VERSION_MAJOR == 4 && __SDCC_VERSION_MINOR < 2)
#error "dzx0_sdcc.s needs sdcc 4.2 or later (the __sdcccall(1) convention)"
#endif
void dzx0(const void *src, void *dst) __sdcccall(1);
#else
void dzx0(const void *src, void *dst);
#endif

#endif
