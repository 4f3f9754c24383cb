// The texts of section A: the summary prompt, the opening essay, the captions of the caption
// column and the closing essay. Caption lines are exactly 13 characters wide (padded with
// blanks); the checks at the end of the file hold every caption to that width at compile time.
#pragma once

#include <cstddef>
#include <string_view>

#include "essay/essay.h"

namespace section_a_text {

// clang-format off
inline constexpr TextLine kSummaryPrompt[] = {
    {0, "IT IS BEST TO RUN THE NUCLEOFORM PROGRAM FIRST TO"},
    {1, "UNDERSTAND ROTAVEX--BEFORE GOING ON,  PRESS S"},
    {2, "TO SEE A SUMMARY OF THE NUCLEOFORM PROGRAM."},
};

// Nineteen lines; lines 9 and 14 are the paragraph gaps.
inline constexpr TextLine kOpeningEssay[] = {
    {0, "IN THE NUCLEOFORM PROGRAM A STRUCTURE IN THE VACUUM WAS"},
    {1, "PROPOSED, WITH CAVITIES THAT GAVE THE NUCLEAR PARTICLES"},
    {2, "PLACES IN WHICH TO FORM. THE IDEA HAD AT LEAST TWO"},
    {3, "INCONSISTENCIES. THE FIRST WAS A CAVITY FOR WHICH NO"},
    {4, "PARTICLE HAS EVER BEEN REPORTED. THE SECOND WAS THE"},
    {5, "UNIQUE ARRANGEMENT OF THE LOWER LAYER AT THE BOTTOM OF"},
    {6, "THE CREVICE IN THE SPACE OF SPHERES, WHERE THE SPHERES"},
    {7, "MEET IN A WAY THAT NO OTHER PART OF THE LATTICE SHARES"},
    {8, "AND THAT THE PROGRAM COULD NOT ACCOUNT FOR."},
    {9, "   "},
    {10, "THIS PROGRAM PROPOSES THAT ONE SIDE OF THE CREVICE IS A"},
    {11, "SINGLE ROTATING VERSION OF THE BASIC BUILDING BLOCK, A"},
    {12, "SPINNER. A SPINNER EXPLAINS BOTH INCONSISTENCIES, AS THE"},
    {13, "SCREENS THAT FOLLOW AND SECTION B WILL SHOW."},
    {14, "   "},
    {15, "SECTION C OFFERS A SOLUTION TO THE MYSTERY OF THE FINE"},
    {16, "STRUCTURE CONSTANT, WHICH ONE PHYSICIST HAS CALLED THE"},
    {17, "GREATEST MYSTERY IN ALL OF PHYSICS."},
    {18, "                                    PRESS SPACE KEY."},
};

// Spinning spinner above the wall.
inline constexpr TextLine kSpinningCaption[] = {
    {0, "THREE LOWER  "},
    {1, "SPHERES ARE  "},
    {2, "SPINNING.    "},
    {3, "THREE MORE   "},
    {4, "ARE ROTATED  "},
    {5, "120 DEGREES  "},
    {6, "AND PLACED ON"},
    {7, "TOP OF THE   "},
    {8, "FIRST THREE, "},
    {9, "THEN ONE MORE"},
    {10, "ON TOP.      "},
    {11, "  PRESS ENTER"},
};

// Pushing the spinner to the right.
inline constexpr TextLine kPushCaption[] = {
    {0, "THIS IS AS   "},
    {1, "FAR DOWN AS A"},
    {2, "SPINNER CAN  "},
    {3, "GO TOWARD THE"},
    {4, "WALL. IT IS  "},
    {5, "WHERE THE TOP"},
    {6, "WALL WAS IN  "},
    {7, "NUCLEOFORM.  "},
    {8, "MOVE SPINNER "},
    {9, "TO THE RIGHT "},
    {10, "BY PRESSING  "},
    {11, "RIGHT ARROW. "},
};

// Lowering the spinner onto the wall.
inline constexpr TextLine kDescentCaption[] = {
    {0, "NOW PRESS THE"},
    {1, "DOWN ARROW   "},
    {2, "UNTIL SPINNER"},
    {3, "REACHES TWO  "},
    {4, "SPHERES IN   "},
    {5, "THE WALL.    "},
    {6, "WHEN SPINNER "},
    {7, "STOPS YOU SEE"},
    {8, "THAT IF IT   "},
    {9, "SPINS IT WILL"},
    {10, "HIT THE WALL."},
    {11, "PRESS ENTER. "},
};

// The red arrow (eleven lines).
inline constexpr TextLine kArrowCaption[] = {
    {0, "IF IT SPINS, "},
    {1, "THE SPINNER  "},
    {2, "WILL HIT THE "},
    {3, "WALL WHERE   "},
    {4, "THE RED ARROW"},
    {5, "POINTS.      "},
    {6, "NOW PUSH THE "},
    {7, "SPINNER BACK "},
    {8, "WHERE IT WAS "},
    {9, "BY PRESSING  "},
    {10, "       ENTER."},
};

// The second spinner.
inline constexpr TextLine kSecondSpinnerCaption[] = {
    {0, "THERE IS THE "},
    {1, "POSSIBILITY  "},
    {2, "THAT NO WALL "},
    {3, "IS NEEDED. A "},
    {4, "SPINNER CAN  "},
    {5, "REPLACE BOTH "},
    {6, "WALLS OF THE "},
    {7, "NUCLEOFORM   "},
    {8, "PROGRAM. YOU "},
    {9, "CAN CREATE   "},
    {10, "A 2ND SPINNER"},
    {11, "PRESS ENTER. "},
};

// The row numbers run by hand from 0 to 13, and DrawCaption places line k at (top + 20 k) * GridY,
// so a line inserted in the middle means renumbering those below it. The checks at the end look at
// count and width, not at these numbers. "PARTICLE,ETA." has no blank after its comma because it
// already fills the 13 characters. The wording names the sphere's colour, so a change of that
// colour needs a change here too.
inline constexpr TextLine kEtaCaption[] = {
    {0, "NUCLEAR      "},
    {1, "PARTICLES ARE"},
    {2, "NOW SHOWN AS "},
    {3, "FOUND IN     "},
    {4, "NUCLEOFORM.  "},
    {5, "THE GREEN    "},
    {6, "SPHERE IS THE"},
    {7, "PARTICLE,ETA."},
    {8, "ITS RADIUS   "},
    {9, "STANDS FOR A "},
    {10, "MASS. THE    "},
    {11, "BASIC SPHERE "},
    {12, "IS A NEUTRON."},
    {13, "PRESS ENTER. "},
};

// Short lines keep their trailing blanks: "IS IN" is 5 characters and carries 8 blanks to reach
// 13. An editor that strips or reflows them breaks the build at the width check.
inline constexpr TextLine kLambdaCaption[] = {
    {0, "THIS PARTICLE"},
    {1, "IS LAMBDA.   "},
    {2, "AGAIN THE    "},
    {3, "RADIUS OF THE"},
    {4, "BASIC SPHERE "},
    {5, "IS IN        "},
    {6, "PROPORTION TO"},
    {7, "THE NEUTRON  "},
    {8, "MASS, SO THE "},
    {9, "LAMBDA RADIUS"},
    {10, "IS IN        "},
    {11, "PROPORTION TO"},
    {12, "ITS MASS.    "},
    {13, "PRESS ENTER. "},
};

// The text speaks of a top and a bottom spinner, so it makes sense only after ShowSecondSpinner,
// which RunSectionA calls before the particle screens. The prompt is indented by one blank, and
// that blank counts: 1 + 11 + 1 = 13.
inline constexpr TextLine kSigmaCaption[] = {
    {0, "THIS PARTICLE"},
    {1, "IS SIGMA. IT "},
    {2, "IS A SPHERE  "},
    {3, "THAT TOUCHES "},
    {4, "A SPHERE IN  "},
    {5, "THE BOTTOM   "},
    {6, "LAYER OF THE "},
    {7, "TOP SPINNER  "},
    {8, "AND ANOTHER  "},
    {9, "IN THE THIRD "},
    {10, "LAYER OF THE "},
    {11, "BOTTOM       "},
    {12, "SPINNER.     "},
    {13, " PRESS ENTER "},
};

// Row 12 is thirteen blanks, not an empty string, because the width check applies to it as well;
// it keeps the prompt on row 13. The text calls for the wall, which ShowSecondSpinner has cleared
// by the time RunSectionA reaches ShowXi.
inline constexpr TextLine kXiCaption[] = {
    {0, "STRANGELY THE"},
    {1, "CASCADE NEEDS"},
    {2, "THE WALL AND "},
    {3, "NOT THE 2ND  "},
    {4, "SPINNER. A   "},
    {5, "MORE COMPLEX "},
    {6, "2ND SPINNER  "},
    {7, "MIGHT ALSO DO"},
    {8, "THE TRICK.   "},
    {9, "THE XI IS NOW"},
    {10, "CALLED THE   "},
    {11, "CASCADE.     "},
    {12, "             "},
    {13, "PRESS ENTER. "},
};

// This belongs to the last particle screen. RunSectionA goes on to ShowOmegaCaptions only if
// ShowOmega returns true, and the captions there rely on the reader having met the OMEGA here.
inline constexpr TextLine kOmegaCaption[] = {
    {0, "THE YELLOW   "},
    {1, "PARTICLE IS  "},
    {2, "THE OMEGA.   "},
    {3, "IN NUCLEOFORM"},
    {4, "IT SPANNED   "},
    {5, "ACROSS A 4TH "},
    {6, "ROW IN THE   "},
    {7, "CREVICE. HERE"},
    {8, "IT SHOWS UP  "},
    {9, "BY EXTENDING "},
    {10, "THE BOTTOM   "},
    {11, "LAYER OF THE "},
    {12, "TOP SPINNER. "},
    {13, "PRESS ENTER. "},
};

// The three captions drawn over the finished OMEGA picture.
inline constexpr TextLine kBothSpinnersCaption[] = {
    {0, "BOTH SPINNERS"},
    {1, "WILL LOCATE  "},
    {2, "THEMSELVES AS"},
    {3, "SHOWN, SINCE "},
    {4, "THE LOWER    "},
    {5, "LAYERS WILL  "},
    {6, "INTERFERE.   "},
    {7, "THEY CAN SPIN"},
    {8, "INDEPENDENTLY"},
    {9, "AND THE OMEGA"},
    {10, "SPACING STAYS"},
    {11, "THE SAME.    "},
    {12, "             "},
    {13, "PRESS ENTER. "},
};

// Second of the three: its opening "SO" draws the conclusion from kBothSpinnersCaption. The order
// on screen comes from the array in ShowOmegaCaptions, not from the order of declaration here, so
// the two should be kept in step.
inline constexpr TextLine kSimplerSpinnerCaption[] = {
    {0, "SO THERE IS A"},
    {1, "SIMPLER      "},
    {2, "SPINNER AT   "},
    {3, "THE BOTTOM   "},
    {4, "AND A MORE   "},
    {5, "STABLE ONE AT"},
    {6, "THE TOP. IT  "},
    {7, "LOOKS MORE   "},
    {8, "STABLE ONLY  "},
    {9, "BECAUSE THE  "},
    {10, "LOWER LEVEL  "},
    {11, "UNDERPINS THE"},
    {12, "SECOND LEVEL."},
    {13, "PRESS ENTER. "},
};

// Last of the three. Once its wait is passed, ShowClosingEssay clears the whole screen, picture
// included; Q at that wait makes ShowOmegaCaptions return false, and RunSectionA then skips the
// closing essay.
inline constexpr TextLine kNoSpecialCaption[] = {
    {0, "NO SPECIAL   "},
    {1, "TREATMENT IS "},
    {2, "NEEDED FOR   "},
    {3, "OMEGA OR XI  "},
    {4, "(CASCADE) IN "},
    {5, "NUCLEOFORM.  "},
    {6, "THEY FOLLOW  "},
    {7, "NATURALLY    "},
    {8, "FROM THE     "},
    {9, "STRUCTURE OF "},
    {10, "THE SPACE OF "},
    {11, "SPHERES WITH "},
    {12, "A CANYON.    "},
    {13, "PRESS ENTER. "},
};

// Closing essay, first page (15 lines); its last sentence goes on on the second page.
inline constexpr TextLine kClosingPage1[] = {
    {0, "NUCLEOFORM FOUND ALL THE EARLY PARTICLES, INCLUDING THE"},
    {1, "ELECTRON, THE PROTON AND THE NEUTRON. THESE THREE ARE NOT"},
    {2, "DISCUSSED IN THIS PROGRAM, BUT THEY ALSO SEEM TO DO A"},
    {3, "GEOMETRIC DANCE, AS DIAGRAMMED IN NUCLEOFORM."},
    {4, "THE DIAGRAM OF THE SUMMARY SHOWED THE SIMPLE GEOMETRIC"},
    {5, "RELATIONSHIP AMONG THE PARTICLES."},
    {6, "THE FOREGOING SCREENS EXPLAINED WHY THE BOTTOM LAYERS AT"},
    {7, "THE CENTER OF THE TRENCH MAKE A SPECIAL CONTACT THROUGH A"},
    {8, "SPINNING MOTION, AND SECTION B SUGGESTED WHY THE MISSING"},
    {9, "PARTICLE HAS NOT BEEN DETECTED."},
    {10, "IT IS NOT CLEAR WHETHER THE VACUUM HOLDS THE MANY STATIC"},
    {11, "SPHERES OF NUCLEOFORM, RESTING IN THEIR LAYERS, OR THE"},
    {12, "SIMPLE"},
    {13, "   "},
    {14, "                                     PRESS ENTER"},
};

// Closing essay, second page (14 lines).
inline constexpr TextLine kClosingPage2[] = {
    {0, "SPINNERS OF ROTAVEX. SPACE COULD ALSO BE MADE OF ROTATING"},
    {1, "LOWER LAYERS WITH THE STATIC UPPER LAYERS OF THE TRENCH,"},
    {2, "AS IN THE NUCLEOFORM SCREENS."},
    {3, "THERE DOES SEEM TO BE SOMETHING IN THE VACUUM. TODAY IT"},
    {4, "IS DESCRIBED AS THE FLUCTUATIONS OF THE VACUUM, SPECIAL"},
    {5, "ADJUSTMENTS TO THE EQUATIONS OF QUANTUM MECHANICS THAT"},
    {6, "ALLOW THE SUDDEN EMISSION OR ABSORPTION OF PHOTONS."},
    {7, "THESE ADJUSTMENTS GIVE ACCURATE PREDICTIONS OF THE"},
    {8, "SPECTRUM OF HYDROGEN."},
    {9, "GAMMA RAYS CAN BORROW ENERGY FROM THE VACUUM, AS IF THE"},
    {10, "VACUUM WERE NOT EMPTY AT ALL BUT FILLED WITH SOMETHING"},
    {11, "THAT CAN GIVE AND TAKE."},
    {12, "   "},
    {13, "PERHAPS THAT SOMETHING IS A SPACE OF SPHERES. PRESS ENTER"},
};
// clang-format on

template <std::size_t N>
constexpr bool AllOfWidth(const TextLine (&lines)[N], std::size_t width) {
  // The size counts characters without the terminating null, and the test is for equality, so a
  // line that is too short fails just like one that is too long. "THREE LOWER" with its two blanks
  // gives 11 + 2 = 13 and passes; with one blank it gives 12 and the whole caption fails.
  for (const TextLine& line : lines)
    if (std::string_view(line.text).size() != width) return false;
  // Reached only when no line differed. An array cannot have zero elements, so this is never the
  // answer for an empty caption.
  return true;
}

// Taking the array by reference lets the compiler deduce N from its type; the parameter has no
// name because its contents are not read. A pointer or a span does not match and fails to compile,
// instead of giving a wrong count.
template <std::size_t N>
constexpr std::size_t CountOf(const TextLine (&)[N]) {
  // This is the number of entries, not the highest row plus one: a block with rows 0 to 6 and 11
  // would give 8.
  return N;
}

// These checks cost nothing at run time and stop the build of any source that includes this
// header. The prompt has no width check because it is written across the page, not in the caption
// column; its rows fall at 240, 270 and 300 times GridY.
static_assert(CountOf(kSummaryPrompt) == 3);
// DrawPage(20, 10, 20, ...) puts the last row, 18, at (10 + 20 * 18) * GridY = 370 * GridY.
static_assert(CountOf(kOpeningEssay) == 19);
// Pins the paragraph gaps by index, so a line added or removed above them without moving them is
// noticed even if the total stays 19.
static_assert(std::string_view(kOpeningEssay[9].text) == "   " &&
              std::string_view(kOpeningEssay[14].text) == "   ");
// The prompt must name the Space bar, since ShowOpeningEssay loops until KeyCode is a blank. Only
// the ending is compared; the indent before it may vary.
static_assert(std::string_view(kOpeningEssay[18].text).ends_with("PRESS SPACE KEY."));
// Twelve lines from top 200 end at (200 + 20 * 11) * GridY = 420 * GridY.
static_assert(CountOf(kSpinningCaption) == 12 && AllOfWidth(kSpinningCaption, 13));
static_assert(CountOf(kPushCaption) == 12 && AllOfWidth(kPushCaption, 13));
static_assert(CountOf(kDescentCaption) == 12 && AllOfWidth(kDescentCaption, 13));
// One line fewer than the caption before it, so drawing it would not cover the old twelfth row;
// ShowRedArrow relies on ClearCaptionColumn(200) to remove that.
static_assert(CountOf(kArrowCaption) == 11 && AllOfWidth(kArrowCaption, 13));
// This caption stays up through both waits of ShowSecondSpinner: the wall is cleared only as far
// as 465 * GridX, and the column starts at 470 * GridX.
static_assert(CountOf(kSecondSpinnerCaption) == 12 && AllOfWidth(kSecondSpinnerCaption, 13));
static_assert(CountOf(kEtaCaption) == 14 && AllOfWidth(kEtaCaption, 13));
static_assert(CountOf(kLambdaCaption) == 14 && AllOfWidth(kLambdaCaption, 13));
static_assert(CountOf(kSigmaCaption) == 14 && AllOfWidth(kSigmaCaption, 13));
// The blank row 12 is part of the fourteen, so dropping it as superfluous fails the count.
static_assert(CountOf(kXiCaption) == 14 && AllOfWidth(kXiCaption, 13));
static_assert(CountOf(kOmegaCaption) == 14 && AllOfWidth(kOmegaCaption, 13));
// ShowOmegaCaptions draws this and the next two from top 180, which puts row 13 at (180 + 20 * 13)
// * GridY = 440 * GridY. Equal counts keep the prompt in one place as the captions change.
static_assert(CountOf(kBothSpinnersCaption) == 14 && AllOfWidth(kBothSpinnersCaption, 13));
static_assert(CountOf(kSimplerSpinnerCaption) == 14 && AllOfWidth(kSimplerSpinnerCaption, 13));
static_assert(CountOf(kNoSpecialCaption) == 14 && AllOfWidth(kNoSpecialCaption, 13));
// With top 20 and spacing 30, row 14 lands at (20 + 30 * 14) * GridY = 440 * GridY. Row 12 ends in
// mid-sentence with "SIMPLE", so an edit there must still lead into the first line of
// kClosingPage2.
static_assert(CountOf(kClosingPage1) == 15);
static_assert(std::string_view(kClosingPage1[14].text) ==
              std::string_view("                                     PRESS ENTER"));
// The index of the first character that is not a blank equals the number of blanks before it. The
// comparison above already fixes the line; stating 37 as a number also catches an edit that
// changes both literals alike.
static_assert(std::string_view(kClosingPage1[14].text).find_first_not_of(' ') == 37);
// Row 13 lands at (20 + 30 * 13) * GridY = 410 * GridY, one row higher than the end of the first
// page.
static_assert(CountOf(kClosingPage2) == 14);
// The prompt shares its line with the essay's last sentence, so only the ending can be compared,
// and rewording that sentence must leave the prompt at the end.
static_assert(std::string_view(kClosingPage2[13].text).ends_with("PRESS ENTER"));

}  // namespace section_a_text
