// The essay's keys, as --help lists them (the platform puts them after its options).
#pragma once

// Supplies the essay's part of the --help text, which main passes to RunPlatformMain in each build
// branch. Adjacent literals join into one string, so each line carries its own newline, and keys
// changed in MainMenu must be changed here by hand.
inline constexpr char kEssayKeysHelp[] =
    "The essay's keys:\n"
    "  Enter                 at the title, once its spinners have stopped: the menu\n"
    "  A to E                at the menu: the sections (F7 to F10 give A to D too)\n"
    "  Q, PgDn               at the menu: quit; in a section: back to the menu\n"
    "  any other key         in a section: the next screen\n"
    "  in section A          S at the first prompt, Space after the opening essay,\n"
    "                        Right to push the spinner against the wall, Down and\n"
    "                        one more key to lower it, Enter at the red arrow\n"
    "  in section D          Enter (twice at first); the key that stops the\n"
    "                        blinking particle is the menu's next choice\n";
