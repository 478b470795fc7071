; dzx0 for sdcc: decompresses a ZX0 stream (version 2, forward) as zxmaze-cli --compress zx0
; writes it. Declare it in C and link this file (sdasz80 -o dzx0_sdcc.rel dzx0_sdcc.s) with the
; program:
;
;       void dzx0(const void *src, void *dst);
;       dzx0(level_zx0, level);
;
; It follows sdcc's default calling convention for the Z80 since 4.2 (__sdcccall(1)): the first
; pointer comes in HL, the second in DE, nothing is returned and nothing is left on the stack. It
; changes AF, BC, DE and HL, which that convention lets a function change, and keeps IX and IY.
; It does not modify itself, so it may run from ROM.
; 69 bytes, about 67 T-states per byte written on the default maze: the same routine as
; data/dzx0.asm in sdas syntax, which says how it works.

        .module dzx0
        .globl  _dzx0
        .area   _CODE

_dzx0::
        ld      bc, #0xffff
        push    bc
        inc     bc
        ld      a, #0x80
dzx0_literals:
        call    dzx0_number
        ldir
        add     a, a
        jr      c, dzx0_new_offset
        call    dzx0_number
dzx0_copy:
        ex      (sp), hl
        push    hl
        add     hl, de
        ldir
        pop     hl
        ex      (sp), hl
        add     a, a
        jr      nc, dzx0_literals
dzx0_new_offset:
        pop     bc
        ld      c, #0xfe
        call    dzx0_number_more
        inc     c
        ret     z
        ld      b, c
        ld      c, (hl)
        inc     hl
        rr      b
        rr      c
        push    bc
        ld      bc, #1
        call    nc, dzx0_number_digit
        inc     bc
        jr      dzx0_copy

dzx0_number:
        inc     c
dzx0_number_more:
        add     a, a
        jr      nc, dzx0_number_digit
        ret     nz
        ld      a, (hl)
        inc     hl
        rla
        ret     c
dzx0_number_digit:
        add     a, a
        rl      c
        rl      b
        jr      dzx0_number_more
