// The ASCII look-alike of every code page 437 glyph.
#include "host/terminal/cells/cp437_ascii.h"

namespace {

// Rows of 16 from 00h; 20h-7Eh are themselves.
constexpr char kLookAlike[257] = " oo****.#o#oodd*" // 00h: smileys, card suits, bullets, notes, sun
                                 "><|!PS_|^v><L-^v" // 10h: triangles, arrows, pilcrow, section
                                 " !\"#$%&'()*+,-./" // 20h
                                 "0123456789:;<=>?"  // 30h
                                 "@ABCDEFGHIJKLMNO"  // 40h
                                 "PQRSTUVWXYZ[\\]^_" // 50h
                                 "`abcdefghijklmno"  // 60h
                                 "pqrstuvwxyz{|}~^"  // 70h: 7Fh is a house
                                 "CueaaaaceeeiiiAA"  // 80h: accented letters
                                 "EaAooouuyOUcLYPf"  // 90h
                                 "aiounNao?--%%!<>"  // A0h: accents, fractions, guillemets
                                 ".:#|++++++|+++++"  // B0h: shades, box lines
                                 "++++-++++++++=++"  // C0h
                                 "+++++++++++#_[]\"" // D0h: box corners, full and half blocks
                                 "aBGpSsutFOOd8oen"  // E0h: Greek
                                 "=+><()/~o..vn2# "; // F0h: signs, small square, no-break space

} // namespace

char cp437_ascii(uint8_t b) {
    return kLookAlike[b];
}
