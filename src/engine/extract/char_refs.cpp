/*
 * Turns the HTML character references in a piece of text into UTF-8, appending to the caller's
 * string and copying everything else byte for byte. AppendDecoded drives it: it jumps from one '&'
 * to the next, copies the plain text before it, then hands what follows to DecodeNumeric when a
 * '#' comes next and to DecodeNamed otherwise. Both decoders keep one contract: append the
 * characters and return how many bytes of input they used, or append nothing and return 0. Names
 * are found by binary search in constant tables whose order is checked at compile time. There is
 * no mutable shared state, so the output string is the one thing a call changes.
 */
#include "engine/extract/char_refs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/extract/ascii.h"

namespace vestrel {
namespace {

// One row of the table of names. It is a plain aggregate so that the whole table can be a
// compile-time constant: a row such as {"amp", 0x26} fills the first two members and leaves the
// third at its default of 0.
struct NamedReference {
  // This is the key the table is sorted and searched by, and case counts: "dagger" is U+2020 while
  // "Dagger" is U+2021. It views a string literal, so it stays valid for the whole run of the
  // program.
  std::string_view name;  ///< without the ';'
  // The code point that is written first. For a two-part name it is the base character, and the
  // combining mark or variation selector comes after it.
  char32_t first;
  // Zero means that there is no second code point, which works as a marker because no name in the
  // table stands for U+0000. As an example, "fjlig" holds 0x66 and 0x6A and so becomes the two
  // letters "fj".
  char32_t second = 0;  ///< a few names stand for two code points
};

// HTML's table of named character references (the standard's entities.json),
// every name with its ';', sorted by bytes for a binary search.
// clang-format off
constexpr NamedReference kNamedReferences[] = {
    {"AElig", 0xC6}, {"AMP", 0x26}, {"Aacute", 0xC1}, {"Abreve", 0x102}, {"Acirc", 0xC2},
    {"Acy", 0x410}, {"Afr", 0x1D504}, {"Agrave", 0xC0}, {"Alpha", 0x391}, {"Amacr", 0x100},
    {"And", 0x2A53}, {"Aogon", 0x104}, {"Aopf", 0x1D538}, {"ApplyFunction", 0x2061},
    {"Aring", 0xC5}, {"Ascr", 0x1D49C}, {"Assign", 0x2254}, {"Atilde", 0xC3}, {"Auml", 0xC4},
    {"Backslash", 0x2216}, {"Barv", 0x2AE7}, {"Barwed", 0x2306}, {"Bcy", 0x411},
    {"Because", 0x2235}, {"Bernoullis", 0x212C}, {"Beta", 0x392}, {"Bfr", 0x1D505},
    {"Bopf", 0x1D539}, {"Breve", 0x2D8}, {"Bscr", 0x212C}, {"Bumpeq", 0x224E}, {"CHcy", 0x427},
    {"COPY", 0xA9}, {"Cacute", 0x106}, {"Cap", 0x22D2}, {"CapitalDifferentialD", 0x2145},
    {"Cayleys", 0x212D}, {"Ccaron", 0x10C}, {"Ccedil", 0xC7}, {"Ccirc", 0x108}, {"Cconint", 0x2230},
    {"Cdot", 0x10A}, {"Cedilla", 0xB8}, {"CenterDot", 0xB7}, {"Cfr", 0x212D}, {"Chi", 0x3A7},
    {"CircleDot", 0x2299}, {"CircleMinus", 0x2296}, {"CirclePlus", 0x2295}, {"CircleTimes", 0x2297},
    {"ClockwiseContourIntegral", 0x2232}, {"CloseCurlyDoubleQuote", 0x201D},
    {"CloseCurlyQuote", 0x2019}, {"Colon", 0x2237}, {"Colone", 0x2A74}, {"Congruent", 0x2261},
    {"Conint", 0x222F}, {"ContourIntegral", 0x222E}, {"Copf", 0x2102}, {"Coproduct", 0x2210},
    {"CounterClockwiseContourIntegral", 0x2233}, {"Cross", 0x2A2F}, {"Cscr", 0x1D49E},
    {"Cup", 0x22D3}, {"CupCap", 0x224D}, {"DD", 0x2145}, {"DDotrahd", 0x2911}, {"DJcy", 0x402},
    {"DScy", 0x405}, {"DZcy", 0x40F}, {"Dagger", 0x2021}, {"Darr", 0x21A1}, {"Dashv", 0x2AE4},
    {"Dcaron", 0x10E}, {"Dcy", 0x414}, {"Del", 0x2207}, {"Delta", 0x394}, {"Dfr", 0x1D507},
    {"DiacriticalAcute", 0xB4}, {"DiacriticalDot", 0x2D9}, {"DiacriticalDoubleAcute", 0x2DD},
    {"DiacriticalGrave", 0x60}, {"DiacriticalTilde", 0x2DC}, {"Diamond", 0x22C4},
    {"DifferentialD", 0x2146}, {"Dopf", 0x1D53B}, {"Dot", 0xA8}, {"DotDot", 0x20DC},
    {"DotEqual", 0x2250}, {"DoubleContourIntegral", 0x222F}, {"DoubleDot", 0xA8},
    {"DoubleDownArrow", 0x21D3}, {"DoubleLeftArrow", 0x21D0}, {"DoubleLeftRightArrow", 0x21D4},
    {"DoubleLeftTee", 0x2AE4}, {"DoubleLongLeftArrow", 0x27F8},
    {"DoubleLongLeftRightArrow", 0x27FA}, {"DoubleLongRightArrow", 0x27F9},
    {"DoubleRightArrow", 0x21D2}, {"DoubleRightTee", 0x22A8}, {"DoubleUpArrow", 0x21D1},
    {"DoubleUpDownArrow", 0x21D5}, {"DoubleVerticalBar", 0x2225}, {"DownArrow", 0x2193},
    {"DownArrowBar", 0x2913}, {"DownArrowUpArrow", 0x21F5}, {"DownBreve", 0x311},
    {"DownLeftRightVector", 0x2950}, {"DownLeftTeeVector", 0x295E}, {"DownLeftVector", 0x21BD},
    {"DownLeftVectorBar", 0x2956}, {"DownRightTeeVector", 0x295F}, {"DownRightVector", 0x21C1},
    {"DownRightVectorBar", 0x2957}, {"DownTee", 0x22A4}, {"DownTeeArrow", 0x21A7},
    {"Downarrow", 0x21D3}, {"Dscr", 0x1D49F}, {"Dstrok", 0x110}, {"ENG", 0x14A}, {"ETH", 0xD0},
    {"Eacute", 0xC9}, {"Ecaron", 0x11A}, {"Ecirc", 0xCA}, {"Ecy", 0x42D}, {"Edot", 0x116},
    {"Efr", 0x1D508}, {"Egrave", 0xC8}, {"Element", 0x2208}, {"Emacr", 0x112},
    {"EmptySmallSquare", 0x25FB}, {"EmptyVerySmallSquare", 0x25AB}, {"Eogon", 0x118},
    {"Eopf", 0x1D53C}, {"Epsilon", 0x395}, {"Equal", 0x2A75}, {"EqualTilde", 0x2242},
    {"Equilibrium", 0x21CC}, {"Escr", 0x2130}, {"Esim", 0x2A73}, {"Eta", 0x397}, {"Euml", 0xCB},
    {"Exists", 0x2203}, {"ExponentialE", 0x2147}, {"Fcy", 0x424}, {"Ffr", 0x1D509},
    {"FilledSmallSquare", 0x25FC}, {"FilledVerySmallSquare", 0x25AA}, {"Fopf", 0x1D53D},
    {"ForAll", 0x2200}, {"Fouriertrf", 0x2131}, {"Fscr", 0x2131}, {"GJcy", 0x403}, {"GT", 0x3E},
    {"Gamma", 0x393}, {"Gammad", 0x3DC}, {"Gbreve", 0x11E}, {"Gcedil", 0x122}, {"Gcirc", 0x11C},
    {"Gcy", 0x413}, {"Gdot", 0x120}, {"Gfr", 0x1D50A}, {"Gg", 0x22D9}, {"Gopf", 0x1D53E},
    {"GreaterEqual", 0x2265}, {"GreaterEqualLess", 0x22DB}, {"GreaterFullEqual", 0x2267},
    {"GreaterGreater", 0x2AA2}, {"GreaterLess", 0x2277}, {"GreaterSlantEqual", 0x2A7E},
    {"GreaterTilde", 0x2273}, {"Gscr", 0x1D4A2}, {"Gt", 0x226B}, {"HARDcy", 0x42A},
    {"Hacek", 0x2C7}, {"Hat", 0x5E}, {"Hcirc", 0x124}, {"Hfr", 0x210C}, {"HilbertSpace", 0x210B},
    {"Hopf", 0x210D}, {"HorizontalLine", 0x2500}, {"Hscr", 0x210B}, {"Hstrok", 0x126},
    {"HumpDownHump", 0x224E}, {"HumpEqual", 0x224F}, {"IEcy", 0x415}, {"IJlig", 0x132},
    {"IOcy", 0x401}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Icy", 0x418}, {"Idot", 0x130},
    {"Ifr", 0x2111}, {"Igrave", 0xCC}, {"Im", 0x2111}, {"Imacr", 0x12A}, {"ImaginaryI", 0x2148},
    {"Implies", 0x21D2}, {"Int", 0x222C}, {"Integral", 0x222B}, {"Intersection", 0x22C2},
    {"InvisibleComma", 0x2063}, {"InvisibleTimes", 0x2062}, {"Iogon", 0x12E}, {"Iopf", 0x1D540},
    {"Iota", 0x399}, {"Iscr", 0x2110}, {"Itilde", 0x128}, {"Iukcy", 0x406}, {"Iuml", 0xCF},
    {"Jcirc", 0x134}, {"Jcy", 0x419}, {"Jfr", 0x1D50D}, {"Jopf", 0x1D541}, {"Jscr", 0x1D4A5},
    {"Jsercy", 0x408}, {"Jukcy", 0x404}, {"KHcy", 0x425}, {"KJcy", 0x40C}, {"Kappa", 0x39A},
    {"Kcedil", 0x136}, {"Kcy", 0x41A}, {"Kfr", 0x1D50E}, {"Kopf", 0x1D542}, {"Kscr", 0x1D4A6},
    {"LJcy", 0x409}, {"LT", 0x3C}, {"Lacute", 0x139}, {"Lambda", 0x39B}, {"Lang", 0x27EA},
    {"Laplacetrf", 0x2112}, {"Larr", 0x219E}, {"Lcaron", 0x13D}, {"Lcedil", 0x13B}, {"Lcy", 0x41B},
    {"LeftAngleBracket", 0x27E8}, {"LeftArrow", 0x2190}, {"LeftArrowBar", 0x21E4},
    {"LeftArrowRightArrow", 0x21C6}, {"LeftCeiling", 0x2308}, {"LeftDoubleBracket", 0x27E6},
    {"LeftDownTeeVector", 0x2961}, {"LeftDownVector", 0x21C3}, {"LeftDownVectorBar", 0x2959},
    {"LeftFloor", 0x230A}, {"LeftRightArrow", 0x2194}, {"LeftRightVector", 0x294E},
    {"LeftTee", 0x22A3}, {"LeftTeeArrow", 0x21A4}, {"LeftTeeVector", 0x295A},
    {"LeftTriangle", 0x22B2}, {"LeftTriangleBar", 0x29CF}, {"LeftTriangleEqual", 0x22B4},
    {"LeftUpDownVector", 0x2951}, {"LeftUpTeeVector", 0x2960}, {"LeftUpVector", 0x21BF},
    {"LeftUpVectorBar", 0x2958}, {"LeftVector", 0x21BC}, {"LeftVectorBar", 0x2952},
    {"Leftarrow", 0x21D0}, {"Leftrightarrow", 0x21D4}, {"LessEqualGreater", 0x22DA},
    {"LessFullEqual", 0x2266}, {"LessGreater", 0x2276}, {"LessLess", 0x2AA1},
    {"LessSlantEqual", 0x2A7D}, {"LessTilde", 0x2272}, {"Lfr", 0x1D50F}, {"Ll", 0x22D8},
    {"Lleftarrow", 0x21DA}, {"Lmidot", 0x13F}, {"LongLeftArrow", 0x27F5},
    {"LongLeftRightArrow", 0x27F7}, {"LongRightArrow", 0x27F6}, {"Longleftarrow", 0x27F8},
    {"Longleftrightarrow", 0x27FA}, {"Longrightarrow", 0x27F9}, {"Lopf", 0x1D543},
    {"LowerLeftArrow", 0x2199}, {"LowerRightArrow", 0x2198}, {"Lscr", 0x2112}, {"Lsh", 0x21B0},
    {"Lstrok", 0x141}, {"Lt", 0x226A}, {"Map", 0x2905}, {"Mcy", 0x41C}, {"MediumSpace", 0x205F},
    {"Mellintrf", 0x2133}, {"Mfr", 0x1D510}, {"MinusPlus", 0x2213}, {"Mopf", 0x1D544},
    {"Mscr", 0x2133}, {"Mu", 0x39C}, {"NJcy", 0x40A}, {"Nacute", 0x143}, {"Ncaron", 0x147},
    {"Ncedil", 0x145}, {"Ncy", 0x41D}, {"NegativeMediumSpace", 0x200B},
    {"NegativeThickSpace", 0x200B}, {"NegativeThinSpace", 0x200B},
    {"NegativeVeryThinSpace", 0x200B}, {"NestedGreaterGreater", 0x226B}, {"NestedLessLess", 0x226A},
    {"NewLine", 0xA}, {"Nfr", 0x1D511}, {"NoBreak", 0x2060}, {"NonBreakingSpace", 0xA0},
    {"Nopf", 0x2115}, {"Not", 0x2AEC}, {"NotCongruent", 0x2262}, {"NotCupCap", 0x226D},
    {"NotDoubleVerticalBar", 0x2226}, {"NotElement", 0x2209}, {"NotEqual", 0x2260},
    {"NotEqualTilde", 0x2242, 0x338}, {"NotExists", 0x2204}, {"NotGreater", 0x226F},
    {"NotGreaterEqual", 0x2271}, {"NotGreaterFullEqual", 0x2267, 0x338},
    {"NotGreaterGreater", 0x226B, 0x338}, {"NotGreaterLess", 0x2279},
    {"NotGreaterSlantEqual", 0x2A7E, 0x338}, {"NotGreaterTilde", 0x2275},
    {"NotHumpDownHump", 0x224E, 0x338}, {"NotHumpEqual", 0x224F, 0x338},
    {"NotLeftTriangle", 0x22EA}, {"NotLeftTriangleBar", 0x29CF, 0x338},
    {"NotLeftTriangleEqual", 0x22EC}, {"NotLess", 0x226E}, {"NotLessEqual", 0x2270},
    {"NotLessGreater", 0x2278}, {"NotLessLess", 0x226A, 0x338},
    {"NotLessSlantEqual", 0x2A7D, 0x338}, {"NotLessTilde", 0x2274},
    {"NotNestedGreaterGreater", 0x2AA2, 0x338}, {"NotNestedLessLess", 0x2AA1, 0x338},
    {"NotPrecedes", 0x2280}, {"NotPrecedesEqual", 0x2AAF, 0x338}, {"NotPrecedesSlantEqual", 0x22E0},
    {"NotReverseElement", 0x220C}, {"NotRightTriangle", 0x22EB},
    {"NotRightTriangleBar", 0x29D0, 0x338}, {"NotRightTriangleEqual", 0x22ED},
    {"NotSquareSubset", 0x228F, 0x338}, {"NotSquareSubsetEqual", 0x22E2},
    {"NotSquareSuperset", 0x2290, 0x338}, {"NotSquareSupersetEqual", 0x22E3},
    {"NotSubset", 0x2282, 0x20D2}, {"NotSubsetEqual", 0x2288}, {"NotSucceeds", 0x2281},
    {"NotSucceedsEqual", 0x2AB0, 0x338}, {"NotSucceedsSlantEqual", 0x22E1},
    {"NotSucceedsTilde", 0x227F, 0x338}, {"NotSuperset", 0x2283, 0x20D2},
    {"NotSupersetEqual", 0x2289}, {"NotTilde", 0x2241}, {"NotTildeEqual", 0x2244},
    {"NotTildeFullEqual", 0x2247}, {"NotTildeTilde", 0x2249}, {"NotVerticalBar", 0x2224},
    {"Nscr", 0x1D4A9}, {"Ntilde", 0xD1}, {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3},
    {"Ocirc", 0xD4}, {"Ocy", 0x41E}, {"Odblac", 0x150}, {"Ofr", 0x1D512}, {"Ograve", 0xD2},
    {"Omacr", 0x14C}, {"Omega", 0x3A9}, {"Omicron", 0x39F}, {"Oopf", 0x1D546},
    {"OpenCurlyDoubleQuote", 0x201C}, {"OpenCurlyQuote", 0x2018}, {"Or", 0x2A54}, {"Oscr", 0x1D4AA},
    {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Otimes", 0x2A37}, {"Ouml", 0xD6}, {"OverBar", 0x203E},
    {"OverBrace", 0x23DE}, {"OverBracket", 0x23B4}, {"OverParenthesis", 0x23DC},
    {"PartialD", 0x2202}, {"Pcy", 0x41F}, {"Pfr", 0x1D513}, {"Phi", 0x3A6}, {"Pi", 0x3A0},
    {"PlusMinus", 0xB1}, {"Poincareplane", 0x210C}, {"Popf", 0x2119}, {"Pr", 0x2ABB},
    {"Precedes", 0x227A}, {"PrecedesEqual", 0x2AAF}, {"PrecedesSlantEqual", 0x227C},
    {"PrecedesTilde", 0x227E}, {"Prime", 0x2033}, {"Product", 0x220F}, {"Proportion", 0x2237},
    {"Proportional", 0x221D}, {"Pscr", 0x1D4AB}, {"Psi", 0x3A8}, {"QUOT", 0x22}, {"Qfr", 0x1D514},
    {"Qopf", 0x211A}, {"Qscr", 0x1D4AC}, {"RBarr", 0x2910}, {"REG", 0xAE}, {"Racute", 0x154},
    {"Rang", 0x27EB}, {"Rarr", 0x21A0}, {"Rarrtl", 0x2916}, {"Rcaron", 0x158}, {"Rcedil", 0x156},
    {"Rcy", 0x420}, {"Re", 0x211C}, {"ReverseElement", 0x220B}, {"ReverseEquilibrium", 0x21CB},
    {"ReverseUpEquilibrium", 0x296F}, {"Rfr", 0x211C}, {"Rho", 0x3A1},
    {"RightAngleBracket", 0x27E9}, {"RightArrow", 0x2192}, {"RightArrowBar", 0x21E5},
    {"RightArrowLeftArrow", 0x21C4}, {"RightCeiling", 0x2309}, {"RightDoubleBracket", 0x27E7},
    {"RightDownTeeVector", 0x295D}, {"RightDownVector", 0x21C2}, {"RightDownVectorBar", 0x2955},
    {"RightFloor", 0x230B}, {"RightTee", 0x22A2}, {"RightTeeArrow", 0x21A6},
    {"RightTeeVector", 0x295B}, {"RightTriangle", 0x22B3}, {"RightTriangleBar", 0x29D0},
    {"RightTriangleEqual", 0x22B5}, {"RightUpDownVector", 0x294F}, {"RightUpTeeVector", 0x295C},
    {"RightUpVector", 0x21BE}, {"RightUpVectorBar", 0x2954}, {"RightVector", 0x21C0},
    {"RightVectorBar", 0x2953}, {"Rightarrow", 0x21D2}, {"Ropf", 0x211D}, {"RoundImplies", 0x2970},
    {"Rrightarrow", 0x21DB}, {"Rscr", 0x211B}, {"Rsh", 0x21B1}, {"RuleDelayed", 0x29F4},
    {"SHCHcy", 0x429}, {"SHcy", 0x428}, {"SOFTcy", 0x42C}, {"Sacute", 0x15A}, {"Sc", 0x2ABC},
    {"Scaron", 0x160}, {"Scedil", 0x15E}, {"Scirc", 0x15C}, {"Scy", 0x421}, {"Sfr", 0x1D516},
    {"ShortDownArrow", 0x2193}, {"ShortLeftArrow", 0x2190}, {"ShortRightArrow", 0x2192},
    {"ShortUpArrow", 0x2191}, {"Sigma", 0x3A3}, {"SmallCircle", 0x2218}, {"Sopf", 0x1D54A},
    {"Sqrt", 0x221A}, {"Square", 0x25A1}, {"SquareIntersection", 0x2293}, {"SquareSubset", 0x228F},
    {"SquareSubsetEqual", 0x2291}, {"SquareSuperset", 0x2290}, {"SquareSupersetEqual", 0x2292},
    {"SquareUnion", 0x2294}, {"Sscr", 0x1D4AE}, {"Star", 0x22C6}, {"Sub", 0x22D0},
    {"Subset", 0x22D0}, {"SubsetEqual", 0x2286}, {"Succeeds", 0x227B}, {"SucceedsEqual", 0x2AB0},
    {"SucceedsSlantEqual", 0x227D}, {"SucceedsTilde", 0x227F}, {"SuchThat", 0x220B},
    {"Sum", 0x2211}, {"Sup", 0x22D1}, {"Superset", 0x2283}, {"SupersetEqual", 0x2287},
    {"Supset", 0x22D1}, {"THORN", 0xDE}, {"TRADE", 0x2122}, {"TSHcy", 0x40B}, {"TScy", 0x426},
    {"Tab", 0x9}, {"Tau", 0x3A4}, {"Tcaron", 0x164}, {"Tcedil", 0x162}, {"Tcy", 0x422},
    {"Tfr", 0x1D517}, {"Therefore", 0x2234}, {"Theta", 0x398}, {"ThickSpace", 0x205F, 0x200A},
    {"ThinSpace", 0x2009}, {"Tilde", 0x223C}, {"TildeEqual", 0x2243}, {"TildeFullEqual", 0x2245},
    {"TildeTilde", 0x2248}, {"Topf", 0x1D54B}, {"TripleDot", 0x20DB}, {"Tscr", 0x1D4AF},
    {"Tstrok", 0x166}, {"Uacute", 0xDA}, {"Uarr", 0x219F}, {"Uarrocir", 0x2949}, {"Ubrcy", 0x40E},
    {"Ubreve", 0x16C}, {"Ucirc", 0xDB}, {"Ucy", 0x423}, {"Udblac", 0x170}, {"Ufr", 0x1D518},
    {"Ugrave", 0xD9}, {"Umacr", 0x16A}, {"UnderBar", 0x5F}, {"UnderBrace", 0x23DF},
    {"UnderBracket", 0x23B5}, {"UnderParenthesis", 0x23DD}, {"Union", 0x22C3},
    {"UnionPlus", 0x228E}, {"Uogon", 0x172}, {"Uopf", 0x1D54C}, {"UpArrow", 0x2191},
    {"UpArrowBar", 0x2912}, {"UpArrowDownArrow", 0x21C5}, {"UpDownArrow", 0x2195},
    {"UpEquilibrium", 0x296E}, {"UpTee", 0x22A5}, {"UpTeeArrow", 0x21A5}, {"Uparrow", 0x21D1},
    {"Updownarrow", 0x21D5}, {"UpperLeftArrow", 0x2196}, {"UpperRightArrow", 0x2197},
    {"Upsi", 0x3D2}, {"Upsilon", 0x3A5}, {"Uring", 0x16E}, {"Uscr", 0x1D4B0}, {"Utilde", 0x168},
    {"Uuml", 0xDC}, {"VDash", 0x22AB}, {"Vbar", 0x2AEB}, {"Vcy", 0x412}, {"Vdash", 0x22A9},
    {"Vdashl", 0x2AE6}, {"Vee", 0x22C1}, {"Verbar", 0x2016}, {"Vert", 0x2016},
    {"VerticalBar", 0x2223}, {"VerticalLine", 0x7C}, {"VerticalSeparator", 0x2758},
    {"VerticalTilde", 0x2240}, {"VeryThinSpace", 0x200A}, {"Vfr", 0x1D519}, {"Vopf", 0x1D54D},
    {"Vscr", 0x1D4B1}, {"Vvdash", 0x22AA}, {"Wcirc", 0x174}, {"Wedge", 0x22C0}, {"Wfr", 0x1D51A},
    {"Wopf", 0x1D54E}, {"Wscr", 0x1D4B2}, {"Xfr", 0x1D51B}, {"Xi", 0x39E}, {"Xopf", 0x1D54F},
    {"Xscr", 0x1D4B3}, {"YAcy", 0x42F}, {"YIcy", 0x407}, {"YUcy", 0x42E}, {"Yacute", 0xDD},
    {"Ycirc", 0x176}, {"Ycy", 0x42B}, {"Yfr", 0x1D51C}, {"Yopf", 0x1D550}, {"Yscr", 0x1D4B4},
    {"Yuml", 0x178}, {"ZHcy", 0x416}, {"Zacute", 0x179}, {"Zcaron", 0x17D}, {"Zcy", 0x417},
    {"Zdot", 0x17B}, {"ZeroWidthSpace", 0x200B}, {"Zeta", 0x396}, {"Zfr", 0x2128}, {"Zopf", 0x2124},
    {"Zscr", 0x1D4B5}, {"aacute", 0xE1}, {"abreve", 0x103}, {"ac", 0x223E}, {"acE", 0x223E, 0x333},
    {"acd", 0x223F}, {"acirc", 0xE2}, {"acute", 0xB4}, {"acy", 0x430}, {"aelig", 0xE6},
    {"af", 0x2061}, {"afr", 0x1D51E}, {"agrave", 0xE0}, {"alefsym", 0x2135}, {"aleph", 0x2135},
    {"alpha", 0x3B1}, {"amacr", 0x101}, {"amalg", 0x2A3F}, {"amp", 0x26}, {"and", 0x2227},
    {"andand", 0x2A55}, {"andd", 0x2A5C}, {"andslope", 0x2A58}, {"andv", 0x2A5A}, {"ang", 0x2220},
    {"ange", 0x29A4}, {"angle", 0x2220}, {"angmsd", 0x2221}, {"angmsdaa", 0x29A8},
    {"angmsdab", 0x29A9}, {"angmsdac", 0x29AA}, {"angmsdad", 0x29AB}, {"angmsdae", 0x29AC},
    {"angmsdaf", 0x29AD}, {"angmsdag", 0x29AE}, {"angmsdah", 0x29AF}, {"angrt", 0x221F},
    {"angrtvb", 0x22BE}, {"angrtvbd", 0x299D}, {"angsph", 0x2222}, {"angst", 0xC5},
    {"angzarr", 0x237C}, {"aogon", 0x105}, {"aopf", 0x1D552}, {"ap", 0x2248}, {"apE", 0x2A70},
    {"apacir", 0x2A6F}, {"ape", 0x224A}, {"apid", 0x224B}, {"apos", 0x27}, {"approx", 0x2248},
    {"approxeq", 0x224A}, {"aring", 0xE5}, {"ascr", 0x1D4B6}, {"ast", 0x2A}, {"asymp", 0x2248},
    {"asympeq", 0x224D}, {"atilde", 0xE3}, {"auml", 0xE4}, {"awconint", 0x2233}, {"awint", 0x2A11},
    {"bNot", 0x2AED}, {"backcong", 0x224C}, {"backepsilon", 0x3F6}, {"backprime", 0x2035},
    {"backsim", 0x223D}, {"backsimeq", 0x22CD}, {"barvee", 0x22BD}, {"barwed", 0x2305},
    {"barwedge", 0x2305}, {"bbrk", 0x23B5}, {"bbrktbrk", 0x23B6}, {"bcong", 0x224C}, {"bcy", 0x431},
    {"bdquo", 0x201E}, {"becaus", 0x2235}, {"because", 0x2235}, {"bemptyv", 0x29B0},
    {"bepsi", 0x3F6}, {"bernou", 0x212C}, {"beta", 0x3B2}, {"beth", 0x2136}, {"between", 0x226C},
    {"bfr", 0x1D51F}, {"bigcap", 0x22C2}, {"bigcirc", 0x25EF}, {"bigcup", 0x22C3},
    {"bigodot", 0x2A00}, {"bigoplus", 0x2A01}, {"bigotimes", 0x2A02}, {"bigsqcup", 0x2A06},
    {"bigstar", 0x2605}, {"bigtriangledown", 0x25BD}, {"bigtriangleup", 0x25B3},
    {"biguplus", 0x2A04}, {"bigvee", 0x22C1}, {"bigwedge", 0x22C0}, {"bkarow", 0x290D},
    {"blacklozenge", 0x29EB}, {"blacksquare", 0x25AA}, {"blacktriangle", 0x25B4},
    {"blacktriangledown", 0x25BE}, {"blacktriangleleft", 0x25C2}, {"blacktriangleright", 0x25B8},
    {"blank", 0x2423}, {"blk12", 0x2592}, {"blk14", 0x2591}, {"blk34", 0x2593}, {"block", 0x2588},
    {"bne", 0x3D, 0x20E5}, {"bnequiv", 0x2261, 0x20E5}, {"bnot", 0x2310}, {"bopf", 0x1D553},
    {"bot", 0x22A5}, {"bottom", 0x22A5}, {"bowtie", 0x22C8}, {"boxDL", 0x2557}, {"boxDR", 0x2554},
    {"boxDl", 0x2556}, {"boxDr", 0x2553}, {"boxH", 0x2550}, {"boxHD", 0x2566}, {"boxHU", 0x2569},
    {"boxHd", 0x2564}, {"boxHu", 0x2567}, {"boxUL", 0x255D}, {"boxUR", 0x255A}, {"boxUl", 0x255C},
    {"boxUr", 0x2559}, {"boxV", 0x2551}, {"boxVH", 0x256C}, {"boxVL", 0x2563}, {"boxVR", 0x2560},
    {"boxVh", 0x256B}, {"boxVl", 0x2562}, {"boxVr", 0x255F}, {"boxbox", 0x29C9}, {"boxdL", 0x2555},
    {"boxdR", 0x2552}, {"boxdl", 0x2510}, {"boxdr", 0x250C}, {"boxh", 0x2500}, {"boxhD", 0x2565},
    {"boxhU", 0x2568}, {"boxhd", 0x252C}, {"boxhu", 0x2534}, {"boxminus", 0x229F},
    {"boxplus", 0x229E}, {"boxtimes", 0x22A0}, {"boxuL", 0x255B}, {"boxuR", 0x2558},
    {"boxul", 0x2518}, {"boxur", 0x2514}, {"boxv", 0x2502}, {"boxvH", 0x256A}, {"boxvL", 0x2561},
    {"boxvR", 0x255E}, {"boxvh", 0x253C}, {"boxvl", 0x2524}, {"boxvr", 0x251C}, {"bprime", 0x2035},
    {"breve", 0x2D8}, {"brvbar", 0xA6}, {"bscr", 0x1D4B7}, {"bsemi", 0x204F}, {"bsim", 0x223D},
    {"bsime", 0x22CD}, {"bsol", 0x5C}, {"bsolb", 0x29C5}, {"bsolhsub", 0x27C8}, {"bull", 0x2022},
    {"bullet", 0x2022}, {"bump", 0x224E}, {"bumpE", 0x2AAE}, {"bumpe", 0x224F}, {"bumpeq", 0x224F},
    {"cacute", 0x107}, {"cap", 0x2229}, {"capand", 0x2A44}, {"capbrcup", 0x2A49},
    {"capcap", 0x2A4B}, {"capcup", 0x2A47}, {"capdot", 0x2A40}, {"caps", 0x2229, 0xFE00},
    {"caret", 0x2041}, {"caron", 0x2C7}, {"ccaps", 0x2A4D}, {"ccaron", 0x10D}, {"ccedil", 0xE7},
    {"ccirc", 0x109}, {"ccups", 0x2A4C}, {"ccupssm", 0x2A50}, {"cdot", 0x10B}, {"cedil", 0xB8},
    {"cemptyv", 0x29B2}, {"cent", 0xA2}, {"centerdot", 0xB7}, {"cfr", 0x1D520}, {"chcy", 0x447},
    {"check", 0x2713}, {"checkmark", 0x2713}, {"chi", 0x3C7}, {"cir", 0x25CB}, {"cirE", 0x29C3},
    {"circ", 0x2C6}, {"circeq", 0x2257}, {"circlearrowleft", 0x21BA}, {"circlearrowright", 0x21BB},
    {"circledR", 0xAE}, {"circledS", 0x24C8}, {"circledast", 0x229B}, {"circledcirc", 0x229A},
    {"circleddash", 0x229D}, {"cire", 0x2257}, {"cirfnint", 0x2A10}, {"cirmid", 0x2AEF},
    {"cirscir", 0x29C2}, {"clubs", 0x2663}, {"clubsuit", 0x2663}, {"colon", 0x3A},
    {"colone", 0x2254}, {"coloneq", 0x2254}, {"comma", 0x2C}, {"commat", 0x40}, {"comp", 0x2201},
    {"compfn", 0x2218}, {"complement", 0x2201}, {"complexes", 0x2102}, {"cong", 0x2245},
    {"congdot", 0x2A6D}, {"conint", 0x222E}, {"copf", 0x1D554}, {"coprod", 0x2210}, {"copy", 0xA9},
    {"copysr", 0x2117}, {"crarr", 0x21B5}, {"cross", 0x2717}, {"cscr", 0x1D4B8}, {"csub", 0x2ACF},
    {"csube", 0x2AD1}, {"csup", 0x2AD0}, {"csupe", 0x2AD2}, {"ctdot", 0x22EF}, {"cudarrl", 0x2938},
    {"cudarrr", 0x2935}, {"cuepr", 0x22DE}, {"cuesc", 0x22DF}, {"cularr", 0x21B6},
    {"cularrp", 0x293D}, {"cup", 0x222A}, {"cupbrcap", 0x2A48}, {"cupcap", 0x2A46},
    {"cupcup", 0x2A4A}, {"cupdot", 0x228D}, {"cupor", 0x2A45}, {"cups", 0x222A, 0xFE00},
    {"curarr", 0x21B7}, {"curarrm", 0x293C}, {"curlyeqprec", 0x22DE}, {"curlyeqsucc", 0x22DF},
    {"curlyvee", 0x22CE}, {"curlywedge", 0x22CF}, {"curren", 0xA4}, {"curvearrowleft", 0x21B6},
    {"curvearrowright", 0x21B7}, {"cuvee", 0x22CE}, {"cuwed", 0x22CF}, {"cwconint", 0x2232},
    {"cwint", 0x2231}, {"cylcty", 0x232D}, {"dArr", 0x21D3}, {"dHar", 0x2965}, {"dagger", 0x2020},
    {"daleth", 0x2138}, {"darr", 0x2193}, {"dash", 0x2010}, {"dashv", 0x22A3}, {"dbkarow", 0x290F},
    {"dblac", 0x2DD}, {"dcaron", 0x10F}, {"dcy", 0x434}, {"dd", 0x2146}, {"ddagger", 0x2021},
    {"ddarr", 0x21CA}, {"ddotseq", 0x2A77}, {"deg", 0xB0}, {"delta", 0x3B4}, {"demptyv", 0x29B1},
    {"dfisht", 0x297F}, {"dfr", 0x1D521}, {"dharl", 0x21C3}, {"dharr", 0x21C2}, {"diam", 0x22C4},
    {"diamond", 0x22C4}, {"diamondsuit", 0x2666}, {"diams", 0x2666}, {"die", 0xA8},
    {"digamma", 0x3DD}, {"disin", 0x22F2}, {"div", 0xF7}, {"divide", 0xF7},
    {"divideontimes", 0x22C7}, {"divonx", 0x22C7}, {"djcy", 0x452}, {"dlcorn", 0x231E},
    {"dlcrop", 0x230D}, {"dollar", 0x24}, {"dopf", 0x1D555}, {"dot", 0x2D9}, {"doteq", 0x2250},
    {"doteqdot", 0x2251}, {"dotminus", 0x2238}, {"dotplus", 0x2214}, {"dotsquare", 0x22A1},
    {"doublebarwedge", 0x2306}, {"downarrow", 0x2193}, {"downdownarrows", 0x21CA},
    {"downharpoonleft", 0x21C3}, {"downharpoonright", 0x21C2}, {"drbkarow", 0x2910},
    {"drcorn", 0x231F}, {"drcrop", 0x230C}, {"dscr", 0x1D4B9}, {"dscy", 0x455}, {"dsol", 0x29F6},
    {"dstrok", 0x111}, {"dtdot", 0x22F1}, {"dtri", 0x25BF}, {"dtrif", 0x25BE}, {"duarr", 0x21F5},
    {"duhar", 0x296F}, {"dwangle", 0x29A6}, {"dzcy", 0x45F}, {"dzigrarr", 0x27FF},
    {"eDDot", 0x2A77}, {"eDot", 0x2251}, {"eacute", 0xE9}, {"easter", 0x2A6E}, {"ecaron", 0x11B},
    {"ecir", 0x2256}, {"ecirc", 0xEA}, {"ecolon", 0x2255}, {"ecy", 0x44D}, {"edot", 0x117},
    {"ee", 0x2147}, {"efDot", 0x2252}, {"efr", 0x1D522}, {"eg", 0x2A9A}, {"egrave", 0xE8},
    {"egs", 0x2A96}, {"egsdot", 0x2A98}, {"el", 0x2A99}, {"elinters", 0x23E7}, {"ell", 0x2113},
    {"els", 0x2A95}, {"elsdot", 0x2A97}, {"emacr", 0x113}, {"empty", 0x2205}, {"emptyset", 0x2205},
    {"emptyv", 0x2205}, {"emsp", 0x2003}, {"emsp13", 0x2004}, {"emsp14", 0x2005}, {"eng", 0x14B},
    {"ensp", 0x2002}, {"eogon", 0x119}, {"eopf", 0x1D556}, {"epar", 0x22D5}, {"eparsl", 0x29E3},
    {"eplus", 0x2A71}, {"epsi", 0x3B5}, {"epsilon", 0x3B5}, {"epsiv", 0x3F5}, {"eqcirc", 0x2256},
    {"eqcolon", 0x2255}, {"eqsim", 0x2242}, {"eqslantgtr", 0x2A96}, {"eqslantless", 0x2A95},
    {"equals", 0x3D}, {"equest", 0x225F}, {"equiv", 0x2261}, {"equivDD", 0x2A78},
    {"eqvparsl", 0x29E5}, {"erDot", 0x2253}, {"erarr", 0x2971}, {"escr", 0x212F}, {"esdot", 0x2250},
    {"esim", 0x2242}, {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC},
    {"excl", 0x21}, {"exist", 0x2203}, {"expectation", 0x2130}, {"exponentiale", 0x2147},
    {"fallingdotseq", 0x2252}, {"fcy", 0x444}, {"female", 0x2640}, {"ffilig", 0xFB03},
    {"fflig", 0xFB00}, {"ffllig", 0xFB04}, {"ffr", 0x1D523}, {"filig", 0xFB01},
    {"fjlig", 0x66, 0x6A}, {"flat", 0x266D}, {"fllig", 0xFB02}, {"fltns", 0x25B1}, {"fnof", 0x192},
    {"fopf", 0x1D557}, {"forall", 0x2200}, {"fork", 0x22D4}, {"forkv", 0x2AD9},
    {"fpartint", 0x2A0D}, {"frac12", 0xBD}, {"frac13", 0x2153}, {"frac14", 0xBC},
    {"frac15", 0x2155}, {"frac16", 0x2159}, {"frac18", 0x215B}, {"frac23", 0x2154},
    {"frac25", 0x2156}, {"frac34", 0xBE}, {"frac35", 0x2157}, {"frac38", 0x215C},
    {"frac45", 0x2158}, {"frac56", 0x215A}, {"frac58", 0x215D}, {"frac78", 0x215E},
    {"frasl", 0x2044}, {"frown", 0x2322}, {"fscr", 0x1D4BB}, {"gE", 0x2267}, {"gEl", 0x2A8C},
    {"gacute", 0x1F5}, {"gamma", 0x3B3}, {"gammad", 0x3DD}, {"gap", 0x2A86}, {"gbreve", 0x11F},
    {"gcirc", 0x11D}, {"gcy", 0x433}, {"gdot", 0x121}, {"ge", 0x2265}, {"gel", 0x22DB},
    {"geq", 0x2265}, {"geqq", 0x2267}, {"geqslant", 0x2A7E}, {"ges", 0x2A7E}, {"gescc", 0x2AA9},
    {"gesdot", 0x2A80}, {"gesdoto", 0x2A82}, {"gesdotol", 0x2A84}, {"gesl", 0x22DB, 0xFE00},
    {"gesles", 0x2A94}, {"gfr", 0x1D524}, {"gg", 0x226B}, {"ggg", 0x22D9}, {"gimel", 0x2137},
    {"gjcy", 0x453}, {"gl", 0x2277}, {"glE", 0x2A92}, {"gla", 0x2AA5}, {"glj", 0x2AA4},
    {"gnE", 0x2269}, {"gnap", 0x2A8A}, {"gnapprox", 0x2A8A}, {"gne", 0x2A88}, {"gneq", 0x2A88},
    {"gneqq", 0x2269}, {"gnsim", 0x22E7}, {"gopf", 0x1D558}, {"grave", 0x60}, {"gscr", 0x210A},
    {"gsim", 0x2273}, {"gsime", 0x2A8E}, {"gsiml", 0x2A90}, {"gt", 0x3E}, {"gtcc", 0x2AA7},
    {"gtcir", 0x2A7A}, {"gtdot", 0x22D7}, {"gtlPar", 0x2995}, {"gtquest", 0x2A7C},
    {"gtrapprox", 0x2A86}, {"gtrarr", 0x2978}, {"gtrdot", 0x22D7}, {"gtreqless", 0x22DB},
    {"gtreqqless", 0x2A8C}, {"gtrless", 0x2277}, {"gtrsim", 0x2273}, {"gvertneqq", 0x2269, 0xFE00},
    {"gvnE", 0x2269, 0xFE00}, {"hArr", 0x21D4}, {"hairsp", 0x200A}, {"half", 0xBD},
    {"hamilt", 0x210B}, {"hardcy", 0x44A}, {"harr", 0x2194}, {"harrcir", 0x2948}, {"harrw", 0x21AD},
    {"hbar", 0x210F}, {"hcirc", 0x125}, {"hearts", 0x2665}, {"heartsuit", 0x2665},
    {"hellip", 0x2026}, {"hercon", 0x22B9}, {"hfr", 0x1D525}, {"hksearow", 0x2925},
    {"hkswarow", 0x2926}, {"hoarr", 0x21FF}, {"homtht", 0x223B}, {"hookleftarrow", 0x21A9},
    {"hookrightarrow", 0x21AA}, {"hopf", 0x1D559}, {"horbar", 0x2015}, {"hscr", 0x1D4BD},
    {"hslash", 0x210F}, {"hstrok", 0x127}, {"hybull", 0x2043}, {"hyphen", 0x2010}, {"iacute", 0xED},
    {"ic", 0x2063}, {"icirc", 0xEE}, {"icy", 0x438}, {"iecy", 0x435}, {"iexcl", 0xA1},
    {"iff", 0x21D4}, {"ifr", 0x1D526}, {"igrave", 0xEC}, {"ii", 0x2148}, {"iiiint", 0x2A0C},
    {"iiint", 0x222D}, {"iinfin", 0x29DC}, {"iiota", 0x2129}, {"ijlig", 0x133}, {"imacr", 0x12B},
    {"image", 0x2111}, {"imagline", 0x2110}, {"imagpart", 0x2111}, {"imath", 0x131},
    {"imof", 0x22B7}, {"imped", 0x1B5}, {"in", 0x2208}, {"incare", 0x2105}, {"infin", 0x221E},
    {"infintie", 0x29DD}, {"inodot", 0x131}, {"int", 0x222B}, {"intcal", 0x22BA},
    {"integers", 0x2124}, {"intercal", 0x22BA}, {"intlarhk", 0x2A17}, {"intprod", 0x2A3C},
    {"iocy", 0x451}, {"iogon", 0x12F}, {"iopf", 0x1D55A}, {"iota", 0x3B9}, {"iprod", 0x2A3C},
    {"iquest", 0xBF}, {"iscr", 0x1D4BE}, {"isin", 0x2208}, {"isinE", 0x22F9}, {"isindot", 0x22F5},
    {"isins", 0x22F4}, {"isinsv", 0x22F3}, {"isinv", 0x2208}, {"it", 0x2062}, {"itilde", 0x129},
    {"iukcy", 0x456}, {"iuml", 0xEF}, {"jcirc", 0x135}, {"jcy", 0x439}, {"jfr", 0x1D527},
    {"jmath", 0x237}, {"jopf", 0x1D55B}, {"jscr", 0x1D4BF}, {"jsercy", 0x458}, {"jukcy", 0x454},
    {"kappa", 0x3BA}, {"kappav", 0x3F0}, {"kcedil", 0x137}, {"kcy", 0x43A}, {"kfr", 0x1D528},
    {"kgreen", 0x138}, {"khcy", 0x445}, {"kjcy", 0x45C}, {"kopf", 0x1D55C}, {"kscr", 0x1D4C0},
    {"lAarr", 0x21DA}, {"lArr", 0x21D0}, {"lAtail", 0x291B}, {"lBarr", 0x290E}, {"lE", 0x2266},
    {"lEg", 0x2A8B}, {"lHar", 0x2962}, {"lacute", 0x13A}, {"laemptyv", 0x29B4}, {"lagran", 0x2112},
    {"lambda", 0x3BB}, {"lang", 0x27E8}, {"langd", 0x2991}, {"langle", 0x27E8}, {"lap", 0x2A85},
    {"laquo", 0xAB}, {"larr", 0x2190}, {"larrb", 0x21E4}, {"larrbfs", 0x291F}, {"larrfs", 0x291D},
    {"larrhk", 0x21A9}, {"larrlp", 0x21AB}, {"larrpl", 0x2939}, {"larrsim", 0x2973},
    {"larrtl", 0x21A2}, {"lat", 0x2AAB}, {"latail", 0x2919}, {"late", 0x2AAD},
    {"lates", 0x2AAD, 0xFE00}, {"lbarr", 0x290C}, {"lbbrk", 0x2772}, {"lbrace", 0x7B},
    {"lbrack", 0x5B}, {"lbrke", 0x298B}, {"lbrksld", 0x298F}, {"lbrkslu", 0x298D},
    {"lcaron", 0x13E}, {"lcedil", 0x13C}, {"lceil", 0x2308}, {"lcub", 0x7B}, {"lcy", 0x43B},
    {"ldca", 0x2936}, {"ldquo", 0x201C}, {"ldquor", 0x201E}, {"ldrdhar", 0x2967},
    {"ldrushar", 0x294B}, {"ldsh", 0x21B2}, {"le", 0x2264}, {"leftarrow", 0x2190},
    {"leftarrowtail", 0x21A2}, {"leftharpoondown", 0x21BD}, {"leftharpoonup", 0x21BC},
    {"leftleftarrows", 0x21C7}, {"leftrightarrow", 0x2194}, {"leftrightarrows", 0x21C6},
    {"leftrightharpoons", 0x21CB}, {"leftrightsquigarrow", 0x21AD}, {"leftthreetimes", 0x22CB},
    {"leg", 0x22DA}, {"leq", 0x2264}, {"leqq", 0x2266}, {"leqslant", 0x2A7D}, {"les", 0x2A7D},
    {"lescc", 0x2AA8}, {"lesdot", 0x2A7F}, {"lesdoto", 0x2A81}, {"lesdotor", 0x2A83},
    {"lesg", 0x22DA, 0xFE00}, {"lesges", 0x2A93}, {"lessapprox", 0x2A85}, {"lessdot", 0x22D6},
    {"lesseqgtr", 0x22DA}, {"lesseqqgtr", 0x2A8B}, {"lessgtr", 0x2276}, {"lesssim", 0x2272},
    {"lfisht", 0x297C}, {"lfloor", 0x230A}, {"lfr", 0x1D529}, {"lg", 0x2276}, {"lgE", 0x2A91},
    {"lhard", 0x21BD}, {"lharu", 0x21BC}, {"lharul", 0x296A}, {"lhblk", 0x2584}, {"ljcy", 0x459},
    {"ll", 0x226A}, {"llarr", 0x21C7}, {"llcorner", 0x231E}, {"llhard", 0x296B}, {"lltri", 0x25FA},
    {"lmidot", 0x140}, {"lmoust", 0x23B0}, {"lmoustache", 0x23B0}, {"lnE", 0x2268},
    {"lnap", 0x2A89}, {"lnapprox", 0x2A89}, {"lne", 0x2A87}, {"lneq", 0x2A87}, {"lneqq", 0x2268},
    {"lnsim", 0x22E6}, {"loang", 0x27EC}, {"loarr", 0x21FD}, {"lobrk", 0x27E6},
    {"longleftarrow", 0x27F5}, {"longleftrightarrow", 0x27F7}, {"longmapsto", 0x27FC},
    {"longrightarrow", 0x27F6}, {"looparrowleft", 0x21AB}, {"looparrowright", 0x21AC},
    {"lopar", 0x2985}, {"lopf", 0x1D55D}, {"loplus", 0x2A2D}, {"lotimes", 0x2A34},
    {"lowast", 0x2217}, {"lowbar", 0x5F}, {"loz", 0x25CA}, {"lozenge", 0x25CA}, {"lozf", 0x29EB},
    {"lpar", 0x28}, {"lparlt", 0x2993}, {"lrarr", 0x21C6}, {"lrcorner", 0x231F}, {"lrhar", 0x21CB},
    {"lrhard", 0x296D}, {"lrm", 0x200E}, {"lrtri", 0x22BF}, {"lsaquo", 0x2039}, {"lscr", 0x1D4C1},
    {"lsh", 0x21B0}, {"lsim", 0x2272}, {"lsime", 0x2A8D}, {"lsimg", 0x2A8F}, {"lsqb", 0x5B},
    {"lsquo", 0x2018}, {"lsquor", 0x201A}, {"lstrok", 0x142}, {"lt", 0x3C}, {"ltcc", 0x2AA6},
    {"ltcir", 0x2A79}, {"ltdot", 0x22D6}, {"lthree", 0x22CB}, {"ltimes", 0x22C9},
    {"ltlarr", 0x2976}, {"ltquest", 0x2A7B}, {"ltrPar", 0x2996}, {"ltri", 0x25C3},
    {"ltrie", 0x22B4}, {"ltrif", 0x25C2}, {"lurdshar", 0x294A}, {"luruhar", 0x2966},
    {"lvertneqq", 0x2268, 0xFE00}, {"lvnE", 0x2268, 0xFE00}, {"mDDot", 0x223A}, {"macr", 0xAF},
    {"male", 0x2642}, {"malt", 0x2720}, {"maltese", 0x2720}, {"map", 0x21A6}, {"mapsto", 0x21A6},
    {"mapstodown", 0x21A7}, {"mapstoleft", 0x21A4}, {"mapstoup", 0x21A5}, {"marker", 0x25AE},
    {"mcomma", 0x2A29}, {"mcy", 0x43C}, {"mdash", 0x2014}, {"measuredangle", 0x2221},
    {"mfr", 0x1D52A}, {"mho", 0x2127}, {"micro", 0xB5}, {"mid", 0x2223}, {"midast", 0x2A},
    {"midcir", 0x2AF0}, {"middot", 0xB7}, {"minus", 0x2212}, {"minusb", 0x229F}, {"minusd", 0x2238},
    {"minusdu", 0x2A2A}, {"mlcp", 0x2ADB}, {"mldr", 0x2026}, {"mnplus", 0x2213}, {"models", 0x22A7},
    {"mopf", 0x1D55E}, {"mp", 0x2213}, {"mscr", 0x1D4C2}, {"mstpos", 0x223E}, {"mu", 0x3BC},
    {"multimap", 0x22B8}, {"mumap", 0x22B8}, {"nGg", 0x22D9, 0x338}, {"nGt", 0x226B, 0x20D2},
    {"nGtv", 0x226B, 0x338}, {"nLeftarrow", 0x21CD}, {"nLeftrightarrow", 0x21CE},
    {"nLl", 0x22D8, 0x338}, {"nLt", 0x226A, 0x20D2}, {"nLtv", 0x226A, 0x338},
    {"nRightarrow", 0x21CF}, {"nVDash", 0x22AF}, {"nVdash", 0x22AE}, {"nabla", 0x2207},
    {"nacute", 0x144}, {"nang", 0x2220, 0x20D2}, {"nap", 0x2249}, {"napE", 0x2A70, 0x338},
    {"napid", 0x224B, 0x338}, {"napos", 0x149}, {"napprox", 0x2249}, {"natur", 0x266E},
    {"natural", 0x266E}, {"naturals", 0x2115}, {"nbsp", 0xA0}, {"nbump", 0x224E, 0x338},
    {"nbumpe", 0x224F, 0x338}, {"ncap", 0x2A43}, {"ncaron", 0x148}, {"ncedil", 0x146},
    {"ncong", 0x2247}, {"ncongdot", 0x2A6D, 0x338}, {"ncup", 0x2A42}, {"ncy", 0x43D},
    {"ndash", 0x2013}, {"ne", 0x2260}, {"neArr", 0x21D7}, {"nearhk", 0x2924}, {"nearr", 0x2197},
    {"nearrow", 0x2197}, {"nedot", 0x2250, 0x338}, {"nequiv", 0x2262}, {"nesear", 0x2928},
    {"nesim", 0x2242, 0x338}, {"nexist", 0x2204}, {"nexists", 0x2204}, {"nfr", 0x1D52B},
    {"ngE", 0x2267, 0x338}, {"nge", 0x2271}, {"ngeq", 0x2271}, {"ngeqq", 0x2267, 0x338},
    {"ngeqslant", 0x2A7E, 0x338}, {"nges", 0x2A7E, 0x338}, {"ngsim", 0x2275}, {"ngt", 0x226F},
    {"ngtr", 0x226F}, {"nhArr", 0x21CE}, {"nharr", 0x21AE}, {"nhpar", 0x2AF2}, {"ni", 0x220B},
    {"nis", 0x22FC}, {"nisd", 0x22FA}, {"niv", 0x220B}, {"njcy", 0x45A}, {"nlArr", 0x21CD},
    {"nlE", 0x2266, 0x338}, {"nlarr", 0x219A}, {"nldr", 0x2025}, {"nle", 0x2270},
    {"nleftarrow", 0x219A}, {"nleftrightarrow", 0x21AE}, {"nleq", 0x2270}, {"nleqq", 0x2266, 0x338},
    {"nleqslant", 0x2A7D, 0x338}, {"nles", 0x2A7D, 0x338}, {"nless", 0x226E}, {"nlsim", 0x2274},
    {"nlt", 0x226E}, {"nltri", 0x22EA}, {"nltrie", 0x22EC}, {"nmid", 0x2224}, {"nopf", 0x1D55F},
    {"not", 0xAC}, {"notin", 0x2209}, {"notinE", 0x22F9, 0x338}, {"notindot", 0x22F5, 0x338},
    {"notinva", 0x2209}, {"notinvb", 0x22F7}, {"notinvc", 0x22F6}, {"notni", 0x220C},
    {"notniva", 0x220C}, {"notnivb", 0x22FE}, {"notnivc", 0x22FD}, {"npar", 0x2226},
    {"nparallel", 0x2226}, {"nparsl", 0x2AFD, 0x20E5}, {"npart", 0x2202, 0x338},
    {"npolint", 0x2A14}, {"npr", 0x2280}, {"nprcue", 0x22E0}, {"npre", 0x2AAF, 0x338},
    {"nprec", 0x2280}, {"npreceq", 0x2AAF, 0x338}, {"nrArr", 0x21CF}, {"nrarr", 0x219B},
    {"nrarrc", 0x2933, 0x338}, {"nrarrw", 0x219D, 0x338}, {"nrightarrow", 0x219B},
    {"nrtri", 0x22EB}, {"nrtrie", 0x22ED}, {"nsc", 0x2281}, {"nsccue", 0x22E1},
    {"nsce", 0x2AB0, 0x338}, {"nscr", 0x1D4C3}, {"nshortmid", 0x2224}, {"nshortparallel", 0x2226},
    {"nsim", 0x2241}, {"nsime", 0x2244}, {"nsimeq", 0x2244}, {"nsmid", 0x2224}, {"nspar", 0x2226},
    {"nsqsube", 0x22E2}, {"nsqsupe", 0x22E3}, {"nsub", 0x2284}, {"nsubE", 0x2AC5, 0x338},
    {"nsube", 0x2288}, {"nsubset", 0x2282, 0x20D2}, {"nsubseteq", 0x2288},
    {"nsubseteqq", 0x2AC5, 0x338}, {"nsucc", 0x2281}, {"nsucceq", 0x2AB0, 0x338}, {"nsup", 0x2285},
    {"nsupE", 0x2AC6, 0x338}, {"nsupe", 0x2289}, {"nsupset", 0x2283, 0x20D2}, {"nsupseteq", 0x2289},
    {"nsupseteqq", 0x2AC6, 0x338}, {"ntgl", 0x2279}, {"ntilde", 0xF1}, {"ntlg", 0x2278},
    {"ntriangleleft", 0x22EA}, {"ntrianglelefteq", 0x22EC}, {"ntriangleright", 0x22EB},
    {"ntrianglerighteq", 0x22ED}, {"nu", 0x3BD}, {"num", 0x23}, {"numero", 0x2116},
    {"numsp", 0x2007}, {"nvDash", 0x22AD}, {"nvHarr", 0x2904}, {"nvap", 0x224D, 0x20D2},
    {"nvdash", 0x22AC}, {"nvge", 0x2265, 0x20D2}, {"nvgt", 0x3E, 0x20D2}, {"nvinfin", 0x29DE},
    {"nvlArr", 0x2902}, {"nvle", 0x2264, 0x20D2}, {"nvlt", 0x3C, 0x20D2},
    {"nvltrie", 0x22B4, 0x20D2}, {"nvrArr", 0x2903}, {"nvrtrie", 0x22B5, 0x20D2},
    {"nvsim", 0x223C, 0x20D2}, {"nwArr", 0x21D6}, {"nwarhk", 0x2923}, {"nwarr", 0x2196},
    {"nwarrow", 0x2196}, {"nwnear", 0x2927}, {"oS", 0x24C8}, {"oacute", 0xF3}, {"oast", 0x229B},
    {"ocir", 0x229A}, {"ocirc", 0xF4}, {"ocy", 0x43E}, {"odash", 0x229D}, {"odblac", 0x151},
    {"odiv", 0x2A38}, {"odot", 0x2299}, {"odsold", 0x29BC}, {"oelig", 0x153}, {"ofcir", 0x29BF},
    {"ofr", 0x1D52C}, {"ogon", 0x2DB}, {"ograve", 0xF2}, {"ogt", 0x29C1}, {"ohbar", 0x29B5},
    {"ohm", 0x3A9}, {"oint", 0x222E}, {"olarr", 0x21BA}, {"olcir", 0x29BE}, {"olcross", 0x29BB},
    {"oline", 0x203E}, {"olt", 0x29C0}, {"omacr", 0x14D}, {"omega", 0x3C9}, {"omicron", 0x3BF},
    {"omid", 0x29B6}, {"ominus", 0x2296}, {"oopf", 0x1D560}, {"opar", 0x29B7}, {"operp", 0x29B9},
    {"oplus", 0x2295}, {"or", 0x2228}, {"orarr", 0x21BB}, {"ord", 0x2A5D}, {"order", 0x2134},
    {"orderof", 0x2134}, {"ordf", 0xAA}, {"ordm", 0xBA}, {"origof", 0x22B6}, {"oror", 0x2A56},
    {"orslope", 0x2A57}, {"orv", 0x2A5B}, {"oscr", 0x2134}, {"oslash", 0xF8}, {"osol", 0x2298},
    {"otilde", 0xF5}, {"otimes", 0x2297}, {"otimesas", 0x2A36}, {"ouml", 0xF6}, {"ovbar", 0x233D},
    {"par", 0x2225}, {"para", 0xB6}, {"parallel", 0x2225}, {"parsim", 0x2AF3}, {"parsl", 0x2AFD},
    {"part", 0x2202}, {"pcy", 0x43F}, {"percnt", 0x25}, {"period", 0x2E}, {"permil", 0x2030},
    {"perp", 0x22A5}, {"pertenk", 0x2031}, {"pfr", 0x1D52D}, {"phi", 0x3C6}, {"phiv", 0x3D5},
    {"phmmat", 0x2133}, {"phone", 0x260E}, {"pi", 0x3C0}, {"pitchfork", 0x22D4}, {"piv", 0x3D6},
    {"planck", 0x210F}, {"planckh", 0x210E}, {"plankv", 0x210F}, {"plus", 0x2B},
    {"plusacir", 0x2A23}, {"plusb", 0x229E}, {"pluscir", 0x2A22}, {"plusdo", 0x2214},
    {"plusdu", 0x2A25}, {"pluse", 0x2A72}, {"plusmn", 0xB1}, {"plussim", 0x2A26},
    {"plustwo", 0x2A27}, {"pm", 0xB1}, {"pointint", 0x2A15}, {"popf", 0x1D561}, {"pound", 0xA3},
    {"pr", 0x227A}, {"prE", 0x2AB3}, {"prap", 0x2AB7}, {"prcue", 0x227C}, {"pre", 0x2AAF},
    {"prec", 0x227A}, {"precapprox", 0x2AB7}, {"preccurlyeq", 0x227C}, {"preceq", 0x2AAF},
    {"precnapprox", 0x2AB9}, {"precneqq", 0x2AB5}, {"precnsim", 0x22E8}, {"precsim", 0x227E},
    {"prime", 0x2032}, {"primes", 0x2119}, {"prnE", 0x2AB5}, {"prnap", 0x2AB9}, {"prnsim", 0x22E8},
    {"prod", 0x220F}, {"profalar", 0x232E}, {"profline", 0x2312}, {"profsurf", 0x2313},
    {"prop", 0x221D}, {"propto", 0x221D}, {"prsim", 0x227E}, {"prurel", 0x22B0}, {"pscr", 0x1D4C5},
    {"psi", 0x3C8}, {"puncsp", 0x2008}, {"qfr", 0x1D52E}, {"qint", 0x2A0C}, {"qopf", 0x1D562},
    {"qprime", 0x2057}, {"qscr", 0x1D4C6}, {"quaternions", 0x210D}, {"quatint", 0x2A16},
    {"quest", 0x3F}, {"questeq", 0x225F}, {"quot", 0x22}, {"rAarr", 0x21DB}, {"rArr", 0x21D2},
    {"rAtail", 0x291C}, {"rBarr", 0x290F}, {"rHar", 0x2964}, {"race", 0x223D, 0x331},
    {"racute", 0x155}, {"radic", 0x221A}, {"raemptyv", 0x29B3}, {"rang", 0x27E9}, {"rangd", 0x2992},
    {"range", 0x29A5}, {"rangle", 0x27E9}, {"raquo", 0xBB}, {"rarr", 0x2192}, {"rarrap", 0x2975},
    {"rarrb", 0x21E5}, {"rarrbfs", 0x2920}, {"rarrc", 0x2933}, {"rarrfs", 0x291E},
    {"rarrhk", 0x21AA}, {"rarrlp", 0x21AC}, {"rarrpl", 0x2945}, {"rarrsim", 0x2974},
    {"rarrtl", 0x21A3}, {"rarrw", 0x219D}, {"ratail", 0x291A}, {"ratio", 0x2236},
    {"rationals", 0x211A}, {"rbarr", 0x290D}, {"rbbrk", 0x2773}, {"rbrace", 0x7D}, {"rbrack", 0x5D},
    {"rbrke", 0x298C}, {"rbrksld", 0x298E}, {"rbrkslu", 0x2990}, {"rcaron", 0x159},
    {"rcedil", 0x157}, {"rceil", 0x2309}, {"rcub", 0x7D}, {"rcy", 0x440}, {"rdca", 0x2937},
    {"rdldhar", 0x2969}, {"rdquo", 0x201D}, {"rdquor", 0x201D}, {"rdsh", 0x21B3}, {"real", 0x211C},
    {"realine", 0x211B}, {"realpart", 0x211C}, {"reals", 0x211D}, {"rect", 0x25AD}, {"reg", 0xAE},
    {"rfisht", 0x297D}, {"rfloor", 0x230B}, {"rfr", 0x1D52F}, {"rhard", 0x21C1}, {"rharu", 0x21C0},
    {"rharul", 0x296C}, {"rho", 0x3C1}, {"rhov", 0x3F1}, {"rightarrow", 0x2192},
    {"rightarrowtail", 0x21A3}, {"rightharpoondown", 0x21C1}, {"rightharpoonup", 0x21C0},
    {"rightleftarrows", 0x21C4}, {"rightleftharpoons", 0x21CC}, {"rightrightarrows", 0x21C9},
    {"rightsquigarrow", 0x219D}, {"rightthreetimes", 0x22CC}, {"ring", 0x2DA},
    {"risingdotseq", 0x2253}, {"rlarr", 0x21C4}, {"rlhar", 0x21CC}, {"rlm", 0x200F},
    {"rmoust", 0x23B1}, {"rmoustache", 0x23B1}, {"rnmid", 0x2AEE}, {"roang", 0x27ED},
    {"roarr", 0x21FE}, {"robrk", 0x27E7}, {"ropar", 0x2986}, {"ropf", 0x1D563}, {"roplus", 0x2A2E},
    {"rotimes", 0x2A35}, {"rpar", 0x29}, {"rpargt", 0x2994}, {"rppolint", 0x2A12},
    {"rrarr", 0x21C9}, {"rsaquo", 0x203A}, {"rscr", 0x1D4C7}, {"rsh", 0x21B1}, {"rsqb", 0x5D},
    {"rsquo", 0x2019}, {"rsquor", 0x2019}, {"rthree", 0x22CC}, {"rtimes", 0x22CA}, {"rtri", 0x25B9},
    {"rtrie", 0x22B5}, {"rtrif", 0x25B8}, {"rtriltri", 0x29CE}, {"ruluhar", 0x2968}, {"rx", 0x211E},
    {"sacute", 0x15B}, {"sbquo", 0x201A}, {"sc", 0x227B}, {"scE", 0x2AB4}, {"scap", 0x2AB8},
    {"scaron", 0x161}, {"sccue", 0x227D}, {"sce", 0x2AB0}, {"scedil", 0x15F}, {"scirc", 0x15D},
    {"scnE", 0x2AB6}, {"scnap", 0x2ABA}, {"scnsim", 0x22E9}, {"scpolint", 0x2A13},
    {"scsim", 0x227F}, {"scy", 0x441}, {"sdot", 0x22C5}, {"sdotb", 0x22A1}, {"sdote", 0x2A66},
    {"seArr", 0x21D8}, {"searhk", 0x2925}, {"searr", 0x2198}, {"searrow", 0x2198}, {"sect", 0xA7},
    {"semi", 0x3B}, {"seswar", 0x2929}, {"setminus", 0x2216}, {"setmn", 0x2216}, {"sext", 0x2736},
    {"sfr", 0x1D530}, {"sfrown", 0x2322}, {"sharp", 0x266F}, {"shchcy", 0x449}, {"shcy", 0x448},
    {"shortmid", 0x2223}, {"shortparallel", 0x2225}, {"shy", 0xAD}, {"sigma", 0x3C3},
    {"sigmaf", 0x3C2}, {"sigmav", 0x3C2}, {"sim", 0x223C}, {"simdot", 0x2A6A}, {"sime", 0x2243},
    {"simeq", 0x2243}, {"simg", 0x2A9E}, {"simgE", 0x2AA0}, {"siml", 0x2A9D}, {"simlE", 0x2A9F},
    {"simne", 0x2246}, {"simplus", 0x2A24}, {"simrarr", 0x2972}, {"slarr", 0x2190},
    {"smallsetminus", 0x2216}, {"smashp", 0x2A33}, {"smeparsl", 0x29E4}, {"smid", 0x2223},
    {"smile", 0x2323}, {"smt", 0x2AAA}, {"smte", 0x2AAC}, {"smtes", 0x2AAC, 0xFE00},
    {"softcy", 0x44C}, {"sol", 0x2F}, {"solb", 0x29C4}, {"solbar", 0x233F}, {"sopf", 0x1D564},
    {"spades", 0x2660}, {"spadesuit", 0x2660}, {"spar", 0x2225}, {"sqcap", 0x2293},
    {"sqcaps", 0x2293, 0xFE00}, {"sqcup", 0x2294}, {"sqcups", 0x2294, 0xFE00}, {"sqsub", 0x228F},
    {"sqsube", 0x2291}, {"sqsubset", 0x228F}, {"sqsubseteq", 0x2291}, {"sqsup", 0x2290},
    {"sqsupe", 0x2292}, {"sqsupset", 0x2290}, {"sqsupseteq", 0x2292}, {"squ", 0x25A1},
    {"square", 0x25A1}, {"squarf", 0x25AA}, {"squf", 0x25AA}, {"srarr", 0x2192}, {"sscr", 0x1D4C8},
    {"ssetmn", 0x2216}, {"ssmile", 0x2323}, {"sstarf", 0x22C6}, {"star", 0x2606}, {"starf", 0x2605},
    {"straightepsilon", 0x3F5}, {"straightphi", 0x3D5}, {"strns", 0xAF}, {"sub", 0x2282},
    {"subE", 0x2AC5}, {"subdot", 0x2ABD}, {"sube", 0x2286}, {"subedot", 0x2AC3},
    {"submult", 0x2AC1}, {"subnE", 0x2ACB}, {"subne", 0x228A}, {"subplus", 0x2ABF},
    {"subrarr", 0x2979}, {"subset", 0x2282}, {"subseteq", 0x2286}, {"subseteqq", 0x2AC5},
    {"subsetneq", 0x228A}, {"subsetneqq", 0x2ACB}, {"subsim", 0x2AC7}, {"subsub", 0x2AD5},
    {"subsup", 0x2AD3}, {"succ", 0x227B}, {"succapprox", 0x2AB8}, {"succcurlyeq", 0x227D},
    {"succeq", 0x2AB0}, {"succnapprox", 0x2ABA}, {"succneqq", 0x2AB6}, {"succnsim", 0x22E9},
    {"succsim", 0x227F}, {"sum", 0x2211}, {"sung", 0x266A}, {"sup", 0x2283}, {"sup1", 0xB9},
    {"sup2", 0xB2}, {"sup3", 0xB3}, {"supE", 0x2AC6}, {"supdot", 0x2ABE}, {"supdsub", 0x2AD8},
    {"supe", 0x2287}, {"supedot", 0x2AC4}, {"suphsol", 0x27C9}, {"suphsub", 0x2AD7},
    {"suplarr", 0x297B}, {"supmult", 0x2AC2}, {"supnE", 0x2ACC}, {"supne", 0x228B},
    {"supplus", 0x2AC0}, {"supset", 0x2283}, {"supseteq", 0x2287}, {"supseteqq", 0x2AC6},
    {"supsetneq", 0x228B}, {"supsetneqq", 0x2ACC}, {"supsim", 0x2AC8}, {"supsub", 0x2AD4},
    {"supsup", 0x2AD6}, {"swArr", 0x21D9}, {"swarhk", 0x2926}, {"swarr", 0x2199},
    {"swarrow", 0x2199}, {"swnwar", 0x292A}, {"szlig", 0xDF}, {"target", 0x2316}, {"tau", 0x3C4},
    {"tbrk", 0x23B4}, {"tcaron", 0x165}, {"tcedil", 0x163}, {"tcy", 0x442}, {"tdot", 0x20DB},
    {"telrec", 0x2315}, {"tfr", 0x1D531}, {"there4", 0x2234}, {"therefore", 0x2234},
    {"theta", 0x3B8}, {"thetasym", 0x3D1}, {"thetav", 0x3D1}, {"thickapprox", 0x2248},
    {"thicksim", 0x223C}, {"thinsp", 0x2009}, {"thkap", 0x2248}, {"thksim", 0x223C},
    {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7}, {"timesb", 0x22A0}, {"timesbar", 0x2A31},
    {"timesd", 0x2A30}, {"tint", 0x222D}, {"toea", 0x2928}, {"top", 0x22A4}, {"topbot", 0x2336},
    {"topcir", 0x2AF1}, {"topf", 0x1D565}, {"topfork", 0x2ADA}, {"tosa", 0x2929},
    {"tprime", 0x2034}, {"trade", 0x2122}, {"triangle", 0x25B5}, {"triangledown", 0x25BF},
    {"triangleleft", 0x25C3}, {"trianglelefteq", 0x22B4}, {"triangleq", 0x225C},
    {"triangleright", 0x25B9}, {"trianglerighteq", 0x22B5}, {"tridot", 0x25EC}, {"trie", 0x225C},
    {"triminus", 0x2A3A}, {"triplus", 0x2A39}, {"trisb", 0x29CD}, {"tritime", 0x2A3B},
    {"trpezium", 0x23E2}, {"tscr", 0x1D4C9}, {"tscy", 0x446}, {"tshcy", 0x45B}, {"tstrok", 0x167},
    {"twixt", 0x226C}, {"twoheadleftarrow", 0x219E}, {"twoheadrightarrow", 0x21A0},
    {"uArr", 0x21D1}, {"uHar", 0x2963}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ubrcy", 0x45E},
    {"ubreve", 0x16D}, {"ucirc", 0xFB}, {"ucy", 0x443}, {"udarr", 0x21C5}, {"udblac", 0x171},
    {"udhar", 0x296E}, {"ufisht", 0x297E}, {"ufr", 0x1D532}, {"ugrave", 0xF9}, {"uharl", 0x21BF},
    {"uharr", 0x21BE}, {"uhblk", 0x2580}, {"ulcorn", 0x231C}, {"ulcorner", 0x231C},
    {"ulcrop", 0x230F}, {"ultri", 0x25F8}, {"umacr", 0x16B}, {"uml", 0xA8}, {"uogon", 0x173},
    {"uopf", 0x1D566}, {"uparrow", 0x2191}, {"updownarrow", 0x2195}, {"upharpoonleft", 0x21BF},
    {"upharpoonright", 0x21BE}, {"uplus", 0x228E}, {"upsi", 0x3C5}, {"upsih", 0x3D2},
    {"upsilon", 0x3C5}, {"upuparrows", 0x21C8}, {"urcorn", 0x231D}, {"urcorner", 0x231D},
    {"urcrop", 0x230E}, {"uring", 0x16F}, {"urtri", 0x25F9}, {"uscr", 0x1D4CA}, {"utdot", 0x22F0},
    {"utilde", 0x169}, {"utri", 0x25B5}, {"utrif", 0x25B4}, {"uuarr", 0x21C8}, {"uuml", 0xFC},
    {"uwangle", 0x29A7}, {"vArr", 0x21D5}, {"vBar", 0x2AE8}, {"vBarv", 0x2AE9}, {"vDash", 0x22A8},
    {"vangrt", 0x299C}, {"varepsilon", 0x3F5}, {"varkappa", 0x3F0}, {"varnothing", 0x2205},
    {"varphi", 0x3D5}, {"varpi", 0x3D6}, {"varpropto", 0x221D}, {"varr", 0x2195}, {"varrho", 0x3F1},
    {"varsigma", 0x3C2}, {"varsubsetneq", 0x228A, 0xFE00}, {"varsubsetneqq", 0x2ACB, 0xFE00},
    {"varsupsetneq", 0x228B, 0xFE00}, {"varsupsetneqq", 0x2ACC, 0xFE00}, {"vartheta", 0x3D1},
    {"vartriangleleft", 0x22B2}, {"vartriangleright", 0x22B3}, {"vcy", 0x432}, {"vdash", 0x22A2},
    {"vee", 0x2228}, {"veebar", 0x22BB}, {"veeeq", 0x225A}, {"vellip", 0x22EE}, {"verbar", 0x7C},
    {"vert", 0x7C}, {"vfr", 0x1D533}, {"vltri", 0x22B2}, {"vnsub", 0x2282, 0x20D2},
    {"vnsup", 0x2283, 0x20D2}, {"vopf", 0x1D567}, {"vprop", 0x221D}, {"vrtri", 0x22B3},
    {"vscr", 0x1D4CB}, {"vsubnE", 0x2ACB, 0xFE00}, {"vsubne", 0x228A, 0xFE00},
    {"vsupnE", 0x2ACC, 0xFE00}, {"vsupne", 0x228B, 0xFE00}, {"vzigzag", 0x299A}, {"wcirc", 0x175},
    {"wedbar", 0x2A5F}, {"wedge", 0x2227}, {"wedgeq", 0x2259}, {"weierp", 0x2118}, {"wfr", 0x1D534},
    {"wopf", 0x1D568}, {"wp", 0x2118}, {"wr", 0x2240}, {"wreath", 0x2240}, {"wscr", 0x1D4CC},
    {"xcap", 0x22C2}, {"xcirc", 0x25EF}, {"xcup", 0x22C3}, {"xdtri", 0x25BD}, {"xfr", 0x1D535},
    {"xhArr", 0x27FA}, {"xharr", 0x27F7}, {"xi", 0x3BE}, {"xlArr", 0x27F8}, {"xlarr", 0x27F5},
    {"xmap", 0x27FC}, {"xnis", 0x22FB}, {"xodot", 0x2A00}, {"xopf", 0x1D569}, {"xoplus", 0x2A01},
    {"xotime", 0x2A02}, {"xrArr", 0x27F9}, {"xrarr", 0x27F6}, {"xscr", 0x1D4CD}, {"xsqcup", 0x2A06},
    {"xuplus", 0x2A04}, {"xutri", 0x25B3}, {"xvee", 0x22C1}, {"xwedge", 0x22C0}, {"yacute", 0xFD},
    {"yacy", 0x44F}, {"ycirc", 0x177}, {"ycy", 0x44B}, {"yen", 0xA5}, {"yfr", 0x1D536},
    {"yicy", 0x457}, {"yopf", 0x1D56A}, {"yscr", 0x1D4CE}, {"yucy", 0x44E}, {"yuml", 0xFF},
    {"zacute", 0x17A}, {"zcaron", 0x17E}, {"zcy", 0x437}, {"zdot", 0x17C}, {"zeetrf", 0x2128},
    {"zeta", 0x3B6}, {"zfr", 0x1D537}, {"zhcy", 0x436}, {"zigrarr", 0x21DD}, {"zopf", 0x1D56B},
    {"zscr", 0x1D4CF}, {"zwj", 0x200D}, {"zwnj", 0x200C},
};
// clang-format on

// The names HTML also matches without the ';' (the entries of entities.json
// without one: the Latin-1 names of HTML 3.2, and AMP, COPY, GT, LT, QUOT,
// REG), sorted by bytes. Each is in kNamedReferences too.
// clang-format off
constexpr std::string_view kLegacyNames[] = {
    "AElig", "AMP", "Aacute", "Acirc", "Agrave", "Aring", "Atilde", "Auml", "COPY", "Ccedil", "ETH",
    "Eacute", "Ecirc", "Egrave", "Euml", "GT", "Iacute", "Icirc", "Igrave", "Iuml", "LT", "Ntilde",
    "Oacute", "Ocirc", "Ograve", "Oslash", "Otilde", "Ouml", "QUOT", "REG", "THORN", "Uacute",
    "Ucirc", "Ugrave", "Uuml", "Yacute", "aacute", "acirc", "acute", "aelig", "agrave", "amp",
    "aring", "atilde", "auml", "brvbar", "ccedil", "cedil", "cent", "copy", "curren", "deg",
    "divide", "eacute", "ecirc", "egrave", "eth", "euml", "frac12", "frac14", "frac34", "gt",
    "iacute", "icirc", "iexcl", "igrave", "iquest", "iuml", "laquo", "lt", "macr", "micro",
    "middot", "nbsp", "not", "ntilde", "oacute", "ocirc", "ograve", "ordf", "ordm", "oslash",
    "otilde", "ouml", "para", "plusmn", "pound", "quot", "raquo", "reg", "sect", "shy", "sup1",
    "sup2", "sup3", "szlig", "thorn", "times", "uacute", "ucirc", "ugrave", "uml", "uuml", "yacute",
    "yen", "yuml",
};
// clang-format on

static_assert(std::ranges::is_sorted(kNamedReferences, {}, &NamedReference::name));
// IsLegacyName runs a binary search over this list, which gives wrong answers on an unsorted one,
// so a name added in the wrong place stops the build here. The order is by byte and not
// alphabetical: capitals sort before small letters, which is why "AMP" precedes "Aacute" ('M' is
// 0x4D, 'a' is 0x61).
static_assert(std::ranges::is_sorted(kLegacyNames));

// Checks at compile time that the two tables agree: every legacy name must also have a row in the
// big table, and both must have the expected number of entries. It costs nothing at run time,
// since its one use is in the static_assert below it.
constexpr bool LegacyNamesKnown() {
  // The walk goes from the short list to the long one because the reverse does not hold: most
  // names, such as "hellip", are valid with the ';' alone and have no place among the legacy
  // names.
  for (const std::string_view name : kLegacyNames) {
    // The search compares names through the projection, so it depends on the big table being
    // sorted by name, which the assertion further up has established. One legacy name without a
    // row is enough to make the whole check fail.
    if (!std::ranges::binary_search(kNamedReferences, name, {}, &NamedReference::name)) {
      return false;
    }
  }
  // The exact counts catch what the order check cannot: a row that was dropped or pasted twice
  // leaves a table sorted, but changes its size. Whoever adds or removes an entry on purpose has
  // to change the number here in the same step.
  return std::size(kNamedReferences) == 2125 && std::size(kLegacyNames) == 106;
}
// DecodeNamed relies on this: it dereferences the result of FindName for a legacy name without
// testing for null. If a legacy name could be absent from the big table, that would be a null
// dereference at run time instead of a failed build.
static_assert(LegacyNamesKnown());

// The longest name, without its ';' ("CounterClockwiseContourIntegral").
constexpr size_t kLongestName = 31;
// The length of names such as "Aacute", "frac12" and "middot". DecodeNamed turns away longer runs
// before it looks at the list, so a longer legacy name would never be matched unless this constant
// grew with it.
constexpr size_t kLongestLegacyName = 6;

// What HTML gives for the numeric references 0x80 to 0x9F (the windows-1252
// characters of those bytes); 0 where the code point is kept.
constexpr char16_t kC1Replacements[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// Tests for an ASCII digit by plain comparison, with no dependence on the locale. A byte of 0x80
// or above fails whether char is signed or not: as a signed value it lies below '0', as an
// unsigned one above '9'.
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Decides where the name after an '&' ends. Digits belong to it because of names such as "frac12"
// and "there4", and both cases of letters do because names are case-sensitive. The bytes of a
// multi-byte UTF-8 character are not matched, so such a character ends a name just as a space or a
// ';' does.
constexpr bool IsAlnum(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Writes one code point as one to four bytes of UTF-8, choosing the shortest form that holds it.
// It does not check its argument: surrogates and values above 0x10FFFF have no valid UTF-8 form,
// and DecodeNumeric replaces them before it calls. The conditions run from small to large, so each
// branch can rely on the earlier ones having failed.
void AppendUtf8(char32_t cp, std::string& out) {
  // ASCII is its own encoding, so the value goes out as a single byte. The references met most in
  // markup, such as those for '&', '<' and the quotes, end here.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Eleven bits are split into five and six. For U+00E9, 0xE9 >> 6 is 3, which gives the lead
    // byte 0xC3, and the low six bits are 0x29, which give 0xA9.
    const char bytes[] = {static_cast<char>(0xC0 | (cp >> 6)),
                          static_cast<char>(0x80 | (cp & 0x3F))};
    // The length has to be passed because the array is no C string: it has no terminating zero,
    // and an append without a count would read past its end. The same holds for the two longer
    // forms.
    out.append(bytes, 2);
  } else if (cp < 0x10000) {
    // Sixteen bits are split into four, six and six. For U+20AC the parts are 0x2, 0x02 and 0x2C,
    // so the bytes are 0xE2 0x82 0xAC. The middle part needs the mask because the shift by 6
    // leaves the top four bits in place above it.
    const char bytes[] = {static_cast<char>(0xE0 | (cp >> 12)),
                          static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (cp & 0x3F))};
    // The bytes go out in one append, so if the string cannot grow and throws, it holds no half of
    // a character.
    out.append(bytes, 3);
  } else {
    // Twenty-one bits are split into three, six, six and six. For U+1D504, the value of "Afr", the
    // parts are 0, 0x1D, 0x14 and 0x04, so the bytes are 0xF0 0x9D 0x94 0x84.
    const char bytes[] = {
        static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
        static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    // Code points outside the Basic Multilingual Plane end here. The table has many of them, the
    // mathematical letters such as "Aopf" (U+1D538), and numeric references reach the plane of the
    // emoji.
    out.append(bytes, 4);
  }
}

// Looks a name up, without its '&' and ';', and returns its row or null when there is none. The
// match is exact in case and length. The pointer leads into the constant table, so the caller may
// keep it and must not free it.
const NamedReference* FindName(std::string_view name) {
  // Finds the first row whose name is not less than the one asked for, in about a dozen
  // comparisons for the 2125 rows. The projection lets it compare a bare string with the rows'
  // names without building a row for the search.
  const auto* it = std::ranges::lower_bound(kNamedReferences, name, {}, &NamedReference::name);
  // Both tests are needed, and in this order. A name after the last row, such as "zz", yields the
  // end of the table, which must not be dereferenced. A name that falls between two rows yields
  // the next one: "am" lands on "amacr", and the comparison turns that into null.
  return it != std::end(kNamedReferences) && it->name == name ? it : nullptr;
}

// Tells whether a name is also accepted without a ';'. The name has to match as a whole: "copy"
// passes, while "copyx" and "cop" do not. "hellip" fails too although the big table knows it, so
// "&hellip" with no ';' stays as written.
bool IsLegacyName(std::string_view name) {
  // A yes or no is enough here; the code points are in the big table, and the caller fetches them
  // from there with FindName.
  return std::ranges::binary_search(kLegacyNames, name);
}

// Writes the one or two characters a name stands for. It cannot fail for a row of the table, short
// of the string being unable to grow, so the decoders call it once they are certain that the
// reference is to be replaced.
void AppendReference(const NamedReference& ref, std::string& out) {
  // The order matters for the names with two code points, since a combining mark applies to the
  // character before it: "NotEqualTilde" is U+2242 followed by the overlay U+0338, and the other
  // way round the stroke would land on whatever text came earlier.
  AppendUtf8(ref.first, out);
  // Without the test a name with a single code point would be followed by a zero byte in the
  // output, because AppendUtf8 encodes 0 like every other ASCII value.
  if (ref.second != 0) AppendUtf8(ref.second, out);
}

// A numeric reference: `value` starts after "&#". Appends what it stands for
// and returns the bytes it takes, or 0 when it has no digit (it then stays as
// written).
size_t DecodeNumeric(std::string_view value, std::string& out) {
  // Counts the bytes of the value used so far: the 'x' if there is one, then the digits, then the
  // ';'. It doubles as the return value, which is why nothing is skipped without being counted.
  size_t i = 0;
  // An 'x' in either case selects base 16. The test for an empty value comes first because "&#" at
  // the very end of the text arrives here with nothing after it, and reading the first byte of an
  // empty view is undefined.
  const bool hex = !value.empty() && (value[0] == 'x' || value[0] == 'X');
  if (hex) ++i;
  // Remembers where the digits begin, so that the check after the loops can tell "no digit" from
  // "digits that add up to zero". It is 1 after an 'x' and 0 otherwise.
  const size_t firstDigit = i;
  // Thirty-two bits suffice for every intermediate value: the number is held at 0x110000 at most,
  // so the next step gives no more than 0x110000 * 16 + 15, which is 0x110000F.
  uint32_t cp = 0;
  // Every digit is taken, as HTML does; the value stops growing past the
  // largest code point, so a long run of digits cannot overflow it.
  constexpr uint32_t kTooLarge = 0x110000;
  // The two loops differ in the base and in what they accept as a digit. A letter from a to f
  // continues a hexadecimal reference but ends a decimal one: "&#65a" is an 'A' followed by the
  // text "a".
  if (hex) {
    // The length is tested before the byte is read, and the digit's value is kept from the
    // condition so that the body need not work it out again. A negative value marks a byte that is
    // no hexadecimal digit and ends the loop without consuming it.
    for (int d; i < value.size() && (d = HexValue(value[i])) >= 0; ++i) {
      // For "x1F600" the value goes through 0x1, 0x1F, 0x1F6, 0x1F60 and 0x1F600. Once it has
      // reached the limit it stays there, since even a following 0 makes it 0x1100000, which is
      // cut back to 0x110000 again.
      cp = std::min(cp * 16 + static_cast<uint32_t>(d), kTooLarge);
    }
  } else {
    // For "8364" the value goes through 8, 83, 836 and 8364, which is 0x20AC, the euro sign. The
    // loop stops in front of the first byte that is no decimal digit and leaves it for the ';'
    // test or for the text that follows.
    for (; i < value.size() && IsDigit(value[i]); ++i) {
      // The limit is applied at each digit and not once after the loop, because by then a long
      // number could have wrapped round to a small value and be taken for a valid character.
      cp = std::min(cp * 10 + static_cast<uint32_t>(value[i] - '0'), kTooLarge);
    }
  }
  // Covers "&#;", "&#x;" and "&#" followed by other text. Returning before anything is appended
  // keeps the contract with AppendDecoded, which then copies the characters unchanged, including
  // an 'x' that was skipped here. Leading zeros do count as digits, so "&#0;" goes on.
  if (i == firstDigit) return 0;
  // The ';' is optional for numeric references, but when present it belongs to the reference and
  // must be counted, or it would show up in the output. "&#65;b" and "&#65b" both give "Ab".
  if (i < value.size() && value[i] == ';') ++i;
  // These are the values that cannot stand for a character: zero, everything past the last code
  // point, and the surrogates, which UTF-8 does not encode. A number that was too large is
  // recognizable because the loops left it at exactly the limit.
  if (cp == 0 || cp >= kTooLarge || (cp >= 0xD800 && cp <= 0xDFFF)) {
    // U+FFFD is the replacement character. The reference counts as decoded, so it disappears from
    // the text and its place stays visible, unlike a reference without digits, which is kept.
    cp = 0xFFFD;
  } else if (cp >= 0x80 && cp <= 0x9F && kC1Replacements[cp - 0x80] != 0) {
    // The range test in the condition keeps the index between 0 and 31. For "&#150;" the value is
    // 0x96, the index is 22, and the entry is 0x2013, the en dash. For "&#129;" (0x81) the entry
    // is 0, so this step is skipped and U+0081 itself is written.
    cp = kC1Replacements[cp - 0x80];
  }
  // This is the one place where this decoder writes, after the last return that reports failure,
  // so a result of 0 goes with an untouched output string.
  AppendUtf8(cp, out);
  // The count leaves out the "&#" in front, which the caller adds. For "&#xE9;" the value seen
  // here is "xE9;", and the result is 4.
  return i;
}

// A named reference: `value` starts after the '&'. Appends what it stands for
// and returns the bytes it takes, or 0 when it stays as written.
size_t DecodeNamed(std::string_view value, std::string& out) {
  // The length of the stretch of letters and digits after the '&', which is the only possible
  // name. Everything below is decided by this length and by the byte right after it. The scan
  // covers the whole stretch and not just the length of the longest name, because the byte that
  // ends it has to be known.
  size_t run = 0;
  while (run < value.size() && IsAlnum(value[run])) ++run;
  // An '&' followed by a space, a ';', another '&' or the end of the text starts no name. This is
  // the usual case of a bare '&' in prose or between two words, and it stays in the text.
  if (run == 0) return 0;
  // With the ';' the whole run of letters and digits must be a name: the
  // table's names are letters and digits only.
  if (run < value.size() && value[run] == ';') {
    // No row can match a longer run, so the search is skipped. Returning at once is also right for
    // the rules further down, since such a run is far beyond the longest legacy name. A longer
    // name added to the table would need the constant raised, or it would be refused here.
    if (run > kLongestName) return 0;
    // The name is passed as a view into the input, so the lookup copies nothing.
    const NamedReference* ref = FindName(value.substr(0, run));
    // When the name is unknown, control falls through to the rules for names without a ';'. They
    // find nothing either, because every legacy name has a row and would have been found just now,
    // so "&foo;" ends with 0 and is kept.
    if (ref != nullptr) {
      // The ';' settles the matter, so neither the legacy list nor the byte after the reference is
      // looked at: "&copy;=1" is decoded, whereas "&copy=1" is not.
      AppendReference(*ref, out);
      // The extra byte is the ';', which is part of the reference. For "amp;b" the run is 3 and
      // the result is 4, so the caller resumes at "b".
      return run + 1;
    }
  }
  // Without it, HTML takes the longest legacy name the run starts with; in an
  // attribute value a match followed by a letter, a digit or '=' stays as
  // written, so only a run that is a legacy name as a whole, not followed by
  // '=', is decoded.
  if (run > kLongestLegacyName) return 0;
  // Protects query strings in links: in "?a=1&copy=2" the text after the '&' is the name of a
  // parameter, and decoding it would turn the address into another one. The length is tested
  // first, since the run may reach the end of the text.
  if (run < value.size() && value[run] == '=') return 0;
  // The full run is taken and not its longest matching start, because a shorter match would be
  // followed by a letter or digit. Thus "notin" is looked up as it stands and is not read as "not"
  // plus "in".
  const std::string_view name = value.substr(0, run);
  // A name that is valid only with its ';' is refused here, and so is an ordinary word or
  // parameter name such as "page" in "&page".
  if (!IsLegacyName(name)) return 0;
  // The legacy list holds names alone, so the characters come from the big table. The pointer is
  // used without a test, which is sound as long as LegacyNamesKnown is asserted.
  AppendReference(*FindName(name), out);  // every legacy name is in the table
  // Nothing is added for a ';', since there is none, and the byte that ended the run stays in the
  // input as ordinary text. For "copy b" the result is 4, and the space is copied by the caller.
  return run;
}

}  // namespace

// Appends to what the string already holds and does not clear it. The value must not view the
// string's own buffer, because an append may move that buffer and leave the view dangling. The
// output is not scanned again, so one level of references is decoded per call: "&amp;lt;" becomes
// "&lt;" and not '<'. If the string cannot grow and throws, the part written so far remains in it.
void AppendDecoded(std::string_view value, std::string& out) {
  // The bytes between this position and the next one are text that has been looked at but not yet
  // copied. They are kept back and written in a single append, so plain text is moved in long
  // blocks and not byte by byte.
  size_t done = 0;  // bytes of `value` appended or decoded
  // It never falls behind the position above. The two differ only after an '&' that stayed as
  // written: that '&' is still waiting to be copied, but the search has to start after it, or the
  // loop would find the same one for ever.
  size_t from = 0;  // where to look for the next '&'
  // The position moves forward by at least one byte in each round and cannot pass the end, because
  // a decoder reports no more bytes than it was given. An empty value skips the loop.
  while (from < value.size()) {
    // The search takes the length explicitly, so it does not stop at a zero byte in the text and
    // does not need one at the end. The loop condition has made certain that at least one byte is
    // left to search.
    const void* found = std::memchr(value.data() + from, '&', value.size() - from);
    // No further '&' means no further reference; the rest of the text is copied by the append
    // after the loop. A value without any '&' takes this path in the first round and costs one
    // search and one copy.
    if (found == nullptr) break;
    // Turns the pointer into an offset from the start of the value, since the other positions are
    // offsets too.
    const size_t amp = static_cast<size_t>(static_cast<const char*>(found) - value.data());
    // The plain text has to go out before a decoder is called, because the decoders append
    // straight to the same string and their character would otherwise land in front of it. When
    // the '&' is the first pending byte, the length is 0 and nothing is added.
    out.append(value.data() + done, amp - done);
    // The text before the '&' is now written, but the '&' itself is not. If no reference follows,
    // it is copied later together with the text after it: for "x & y" this round writes "x ", and
    // the final append writes "& y".
    done = amp;
    // The decoders append nothing when the reference stays as written.
    const std::string_view rest = value.substr(amp + 1);
    // Counts the bytes used after the '&', and 0 stands for a reference that is kept. Zero cannot
    // be confused with success, since each reference that is decoded has at least one letter or
    // digit.
    size_t taken = 0;
    // The test for emptiness matters when the '&' is the last byte of the text, since there is no
    // next byte to read then. That case goes to DecodeNamed, which finds a run of length 0 and
    // declines.
    if (!rest.empty() && rest[0] == '#') {
      // The '#' is cut off here, so the decoder sees an optional 'x' and the digits. For "&#65;"
      // it gets "65;", appends "A" and returns 3.
      taken = DecodeNumeric(rest.substr(1), out);
      // The '#' is counted only for a reference that was decoded. Adding it always would turn the
      // 0 of a refusal into 1, and an "&#" without digits would then vanish from the text.
      if (taken != 0) ++taken;  // the '#'
    } else {
      // The names need no byte removed, so the count comes back ready for use. For "&amp;b" the
      // decoder sees "amp;b" and returns 4.
      taken = DecodeNamed(rest, out);
    }
    // Moves past the '&' and the bytes that the decoder used, so that the source text of the
    // reference is not copied as well. In "a&amp;b" the '&' is at 1 and 4 bytes were used, so
    // copying resumes at 6, the "b". For a refused reference the position stays on the '&'.
    if (taken != 0) done = amp + 1 + taken;
    // Serves both outcomes: after a decoded reference the search goes on behind it, and after a
    // refused one, with a count of 0, right after the '&'. In "&&amp;" the first '&' is refused,
    // the search finds the second at 1, and the result is "&&".
    from = amp + 1 + taken;
  }
  // Writes what is still pending: the text after the last reference, an '&' near the end that was
  // kept, or the whole value when it holds no reference. When the value ends with a decoded
  // reference, the length is 0.
  out.append(value.data() + done, value.size() - done);
}

}  // namespace vestrel
