// The texts of section A: the summary prompt, the opening essay, the captions of the caption
// column and the closing essay. Caption lines are exactly 13 characters wide (padded with
// blanks); the checks at the end of the file hold every caption to that width at compile time.
#pragma once

#include <cstddef>
#include <string_view>

namespace section_a_text {

inline constexpr const char* kSummaryPrompt[] = {
    "IT IS BEST TO RUN THE NUCLEOFORM PROGRAM FIRST TO",
    "UNDERSTAND ROTAVEX--BEFORE GOING ON,  PRESS S",
    "TO SEE A SUMMARY OF THE NUCLEOFORM PROGRAM.",
};

// Nineteen lines; lines 9 and 14 are the paragraph gaps.
inline constexpr const char* kOpeningEssay[] = {
    "IN THE NUCLEOFORM PROGRAM A STRUCTURE IN THE VACUUM WAS",
    "PROPOSED, WITH CAVITIES THAT GAVE THE NUCLEAR PARTICLES",
    "PLACES IN WHICH TO FORM. THE IDEA HAD AT LEAST TWO",
    "INCONSISTENCIES. THE FIRST WAS A CAVITY FOR WHICH NO",
    "PARTICLE HAS EVER BEEN REPORTED. THE SECOND WAS THE",
    "UNIQUE ARRANGEMENT OF THE LOWER LAYER AT THE BOTTOM OF",
    "THE CREVICE IN THE SPACE OF SPHERES, WHERE THE SPHERES",
    "MEET IN A WAY THAT NO OTHER PART OF THE LATTICE SHARES",
    "AND THAT THE PROGRAM COULD NOT ACCOUNT FOR.",
    "   ",
    "THIS PROGRAM PROPOSES THAT ONE SIDE OF THE CREVICE IS A",
    "SINGLE ROTATING VERSION OF THE BASIC BUILDING BLOCK, A",
    "SPINNER. A SPINNER EXPLAINS BOTH INCONSISTENCIES, AS THE",
    "SCREENS THAT FOLLOW AND SECTION B WILL SHOW.",
    "   ",
    "SECTION C OFFERS A SOLUTION TO THE MYSTERY OF THE FINE",
    "STRUCTURE CONSTANT, WHICH ONE PHYSICIST HAS CALLED THE",
    "GREATEST MYSTERY IN ALL OF PHYSICS.",
    "                                    PRESS SPACE KEY.",
};

// Spinning spinner above the wall.
inline constexpr const char* kSpinningCaption[] = {
    "THREE LOWER  ", "SPHERES ARE  ", "SPINNING.    ", "THREE MORE   ",
    "ARE ROTATED  ", "120 DEGREES  ", "AND PLACED ON", "TOP OF THE   ",
    "FIRST THREE, ", "THEN ONE MORE", "ON TOP.      ", "  PRESS ENTER",
};

// Pushing the spinner to the right.
inline constexpr const char* kPushCaption[] = {
    "THIS IS AS   ", "FAR DOWN AS A", "SPINNER CAN  ", "GO TOWARD THE",
    "WALL. IT IS  ", "WHERE THE TOP", "WALL WAS IN  ", "NUCLEOFORM.  ",
    "MOVE SPINNER ", "TO THE RIGHT ", "BY PRESSING  ", "RIGHT ARROW. ",
};

// Lowering the spinner onto the wall.
inline constexpr const char* kDescentCaption[] = {
    "NOW PRESS THE", "DOWN ARROW   ", "UNTIL SPINNER", "REACHES TWO  ",
    "SPHERES IN   ", "THE WALL.    ", "WHEN SPINNER ", "STOPS YOU SEE",
    "THAT IF IT   ", "SPINS IT WILL", "HIT THE WALL.", "PRESS ENTER. ",
};

// The red arrow (eleven lines).
inline constexpr const char* kArrowCaption[] = {
    "IF IT SPINS, ", "THE SPINNER  ", "WILL HIT THE ", "WALL WHERE   ",
    "THE RED ARROW", "POINTS.      ", "NOW PUSH THE ", "SPINNER BACK ",
    "WHERE IT WAS ", "BY PRESSING  ", "       ENTER.",
};

// The second spinner.
inline constexpr const char* kSecondSpinnerCaption[] = {
    "THERE IS THE ", "POSSIBILITY  ", "THAT NO WALL ", "IS NEEDED. A ",
    "SPINNER CAN  ", "REPLACE BOTH ", "WALLS OF THE ", "NUCLEOFORM   ",
    "PROGRAM. YOU ", "CAN CREATE   ", "A 2ND SPINNER", "PRESS ENTER. ",
};

inline constexpr const char* kEtaCaption[] = {
    "NUCLEAR      ", "PARTICLES ARE", "NOW SHOWN AS ", "FOUND IN     ",
    "NUCLEOFORM.  ", "THE GREEN    ", "SPHERE IS THE", "PARTICLE,ETA.",
    "ITS RADIUS   ", "STANDS FOR A ", "MASS. THE    ", "BASIC SPHERE ",
    "IS A NEUTRON.", "PRESS ENTER. ",
};

inline constexpr const char* kLambdaCaption[] = {
    "THIS PARTICLE", "IS LAMBDA.   ", "AGAIN THE    ", "RADIUS OF THE",
    "BASIC SPHERE ", "IS IN        ", "PROPORTION TO", "THE NEUTRON  ",
    "MASS, SO THE ", "LAMBDA RADIUS", "IS IN        ", "PROPORTION TO",
    "ITS MASS.    ", "PRESS ENTER. ",
};

inline constexpr const char* kSigmaCaption[] = {
    "THIS PARTICLE", "IS SIGMA. IT ", "IS A SPHERE  ", "THAT TOUCHES ",
    "A SPHERE IN  ", "THE BOTTOM   ", "LAYER OF THE ", "TOP SPINNER  ",
    "AND ANOTHER  ", "IN THE THIRD ", "LAYER OF THE ", "BOTTOM       ",
    "SPINNER.     ", " PRESS ENTER ",
};

inline constexpr const char* kXiCaption[] = {
    "STRANGELY THE", "CASCADE NEEDS", "THE WALL AND ", "NOT THE 2ND  ",
    "SPINNER. A   ", "MORE COMPLEX ", "2ND SPINNER  ", "MIGHT ALSO DO",
    "THE TRICK.   ", "THE XI IS NOW", "CALLED THE   ", "CASCADE.     ",
    "             ", "PRESS ENTER. ",
};

inline constexpr const char* kOmegaCaption[] = {
    "THE YELLOW   ", "PARTICLE IS  ", "THE OMEGA.   ", "IN NUCLEOFORM",
    "IT SPANNED   ", "ACROSS A 4TH ", "ROW IN THE   ", "CREVICE. HERE",
    "IT SHOWS UP  ", "BY EXTENDING ", "THE BOTTOM   ", "LAYER OF THE ",
    "TOP SPINNER. ", "PRESS ENTER. ",
};

// The three captions drawn over the finished OMEGA picture.
inline constexpr const char* kBothSpinnersCaption[] = {
    "BOTH SPINNERS", "WILL LOCATE  ", "THEMSELVES AS", "SHOWN, SINCE ",
    "THE LOWER    ", "LAYERS WILL  ", "INTERFERE.   ", "THEY CAN SPIN",
    "INDEPENDENTLY", "AND THE OMEGA", "SPACING STAYS", "THE SAME.    ",
    "             ", "PRESS ENTER. ",
};

inline constexpr const char* kSimplerSpinnerCaption[] = {
    "SO THERE IS A", "SIMPLER      ", "SPINNER AT   ", "THE BOTTOM   ",
    "AND A MORE   ", "STABLE ONE AT", "THE TOP. IT  ", "LOOKS MORE   ",
    "STABLE ONLY  ", "BECAUSE THE  ", "LOWER LEVEL  ", "UNDERPINS THE",
    "SECOND LEVEL.", "PRESS ENTER. ",
};

inline constexpr const char* kNoSpecialCaption[] = {
    "NO SPECIAL   ", "TREATMENT IS ", "NEEDED FOR   ", "OMEGA OR XI  ",
    "(CASCADE) IN ", "NUCLEOFORM.  ", "THEY FOLLOW  ", "NATURALLY    ",
    "FROM THE     ", "STRUCTURE OF ", "THE SPACE OF ", "SPHERES WITH ",
    "A CANYON.    ", "PRESS ENTER. ",
};

// Closing essay, first page (15 lines); its last sentence goes on on the second page.
inline constexpr const char* kClosingPage1[] = {
    "NUCLEOFORM FOUND ALL THE EARLY PARTICLES, INCLUDING THE",
    "ELECTRON, THE PROTON AND THE NEUTRON. THESE THREE ARE NOT",
    "DISCUSSED IN THIS PROGRAM, BUT THEY ALSO SEEM TO DO A",
    "GEOMETRIC DANCE, AS DIAGRAMMED IN NUCLEOFORM.",
    "THE DIAGRAM OF THE SUMMARY SHOWED THE SIMPLE GEOMETRIC",
    "RELATIONSHIP AMONG THE PARTICLES.",
    "THE FOREGOING SCREENS EXPLAINED WHY THE BOTTOM LAYERS AT",
    "THE CENTER OF THE TRENCH MAKE A SPECIAL CONTACT THROUGH A",
    "SPINNING MOTION, AND SECTION B SUGGESTED WHY THE MISSING",
    "PARTICLE HAS NOT BEEN DETECTED.",
    "IT IS NOT CLEAR WHETHER THE VACUUM HOLDS THE MANY STATIC",
    "SPHERES OF NUCLEOFORM, RESTING IN THEIR LAYERS, OR THE",
    "SIMPLE",
    "   ",
    "                                     PRESS ENTER",
};

// Closing essay, second page (14 lines).
inline constexpr const char* kClosingPage2[] = {
    "SPINNERS OF ROTAVEX. SPACE COULD ALSO BE MADE OF ROTATING",
    "LOWER LAYERS WITH THE STATIC UPPER LAYERS OF THE TRENCH,",
    "AS IN THE NUCLEOFORM SCREENS.",
    "THERE DOES SEEM TO BE SOMETHING IN THE VACUUM. TODAY IT",
    "IS DESCRIBED AS THE FLUCTUATIONS OF THE VACUUM, SPECIAL",
    "ADJUSTMENTS TO THE EQUATIONS OF QUANTUM MECHANICS THAT",
    "ALLOW THE SUDDEN EMISSION OR ABSORPTION OF PHOTONS.",
    "THESE ADJUSTMENTS GIVE ACCURATE PREDICTIONS OF THE",
    "SPECTRUM OF HYDROGEN.",
    "GAMMA RAYS CAN BORROW ENERGY FROM THE VACUUM, AS IF THE",
    "VACUUM WERE NOT EMPTY AT ALL BUT FILLED WITH SOMETHING",
    "THAT CAN GIVE AND TAKE.",
    "   ",
    "PERHAPS THAT SOMETHING IS A SPACE OF SPHERES. PRESS ENTER",
};

template <std::size_t N>
constexpr bool AllOfWidth(const char* const (&lines)[N], std::size_t width) {
  for (const char* line : lines)
    if (std::string_view(line).size() != width) return false;
  return true;
}

template <std::size_t N>
constexpr std::size_t CountOf(const char* const (&)[N]) {
  return N;
}

static_assert(CountOf(kSummaryPrompt) == 3);
static_assert(CountOf(kOpeningEssay) == 19);
static_assert(std::string_view(kOpeningEssay[9]) == "   " &&
              std::string_view(kOpeningEssay[14]) == "   ");
static_assert(std::string_view(kOpeningEssay[18]).ends_with("PRESS SPACE KEY."));
static_assert(CountOf(kSpinningCaption) == 12 && AllOfWidth(kSpinningCaption, 13));
static_assert(CountOf(kPushCaption) == 12 && AllOfWidth(kPushCaption, 13));
static_assert(CountOf(kDescentCaption) == 12 && AllOfWidth(kDescentCaption, 13));
static_assert(CountOf(kArrowCaption) == 11 && AllOfWidth(kArrowCaption, 13));
static_assert(CountOf(kSecondSpinnerCaption) == 12 && AllOfWidth(kSecondSpinnerCaption, 13));
static_assert(CountOf(kEtaCaption) == 14 && AllOfWidth(kEtaCaption, 13));
static_assert(CountOf(kLambdaCaption) == 14 && AllOfWidth(kLambdaCaption, 13));
static_assert(CountOf(kSigmaCaption) == 14 && AllOfWidth(kSigmaCaption, 13));
static_assert(CountOf(kXiCaption) == 14 && AllOfWidth(kXiCaption, 13));
static_assert(CountOf(kOmegaCaption) == 14 && AllOfWidth(kOmegaCaption, 13));
static_assert(CountOf(kBothSpinnersCaption) == 14 && AllOfWidth(kBothSpinnersCaption, 13));
static_assert(CountOf(kSimplerSpinnerCaption) == 14 && AllOfWidth(kSimplerSpinnerCaption, 13));
static_assert(CountOf(kNoSpecialCaption) == 14 && AllOfWidth(kNoSpecialCaption, 13));
static_assert(CountOf(kClosingPage1) == 15);
static_assert(std::string_view(kClosingPage1[14]) ==
              std::string_view("                                     PRESS ENTER"));
static_assert(std::string_view(kClosingPage1[14]).find_first_not_of(' ') == 37);
static_assert(CountOf(kClosingPage2) == 14);
static_assert(std::string_view(kClosingPage2[13]).ends_with("PRESS ENTER"));

}  // namespace section_a_text
