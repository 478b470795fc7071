; dzx0: decompresses a ZX0 stream (version 2, forward) as zxmaze-cli --compress zx0 writes it.
; Include it in a pasmo source and call it:
;
;       ld hl,level_zx0         ; the compressed data
;       ld de,level             ; where the bytes go
;       call dzx0
;
; On return DE points just past the last byte written, HL just past the stream.
; Changes AF, BC, DE, HL; uses up to 6 bytes of stack beside the return address.
; 85 bytes. It takes about 95 T-states per byte written on the default maze (0.22 s at 3.5 MHz),
; about 60 on a 128 x 128 maze of walls and corridors only.
;
; The stream interleaves single bits with whole bytes. A holds the bits of the current bit byte
; followed by a 1 that marks where they end: once only that 1 is left, the next bit comes from a
; new byte. The last offset lives on the stack, as its negative, so that HL + DE - offset is one add.

dzx0:
        ld bc,$ffff             ; the last offset starts at 1
        push bc
        ld a,$80                ; no bits yet: the first one fetches a byte
dzx0_literals:
        call dzx0_number        ; BC = how many literal bytes
        ldir
        call dzx0_bit
        jr c,dzx0_new_offset
        call dzx0_number        ; a copy from the last offset: BC = its length
dzx0_copy:
        ex (sp),hl              ; HL = -offset, the stream pointer kept on the stack
        push hl
        add hl,de               ; HL = DE - offset
        ldir
        pop hl
        ex (sp),hl              ; the stream pointer back, the offset kept
        call dzx0_bit           ; after a copy: 0 literals, 1 a new offset
        jr nc,dzx0_literals
dzx0_new_offset:
        ; The high part's digits are stored inverted. Read as they are into a number that starts
        ; at NOT 1 (-2), they build NOT high; one more gives -high, which is 0 only for the end
        ; mark (256).
        ld bc,$fffe
        call dzx0_more
        inc c
        jr z,dzx0_end
        ; -offset = -high * 128 + (low byte >> 1); the low byte's bit 0 is the length's first bit.
        ld b,c
        ld c,(hl)
        inc hl
        scf
        rr b
        rr c                    ; BC = -offset, carry = the length's first bit
        ex (sp),hl
        ld h,b
        ld l,c
        ex (sp),hl              ; the new offset replaces the last one
        ld bc,1
        call nc,dzx0_digit      ; a 0 first bit: the length goes on
        inc bc                  ; stored as length - 1
        jr dzx0_copy
dzx0_end:
        pop bc
        ret

; BC = an interlaced Elias gamma number: from 1, while a 0 comes, double and add the next bit.
dzx0_number:
        ld bc,1
dzx0_more:
        call dzx0_bit
        ret c
dzx0_digit:
        call dzx0_bit
        rl c
        rl b
        jr dzx0_more

; Carry = the next bit of the stream.
dzx0_bit:
        add a,a
        ret nz
        ld a,(hl)               ; only the end mark was left: a new bit byte
        inc hl
        rla                     ; its top bit out to carry, the end mark in at the bottom
        ret
