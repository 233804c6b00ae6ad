# Sourced by the snap benchmark scripts: write_bench_annotation BASE writes BASE/ann/Bench.ann,
# an annotation as the program stores it: 16-pixel bold Arial in black (seen on the test
# pattern's white bar), caption "x" at the top left, time stamp format 9 ("9:05 AM") under it.
write_bench_annotation() {
    byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
    s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
    str() { byte ${#1}; printf '%s' "$1"; }
    mkdir -p "$1/ann"
    { s32 -16; s32 0; s32 0; s32 0; s32 700; printf '\x00\x00\x00\x00\x00\x00\x00\x22'
      str Arial; s32 0; str x; s32 0; s32 0; s32 0; s32 0; s32 9; str Bench; str ''
    } > "$1/ann/Bench.ann"
}
