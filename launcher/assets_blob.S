/* The packed asset tree; VEXARO_ASSET_BLOB names the blob file. */
#ifdef _WIN32
    .section .rdata,"dr"
#else
    .section .rodata
#endif
    .balign 16
    .globl vexaro_assets
vexaro_assets:
    .incbin VEXARO_ASSET_BLOB
    .byte 0
#ifndef _WIN32
    .section .note.GNU-stack,"",@progbits
#endif
