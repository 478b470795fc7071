; dzx0: decompresses a ZX0 stream (version 2, forward) as zxmaze-cli --compress zx0 writes it.
; Include it in a pasmo source and call it:
;
;       ld hl,level_zx0         ; the compressed data
;       ld de,level             ; where the bytes go
;       call dzx0
;
; On return DE points just past the last byte written, HL just past the stream.
; Changes AF, BC, DE, HL; uses up to 4 bytes of stack beside the return address. It does not
; modify itself, so it may run from ROM.
; 69 bytes. It takes about 67 T-states per byte written on the default maze (0.16 s at 3.5 MHz);
; data/dzx0_fast.asm is larger and faster.
;
; The stream interleaves single bits with whole bytes. A holds the bits of the current bit byte
; followed by a 1 that marks where they end: a shift that leaves A at zero has shifted out that
; mark instead of a bit, and the next byte of the stream becomes the bit byte.
; Only the reads of a number's "more" bits watch for that. Counting the bits of the stream from 0,
; the first number has an odd count of bits and every block after it an even one (the choice
; bit, then numbers of 2n + 1 bits, the new offset's length lacking its first bit), so the "more"
; bits are exactly the bits at even places. A bit byte holds 8 bits, so each one starts with a
; "more" bit, and the digit and choice bits never need a new byte.
; The last offset lives on the stack, as its negative, so that DE - offset is one add.

dzx0:
        ld bc,$ffff             ; the last offset starts at 1
        push bc
        inc bc                  ; BC = 0, as a number read expects
        ld a,$80                ; no bits yet: the first one fetches a byte
dzx0_literals:
        call dzx0_number        ; BC = how many literal bytes
        ldir
        add a,a                 ; after literals: 1 a new offset, 0 the last one
        jr c,dzx0_new_offset
        call dzx0_number        ; a copy from the last offset: BC = its length
dzx0_copy:
        ex (sp),hl              ; HL = -offset, the stream pointer kept on the stack
        push hl
        add hl,de               ; HL = DE - offset
        ldir
        pop hl
        ex (sp),hl              ; the stream pointer back, the offset kept
        add a,a                 ; after a copy: 1 a new offset, 0 literals
        jr nc,dzx0_literals
dzx0_new_offset:
        ; The high part's digits are stored inverted. Read as they are into a number that starts
        ; at NOT 1, they build NOT high; one more gives -high, which is 0 only for the end mark
        ; (256).
        pop bc                  ; the last offset is replaced
        ld c,$fe
        call dzx0_number_more
        inc c
        ret z
        ; -offset = -high * 128 + (low byte >> 1): -high and the low byte shifted right as one
        ; 16-bit number, with a 1 shifted in at the top (the carry, from the high part's last
        ; "more" bit). The low byte's bit 0 comes out as the length's first "more" bit.
        ld b,c
        ld c,(hl)
        inc hl
        rr b
        rr c
        push bc
        ld bc,1                 ; the length is stored less 1, at least 1
        call nc,dzx0_number_digit
        inc bc
        jr dzx0_copy

; BC = an interlaced Elias gamma number, from BC = 0: from 1, while a "more" bit of 0 comes,
; double and add the digit bit after it. Returns with the carry set.
dzx0_number:
        inc c
dzx0_number_more:
        add a,a
        jr nc,dzx0_number_digit ; a 0: a digit follows (a 0 is never the end mark)
        ret nz                  ; a 1, and bits are left: the number is complete
        ld a,(hl)               ; the end mark came out: the next byte is the bit byte, its
        inc hl                  ; top bit to the carry and the end mark (the carry) in at the
        rla                     ; bottom
        ret c
dzx0_number_digit:
        add a,a
        rl c
        rl b
        jr dzx0_number_more
