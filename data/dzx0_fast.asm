; dzx0_fast: decompresses a ZX0 stream (version 2, forward) as zxmaze-cli --compress zx0 writes it,
; faster than data/dzx0.asm and larger. Include it in a pasmo source and call it:
;
;       ld hl,level_zx0         ; the compressed data
;       ld de,level             ; where the bytes go
;       call dzx0_fast
;
; On return DE points just past the last byte written, HL just past the stream.
; Changes AF, BC, DE, HL; uses 2 bytes of stack beside the return address. It keeps the last
; offset inside its own code, so it must run from RAM.
; 271 bytes. It takes about 53 T-states per byte written on the default maze (0.12 s at 3.5 MHz).
;
; The bits are read as in data/dzx0.asm: A holds the bit byte with a 1 after its bits, and only
; a number's "more" bits can find it used up (they are the bits at even places of the stream,
; and every bit byte starts at an even place). What makes this one faster:
; - the numbers of a new-offset copy, which is most of the blocks in a maze, are read by unrolled
;   code: the high part (up to 4 digits) in B, the length (up to 4 digits) in C, each "more" bit
;   tested where it is read, the bit byte fetched by code beside the test;
; - the last offset is the operand of an "ld hl,nn" in the copy, written when a new one comes;
; - the length's digit count picks the copy: 2 bytes by two LDI, 3 to 8 bytes by two LDI before
;   the LDIR, longer ones by eight LDI before it (an LDI takes 16 T-states, a byte of LDIR 21);
; - literals and copies from the last offset, which are rare in mazes, use a plain loop.

dzx0_fast:
        ld bc,$ffff             ; the last offset starts at 1 (kept negated)
        ld (dzx0f_offset+1),bc
        ld a,$80                ; no bits yet: the first one fetches a byte
dzx0f_literals:
        call dzx0f_number       ; BC = how many literal bytes
        ldir
        add a,a                 ; after literals: 1 a new offset, 0 the last one
        jp c,dzx0f_new_offset
        call dzx0f_number       ; a copy from the last offset: BC = its length
        push hl
        ld hl,(dzx0f_offset+1)
        add hl,de
        ldir
        pop hl
        jp dzx0f_after_copy
; The copies of a new offset, by the length's digit count; each ends at the choice after a copy.
dzx0f_copy_2:                   ; no digits: 2 bytes
        push hl
        ld hl,(dzx0f_offset+1)
        add hl,de
        ldi
        ldi
        pop hl
        jp dzx0f_after_copy
dzx0f_copy_long:                ; 3 or 4 digits, BC = length - 1 (9 to 32 bytes)
        inc c
dzx0f_copy_long_counted:        ; more digits, BC = the length (33 or more)
        push hl
        ld hl,(dzx0f_offset+1)
        add hl,de
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldir
        pop hl
        jp dzx0f_after_copy
dzx0f_high_refill:              ; the first "more" bit of the high part found the bit byte used up
        ld a,(hl)
        inc hl
        rla
        jr dzx0f_high_first
dzx0f_copy:                     ; 1 or 2 digits, BC = length - 1 (3 to 8 bytes)
        inc c
        push hl
dzx0f_offset:
        ld hl,$ffff             ; -offset, written by each new offset
        add hl,de               ; HL = DE - offset
        ldi
        ldi
        ldir
        pop hl
dzx0f_after_copy:
        add a,a                 ; after a copy: 1 a new offset, 0 literals
        jr nc,dzx0f_literals
dzx0f_new_offset:
        ; The high part H = (offset - 1) / 128 + 1, a number whose
        ; digits are stored inverted; then a byte holding (127 - the rest) * 2 and the length's
        ; first "more" bit. -offset = -H * 128 + (byte >> 1).
        add a,a
        jr z,dzx0f_high_refill
dzx0f_high_first:
        jp nc,dzx0f_high
        ld b,$ff                ; H = 1, the commonest: -H is $ff
        ld c,(hl)
        inc hl
        rr c                    ; the carry (1, the "more" bit just read) in at the top
dzx0f_store_offset:             ; BC = -offset, the carry = the length's first "more" bit
        ld (dzx0f_offset+1),bc
        ld bc,1                 ; the length, stored less 1, read as C = 1 and its digits
        jr c,dzx0f_copy_2
        add a,a                 ; a digit (never the first bit of a bit byte)
        rl c
        add a,a                 ; "more"
        jr z,dzx0f_l1_refill
dzx0f_l1:
        jr c,dzx0f_copy
        add a,a
        rl c
        add a,a
        jr z,dzx0f_l2_refill
dzx0f_l2:
        jr c,dzx0f_copy
        add a,a
        rl c
        add a,a
        jr z,dzx0f_l3_refill
dzx0f_l3:
        jp c,dzx0f_copy_long
        add a,a
        rl c
        add a,a
        jr z,dzx0f_l4_refill
dzx0f_l4:
        jp c,dzx0f_copy_long
        call dzx0f_number_digit ; 5 digits or more: the loop, 16 bits wide
        inc bc
        jr dzx0f_copy_long_counted
dzx0f_l1_refill:
        ld a,(hl)
        inc hl
        rla
        jp dzx0f_l1
dzx0f_l2_refill:
        ld a,(hl)
        inc hl
        rla
        jp dzx0f_l2
dzx0f_l3_refill:
        ld a,(hl)
        inc hl
        rla
        jp dzx0f_l3
dzx0f_l4_refill:
        ld a,(hl)
        inc hl
        rla
        jp dzx0f_l4
; H of 2 or more. Its digits, read as they are into B from NOT 1, build NOT H; one more gives
; -H, which is 0 only for the end mark (256).
dzx0f_high:
        ld b,$fe
        add a,a
        rl b
        add a,a
        jr z,dzx0f_h1_refill
dzx0f_h1:
        jr c,dzx0f_high_done
        add a,a
        rl b
        add a,a
        jr z,dzx0f_h2_refill
dzx0f_h2:
        jr c,dzx0f_high_done
        add a,a
        rl b
        add a,a
        jr z,dzx0f_h3_refill
dzx0f_h3:
        jr c,dzx0f_high_done
        add a,a
        rl b
        add a,a
        jr z,dzx0f_h4_refill
dzx0f_h4:
        jr c,dzx0f_high_done
        ld c,b                  ; 5 digits or more: the loop
        call dzx0f_number_digit
        ld b,c
dzx0f_high_done:
        inc b
        ret z
        ld c,(hl)
        inc hl
        rr b                    ; -H and the byte shifted right as one 16-bit number, the
        rr c                    ; carry (1, the last "more" bit) in at the top
        jp dzx0f_store_offset
dzx0f_h1_refill:
        ld a,(hl)
        inc hl
        rla
        jp dzx0f_h1
dzx0f_h2_refill:
        ld a,(hl)
        inc hl
        rla
        jp dzx0f_h2
dzx0f_h3_refill:
        ld a,(hl)
        inc hl
        rla
        jp dzx0f_h3
dzx0f_h4_refill:
        ld a,(hl)
        inc hl
        rla
        jp dzx0f_h4
; BC = an interlaced Elias gamma number: from 1, while a "more" bit of 0 comes, double and add
; the digit bit after it. dzx0f_number_digit goes on from BC. Returns with the carry set.
dzx0f_number:
        ld bc,1
dzx0f_number_more:
        add a,a
        jr nc,dzx0f_number_digit ; a 0 is never the end mark
        ret nz
        ld a,(hl)               ; the end mark came out: the next byte is the bit byte
        inc hl
        rla
        ret c
dzx0f_number_digit:
        add a,a
        rl c
        rl b
        jr dzx0f_number_more
