; viewer: shows the levels of a zxmaze-cli tape (--viewer) in the attributes, one cell of the maze
; per character square, one colour per kind of cell. Started from BASIC by RANDOMIZE USR at its
; first byte, with the ROM's interrupt on: the keys come through the ROM's own keyboard scan (the
; key in LAST_K, bit 5 of FLAGS set when a new one is there), so holding a key repeats it.
;
;       N or SPACE      the next level (after the last, the first)
;       B               the level before
;       Q A O P         scroll a maze larger than the screen up, down, left, right
;
; zxmaze-cli places the program anywhere in RAM: its absolute addresses are moved by the distance
; from org 0, which is how the engine keeps it (tools/embed-viewer). The table that tells it the
; levels follows its last byte (viewer_table), written by zxmaze-cli:
;
;       +0      the number of levels, 1 to 255
;       +1      the codes of corridor, type-1 wall, pillar, type-2 wall, enemy, box (6 bytes)
;       +7      where the 256-byte colour table may go (2 bytes)
;       +9      where compressed levels are unpacked (2 bytes)
;       +11     per level: its address (2 bytes), last column, last row, flags (bit 0: two
;               cells a byte, the left one in the high half; bit 1: a ZX0 stream)
;
; Changes every register but IY, which BASIC's interrupt needs; uses 8 bytes of stack beside
; the return address of the USR call, which it never uses: the viewer runs until the machine is
; reset.

ATTRIBUTES      equ $5800
LAST_K          equ 23560
REPPER          equ 23562
FLAGS_OFFSET    equ 1                   ; FLAGS is IY + 1 while BASIC runs
NEW_KEY_BIT     equ 5

; The colours, as attribute bytes (paper, and BRIGHT where it tells two apart): the window's
; picture draws corridors white, pillars grey, type-1 walls blue, type-2 walls black, enemies
; red and boxes yellow.
COLOUR_CORRIDOR equ $78                 ; bright white
COLOUR_WALL1    equ $08                 ; blue
COLOUR_PILLAR   equ $38                 ; white, not bright: grey beside the corridors
COLOUR_WALL2    equ $00                 ; black
COLOUR_ENEMY    equ $50                 ; bright red
COLOUR_BOX      equ $70                 ; bright yellow
COLOUR_OUTSIDE  equ $18                 ; magenta: beyond the maze's last row or column
COLOUR_UNKNOWN  equ $20                 ; green: a byte that is none of the six codes

viewer:
        xor a
        out ($fe),a                     ; a black border
        ld hl,$4000                     ; no pixels: the attributes' paper is the picture
        ld de,$4001
        ld bc,6143
        ld (hl),a
        ldir
        ld a,2
        ld (REPPER),a                   ; a held key moves 25 cells a second
        ; The colour of every byte: unknown, then each code's colour.
        ld hl,(viewer_table+7)
        ld b,0
viewer_fill:
        ld (hl),COLOUR_UNKNOWN
        inc hl
        djnz viewer_fill
        ld de,viewer_table+1            ; the codes
        ld hl,viewer_colours            ; their colours, in the same order
        ld b,6
viewer_code:
        push hl
        ld a,(de)
        ld hl,(viewer_table+7)
        add a,l
        ld l,a
        adc a,h
        sub l
        ld h,a                          ; HL = the code's place in the colour table
        ex (sp),hl
        ld a,(hl)
        ex (sp),hl
        ld (hl),a
        pop hl
        inc hl
        inc de
        djnz viewer_code
        xor a
viewer_show_level:
        call viewer_select
viewer_show:
        call viewer_draw
viewer_wait:
        bit NEW_KEY_BIT,(iy+FLAGS_OFFSET)
        jr z,viewer_wait
        res NEW_KEY_BIT,(iy+FLAGS_OFFSET)
        ld a,(LAST_K)
        or $20                          ; capitals as small letters; SPACE stays
        ld hl,viewer_y0
        cp 'q'
        jr z,viewer_back_one
        cp 'a'
        jr z,viewer_down
        cp 'p'
        jr z,viewer_right
        ld hl,viewer_x0
        cp 'o'
        jr z,viewer_back_one
        cp 'n'
        jr z,viewer_next
        cp ' '
        jr z,viewer_next
        cp 'b'
        jr nz,viewer_wait
        ld a,(viewer_level)
        or a
        jr nz,viewer_before
        ld a,(viewer_table)
viewer_before:
        dec a
        jr viewer_show_level
viewer_next:
        ld a,(viewer_level)
        inc a
        ld hl,viewer_table
        cp (hl)
        jr c,viewer_show_level
        xor a
        jr viewer_show_level
viewer_back_one:                        ; HL at the first row or column shown
        ld a,(hl)
        or a
        jr z,viewer_wait
        dec (hl)
        jr viewer_show
viewer_down:
        ld a,(viewer_last_y)
        sub 23
        jr viewer_on_one
viewer_right:
        ld hl,viewer_x0
        ld a,(viewer_last_x)
        sub 31
viewer_on_one:                          ; HL at the first row or column shown, A its largest
        jr c,viewer_wait                ; value; a carry when the level is narrower or lower
        cp (hl)                         ; than the screen
        jr z,viewer_wait
        inc (hl)
        jr viewer_show

; Makes level A the one shown, from its top left corner; unpacks it when it is compressed.
viewer_select:
        ld (viewer_level),a
        ld l,a
        ld h,0
        ld d,h
        ld e,l
        add hl,hl
        add hl,hl
        add hl,de                       ; 5 bytes a level
        ld de,viewer_table+11
        add hl,de
        ld e,(hl)
        inc hl
        ld d,(hl)                       ; DE = its address
        inc hl
        ld a,(hl)
        ld (viewer_last_x),a
        inc hl
        ld a,(hl)
        ld (viewer_last_y),a
        inc hl
        ld a,(hl)
        ld (viewer_flags),a
        ; A row's bytes: the columns, or half of them rounded up.
        ld a,(viewer_last_x)
        ld c,a
        ld b,0
        inc bc
        ld a,(viewer_flags)
        rrca
        jr nc,viewer_keep_row_bytes
        inc bc
        srl b
        rr c
viewer_keep_row_bytes:
        ld (viewer_row_bytes),bc
        rrca
        jr nc,viewer_data
        ex de,hl
        ld de,(viewer_table+9)
        push de
        call dzx0
        pop de
viewer_data:
        ld (viewer_data_start),de
        xor a
        ld (viewer_x0),a
        ld (viewer_y0),a
        ret

; Draws the 32 x 24 cells from (viewer_x0, viewer_y0) into the attributes.
viewer_draw:
        ld hl,(viewer_data_start)
        ld de,(viewer_row_bytes)
        ld a,(viewer_y0)
        or a
        jr z,viewer_first_row
        ld b,a
viewer_skip_row:
        add hl,de
        djnz viewer_skip_row
viewer_first_row:
        ld (viewer_row),hl
        ld de,ATTRIBUTES
        ld a,(viewer_y0)
        ld c,a                          ; C = the level's row on this line of the screen
        ld b,24
viewer_draw_row:
        push bc
        ld a,(viewer_last_y)
        cp c
        ld b,32
        jr c,viewer_draw_outside        ; below the last row
        ld a,(viewer_x0)
        ld c,a                          ; C = the level's column in this square
viewer_draw_cell:
        ld a,(viewer_last_x)
        cp c
        ld a,COLOUR_OUTSIDE
        jr c,viewer_put                 ; right of the last column
        ld hl,(viewer_row)
        ld a,(viewer_flags)
        rrca
        ld a,c
        jr c,viewer_half_byte
        add a,l
        ld l,a
        adc a,h
        sub l
        ld h,a
        ld a,(hl)
        jr viewer_colour
viewer_half_byte:
        srl a
        add a,l
        ld l,a
        adc a,h
        sub l
        ld h,a
        ld a,(hl)
        bit 0,c
        jr nz,viewer_low_half           ; an odd column: the right cell, in the low half
        rrca
        rrca
        rrca
        rrca
viewer_low_half:
        and $0f
viewer_colour:
        ld hl,(viewer_table+7)
        add a,l
        ld l,a
        adc a,h
        sub l
        ld h,a
        ld a,(hl)
viewer_put:
        ld (de),a
        inc de
        inc c
        djnz viewer_draw_cell
        ld hl,(viewer_row)
        push de
        ld de,(viewer_row_bytes)
        add hl,de
        pop de
        ld (viewer_row),hl
        pop bc
        inc c
        djnz viewer_draw_row
        ret
viewer_draw_outside:
        ld a,COLOUR_OUTSIDE
viewer_outside_cell:
        ld (de),a
        inc de
        djnz viewer_outside_cell
        pop bc
        inc c
        djnz viewer_draw_row
        ret

        include "dzx0.asm"

; The state of the level shown.
viewer_level:           defb 0
viewer_x0:              defb 0          ; the first column and row on the screen
viewer_y0:              defb 0
viewer_last_x:          defb 0
viewer_last_y:          defb 0
viewer_flags:           defb 0
viewer_row_bytes:       defw 0
viewer_data_start:      defw 0
viewer_row:             defw 0          ; the row being drawn
; The codes' colours, in the table's order of codes.
viewer_colours:
        defb COLOUR_CORRIDOR, COLOUR_WALL1, COLOUR_PILLAR, COLOUR_WALL2, COLOUR_ENEMY, COLOUR_BOX
viewer_colours_end:
viewer_table:
