; crt0_spectrum.s: start-up code for a C program that BASIC starts by RANDOMIZE USR at its first
; byte, and that returns to BASIC when main returns. Link it first, so its code is the program's
; first bytes:
;
;       sdasz80 -o crt0_spectrum.rel crt0_spectrum.s
;       sdcc -mz80 -c game.c
;       sdcc -mz80 --no-std-crt0 --code-loc 32768 --data-loc 0 crt0_spectrum.rel game.rel -o game.ihx
;       makebin -p -s 65536 -o 32768 game.ihx game.bin
;
; The areas follow the code in this order, so the file makebin writes ends with the initial values
; of the initialised globals, and the globals themselves lie after it, outside the file: it copies
; those values into place and clears the other globals, since nothing but this code sets the
; memory a program loads beside. It keeps IY, which BASIC's interrupt needs and sdcc may use, and
; leaves the interrupt as BASIC had it (on, mode 1), so the program may use the ROM's keyboard.

        .module crt0_spectrum
        .globl  _main
        .globl  l__INITIALIZER, s__INITIALIZER, s__INITIALIZED, l__DATA, s__DATA

        .area   _CODE
        .area   _INITIALIZER
        .area   _HOME
        .area   _GSINIT
        .area   _GSFINAL
        .area   _DATA
        .area   _INITIALIZED
        .area   _BSEG
        .area   _BSS
        .area   _HEAP

        .area   _CODE
crt0_start:
        push    iy
        ld      bc, #l__INITIALIZER
        ld      a, b
        or      a, c
        jr      z, crt0_clear
        ld      de, #s__INITIALIZED
        ld      hl, #s__INITIALIZER
        ldir
crt0_clear:
        ld      bc, #l__DATA
        ld      a, b
        or      a, c
        jr      z, crt0_main
        ld      hl, #s__DATA
        ld      (hl), #0
        dec     bc
        ld      a, b
        or      a, c
        jr      z, crt0_main
        ld      d, h
        ld      e, l
        inc     de
        ldir
crt0_main:
        call    crt0_gsinit             ; what sdcc leaves to run before main, if anything
        call    _main
        pop     iy
        ret

        .area   _GSINIT
crt0_gsinit:
        .area   _GSFINAL
        ret
